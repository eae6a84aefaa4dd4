// The fixture of the maintenance dialogs' window tests: the program's strings, the theme put
// back after each test, and a shot of a window into LUMVUE_SHOT_DIR.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "ControlsUI/PropertySheetWithHelp.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "GtkTheme/ThemeVariant.h"
#include "ProgramTesting/ScreenArea.h"
#include "ProgramTesting/ToolkitWaits.h"

class MaintenanceDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::wstring error;
        ASSERT_TRUE(LoadStringTableFile(std::filesystem::path(LUMVUE_BUNDLE) / "strings.txt", strings_, error)) << error;
        saved_ = GetDefaultResourceModule();
        SetDefaultResourceModule(&strings_);
    }
    void TearDown() override {
        SetDefaultResourceModule(saved_);
        SetThemeVariant(ThemeVariant::kLight);
    }
    static void Shoot(wxWindow& window, const std::string& name) {
        window.Raise();
        window.Update();
        ASSERT_TRUE(testing_frame::PumpUntil([&] { return window.IsShownOnScreen(); }));
        const wxImage shot = CaptureScreenArea(window.GetScreenRect());
        ASSERT_TRUE(shot.IsOk());
        const char* dir = std::getenv("LUMVUE_SHOT_DIR");
        shot.SaveFile(wxString::Format("%s/%s.png", dir && *dir ? dir : ".", name), wxBITMAP_TYPE_PNG);
    }
    static std::wstring Text(unsigned id) { return LoadResourceString(nullptr, id); }

private:
    ResourceModule strings_;
    const ResourceModule* saved_ = nullptr;
};

// The wizards' tests: a button pressed as the sheet would, the page's own first.
class WizardDialogTest : public MaintenanceDialogTest {
protected:
    static void Press(CPropertySheetWithHelp& sheet, int id) {
        wxWindow* button = sheet.GetCurrentPage()->FindWindow(id);
        if (!button) button = sheet.FindWindow(id);
        ASSERT_NE(button, nullptr);
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }
    // A control of the page shown (the pages' ids repeat from page to page).
    template <class Control>
    static Control* Find(CPropertySheetWithHelp& sheet, int id) {
        return dynamic_cast<Control*>(sheet.GetCurrentPage()->FindWindow(id));
    }
    // Runs `sheet`, `steps` once it shows; the sheet is cancelled after them.
    static void RunShown(CPropertySheetWithHelp& sheet, const std::function<void()>& steps) {
        bool walked = false;
        sheet.CallAfter([&] {
            ASSERT_TRUE(testing_frame::PumpUntil([&] { return sheet.IsShownOnScreen(); }));
            steps();
            walked = true;
            if (sheet.IsModal()) sheet.EndModal(wxID_CANCEL);
        });
        sheet.RunWizard97();
        EXPECT_TRUE(walked);
    }
    static int Shown(CPropertySheetWithHelp& sheet) {
        auto* page = dynamic_cast<CWizard97Page*>(sheet.GetCurrentPage());
        return page ? page->GetTemplateId() : 0;
    }
};

inline constexpr std::pair<ThemeVariant, const char*> kMaintenanceThemes[] = {{ThemeVariant::kLight, "light"},
                                                                              {ThemeVariant::kDark, "dark"}};
