// The export run over a scripted codec and real folders: the names of the outputs, what happens
// to names that are taken (read-only files included), the sizes and the tags asked for, every
// skip and failure in the log, and a cancel that leaves no partial file under any name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "BatchRaw/RawExportRun.h"
#include "Win/TextCodec.h"

namespace RawExportRunTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Pictures are their sizes; an encoded file holds "width height"; every `failEvery`th save fails.
struct ScriptedCodec : IRawExportCodec {
    // An empty extension stands for a format without an encoder, which a test asks for with
    // FormatID 77.
    std::wstring Extension(uint32_t formatId) override { return formatId == 1 ? L"jpg" : formatId == 2 ? L"png" : L""; }
    bool Decode(const std::wstring& path, RawExportImage& image, std::wstring& error) override {
        // The path alone decides the result; no source file is opened, so the tests need not
        // create any.
        if (path.find(L"broken") != std::wstring::npos) {
            error = L"bad data";
            return false;
        }
        image.width = 6000;
        image.height = 4000;
        image.hasOrientation = true;
        return true;
    }
    // Counts its calls, so a test can tell developing once per file from developing once per
    // output.
    bool Develop(RawExportImage&, const std::wstring&, bool, std::wstring&) override {
        ++developed;
        return true;
    }
    bool ConvertForEncoder(RawExportImage&, ProcessingOptions&, std::wstring&) override { return true; }
    bool Resample(const RawExportImage&, int32_t width, int32_t height, RawExportImage& out, std::wstring&) override {
        out.width = width;
        out.height = height;
        return true;
    }
    int Encode(const RawExportImage& image, const ProcessingOptions&, const std::string& path) override {
        // The number is taken before the hook runs, and the hook runs before the file is opened,
        // so a test can cancel at a known save while nothing of it is on disk yet.
        const int save = ++saves;
        if (onSave) onSave(save);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << image.width << " " << image.height;
        // The text has gone into the stream by now and reaches the disk when it closes, so a
        // failing save does leave a file behind for the run to clear away.
        if (failEvery && save % failEvery == 0) return 1;  // half-written, then failed
        return out ? 0 : 1;
    }
    bool RewriteExif(const RawExportImage&, const std::string&, uint32_t, const RawOutputTags& t) override {
        // Guards the vector in case saves on several threads finish together.
        std::lock_guard hold(lock);
        tags.push_back(t);
        return true;
    }
    // Embedding fails whatever the arguments, so a set that asks for a profile gets the failure
    // note on an output that otherwise succeeded.
    bool EmbedProfile(const std::string&, const ProcessingOptions&) override { return false; }

    // 0 turns failures off; 3 makes saves 3, 6, 9 and so on fail.
    int failEvery = 0;
    std::atomic<int> saves{0};
    int developed = 0;
    std::function<void(int)> onSave;
    std::mutex lock;
    std::vector<RawOutputTags> tags;
};

// A file that is missing or can't be opened reads as an empty string, so comparing with the
// expected text fails instead of throwing.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class RawExportRunTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's folders.
        root_ = fs::temp_directory_path() / ("raw-export-" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "out");
        fs::create_directories(root_ / "in");
    }
    void TearDown() override {
        // Some outputs are left at mode 0444, so owner rights are given back before the tree is
        // removed.
        for (const auto& entry : fs::recursive_directory_iterator(root_)) fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(root_);
    }
    // Slot 1 is full size, slots 2 and 3 are 800 and 1600 pixels wide. The mode says what happens
    // to a taken name: 0 writes under a new one, 1 skips, 2 overwrites.
    ProcessingOptions Set(std::array<int32_t, 3> slots, int32_t mode = 0) {
        ProcessingOptions set;
        set.FormatID = 1;
        set.Enabled = 1;
        set.OutputDir = win::Utf8ToWide((root_ / "out").string());
        set.Prefix = L"web_";
        set.SizeEnabled = slots;
        set.FullSize = {1, 0, 0};
        set.Width = {6000, 800, 1600};
        set.OverWrite = mode;
        return set;
    }
    RawExportFile File(const char* name) { return {win::Utf8ToWide((root_ / "in" / name).string()), false}; }
    std::vector<std::string> Listing() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(root_ / "out")) names.push_back(entry.path().filename().string());
        // Directory iteration has no specified order, so the names are sorted before they are
        // compared with a list.
        std::sort(names.begin(), names.end());
        return names;
    }
    // The temporary stream closes at the end of the statement, so the text is on disk when the
    // next line runs.
    void Put(const char* name, const char* text) { std::ofstream(root_ / "out" / name) << text; }

    fs::path root_;
    ScriptedCodec codec_;
};

}  // namespace

// A single slot gets no number and several slots get their own, as in _1 and _3. A single slot
// whose name is taken starts at its slot number and counts up: slot 2 tries _2, then _3.
TEST_F(RawExportRunTest, OutputNamesFollowTheSlotsAndTakenNames) {
    struct Case {
        const char* name;
        std::array<int32_t, 3> slots;
        int32_t mode;
        std::vector<const char*> existing;
        std::vector<std::string> listing;
        std::vector<std::wstring> notes;
    };
    const std::wstring renamed = L"exists already; the output was written under a new name.";
    const std::vector<Case> cases = {
        {"one slot", {1, 0, 0}, 0, {}, {"web_DSC.jpg"}, {L"Output file"}},
        {"slots 1 and 3", {1, 0, 1}, 0, {}, {"web_DSC_1.jpg", "web_DSC_3.jpg"}, {L"Output file", L"Output file"}},
        {"slot 2 alone, taken", {0, 1, 0}, 0, {"web_DSC.jpg"}, {"web_DSC.jpg", "web_DSC_2.jpg"}, {renamed}},
        {"slot 2 alone, _2 taken too", {0, 1, 0}, 0, {"web_DSC.jpg", "web_DSC_2.jpg"},
         {"web_DSC.jpg", "web_DSC_2.jpg", "web_DSC_3.jpg"}, {renamed}},
        {"taken, skip mode", {1, 0, 0}, 1, {"web_DSC.jpg"}, {"web_DSC.jpg"}, {L"The output file exists already and was left unchanged."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Outputs of the previous case would otherwise count as taken names.
        fs::remove_all(root_ / "out");
        fs::create_directories(root_ / "out");
        for (const char* name : c.existing) Put(name, "old");
        ProcessingOptionsList sets = {Set(c.slots, c.mode)};
        CRawExportRun run(codec_, nullptr);
        run.Run({File("DSC.NEF")}, sets, L"");
        EXPECT_EQ(Listing(), c.listing);
        ASSERT_EQ(run.Log().size(), c.notes.size());
        for (size_t i = 0; i < c.notes.size(); ++i)
            EXPECT_NE(run.Log()[i].title.find(c.notes[i]), std::wstring::npos) << win::WideToUtf8(run.Log()[i].title);
        // Neither renaming nor skipping may touch a file that was there before.
        for (const char* name : c.existing) EXPECT_EQ(Read(root_ / "out" / name), "old") << name;
    }
}

// Takes one protected file through the three modes in turn. The same run object serves them all,
// and the log holds one entry after each call, so Run starts its log afresh.
TEST_F(RawExportRunTest, ReadOnlyOutputsAreReplacedOnlyInOverwriteMode) {
    const auto readOnly = [&](const char* name) {
        // The file must be written before it is protected: an ordinary user can't open a 0444 file
        // for writing.
        Put(name, "protected");
        fs::permissions(root_ / "out" / name, fs::perms(0444));
    };
    // Rename mode: a new name, the protected file as it was.
    readOnly("web_DSC.jpg");
    ProcessingOptionsList sets = {Set({1, 0, 0}, 0)};
    CRawExportRun run(codec_, nullptr);
    run.Run({File("DSC.NEF")}, sets, L"");
    EXPECT_EQ(Read(root_ / "out" / "web_DSC.jpg"), "protected");
    EXPECT_EQ(Read(root_ / "out" / "web_DSC_1.jpg"), "6000 4000");
    ASSERT_EQ(run.Log().size(), 1u);
    // The message gives the taken path and the new path, joined by an arrow.
    EXPECT_EQ(run.Log()[0].message, win::Utf8ToWide((root_ / "out" / "web_DSC.jpg").string() + "->" +
                                                     (root_ / "out" / "web_DSC_1.jpg").string()));
    // Skip mode: logged, unchanged.
    sets = {Set({1, 0, 0}, 1)};
    run.Run({File("DSC.NEF")}, sets, L"");
    EXPECT_EQ(Read(root_ / "out" / "web_DSC.jpg"), "protected");
    ASSERT_EQ(run.Log().size(), 1u);
    EXPECT_EQ(run.Summary().existed, 1);
    // Overwrite mode: replaced whole, still read-only.
    sets = {Set({1, 0, 0}, 2)};
    run.Run({File("DSC.NEF")}, sets, L"");
    EXPECT_EQ(Read(root_ / "out" / "web_DSC.jpg"), "6000 4000");
    // Masking with perms::all leaves the permission bits alone, so the comparison shows the
    // replacement took over the old file's exact mode.
    EXPECT_EQ(fs::status(root_ / "out" / "web_DSC.jpg").permissions() & fs::perms::all, fs::perms(0444));
    ASSERT_EQ(run.Log().size(), 1u);
    EXPECT_EQ(run.Log()[0].title, L"") << "an overwritten output has no note";
}

// Covers the end of the number search: with no free name left, the output is dropped with a
// notice.
TEST_F(RawExportRunTest, WhenEveryNumberIsTakenNothingIsOverwritten) {
    Put("web_DSC.jpg", "old");
    // Filling starts at 2 because slot 2 counts up from its own number. web_DSC_1.jpg stays free,
    // and the run still must not fall back to it.
    for (int m = 2; m <= CRawExportRun::kLastNumber; ++m) Put(("web_DSC_" + std::to_string(m) + ".jpg").c_str(), "old");
    ProcessingOptionsList sets = {Set({0, 1, 0}, 0)};
    CRawExportRun run(codec_, nullptr);
    run.Run({File("DSC.NEF")}, sets, L"");
    ASSERT_EQ(run.Log().size(), 1u);
    EXPECT_EQ(run.Log()[0].kind, L"Notice");
    EXPECT_EQ(run.Log()[0].title, L"The output file exists already and was left unchanged.");
    // The names are checked before encoding, so the codec isn't asked to save at all.
    EXPECT_EQ(codec_.saves.load(), 0);
    for (const auto& entry : fs::directory_iterator(root_ / "out")) EXPECT_EQ(Read(entry.path()), "old");
}

// Slot 1 keeps the decoded size. Slot 2 is 800 wide, and 800 × 4000 / 6000 = 533.33 rounds up to
// 534; its tags must carry that same size.
TEST_F(RawExportRunTest, SizesAndTagsOfEachSlot) {
    ProcessingOptionsList sets = {Set({1, 1, 0})};
    sets[0].Units = {1, 1, 0};
    sets[0].DPI = {300, 240, 72};
    CRawExportRun run(codec_, nullptr);
    run.Run({File("DSC.NEF")}, sets, L"");
    EXPECT_EQ(Read(root_ / "out" / "web_DSC_1.jpg"), "6000 4000");
    EXPECT_EQ(Read(root_ / "out" / "web_DSC_2.jpg"), "800 534") << "height rounded up as the options show it";
    ASSERT_EQ(codec_.tags.size(), 2u);
    // Slot 1 has a DPI of 300 set, yet its tags must say 0.
    EXPECT_EQ(codec_.tags[0].dpi, 0) << "a full-size output gets no resolution";
    EXPECT_TRUE(codec_.tags[0].resetOrientation);
    EXPECT_EQ(codec_.tags[1].dpi, 240);
    EXPECT_EQ(codec_.tags[1].width, 800);
    EXPECT_EQ(codec_.tags[1].height, 534);
    // The profile could not be embedded: the output stands, its entry says so.
    EXPECT_EQ(run.Summary().created, 2);
}

// Two files times two sets give four log entries: one success and three failures. A failure in one
// file or set doesn't stop the others.
TEST_F(RawExportRunTest, SkipsAndFailuresAreLogged) {
    ProcessingOptionsList sets = {Set({1, 0, 0}), Set({1, 0, 0})};
    sets[1].FormatID = 77;  // no encoder
    // Only the first set asks for a profile, and the path needn't exist because the scripted codec
    // ignores it.
    sets[0].EmbeddedICC = 1;
    sets[0].ICCProfile = L"/p/sRGB.icc";
    CRawExportRun run(codec_, nullptr);
    run.Run({File("broken.NEF"), File("DSC.NEF")}, sets, L"<develop/>");
    ASSERT_EQ(run.Log().size(), 4u);
    EXPECT_NE(run.Log()[0].title.find(L"could not be read"), std::wstring::npos);
    EXPECT_NE(run.Log()[1].title.find(L"No encoder"), std::wstring::npos);
    EXPECT_NE(run.Log()[2].title.find(L"colour profile could not be embedded"), std::wstring::npos);
    // A missing profile is a note on a finished output, not a failure.
    EXPECT_EQ(run.Log()[2].kind, L"Success");
    // The broken file isn't developed, and the good one is developed once although two sets use
    // it.
    EXPECT_EQ(codec_.developed, 1) << "develop settings apply to every file that decodes";
    const RawExportSummary summary = run.Summary();
    EXPECT_EQ(summary.planned, 1);
    EXPECT_EQ(summary.failed, 3);
    EXPECT_EQ(summary.created, 1);
    // The time stamp is local time in its fixed form.
    EXPECT_EQ(run.Log()[0].time.size(), 19u);
}

// Twelve files with three slots would make 36 saves. Of the first 20, six fail and the 20th is
// discarded by the cancel although its encoder reports success, which leaves 20 - 6 - 1 = 13.
TEST_F(RawExportRunTest, FailedAndCancelledSavesLeaveNoPartialFile) {
    codec_.failEvery = 3;
    std::vector<RawExportFile> files;
    for (int i = 0; i < 12; ++i) files.push_back(File(("P" + std::to_string(i) + ".NEF").c_str()));
    ProcessingOptionsList sets = {Set({1, 1, 1})};
    CRawExportRun run(codec_, nullptr);
    // Cancelled from another thread during the 20th save.
    codec_.onSave = [&](int save) {
        if (save == 20) {
            // Joining here holds the save until Cancel has returned, so the cancel surely falls
            // within save 20. It also means Cancel must not wait for the running save, or both
            // would hang.
            std::thread([&] { run.Cancel(); }).join();
        }
    };
    std::thread worker([&] { run.Run(files, sets, L""); });
    // The worker must have ended before the run's state and the folder are read.
    worker.join();
    EXPECT_TRUE(run.Cancelled());
    const RawExportSummary summary = run.Summary();
    EXPECT_EQ(summary.failed, 6) << "saves 3, 6, ... 18";
    EXPECT_EQ(summary.created, 13);
    for (const std::string& name : Listing()) {
        // Finished outputs begin with the prefix web_, so another first letter gives a leftover
        // away.
        EXPECT_EQ(name.front(), 'w') << "no temporary file stays: " << name;
        EXPECT_EQ(Read(root_ / "out" / name).find(' ') != std::string::npos, true) << name;
    }
    // A failed save writes the same text as a good one, so the content check can't tell them
    // apart; comparing the count with the summary can.
    EXPECT_EQ(int(Listing().size()), summary.created);
}

// Reading, developing and converting are announced once for both slots. Only slot 2 announces
// resizing, since slot 1 is written at full size.
TEST_F(RawExportRunTest, TheActionLabelFollowsEveryStep) {
    struct Actions : IRawExportProgress {
        void Action(const std::wstring& text) override { said.push_back(text); }
        std::vector<std::wstring> said;
    } actions;
    ProcessingOptionsList sets = {Set({1, 1, 0})};
    CRawExportRun run(codec_, nullptr, &actions);
    run.Run({File("DSC.NEF")}, sets, L"<develop/>");
    // File only builds the path, so this is the same source name the run was given.
    const std::wstring source = File("DSC.NEF").path, out = win::Utf8ToWide((root_ / "out").string());
    const std::vector<std::wstring> expected = {
        L"Reading " + source, L"Developing the picture", L"Converting the picture for the encoder",
        L"Writing " + out + L"/web_DSC_1.jpg", L"Writing the picture's tags", L"Resizing the picture",
        L"Writing " + out + L"/web_DSC_2.jpg", L"Writing the picture's tags"};
    EXPECT_EQ(actions.said, expected);
}

// Each save reports twice. File A gets true both times; during B the run is cancelled between the
// reports, so the second returns false; C isn't encoded, which is why there are four reports and
// not six.
TEST_F(RawExportRunTest, LongStepsFeedTheStepBarAndHearOfACancel) {
    struct Reporting : ScriptedCodec {
        // Keeps the callback the run hands over, so the save hook can report from inside Encode as
        // a real encoder would.
        void SetStepProgress(StepProgress progress) override { report = std::move(progress); }
        StepProgress report;
    } codec;
    struct Bar : IRawExportProgress {
        void StepBar(int position, int range) override { reports.emplace_back(position, range); }
        std::vector<std::pair<int, int>> reports;
    } bar;
    std::vector<bool> goOn;
    ProcessingOptionsList sets = {Set({1, 0, 0})};
    CRawExportRun run(codec, nullptr, &bar);
    codec.onSave = [&](int save) {
        // Calling an empty std::function throws, so this also needs the run to have installed the
        // callback before the first save.
        goOn.push_back(codec.report(save, 4));
        if (save == 2) run.Cancel();
        goOn.push_back(codec.report(save, 4));
    };
    run.Run({File("A.NEF"), File("B.NEF"), File("C.NEF")}, sets, L"");
    // The report made after the cancel still reaches the bar; only its return value changes.
    EXPECT_EQ(bar.reports, (std::vector<std::pair<int, int>>{{1, 4}, {1, 4}, {2, 4}, {2, 4}}));
    EXPECT_EQ(goOn, (std::vector<bool>{true, true, true, false})) << "the step is told to stop once cancelled";
    // The codec outlives the run, so a callback left in place could later call into a destroyed
    // object.
    EXPECT_FALSE(codec.report) << "the codec keeps no callback into a run that has ended";
}

}  // namespace
}  // namespace RawExportRunTest_cpp
