// The presets menu of a develop group and of a develop tab: the owner's presets (checked when
// applying one would change nothing), copy and paste of its settings, the opening and the last
// used settings, and reset — each applied to the owner's own groups only. A group's and a tab's
// menus differ only in their template, where their presets live and what reset does.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Develop/DevelopSettingsDocument.h"
#include "ImageLib/DevelopParams.h"

class IDevelopCallback;
class IDevelopCommandDialogs;
class wxMenu;

// What the menu works on.
class IDevelopSettingsOwner {
public:
    virtual ~IDevelopSettingsOwner() = default;
    // Names the owner's presets (the tab's or the group's title).
    virtual std::wstring SettingsOwnerTitle() = 0;
    virtual void SettingsOwnerSelection(DevelopGroupSelection& out) = 0;
    virtual void WriteOwnerParams(CDevelopParams& out) = 0;
    // Loads into the owner's controls without recording undo steps.
    virtual void LoadOwnerParams(const CDevelopParams& in, const DevelopGroupSelection* selection) = 0;
    virtual void ResetOwner() = 0;
    virtual IDevelopCallback* SettingsOwnerCallback() = 0;
    virtual IDevelopCommandDialogs* SettingsOwnerDialogs() = 0;
};

class CDevelopSettingsMenu {
public:
    // The commands of both templates; presets take 1 to n.
    static constexpr int kCopyCommand = 27223, kPasteCommand = 27224, kSavePresetCommand = 27225,
                         kManagePresetsCommand = 27227, kRevertCommand = 27231, kResetCommand = 27232,
                         kLastUsedCommand = 27234;

    // `presetKind` is a DevelopPresetKind (a tab's or a group's presets); `menuId` the template.
    CDevelopSettingsMenu(IDevelopSettingsOwner& owner, int presetKind, unsigned menuId);

    std::unique_ptr<wxMenu> Build();
    void Run(int command);
    bool ApplyPreset(const std::wstring& name);
    void SavePreset();

    const std::wstring& LastPresetName() const { return m_lastPresetName; }
    // The presets of the menu last built.
    size_t PresetCount() const { return m_presetNames.size(); }

private:
    void ShowStatus(const std::wstring& text);

    IDevelopSettingsOwner& m_owner;
    int m_kind;
    unsigned m_menuId;
    std::wstring m_lastPresetName;
    std::vector<std::wstring> m_presetNames;  // preset i has command i + 1
};
