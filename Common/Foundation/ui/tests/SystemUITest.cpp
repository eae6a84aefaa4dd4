/*
 * Exercises the shell-like services of the UI library: making folders with an error box, screen
 * and monitor facts, file icons, and dates on the clipboard. Message boxes and the display's
 * colour depth go through replaceable hooks, which are global; each test that sets one puts the
 * former behaviour back before it ends. The rest runs against real files in a scratch folder and
 * the real clipboard.
 */
#include "FoundationUI/SystemUI.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>
#include <wx/clipbrd.h>
#include <wx/icon.h>
#include <wx/imaglist.h>

#include "../../tests/ScratchFolder.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"

namespace SystemUITest_cpp {
namespace {
namespace {

TEST(SystemUI, FolderCreationTellsTheUserOnFailure) {
    std::wstring caption, text;
    int shown = 0;
    MessageBoxHandler old = SetMessageBoxHandler([&](wxWindow*, const std::wstring& t, const std::wstring& c, UINT) {
        text = t, caption = c, ++shown;
        return IDOK;
    });
    ScratchFolder dir;
    dir.Write("file", "x");
    // A folder cannot be made below a plain file, so this path fails whatever rights the user has.
    std::wstring blocked = (dir.path() / "file" / "sub").wstring();
    // With true the failure is only returned; with false, as in the next call, it is also shown to
    // the user, once.
    EXPECT_EQ(CreateFolderPathUI(blocked.c_str(), true), 0);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(CreateFolderPathUI(blocked.c_str(), false), 0);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(caption, L"New Folder Failed");
    EXPECT_EQ(text, L"The directory name is invalid.");

    ResourceModule strings;
    // A string set in the module replaces the built-in caption of the same box.
    strings.SetString(IDS_NEW_FOLDER_FAILED, L"Could not make the folder");
    EXPECT_EQ(CreateFolderPathID(blocked.c_str(), &strings, nullptr), 0);
    EXPECT_EQ(caption, L"Could not make the folder");
    EXPECT_EQ(CreateFolderPathUI((dir.path() / "ok").wstring().c_str(), false), 1);
    SetMessageBoxHandler(old);
}

TEST(SystemUI, ScreenAndMonitor) {
    int depth = GetScreenColorDepth();
    EXPECT_TRUE(depth == 8 || depth == 16 || depth == 24) << depth;
    // A probe stands in for the display and is normalised the same way.
    static int probed = 0;
    // The lambda captures nothing, which it can do because the value it answers with is static.
    SetScreenColorDepthProbe([] { return probed; });
    // Odd depths go to the nearest usual one: 15 becomes 16 and 32 becomes 24, while 0 passes
    // through unchanged.
    for (const auto& [answer, expected] : std::vector<std::pair<int, int>>{{8, 8}, {15, 16}, {16, 16}, {32, 24}, {0, 0}}) {
        probed = answer;
        EXPECT_EQ(GetScreenColorDepth(), expected) << answer;
    }
    SetScreenColorDepthProbe(nullptr);
    EXPECT_EQ(GetScreenColorDepth(), depth);
    int number = 0;
    wchar_t name[4];
    EXPECT_EQ(GetMonitorDescription(nullptr, &number, name, 4), 1);
    EXPECT_EQ(number, 1);
    EXPECT_LE(std::wcslen(name), 2u);  // cut to nameSize - 2 when longer
}

TEST(SystemUI, FileIcons) {
    wxImageList* small = GetSystemImageList(true);
    ASSERT_NE(small, nullptr);
    EXPECT_GE(small->GetImageCount(), 2);
    // The same pointer comes back, so the list is shared between callers.
    EXPECT_EQ(GetSystemImageList(true), small);
    EXPECT_EQ(GetDefaultFileIconIndex(), 0);
    ScratchFolder dir;
    auto file = dir.Write("a.unknownext", "x");
    EXPECT_TRUE(ExtractFileIcon(file.wstring().c_str(), 0, true).IsOk());
    // A file without icons of its own has just the one at index 0.
    EXPECT_FALSE(ExtractFileIcon(file.wstring().c_str(), 1, true).IsOk());
    EXPECT_FALSE(ExtractFileIcon((dir.path() / "missing").wstring().c_str(), 0, false).IsOk());
    // Programs and other files without an extension have icons too.
    for (const char* name : {"program", "plain"}) {
        auto bare = dir.Write(name, "#!/bin/sh\n");
        // Only "program" gets the execute right, so the loop covers both an executable and a plain
        // file.
        if (std::string(name) == "program") std::filesystem::permissions(bare, std::filesystem::perms::owner_all);
        EXPECT_TRUE(ExtractFileIcon(bare.wstring().c_str(), 0, false).IsOk()) << name;
    }
}

TEST(SystemUI, DateTimeThroughTheClipboard) {
    SYSTEMTIME bad{};
    // An all-zero time is no date and is refused.
    EXPECT_EQ(CopySystemTimeToClipboard(nullptr, bad), 0);
    // The day of the week comes third: this is Saturday, 7 March 2009, 08:05:09.
    SYSTEMTIME t{2009, 3, 6, 7, 8, 5, 9, 0};
    if (!CopySystemTimeToClipboard(nullptr, t)) GTEST_SKIP() << "no clipboard";
    SYSTEMTIME back;
    EXPECT_TRUE(PasteSystemTimeFromClipboard(nullptr, back));
    EXPECT_EQ(back, t);

    if (wxTheClipboard->Open()) {
        // The clipboard takes ownership of the data object.
        wxTheClipboard->SetData(new wxTextDataObject("not a date"));
        wxTheClipboard->Close();
    }
    // Filled with ones so that the last check can tell a cleared result from an untouched one.
    SYSTEMTIME none{1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_FALSE(PasteSystemTimeFromClipboard(nullptr, none));
    EXPECT_EQ(none, SYSTEMTIME{});
}

}  // namespace
}  // namespace
}  // namespace SystemUITest_cpp
