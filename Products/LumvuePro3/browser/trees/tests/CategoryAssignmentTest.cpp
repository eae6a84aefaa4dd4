// The assignment job over a real catalog (read back through the request layer) and the image-list
// reader and import.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "BrowserTrees/CategoryAssignment.h"
#include "BrowserTrees/ImageListFile.h"
#include "Data/CategoryModel.h"
#include "CategoryTestSupport.h"
#include "RealCatalog.h"

namespace CategoryAssignmentTest_cpp {
namespace {
namespace {

namespace fs = std::filesystem;

// How many of the assets the category holds, as the catalog answers.
int CarryCount(RealCatalog& real, int64_t category, const std::vector<int64_t>& assets) {
    int count = 0;
    for (int64_t asset : assets) {
        std::vector<int64_t> ids;
        // 513 is the answer these tests expect of a request that went through. A fatal ASSERT
        // needs a function returning void, so a wrong answer is recorded here and the count goes
        // on with whatever `ids` holds.
        EXPECT_EQ(real.catalog->GetAssetCategories(asset, ids), 513);
        // An asset adds at most one, even if its list names the category twice: ids {7, 7} with
        // category 7 still give 1.
        count += std::count(ids.begin(), ids.end(), category) > 0 ? 1 : 0;
    }
    return count;
}

// Counts the job's steps and messages; raises the quit flag after `quitAfter` steps.
struct Recorder : IPostTarget {
    void PostToWindow(int message, uintptr_t, intptr_t) override {
        // The order of the conditions matters: other messages must not advance `steps`, and the
        // flag goes up at the one step where the count equals `quitAfter`. With 10, the tenth step
        // raises it and the eleventh does not touch it.
        if (message == kProgressStepMessage && ++steps == quitAfter && quit) quit->SetQuitRequested(1);
        if (message == kProgressDoneMessage) ++done;
        if (message == kRefreshAssignmentMarksMessage) ++refreshes;
    }
    // Atomic because the job posts from the thread it runs on, which in two of the tests is a
    // worker.
    std::atomic<int> steps{0}, done{0}, refreshes{0};
    // `steps` counts up from 0, so -1 is not reached and the job runs to its end.
    int quitAfter = -1;
    CThreadStore::QuitPtr quit;
};

// Holds a catalog, its tree, a Family category below People and `files` catalogued assets.
// `assets[i]` and item i stand for the same file, and no file is in Family at the start.
struct JobFixture {
    JobFixture(int files) {
        tree = CCategoryTree::Build(real.manager.get());
        family = tree->AddCategory(tree->FindChildByName(nullptr, L"People"), L"Family", 0);
        for (int i = 0; i < files; ++i) {
            assets.push_back(real.Asset(L"f" + std::to_wstring(i) + L".jpg"));
            items.Add(DirEntryRefCountPtr(new AssetItem(L"f" + std::to_wstring(i) + L".jpg", assets.back())));
        }
    }
    // The job gets plain pointers to the fixture's tree, category and recorder, so the fixture has
    // to outlive it and any thread that runs it.
    CategoryAssignmentJob Job(int startState) {
        CategoryAssignmentJob job;
        job.operation = AssignOperation::kCategory;
        job.tree = tree.get();
        job.target = family;
        job.items = items;
        job.startState = startState;
        job.progress.window = &recorder;
        // A new quit object for every job: a flag raised during an earlier job would otherwise
        // stop the next one at once.
        job.progress.quit.Reset(new CThreadStore::CQuitThread);
        job.treeWindow = &recorder;
        // Has to follow the Reset above, so that the recorder raises the flag of this job and not
        // that of the one before.
        recorder.quit = job.progress.quit;
        return job;
    }
    // Declared before the tree, which is built on its manager; members are destroyed in reverse
    // order, so the tree goes first.
    RealCatalog real;
    std::unique_ptr<CCategoryTree> tree;
    CCategoryTree::CCategoryTreeNode* family = nullptr;
    std::vector<int64_t> assets;
    CDirRefTable items;
    Recorder recorder;
};

TEST(CategoryAssignmentJob, StatesOfTheToggleGiveOrTakeTheCategory) {
    JobFixture f(3);
    CDirRefTable two;
    two.Add(f.items.GetAt(0));
    two.Add(f.items.GetAt(1));
    // Two of the three files carry Family, so the first case below starts from a truly mixed
    // selection.
    ASSERT_EQ(f.tree->AssignFiles(f.family, two), 1);
    ASSERT_EQ(CarryCount(f.real, f.family->GetCategory()->GetID(), f.assets), 2);
    const struct {
        int startState;
        // The cases run on one catalog and depend on their order. From 2 of 3 files, "some" fills
        // up to 3, "all" then takes the category from every file, and "none" gives it back to all
        // 3, so each start state is true when its job begins.
        int carrying;
    } cases[] = {{kAssignedSome, 3}, {kAssignedAll, 0}, {kAssignedNone, 3}};
    for (const auto& c : cases) {
        CategoryAssignmentJob job = f.Job(c.startState);
        EXPECT_EQ(CategoryAssignment::Run(&job), 1u);
        EXPECT_EQ(CarryCount(f.real, f.family->GetCategory()->GetID(), f.assets), c.carrying) << c.startState;
    }
    // The counters are not reset between the jobs, so 3 means one message for each of the three
    // runs.
    EXPECT_EQ(f.recorder.done, 3) << "every job ends by telling its dialog";
    EXPECT_EQ(f.recorder.refreshes, 3) << "and the tree";
}

TEST(CategoryAssignmentJob, AQuitKeepsWhatWasDoneBeforeIt) {
    JobFixture f(200);
    // With 256 all 200 files fit in one batch; with 4 the tenth file falls inside the third batch
    // (4 + 4 + 2). The expected 10 therefore shows that a quit takes effect within a batch and
    // that the part already worked on is still stored.
    for (int batch : {256, 4}) {
        // Takes away the ten assignments of the previous round. In the first round no file is in
        // Family, and the call still has to answer 1.
        ASSERT_EQ(f.tree->RemoveFilesFromCategory(f.family, f.items), 1);
        // Without this reset the second round would count on from the first, pass 10 before it
        // began and not raise its flag.
        f.recorder.steps = 0;
        f.recorder.done = 0;
        f.recorder.quitAfter = 10;
        CategoryAssignmentJob job = f.Job(kAssignedNone);
        job.batchSize = batch;
        // On a thread of its own, as under the progress dialog.
        std::thread worker([&] { CategoryAssignment::Run(&job); });
        // The lambda refers to `job` by reference, so the thread must end before this round's job
        // goes away and before the results are read.
        worker.join();
        EXPECT_EQ(CarryCount(f.real, f.family->GetCategory()->GetID(), f.assets), 10) << "batch " << batch;
        EXPECT_EQ(f.recorder.done, 1);
    }
}

// The job on a worker while this thread, as the pane on a new selection, reads the marks of the
// same files and takes another selection: nothing is shared but the catalog.
TEST(CategoryAssignmentJob, TheMarksAreReadWhileTheJobRuns) {
    JobFixture f(120);
    CategoryAssignmentJob job = f.Job(kAssignedNone);
    // 120 files in batches of 8 make 15 batches, which leaves the other thread room to read
    // between the writes.
    job.batchSize = 8;
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        CategoryAssignment::Run(&job);
        finished = true;
    });
    CCategoryModel model(f.real.manager.get());
    int reads = 0;
    // The second condition forces one read even when the worker finishes before this loop is first
    // tested.
    while (!finished || reads == 0) {
        CDirRefTable selection;
        // Successive reads take files 0, 3, 6..., then 1, 4, 7..., then 2, 5, 8..., 40 at a time.
        // The marks read here are not checked, as they depend on how far the job has come.
        for (int i = reads % 3; i < f.items.GetCount(); i += 3) selection.Add(f.items.GetAt(i));
        std::vector<CategoryStatusEntry> entries;
        model.GetItemsCategoryStatus(selection, entries);
        bool folders = false;
        (void)CategoryAssignment::RatingStates(CategoryAssignment::JobItems(selection, folders));
        ++reads;
    }
    worker.join();
    EXPECT_EQ(CarryCount(f.real, f.family->GetCategory()->GetID(), f.assets), 120);
    std::vector<CategoryStatusEntry> entries;
    model.GetItemsCategoryStatus(f.items, entries);
    // Once all 120 files carry Family, its entry for the whole selection must have status 2.
    EXPECT_NE(std::find(entries.begin(), entries.end(), CategoryStatusEntry{f.family->GetCategory()->GetID(), 2}),
              entries.end());
}

TEST(CategoryAssignmentJob, VirtualItemsAreLeftOut) {
    JobFixture f(1);
    // Has the same asset as the ordinary item, so it can be left out for its kind alone and not
    // for want of an asset.
    DirEntryRefCountPtr home(new AssetItem(L"home", f.assets[0]));
    home->SetFixedItemKind(CDirEntry::kItemTopRoot);
    CDirRefTable mixed;
    mixed.Add(home);
    mixed.Add(f.items.GetAt(0));
    // Starts as true so that the false expected below must have been written by JobItems.
    bool folders = true;
    const CDirRefTable kept = CategoryAssignment::JobItems(mixed, folders);
    ASSERT_EQ(kept.GetCount(), 1);
    EXPECT_EQ(kept.GetAt(0), f.items.GetAt(0));
    EXPECT_FALSE(folders);
}

// ---- image lists ----

std::string Utf16(const std::u16string& text, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t c : text) {
        const char hi = char(c >> 8), lo = char(c & 0xFF);
        // The braces build a string of exactly two bytes, zeros included. U+00E9 becomes E9 00 in
        // little-endian order and 00 E9 in big-endian order.
        out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return out;
}

TEST(ImageListFile, LinesInEveryEncodingAndLineEnd) {
    // 3 + 1048576 + 4 characters, all ASCII, so the table below can turn them into bytes one by
    // one.
    const std::wstring longName = L"/p/" + std::wstring(1 << 20, L'x') + L".jpg";
    // Spaces around a line are cut, blank lines dropped, and a last line needs no line end. Damage
    // is treated by encoding: half a unit or a lone surrogate in UTF-16 refuses the whole list,
    // while a bad UTF-8 byte becomes U+FFFD and the list stays readable. An empty list is readable
    // too, with no lines.
    const struct {
        const char* what;
        std::string bytes;
        bool readable;
        std::vector<std::wstring> lines;
    } cases[] = {
        {"LF", "/a/one.jpg\n/a/two.jpg\n", true, {L"/a/one.jpg", L"/a/two.jpg"}},
        {"CRLF, blank lines, spaces", "  /a/one.jpg \r\n\r\n/a/two.jpg", true, {L"/a/one.jpg", L"/a/two.jpg"}},
        {"UTF-8 mark", "\xEF\xBB\xBF/a/\xC3\xA9t\xC3\xA9.jpg\n", true, {L"/a/\u00E9t\u00E9.jpg"}},
        {"UTF-16 LE", Utf16(u"/a/\u00E9.jpg\r\n/b.jpg", false), true, {L"/a/\u00E9.jpg", L"/b.jpg"}},
        {"UTF-16 BE", Utf16(u"/a/one.jpg\n", true), true, {L"/a/one.jpg"}},
        {"UTF-16 odd length", Utf16(u"/a", false) + "x", false, {}},
        {"UTF-16 lone surrogate", Utf16(std::u16string(u"/a") + char16_t(0xD800), false), false, {}},
        {"broken UTF-8 stays one line", "/a/\xC3.jpg\n", true, {L"/a/\uFFFD.jpg"}},
        {"empty", "", true, {}},
        {"a 1 MB line", std::string(longName.begin(), longName.end()) + "\n", true, {longName}},
    };
    for (const auto& c : cases) {
        std::vector<std::wstring> lines;
        EXPECT_EQ(ImageListFile::ReadLines(c.bytes, lines), c.readable) << c.what;
        EXPECT_EQ(lines, c.lines) << c.what;
    }
    // A drive letter counts at the start of the path with either slash after the colon; the "c:"
    // inside /home/c:a.jpg does not.
    for (const auto& [path, foreign] : std::vector<std::pair<std::wstring, bool>>{
             {L"C:\\Pictures\\a.jpg", true}, {L"d:/a.jpg", true}, {L"\\\\server\\share\\a.jpg", true},
             {L"/home/a.jpg", false}, {L"/home/c:a.jpg", false}})
        EXPECT_EQ(ImageListFile::IsForeignPath(path), foreign) << path;
}

TEST(ImageListFile, ImportMakesAUniqueCategoryWithTheFilesThatExist) {
    RealCatalog real;
    auto tree = CCategoryTree::Build(real.manager.get());
    ASSERT_NE(tree, nullptr);
    const fs::path folder = real.Folder() / "pictures";
    fs::create_directories(folder);
    for (const char* name : {"a.jpg", "b.jpg"}) std::ofstream(folder / name) << "x";
    const auto write = [&](const char* name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the list is complete on
        // disk before its path is returned. Binary mode keeps the line ends as given.
        std::ofstream(folder / name, std::ios::binary) << text;
        return (folder / name).wstring();
    };
    const std::string listed = (folder / "a.jpg").string() + "\r\n" + (folder / "missing.jpg").string() + "\r\n" +
                               "C:\\Pictures\\c.jpg\r\n" + (folder / "b.jpg").string() + "\r\n";
    // The lists are written while this table is built, before the first import. In Trip.ais a.jpg
    // and b.jpg are found, while the missing file and the C: path count as skipped. The second
    // case needs the first to have taken the name "Trip".
    const struct {
        const char* what;
        std::wstring path;
        ImageListImport::Outcome outcome;
        int found, skipped;
        const wchar_t* name;
    } cases[] = {
        {"two of four exist", write("Trip.ais", listed), ImageListImport::kDone, 2, 2, L"Trip"},
        {"the same list again", (folder / "Trip.ais").wstring(), ImageListImport::kDone, 2, 2, L"Trip (2)"},
        {"an empty list", write("Empty.ais", ""), ImageListImport::kNoFiles, 0, 0, nullptr},
        {"only foreign paths", write("Foreign.ais", "C:\\a.jpg\n\\\\s\\b.jpg\n"), ImageListImport::kNoFiles, 0, 2,
         nullptr},
        {"no such file", (folder / "none.ais").wstring(), ImageListImport::kUnreadable, 0, 0, nullptr},
        {"undecodable", write("Odd.ais", "\xFF\xFEx"), ImageListImport::kUnreadable, 0, 0, nullptr},
    };
    CCategoryTree::CCategoryTreeNode* people = tree->GetDefaultCategory(false);
    ASSERT_NE(people, nullptr);
    for (const auto& c : cases) {
        // Taken anew for each case, since the imports that succeed make the tree grow.
        const size_t before = tree->GetCount();
        ImageListImport result;
        CCategoryTree::CCategoryTreeNode* node = ImportImageListFile(*tree, real.manager.get(), c.path, result);
        EXPECT_EQ(result.outcome, c.outcome) << c.what;
        EXPECT_EQ(result.found, c.found) << c.what;
        EXPECT_EQ(result.skipped, c.skipped) << c.what;
        if (!c.name) {
            EXPECT_EQ(node, nullptr) << c.what;
            EXPECT_EQ(tree->GetCount(), before) << c.what << ": nothing is made";
            continue;
        }
        ASSERT_NE(node, nullptr) << c.what;
        EXPECT_EQ(CCategoryTree::GetParent(node), people) << c.what;
        EXPECT_EQ(CCategoryTree::GetNodeName(node), c.name) << c.what;
    }
    // The catalog holds the made categories below People.
    auto again = CCategoryTree::Build(real.manager.get());
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->FindChildByName(again->GetDefaultCategory(false), L"Trip (2)"), nullptr);
}

}  // namespace
}  // namespace
}  // namespace CategoryAssignmentTest_cpp
