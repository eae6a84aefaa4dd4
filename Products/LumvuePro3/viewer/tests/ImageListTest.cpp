// The viewer's image list: how files join it, the step rules and the random order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Viewer/ImageList.h"
#include "Win/WidePath.h"

namespace ImageListTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {
DirEntryRefCountPtr Item(const std::wstring& path) {
    FindData data;
    data.name = fs::path(path).filename().wstring();
    return DirEntryRefCountPtr(new CDirEntry(path, std::move(data)));
}

// A list of `count` items named /p/0.jpg, /p/1.jpg, ...
ImageList ListOf(int count, int current = 0) {
    CDirRefTable items;
    for (int i = 0; i < count; ++i) items.Add(Item(L"/p/" + std::to_wstring(i) + L".jpg"));
    ImageList list;
    list.OpenItems(items, current, true);
    list.SetSeedSource([] { return 7u; });
    return list;
}

int IndexFromName(const DirEntryRefCountPtr& item) { return std::stoi(fs::path(item->GetPath()).stem().wstring()); }

// Resolves the paths it was given; a folder of /f holds its listing in that order.
class FakeSource : public IImageListSource {
public:
    std::map<std::wstring, DirEntryRefCountPtr> known;
    std::vector<DirEntryRefCountPtr> folder;  // the listing of every known item's folder
    DirEntryRefCountPtr Resolve(const std::wstring& path) override {
        auto it = known.find(path);
        return it == known.end() ? DirEntryRefCountPtr() : it->second;
    }
    bool FolderItems(const DirEntryRefCountPtr& item, CDirRefTable& items) override {
        bool found = false;
        for (const auto& child : folder) {
            found = found || child == item;
            items.Add(child);
        }
        if (!found) items.Add(item);
        return true;
    }
    DirEntryRefCountPtr Add(const std::wstring& path) { return known[path] = Item(path); }
};

std::vector<std::wstring> Names(const ImageList& list) {
    std::vector<std::wstring> names;
    for (int i = 0; i < list.GetCount(); ++i) names.push_back(fs::path(list.GetAt(i)->GetPath()).filename().wstring());
    return names;
}
}  // namespace

TEST(ImageListSteps, NextPreviousFirstLastTable) {
    struct Row {
        int count, current, direction;
        bool wrap;
        int expected;
    };
    const Row rows[] = {
        {5, 0, kStepNext, false, 1},     {5, 2, kStepNext, false, 3},     {5, 4, kStepNext, false, 4},
        {5, 4, kStepNext, true, 0},      {5, 0, kStepPrevious, false, 0}, {5, 0, kStepPrevious, true, 4},
        {5, 2, kStepPrevious, true, 1},  {5, 4, kStepPrevious, false, 3}, {5, 2, kStepFirst, false, 0},
        {5, 2, kStepLast, false, 4},     {1, 0, kStepNext, true, 0},      {1, 0, kStepPrevious, true, 0},
        {0, 0, kStepNext, true, 0},      {0, 0, kStepLast, false, 0},
    };
    for (const Row& row : rows) {
        ImageList list = ListOf(row.count, row.current);
        EXPECT_EQ(list.ComputeTarget(row.direction, row.wrap), row.expected)
            << row.count << " items, at " << row.current << ", direction " << row.direction << ", wrap " << row.wrap;
    }
}

TEST(ImageListSteps, ModesSkipItemsThatDoNotQualify) {
    // Items 1, 3 and 4 qualify; outside the modes the test is not applied.
    const ImageList::Qualifies qualifies = [](const DirEntryRefCountPtr& item) {
        const int index = IndexFromName(item);
        return index == 1 || index == 3 || index == 4;
    };
    ImageList list = ListOf(6, 1);
    EXPECT_EQ(list.ComputeTarget(kStepNext, false, true, qualifies), 3);
    EXPECT_EQ(list.ComputeTarget(kStepNext, false, false, qualifies), 2);
    EXPECT_EQ(list.ComputeTarget(kStepPrevious, false, true, qualifies), 1);  // nothing before: keeps 1
    EXPECT_EQ(list.ComputeTarget(kStepFirst, false, true, qualifies), 1);
    EXPECT_EQ(list.ComputeTarget(kStepLast, false, true, qualifies), 4);
    list.SetCurrent(4);
    EXPECT_EQ(list.ComputeTarget(kStepNext, false, true, qualifies), 4);  // only 5 is left, and it does not qualify
    EXPECT_EQ(list.ComputeTarget(kStepPrevious, false, true, qualifies), 3);
    EXPECT_EQ(list.NthQualifying(0, qualifies), 1);
    EXPECT_EQ(list.NthQualifying(2, qualifies), 4);
    EXPECT_EQ(list.NthQualifying(3, qualifies), -1);
}

TEST(ImageListRandomOrder, FixedSeedGivesTheClassicRuntimeSequence) {
    // Seed 12345: the second value of each pair is 19164, 22125, 23405, 5413; mod 4 + 1 gives
    // swaps with 1, 2, 2, 2: 01234 -> 01234 -> 01234 -> 01324 -> 01423.
    ImageList list = ListOf(5, 0);
    list.BuildRandomOrder(12345);
    EXPECT_EQ(list.Order(), (std::vector<int>{0, 1, 4, 2, 3}));
    // Current item 3 is step 0; the same swaps follow.
    list.SetCurrent(3);
    list.BuildRandomOrder(12345);
    EXPECT_EQ(list.Order(), (std::vector<int>{3, 1, 4, 2, 0}));
}

TEST(ImageListRandomOrder, InverseAndPermutationForSeveralSizes) {
    for (const int count : {1, 2, 1000}) {
        ImageList list = ListOf(count, count / 2);
        list.BuildRandomOrder(99);
        ASSERT_EQ(int(list.Order().size()), count);
        EXPECT_EQ(list.Order()[0], count / 2);
        EXPECT_EQ(std::set<int>(list.Order().begin(), list.Order().end()).size(), size_t(count));
        for (int i = 0; i < count; ++i) EXPECT_EQ(list.OrderIndex()[size_t(list.Order()[size_t(i)])], i);
    }
}

TEST(ImageListRandomOrder, RandomStepsAtTheEnds) {
    ImageList list = ListOf(5, 0);
    const int firstTarget = list.ComputeTarget(kStepRandomNext, false);  // built on demand
    ASSERT_EQ(list.Order().size(), 5u);
    EXPECT_EQ(firstTarget, list.Order()[1]);
    const std::vector<int> first = list.Order();
    // At the last step without wrap the item stays; with wrap a new order starts at the current item.
    list.SetCurrent(first.back());
    EXPECT_EQ(list.ComputeTarget(kStepRandomNext, false), first.back());
    list.SetSeedSource([] { return 12345u; });
    const int target = list.ComputeTarget(kStepRandomNext, true);
    EXPECT_EQ(list.Order()[0], first.back());
    EXPECT_EQ(target, list.Order()[1]);
    // Random previous at step 0: the last step with wrap, else the item stays.
    list.SetCurrent(list.Order()[0]);
    EXPECT_EQ(list.ComputeTarget(kStepRandomPrevious, false), list.Order()[0]);
    EXPECT_EQ(list.ComputeTarget(kStepRandomPrevious, true), list.Order()[4]);
    // One item never divides by zero and stays.
    ImageList one = ListOf(1);
    EXPECT_EQ(one.ComputeTarget(kStepRandomNext, true), 0);
    EXPECT_EQ(one.ComputeTarget(kStepRandomPrevious, true), 0);
}

TEST(ImageListItems, IndexOfCurrentAndEmptyHandles) {
    CDirRefTable items;
    items.Add(Item(L"/p/a.jpg"));
    items.Add(DirEntryRefCountPtr());
    items.Add(Item(L"/p/b.jpg"));
    ImageList list;
    list.OpenItems(items, 7, true);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.Current(), 0);  // past the end
    EXPECT_EQ(list.IndexOf(Item(L"/p/b.jpg")), 1);  // another handle of the same file
    EXPECT_EQ(list.IndexOf(Item(L"/p/c.jpg")), -1);
    EXPECT_EQ(list.IndexOf(DirEntryRefCountPtr()), -1);
    ImageList empty;
    EXPECT_FALSE(empty.GetCurrentDirEntry());
}

TEST(ImageListOpenFiles, InsertModesTable) {
    struct Row {
        int insertMode, current, start;
        std::vector<std::wstring> names;
        int expectedStart;
    };
    // The list holds a, b, c; the request brings x and y.
    const Row rows[] = {
        {kInsertReplace, 1, 1, {L"x.jpg", L"y.jpg"}, 1},
        {kInsertBefore, 0, 0, {L"x.jpg", L"y.jpg", L"a.jpg", L"b.jpg", L"c.jpg"}, 0},
        {kInsertBefore, 1, 1, {L"a.jpg", L"x.jpg", L"y.jpg", L"b.jpg", L"c.jpg"}, 2},
        {kInsertAfter, 1, 0, {L"a.jpg", L"b.jpg", L"x.jpg", L"y.jpg", L"c.jpg"}, 2},
        {kInsertAfter, 2, 1, {L"a.jpg", L"b.jpg", L"c.jpg", L"x.jpg", L"y.jpg"}, 4},
        {1, 0, 1, {L"a.jpg", L"b.jpg", L"c.jpg", L"x.jpg", L"y.jpg"}, 4},  // any other mode appends
        {kInsertReplace, 0, 5, {L"x.jpg", L"y.jpg"}, 0},                   // a start past the end
    };
    for (const Row& row : rows) {
        FakeSource source;
        source.Add(L"/f/x.jpg");
        source.Add(L"/f/y.jpg");
        CDirRefTable items;
        for (const wchar_t* name : {L"/p/a.jpg", L"/p/b.jpg", L"/p/c.jpg"}) items.Add(Item(name));
        ImageList list;
        list.OpenItems(items, row.current, true);
        list.BuildRandomOrder(1);
        OpenFilesRequest request{{L"/f/x.jpg", L"/f/y.jpg"}, row.start, row.insertMode, 0};
        EXPECT_EQ(list.OpenFiles(request, source), row.expectedStart) << "mode " << row.insertMode;
        EXPECT_EQ(Names(list), row.names) << "mode " << row.insertMode;
        EXPECT_FALSE(list.HasRandomOrder());
    }
}

TEST(ImageListOpenFiles, UnresolvablePathsAreSkipped) {
    FakeSource source;
    source.Add(L"/f/b.jpg");
    ImageList list;
    OpenFilesRequest request{{L"/f/missing.jpg", L"/f/b.jpg"}, 1, kInsertReplace, 0};
    EXPECT_EQ(list.OpenFiles(request, source), 0);
    EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"b.jpg"}));
    // The start path itself missing: the start becomes 0.
    request.start = 0;
    EXPECT_EQ(list.OpenFiles(request, source), 0);
    request.paths = {L"/f/missing.jpg"};
    EXPECT_EQ(list.OpenFiles(request, source), 0);
    EXPECT_TRUE(list.IsEmpty());
}

TEST(ImageListOpenFiles, WaitCursorAboveOneHundredFiles) {
    EXPECT_FALSE(NeedsWaitCursor(100));
    EXPECT_TRUE(NeedsWaitCursor(101));
}

// The data manager over a folder made here: a file is replaced by its folder's files.
class FolderOfFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/lumvue-image-list-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        for (const char* name : {"c.jpg", "a.jpg", "b.jpg", "notes.txt"}) std::ofstream(dir_ / name) << "x";
        fs::create_directory(dir_ / "sub.jpg");
        manager_.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::wstring Path(const char* name) const { return (dir_ / name).wstring(); }
    fs::path dir_;
    CDataManager manager_;
};

// Only the folder's pictures join, sorted by name; subfolders and other files stay out.
TEST_F(FolderOfFiles, ViewAllListsTheFolderByNameAndShowsTheFile) {
    DataManagerImageSource source(manager_);
    ImageList list;
    OpenFilesRequest request{{Path("b.jpg")}, 0, kInsertReplace, kOpenFilesViewAll};
    EXPECT_EQ(list.OpenFiles(request, source), 1);
    EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"a.jpg", L"b.jpg", L"c.jpg"}));
    // Without the flag the file comes alone; a path that does not exist is skipped.
    request.flags = 0;
    request.paths = {Path("nothing.jpg"), Path("c.jpg")};
    request.start = 1;
    EXPECT_EQ(list.OpenFiles(request, source), 0);
    EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"c.jpg"}));
}

// Names in any letters, in a folder named so too, list and open; a name whose bytes are not
// UTF-8 does not stop the listing.
TEST(ImageListOpenFiles, ViewAllOverNamesInAnyLetters) {
    char pattern[] = "/tmp/lumvue-image-list-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path folder = fs::path(pattern) / "\u00c9t\u00e9 \u65e5\u672c";
    fs::create_directories(folder);
    for (const char* name : {"\u00e9t\u00e9.jpg", "\u65e5\u672c \u5199\u771f.jpg", "a\xff\xfe.jpg", "z.jpg"})
        std::ofstream(folder / name) << "x";
    CDataManager manager;
    manager.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
    DataManagerImageSource source(manager);
    ImageList list;
    OpenFilesRequest request{{win::WideOfPath(folder / "\u00e9t\u00e9.jpg")}, 0, kInsertReplace, kOpenFilesViewAll};
    int shown = -1;
    ASSERT_NO_THROW(shown = list.OpenFiles(request, source));
    std::vector<std::wstring> names;
    for (int i = 0; i < list.GetCount(); ++i) names.push_back(win::WideOfPath(win::PathOfWide(list.GetAt(i)->GetPath()).filename()));
    ASSERT_GE(shown, 0);
    EXPECT_EQ(names.at(size_t(shown)), L"\u00e9t\u00e9.jpg");
    for (const wchar_t* name : {L"\u00e9t\u00e9.jpg", L"\u65e5\u672c \u5199\u771f.jpg", L"z.jpg"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << win::WideToUtf8(name);
    fs::remove_all(pattern);
}

TEST(ImageListOpenFiles, ViewAllAddsTheFileTheListingMisses) {
    FakeSource source;
    const DirEntryRefCountPtr b = source.Add(L"/f/b.jpg");
    source.folder = {Item(L"/f/a.jpg"), Item(L"/f/c.jpg")};
    ImageList list;
    OpenFilesRequest request{{L"/f/b.jpg"}, 0, kInsertReplace, kOpenFilesViewAll};
    EXPECT_EQ(list.OpenFiles(request, source), 2);
    EXPECT_EQ(list.GetAt(2), b);
}

TEST_F(FolderOfFiles, CommandLineRequestTable) {
    const std::wstring file = Path("b.jpg");
    struct Row {
        std::vector<std::wstring> files;
        bool handedOver;
        int add, viewAll, option;
        std::vector<std::wstring> paths;
        int insertMode, flags;
    };
    const Row rows[] = {
        {{file}, false, -1, -1, 1, {file}, kInsertReplace, kOpenFilesViewAll},
        {{file}, false, -1, -1, 0, {file}, kInsertReplace, 0},
        {{file}, false, -1, 1, 0, {file}, kInsertReplace, kOpenFilesViewAll},  // "-viewall" over the option
        {{file}, false, -1, 0, 1, {file}, kInsertReplace, 0},                  // "-noviewall"
        {{file}, true, 1, -1, 0, {file}, kInsertAfter, 0},                     // "-add" on a hand-over
        {{file}, false, 1, -1, 0, {file}, kInsertReplace, 0},                  // "-add" at start replaces
        {{L"b.jpg", dir_.wstring(), file}, true, -1, -1, 0, {file}, kInsertReplace, 0},  // relative, folder
    };
    for (const Row& row : rows) {
        const OpenFilesRequest request = CommandLineRequest(row.files, row.handedOver, row.add, row.viewAll, row.option);
        EXPECT_EQ(request.paths, row.paths);
        EXPECT_EQ(request.start, 0);
        EXPECT_EQ(request.insertMode, row.insertMode);
        EXPECT_EQ(request.flags, row.flags);
    }
    // A missing file stays in the request and is skipped when it opens.
    DataManagerImageSource source(manager_);
    ImageList list;
    const OpenFilesRequest missing = CommandLineRequest({Path("gone.jpg"), file}, false, -1, -1, 0);
    EXPECT_EQ(list.OpenFiles(missing, source), 0);
    EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"b.jpg"}));
}

TEST(ImageListUriList, LocalPathsAreWholeAndOthersLeftOut) {
    const std::string longName(300, 'n');
    const std::string text = "# a comment\r\n"
                             "file:///home/u/a%20b.jpg\r\n"
                             "file://localhost/home/u/c.jpg\r\n"
                             "file://otherhost/home/u/d.jpg\r\n"
                             "http://example.com/e.jpg\r\n"
                             "file:///home/u/%E2%82%AC.jpg\r\n"
                             "file:///home/u/bad%2.jpg\r\n"
                             "file:///home/u/nul%00.jpg\r\n"
                             "file:///long/" + longName + ".jpg";
    const std::vector<std::wstring> paths = LocalPathsFromUriList(text);
    ASSERT_EQ(paths.size(), 4u);
    EXPECT_EQ(paths[0], L"/home/u/a b.jpg");
    EXPECT_EQ(paths[1], L"/home/u/c.jpg");
    EXPECT_EQ(paths[2], L"/home/u/\u20ac.jpg");
    EXPECT_EQ(paths[3], L"/long/" + std::wstring(300, L'n') + L".jpg");  // never cut at 260
}

}  // namespace
}  // namespace ImageListTest_cpp
