/*
 * Tests reading the association description, the validity of the shipped desktop entries, and the
 * two calls that make the viewer the default for its types. The fixture installs the entries under
 * HOME, and the tests then answer the question through callbacks. Results are checked from outside
 * with xdg-mime and gio, so those tools must be installed. The flag passed by pointer is both the
 * input that turns the check on and the place where the keep-checking answer is stored.
 */
#include "Shell/Associations.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace AssociationsTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

const fs::path kDescription = fs::path(LUMVUE_SOURCE_DIR) / "Resources" / "LumvuePro.sip";
const fs::path kDesktopFolder = fs::path(LUMVUE_SOURCE_DIR) / "Products" / "LumvuePro3" / "desktop";

// Returns the command's standard output without trailing newlines and spaces, or an empty string
// if it cannot be started. The exit status is not looked at, so a failed command shows only
// through its output.
std::string RunCommand(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

TEST(AssociationDescription, ReadsOurFileAndRefusesOthers) {
    shell::AssociationDescription description;
    std::wstring error;
    ASSERT_TRUE(shell::ReadAssociationDescription(kDescription, description, error)) << error;
    ASSERT_FALSE(description.types.empty());
    EXPECT_EQ(description.types.front(), (std::pair<std::string, std::string>{"image/jpeg", "glimvex.desktop"}));

    const fs::path bad = fs::temp_directory_path() / "lumvue-bad.sip";
    // One case for each kind of refusal: a different root element, a type without a desktop
    // attribute, and an element that is not closed.
    struct Case {
        const char* text;
    } cases[] = {{"<Other/>"}, {"<Associations><Type mime='image/png'/></Associations>"}, {"<Associations>"}};
    for (const Case& c : cases) {
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // it is read back.
        std::ofstream(bad) << c.text;
        EXPECT_FALSE(shell::ReadAssociationDescription(bad, description, error)) << c.text;
    }
    fs::remove(bad);
    EXPECT_FALSE(shell::ReadAssociationDescription("/nonexistent/LumvuePro.sip", description, error));
}

TEST(DesktopEntries, PassTheValidator) {
    // system also gives a non-zero status when the tool itself is missing, so this test fails on a
    // machine without desktop-file-validate or xmllint.
    for (const char* name : {"lumvue-pro3.desktop", "glimvex.desktop"})
        EXPECT_EQ(system(("desktop-file-validate '" + (kDesktopFolder / name).string() + "'").c_str()), 0) << name;
    EXPECT_EQ(system(("xmllint --noout '" + kDescription.string() + "'").c_str()), 0);
}

// The program's home of this test binary (HOME and XDG_CONFIG_HOME point into a temporary folder)
// with our desktop entries installed and a fast viewer to find.
class AssociationCheck : public ::testing::Test {
protected:
    void SetUp() override {
        // HOME must be set. This function overwrites desktop entries and deletes mimeapps.list
        // below it and XDG_CONFIG_HOME, so the binary must run with both pointing at throwaway
        // folders.
        const fs::path home = getenv("HOME");
        const fs::path applications = home / ".local" / "share" / "applications";
        fs::create_directories(applications);
        for (const char* name : {"lumvue-pro3.desktop", "glimvex.desktop"})
            fs::copy_file(kDesktopFolder / name, applications / name, fs::copy_options::overwrite_existing);
        viewer = home / "Glimvex";
        std::ofstream(viewer) << "#!/bin/sh\n";
        // A search along the path takes executable files only, so without this bit the desktop
        // entry would be ignored.
        chmod(viewer.c_str(), 0755);
        // Each test starts with no default of its own: the tests of one process share the home, and
        // a default one test made would answer the next one's queries.
        const char* config = getenv("XDG_CONFIG_HOME");
        for (const fs::path& list : {(config ? fs::path(config) : home / ".config") / "mimeapps.list", applications / "mimeapps.list"})
            fs::remove(list);
        // The desktop takes an entry only when its program is on the path.
        const char* path = getenv("PATH");
        setenv("PATH", (home.string() + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
    }
    // Asks the desktop's own tool rather than the code under test. The answer is a desktop file
    // name such as glimvex.desktop, or empty when the type has no default.
    std::string DefaultFor(const char* mime) { return RunCommand(std::string("xdg-mime query default ") + mime); }

    fs::path viewer;
    int asked = 0;
};

TEST_F(AssociationCheck, OnlyAYesChangesTheDefaults) {
    int flag = 1;
    auto answer = [this](shell::AssociationAnswer a, bool keep) {
        // Builds a callback with a fixed answer. It counts itself in asked, which lets the tests
        // tell a question that was answered from one never put.
        return [this, a, keep](const std::vector<std::string>& types, bool& keepChecking) {
            ++asked;
            EXPECT_FALSE(types.empty());
            keepChecking = keep;
            return a;
        };
    };
    // Cancel gives a non-zero result and the callback's keepChecking of false is dropped, so flag
    // stays 1.
    EXPECT_NE(shell::VerifyAssociations(kDescription, 0, viewer, &flag, answer(shell::AssociationAnswer::Cancel, false)), 0);
    EXPECT_EQ(flag, 1);  // cancelled: nothing to store
    // A No is a completed answer and returns 0 like a Yes; the query after it shows that the
    // defaults were left alone.
    EXPECT_EQ(shell::VerifyAssociations(kDescription, 0, viewer, &flag, answer(shell::AssociationAnswer::No, true)), 0);
    EXPECT_NE(DefaultFor("image/jpeg"), "glimvex.desktop");

    EXPECT_EQ(shell::VerifyAssociations(kDescription, 0, viewer, &flag, answer(shell::AssociationAnswer::Yes, true)), 0);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(DefaultFor("image/jpeg"), "glimvex.desktop");
    // gio's sentence is matched word for word with its curly quotes, so translated output or a
    // locale without UTF-8 would fail here.
    EXPECT_NE(RunCommand("gio mime image/jpeg").find("Default application for “image/jpeg”: glimvex.desktop"),
              std::string::npos);
    EXPECT_EQ(asked, 3);

    // Every default is ours now: nothing is asked and nothing stored.
    EXPECT_NE(shell::VerifyAssociations(kDescription, 0, viewer, &flag, answer(shell::AssociationAnswer::No, false)), 0);
    // Still 3, one each for Cancel, No and Yes. Had the last call asked, its callback would have
    // made this 4.
    EXPECT_EQ(asked, 3);
}

TEST_F(AssociationCheck, AMissingViewerOrAClearFlagAsksNothing) {
    int flag = 1;
    auto ask = [this](const std::vector<std::string>&, bool&) {
        ++asked;
        return shell::AssociationAnswer::Yes;
    };
    EXPECT_NE(shell::VerifyAssociations(kDescription, 0, viewer.parent_path() / "NoSuchViewer", &flag, ask), 0);
    // The viewer exists in the next call, so the cleared flag alone must stop the question, as the
    // missing viewer alone did above.
    flag = 0;
    EXPECT_NE(shell::VerifyAssociations(kDescription, 0, viewer, &flag, ask), 0);
    EXPECT_EQ(asked, 0);
    EXPECT_NE(DefaultFor("image/png"), "glimvex.desktop");
}

TEST_F(AssociationCheck, TheAskedForSetUpListsEveryTypeWhateverTheFlag) {
    shell::AssociationDescription description;
    std::wstring error;
    ASSERT_TRUE(shell::ReadAssociationDescription(kDescription, description, error));
    size_t listed = 0;
    // Starts as the opposite of the expected value, so the check below passes only if the callback
    // really ran and saw false.
    bool cameIn = true;
    auto ask = [&](const std::vector<std::string>& types, bool& keepChecking) {
        listed = types.size();
        cameIn = keepChecking;
        keepChecking = true;
        return shell::AssociationAnswer::Yes;
    };
    int flag = 0;  // the start-up check is off: the command still asks
    EXPECT_EQ(shell::PerformAssociations(kDescription, 1, viewer, &flag, ask), 0);
    EXPECT_EQ(listed, description.types.size());
    // keepChecking comes in with the flag's state, 0 as false; the callback sets it to true, and
    // the Yes stores that as 1.
    EXPECT_FALSE(cameIn);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(DefaultFor("image/png"), "glimvex.desktop");
    // Already ours: asked again all the same.
    listed = 0;
    EXPECT_EQ(shell::PerformAssociations(kDescription, 1, viewer, &flag, ask), 0);
    // listed was reset to 0 before the call, so a full count proves that the question was put a
    // second time.
    EXPECT_EQ(listed, description.types.size());

    // Clears keepChecking before cancelling, so the final check that flag is still 1 shows that a
    // cancelled question stores nothing.
    auto cancel = [](const std::vector<std::string>&, bool& keepChecking) {
        keepChecking = false;
        return shell::AssociationAnswer::Cancel;
    };
    EXPECT_NE(shell::PerformAssociations(kDescription, 1, viewer, &flag, cancel), 0);
    // This call and the next fail for a missing description and a missing viewer, and must leave
    // flag as it was too.
    EXPECT_NE(shell::PerformAssociations("/nonexistent/LumvuePro.sip", 1, viewer, &flag, ask), 0);
    EXPECT_NE(shell::PerformAssociations(kDescription, 1, viewer.parent_path() / "NoSuchViewer", &flag, ask), 0);
    EXPECT_EQ(flag, 1);
}

}  // namespace
}  // namespace
}  // namespace AssociationsTest_cpp
