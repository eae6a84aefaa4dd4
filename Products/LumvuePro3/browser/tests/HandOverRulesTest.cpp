/*
 * Checks the small rules used when the browser hands work to something else: web pages, help
 * topics, upload services, photo frames, sound playback and a wizard. Each test compares a
 * function without side effects against literal cases, mostly in tables, and no test depends on
 * another.
 */
#include <gtest/gtest.h>

#include "Browser/HandOverRules.h"

namespace HandOverRulesTest_cpp {
namespace {

TEST(HandOverRules, PhotoFrameTitleFallsBackToTheLiteral) {
    // The number is appended after a space, both to a given title and to the literal that replaces
    // an empty one.
    EXPECT_EQ(PhotoFrameFirstTitle(L"Framoria Frame"), L"Framoria Frame 1");
    EXPECT_EQ(PhotoFrameFirstTitle(L""), L"Lumvue Promavo 1");
}

TEST(HandOverRules, WebPagesAndHelpTopics) {
    // 2211 has no page of its own and gives nullopt, so a caller must check before using the code
    // as a number.
    const std::pair<int, std::optional<int>> pages[] = {{2023, 2},   {2209, 10},  {2874, 15},         {21683, 30},
                                                        {21684, 31}, {21685, 32}, {2211, std::nullopt}};
    for (const auto& [command, code] : pages) EXPECT_EQ(WebPageConnectionCode(command), code) << command;
    const struct {
        PaneKind pane;
        bool search;
        std::optional<int> topic;
    } topics[] = {{kPaneFolderTree, false, 21},   {kPaneCategoryTree, false, 22}, {kPaneCalendar, false, 23},
                  {kPaneImageBasket, false, 27},  {kPaneBurnBasket, false, 70},   {kPaneFileList, false, 20},
                  {kPaneFileList, true, 28},      {kPaneSearch, false, 24},       {kPaneProperties, false, 26},
                  {kPaneFavorites, false, std::nullopt}, {kPaneNone, true, std::nullopt}};
    for (const auto& t : topics) EXPECT_EQ(ContextHelpTopic(t.pane, t.search), t.topic) << t.pane << t.search;
}

TEST(HandOverRules, ServiceAnswersAndAddresses) {
    // The answer must begin with the tag, in either case. A leading blank is enough to fail, and
    // "<PlugIn>" fails because it lacks the s.
    EXPECT_TRUE(IsUploadServicesAnswer(L"<PlugIns><a/></PlugIns>"));
    EXPECT_TRUE(IsUploadServicesAnswer(L"<plugins>"));
    EXPECT_FALSE(IsUploadServicesAnswer(L"<PlugIn>"));
    EXPECT_FALSE(IsUploadServicesAnswer(L" <PlugIns>"));
    for (const wchar_t* address : {L"http://example.org/", L"HTTPS://example.org/support"})
        EXPECT_TRUE(IsOpenableWebAddress(address)) << address;
    for (const wchar_t* address : {L"file:///etc/passwd", L"javascript:alert(1)", L"httpx://a", L"", L"/bin/sh"})
        EXPECT_FALSE(IsOpenableWebAddress(address)) << address;
}

TEST(HandOverRules, PhotoFrameFolders) {
    const struct {
        int itemKind, folderKind;
        // Both kinds have to fit: folder kind 2 is accepted for items of kind 0 and 1 but refused
        // for kinds 5 and 6, and item kind 0 is refused in folder kinds 7 and 8.
        bool allowed;
    } rows[] = {{0, 2, true}, {1, 2, true}, {0, 0, true},  {0, 7, false}, {0, 8, false}, {4, 5, false},
                {5, 2, false}, {6, 2, false}, {8, 7, false}, {13, 9, false}};
    for (const auto& r : rows) EXPECT_EQ(IsPhotoFrameFolder(r.itemKind, r.folderKind), r.allowed) << r.itemKind << r.folderKind;
}

// True means the request ends the sound instead of starting one. Stop always does so, even when
// nothing plays. Toggle does so only while a sound is playing and its path equals the requested
// one exactly, including case.
TEST(HandOverRules, SoundRequestsStopOrPlay) {
    const struct {
        AudioMode mode;
        bool playing;
        const wchar_t *playingPath, *path;
        bool stops;
    } rows[] = {
        {AudioMode::kStop, false, L"", L"/p/a.jpg", true},
        {AudioMode::kPlay, true, L"/p/a.jpg", L"/p/a.jpg", false},        // play starts it again
        {AudioMode::kToggle, true, L"/p/a.jpg", L"/p/a.jpg", true},       // its own sound plays
        {AudioMode::kToggle, true, L"/p/b.jpg", L"/p/a.jpg", false},      // another item's plays
        {AudioMode::kToggle, true, L"/p/A.jpg", L"/p/a.jpg", false},      // another file, by case
        {AudioMode::kToggle, false, L"/p/a.jpg", L"/p/a.jpg", false},     // it ended meanwhile
    };
    for (const auto& r : rows)
        EXPECT_EQ(AudioRequestStops(r.mode, r.playing, r.playingPath, r.path), r.stops) << int(r.mode) << r.playingPath;
}

TEST(HandOverRules, TheWizardsPathArrayEndsInANull) {
    // No paths still give an array with one element, the null, so a reader that runs to the
    // terminator always finds it.
    EXPECT_EQ(NullTerminatedPaths({}), std::vector<const wchar_t*>{nullptr});
    const std::vector<std::wstring> paths = {L"/p/a b.jpg", L"/p/c.jpg", L"/p/d.jpg"};
    const std::vector<const wchar_t*> array = NullTerminatedPaths(paths);
    ASSERT_EQ(array.size(), 4u);
    // The array holds the strings' own pointers and no copies. The vector of paths must therefore
    // outlive the array and stay unchanged while it is in use.
    for (size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(array[i], paths[i].c_str());
    EXPECT_EQ(array.back(), nullptr);
}

}  // namespace
}  // namespace HandOverRulesTest_cpp
