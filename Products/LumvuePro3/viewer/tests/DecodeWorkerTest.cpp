// The decode worker's request, its steps and stop, and the interrupt that navigation raises.
#include <gtest/gtest.h>

#include <functional>

#include "FakeDocument.h"

namespace DecodeWorkerTest_cpp {
namespace {
namespace {

// Each row changes a few facts of one common base and lists the complete request expected from
// them, so a rule that leaks into an unrelated field is noticed.
TEST(DecodeRequest, Table) {
    struct Case {
        const char* name;
        BackgroundDecodeFacts facts;
        int width, height, depth, palette, allPages;
    };
    BackgroundDecodeFacts base;
    base.areaWidth = 1920;
    base.areaHeight = 1080;
    base.imageWidth = 6000;
    base.imageHeight = 4000;
    // Gives the fixed-zoom row its size: 6000 by 4000 at 0.25 is 1500 by 1000. The pan-lock row
    // uses 0.3333, where 1999.8 and 1333.2 round to 2000 and 1333.
    base.zoom = 0.25;
    base.screenDepth = 24;
    // The two dither values differ, so the palette column shows which was used: 3 in the 8-bit
    // row, 1 in the rows for 15 and 16.
    base.dither8 = 3;
    base.dither16 = 1;
    auto with = [&](const std::function<void(BackgroundDecodeFacts&)>& change) {
        // Works on a copy, so no row sees another row's changes.
        BackgroundDecodeFacts facts = base;
        change(facts);
        return facts;
    };
    using F = BackgroundDecodeFacts;
    const Case cases[] = {
        {"100 %", with([](F& f) { f.fitMode = 0; }), 0, 0, 24, 0, 0},
        {"fit 1", with([](F& f) { f.fitMode = 1; }), 1920, 1080, 24, 0, 0},
        {"fit 2", with([](F& f) { f.fitMode = 2; }), 1920, 1080, 24, 0, 0},
        {"fit 3", with([](F& f) { f.fitMode = 3; }), 1920, 1080, 24, 0, 0},
        {"fixed zoom", with([](F& f) { f.fitMode = 4; }), 1500, 1000, 24, 0, 0},
        {"pan lock", with([](F& f) { f.fitMode = 3, f.panLock = true, f.zoom = 0.3333; }), 2000, 1333, 24, 0, 0},
        {"magnifier", with([](F& f) { f.fitMode = 3, f.magnifierVisible = true; }), 6000, 4000, 24, 0, 0},
        {"histogram on a 16-bit screen", with([](F& f) { f.histogramOrSurveyVisible = true, f.screenDepth = 16; }), 0, 0, 24, 0, 0},
        {"screen 15", with([](F& f) { f.screenDepth = 15; }), 0, 0, 16, 1, 0},
        {"screen 16", with([](F& f) { f.screenDepth = 16; }), 0, 0, 16, 1, 0},
        {"screen 8", with([](F& f) { f.screenDepth = 8; }), 0, 0, 8, 3, 0},
        {"screen 32", with([](F& f) { f.screenDepth = 32; }), 0, 0, 24, 0, 0},
        {"no screen", with([](F& f) { f.screenDepth.reset(); }), 0, 0, 0, 0, 0},
        {"sequence", with([](F& f) { f.sequence = true; }), 0, 0, 24, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImageLoadOptions request = BuildBackgroundDecodeRequest(c.facts);
        EXPECT_EQ(request.width, c.width);
        EXPECT_EQ(request.height, c.height);
        EXPECT_EQ(request.bitsPerPixel, c.depth);
        EXPECT_EQ(request.paletteMode, c.palette);
        EXPECT_EQ(request.allPages, c.allPages);
        EXPECT_EQ(request.decodeMode, 1);
    }
}

TEST(DecodeWorker, StepsOfEightAndRawMode) {
    struct Case {
        bool raw;
        std::wstring settings;
        // The decode mode expected to reach the document: 4 for a raw file without develop
        // settings, otherwise the 1 set on the worker.
        int mode;
    } cases[] = {{false, L"", 1}, {true, L"", 4}, {true, L"<develop/>", 1}};
    for (const Case& c : cases) {
        FinishQueue reports;
        FakeDocument document(L"/pictures/a.cr2", 5);
        document.raw = c.raw;
        document.developSettings = c.settings;
        DecodeWorker worker(reports.Sink());
        worker.m_displayInfo.decodeMode = 1;
        const uint64_t run = worker.Start(&document);
        EXPECT_EQ(reports.WaitFor(run), 1);
        // Joins the worker before the document's fields are read, so the checks do not race with
        // it.
        worker.Stop();
        EXPECT_EQ(document.lastRequest.decodeMode, c.mode);
        EXPECT_EQ(document.lastUnits, kDecodeStepUnits);
        EXPECT_EQ(document.stepsDone, 5);
        // The request the frame filled is the frame's: the run changed only its own copy.
        EXPECT_EQ(worker.m_displayInfo.decodeMode, 1);
    }
}

// The result tells whether the picture is available, not whether work was done: an already decoded
// document reports 1 without a decode being begun, while one of zero width reports 0.
TEST(DecodeWorker, EndsWithoutDecodingWhatNeedsNone) {
    FinishQueue reports;
    DecodeWorker worker(reports.Sink());
    FakeDocument empty;
    empty.fileWidth = 0;
    EXPECT_EQ(reports.WaitFor(worker.Start(&empty)), 0);
    FakeDocument done;
    done.decoded = true;
    EXPECT_EQ(reports.WaitFor(worker.Start(&done)), 1);
    EXPECT_EQ(done.begins, 0);
    FakeDocument failing(L"/pictures/f.jpg", 10);
    // Of ten steps two complete before the failure, and the run reports 0.
    failing.failAtStep = 2;
    EXPECT_EQ(reports.WaitFor(worker.Start(&failing)), 0);
    EXPECT_EQ(failing.stepsDone, 2);
    EXPECT_FALSE(failing.decoding);  // the job was finished
    // Without a document nothing is started, and the run number 0 says so.
    EXPECT_EQ(worker.Start(nullptr), 0u);
}

TEST(DecodeWorker, StopJoinsWithinOneStep) {
    FinishQueue reports;
    DecodeWorker worker(reports.Sink());
    FakeDocument document(L"/pictures/a.jpg", 1000);
    document.holdSteps = true;
    const uint64_t run = worker.Start(&document);
    WaitUntilStepping(document);
    // Stop blocks in its join, so the held step must be let go from another thread. Waiting for
    // the stop request first guarantees that the step ends after the stop was asked for, so a
    // second step would be an error.
    std::thread release([&] {
        while (!worker.StopRequested()) std::this_thread::yield();
        document.Release();
    });
    worker.Stop();
    // The helper thread uses the worker and the document, so it must end before they go out of
    // scope.
    release.join();
    EXPECT_FALSE(worker.HasThread());
    EXPECT_EQ(document.stepsDone, 1);  // the step under way ended, no other began
    // A stopped run still reports, with 0.
    EXPECT_EQ(reports.WaitFor(run), 0);
}

// Start, stop and release in every order against a worker that is mid-step: no race, no use
// after free, one report per run.
TEST(DecodeWorker, StartStopReleaseInterleavings) {
    FakeFrame frame;
    FinishQueue reports;
    ViewerDocuments docs(frame, reports.Sink());
    // A baseline rather than zero, so fakes alive elsewhere do not disturb the leak check at the
    // end.
    const int live = g_liveFakes.load();
    for (int round = 0; round < 1000; ++round) {
        // Between one and seven steps. As 7 and 4 share no factor, every length meets every action
        // of the switch within 28 rounds; round 10, for example, has four steps and starts twice.
        auto owned = std::make_unique<FakeDocument>(L"/pictures/r" + std::to_wstring(round % 3) + L".jpg", 1 + round % 7);
        FakeDocument* document = owned.get();
        docs.SetReadAheadDocument(round, docs.Adopt(std::move(owned)));
        docs.StartBackgroundDecode();
        switch (round % 4) {
            case 0: docs.StopBackgroundDecode(); break;
            case 1: docs.ReleaseReadAheadDocument(); break;
            case 2: docs.StartBackgroundDecode(); break;  // a second start stops the first
            default: break;  // the next round's slot change releases it
        }
        (void)document;
    }
    // The final round, 999, takes the default branch and leaves its document in the slot; it has
    // to be released before the live count is compared.
    docs.ReleaseReadAheadDocument();
    EXPECT_EQ(g_liveFakes.load(), live);
    // A lower bound, since 250 of the rounds start a second run that may add its own report.
    EXPECT_GE(reports.Count(), 1000u);
}

// The frame's documents destroyed while the worker is inside a step: joined before any document
// is freed (AddressSanitizer sees a use after free otherwise), the shown and kept ones too.
TEST(DecodeWorker, DocumentsDestroyedMidDecode) {
    FakeFrame frame;
    FinishQueue reports;
    const int live = g_liveFakes.load();
    // Declared outside the block, like the thread, because both are used while the documents
    // object is being destroyed at the end of that block.
    FakeDocument* next = nullptr;
    std::thread release;
    {
        ViewerDocuments docs(frame, reports.Sink());
        auto shown = std::make_unique<FakeDocument>(L"/pictures/a.jpg");
        Decoded(shown.get());
        IViewerDocument* shownDocument = docs.Adopt(std::move(shown));
        docs.SetShownDocument(shownDocument);
        // The same document sits in two slots, so destruction must free it once; the live count
        // below would show a leak.
        docs.SetKeptDocument(0, shownDocument);
        auto owned = std::make_unique<FakeDocument>(L"/pictures/b.jpg", 100);
        next = owned.get();
        // Set before decoding starts, so that the very first step is held.
        next->holdSteps = true;
        docs.SetReadAheadDocument(1, docs.Adopt(std::move(owned)));
        docs.StartBackgroundDecode();
        WaitUntilStepping(*next);
        // The step ends only after the destruction has begun (its join waits for it).
        release = std::thread([next] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            next->Release();
        });
    }
    release.join();
    EXPECT_EQ(g_liveFakes.load(), live);
    // The shown document was decoded beforehand and started no run, so the one report is that of
    // the read-ahead.
    EXPECT_EQ(reports.Count(), 1u);
}

// Runs the same inputs with interruption allowed and forbidden. A raised interrupt is seen through
// the progress callback, which returns 0 to stop the decode and 1 to go on.
TEST(DecodeInterrupt, RaisedOnlyWhileInterruptible) {
    DecodeInterrupt interrupt;
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        interrupt.Clear();
        interrupt.SetInterruptible(on);
        // Neither this key nor the command below is navigation, so nothing is raised even when
        // interruption is allowed, and the callback still returns 1.
        EXPECT_FALSE(interrupt.OnKey(NavigationKey::other));
        EXPECT_FALSE(interrupt.OnCommand(2243));
        EXPECT_EQ(DecodeInterrupt::DecodeProgressCallback(&interrupt, 1, 2), 1);
        for (NavigationKey key : {NavigationKey::pageUp, NavigationKey::pageDown, NavigationKey::left,
                                  NavigationKey::right, NavigationKey::keypad4, NavigationKey::keypad6}) {
            // Cleared before each input, so that no result can come from the one before it.
            interrupt.Clear();
            EXPECT_EQ(interrupt.OnKey(key), on);
        }
        interrupt.Clear();
        EXPECT_EQ(interrupt.OnCommand(kNavigateNextCommand), on);
        interrupt.Clear();
        EXPECT_EQ(interrupt.OnCommand(kNavigatePreviousCommand), on);
        interrupt.Clear();
        EXPECT_EQ(interrupt.OnFilmstripButton(), on);
        // The filmstrip button's interrupt has not been cleared, so the callback sees it here.
        EXPECT_EQ(DecodeInterrupt::DecodeProgressCallback(&interrupt, 1, 2), on ? 0 : 1);
    }
}

TEST(DecodeInterrupt, StopsTheDisplayDecodeAtTheNextStep) {
    FakeFrame frame;
    FinishQueue reports;
    ViewerDocuments docs(frame, reports.Sink());
    auto owned = std::make_unique<FakeDocument>(L"/pictures/a.jpg", 1000);
    FakeDocument* document = owned.get();
    document->holdSteps = true;
    docs.SetShownDocument(docs.Adopt(std::move(owned)));
    ASSERT_EQ(docs.PrepareDocument(document, PrepareArgs{}), PrepareOutcome::decoding);
    WaitUntilStepping(*document);
    // Raised while the first step is held, so the request is certain to be in place before the
    // worker can look for it again.
    EXPECT_TRUE(docs.Interrupt().OnKey(NavigationKey::pageDown));
    document->Release();
    EXPECT_EQ(reports.WaitFor(docs.DisplayRun()), 0);
    // One step out of a thousand: the step under way is finished and the next is not begun.
    EXPECT_EQ(document->stepsDone, 1);
    // The stopped run is still the current one, so the documents accept its report.
    EXPECT_TRUE(docs.OnWorkerFinished(docs.Worker().CurrentRun()));
}

}  // namespace
}  // namespace
}  // namespace DecodeWorkerTest_cpp
