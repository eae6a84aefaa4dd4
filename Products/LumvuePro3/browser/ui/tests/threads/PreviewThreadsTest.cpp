// The preview pane notified from a worker thread while its image view decodes on the loader
// thread: selection changes (kind 11) and changes of the shown file (kind 15) are handled on the
// pane's thread, and the item the worker named last is the one shown. Run under ThreadSanitizer
// by the sanitizer build of the window libraries.
#include "PreviewPaneFixture.h"

#include <atomic>

namespace PreviewThreadsTest_cpp {
namespace {
namespace {

// A pane that notes whether an item was ever set on another thread than the window's.
class WatchedPreviewBar : public CPreviewBar {
public:
    using CPreviewBar::CPreviewBar;
    void OnItemSet(bool force) override {
        if (!wxIsMainThread()) offThread = true;
        ++itemsSet;
        CPreviewBar::OnItemSet(force);
    }
    std::atomic<bool> offThread{false};
    std::atomic<int> itemsSet{0};
};

class PreviewThreadsTest : public PreviewBarTest {
protected:
    static void SetUpTestSuite() {
        PreviewBarTest::SetUpTestSuite();
        // Large enough that the loader is still decoding when the next notice comes.
        for (int i = 0; i < 4; ++i) {
            wxImage picture(1600, 1200);
            picture.SetRGB(wxRect(0, 0, 1600, 1200), uint8_t(60 * i), 120, 30);
            ASSERT_TRUE(picture.SaveFile((*dir_ / ("big" + std::to_string(i) + ".jpg")).string(), wxBITMAP_TYPE_JPEG));
        }
    }
};

TEST_F(PreviewThreadsTest, SelectionAndChangeNoticesFromAWorkerWhileThePaneDecodes) {
    PreviewOptions options(L"Software\\Vyk Systems\\Lumvue Test\\PreviewThreads");
    options.Change([](CBrowserOptions& o) { o.m_previewDelay = 1; });
    browser_.options = &options.options;
    auto* watched = new WatchedPreviewBar(frame_, &browser_);
    bar_->Destroy();
    bar_ = watched;
    watched->SetSize(frame_->GetClientSize());
    ASSERT_TRUE(PumpUntil([&] { return watched->GetPreviewCtrl() != nullptr; }));
    CPreviewCtrl& ctrl = *watched->GetPreviewCtrl();

    std::vector<DirEntryRefCountPtr> items;
    for (int i = 0; i < 4; ++i) items.push_back(Item("big" + std::to_string(i) + ".jpg"));
    // The worker sends each round's notices once the pane has begun loading the round before, so
    // that they meet a running decode; the window's thread tells it how far the loads have come.
    constexpr int kRounds = 12;
    std::atomic<int> loadsSeen{0}, roundsSent{0};
    std::thread worker([&] {
        for (int round = 0; round < kRounds; ++round) {
            while (loadsSeen.load() < round) std::this_thread::yield();
            const DirEntryRefCountPtr& item = items[size_t(round) % items.size()];
            Notify(*watched, kUpdateCurrentItemChanged, item);
            Notify(*watched, kUpdateDirEntriesChanged, item);
            roundsSent = round + 1;
        }
    });
    const DirEntryRefCountPtr& last = items[size_t(kRounds - 1) % items.size()];
    const bool settled = PumpUntil([&] {
        loadsSeen = ctrl.LoadCount();
        return roundsSent.load() == kRounds && watched->GetCurrentItem() == last && ctrl.GetItem() == last &&
               Decoded();
    }, 60000);
    loadsSeen = kRounds;  // the worker never waits past a failed run
    worker.join();
    ASSERT_TRUE(settled) << "loads " << ctrl.LoadCount() << ", rounds " << roundsSent.load();
    EXPECT_FALSE(watched->offThread) << "an item was set on the worker's thread";
    EXPECT_GE(watched->itemsSet.load(), kRounds);
    EXPECT_EQ(fs::path(ShownPath()), *dir_ / "big3.jpg");
    Notify(*watched, kUpdateCurrentItemChanged, DirEntryRefCountPtr());
    PumpFor(50);
    browser_.options = nullptr;
}

}  // namespace
}  // namespace
}  // namespace PreviewThreadsTest_cpp
