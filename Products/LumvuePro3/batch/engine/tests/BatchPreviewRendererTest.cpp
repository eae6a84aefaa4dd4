// The batch page's preview renderer without a window: a fake decoder and fake filters that count
// their calls and honour the progress callback, the page's timers fired by the test, and the
// events the render thread hands on. Renders here run on the renderer's own thread, so under
// ThreadSanitizer the tables double as the race check of the request flags and the slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "BatchEngine/BatchEngine.h"
#include "BatchEngine/BatchPreviewRenderer.h"
#include "BatchOperations/BatchDetail.h"
#include "BatchProfileSet/BatchProfile.h"
#include "Data/DataManager.h"
#include "ImageLib/DIBManager.h"
#include "ImageOps/GeometryOps.h"
#include "EngineTesting.h"
#include "ProfileSetFixture.h"

namespace BatchPreviewRendererTest_cpp {
namespace {
namespace {

using Event = BatchPreviewEvent;

// Keeps every event; tests wait for the renders to end through it.
class RecordingSink : public IBatchPreviewSink {
public:
    void OnPreviewEvent(Event event) override {
        std::lock_guard lock(m_lock);
        m_events.push_back(std::move(event));
        m_changed.notify_all();
    }
    // The completed flags of the renders that ended, in order.
    std::vector<bool> Ended() const {
        std::lock_guard lock(m_lock);
        std::vector<bool> ended;
        for (const Event& event : m_events)
            if (event.kind == Event::kRenderEnded) ended.push_back(event.completed);
        return ended;
    }
    std::vector<Event> Events() const {
        std::lock_guard lock(m_lock);
        return m_events;
    }
    std::vector<Event::Kind> Kinds() const {
        std::lock_guard lock(m_lock);
        std::vector<Event::Kind> kinds;
        for (const Event& event : m_events)
            if (event.kind != Event::kProgress) kinds.push_back(event.kind);
        return kinds;
    }
    // The last image handed to a view of this kind.
    CDIBPtr Last(Event::Kind kind) const {
        std::lock_guard lock(m_lock);
        for (auto it = m_events.rbegin(); it != m_events.rend(); ++it)
            if (it->kind == kind) return it->image;
        return {};
    }
    void WaitForEnded(size_t count) {
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [&] {
            return size_t(std::count_if(m_events.begin(), m_events.end(),
                                        [](const Event& e) { return e.kind == Event::kRenderEnded; })) >= count;
        });
    }

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Event> m_events;
};

// The page's timers as the test sees them: which run; the test fires them itself.
class FakeTimers : public IBatchPreviewTimers {
public:
    void StartTimer(int id, int) override {
        std::lock_guard lock(m_lock);
        running[id] = true;
    }
    void KillTimer(int id) override {
        std::lock_guard lock(m_lock);
        running[id] = false;
    }
    bool IsRunning(int id) {
        std::lock_guard lock(m_lock);
        return running[id];
    }

private:
    std::mutex m_lock;
    std::map<int, bool> running;
};

// What a fake filter does and what happened to its clones.
struct FilterScript {
    std::atomic<int> calls{0};
    std::atomic<int> abandoned{0};
    // While set, a call reports progress until it is told to stop (or the script is cleared).
    std::atomic<bool> holdUntilAbandoned{false};
    // While set, a call goes on reporting after it was told to stop, and stops once released:
    // a render that stays in hand while the test makes its requests.
    std::atomic<bool> holdUntilReleased{false};
    std::atomic<bool> fail{false};
    std::atomic<int> entered{0};
    std::mutex lock;
    std::condition_variable changed;
    void WaitUntilEntered(int count) {
        std::unique_lock guard(lock);
        changed.wait(guard, [&] { return entered >= count; });
    }
};

// Copies the picture adding `shift` to every byte, reporting progress once a row.
class FakeFilter : public CBatchBaseFilter {
public:
    FakeFilter(std::shared_ptr<FilterScript> script, int shift, bool usesScale = false)
        : m_script(std::move(script)), m_shift(shift), m_usesScale(usesScale) {}
    int32_t UsesScale() const override { return m_usesScale; }
    int32_t Apply(const CDIBPtr& source, CDIBPtr& target, int32_t, int32_t, int32_t, int32_t, int32_t, const SIZE*,
                  PixelProgressFunc progress, void* context, CBatchProOperation*, DirEntryRefCountPtr,
                  const CBrowserOptions*) override {
        ++m_script->calls;
        {
            std::lock_guard guard(m_script->lock);
            ++m_script->entered;
        }
        m_script->changed.notify_all();
        if (m_script->fail) return 0;
        bool told = false;
        while (m_script->holdUntilReleased) {
            told = !progress(context, 0, 1) || told;
            std::this_thread::yield();
        }
        if (told) {
            ++m_script->abandoned;
            return 0;
        }
        while (m_script->holdUntilAbandoned) {
            if (!progress(context, 0, 1)) {
                ++m_script->abandoned;
                return 0;
            }
            std::this_thread::yield();
        }
        CDIBPtr copy = GetDIBManager()->CopyDIB(source);
        for (int y = 0; y < copy->GetHeight(); ++y) {
            uint8_t* line = copy->GetScanLine(y);
            for (uint32_t x = 0; x < copy->GetBytesPerLine(); ++x) line[x] = uint8_t(line[x] + m_shift);
            if (!progress(context, y + 1, copy->GetHeight())) {
                ++m_script->abandoned;
                return 0;
            }
        }
        target = copy;
        return 1;
    }
    std::unique_ptr<CBatchBaseFilter> Clone() const override {
        return std::make_unique<FakeFilter>(m_script, m_shift, m_usesScale);
    }

private:
    std::shared_ptr<FilterScript> m_script;
    int m_shift;
    bool m_usesScale;
};

// A decoder of made-up pictures: a grey picture of the item's size by name ("bad" fails).
struct FakeDecoder {
    std::atomic<int> calls{0};
    SIZE size{300, 200};
    CDIBPtr operator()(const DirEntryRefCountPtr& item, SIZE box, PixelProgressFunc progress, void* context,
                       SIZE& fullSize) {
        ++calls;
        fullSize = SIZE{0, 0};
        if (item->GetPath().ends_with(L"bad.jpg")) return {};
        for (int step = 1; step <= 4; ++step)
            if (!progress(context, step, 4)) return {};
        fullSize = size;
        CDIBPtr picture = GetDIBManager()->CreateDIB(std::min(size.cx, box.cx), std::min(size.cy, box.cy), 24);
        std::memset(picture->GetBits(), 100, picture->GetImageSize());
        return picture;
    }
};

class BatchPreviewRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        profiletest::UseProgramResources();
        engine_ = std::make_unique<CBatchEngine>(nullptr, &data_);
        script_ = std::make_shared<FilterScript>();
        engine_->SetFilter(CBatchProfile::kSepia, std::make_unique<FakeFilter>(script_, 10));
        engine_->SetFilter(CBatchProfile::kColor, std::make_unique<FakeFilter>(script_, 1));
        engine_->SetFilter(CBatchProfile::kSharpness, std::make_unique<FakeFilter>(script_, 20, true));
        MakeRenderer();
    }
    void TearDown() override {
        script_->holdUntilAbandoned = false;
        script_->holdUntilReleased = false;
        renderer_.reset();
    }
    void MakeRenderer() {
        renderer_.reset();
        renderer_ = std::make_unique<CBatchPreviewRenderer>(
            *engine_, &sink_, &timers_,
            [this](const DirEntryRefCountPtr& item, SIZE box, PixelProgressFunc progress, void* context, SIZE& full) {
                return decoder_(item, box, progress, context, full);
            });
        renderer_->SetProfile(&profile_);
        renderer_->SetHasFiles(true);
        renderer_->SetView(SIZE{400, 300}, POINT{0, 0}, 100);
    }
    // An item of an empty file in the scratch folder: the fake decoder does not read it.
    DirEntryRefCountPtr Item(const char* name) {
        const std::filesystem::path path = scratch_.path / name;
        std::ofstream(path).put('\0');
        DirEntryRefCountPtr item = data_.GetDirEntry(enginetest::W(path));
        EXPECT_FALSE(item.IsNull()) << path;
        return item;
    }
    // Timer 1001 expires, as the page's timer does every 10 ms while it runs.
    bool Fire() { return renderer_->OnTimer(CBatchPreviewRenderer::kStartTimer); }
    void Settle() { renderer_->WaitUntilIdle(); }

    enginetest::Folder scratch_{"preview"};
    CDataManager data_;
    CBatchProfile profile_;
    std::unique_ptr<CBatchEngine> engine_;
    std::shared_ptr<FilterScript> script_;
    FakeDecoder decoder_;
    RecordingSink sink_;
    FakeTimers timers_;
    std::unique_ptr<CBatchPreviewRenderer> renderer_;
};

// Requests accumulate until the start gate fires; a render runs to its end unless overtaken.
TEST_F(BatchPreviewRendererTest, RequestsBecomeRenders) {
    // The source row selected twice before the gate fires: one decode, one render.
    renderer_->SelectRow(CBatchPreviewRenderer::kSourceRow);
    renderer_->SetPreviewItem(Item("a.jpg"));
    renderer_->SelectRow(CBatchPreviewRenderer::kSourceRow);
    renderer_->SetPreviewItem(Item("a.jpg"));
    EXPECT_TRUE(timers_.IsRunning(CBatchPreviewRenderer::kStartTimer));
    EXPECT_TRUE(Fire());
    Settle();
    EXPECT_FALSE(Fire()) << "nothing is left to render";
    EXPECT_FALSE(timers_.IsRunning(CBatchPreviewRenderer::kStartTimer));
    EXPECT_EQ(renderer_->GetRendersStarted(), 1);
    EXPECT_EQ(sink_.Ended(), std::vector<bool>{true});
    EXPECT_EQ(decoder_.calls, 1);
    EXPECT_EQ(sink_.Kinds(), (std::vector<Event::Kind>{Event::kSourceLoaded, Event::kRenderEnded}));
    EXPECT_TRUE(renderer_->GetSlot(CBatchPreviewRenderer::kShownSlot).IsSameBlock(renderer_->GetSlot(0)));

    // Without a file in the list the gate is not armed.
    renderer_->SetHasFiles(false);
    timers_.KillTimer(CBatchPreviewRenderer::kStartTimer);
    renderer_->RequestRender(0, 1, 0, 0);
    EXPECT_FALSE(timers_.IsRunning(CBatchPreviewRenderer::kStartTimer));
}

TEST_F(BatchPreviewRendererTest, ANewerRequestAbandonsTheRunningRender) {
    profile_.GetSepia().SetEnabled(1);
    renderer_->SelectRow(CBatchProfile::kSepia);
    renderer_->SetPreviewItem(Item("a.jpg"));
    script_->holdUntilReleased = true;
    ASSERT_TRUE(Fire());
    script_->WaitUntilEntered(1);
    // Ten slider steps while the first render runs: the gate keeps firing and starts nothing.
    for (int step = 0; step < 10; ++step) {
        profile_.GetSepia().SetEnabled(1);
        renderer_->RequestRender(0, 1, 1, 0);
        EXPECT_FALSE(Fire());
    }
    script_->holdUntilReleased = false;
    sink_.WaitForEnded(1);
    Settle();
    EXPECT_EQ(script_->abandoned, 1);
    ASSERT_TRUE(Fire());
    Settle();
    EXPECT_FALSE(Fire());
    EXPECT_EQ(renderer_->GetRendersStarted(), 2);
    EXPECT_EQ(sink_.Ended(), (std::vector<bool>{false, true}));
    // The last render made the sepia result of the picture the first one had decoded.
    EXPECT_EQ(decoder_.calls, 1);
    const CDIBPtr result = renderer_->GetSlot(CBatchPreviewRenderer::kResultSlot);
    ASSERT_FALSE(result.IsNull());
    EXPECT_EQ(result->GetBits()[0], 110);
    EXPECT_TRUE(sink_.Last(Event::kResultView).IsSameBlock(result));
}

// A render that ends after the page moved to another row says the row it was made for: the page
// must not take it for the new row's, which starts after it.
TEST_F(BatchPreviewRendererTest, TheEndOfARenderNamesTheRowItWasMadeFor) {
    profile_.GetSepia().SetEnabled(1);
    profile_.GetColor().SetEnabled(1);
    renderer_->SelectRow(CBatchProfile::kSepia);
    renderer_->SetPreviewItem(Item("a.jpg"));
    script_->holdUntilAbandoned = true;
    ASSERT_TRUE(Fire());
    script_->WaitUntilEntered(1);
    // The colour row chosen while the sepia render is past its last check: it runs to its end.
    renderer_->SelectRow(CBatchProfile::kColor);
    script_->holdUntilAbandoned = false;
    sink_.WaitForEnded(1);
    Settle();
    renderer_->RequestRender(0, 1, 1, 0);
    ASSERT_TRUE(Fire());
    Settle();
    std::vector<std::pair<bool, int>> ended;
    for (const Event& event : sink_.Events())
        if (event.kind == Event::kRenderEnded) ended.emplace_back(event.completed, event.row);
    EXPECT_EQ(ended, (std::vector<std::pair<bool, int>>{{true, CBatchProfile::kSepia}, {true, CBatchProfile::kColor}}));
}

TEST_F(BatchPreviewRendererTest, AStopEndsTheRenderAndStartsNoOther) {
    profile_.GetSepia().SetEnabled(1);
    renderer_->SelectRow(CBatchProfile::kSepia);
    renderer_->SetPreviewItem(Item("a.jpg"));
    script_->holdUntilAbandoned = true;
    ASSERT_TRUE(Fire());
    script_->WaitUntilEntered(1);
    renderer_->StopPreview();
    sink_.WaitForEnded(1);
    Settle();
    renderer_->RequestRender(0, 1, 1, 0);
    EXPECT_FALSE(Fire());
    EXPECT_EQ(renderer_->GetRendersStarted(), 1);
    EXPECT_EQ(sink_.Ended(), std::vector<bool>{false});
    // Active again: the flags that remained are rendered.
    script_->holdUntilAbandoned = false;
    renderer_->Resume();
    renderer_->RequestRender(0, 0, 0, 0);
    ASSERT_TRUE(Fire());
    Settle();
    EXPECT_EQ(sink_.Ended(), (std::vector<bool>{false, true}));
}

// Cancel waits for the running render, which ends at its next progress report.
TEST_F(BatchPreviewRendererTest, CancelWaitsForALongRender) {
    profile_.GetSepia().SetEnabled(1);
    renderer_->SelectRow(CBatchProfile::kSepia);
    renderer_->SetPreviewItem(Item("a.jpg"));
    script_->holdUntilAbandoned = true;
    ASSERT_TRUE(Fire());
    script_->WaitUntilEntered(1);
    renderer_->Cancel();
    EXPECT_FALSE(renderer_->IsRendering());
    EXPECT_TRUE(renderer_->IsCancelRequested());
    EXPECT_EQ(sink_.Ended(), std::vector<bool>{false});
    renderer_->RequestRender(0, 1, 1, 0);
    EXPECT_FALSE(Fire()) << "the preview is stopped";
    renderer_.reset();  // no render is left to outlive it
    EXPECT_EQ(script_->abandoned, 1);
}

TEST_F(BatchPreviewRendererTest, AFileThatCannotBeDecodedClearsThePreview) {
    profile_.GetSepia().SetEnabled(1);
    renderer_->SelectRow(CBatchProfile::kSepia);
    renderer_->SetPreviewItem(Item("a.jpg"));
    ASSERT_TRUE(Fire());
    Settle();
    ASSERT_FALSE(renderer_->GetSlot(CBatchPreviewRenderer::kResultSlot).IsNull());

    renderer_->SetPreviewItem(Item("bad.jpg"));
    ASSERT_TRUE(Fire());
    Settle();
    for (int slot = 0; slot < CBatchPreviewRenderer::kSlotCount; ++slot)
        EXPECT_TRUE(renderer_->GetSlot(slot).IsNull()) << slot;
    EXPECT_EQ(renderer_->GetDecodedSize().cx, 0);
    EXPECT_EQ(renderer_->GetDecodedSize().cy, 0);
    EXPECT_EQ(sink_.Kinds().end()[-2], Event::kViewsCleared);

    // Another file recovers.
    renderer_->SetPreviewItem(Item("b.jpg"));
    ASSERT_TRUE(Fire());
    Settle();
    EXPECT_EQ(renderer_->GetDecodedSize().cx, 300);
    EXPECT_FALSE(renderer_->GetSlot(CBatchPreviewRenderer::kResultSlot).IsNull());
    EXPECT_EQ(sink_.Ended(), (std::vector<bool>{true, false, true}));
}

// A failing filter ends the render and leaves the views with what they showed.
TEST_F(BatchPreviewRendererTest, AFailingFilterKeepsTheViews) {
    profile_.GetSepia().SetEnabled(1);
    renderer_->SelectRow(CBatchProfile::kSepia);
    renderer_->SetPreviewItem(Item("a.jpg"));
    ASSERT_TRUE(Fire());
    Settle();
    const CDIBPtr before = renderer_->GetSlot(CBatchPreviewRenderer::kResultSlot);
    const size_t events = sink_.Kinds().size();
    script_->fail = true;
    renderer_->RequestRender(0, 0, 1, 0);
    ASSERT_TRUE(Fire());
    Settle();
    EXPECT_TRUE(renderer_->GetSlot(CBatchPreviewRenderer::kResultSlot).IsSameBlock(before));
    const std::vector<Event::Kind> kinds = sink_.Kinds();
    EXPECT_EQ(std::vector<Event::Kind>(kinds.begin() + long(events), kinds.end()),
              (std::vector<Event::Kind>{Event::kSourceView, Event::kRenderEnded}));
    EXPECT_EQ(sink_.Ended().back(), false);
}

// A filter that gives the preview no copy of its own: the preview has no filter for the type.
class UnclonableFilter : public CBatchFilterThru {
public:
    std::unique_ptr<CBatchBaseFilter> Clone() const override { return nullptr; }
};

// No filter for the operation: no render starts.
TEST_F(BatchPreviewRendererTest, NoFilterNoRender) {
    engine_->SetFilter(CBatchProfile::kVignette, std::make_unique<UnclonableFilter>());
    MakeRenderer();
    renderer_->SelectRow(CBatchProfile::kVignette);
    renderer_->SetPreviewItem(Item("a.jpg"));
    EXPECT_FALSE(Fire());
    EXPECT_EQ(renderer_->GetRendersStarted(), 0);
}

// The sharpness and noise removal results depend on the visible part: only they re-render on a
// scroll; a zoom change re-renders every operation.
TEST_F(BatchPreviewRendererTest, ScrollingRerendersOnlyTheScaleDependentFilters) {
    const struct Case {
        int row;
        bool rendersOnScroll;
    } cases[] = {{CBatchProfile::kSepia, false}, {CBatchProfile::kSharpness, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        profile_.GetOperation(c.row)->SetEnabled(1);
        renderer_->SelectRow(c.row);
        renderer_->SetPreviewItem(Item("a.jpg"));
        ASSERT_TRUE(Fire());
        Settle();
        renderer_->ViewChanged(100, POINT{0, 0});  // the first report of the view
        Fire();
        Settle();
        const int started = renderer_->GetRendersStarted();
        renderer_->ViewChanged(100, POINT{30, 20});
        EXPECT_EQ(Fire(), c.rendersOnScroll);
        Settle();
        EXPECT_EQ(renderer_->GetRendersStarted(), started + (c.rendersOnScroll ? 1 : 0));
        renderer_->ViewChanged(50, POINT{30, 20});
        EXPECT_TRUE(Fire());
        Settle();
    }
    // The sharpness ran on the visible part only: the view is smaller than the picture.
    renderer_->SetView(SIZE{100, 80}, POINT{10, 10}, 100);
    renderer_->ViewChanged(100, POINT{10, 10});
    ASSERT_TRUE(Fire());
    Settle();
    const CDIBPtr result = renderer_->GetSlot(CBatchPreviewRenderer::kResultSlot);
    ASSERT_FALSE(result.IsNull());
    EXPECT_EQ(result->GetWidth(), 101);
    EXPECT_EQ(result->GetHeight(), 81);
}

// A thousand slider steps while renders run: each render works on its own copy of the settings.
TEST_F(BatchPreviewRendererTest, ParameterChangesRaceWithRenders) {
    CBatchSepia& sepia = profile_.GetSepia();
    sepia.SetEnabled(1);
    renderer_->SelectRow(CBatchProfile::kSepia);
    renderer_->SetPreviewItem(Item("a.jpg"));
    for (int step = 0; step < 1000; ++step) {
        profile_.GetColor().SetTint(step % 50);
        sepia.SetEnabled(1);
        renderer_->RequestRender(0, step % 7 == 0 ? 1 : 0, 1, 0);
        Fire();
        (void)renderer_->GetSlot(CBatchPreviewRenderer::kInputSlot);
    }
    Settle();
    if (Fire()) Settle();
    EXPECT_FALSE(Fire());
    ASSERT_FALSE(sink_.Ended().empty());
    EXPECT_TRUE(sink_.Ended().back()) << "the last settings are rendered to the end";
    EXPECT_EQ(renderer_->GetSlot(CBatchPreviewRenderer::kResultSlot)->GetBits()[0], 110);
}

// ---- The rules ----------------------------------------------------------------------------

TEST(BatchPreviewRules, PreviewSizeFitsTheView) {
    const struct Case {
        SIZE image, view, expected;
    } cases[] = {
        {{3000, 2000}, {1000, 1000}, {1000, 667}},  // wide
        {{2000, 3000}, {1000, 1000}, {667, 1000}},  // tall
        {{3000, 2000}, {1000, 500}, {750, 500}},    // the view relatively wider: its height decides
        {{800, 600}, {1000, 1000}, {800, 600}},     // fits: its own size
        {{1200, 600}, {1000, 1000}, {1000, 500}},   // only the width is too large
    };
    for (const Case& c : cases) {
        const SIZE size = CBatchPreviewRenderer::FitPreviewSize(c.image, c.view);
        EXPECT_EQ(size.cx, c.expected.cx) << c.image.cx << "x" << c.image.cy;
        EXPECT_EQ(size.cy, c.expected.cy) << c.image.cx << "x" << c.image.cy;
    }
}

TEST(BatchPreviewRules, VisibleRectangle) {
    const SIZE image{300, 200};
    const struct Case {
        const char* what;
        SIZE client;
        POINT scroll;
        int zoom;
        bool part;
        RECT expected;  // inclusive
    } cases[] = {
        {"inside: widened by one", {100, 80}, {10, 10}, 100, true, {10, 10, 110, 90}},
        {"at the right and bottom edges: not widened", {100, 80}, {200, 120}, 100, true, {200, 120, 299, 199}},
        {"larger than the image: clamped", {500, 500}, {0, 0}, 100, true, {0, 0, 299, 199}},
        {"one short of the edges: widened onto them", {99, 79}, {200, 120}, 100, true, {200, 120, 299, 199}},
        {"200 percent: view pixels halved", {100, 80}, {100, 100}, 200, true, {50, 50, 100, 90}},
        {"the whole image", {100, 80}, {10, 10}, 100, false, {0, 0, 299, 199}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RECT r = CBatchPreviewRenderer::VisibleRect(image, c.client, c.scroll, c.zoom, c.part);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
}

class BatchPreviewProfileRules : public ::testing::Test {
protected:
    void SetUp() override { profiletest::UseProgramResources(); }
};

// On the final row the input range ends after the first geometry operation, or at the last
// operation shown (at least 1, so that rotate is part of it).
TEST_F(BatchPreviewProfileRules, TheSplitOnTheFinalRow) {
    const struct Case {
        const char* what;
        std::vector<int> enabled;
        int lastShown;
        int expected;
    } cases[] = {
        {"nothing geometric, last shown sepia", {CBatchProfile::kSepia}, CBatchProfile::kSepia, CBatchProfile::kSepia},
        {"nothing geometric, last shown rotate", {CBatchProfile::kSepia}, CBatchProfile::kRotate, 1},
        {"rotate", {CBatchProfile::kRotate, CBatchProfile::kSepia}, CBatchProfile::kSepia, CBatchProfile::kRotate + 1},
        {"crop before rotate", {CBatchProfile::kRotate, CBatchProfile::kCrop}, 0, CBatchProfile::kCrop + 1},
        {"resize first of all", {CBatchProfile::kRotate, CBatchProfile::kCrop, CBatchProfile::kResize}, 0,
         CBatchProfile::kResize + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CBatchProfile profile;
        for (int id : c.enabled) profile.GetOperation(id)->SetEnabled(1);
        EXPECT_EQ(CBatchPreviewRenderer::RangeEnd(profile, CBatchPreviewRenderer::kFinalRow, c.lastShown), c.expected);
        EXPECT_EQ(CBatchPreviewRenderer::RangeEnd(profile, CBatchProfile::kSepia, c.lastShown), CBatchProfile::kSepia);
    }
}

// The size that reaches an operation through the rotate and the crop before it.
TEST_F(BatchPreviewProfileRules, GeometryMapsRotateBeforeCrop) {
    CDataManager data;
    CBatchEngine engine(nullptr, &data);
    CBatchPreviewRenderer renderer(engine, nullptr, nullptr);
    CBatchProfile profile;
    profile.GetRotate().SetEnabled(1);
    profile.GetRotate().SetOption(CBatchProRotate::kRight90);
    profile.GetRotate().SetAngle(90);
    profile.GetCrop().SetEnabled(1);
    ASSERT_TRUE(profile.GetCrop().SetProportionByName(L"4x3"));
    ASSERT_TRUE(profile.GetCrop().SetOrientationByName(L"landscape"));
    const struct Case {
        int type;
        SIZE expected;
    } cases[] = {
        {CBatchProfile::kRotate, {400, 300}},  // nothing before rotate
        {CBatchProfile::kCrop, {300, 400}},    // rotate only
        {CBatchProfile::kResize, {300, 225}},  // rotated, then cropped to 4:3 landscape
        {CBatchProfile::kSepia, {300, 225}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const SIZE size = renderer.MapThroughGeometry(profile, SIZE{400, 300}, c.type);
        EXPECT_EQ(size.cx, c.expected.cx);
        EXPECT_EQ(size.cy, c.expected.cy);
    }
    profile.GetRotate().SetEnabled(0);
    const SIZE unrotated = renderer.MapThroughGeometry(profile, SIZE{400, 300}, CBatchProfile::kResize);
    EXPECT_EQ(unrotated.cx, 400);
    EXPECT_EQ(unrotated.cy, 300);
}

}  // namespace

namespace {

// The largest difference of two same-sized 24-bit pictures in any channel, leaving out a border
// of two pixels where the resamplers' edge rules differ.
int LargestDifference(const CDIBPtr& a, const CDIBPtr& b) {
    int largest = 0;
    for (int y = 2; y + 2 < a->GetHeight(); ++y) {
        const uint8_t* p = a->GetScanLine(y);
        const uint8_t* q = b->GetScanLine(y);
        for (int x = 6; x + 6 < 3 * a->GetWidth(); ++x) largest = std::max(largest, std::abs(int(p[x]) - int(q[x])));
    }
    return largest;
}

// Real pictures and the engine's own filters: the preview's final image at a quarter of the size
// matches the full-size chain brought to the same size. The resize lays its result out against
// the decoded size, so the quarter-size input is brought up to half the decoded size again: the
// portrait picture, whose decode is scaled twice (the decoder's eighths, then to the box), lands
// one level further off than the landscape one.
TEST_F(BatchPreviewRendererTest, TheReducedChainMatchesTheFullSizeChain) {
    const struct Case {
        const char* size;
        int levels;
    } cases[] = {{"3000x2000", 2}, {"2000x3000", 3}};
    for (const auto& [size, levels] : cases) {
        SCOPED_TRACE(size);
        const std::filesystem::path path = scratch_.path / (std::string("photo-") + size + ".jpg");
        ASSERT_EQ(enginetest::Shell(std::string("convert -size ") + size +
                                    " gradient:'#d08040'-'#3060b0' -quality 95 " + profiletest::Quote(path) + " && echo ok"),
                  "ok");
        CBatchEngine engine(nullptr, &data_);
        CBatchProfile profile;
        engine.SetProfile(&profile);
        CBatchProResize& resize = profile.GetResize();
        resize.SetEnabled(1);
        resize.SetType(CBatchProResize::kPercent);
        resize.SetPercentWidth(50);
        resize.SetPercentHeight(50);
        profile.GetSepia().SetEnabled(1);
        RecordingSink sink;
        CBatchPreviewRenderer renderer(engine, &sink, nullptr);
        renderer.SetProfile(&profile);
        renderer.SetHasFiles(true);
        renderer.SetView(SIZE{4000, 4000}, POINT{0, 0}, 25);
        renderer.SelectRow(CBatchPreviewRenderer::kFinalRow);
        const DirEntryRefCountPtr item = data_.GetDirEntry(enginetest::W(path));
        renderer.SetPreviewItem(item);
        ASSERT_TRUE(renderer.OnTimer(CBatchPreviewRenderer::kStartTimer));
        renderer.WaitUntilIdle();
        // The decode reset the zoom to the fitting one: 25 percent asked for again.
        renderer.ViewChanged(25, POINT{0, 0});
        ASSERT_TRUE(renderer.OnTimer(CBatchPreviewRenderer::kStartTimer));
        renderer.WaitUntilIdle();
        ASSERT_EQ(sink.Ended(), (std::vector<bool>{true, true}));
        const CDIBPtr preview = renderer.GetSlot(CBatchPreviewRenderer::kFinalSlot);
        ASSERT_FALSE(preview.IsNull());

        // The full-size chain, then brought to the preview's size.
        const CDIBPtr full = engine.LoadInputImage(item);
        ASSERT_FALSE(full.IsNull());
        SIZE reference{full->GetWidth(), full->GetHeight()};
        CDIBPtr resized, toned;
        ASSERT_EQ(engine.RunSingleStep(CBatchProfile::kResize, full, reference, resized), 1);
        ASSERT_EQ(engine.RunSingleStep(CBatchProfile::kSepia, resized, reference, toned), 1);
        CDIBPtr expected;
        ASSERT_EQ(ResampleDIBEx(toned, expected, preview->GetWidth(), preview->GetHeight(), 0), RESAMPLE_DONE);
        EXPECT_LE(LargestDifference(preview, expected), levels)
            << preview->GetWidth() << "x" << preview->GetHeight() << " from " << toned->GetWidth() << "x" << toned->GetHeight()
            << ", decoded " << renderer.GetDecodedSize().cx << "x" << renderer.GetDecodedSize().cy;
    }
}

}  // namespace

namespace {

// A local contrast filter that counts its resets into the automatic values it reports.
class CountingAutoFilter : public CBatchFilterThru {
public:
    CBatchProOperation* GetAutoSettings() override { return &m_auto; }
    void Invalidate() override { m_auto.SetBrighteningCompression(m_auto.GetBrighteningCompression() + 1); }
    std::unique_ptr<CBatchBaseFilter> Clone() const override { return std::make_unique<CountingAutoFilter>(); }

private:
    CBatchLCE m_auto;
};

}  // namespace

// Every render through the local contrast step hands its automatic values on; a reset the page
// asks for reaches the filter on the render thread before its next step, once.
TEST_F(BatchPreviewRendererTest, TheLocalContrastStepHandsOnItsAutomaticValues) {
    engine_->SetFilter(CBatchProfile::kLCE, std::make_unique<CountingAutoFilter>());
    MakeRenderer();
    profile_.GetLCE().SetEnabled(1);
    renderer_->SelectRow(CBatchProfile::kLCE);
    renderer_->SetPreviewItem(Item("a.jpg"));
    const auto lastResets = [&] {
        int resets = -1;
        for (const Event& event : sink_.Events())
            if (event.kind == Event::kLceAutoValues && event.lceAuto) resets = event.lceAuto->GetBrighteningCompression();
        return resets;
    };
    ASSERT_TRUE(Fire());
    Settle();
    EXPECT_EQ(lastResets(), 1) << "the new picture reset it";
    renderer_->RequestRender(0, 0, 1, 0);
    ASSERT_TRUE(Fire());
    Settle();
    EXPECT_EQ(lastResets(), 1) << "a render of the same picture keeps the values";
    renderer_->ResetLceAutoValues();
    renderer_->RequestRender(0, 0, 1, 0);
    ASSERT_TRUE(Fire());
    Settle();
    EXPECT_EQ(lastResets(), 2);
    renderer_->RequestRender(0, 0, 1, 0);
    ASSERT_TRUE(Fire());
    Settle();
    EXPECT_EQ(lastResets(), 2);
    const auto handedOn = [&] {
        const std::vector<Event::Kind> kinds = sink_.Kinds();
        return std::count(kinds.begin(), kinds.end(), Event::kLceAutoValues);
    };
    EXPECT_EQ(handedOn(), 4);

    // With the operation off no step runs and nothing is handed on.
    profile_.GetLCE().SetEnabled(0);
    renderer_->RequestRender(0, 0, 1, 0);
    ASSERT_TRUE(Fire());
    Settle();
    EXPECT_EQ(handedOn(), 4);
}

}  // namespace
}  // namespace BatchPreviewRendererTest_cpp
