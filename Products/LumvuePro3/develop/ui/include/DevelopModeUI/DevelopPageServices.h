// The develop page's storage with the clipboard, and the dialogs of its commands, its tabs' and
// its groups': the copy dialog, the save dialogs of a global preset and of a tab's or a group's
// preset, the manage dialog, and the message of a failure.
#pragma once

#include "DevelopMode/DevelopStorage.h"

class wxWindow;

class CWindowDevelopStorage : public CRegistryDevelopStorage {
public:
    bool HasClipboardSettings() override;
    bool CopyToClipboard(const CDevelopParams& params, const DevelopGroupSelection& groups) override;
    bool ReadClipboard(CDevelopParams& params, DevelopGroupSelection& groups) override;
};

class CDevelopDialogs : public IDevelopCommandDialogs {
public:
    explicit CDevelopDialogs(wxWindow* parent) : m_parent(parent) {}
    bool ChooseCopyGroups(DevelopGroupSelection& groups) override;
    bool ChoosePreset(std::wstring& name, DevelopGroupSelection& groups) override;
    bool ChooseOwnPreset(const std::wstring& presetsKey, const std::wstring& title, std::wstring& name) override;
    void ManagePresets(const std::wstring& key) override;
    void ShowError(const std::wstring& text) override;

private:
    wxWindow* m_parent;
};
