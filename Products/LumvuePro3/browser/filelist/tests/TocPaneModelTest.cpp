// The table-of-contents pane's entries, its two settings and its sliding, over timers and a pane
// the test drives.
#include "FileList/TocPaneModel.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "Registry/Registry.h"

namespace TocPaneModelTest_cpp {
namespace {
namespace {

// Checks the contents entries, the stored pane settings and the sliding of an auto-hide pane. No
// real timer or window takes part: TocPaneSlide starts and stops timers in FakeTimers, the test
// fires them by calling OnTimer, and FakePane records each move of the right edge. Whether some
// pane is sliding is state shared by all TocPaneSlide objects, so a test has to end or destroy its
// slides before the next one runs.
TEST(TocPaneModelTest, EntriesStartAfterEarlierGroupsAndTheirHeaders) {
    const auto entries = BuildTocEntries({{2, L"a"}, {0, L"b"}, {5, L"c"}});
    ASSERT_EQ(entries.size(), 3u);
    // Each group takes one header row plus its files: b starts at 0 + 1 + 2 = 3, and c at 3 + 1 +
    // 0 = 4, because an empty group still has its header.
    const int rows[] = {0, 3, 4}, counts[] = {2, 0, 5};
    const wchar_t* names[] = {L"a", L"b", L"c"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(entries[i].firstRow, rows[i]) << i;
        EXPECT_EQ(entries[i].count, counts[i]) << i;
        EXPECT_EQ(entries[i].name, names[i]) << i;
    }
    EXPECT_TRUE(BuildTocEntries({}).empty());
}

void WriteDword(const std::wstring& path, const wchar_t* name, DWORD value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    RegCloseKey(key);
}

TEST(TocPaneModelTest, SettingsDefaultsFloorAndRoundTrip) {
    const TocPaneSettings missing = ReadTocPaneSettings(L"Software\\LumvueTest\\TocMissing");
    EXPECT_EQ(missing.width, 120);
    EXPECT_FALSE(missing.autoHide);

    struct Case {
        // Widths below 7 are raised to 7. 0xFFFFFFF0 is -16 as a signed number, so it ends at the
        // floor too instead of becoming a huge width.
        DWORD stored;
        int width;
    } cases[] = {{3, 7}, {0, 7}, {0xFFFFFFF0u, 7}, {7, 7}, {200, 200}};
    int n = 0;
    for (const Case& c : cases) {
        // A key of its own for each case, so no case reads the width another one stored.
        const std::wstring path = L"Software\\LumvueTest\\TocWidth" + std::to_wstring(n++);
        WriteDword(path, L"TOCPaneWidth", c.stored);
        EXPECT_EQ(ReadTocPaneSettings(path).width, c.width) << c.stored;
    }

    const std::wstring path = L"Software\\LumvueTest\\TocRoundTrip";
    ASSERT_TRUE(WriteTocPaneSettings(path, {160, true}));
    const TocPaneSettings back = ReadTocPaneSettings(path);
    EXPECT_EQ(back.width, 160);
    EXPECT_TRUE(back.autoHide);
}

struct FakeTimers : ISliderTimers {
    void Start(int id, int ms) override { running[id] = ms; }
    void Stop(int id) override { running.erase(id); }
    std::map<int, int> running;
};

struct FakePane : ITocSlideHost {
    bool IsCursorInside() override { return inside; }
    bool IsGripDragged() override { return dragged; }
    int CurrentWidth() override { return width; }
    void MoveRightEdge(int w) override {
        // The step is the difference from the old width, so it is recorded before width changes.
        steps.push_back(w - width);
        width = w;
    }
    void RelayoutOwner() override { ++relayouts; }
    bool inside = false, dragged = false;
    int width = 7, relayouts = 0;
    std::vector<int> steps;
};

// The slide works on the fakes beside it. They are declared first, so they exist before it is
// built and outlive it on destruction.
struct Slide {
    Slide() : slide(std::make_unique<TocPaneSlide>(timers, pane)) { slide->SetAutoHide(true); }
    // Fires the one running timer until none runs, at most `limit` times.
    void Run(int id, int times) {
        for (int i = 0; i < times && timers.running.count(id); ++i) slide->OnTimer(id);
    }
    FakeTimers timers;
    FakePane pane;
    std::unique_ptr<TocPaneSlide> slide;
};

TEST(TocPaneModelTest, OpensInStepsStaysWhileDraggedAndCloses) {
    Slide s;
    s.slide->OnPointerOver();
    EXPECT_EQ(s.timers.running[TocPaneSlide::kWatchClosed], 1000);
    s.slide->OnTimer(TocPaneSlide::kWatchClosed);  // the pointer is not on it yet
    EXPECT_EQ(s.slide->GetState(), TocPaneSlide::kClosed);
    s.pane.inside = true;
    s.slide->OnTimer(TocPaneSlide::kWatchClosed);
    EXPECT_EQ(s.slide->GetState(), TocPaneSlide::kOpeningState);
    EXPECT_TRUE(TocPaneSlide::AnySliding());
    EXPECT_EQ(s.timers.running[TocPaneSlide::kOpening], 40);
    s.Run(TocPaneSlide::kOpening, 10);
    // From the collapsed 7 the edge moves 50 at a time to 57 and 107, and the last step is cut to
    // the 13 left to reach 120.
    EXPECT_EQ(s.pane.steps, (std::vector<int>{50, 50, 13}));
    EXPECT_EQ(s.pane.width, 120);
    EXPECT_EQ(s.slide->GetState(), TocPaneSlide::kOpen);
    EXPECT_FALSE(TocPaneSlide::AnySliding());
    EXPECT_EQ(s.timers.running[TocPaneSlide::kWatchOpen], 1200);

    // The grip is dragged with the pointer outside: it stays open.
    s.pane.inside = false;
    s.pane.dragged = true;
    s.slide->OnTimer(TocPaneSlide::kWatchOpen);
    EXPECT_EQ(s.slide->GetState(), TocPaneSlide::kOpen);
    s.pane.dragged = false;
    s.slide->OnTimer(TocPaneSlide::kWatchOpen);
    EXPECT_EQ(s.slide->GetState(), TocPaneSlide::kClosingState);
    // Asking during a slide also notes the request: the owner is laid out once when the slide
    // ends, which the relayouts count below confirms.
    EXPECT_TRUE(s.slide->DeferRelayout());
    s.pane.steps.clear();
    s.Run(TocPaneSlide::kClosing, 10);
    EXPECT_EQ(s.pane.steps, (std::vector<int>{-50, -50, -13}));
    EXPECT_EQ(s.slide->GetState(), TocPaneSlide::kClosed);
    EXPECT_EQ(s.pane.relayouts, 1);  // the relayout asked for while it slid
    EXPECT_FALSE(s.slide->DeferRelayout());
    EXPECT_TRUE(s.timers.running.empty());
}

TEST(TocPaneModelTest, PinnedPaneWatchesButNeverSlides) {
    Slide s;
    // Undoes the auto-hide that the fixture's constructor turned on.
    s.slide->SetAutoHide(false);
    s.pane.inside = true;
    s.slide->OnPointerOver();
    s.slide->OnTimer(TocPaneSlide::kWatchClosed);
    EXPECT_EQ(s.slide->GetState(), TocPaneSlide::kClosed);
    EXPECT_FALSE(TocPaneSlide::AnySliding());
    EXPECT_TRUE(s.timers.running.empty());
}

TEST(TocPaneModelTest, APaneDestroyedWhileSlidingLetsAnotherSlide) {
    Slide first, second;
    first.pane.inside = second.pane.inside = true;
    first.slide->OnPointerOver();
    first.slide->OnTimer(TocPaneSlide::kWatchClosed);
    ASSERT_TRUE(TocPaneSlide::AnySliding());
    // While the first slides, the second waits.
    second.slide->OnPointerOver();
    // The tick is refused although the pointer is inside, because only one pane may slide at a
    // time.
    second.slide->OnTimer(TocPaneSlide::kWatchClosed);
    EXPECT_EQ(second.slide->GetState(), TocPaneSlide::kClosed);
    first.slide.reset();  // its frame closes mid-slide
    EXPECT_FALSE(TocPaneSlide::AnySliding());
    second.slide->OnTimer(TocPaneSlide::kWatchClosed);
    EXPECT_EQ(second.slide->GetState(), TocPaneSlide::kOpeningState);
    // Destroyed in mid-slide as well, so the shared sliding state is clear for later tests.
    second.slide.reset();
    EXPECT_FALSE(TocPaneSlide::AnySliding());
}

}  // namespace
}  // namespace
}  // namespace TocPaneModelTest_cpp
