// What the program tests of the batch wizard's tabs share: the program started on its pictures
// folder, the one picture there selected and Tools › Batch Processing… opened on it, clicks in the
// wizard, and a preset written as the last used one.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "BatchProfileSet/BatchProfile.h"
#include "BatchWizard/BatchWizardRules.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

class BatchWizardProgramFixture : public LumvueProgramTest {
protected:
    explicit BatchWizardProgramFixture(std::string prefix) : LumvueProgramTest(std::move(prefix)) {}

    void SetUp() override {
        LumvueProgramTest::SetUp();
        log_ = root_ / "program.log";
        StoreQuietNormalStart(kAppKey);
    }
    void Click(const std::string& window, wxPoint at) {
        testing_program::Output("xdotool windowfocus --sync " + window + " mousemove --window " + window + " " +
                                std::to_string(at.x) + " " + std::to_string(at.y) + " click 1");
    }
    // Drops the list at `at` down with a click and, once it is on the screen, gives it `keys` (the
    // last of them choosing); done once it has gone again, so that the next click reaches the page.
    void ChooseFromList(const std::string& window, wxPoint at, const std::string& keys) {
        const std::vector<std::string> before = Popups();
        ASSERT_TRUE(ActAndWaitForPopup([&] { Click(window, at); })) << "the list dropped down";
        testing_program::Output("xdotool key " + keys);
        EXPECT_TRUE(testing_program::WaitUntil(
            [&] {
                for (const std::string& popup : Popups())
                    if (std::find(before.begin(), before.end(), popup) == before.end()) return false;
                return true;
            },
            std::chrono::seconds(20), std::chrono::milliseconds(50)))
            << "the list closed";
    }
    // Starts the program, in the colour scheme given, selects the one picture and opens Tools › Batch Processing… on it.
    void OpenWizard(pid_t& pid, std::string& wizard, DWORD scheme = 0) {
        StoreColorScheme(kAppKey, scheme);
        Events().Mark();
        pid = Start({}, log_);
        const std::string frame = FindFrame(pid);
        ASSERT_FALSE(frame.empty()) << testing_program::ReadFile(log_);
        ASSERT_FALSE(WaitForEvent("listing complete", {"\"count\":1"}).empty()) << Events().Since();
        Events().Mark();
        Click(frame, wxPoint(kFirstCell.x + 50, kFirstCell.y + 37));
        ASSERT_FALSE(WaitForEvent("selection changed", {"\"count\":1"}).empty()) << Events().Since();
        ASSERT_TRUE(Events().OpenMenu(frame, "alt+t", "Tools")) << Events().Since();
        Events().Mark();
        // The item's letter is also Plug-in Help's: the first press selects it, Return runs it.
        testing_program::Output("xdotool key h Return");
        ASSERT_FALSE(WaitForEvent("batch wizard shown", {"\"files\":1"}).empty())
            << Events().Since() << testing_program::ReadFile(log_);
        wizard = FindWindow(pid, "^Batch Processing$");
        ASSERT_FALSE(wizard.empty());
    }
    // The preset `name`, made from the default settings by `fill`, as the last used one. The
    // settings are made with the program's texts, so that the file says what the program reads
    // (the output option writes its choices by their names in them).
    void StoreLastUsedPreset(const std::wstring& name, const std::function<void(CBatchProfile&)>& fill) {
        ResourceModule texts;
        std::wstring error;
        ASSERT_TRUE(LoadStringTableFile(std::filesystem::path(LUMVUE_BUNDLE) / "strings.txt", texts, error));
        const ResourceModule* savedTexts = GetDefaultResourceModule();
        SetDefaultResourceModule(&texts);
        CBatchProfile set;
        SetDefaultResourceModule(savedTexts);
        fill(set);
        const std::filesystem::path folder = root_ / "data" / "Vyk Systems" / "BatchProcess" / "Profile";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / (std::filesystem::path(name).string() + ".xml")) << wxString(set.GetXML()).utf8_string();
        ASSERT_TRUE(WriteLastUsedPreset(kAppKey, name));
        registry::CloseHives();
    }

    std::filesystem::path log_;
};
