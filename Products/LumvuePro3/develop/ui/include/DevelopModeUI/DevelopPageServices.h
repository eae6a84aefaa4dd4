// The develop page's storage with the clipboard, and the dialogs of its commands until the copy,
// save and manage dialogs of the develop presets come: copy takes the remembered groups (every
// group the first time) without asking, save asks the preset's name and keeps every group, manage
// lists the presets to delete.
#pragma once

#include "DevelopMode/DevelopStorage.h"

class wxWindow;

class CWindowDevelopStorage : public CRegistryDevelopStorage {
public:
    bool HasClipboardSettings() override;
    bool CopyToClipboard(const CDevelopParams& params, const DevelopGroupSelection& groups) override;
    bool ReadClipboard(CDevelopParams& params, DevelopGroupSelection& groups) override;
};

class CStandInDevelopDialogs : public IDevelopCommandDialogs {
public:
    explicit CStandInDevelopDialogs(wxWindow* parent) : m_parent(parent) {}
    bool ChooseCopyGroups(DevelopGroupSelection& groups) override;
    bool ChoosePreset(std::wstring& name, DevelopGroupSelection& groups) override;
    void ManagePresets(const std::wstring& key) override;
    void ShowError(const std::wstring& text) override;

private:
    wxWindow* m_parent;
};
