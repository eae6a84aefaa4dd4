// Where the develop page's commands keep and find settings (the clipboard, the presets, the last
// used settings, the auto-collapse value) and the dialogs they ask. The registry's part needs no
// window; the clipboard and the dialogs are the window side's (DevelopModeUI).
#pragma once

#include <string>
#include <vector>

#include "Develop/DevelopSettingsDocument.h"
#include "ImageLib/DevelopParams.h"

class IDevelopSettingsStorage {
public:
    virtual ~IDevelopSettingsStorage() = default;
    // The clipboard in the "Lumvue Develop Settings" format.
    virtual bool HasClipboardSettings() { return false; }
    virtual bool CopyToClipboard(const CDevelopParams& /*params*/, const DevelopGroupSelection& /*groups*/) {
        return false;
    }
    virtual bool ReadClipboard(CDevelopParams& /*params*/, DevelopGroupSelection& /*groups*/) { return false; }
    // The global presets: their names in the registry's order, one read into a record with the
    // groups it holds, one written, and whether applying one would leave `current` as it is.
    virtual std::vector<std::wstring> PresetNames() = 0;
    virtual bool ReadPreset(const std::wstring& name, CDevelopParams& params, DevelopGroupSelection& groups) = 0;
    virtual bool WritePreset(const std::wstring& name, const std::wstring& text) = 0;
    virtual bool IsPresetCurrent(const std::wstring& name, const CDevelopParams& current) = 0;
    // The last used settings.
    virtual bool HasLastUsed() = 0;
    virtual bool ReadLastUsed(CDevelopParams& params, DevelopGroupSelection& groups) = 0;
    virtual bool WriteLastUsed(const std::wstring& text) = 0;
    // "AutoCollapse" (1 when missing).
    virtual int ReadAutoCollapse() = 0;
    virtual void WriteAutoCollapse(int value) = 0;
};

// The registry's develop key of the current user.
class CRegistryDevelopStorage : public IDevelopSettingsStorage {
public:
    std::vector<std::wstring> PresetNames() override;
    bool ReadPreset(const std::wstring& name, CDevelopParams& params, DevelopGroupSelection& groups) override;
    bool WritePreset(const std::wstring& name, const std::wstring& text) override;
    bool IsPresetCurrent(const std::wstring& name, const CDevelopParams& current) override;
    bool HasLastUsed() override;
    bool ReadLastUsed(CDevelopParams& params, DevelopGroupSelection& groups) override;
    bool WriteLastUsed(const std::wstring& text) override;
    int ReadAutoCollapse() override;
    void WriteAutoCollapse(int value) override;
};

// The dialogs of the copy, save-preset and manage-presets commands, and the message of a failure.
class IDevelopCommandDialogs {
public:
    virtual ~IDevelopCommandDialogs() = default;
    // The groups to copy, seeded with `groups`; false when cancelled.
    virtual bool ChooseCopyGroups(DevelopGroupSelection& groups) = 0;
    // The preset's name and groups, seeded with the last ones; false when cancelled.
    virtual bool ChoosePreset(std::wstring& name, DevelopGroupSelection& groups) = 0;
    // The name of a tab's or a group's preset below `presetsKey` + "\" + `title`, seeded with the
    // last one; false when cancelled.
    virtual bool ChooseOwnPreset(const std::wstring& presetsKey, const std::wstring& title, std::wstring& name) = 0;
    virtual void ManagePresets(const std::wstring& key) = 0;
    virtual void ShowError(const std::wstring& text) = 0;
};
