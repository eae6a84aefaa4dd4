// The hand-over commands as a group over a frame of its own: which commands are on when their
// program, library or service is there (an empty program folder has none), the import routine's
// kinds and the scanner after it, and the web pages that never leave the program with another
// scheme than http or https.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Browser/PopupMenuHook.h"
#include "BrowserUI/Browser.h"
#include "BrowserUI/BrowserHandOverCommands.h"
#include "Chrome/MenuModel.h"
#include "FakeCommandHost.h"

namespace HandOverCommandGroupTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

class HandOverCommandGroup : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("hand-over-group-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        group_.SetHandOverFolder(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    bool Enabled(int command) { return ::Enabled(group_, command); }
    void Run(int command) { ::Run(group_, command); }
    using Message = ShownMessages::Message;

    fs::path folder_;
    FakeCommandHost host_;
    CHandOverCommands group_{host_};
    ShownMessages messages_{host_};
};

}  // namespace

// Nothing installed beside the program: the help book, the release notes, the other programs and
// the libraries are off, as are the tools that are not built; the release notes come on with
// their file.
TEST_F(HandOverCommandGroup, ACommandIsOnlyOnWhenWhatItHandsToIsThere) {
    for (int command : {kContextHelpCommand, kHelpTableOfContentsCommand, kHelpWhatsNewCommand, kReleaseNotesCommand,
                        kDeviceDetectorCommand, kVideoWizardCommand, kFileAssociationsCommand, kFileExtensionsCommand,
                        kScreenCaptureToolCommand, kUploaderCommand, kAcquirePhoneCommand, kHelpSupportCommand,
                        kAcquireImagesCommand, kAcquireScannerCommand, kPhotoFrameCommand, kSoundStopCommand})
        EXPECT_FALSE(Enabled(command)) << command;
    std::ofstream(folder_ / "ReleaseNotes.rtf") << "{\\rtf1 notes}";
    EXPECT_TRUE(Enabled(kReleaseNotesCommand));
    group_.SetPageAddressSource([](int) { return std::optional<std::wstring>(); });
    EXPECT_TRUE(Enabled(kHelpSupportCommand));
    // Only the commands of the source kinds the routine can choose from.
    group_.SetImportRoutine([](IBrowser*, int, wxWindow*) { return 3; }, {17});
    EXPECT_TRUE(Enabled(kImportFromDeviceCommand));
    for (int command : {kAcquireImagesCommand, kImportFromFolderCommand, kImportFromScannerCommand})
        EXPECT_FALSE(Enabled(command)) << command;
    EXPECT_FALSE(Enabled(kAcquireScannerCommand));
}

// Each import command gives the routine its source kind over the modal frame; the scanner the
// routine chose runs the acquisition only after the scanner command, still modal.
TEST_F(HandOverCommandGroup, AnImportCommandGivesTheRoutineItsSourceKind) {
    std::vector<std::pair<int, bool>> kinds;
    int answer = 3;
    group_.SetImportRoutine([&](IBrowser* frame, int kind, wxWindow* parent) {
        EXPECT_EQ(frame, &host_.browser);
        EXPECT_EQ(parent, host_.Window());
        kinds.emplace_back(kind, host_.modal);
        return answer;
    }, {2, 5, 16, 17});
    std::vector<bool> scans;
    group_.SetScannerAcquisition([&] { scans.push_back(host_.modal); });
    const std::pair<int, int> cases[] = {{kAcquireImagesCommand, 2}, {kImportFromFolderCommand, 5},
                                         {kImportFromScannerCommand, 16}, {kImportFromDeviceCommand, 17}};
    for (const auto& [command, kind] : cases) {
        kinds.clear();
        Run(command);
        EXPECT_EQ(kinds, (std::vector<std::pair<int, bool>>{{kind, true}})) << command;
    }
    EXPECT_TRUE(scans.empty()) << "cancelled";
    answer = 4;
    Run(kImportFromFolderCommand);
    EXPECT_TRUE(scans.empty()) << "the scanner chosen in a folder import";
    Run(kImportFromScannerCommand);
    EXPECT_EQ(scans, std::vector<bool>{true});
    EXPECT_FALSE(host_.modal);
}

// From Mobile Phone is on once the program has set the phone acquisition, and runs it.
TEST_F(HandOverCommandGroup, ThePhoneCommandRunsTheAcquisitionSet) {
    int runs = 0;
    group_.SetPhoneAcquisition([&] { ++runs; });
    EXPECT_TRUE(Enabled(kAcquirePhoneCommand));
    Run(kAcquirePhoneCommand);
    EXPECT_EQ(runs, 1);
}

// Each import item of File › Acquire reads as the source its kind opens.
TEST_F(HandOverCommandGroup, AnImportItemIsLabelledByTheKindItRuns) {
    MenuModel menus;
    menus.menus.push_back(MenuItem::Popup(L"&File", {MenuItem::Separator(), MenuItem::Command(wxID_EXIT, L"E&xit")}));
    AddHandOverMenus(menus);
    const MenuItem* acquire = nullptr;
    for (const MenuItem& item : FindMenu(menus, L"&File")->items)
        if (item.popup && item.text == L"Ac&quire") acquire = &item;
    ASSERT_NE(acquire, nullptr);
    const auto label = [&](int command) {
        for (const MenuItem& item : acquire->items)
            if (item.command == command) return item.text;
        return std::wstring();
    };
    const std::pair<int, const wchar_t*> cases[] = {{kAcquireImagesCommand, L"&Get Photos..."},
                                                    {kImportFromFolderCommand, L"Import from &CD/DVD..."},
                                                    {kImportFromScannerCommand, L"Import from &Scanner..."},
                                                    {kImportFromDeviceCommand, L"Import from &Folder..."}};
    for (const auto& [command, text] : cases) EXPECT_EQ(label(command), text) << command;
    EXPECT_TRUE(menus.AccessLetterClashes().empty());
}

// A page whose address the service could not give does nothing; one of another scheme is not
// opened and the user hears it failed, over the modal frame.
TEST_F(HandOverCommandGroup, AWebPageOfAnotherSchemeIsNotOpened) {
    std::optional<std::wstring> address;
    group_.SetPageAddressSource([&](int) { return address; });
    EXPECT_FALSE(group_.OpenWebPage(kHelpForumCommand));
    EXPECT_TRUE(messages_.shown.empty());
    address = L"file:///etc/passwd";
    EXPECT_FALSE(group_.OpenWebPage(kHelpForumCommand));
    EXPECT_EQ(messages_.shown, (std::vector<Message>{{host_.Window(), true}}));
    EXPECT_FALSE(host_.modal);
    EXPECT_FALSE(group_.OpenWebPage(kSoundPlayCommand)) << "not a web page";
    EXPECT_EQ(messages_.shown.size(), 1u);
}

}  // namespace
}  // namespace HandOverCommandGroupTest_cpp
