// The conversion wizard as a person walks it in the started program, from its welcome page to the
// program's note that it starts again on the merged catalog: shared by the tests that open the
// wizard from the Database menu and from the start-up wizard.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"

class ConversionWizardProgramTest : public LumvueProgramTest {
protected:
    using LumvueProgramTest::LumvueProgramTest;

    // In the wizard `wizard` of `pid`, shown on its welcome page: Next to the source page, where
    // the search has chosen `sourceKind`, through the options and the summary; the frame's
    // question answered, the drive mapping dialog (the old catalog's roots have no counterpart
    // here) closed as it is, the run to the finish page, Finish, and the program's note that it
    // starts again answered. `onSourcePage` runs while the source page is shown.
    void ConvertThroughWizard(pid_t pid, const std::string& wizard, int sourceKind, const std::filesystem::path& log,
                              const std::function<void()>& onSourcePage = {}) {
        using namespace std::chrono_literals;
        using testing_program::Output;
        using testing_program::ReadFile;
        const auto place = [](const std::string& shown, const std::string& key) {
            return wxPoint(EventNumber(shown, key + "x"), EventNumber(shown, key + "y"));
        };
        const auto page = [&](int id, std::vector<std::string> with = {}) {
            with.insert(with.begin(), "\"page\":" + std::to_string(id));
            return WaitForEvent("maintenance wizard page", with);
        };
        std::string shown = page(6002);
        ASSERT_FALSE(shown.empty()) << Events().Since();
        ClickFromOutside(wizard, place(shown, "next"));
        shown = page(11450, {"\"sourceKind\":" + std::to_string(sourceKind)});
        ASSERT_FALSE(shown.empty()) << Events().Since();
        if (onSourcePage) onSourcePage();
        ClickFromOutside(wizard, place(shown, "next"));
        shown = page(6302);
        ASSERT_FALSE(shown.empty()) << Events().Since();
        ClickFromOutside(wizard, place(shown, "next"));
        shown = page(6013);
        ASSERT_FALSE(shown.empty()) << Events().Since();
        ClickFromOutside(wizard, place(shown, "next"));
        // The frame asks before the catalog changes; the question bears the wizard's title: it is
        // the other window of that name.
        ASSERT_FALSE(WaitForEvent("maintenance question", {"\"id\":11453"}).empty()) << Events().Since();
        std::string question;
        ASSERT_TRUE(testing_program::WaitUntil([&] {
            const std::string ids = Output("xdotool search --onlyvisible --pid " + std::to_string(pid) +
                                           " --name '^Convert Catalog$' 2>/dev/null");
            std::istringstream lines(ids);
            for (std::string id; std::getline(lines, id);)
                if (!id.empty() && id != wizard) question = id;
            return !question.empty();
        }, 20s));
        ASSERT_TRUE(testing_program::AnswerQuestion(question)) << ReadFile(log);
        const std::string mapping = WaitForEvent("drive mapping shown", {}, 30s);
        ASSERT_FALSE(mapping.empty()) << Events().Since();
        const std::string dialog = FindWindow(pid, "^Drives of the restored catalog$");
        ASSERT_FALSE(dialog.empty()) << Events().Since();
        ClickFromOutside(dialog, place(mapping, "ok"));
        ASSERT_TRUE(WaitForWindowGone(pid, "^Drives of the restored catalog$")) << Events().Since();
        ASSERT_FALSE(WaitForEvent("conversion run", {"\"status\":513"}, 90s).empty()) << Events().Since() << ReadFile(log);
        shown = page(6003, {"\"result\":0"});
        ASSERT_FALSE(shown.empty()) << Events().Since();
        ClickFromOutside(wizard, place(shown, "next"));  // Finish
        ASSERT_FALSE(WaitForEvent("convert catalog", {"\"done\":1"}).empty()) << Events().Since() << ReadFile(log);
        ASSERT_FALSE(WaitForEvent("message shown", {"Lumvue Pro will now close and start again"}).empty())
            << Events().Since();
        Events().Mark();
        ASSERT_TRUE(testing_program::AnswerQuestion(FindWindow(pid, "^Lumvue Pro$"))) << ReadFile(log);
    }
};
