// One collapsible control group of a develop tab (exposure, white balance, curves, ...): a panel
// without frame that lives as the single window of one group of its tab's container. The base
// reports the user's changes to the page as undo steps labelled with the group's title, loads
// values from code without recording, resets the group's settings and runs the group's presets
// menu (its own presets, copy and paste of its settings, the opening and the last used ones).
#pragma once

#include <memory>
#include <string>

#include <wx/panel.h>

#include "Develop/DevelopSettingsDocument.h"
#include "DevelopModeUI/DevelopSettingsMenu.h"
#include "Edit/Subject.h"
#include "ImageLib/DevelopParams.h"

// A window's centre in its frame's client pixels, where a program test clicks (0, 0 when it is
// not shown). Summed from the places its windows were given: the toolkit tells a moved window's
// screen place only once it has laid it out again.
wxPoint WindowCentreInFrame(const wxWindow* window);
// The centre of the part of `window` its parents leave showing, in the same pixels (0, 0 when none
// of it shows).
wxPoint VisibleCentreInFrame(const wxWindow* window);

class CDevelopGroupContainerCtrl;
class IDevelopCallback;
class IDevelopCommandDialogs;
class wxMenu;

class CDevelopGroup : public wxPanel, public IObserver, private IDevelopSettingsOwner {
public:
    // The presets menu's commands; presets take 1 to n.
    static constexpr int kPresetsMenuId = 27349;
    static constexpr int kCopyCommand = CDevelopSettingsMenu::kCopyCommand,
                         kPasteCommand = CDevelopSettingsMenu::kPasteCommand,
                         kSavePresetCommand = CDevelopSettingsMenu::kSavePresetCommand,
                         kManagePresetsCommand = CDevelopSettingsMenu::kManagePresetsCommand,
                         kRevertCommand = CDevelopSettingsMenu::kRevertCommand,
                         kResetCommand = CDevelopSettingsMenu::kResetCommand,
                         kLastUsedCommand = CDevelopSettingsMenu::kLastUsedCommand;

    CDevelopGroup();
    ~CDevelopGroup() override;

    // The group's window in `parent` with its client size; a container parent becomes the
    // group's container (AddGroup then shows it there).
    bool Create(wxWindow* parent, const wxSize& size);

    // --- what every group answers
    virtual void WriteParams(CDevelopParams& out) = 0;
    // A selection that holds none of the group's flags changes nothing; null means everything.
    virtual void ReadParams(const CDevelopParams& in, const DevelopGroupSelection* selection) = 0;
    virtual void OnNewImage() {}
    virtual void OnImageReady() {}
    virtual void OnBecameCurrent();
    virtual void* ActivateTool(bool /*on*/) { return nullptr; }
    virtual void OnViewToolChanged(void* /*tool*/) {}
    virtual void OnImageRendered() {}
    virtual bool HasOnOffButton() { return true; }
    virtual bool HasPresetsButton() { return true; }
    virtual bool HasResetButton() { return HasPresetsButton(); }
    virtual bool HasExpandButton() { return true; }
    virtual void SetActive(bool on);
    virtual void GetSelection(DevelopGroupSelection& out) { out.SetAll(false); }
    virtual void GetTitle(std::wstring& out) { out = GetLabel().ToStdWstring(); }
    // -1 no view refresh, 0 a normal one, 1 a forced one.
    virtual void NotifyChanged(int refresh);
    virtual void SetRecording(bool on) { m_recording = on ? 1 : 0; }
    virtual bool IsRecording() { return m_recording != 0; }
    virtual bool IsRawImage();
    virtual void ResizeGroup(int width, int height);
    virtual void Reset();

    void SetCallback(IDevelopCallback* callback) { m_callback = callback; }
    IDevelopCallback* GetCallback() const { return m_callback; }
    // Save and manage presets ask them; without dialogs those items are disabled.
    void SetDialogs(IDevelopCommandDialogs* dialogs) { m_dialogs = dialogs; }
    CDevelopGroupContainerCtrl* GetContainer() const { return m_container; }
    std::wstring Title() {
        std::wstring title;
        GetTitle(title);
        return title;
    }
    bool IsActive() const { return m_active != 0; }
    bool IsAtDefault() const { return m_atDefault != 0; }
    const std::wstring& GetLastPresetName() const { return m_menu.LastPresetName(); }
    // Asks the page whether the group's settings are the neutral ones; a change repaints the
    // container (the reset button's picture).
    void RefreshDefaultState();
    // The colours of the group's body: the current group's or every other group's.
    void ApplyColours(bool current);

    // --- the presets menu
    std::unique_ptr<wxMenu> BuildPresetsMenu();
    // Opens the menu at a point in screen coordinates and runs the chosen command.
    void ShowPresetsMenu(int x, int y);
    void RunPresetsCommand(int command) { m_menu.Run(command); }
    bool ApplyPreset(const std::wstring& name) { return m_menu.ApplyPreset(name); }
    void SavePreset() { m_menu.SavePreset(); }

protected:
    // Loads settings into the controls with recording off, so that no control's report of a
    // value set from code becomes an undo step.
    void LoadParams(const CDevelopParams& in, const DevelopGroupSelection* selection);
    void ShowStatus(const std::wstring& text);

    IDevelopCallback* m_callback = nullptr;
    int m_active = 0;
    CDevelopGroupContainerCtrl* m_container = nullptr;
    int m_recording = 1;
    int m_atDefault = 1;

private:
    // IDevelopSettingsOwner: the presets menu works on the group's own settings.
    std::wstring SettingsOwnerTitle() override { return Title(); }
    void SettingsOwnerSelection(DevelopGroupSelection& out) override { GetSelection(out); }
    void WriteOwnerParams(CDevelopParams& out) override { WriteParams(out); }
    void LoadOwnerParams(const CDevelopParams& in, const DevelopGroupSelection* selection) override {
        LoadParams(in, selection);
    }
    void ResetOwner() override { Reset(); }
    IDevelopCallback* SettingsOwnerCallback() override { return m_callback; }
    IDevelopCommandDialogs* SettingsOwnerDialogs() override { return m_dialogs; }

    IDevelopCommandDialogs* m_dialogs = nullptr;
    CDevelopSettingsMenu m_menu;
};
