#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Browser/ExclusionController.h"
#include "Data/FolderFactory.h"
#include "ExclusionTestSupport.h"

namespace ExclusionControllerTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

struct Fixture {
    Fixture() : manager(&catalog) {}
    DirEntryRefCountPtr Item(const char* rest) { return manager.GetDirEntry(tree.Path(rest)); }
    CDirRefTable Table(std::initializer_list<const char*> names) {
        CDirRefTable table;
        for (const char* name : names) table.Add(Item(name));
        return table;
    }
    ExclusionTree tree;
    ExclusionCatalog catalog;
    ExclusionManager manager;
};

// Sets an environment variable for the test's length.
struct ScopedEnv {
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = getenv(name)) had_ = true, old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }
    const char* name_;
    bool had_ = false;
    std::string old_;
};

}  // namespace

// Every item is checked before anything changes; the first failure names the message.
TEST(CExclusionController, ChecksRefuseTheWholeSetAtTheFirstFailure) {
    Fixture f;
    std::ofstream(f.tree.root / "file.jpg") << "x";
    ASSERT_TRUE(f.Item("b")->SetExcluded(true));
    const int writes = f.catalog.stateWrites;
    struct Case {
        std::initializer_list<const char*> items;
        bool exclude, skip;
        uint32_t expected;
    };
    const Case cases[] = {
        {{"a", "c"}, true, false, 0},
        {{"a", "b"}, true, false, IDS_EXCLUSION_ALREADY_EXCLUDED},
        {{"a", "b"}, true, true, 0},  // skip checks: an excluded folder may be excluded again
        {{"a", "c", "file.jpg"}, true, false, IDS_EXCLUSION_CANNOT_EXCLUDE},
        {{"file.jpg"}, true, true, IDS_EXCLUSION_NOT_A_FOLDER},  // a file never passes
        {{}, true, true, IDS_EXCLUSION_NOT_A_FOLDER},  // the table holds no empty handle: none at all
        {{"a", "gone"}, false, false, IDS_EXCLUSION_NOT_EXCLUDED},
        {{"b"}, false, false, 0},
    };
    for (const Case& c : cases) {
        CDirRefTable table = f.Table(c.items);
        EXPECT_EQ(CExclusionController::CheckItems(table, c.exclude, c.skip), c.expected)
            << c.items.size() << " items, exclude " << c.exclude << ", skip " << c.skip;
    }
    EXPECT_EQ(f.catalog.stateWrites, writes);  // checking writes nothing
    EXPECT_FALSE(f.Item("a")->IsExcluded());
    EXPECT_FALSE(f.Item("c")->IsExcluded());
}

// The worker sets the linked folder first, then the item, skips empty handles, and raises the
// flag; the catalog records follow, and the folders below answer from the excluded one.
TEST(CExclusionController, WorkerSetsLinkedFolderAndItemThenRaisesTheFlag) {
    Fixture f;
    fs::create_directory_symlink(f.tree.root / "c", f.tree.root / "link");
    ExclusionWork work;
    work.items = f.Table({"a", "gone", "link"});  // a missing folder gives no handle
    work.exclude = 1;
    work.manager = &f.manager;
    work.done = MakeSharedDoneFlag();
    SharedDoneFlag seen = work.done;
    ASSERT_EQ(CExclusionController::CheckItems(work.items, true, false), 0u);
    std::thread worker(&CExclusionController::SetExclusionWorker, &work);
    // As the busy dialog's timer does, the flag is looked at while the worker runs.
    for (int i = 0; i < 5000 && seen->load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    worker.join();
    EXPECT_EQ(seen->load(), 1);
    EXPECT_TRUE(f.Item("a")->IsExcluded());
    EXPECT_TRUE(f.Item("a/inner")->IsExcluded());
    EXPECT_TRUE(f.Item("c")->IsExcluded());  // the link's target
    EXPECT_TRUE(f.Item("link")->IsExcluded());
    EXPECT_FALSE(f.Item("b")->IsExcluded());
    const int64_t id = f.Item("a")->GetFolder()->GetCatalogFolderID();
    ASSERT_NE(f.catalog.ByID(id), nullptr);
    EXPECT_EQ(f.catalog.ByID(id)->Excluded, kDBYes);

    // Including takes them back.
    work.items = f.Table({"a", "link"});
    work.exclude = 0;
    work.done = MakeSharedDoneFlag();
    EXPECT_EQ(CExclusionController::CheckItems(work.items, false, false), 0u);
    CExclusionController::SetExclusionWorker(&work);
    EXPECT_FALSE(f.Item("a")->IsExcluded());
    EXPECT_FALSE(f.Item("c")->IsExcluded());
    EXPECT_EQ(f.catalog.ByID(id)->Excluded, kDBNo);
}

TEST(CExclusionController, ExcludeFolderPathDropsOneTrailingSeparator) {
    Fixture f;
    std::wstring path = f.tree.Path("a") + L"/";
    CExclusionController::ExcludeFolderPath(path, &f.manager);
    EXPECT_EQ(path, f.tree.Path("a"));
    EXPECT_TRUE(f.Item("a")->IsExcluded());
    std::wstring plain = f.tree.Path("b");
    CExclusionController::ExcludeFolderPath(plain, &f.manager);
    EXPECT_EQ(plain, f.tree.Path("b"));
    EXPECT_TRUE(f.Item("b")->IsExcluded());
    const int writes = f.catalog.stateWrites;
    std::wstring missing = f.tree.Path("gone") + L"/";  // no item: passed over
    CExclusionController::ExcludeFolderPath(missing, &f.manager);
    EXPECT_EQ(missing, f.tree.Path("gone"));
    EXPECT_EQ(f.catalog.stateWrites, writes);
    std::wstring root = L"/";  // the root keeps its only separator
    CExclusionController::ExcludeFolderPath(root, nullptr);
    EXPECT_EQ(root, L"/");
}

// The default list over a fake home, cache and temporary folder. Asking for it changes nothing;
// an excluded home folder leaves the system folder out; applying it excludes what it lists.
TEST(CExclusionController, DefaultListOverTheUsersFolders) {
    ExclusionTree tree;
    fs::create_directories(tree.root / "home" / "cache");
    fs::create_directories(tree.root / "tmp");
    ScopedEnv home("HOME", (tree.root / "home").string());
    ScopedEnv cache("XDG_CACHE_HOME", (tree.root / "home" / "cache").string());
    ScopedEnv tmp("TMPDIR", (tree.root / "tmp").string() + "/.");  // listed in its canonical form
    ASSERT_EQ(DefaultExclusionPaths().back(), tree.Path("tmp"));

    ExclusionCatalog catalog;
    ExclusionManager manager(&catalog);
    std::vector<std::wstring> expected;
    for (const wchar_t* system : {L"/usr", L"/opt"})
        if (fs::is_directory(system)) expected.push_back(system);
    expected.insert(expected.begin() + (fs::is_directory("/usr") ? 1 : 0), tree.Path("home/cache"));
    expected.push_back(tree.Path("tmp"));
    auto listed = [&] {
        CDirRefTable table;
        CExclusionController::GetDefaultExclusions(&manager, table);
        std::vector<std::wstring> paths;
        for (int i = 0; i < table.GetCount(); ++i) paths.push_back(table.GetAt(i)->GetPath());
        return paths;
    };
    EXPECT_EQ(listed(), expected);
    EXPECT_EQ(catalog.stateWrites, 0);

    ASSERT_TRUE(manager.GetFolderFactory().GetSpecialEntry(CFolderFactory::kDesktopEntry)->SetExcluded(true));
    std::vector<std::wstring> withoutSystem = expected;
    if (fs::is_directory("/usr")) withoutSystem.erase(withoutSystem.begin());
    EXPECT_EQ(listed(), withoutSystem);
    ASSERT_TRUE(manager.GetFolderFactory().GetSpecialEntry(CFolderFactory::kDesktopEntry)->SetExcluded(false));
    const int writes = catalog.stateWrites;
    listed();
    EXPECT_EQ(catalog.stateWrites, writes);

    CExclusionController::ApplyDefaultExclusions(&manager);
    for (const std::wstring& path : expected) EXPECT_TRUE(manager.GetDirEntry(path)->IsExcluded()) << path;
    EXPECT_FALSE(manager.GetDirEntry(tree.Path("home"))->IsExcluded());

    // A folder that is not there is left out.
    fs::remove_all(tree.root / "home" / "cache");
    ExclusionManager fresh(&catalog);
    CDirRefTable table;
    CExclusionController::GetDefaultExclusions(&fresh, table);
    for (int i = 0; i < table.GetCount(); ++i) EXPECT_NE(table.GetAt(i)->GetPath(), tree.Path("home/cache"));
}

}  // namespace
}  // namespace ExclusionControllerTest_cpp
