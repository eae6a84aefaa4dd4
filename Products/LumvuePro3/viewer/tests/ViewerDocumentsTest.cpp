// The viewer's document slots, the decode worker and the preparation of a document.
#include <gtest/gtest.h>

#include <memory>

#include "FakeDocument.h"
#include "ViewerHelpers/BackgroundDecoder.h"

namespace ViewerDocumentsTest_cpp {
namespace {
namespace {

// Drives ViewerDocuments, which owns the documents and lets several slots (shown, kept,
// read-ahead, worker) point to the same one. A test makes a FakeDocument, hands it over through
// Make, puts it into slots and uses Live() to see when it is freed. Worker runs end in the reports
// queue under a run number, which the test passes to OnWorkerFinished itself, so it decides when a
// report arrives. Tests that need a decode in progress hold its steps, wait until one is running,
// and let it go from a second thread while the main thread is inside the call that joins the
// worker. The later tests prepare a document for display and choose which document to show.
struct Slots : ::testing::Test {
    FakeFrame frame;
    FinishQueue reports;
    // Declared after the frame and the queue it is built with, so it is destroyed before them.
    std::unique_ptr<ViewerDocuments> docs = std::make_unique<ViewerDocuments>(frame, reports.Sink());
    // The counter is global, so each test counts from its own start value.
    int liveAtStart = g_liveFakes.load();

    FakeDocument* Make(std::wstring path = L"/pictures/a.jpg", int steps = 4) {
        auto document = std::make_unique<FakeDocument>(std::move(path), steps);
        // The raw pointer is taken before the move. From Adopt on, docs owns the document and the
        // pointer is good only until docs frees it.
        FakeDocument* raw = document.get();
        docs->Adopt(std::move(document));
        return raw;
    }
    int Live() const { return g_liveFakes.load() - liveAtStart; }
};

TEST_F(Slots, DocumentInTwoSlotsGoesWithTheLastSlot) {
    // It has to be decoded, because the kept slot refuses a document that isn't.
    FakeDocument* shared = Decoded(Make());
    docs->SetShownDocument(shared);
    docs->SetKeptDocument(3, shared);
    ASSERT_EQ(docs->m_pCachedImage, shared);

    docs->ReleaseShownDocument();
    EXPECT_EQ(docs->m_pImage, nullptr);
    EXPECT_EQ(docs->m_pCachedImage, shared);
    EXPECT_EQ(Live(), 1);

    docs->ReleaseKeptDocument();
    EXPECT_EQ(docs->m_nCachedIndex, -1);
    EXPECT_EQ(Live(), 0);
}

TEST_F(Slots, ReleasingTheReadAheadWhileItDecodesJoinsFirstAndReportsZero) {
    // With 100 steps, one of them held, the decode cannot finish by itself before the release asks
    // it to stop.
    FakeDocument* next = Make(L"/pictures/b.jpg", 100);
    next->holdSteps = true;
    docs->SetReadAheadDocument(1, next);
    docs->StartBackgroundDecode();
    // Remembered now, because the report of this run is looked up after the slot has been emptied.
    const uint64_t run = docs->Worker().CurrentRun();
    EXPECT_EQ(docs->m_pWorkerImage, next);
    // Without this wait the stop could come before the first step, and the join during a step
    // would not be tested.
    WaitUntilStepping(*next);

    // The release asks the worker to stop; the held step ends and the worker stops before the next.
    std::thread release([&] {
        while (!docs->Worker().StopRequested()) std::this_thread::yield();
        next->Release();
    });
    docs->ReleaseReadAheadDocument();
    release.join();
    EXPECT_EQ(docs->m_pReadAheadImage, nullptr);
    EXPECT_EQ(docs->m_pWorkerImage, nullptr);
    EXPECT_EQ(Live(), 0);
    // A stopped run reports 0, a completed one 1.
    EXPECT_EQ(reports.WaitFor(run), 0);
    // The report arrives after the join: it finds nothing left to clear.
    EXPECT_TRUE(docs->OnWorkerFinished(run));
}

TEST_F(Slots, WorkerReportIsCurrentOnlyForItsRun) {
    FakeDocument* next = Make(L"/pictures/b.jpg", 3);
    docs->SetReadAheadDocument(1, next);
    docs->StartBackgroundDecode();
    const uint64_t first = docs->Worker().CurrentRun();
    EXPECT_EQ(reports.WaitFor(first), 1);
    // Starting again on the same document gives a run number of its own, so the report of the
    // first run is now out of date.
    docs->StartBackgroundDecode();
    const uint64_t second = docs->Worker().CurrentRun();
    EXPECT_EQ(reports.WaitFor(second), 1);
    // The first run's report came late: it is not the worker's current one.
    EXPECT_FALSE(docs->OnWorkerFinished(first));
    EXPECT_TRUE(docs->OnWorkerFinished(second));
    EXPECT_EQ(docs->m_pWorkerImage, nullptr);
}

TEST_F(Slots, ReadAheadReplacement) {
    struct Case {
        const char* name;
        int next;  // 0 the same pointer, 1 another document of the same file, 2 one of another file
    };
    for (const Case c : {Case{"same pointer", 0}, Case{"same file", 1}, Case{"other file", 2}}) {
        SCOPED_TRACE(c.name);
        // Assigning a new object destroys the previous one with its documents, so each case starts
        // with none alive.
        docs = std::make_unique<ViewerDocuments>(frame, reports.Sink());
        ASSERT_EQ(Live(), 0);
        FakeDocument* first = Make(L"/pictures/b.jpg");
        docs->SetReadAheadDocument(1, first);
        // In the second case the paths are equal but the objects differ, so comparing paths alone
        // would not show that the slot must change.
        FakeDocument* second = c.next == 0 ? first : Make(c.next == 1 ? L"/pictures/b.jpg" : L"/pictures/c.jpg");
        docs->SetReadAheadDocument(2, second);
        EXPECT_EQ(docs->m_pReadAheadImage, second);
        EXPECT_EQ(docs->m_nReadAheadIndex, 2);
        // Only the new document is alive: the old one is neither leaked nor was the same one freed.
        EXPECT_EQ(Live(), 1);
        // Putting a document into the slot must not throw away what it has decoded.
        EXPECT_EQ(second->resets, 0);
    }
    // The old document stays while another slot holds it.
    docs = std::make_unique<ViewerDocuments>(frame, reports.Sink());
    FakeDocument* shown = Decoded(Make(L"/pictures/b.jpg"));
    docs->SetShownDocument(shown);
    docs->SetReadAheadDocument(1, shown);
    docs->SetReadAheadDocument(2, Make(L"/pictures/c.jpg"));
    EXPECT_EQ(docs->m_pImage, shown);
    // One is the shown document, which lost only its read-ahead slot, the other its replacement
    // there.
    EXPECT_EQ(Live(), 2);
}

TEST_F(Slots, ReadAheadRefusals) {
    FakeDocument* failed = Make(L"/pictures/b.jpg");
    // Three separate reasons to refuse follow: a document with an error, read-ahead switched off,
    // and edit mode. The flag is set back in between so that one reason acts at a time.
    failed->error = -6;
    docs->SetReadAheadDocument(1, failed);
    EXPECT_EQ(docs->m_pReadAheadImage, nullptr);
    frame.readAhead = false;
    docs->SetReadAheadDocument(1, Make(L"/pictures/c.jpg"));
    EXPECT_EQ(docs->m_pReadAheadImage, nullptr);
    frame.readAhead = true;
    frame.editMode = true;
    docs->SetReadAheadDocument(1, Make(L"/pictures/d.jpg"));
    EXPECT_EQ(docs->m_pReadAheadImage, nullptr);
    EXPECT_EQ(docs->m_nReadAheadIndex, -1);
    // What no slot took is not kept.
    EXPECT_EQ(Live(), 0);
}

TEST_F(Slots, KeptDocumentTable) {
    // A new document is kept only if the cache is on and it is decoded. When either is missing,
    // the old one still goes and the slot ends up empty. In edit mode the call leaves the slot as
    // it was.
    struct Case {
        bool cacheBehind, decoded, editMode;
        bool kept;
        bool oldReleased;
    } cases[] = {
        {true, true, false, true, true},
        {true, false, false, false, true},
        {false, true, false, false, true},
        {false, false, false, false, true},
        {true, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cache " << c.cacheBehind << " decoded " << c.decoded << " edit " << c.editMode);
        docs = std::make_unique<ViewerDocuments>(frame, reports.Sink());
        // The frame outlives the cases, so the settings of the previous row are undone first;
        // otherwise the old document could not get into the slot.
        frame.editMode = false;
        frame.cacheBehind = true;
        FakeDocument* old = Decoded(Make(L"/pictures/old.jpg"));
        docs->SetKeptDocument(0, old);
        ASSERT_EQ(docs->m_pCachedImage, old);
        frame.viewShows = old;
        // The count runs on over all cases, so only its growth counts.
        const int clears = frame.viewClears;

        frame.cacheBehind = c.cacheBehind;
        frame.editMode = c.editMode;
        FakeDocument* now = Make(L"/pictures/new.jpg");
        now->decoded = c.decoded;
        docs->SetKeptDocument(5, now);
        if (c.kept) {
            EXPECT_EQ(docs->m_pCachedImage, now);
            EXPECT_EQ(docs->m_nCachedIndex, 5);
        } else if (!c.editMode) {
            EXPECT_EQ(docs->m_pCachedImage, nullptr);
            EXPECT_EQ(docs->m_nCachedIndex, -1);
        } else {
            EXPECT_EQ(docs->m_pCachedImage, old);
        }
        // The image view that showed the old kept document was cleared before it went.
        EXPECT_EQ(frame.viewClears > clears, c.oldReleased);
        // Alive at the end is the new document if it was kept, none if both went, or the old one
        // in edit mode, where the new one found no slot.
        EXPECT_EQ(Live(), c.oldReleased ? (c.kept ? 1 : 0) : 1);
    }
}

TEST_F(Slots, DropStaleReadAheadTable) {
    // In modes 0 and 4 a decoded read-ahead is stale when its scale is below the shown document's:
    // 0.25 beside 0.5 is reset, 0.5 beside 0.5 is not. Fit mode 2 accepts even 0.1 beside 1.0. The
    // result is also true for a document that is not decoded at all, where there is nothing to
    // reset, but false while it is still decoding.
    struct Case {
        const char* name;
        int fitMode;
        double shownScale, readAheadScale;
        bool decoding, decoded;
        bool result, reset;
    } cases[] = {
        {"100 % with a half-size read-ahead", 0, 1.0, 0.5, false, true, true, true},
        {"100 % with a full-size read-ahead", 0, 1.0, 1.0, false, true, false, false},
        {"fixed zoom 0.5, read-ahead 0.25", 4, 0.5, 0.25, false, true, true, true},
        {"fixed zoom 0.5, read-ahead 0.5", 4, 0.5, 0.5, false, true, false, false},
        {"fit mode 2", 2, 1.0, 0.1, false, true, false, false},
        {"still decoding", 0, 1.0, 0.5, true, false, false, false},
        {"not decoded", 2, 1.0, 0.5, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        docs = std::make_unique<ViewerDocuments>(frame, reports.Sink());
        frame.fitMode = c.fitMode;
        FakeDocument* shown = Decoded(Make(L"/pictures/a.jpg"));
        shown->scale = c.shownScale;
        docs->SetShownDocument(shown);
        FakeDocument* next = Make(L"/pictures/b.jpg");
        next->decoded = c.decoded;
        next->decoding = c.decoding;
        next->scale = c.readAheadScale;
        docs->SetReadAheadDocument(1, next);
        EXPECT_EQ(docs->DropStaleReadAhead(), c.result);
        EXPECT_EQ(next->resets > 0, c.reset);
        EXPECT_EQ(docs->m_pReadAheadImage, next);  // reset, never released
    }
    // A read-ahead the worker holds is left alone.
    docs = std::make_unique<ViewerDocuments>(frame, reports.Sink());
    frame.fitMode = 0;
    FakeDocument* held = Make(L"/pictures/b.jpg", 100);
    held->holdSteps = true;
    docs->SetReadAheadDocument(1, held);
    docs->StartBackgroundDecode();
    WaitUntilStepping(*held);
    EXPECT_FALSE(docs->DropStaleReadAhead());
    // The held step has to be let go before the stop, since the worker can end only between steps.
    held->Release();
    docs->StopBackgroundDecode();
}

TEST_F(Slots, BackgroundReadAheadResultReplacesTheSlotOfItsFile) {
    FakeDocument* next = Make(L"/pictures/b.jpg", 100);
    next->holdSteps = true;
    docs->SetReadAheadDocument(4, next);
    docs->StartBackgroundDecode();
    WaitUntilStepping(*next);
    // Another file's result is freed; the slot keeps its document.
    EXPECT_FALSE(docs->TakeReadAheadResult(std::make_unique<FakeDocument>(L"/pictures/c.jpg")));
    // Paths compare exactly: a name that differs only in case is another file.
    EXPECT_FALSE(docs->TakeReadAheadResult(std::make_unique<FakeDocument>(L"/pictures/B.jpg")));
    EXPECT_EQ(docs->m_pReadAheadImage, next);
    EXPECT_EQ(Live(), 1);
    // The same file's result takes the slot: the worker on the old document is joined first.
    std::thread release([&] {
        while (!docs->Worker().StopRequested()) std::this_thread::yield();
        next->Release();
    });
    auto result = std::make_unique<FakeDocument>(L"/pictures/b.jpg");
    // Moving the unique_ptr does not move the object, so this pointer still identifies the
    // document once the slot owns it.
    FakeDocument* decoded = Decoded(result.get());
    // The release thread must already be running: this call returns only after the worker has let
    // go of the old document.
    EXPECT_TRUE(docs->TakeReadAheadResult(std::move(result)));
    release.join();
    EXPECT_EQ(docs->m_pReadAheadImage, decoded);
    // The result brings no index, so the slot keeps the one it had.
    EXPECT_EQ(docs->m_nReadAheadIndex, 4);
    EXPECT_EQ(docs->m_pWorkerImage, nullptr);
    EXPECT_EQ(Live(), 1);
}

TEST_F(Slots, ShowingTheReadAheadWhileItDecodesJoinsTheWorkerFirst) {
    FakeDocument* next = Make(L"/pictures/b.jpg", 100);
    next->holdSteps = true;
    docs->SetReadAheadDocument(1, next);
    docs->StartBackgroundDecode();
    WaitUntilStepping(*next);
    std::thread release([&] {
        while (!docs->Worker().StopRequested()) std::this_thread::yield();
        next->Release();
    });
    docs->SetShownDocument(next);
    release.join();
    EXPECT_EQ(docs->m_pImage, next);
    // Showing a document does not take it out of the read-ahead slot; both slots now hold it.
    EXPECT_EQ(docs->m_pReadAheadImage, next);
    EXPECT_FALSE(docs->Worker().HasThread());
    EXPECT_EQ(docs->m_pWorkerImage, nullptr);
    EXPECT_FALSE(next->decoding);  // the stopped run finished its job
}

TEST_F(Slots, SameSizeFollowsTheRotation) {
    FakeDocument* document = Make();
    EXPECT_TRUE(docs->IsSameSize(document, 600, 400));
    EXPECT_FALSE(docs->IsSameSize(document, 400, 600));
    // The fake page is 600 x 400. A quarter turn swaps the sides that are compared, a half turn
    // does not.
    document->rotation = 90;
    EXPECT_TRUE(docs->IsSameSize(document, 400, 600));
    document->rotation = 180;
    EXPECT_TRUE(docs->IsSameSize(document, 600, 400));
}

TEST_F(Slots, ShownDocumentReplacedIsFreedUnlessHeldElsewhere) {
    FakeDocument* first = Decoded(Make(L"/pictures/a.jpg"));
    docs->SetShownDocument(first);
    docs->SetKeptDocument(0, first);
    FakeDocument* second = Decoded(Make(L"/pictures/b.jpg"));
    docs->SetShownDocument(second);
    EXPECT_EQ(Live(), 2);  // the first stays in the kept slot
    docs->SetShownDocument(Decoded(Make(L"/pictures/c.jpg")));
    // The first is still in the kept slot and the third is shown, which makes two.
    EXPECT_EQ(Live(), 2);  // the second had no other holder
    // Each of the three calls that set the shown document stops the view at least once; more stops
    // do no harm.
    EXPECT_GE(frame.viewStops, 3);
}

// ---- Preparing a document ----

struct PrepareCase {
    const char* name;
    PresentPicture present;
    int pageDepth, rotation;
    bool grey16;
    bool forArea;
    PrepareOutcome outcome;
};

TEST_F(Slots, PrepareTable) {
    // The page is 600 x 400. Both forms want the full page size, with the sides swapped at 90
    // degrees, so 400 x 600 is ready and 600 x 400 is decoded again. The area form is stricter on
    // depth: 24 bits for a 32-bit page satisfy only the plain form. An 8-bit picture of a 16-bit
    // grey page does not satisfy the plain form either.
    const PrepareCase cases[] = {
        {"24-bit display of a 32-bit page", {600, 400, 24}, 32, 0, false, false, PrepareOutcome::ready},
        {"24-bit display of a 32-bit page, area", {600, 400, 24}, 32, 0, false, true, PrepareOutcome::decoding},
        {"24-bit display of a 24-bit page, area", {600, 400, 24}, 24, 0, false, true, PrepareOutcome::ready},
        {"8-bit display of a 16-bit grey page", {600, 400, 8}, 16, 0, true, false, PrepareOutcome::decoding},
        {"rotated 90 with swapped sizes", {400, 600, 24}, 24, 90, false, false, PrepareOutcome::ready},
        {"rotated 90 with unswapped sizes", {600, 400, 24}, 24, 90, false, false, PrepareOutcome::decoding},
        {"rotated 90 in the area", {400, 600, 24}, 24, 90, false, true, PrepareOutcome::ready},
        {"smaller than the file", {300, 200, 24}, 24, 0, false, false, PrepareOutcome::decoding},
        {"nothing decoded", {0, 0, 0}, 24, 0, false, false, PrepareOutcome::decoding},
        {"area-sized picture in the area form", {300, 200, 24}, 24, 0, false, true, PrepareOutcome::decoding},
        {"rotated 90 decoded for the area", {600, 400, 24}, 24, 90, false, true, PrepareOutcome::decoding},
    };
    for (const PrepareCase& c : cases) {
        SCOPED_TRACE(c.name);
        docs = std::make_unique<ViewerDocuments>(frame, reports.Sink());
        FakeDocument* document = Make(L"/pictures/a.jpg", 2);
        // Depth 0 marks the row without any decoded picture.
        document->decoded = c.present.depth != 0;
        document->present = c.present;
        document->pageDepth = c.pageDepth;
        document->rotation = c.rotation;
        docs->SetShownDocument(document);
        PrepareArgs args;
        const PrepareOutcome outcome = c.forArea ? docs->PrepareDocumentForArea(document, args)
                                                 : docs->PrepareDocument(document, args);
        EXPECT_EQ(outcome, c.outcome);
        // A ready document starts no run, so there is no report or request to look at.
        if (outcome != PrepareOutcome::decoding) continue;
        // Decoded on the worker, never on this thread; its report names the display run.
        const uint64_t run = docs->DisplayRun();
        ASSERT_NE(run, 0u);
        EXPECT_EQ(reports.WaitFor(run), 1);
        EXPECT_TRUE(docs->OnWorkerFinished(run));
        EXPECT_EQ(docs->m_pWorkerImage, nullptr);
        const ImageLoadOptions& request = document->lastRequest;
        // The plain form asks for the page width of 600 whatever the rotation. The area form swaps
        // the sides on a quarter turn: 90 % 180 is not zero, so the width is 200 instead of 300.
        EXPECT_EQ(request.width, c.forArea ? (c.rotation % 180 ? 200 : 300) : 600);
        EXPECT_EQ(request.decodeMode, c.forArea ? 1 : 2);
        EXPECT_EQ(request.bitsPerPixel, 24);
        EXPECT_NE(request.progress, nullptr);
    }
}

TEST_F(Slots, DevelopSettingsOnlyWhenAsked) {
    for (const bool use : {false, true}) {
        docs = std::make_unique<ViewerDocuments>(frame, reports.Sink());
        FakeDocument* document = Make(L"/pictures/a.jpg", 1);
        docs->SetShownDocument(document);
        PrepareArgs args;
        args.useDevelopSettings = use;
        args.developSettings = L"<develop/>";
        args.allowDeep = true;
        ASSERT_EQ(docs->PrepareDocument(document, args), PrepareOutcome::decoding);
        // The worker writes the fields checked below, so it has to be stopped before this thread
        // reads them.
        docs->StopBackgroundDecode();
        EXPECT_EQ(document->developSettingsGiven, use ? 1 : 0);
        // Allowing deep pictures raises the request to 64 bits; with default arguments the table
        // above gets 24.
        EXPECT_EQ(document->lastRequest.bitsPerPixel, 64);
        EXPECT_EQ(document->lastRequest.highBitDepth, 1);
        // The area form never gives them.
        ASSERT_EQ(docs->PrepareDocumentForArea(document, args), PrepareOutcome::decoding);
        docs->StopBackgroundDecode();
        // The count stays at 1 after the second prepare, although the same arguments still ask for
        // the settings.
        EXPECT_EQ(document->developSettingsGiven, use ? 1 : 0);
    }
}

// A background decode that runs until the test lets it end.
class HeldBackend : public IBackgroundDecodeBackend {
public:
    std::unique_ptr<Image> Open(const std::wstring&) override { return std::make_unique<Image>(); }
    // Runs until the test sets release, which counts as success, or until the progress function
    // returns 0, which is how a cancel reaches it. It asks about every millisecond, so a cancel
    // takes effect quickly.
    bool Decode(Image&, const ImageLoadOptions& options) override {
        while (!release.load()) {
            if (options.progress && options.progress(options.progressContext, 1, 2) == 0) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Atomic because the test thread sets it while the decoder's thread reads it.
    std::atomic<bool> release{false};
};
// Drops the decoder's events, so the test can call OnBackgroundDecoderFinished itself with the
// generation it wants. A read-ahead image handed over is freed on return.
class NullSink : public IBackgroundDecodeSink {
public:
    void OnDecodeFinished(uint64_t) override {}
    void OnReadAhead(uint64_t, std::unique_ptr<Image>) override {}
};

TEST_F(Slots, PrepareWaitsForTheBackgroundDecoderWithoutBlocking) {
    HeldBackend backend;
    NullSink sink;
    // Declared after the backend and the sink it uses, so it is destroyed before them.
    CBackgroundDecoder decoder(backend);
    frame.decoder = &decoder;
    Image source;
    decoder.Start(kDecode24Bits, &source, &sink, 0, 0);
    ASSERT_TRUE(decoder.IsBusy());
    // Kept to play the late event of this job after it has been cancelled.
    const uint64_t first = decoder.GetGeneration();

    FakeDocument* document = Make();
    docs->SetShownDocument(document);
    PrepareArgs args;
    args.requestFlag = 1;
    // Returns at once: the decoder's event completes the step.
    EXPECT_EQ(docs->PrepareDocument(document, args), PrepareOutcome::waitingForDecoder);
    EXPECT_TRUE(docs->IsPrepareWaiting());

    // A move meanwhile cancels (the decoder stops at its next progress check and is joined).
    docs->CancelWaitingPrepare();
    EXPECT_FALSE(decoder.IsBusy());
    EXPECT_FALSE(docs->IsPrepareWaiting());
    // A stale event of the cancelled generation changes nothing.
    EXPECT_FALSE(docs->OnBackgroundDecoderFinished(first));

    // The new job has a generation of its own. The event of the first one must not complete the
    // prepare that waits for this one.
    decoder.Start(kDecode24Bits, &source, &sink, 0, 0);
    EXPECT_EQ(docs->PrepareDocument(document, args), PrepareOutcome::waitingForDecoder);
    EXPECT_FALSE(docs->OnBackgroundDecoderFinished(first));
    EXPECT_TRUE(docs->IsPrepareWaiting());
    // Lets the held decode end successfully; until then the backend loops.
    backend.release = true;
    EXPECT_TRUE(docs->OnBackgroundDecoderFinished(decoder.GetGeneration()));
    EXPECT_FALSE(docs->IsPrepareWaiting());
    decoder.Cancel();

    // A read-ahead job of the decoder is stopped instead of waited for.
    backend.release = false;
    decoder.Start(kDecodeReadAhead | kDecode24Bits, &source, &sink, 100, 100);
    ASSERT_TRUE(decoder.IsBusy());
    // Compared with the jobs above, only the read-ahead flag and the sizes differ: the decoder is
    // free when the call returns, and the worker has started.
    EXPECT_EQ(docs->PrepareDocument(document, args), PrepareOutcome::decoding);
    EXPECT_FALSE(decoder.IsBusy());
    docs->StopBackgroundDecode();
    // The frame belongs to the fixture and outlives the local decoder, so it must not keep the
    // pointer.
    frame.decoder = nullptr;
}

// ---- Choosing the document ----

class Maker : public IItemDocumentMaker {
public:
    std::unique_ptr<IViewerDocument> OpenItem() override { return Opened(opened[0]); }
    std::unique_ptr<IViewerDocument> OpenKeptOriginal() override { return Opened(opened[1]); }
    std::unique_ptr<IViewerDocument> OpenRendering() override { return Opened(opened[2]); }
    // Counts the openings by kind: 0 the item, 1 the kept original, 2 the rendering. The table
    // below uses the same numbers.
    int opened[3] = {0, 0, 0};

private:
    static std::unique_ptr<IViewerDocument> Opened(int& count) {
        ++count;
        return std::make_unique<FakeDocument>();
    }
};

TEST_F(Slots, ChooseDevelopDocumentCodes) {
    struct Case {
        const char* name;
        CurrentItemFacts facts;
        bool candidateAlternative;
        int code;
        int openedKind;  // -1 the candidate, 0 the item, 1 the kept original, 2 the rendering
    } cases[] = {
        {"savable, kept original", {.savable = true, .hasKeptOriginal = true}, false, 3, 1},
        {"savable", {.savable = true}, false, 0, -1},
        {"savable, alternative candidate", {.savable = true}, true, 0, 0},
        {"develop page 2 without frame settings", {.developPageState2 = true}, false, 1, -1},
        {"develop page 2 with frame settings", {.developPageState2 = true, .frameHasDevelopSettings = true}, false, 0, -1},
        {"stored rendering", {.hasStoredRendering = true}, false, 4, 2},
        {"stored rendering, alternative candidate", {.hasStoredRendering = true}, true, 4, -1},
        {"develop settings", {.hasDevelopSettings = true}, false, 1, -1},
        {"develop settings and frame settings", {.hasDevelopSettings = true, .frameHasDevelopSettings = true}, false, 0, -1},
        {"nothing", {}, false, 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        docs = std::make_unique<ViewerDocuments>(frame, reports.Sink());
        FakeDocument* candidate = Decoded(Make());
        candidate->alternative = c.candidateAlternative;
        docs->SetShownDocument(candidate);
        Maker maker;
        // No row expects -1, so a code that was never written fails the check.
        int code = -1;
        IViewerDocument* chosen = docs->ChooseDevelopDocument(c.facts, maker, code);
        EXPECT_EQ(code, c.code);
        if (c.openedKind < 0) {
            EXPECT_EQ(chosen, candidate);
        } else {
            EXPECT_NE(chosen, candidate);
            // Exactly one opening of the expected kind; a second one would be wasted work.
            EXPECT_EQ(maker.opened[c.openedKind], 1);
        }
    }
}

TEST_F(Slots, ChooseViewDocument) {
    Maker maker;
    FakeDocument* candidate = Decoded(Make());
    docs->SetShownDocument(candidate);
    // madeNew starts as true, so the false expected below proves that the call writes it.
    bool useSettings = true, madeNew = true;
    EXPECT_EQ(docs->ChooseViewDocument({.hasDevelopSettings = true}, maker, useSettings, madeNew), candidate);
    EXPECT_TRUE(useSettings);
    EXPECT_FALSE(madeNew);
    // Here the item is savable, has settings and a kept original, and is among the changed ones.
    // The original is opened and the settings still apply to it.
    IViewerDocument* original = docs->ChooseViewDocument(
        {.savable = true, .hasDevelopSettings = true, .hasKeptOriginal = true, .inChangedSavableItems = true}, maker,
        useSettings, madeNew);
    EXPECT_NE(original, candidate);
    EXPECT_TRUE(useSettings && madeNew);
    EXPECT_EQ(maker.opened[1], 1);
    // The new document becomes the shown one, and thereby the candidate of the next call.
    docs->SetShownDocument(original);
    // The cast holds because Maker creates nothing but FakeDocument objects.
    candidate = static_cast<FakeDocument*>(original);
    candidate->keptOriginal = true;
    // A kept original shown for a plain savable item gives way to the item's own document.
    EXPECT_NE(docs->ChooseViewDocument({.savable = true}, maker, useSettings, madeNew), candidate);
    EXPECT_FALSE(useSettings);
    EXPECT_TRUE(madeNew);
}

}  // namespace
}  // namespace
}  // namespace ViewerDocumentsTest_cpp
