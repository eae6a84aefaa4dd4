/*
 * Runs the slide list and the slide show against real folders under the temporary directory. The
 * first fixture scans folders directly and needs little more than file names, while the second
 * makes real pictures and gives the show a host that records timers, drawing and bells. A scan
 * first fills a quick list of up to ten pictures; if the folder holds more, a worker lists it all
 * and posts the full list to the host. That work waits in the host's queue until a test runs it,
 * so each test decides when the hand-over happens. Both fixtures share one root folder and one
 * decoder, started before a suite and stopped after it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "FramoriaWindows/FrameSlides.h"
#include "ThemeDecoding.h"
#include "Win/CrtRandom.h"
#include "Win/TextCodec.h"

namespace FrameSlidesTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace framoria;

namespace {

// Brings a comparison down to -1, 0 or 1, so the rows do not depend on how large a difference it
// returns.
int Sign(int value) { return (value > 0) - (value < 0); }

TEST(NaturalCompare, DigitRunsAsNumbersOtherCharactersWithoutCase) {
    // Collation follows the process-wide locale, so it is set before the first comparison; the
    // rows that collate rely on this plain order.
    std::setlocale(LC_COLLATE, "C.UTF-8");
    struct Case {
        const wchar_t* first;
        const wchar_t* second;
        int sign;
    };
    // "img2" comes before "img10" because 2 is less than 10, though the character "1" sorts before
    // "2". Leading zeros do not count, so "a07" and "a7" compare as equal although they are two
    // different names.
    const Case cases[] = {
        {L"img2", L"img10", -1},
        {L"Photo", L"photo", 0},
        {L"a07", L"a7", 0},
        {L"a7", L"a7b", -1},                       // the shorter text ends first
        {L"b", L"A", 1},
        {L"x999999999", L"x999999998", 1},         // nine digits: numbers
        {L"x2000000000", L"x1999999999", 1},       // ten digits within the 32-bit range: numbers
        {L"x2147483647", L"x2147483646", 1},
        {L"x3000000000", L"x10", 1},               // past the range: the whole texts collate, "3" after "1"
        {L"x10000000000", L"x9", -1},              // eleven digits: collation, "1" before "9"
        {L"x99999999999", L"X99999999999", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sign(NaturalCompare(c.first, c.second)), c.sign) << win::WideToUtf8(c.first) << " "
                                                                    << win::WideToUtf8(c.second);
        // Swapping the arguments must swap the sign, or a sort using this comparison would have no
        // consistent order.
        EXPECT_EQ(Sign(NaturalCompare(c.second, c.first)), -c.sign);
    }
}

class FrameSlidesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::setlocale(LC_COLLATE, "C.UTF-8");
        // The process id keeps test programs that run at the same time out of each other's
        // folders.
        root_ = fs::temp_directory_path() / ("framoria-slides-" + std::to_string(::getpid()));
        ASSERT_TRUE(decoding_.Start(root_));
    }
    static void TearDownTestSuite() { decoding_.Stop(); }
    void SetUp() override {
        // Each test gets a folder named after itself, so its scans do not meet files another test
        // left under the root.
        dir_ = root_ / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(dir_);
    }
    // The standard decoder tells pictures by their names, so empty files do.
    void Touch(const fs::path& path) {
        fs::create_directories(path.parent_path());
        // One zero byte is written, so the file exists with some content but holds no picture that
        // could be shown.
        std::ofstream(path).put('\0');
    }
    std::vector<std::string> Names(const CFrameSlides& slides, BOOL full) {
        // Paths are given relative to the test's folder with forward slashes, so a picture in a
        // subfolder reads "deep/b.jpg".
        std::vector<std::string> names;
        for (const auto& item : slides.GetList(full))
            names.push_back(fs::path(win::WideToUtf8(item->path)).lexically_relative(dir_).string());
        return names;
    }
    std::wstring Folder(const char* name = "") { return win::Utf8ToWide((dir_ / name).string()); }

    static inline fs::path root_;
    static inline framoria::testing::ThemeDecoding decoding_;
    fs::path dir_;
};

TEST_F(FrameSlidesTest, ScansPicturesOnlyAndSortsThemNaturally) {
    // Names with ".thm" are left out, folders as well as files. The picture in "x.thm" matters in
    // the second scan, which does enter subfolders.
    for (const char* name : {"a10.jpg", "A1.jpg", "a2.jpg", "clip.thm.jpg", "notes.txt", "x.thm/in.jpg", "deep/b.jpg"})
        Touch(dir_ / name);
    CFrameSlides slides;
    EXPECT_TRUE(slides.ScanFolder(Folder(), FALSE, -1, FALSE));
    slides.SortList(TRUE);
    EXPECT_EQ(Names(slides, TRUE), (std::vector<std::string>{"A1.jpg", "a2.jpg", "a10.jpg"}));
    // The list is emptied so that the second result comes from the second scan alone.
    slides.ClearList(TRUE);
    EXPECT_TRUE(slides.ScanFolder(Folder(), TRUE, -1, FALSE));
    slides.SortList(TRUE);
    EXPECT_EQ(Names(slides, TRUE), (std::vector<std::string>{"A1.jpg", "a2.jpg", "a10.jpg", "deep/b.jpg"}));
}

TEST_F(FrameSlidesTest, TheQuickScanStopsAtItsLimitAlsoInSubfolders) {
    struct Case {
        int pictures;
        const char* subfolder;
        BOOL includeSubfolders;
        BOOL whole;
        size_t first;
    };
    // The scan returns TRUE when it has seen everything. Exactly ten pictures still count as
    // whole; with 25 it stops at ten and returns FALSE. Pictures in a subfolder that is not
    // included do not make it incomplete.
    const Case cases[] = {
        {7, "", FALSE, TRUE, 7},
        {10, "", FALSE, TRUE, 10},
        {25, "", FALSE, FALSE, 10},
        {25, "only", TRUE, FALSE, 10},
        {25, "only", FALSE, TRUE, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        const fs::path folder = dir_ / std::to_string(n++);
        for (int i = 0; i < c.pictures; ++i) Touch(folder / c.subfolder / ("p" + std::to_string(i) + ".jpg"));
        CFrameSlides slides;
        // The last argument TRUE fills the quick list, which GetList, SortList and ClearList
        // select with FALSE. The two flags run in opposite directions.
        EXPECT_EQ(slides.ScanFolder(win::Utf8ToWide(folder.string()), c.includeSubfolders,
                                    CFrameSlides::kQuickScanLimit, TRUE), c.whole) << c.pictures << c.subfolder;
        EXPECT_EQ(slides.GetList(FALSE).size(), c.first);
        EXPECT_TRUE(slides.GetList(TRUE).empty());
    }
}

TEST_F(FrameSlidesTest, LinksToFoldersAreNeverEntered) {
    // A link back to the enclosing folder would make a scan with subfolders endless.
    Touch(dir_ / "one.jpg");
    Touch(dir_ / "sub/two.jpg");
    // The target is relative to the link's own folder, so it leads back to the test's folder.
    fs::create_directory_symlink("..", dir_ / "sub" / "loop");
    // This link to a folder has a picture's name, so it passes the name check and stays in the
    // list without being entered.
    fs::create_directory_symlink(dir_ / "sub", dir_ / "again.jpg");
    fs::create_symlink(dir_ / "one.jpg", dir_ / "link.jpg");
    CFrameSlides slides;
    EXPECT_TRUE(slides.ScanFolder(Folder(), TRUE, -1, FALSE));
    slides.SortList(TRUE);
    // A link is a file: one to a picture is shown, one to a folder never decodes and is skipped
    // when the frame loads it.
    EXPECT_EQ(Names(slides, TRUE), (std::vector<std::string>{"again.jpg", "link.jpg", "one.jpg", "sub/two.jpg"}));
}

TEST_F(FrameSlidesTest, TheNextIndexWrapsInOrderAndDrawsModuloTheCountAtRandom) {
    for (const char* name : {"1.jpg", "2.jpg", "3.jpg"}) Touch(dir_ / name);
    CFrameSlides slides;
    ASSERT_TRUE(slides.ScanFolder(Folder(), FALSE, CFrameSlides::kQuickScanLimit, TRUE));
    slides.SortList(FALSE);
    std::vector<std::string> shown;
    // A new object has no current index, so the first call gives 0; the fourth wraps from 2 back
    // to 0.
    for (int i = 0; i < 4; ++i) shown.push_back(fs::path(win::WideToUtf8(slides.GetFileAt(slides.NextIndex()))).filename());
    EXPECT_EQ(shown, (std::vector<std::string>{"1.jpg", "2.jpg", "3.jpg", "1.jpg"}));
    // An index outside the list gives an empty text and leaves the current index where it was.
    EXPECT_EQ(slides.GetFileAt(-1), L"");
    EXPECT_EQ(slides.GetCurrentIndex(), 0);
    EXPECT_EQ(slides.GetFileAt(3), L"");

    slides.SetRandomOrder(true);
    win::CrtSrand(1234);
    // A second generator with the same seed foretells the draws. The two stay in step only if
    // NextIndex draws exactly one number per call.
    win::CrtRandomState sequence(1234);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(slides.NextIndex(), sequence.Next() % 3);
    slides.ClearList(FALSE);
    // An empty list gives -1, since there is no count to take the remainder by.
    EXPECT_EQ(slides.NextIndex(), -1);
}

}  // namespace

namespace {

// Records what the pictures ask of their frame; work for the window's thread waits in a queue
// until the test runs it.
class RecordingHost : public IFrameSlidesHost {
public:
    void StartTimer(UINT id, UINT milliseconds) override {
        // Starting a timer that already runs replaces its period and leaves one entry, so
        // `started` is what shows a restart.
        timers[id] = milliseconds;
        started.push_back(id);
    }
    void StopTimer(UINT id) override { timers.erase(id); }
    bool IsTimerRunning(UINT id) const override { return timers.count(id) != 0; }
    int GetSlideDuration() const override { return 7; }
    bool HasPlayPauseButtons() const override { return true; }
    void ShowPlayButton(bool play) override { playShown = play; }
    void RenderAutomatic() override { ++renders; }
    // The picture area is 600 by 440, which the sizes expected of the large picture follow from.
    RECT GetPictureRect() const override { return {36, 36, 636, 476}; }
    void Bell() override { ++bells; }
    void RunOnUiThread(std::function<void()> work) override {
        // The worker calls this from its own thread while the test may be waiting, so the queue is
        // touched under the lock.
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
        posted_.notify_all();
    }

    // Waits for the worker's hand-over and runs what is queued; the number of pieces of work.
    int WaitAndRun() {
        std::vector<std::function<void()>> work;
        {
            std::unique_lock lock(mutex_);
            // The time limit turns a hand-over that never comes into a return of 0, so the test
            // fails instead of hanging.
            posted_.wait_for(lock, std::chrono::seconds(30), [this] { return !queue_.empty(); });
            // The queue is taken out under the lock and run after it is released. A piece of work
            // that posts more would otherwise block on the mutex its own thread holds.
            work.swap(queue_);
        }
        for (auto& piece : work) piece();
        return int(work.size());
    }
    size_t Queued() {
        std::lock_guard lock(mutex_);
        return queue_.size();
    }

    // The mutex does not guard these records, just the queue. They are meant to be changed on the
    // test's thread, either directly or through queued work.
    std::map<UINT, UINT> timers;
    std::vector<UINT> started;
    bool playShown = false;
    int renders = 0, bells = 0;

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::vector<std::function<void()>> queue_;
};

class FrameSlidesShowTest : public FrameSlidesTest {
protected:
    static void SetUpTestSuite() {
        // This function hides the one in the base fixture, so it has to call it, and first: the
        // root folder and the decoder come from there.
        FrameSlidesTest::SetUpTestSuite();
        const fs::path base = root_ / "base";
        fs::create_directories(base);
        auto run = [](const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; };
        // Three sizes for three cases: one smaller than the picture area, one larger, and one so
        // narrow that fitting its height of 500 into 440 leaves less than two pixels of width.
        run("convert -size 40x30 xc:'#3060a0' " + (base / "small.ppm").string());
        run("cjpeg -quality 90 " + (base / "small.ppm").string() + " > " + (base / "small.jpg").string());
        run("convert -size 1200x900 xc:'#a06030' " + (base / "large.ppm").string());
        run("cjpeg " + (base / "large.ppm").string() + " > " + (base / "large.jpg").string());
        run("convert -size 2x500 xc:'#30a060' " + (base / "thin.ppm").string());
        run("cjpeg " + (base / "thin.ppm").string() + " > " + (base / "thin.jpg").string());
    }
    // A picture `name` in the test's folder, a copy of one of the made ones.
    void Picture(const std::string& name, const char* kind = "small.jpg") {
        fs::create_directories((dir_ / name).parent_path());
        // The copy throws if the name is already there, so a test uses each name once.
        fs::copy_file(root_ / "base" / kind, dir_ / name);
    }
    std::string Shown() {
        // The index counts in whichever list is in use, so the name is looked up there. The text
        // is empty before anything has been shown, or if the index lies past the list's end.
        const int index = slides_.GetCurrentIndex();
        const auto& list = slides_.GetList(slides_.GetUseFullList());
        if (index < 0 || index >= int(list.size())) return "";
        return fs::path(win::WideToUtf8(list[size_t(index)]->path)).lexically_relative(dir_).string();
    }

    // The host is declared first and so destroyed last: the slides keep a pointer to it and may
    // still need it while they stop their worker.
    RecordingHost host_;
    CFrameSlides slides_{&host_};
};

TEST_F(FrameSlidesShowTest, AFewPicturesShowInNaturalOrderWithoutAWorker) {
    // Seven pictures are below the quick limit of ten, so the first scan is already complete and
    // can be sorted and shown at once. They are made out of order so that the result comes from
    // the sort.
    for (const char* name : {"p7.jpg", "p3.jpg", "p10.jpg", "p1.jpg", "p5.jpg", "p2.jpg", "p4.jpg"}) Picture(name);
    slides_.StartScan(Folder(), FALSE);
    EXPECT_FALSE(slides_.IsScanRunning());
    EXPECT_EQ(host_.Queued(), 0u);
    EXPECT_FALSE(slides_.GetCurrentImage().IsNull());
    EXPECT_EQ(host_.renders, 1);
    std::vector<std::string> shown = {Shown()};
    // Seven steps over seven pictures lead back to the first, with "p10.jpg" after "p7.jpg".
    for (int i = 0; i < 7; ++i) {
        slides_.NextSlide();
        shown.push_back(Shown());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"p1.jpg", "p2.jpg", "p3.jpg", "p4.jpg", "p5.jpg", "p7.jpg", "p10.jpg",
                                               "p1.jpg"}));
}

TEST_F(FrameSlidesShowTest, ALargeFolderShowsTheQuickScanUntilTheFullListIsHandedOver) {
    for (int i = 25; i >= 1; --i) Picture("p" + std::to_string(i) + ".jpg");
    slides_.StartScan(Folder(), FALSE);
    ASSERT_EQ(slides_.GetList(FALSE).size(), 10u);
    EXPECT_TRUE(slides_.GetCurrentImage().IsNull());  // nothing is shown before the first tick
    // Until the hand-over the timer steps through the first ten in listing order.
    std::vector<std::string> listing, shown;
    for (const auto& item : slides_.GetList(FALSE))
        listing.push_back(fs::path(win::WideToUtf8(item->path)).filename().string());
    // Eleven steps over ten pictures show the first one twice, which is why it is added to the end
    // of the expected list below.
    for (int i = 0; i < 11; ++i) {
        slides_.NextSlide();
        shown.push_back(Shown());
    }
    listing.push_back(listing.front());
    EXPECT_EQ(shown, listing);
    // The hand-over is a single piece of work. Running it switches to the full list, sorts it and
    // starts again at its first picture, whatever the quick list was showing.
    EXPECT_EQ(host_.WaitAndRun(), 1);
    EXPECT_TRUE(slides_.GetUseFullList());
    EXPECT_EQ(slides_.GetCount(), 25);
    EXPECT_EQ(Shown(), "p1.jpg");
    slides_.NextSlide();
    EXPECT_EQ(Shown(), "p2.jpg");
    EXPECT_EQ(host_.Queued(), 0u);
}

TEST_F(FrameSlidesShowTest, SubfoldersAreScannedOnlyWhenIncludedAndLinksNeverEntered) {
    for (int i = 0; i < 25; ++i) Picture("only/p" + std::to_string(i) + ".jpg");
    fs::create_directory_symlink("..", dir_ / "only" / "loop");
    slides_.StartScan(Folder(), FALSE);
    EXPECT_EQ(slides_.GetCount(), 0);
    EXPECT_FALSE(slides_.IsScanRunning());
    // Stepping through an empty list has to be harmless and leave no current index.
    slides_.NextSlide();
    EXPECT_EQ(slides_.GetCurrentIndex(), -1);

    slides_.StartScan(Folder(), TRUE);
    EXPECT_EQ(host_.WaitAndRun(), 1);
    ASSERT_EQ(slides_.GetCount(), 25);
    // The count alone would not show a picture listed twice in place of another, so the paths are
    // also checked to be distinct.
    std::set<std::wstring> unique;
    for (const auto& item : slides_.GetList(TRUE)) unique.insert(item->path);
    EXPECT_EQ(unique.size(), 25u);
}

TEST_F(FrameSlidesShowTest, ThePreviousAndNextButtonsRingAtTheEnds) {
    for (const char* name : {"1.jpg", "2.jpg", "3.jpg"}) Picture(name);
    slides_.StartScan(Folder(), FALSE);
    EXPECT_EQ(Shown(), "1.jpg");
    // At the first picture there is nothing before it, so the bell rings and the picture stays.
    // The buttons do not wrap around as the timer's step does.
    slides_.ShowPrevious();
    EXPECT_EQ(host_.bells, 1);
    slides_.ShowNext();
    slides_.ShowNext();
    EXPECT_EQ(Shown(), "3.jpg");
    EXPECT_EQ(host_.bells, 1);
    slides_.ShowNext();
    EXPECT_EQ(host_.bells, 2);
    EXPECT_EQ(Shown(), "3.jpg");
    slides_.ShowPrevious();
    EXPECT_EQ(Shown(), "2.jpg");

    // At random, both buttons draw from the sequence.
    slides_.SetRandomOrder(true);
    win::CrtSrand(99);
    // Each press takes one number, and Previous draws a new one instead of going back, so the
    // second press must match the second number. The ends have no meaning at random, and the bell
    // count stays at 2.
    win::CrtRandomState sequence(99);
    slides_.ShowNext();
    EXPECT_EQ(slides_.GetCurrentIndex(), sequence.Next() % 3);
    slides_.ShowPrevious();
    EXPECT_EQ(slides_.GetCurrentIndex(), sequence.Next() % 3);
    EXPECT_EQ(host_.bells, 2);
}

TEST_F(FrameSlidesShowTest, PicturesThatCannotShowKeepTheCurrentOne) {
    Picture("a.jpg");
    Picture("b.jpg", "thin.jpg");  // 2 x 500: too thin once fitted into the picture area
    std::ofstream(dir_ / "c.jpg") << "not a picture\n";
    Picture("d.jpg", "large.jpg");
    slides_.StartScan(Folder(), FALSE);
    const CDIBPtr first = slides_.GetCurrentImage();
    ASSERT_FALSE(first.IsNull());
    slides_.NextSlide();
    // The index moves on even though the picture cannot be shown; otherwise the show would try the
    // same file at every tick.
    EXPECT_EQ(Shown(), "b.jpg");
    EXPECT_TRUE(slides_.GetCurrentImage().IsSameBlock(first));
    slides_.NextSlide();
    EXPECT_TRUE(slides_.GetCurrentImage().IsSameBlock(first));
    // A failed load must not move the current picture into the previous one's place, so that is
    // still empty after two failures.
    EXPECT_TRUE(slides_.GetPreviousImage().IsNull());
    // A large picture is decoded into the picture area, its proportions kept; the slide timer
    // that runs starts again for it.
    host_.StartTimer(kSlideTimer, 7000);
    // The test's own start is removed from the record, so what remains comes from NextSlide.
    host_.started.clear();
    slides_.NextSlide();
    ASSERT_FALSE(slides_.GetCurrentImage().IsNull());
    // Height is the tighter limit: 1200 by 900 fitted into 600 by 440 gives 440 high and about
    // 586.7 wide. The range below leaves room for the decoder's rounding.
    EXPECT_EQ(slides_.GetCurrentImage()->GetHeight(), 440);
    EXPECT_LE(slides_.GetCurrentImage()->GetWidth(), 600);
    EXPECT_GE(slides_.GetCurrentImage()->GetWidth(), 586);
    EXPECT_TRUE(slides_.GetPreviousImage().IsSameBlock(first));
    EXPECT_EQ(host_.started, std::vector<UINT>{kSlideTimer});
    // The period is the host's slide duration of 7 seconds in milliseconds.
    EXPECT_EQ(host_.timers[kSlideTimer], 7000u);
}

TEST_F(FrameSlidesShowTest, AValueThatNamesNoTransitionChangesThePictureAtOnce) {
    for (const char* name : {"1.jpg", "2.jpg"}) Picture(name);
    for (const int stored : {3, -1, 7}) {
        SCOPED_TRACE(stored);
        slides_.SetTransition(stored);
        EXPECT_EQ(slides_.GetTransition(), kTransitionNone);
        // Scanning again goes back to the first picture, so "2.jpg" is the next one in every
        // round.
        slides_.StartScan(Folder(), FALSE);
        host_.StartTimer(kSlideTimer, 7000);
        slides_.NextSlide();
        EXPECT_EQ(Shown(), "2.jpg");
        EXPECT_FALSE(slides_.IsTransitionRunning()) << "no blank frame for the transition's eight seconds";
        EXPECT_FALSE(host_.IsTimerRunning(kTransitionTimer));
        EXPECT_TRUE(host_.IsTimerRunning(kSlideTimer));
    }
}

TEST_F(FrameSlidesShowTest, TransitionsHoldTheSlideTimerAndNextEndsThemWithoutAdvancing) {
    for (const char* name : {"1.jpg", "2.jpg", "3.jpg"}) Picture(name);
    slides_.SetTransition(kTransitionFade);
    slides_.StartScan(Folder(), FALSE);
    host_.StartTimer(kSlideTimer, 7000);
    slides_.NextSlide();
    EXPECT_EQ(Shown(), "2.jpg");
    EXPECT_TRUE(slides_.IsTransitionRunning());
    EXPECT_EQ(slides_.GetTransitionStep(), kTransitionFirstStep);
    // Comparing the whole map also proves that the slide timer has stopped, so no new slide can
    // arrive in the middle of a transition.
    EXPECT_EQ(host_.timers, (std::map<UINT, UINT>{{kTransitionTimer, kTransitionPeriod}}));
    // Next during a transition ends it and stays on the picture it brought.
    int renders = host_.renders;
    // One press does one thing: it draws the finished picture once, puts the slide timer back and
    // leaves the index alone. A second press would be needed to advance.
    slides_.ShowNext();
    EXPECT_FALSE(slides_.IsTransitionRunning());
    EXPECT_EQ(Shown(), "2.jpg");
    EXPECT_EQ(host_.renders, renders + 1);
    EXPECT_EQ(host_.timers, (std::map<UINT, UINT>{{kSlideTimer, 7000}}));

    // Each tick draws one step; the last starts the slide timer again, unless paused: pausing
    // leaves a running transition, whose end then leaves the slide timer stopped.
    for (BOOL paused : {FALSE, TRUE}) {
        // The second round starts its transition from the state the first one left, and the pause
        // comes after NextSlide so that it meets a transition already running.
        slides_.NextSlide();
        slides_.SetPaused(paused, FALSE);
        EXPECT_EQ(host_.playShown, paused != FALSE);
        renders = host_.renders;
        int ticks = 0;
        // The bound of 100 lets a transition that does not end fail on the count below instead of
        // looping forever.
        while (slides_.IsTransitionRunning() && ticks < 100) {
            EXPECT_TRUE(host_.IsTimerRunning(kTransitionTimer));
            slides_.TransitionTick();
            ++ticks;
        }
        EXPECT_EQ(ticks, 80);
        EXPECT_EQ(host_.renders, renders + 80);
        EXPECT_EQ(slides_.GetTransitionStep(), kTransitionLastStep);
        EXPECT_FALSE(host_.IsTimerRunning(kTransitionTimer));
        // The end of the transition looks at the pause as it is then, not as it was when the
        // transition began.
        EXPECT_EQ(host_.IsTimerRunning(kSlideTimer), !paused);
    }
}

// Run under ThreadSanitizer too (label `threads`): the worker against the window's thread.
TEST_F(FrameSlidesShowTest, ANewScanOrTheFrameGoingStopsARunningWorker) {
    // With 3000 files the worker is likely to be still listing when the next scan or the
    // destructor stops it. One byte each is enough, as none of them is shown here.
    for (int i = 0; i < 3000; ++i) std::ofstream(dir_ / ("e" + std::to_string(i) + ".jpg")).put('\0');
    {
        CFrameSlides slides(&host_);
        slides.StartScan(Folder(), FALSE);
        slides.StartScan(Folder(), FALSE);  // the first worker is stopped and joined
        // The quick list belongs to the second scan alone; ten entries show that nothing of the
        // first was kept.
        EXPECT_EQ(slides.GetList(FALSE).size(), 10u);
    }  // the frame goes while its worker may still list
    // What a stopped or gone scan had posted does nothing.
    while (host_.Queued()) host_.WaitAndRun();
    // Drawing now would mean that work from a stopped scan had still reached the frame, even after
    // its slides were destroyed.
    EXPECT_EQ(host_.renders, 0);

    // The fixture's own slides use the same host, so the queue had to be emptied first: the single
    // piece of work counted below is then certain to be this scan's.
    slides_.StartScan(Folder(), FALSE);
    EXPECT_EQ(host_.WaitAndRun(), 1);
    EXPECT_EQ(slides_.GetCount(), 3000);
    EXPECT_FALSE(slides_.IsScanRunning());
}

}  // namespace
}  // namespace
}  // namespace FrameSlidesTest_cpp
