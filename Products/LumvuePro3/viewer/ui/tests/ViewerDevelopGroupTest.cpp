// The develop group owns the develop settings commands and the export of the developed picture,
// which is on while a picture is shown; the default RAW profile is read only from the
// profile folders, by the name the current item's develop defaults give.
#include <gtest/gtest.h>

#include <string>

#include "Viewer/DevelopSettingsCommands.h"
#include "ViewerGroupTesting.h"
#include "ViewerUI/ViewerDevelopGroup.h"

namespace ViewerDevelopGroupTest_cpp {
namespace {
namespace {

// Checks the develop group as the viewer's command table hands it out, so ownership of the export
// command is tested along the way. One test covers which ids the group owns and when export is
// enabled; the other feeds made-up develop defaults to the viewer and looks at the profile that
// comes back. MakeViewer has to run before Group, which reaches the table through the viewer.
class ViewerDevelopGroupTest : public ViewerGroupTest {
protected:
    ViewerDevelopGroupTest() : ViewerGroupTest("viewer-develop-group") {}
    ViewerDevelopGroup& Group() {
        auto* group = dynamic_cast<ViewerDevelopGroup*>(viewer_->CommandTable().Owner(kExportDevelopedCommand));
        EXPECT_NE(group, nullptr);
        return *group;
    }
};

TEST_F(ViewerDevelopGroupTest, OwnsTheDevelopCommandsAndExportsAShownPicture) {
    MakeViewer();
    ViewerDevelopGroup& group = Group();
    for (int command : {kCopyDevelopSettingsCommand, kPasteDevelopSettingsCommand, kReapplyDevelopSettingsCommand,
                        kRestoreOriginalCommand, kRestoreOriginalMenuCommand, kDevelopCommand,
                        kFirstDevelopPresetCommand, kLastDevelopPresetCommand})
        EXPECT_EQ(viewer_->CommandTable().Owner(command), &group) << command;
    // The id just past the last preset marks the end of the group's range.
    EXPECT_NE(viewer_->CommandTable().Owner(kLastDevelopPresetCommand + 1), &group);
    EXPECT_FALSE(Ask(group, kExportDevelopedCommand).enabled) << "no picture";
    ShowPictures();
    EXPECT_TRUE(Ask(group, kExportDevelopedCommand).enabled) << "a picture shown";
}

TEST_F(ViewerDevelopGroupTest, TheDefaultRawProfileComesOnlyFromTheProfileFolders) {
    const fs::path profiles = folder_ / "data" / "lumvue" / "PlugIns" / "RAW Defaults";
    fs::create_directories(profiles);
    fs::create_directories(folder_ / "elsewhere");
    WriteRawProfile(profiles / "Vivid.xml", "vivid");
    // This file really exists, so an empty answer for it comes from where it lies and not from a
    // failed read.
    WriteRawProfile(folder_ / "elsewhere" / "Secret.xml", "secret");
    const ScopedDataHome dataHome(folder_ / "data");

    MakeViewer();
    std::wstring defaults;
    // The reader captures the string by reference, so assigning a new value in the loop below
    // changes what it returns without installing it again.
    viewer_->SetDevelopDefaultsReader([&defaults](const std::wstring&) { return defaults; });
    const auto naming = [](const fs::path& profile) {
        return L"<settings><parameters><string id=\"DefaultRPP\">" + profile.wstring() + L"</string></parameters></settings>";
    };
    EXPECT_EQ(Group().DefaultRawProfile(), L"") << "nothing shown";
    ShowPictures();
    struct Row {
        std::wstring defaults;
        std::wstring profile;
        const char* why;
    };
    // The expected value is the profile's content, not its path. In the climbing row, four steps
    // up from "RAW Defaults" pass PlugIns, lumvue and data to reach the test folder, so the path
    // starts with the allowed folder yet ends at the existing Secret.xml.
    const Row rows[] = {
        {naming(profiles / "Vivid.xml"), L"vivid", "a profile of the user's folder"},
        {L"", L"", "no develop defaults"},
        {L"<settings><parameters/></settings>", L"", "defaults that name no profile"},
        {naming(folder_ / "elsewhere" / "Secret.xml"), L"", "a path outside the folders"},
        {naming(profiles / ".." / ".." / ".." / ".." / "elsewhere" / "Secret.xml"), L"", "a name climbing out"},
        {naming(profiles / "Missing.xml"), L"", "a profile that is not there"},
    };
    for (const Row& row : rows) {
        defaults = row.defaults;
        EXPECT_EQ(Group().DefaultRawProfile(), row.profile) << row.why;
    }
}

}  // namespace
}  // namespace
}  // namespace ViewerDevelopGroupTest_cpp
