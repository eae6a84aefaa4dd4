#include <gtest/gtest.h>

#include "Browser/HandOverRules.h"

TEST(HandOverRules, PhotoFrameTitleFallsBackToTheLiteral) {
    EXPECT_EQ(PhotoFrameFirstTitle(L"Framoria Frame"), L"Framoria Frame 1");
    EXPECT_EQ(PhotoFrameFirstTitle(L""), L"Lumvue Promavo 1");
}

TEST(HandOverRules, WebPagesAndHelpTopics) {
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
    EXPECT_TRUE(IsUploadServicesAnswer(L"<PlugIns><a/></PlugIns>"));
    EXPECT_TRUE(IsUploadServicesAnswer(L"<plugins>"));
    EXPECT_FALSE(IsUploadServicesAnswer(L"<PlugIn>"));
    EXPECT_FALSE(IsUploadServicesAnswer(L" <PlugIns>"));
    for (const wchar_t* address : {L"http://example.org/", L"HTTPS://example.org/support"})
        EXPECT_TRUE(IsOpenableWebAddress(address)) << address;
    for (const wchar_t* address : {L"file:///etc/passwd", L"javascript:alert(1)", L"httpx://a", L"", L"/bin/sh"})
        EXPECT_FALSE(IsOpenableWebAddress(address)) << address;
}
