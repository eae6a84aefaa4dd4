/*
 * Checks the data manager's path handling, its opening of a catalog, its file operations and the
 * removal of items. Fake catalogs answer with chosen statuses, and process-wide hooks count what
 * the manager reports into g_log, so a test installs or clears them before it looks at the counts.
 * Paths such as /usr are expected to exist on the machine; the tests that need a link or files of
 * their own make them under /tmp and remove them.
 */
#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "Data/DataManager.h"
#include "Data/Asset.h"
#include "Data/DataManagerHooks.h"
#include "Data/DirEntry.h"
#include "Data/FileOperation.h"
#include "Win/TextCodec.h"

namespace DataManagerTest_cpp {
namespace {
namespace {

// Records which hooks ran.
struct HookLog {
    // How often each hook or request callback ran; messageId holds the id of the latest message.
    int canOpen = 0, created = 0, notOpened = 0, begin = 0, end = 0, message = 0, start = 0, finish = 0;
    int32_t messageId = 0;
};
HookLog g_log;

// Clears the counts and replaces the whole set of hooks, so a test that calls this starts from
// zero whatever ran before it.
void InstallHooks() {
    g_log = {};
    DataManagerHooks hooks{};
    // Counts the call and always answers true, as the count is at least 1 after the increment.
    hooks.CanOpenCatalog = [] { return ++g_log.canOpen > 0; };
    hooks.OnCatalogCreated = [](CDataManager*) { ++g_log.created; };
    hooks.OnCatalogNotOpened = [] { ++g_log.notOpened; };
    hooks.OnFileOperationBegin = [] { ++g_log.begin; };
    hooks.OnFileOperationEnd = [] { ++g_log.end; };
    hooks.ShowMessage = [](int32_t id, const std::wstring&) {
        ++g_log.message;
        g_log.messageId = id;
    };
    SetDataManagerHooks(hooks);
}

// An in-memory catalog answering a chosen creation status.
struct FakeCatalog : CNullCatalog {
    // The catalog is the caller's and has to outlive the manager that gets its address, so the
    // tests declare it first.
    explicit FakeCatalog(int32_t status) : status(status) {}
    int32_t CreateCatalog(const std::wstring&) override {
        ++creates;
        return status;
    }
    int32_t GetAssetInfo(int32_t) override { return 0; }
    int32_t status;
    int creates = 0;
};

// Keeps the path and folder flag that the manager passes on for an online path and answers with no
// item, so a test can see whether a path took that route.
struct OnlineManager : CDataManager {
    std::wstring asked;
    bool folder = false;
    DirEntryRefCountPtr GetDirEntryForOnlinePath(const std::wstring& path, bool isFolder) override {
        asked = path;
        folder = isFolder;
        return {};
    }
};

}  // namespace

TEST(CDataManager, NormalisePath) {
    const struct {
        const wchar_t* in;
        // Just one trailing slash is taken off, so "/a//" keeps one, and the root stays as it is.
        const wchar_t* out;
    } cases[] = {{L"/", L"/"}, {L"/Photos/", L"/Photos"}, {L"/Photos", L"/Photos"}, {L"/a//", L"/a/"}};
    for (const auto& c : cases) {
        std::wstring out;
        ASSERT_TRUE(CDataManager::NormalisePath(c.in, out));
        EXPECT_EQ(out, c.out);
    }
    std::wstring out;
    EXPECT_FALSE(CDataManager::NormalisePath(L"", out));
    // The slash and PATH_MAX - 2 letters make PATH_MAX - 1 bytes, the longest path accepted; the
    // next line has one byte more and is refused.
    EXPECT_TRUE(CDataManager::NormalisePath(L"/" + std::wstring(PATH_MAX - 2, L'a'), out));
    EXPECT_FALSE(CDataManager::NormalisePath(L"/" + std::wstring(PATH_MAX - 1, L'a'), out));
    // Multibyte characters count in UTF-8 bytes.
    EXPECT_FALSE(CDataManager::NormalisePath(L"/" + std::wstring(PATH_MAX / 2, L'\u00e9'), out));
}

TEST(CDataManager, LooksUpPathsAndRoutesOnlineOnes) {
    OnlineManager manager;
    // Both spellings lead to the same item object, not just to equal ones.
    EXPECT_TRUE(manager.GetDirEntry(L"/usr/").GetPointer() == manager.GetDirEntry(L"/usr").GetPointer());
    EXPECT_EQ(manager.GetDirEntry(L"/usr")->GetName(), L"usr");
    EXPECT_TRUE(manager.GetDirEntry(L"/")->IsFolder());
    EXPECT_TRUE(manager.GetDirEntry(L"/no/such/path").IsNull());
    EXPECT_TRUE(manager.GetDirEntry(L"relative").IsNull());

    manager.GetDirEntry(L"//lumvue-online-root/album/");
    // An online path is handed on as it was given, with the trailing slash that a local path would
    // lose.
    EXPECT_EQ(manager.asked, L"//lumvue-online-root/album/");
    EXPECT_TRUE(manager.folder);
    // Emptied so that the next call shows whether it was routed: the online prefix counts only at
    // the start of a path.
    manager.asked.clear();
    manager.GetDirEntry(L"/x//lumvue-online-root");
    EXPECT_TRUE(manager.asked.empty());

    // A path one byte under the limit is looked up (and missing); one at it is refused.
    const std::wstring under = L"/tmp/" + std::wstring(PATH_MAX - 6, L'a');
    EXPECT_TRUE(manager.GetDirEntry(under).IsNull());
    std::wstring out;
    EXPECT_TRUE(CDataManager::NormalisePath(under, out));
    EXPECT_FALSE(CDataManager::NormalisePath(under + L"a", out));
}

TEST(CDataManager, OpenDatabaseByStatus) {
    InstallHooks();
    {
        CDataManager manager;  // the null catalog: an existing catalog, nothing created
        EXPECT_TRUE(manager.OpenDatabase());
        EXPECT_FALSE(manager.HasMetadataHandler());
        EXPECT_FALSE(manager.HasAssetStore());
        EXPECT_EQ(manager.GetMetadataHandler()->GetLoadCount(), 1);
        EXPECT_TRUE(manager.OpenDatabase());
        EXPECT_EQ(g_log.canOpen, 1);  // the second call skips the check
        EXPECT_EQ(g_log.created, 0);
    }
    InstallHooks();
    {
        // Nothing calls OpenDatabase in this block, yet the catalog is created and the metadata
        // loaded, each once.
        FakeCatalog catalog(kCatalogCreated);
        CDataManager manager(&catalog, L"/c/cat");
        EXPECT_EQ(manager.GetMetadataHandler()->GetLoadCount(), 1);  // loaded once
        EXPECT_TRUE(manager.HasAssetStore());
        EXPECT_EQ(g_log.created, 1);
        EXPECT_EQ(catalog.creates, 1);
    }
    InstallHooks();
    {
        // A status that counts as not opened. The message and the hook come once, although the
        // manager was given this catalog when made and is asked to open it again.
        FakeCatalog catalog(600);
        CDataManager manager(&catalog, L"/c/cat");
        EXPECT_FALSE(manager.OpenDatabase());
        EXPECT_EQ(g_log.message, 1);
        EXPECT_EQ(g_log.messageId, kMessageCatalogNotOpened);
        EXPECT_EQ(g_log.notOpened, 1);
        EXPECT_FALSE(manager.IsDatabaseOpen());
    }
}

TEST(CDataManager, DoFileOperationResults) {
    InstallHooks();
    CDataManager manager;
    // A null target leaves the request without one. runCode is what the request's run callback
    // returns, expected is the result written, and answer is what DoFileOperation returns.
    const struct {
        int32_t operation;
        const wchar_t* target;
        int32_t runCode;
        int32_t expected;
        bool answer;
        int messages;
    } cases[] = {
        {1, nullptr, 0, -1, false, 0},      // empty target
        {2, nullptr, 0, -1, false, 0},
        {1, L"/usr/include/stdio.h", 0, kFileOpNoFolder, false, 0},  // a file has no folder object
        {1, L"/usr", 0, 0, true, 0},
        {1, L"/usr", kFileOpNoRoom, kFileOpNoRoom, false, 1},
        {1, L"/usr", kFileOpQuiet, kFileOpQuiet, false, 0},
    };
    for (const auto& c : cases) {
        g_log = {};
        // Static, so that the run callback below can read it without a capture; it is set anew for
        // each row.
        static int32_t runCode;
        runCode = c.runCode;
        CFileOperationRequest request;
        request.operation = c.operation;
        if (c.target) request.target = manager.GetDirEntry(c.target);
        request.start = [](void*, CFileOperationRequest*, CDataManager*) { ++g_log.start; };
        request.finish = [](intptr_t) { ++g_log.finish; };
        request.run = [](CFileOperationRequest*, const std::wstring&) { return runCode; };
        // A value that no row expects, so a result that was never written is noticed.
        int32_t result = 99;
        EXPECT_EQ(manager.DoFileOperation(&request, nullptr, &result), c.answer);
        EXPECT_EQ(result, c.expected);
        // The sum is 2 in each row, including those refused for their target before anything could
        // be run.
        EXPECT_EQ(g_log.start + g_log.finish, 2);
        // The begin and end hooks are expected once for operation 1, even without a target, and
        // not at all for operation 2.
        EXPECT_EQ(g_log.begin, c.operation == 1);
        EXPECT_EQ(g_log.end, c.operation == 1);
        EXPECT_EQ(g_log.message, c.messages);
    }
}

TEST(CDataManager, RemoveDirEntryOfAShortcut) {
    InstallHooks();
    static int changed;
    changed = 0;
    // Starts from the hooks just installed, so only the one for changed items is replaced.
    DataManagerHooks hooks = GetDataManagerHooks();
    hooks.OnItemsChanged = [](CDirRefTable* table) { changed += table->GetCount(); };
    SetDataManagerHooks(hooks);
    // Every path has asset 7; the deletes of it are counted.
    struct CountingCatalog : CNullCatalog {
        int deletes = 0;
        int32_t LoadAsset(const std::wstring&, uint32_t, uint32_t, CDBAssetRec& record) override {
            record.AssetID = 7;
            return kCatalogCreated;
        }
        // The comma comes last in precedence: the count grows by 1 if the id is 7, and the status
        // is what is returned.
        int32_t DeleteAsset(int64_t id) override { return deletes += id == 7, kCatalogCreated; }
    } catalog;
    // Its volumes are catalogued: the catalog may hold records of their items.
    struct CataloguedManager : CDataManager {
        using CDataManager::CDataManager;
        int64_t GetRootID(const std::wstring&, const std::wstring&, FolderKind, bool, bool*) override { return 9; }
    } manager(&catalog);
    // The process id keeps test programs that run at the same time from using the same link.
    const std::string link = "/tmp/lumvue-remove-" + std::to_string(getpid());
    std::filesystem::create_symlink("/usr", link);
    DirEntryRefCountPtr item = manager.GetDirEntry(win::Utf8ToWide(link));
    ASSERT_TRUE(item->IsShortcut());
    const size_t cached = manager.GetCachedCount();
    manager.RemoveDirEntry(item, true, true);
    // The catalog would answer asset 7 for the link as well, but removing a shortcut deletes no
    // record. The item still leaves the cache and is announced as changed. The folder itself,
    // removed below, has its record deleted.
    EXPECT_EQ(catalog.deletes, 0);
    EXPECT_EQ(manager.GetCachedCount(), cached - 1);
    EXPECT_EQ(changed, 1);
    manager.RemoveDirEntry(manager.GetDirEntry(L"/usr"), true, false);
    EXPECT_EQ(catalog.deletes, 1);
    std::filesystem::remove(link);
}

// One manager and one item record alive together, their locks taken on the paths a file
// operation and a record read take: an item's record lock, the handle lock, an item's lock, the
// folder factory's lock, the creation lock, and the handle lock again as the manager goes. No
// path takes them the other way round (ThreadSanitizer reports any cycle).
TEST(DataManagerLocks, RecordReadAndFileOperationAgreeOnTheOrder) {
    char templ[] = "/tmp/lumvue-locks-XXXXXX";
    const std::filesystem::path root = ::mkdtemp(templ);
    std::ofstream(root / "a.jpg") << "a";
    std::ofstream(root / "b.jpg") << "b";
    {
        auto manager = std::make_unique<CDataManager>();
        auto asset = std::make_unique<CAsset>(*manager, win::Utf8ToWide((root / "a.jpg").string()),
                                              manager->MakeFolderObject(win::Utf8ToWide(root.string())));
        std::wstring settings;
        // Reads the record before and again after the file operation, so both orders of the two
        // paths are run while the manager and the record are alive.
        asset->GetDevelopSettings(settings, 1);
        CFileOperationRequest request;
        request.operation = kFileOpRename;
        request.flags = kFileOpPermanent | kFileOpNoConfirmFiles | kFileOpNoConfirmFolders;
        request.newName = L"c.jpg";
        request.target = manager->GetDirEntry(win::Utf8ToWide(root.string()));
        // The entry is b.jpg, so the rename leaves alone the file whose record is being read.
        request.AddEntry(manager->GetDirEntry(win::Utf8ToWide((root / "b.jpg").string())));
        int32_t result = -99;
        manager->DoFileOperation(&request, nullptr, &result);
        EXPECT_EQ(result, 0);
        asset->GetDevelopSettings(settings, 1);
        asset.reset();  // the record before its manager
        manager.reset();
    }
    // The result code alone would not show it: the file has to carry its new name on disk.
    EXPECT_TRUE(std::filesystem::exists(root / "c.jpg"));
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace DataManagerTest_cpp
