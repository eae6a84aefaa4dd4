// The import dialog's program tests in the light (0) and dark (2) scheme: a card of three
// pictures made by the test, and the program started and taken through File › Acquire › Import
// from Folder… to the dialog over that card, laid out at the size it has on the screen. The
// scheme itself is a base of its own that the other import and acquire program tests share.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

// The program test fixture `Base` in the light (0) or the dark (2) scheme its parameter names:
// a quiet normal start, the scheme stored and GTK's theme to match, the program's log at `log_`.
// Instantiated with SchemeName, its cases read Light and Dark.
template <class Base>
class SchemeProgramTest : public Base, public testing::WithParamInterface<int> {
protected:
    using Base::Base;
    void SetUp() override {
        Base::SetUp();
        log_ = this->root_ / "program.log";
        StoreQuietNormalStart(kAppKey);
        StoreColorScheme(kAppKey, DWORD(this->GetParam()));
        this->SetEnvironment("GTK_THEME", this->GetParam() == 0 ? "Adwaita" : "Adwaita:dark");
    }
    std::string Scheme() const { return this->GetParam() == 0 ? "light" : "dark"; }

    std::filesystem::path log_;
};

inline std::string SchemeName(const testing::TestParamInfo<int>& info) { return info.param == 0 ? "Light" : "Dark"; }

class ImportDialogSchemeTest : public SchemeProgramTest<LumvueProgramTest> {
protected:
    ImportDialogSchemeTest(const char* name, const char* colour) : SchemeProgramTest(name), colour_(colour) {}
    void SetUp() override {
        SchemeProgramTest::SetUp();
        card_ = root_ / "home" / "card";
        std::filesystem::create_directories(card_);
        for (const char* name : {"IMG_0001", "IMG_0002", "IMG_0003"})
            MakePicture(card_ / (std::string(name) + ".jpg"), colour_);
    }
    // Starts the program and opens the import dialog over the card: `pid_`, `frame_` and
    // `dialog_` are set, and `laidOut_` is the dialog's layout event at its size on the screen.
    // `shown` is an event (with its fields) that the dialog tells before it is laid out.
    void OpenImportFromFolder(const std::string& shown, const std::vector<std::string>& fields) {
        Events().Mark();
        pid_ = Start({}, log_);
        frame_ = FindFrame(pid_);
        ASSERT_FALSE(frame_.empty()) << testing_program::ReadFile(log_);
        ASSERT_FALSE(WaitForEvent("listing complete").empty()) << Events().Since();
        ASSERT_TRUE(Events().OpenMenu(frame_, "alt+f", "File")) << Events().Since();
        Events().Mark();
        testing_program::Output("xdotool key q");
        ASSERT_FALSE(Events().WaitFor("submenu opened", {"Photos"}).empty()) << Events().Since();
        testing_program::Output("xdotool key f");
        const std::string chooser = FindWindow(pid_, "^Choose the folder to import pictures from$");
        ASSERT_FALSE(chooser.empty()) << Events().Since() << testing_program::ReadFile(log_);
        Events().Mark();
        ASSERT_TRUE(testing_program::AnswerFileChooser(chooser, card_)) << testing_program::ReadFile(log_);
        dialog_ = FindWindow(pid_, "^Import from .*card$");
        ASSERT_FALSE(dialog_.empty()) << Events().Since() << testing_program::ReadFile(log_);
        ASSERT_FALSE(WaitForEvent(shown, fields).empty()) << Events().Since();
        const wxRect placed = ScreenRect(dialog_);
        laidOut_ = WaitForEvent("import dialog laid out", {"\"width\":" + std::to_string(placed.width) + ",",
                                                           "\"height\":" + std::to_string(placed.height) + ","});
        ASSERT_FALSE(laidOut_.empty()) << Events().Since() << placed.width << "x" << placed.height;
    }
    // A point of the layout event: its fields `name`X and `name`Y.
    wxPoint LaidOutPoint(const std::string& name) const {
        return wxPoint(EventNumber(laidOut_, name + "X"), EventNumber(laidOut_, name + "Y"));
    }

    std::filesystem::path card_;
    pid_t pid_ = -1;
    std::string frame_, dialog_, laidOut_;

private:
    const char* colour_;
};
