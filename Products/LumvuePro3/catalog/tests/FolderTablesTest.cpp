// The folder roots and folder trees: root paths and look-ups, folder paths and their
// creation, names that are no names, moves and deletions, loops in the records, two
// programs creating the same folders, and the files as outside readers see them.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "Catalog/connection/DBConnection.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/records/AssetRecords.h"
#include "Catalog/records/EntityRecords.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/records/MiscRecords.h"
#include "Catalog/tables/DBFolderPath.h"
#include "Catalog/tables/DBFolderRootTable.h"
#include "Catalog/tables/DBFolderTable.h"
#include "Catalog/tables/VolumeQuery.h"
#include "SmallTablesTestUtil.h"
#include "Win/TextCodec.h"

namespace FolderTablesTest_cpp {
namespace {
namespace {

using namespace cattest;

// Ties a root table and a folder table to one connection and gives the tests short helpers. The
// helpers check with EXPECT, so a failed call is reported but the test runs on with whatever ids
// came back.
struct FolderCatalog {
    explicit FolderCatalog(CDBConnectionCore* core) : roots(core), folders(core, &roots) {
        // The list type is spelled out because the two pointers have different types, and a bare
        // braced list would not deduce a common base. Both tables are created before they are
        // opened. EXPECT is used since gtest's ASSERT macros return from the function and cannot
        // stand in a constructor.
        for (CDBTableBase* t : std::initializer_list<CDBTableBase*>{&roots, &folders}) {
            EXPECT_EQ(t->Create(), CDBS_SUCCESS);
            EXPECT_EQ(t->Open(0), CDBS_SUCCESS);
        }
    }
    // A root with its root folder; answers the root id.
    int64_t Root(const wchar_t* name, const wchar_t* kind, const wchar_t* disc, int64_t* rootFolder = nullptr) {
        // The name also serves as the system path. No id is set here: AddRootWithFolder writes the
        // new one into the record, which is why r.ID can be returned afterwards.
        CDBFolderRootRec r;
        r.Name = r.SysPath = name;
        r.RootType = kind;
        r.DiscID = disc;
        int64_t folder = 0;
        EXPECT_EQ(roots.AddRootWithFolder(&folders, &r, &folder), CDBS_SUCCESS);
        if (rootFolder) *rootFolder = folder;
        return r.ID;
    }
    // With a result pointer the caller judges the code itself, which is how the tests look at
    // refusals. Without one, success is expected and the path is named in the failure text. Note
    // that create is on by default, so a plain look-up must pass 0 or it may add folders.
    int64_t Path(int64_t root, const wchar_t* path, int create = 1, int* result = nullptr) {
        int created = 0;
        int64_t id = 0;
        int r = folders.GetOrCreateFolderPath(root, path, create, 0, created, id);
        if (result) *result = r;
        else EXPECT_EQ(r, CDBS_SUCCESS) << win::WideToUtf8(path);
        return id;
    }
    // The path is the one below the root: no drive or share in front, a backslash at the end, as
    // in "Photos\2009\". The root folder itself gives an empty string.
    std::wstring PathOf(int64_t id) {
        std::wstring path;
        EXPECT_EQ(folders.GetFolderPath(id, path), CDBS_SUCCESS);
        return path;
    }
    // Copies the ids into a vector so that tests can compare order and count directly. The start
    // folder is the first entry, so a folder without children gives a list of one.
    std::vector<int64_t> Subtree(int64_t id) {
        CDBIDVector ids;
        EXPECT_EQ(folders.GetSubtreeIDs(id, ids), CDBS_SUCCESS);
        std::vector<int64_t> out;
        for (int i = 0; i < ids.GetCount(); ++i) out.push_back(ids.GetAt(i));
        return out;
    }
    // Rewrites a field by hand, as a damaged or foreign catalog may hold it.
    void Poke(CDBTableBase& t, int64_t id, const char* field, int64_t value) {
        // The write goes to the table's current record, so the seek must come first and the lock
        // must name that same record. Setting the field directly passes by the checks of calls
        // such as MoveFolderTree, so it can make states those calls refuse, for example a folder
        // below its own child.
        bool found = false;
        ASSERT_EQ(t.SeekByID(id, &found, 1), CDBS_SUCCESS);
        ASSERT_TRUE(found);
        ASSERT_EQ(t.LockRecord(d4recNo(t.GetData())), CDBS_SUCCESS);
        ASSERT_EQ(t.SetInt64Field(field, value), CDBS_SUCCESS);
        ASSERT_EQ(t.WriteRecord(), CDBS_SUCCESS);
        t.UnlockTable(CDBS_SUCCESS);
    }
    // Must stay declared before folders. Members are built in this order and destroyed in reverse,
    // so the folder table, which is given the address of this one, comes up after it and goes away
    // before it.
    CDBFolderRootTable roots;
    CDBFolderTable folders;
};

class FolderTablesTest : public SmallTablesTest {};

TEST_F(FolderTablesTest, RootPathsLookupsAndLists) {
    FolderCatalog c(core.get());
    // The last column is the root path made from the other three. Local, removable and CD/DVD
    // roots give kind, backslash, disc id: "Local" and "1A2B-3C4D" become "Local\1A2B-3C4D". A
    // remote root uses its name with one of the two leading backslashes gone, so "\\server\share"
    // becomes "Remote\server\share". A floppy has no root path. The kind keeps its spelling, as
    // "local\77" shows.
    struct Case {
        const wchar_t *name, *kind, *disc, *path;
    } cases[] = {
        {L"\\\\server\\share", L"Remote", L"", L"Remote\\server\\share"},
        {L"/", L"Local", L"1A2B-3C4D", L"Local\\1A2B-3C4D"},
        {L"CARD", L"removable", L"0000ABCD", L"removable\\0000ABCD"},
        {L"Disc \"One\"", L"CD/DVD", L"0001", L"CD/DVD\\0001"},
        {L"Old", L"Floppy", L"9", L""},
        {L"lower", L"local", L"77", L"local\\77"},
    };
    std::vector<int64_t> ids;
    for (const Case& k : cases) {
        // One id is added per row, so ids[n] belongs to row n. The checks further down depend on
        // that order, for example ids[3] for the CD/DVD row.
        ids.push_back(c.Root(k.name, k.kind, k.disc));
        CDBFolderRootRec r;
        r.ID = ids.back();
        ASSERT_EQ(c.roots.GetRecord(r), CDBS_SUCCESS);
        EXPECT_EQ(r.GetDisplayPath(), k.path);
        EXPECT_EQ(win::WideToUtf8(r.Name), win::WideToUtf8(k.name));
        // The floppy row has an empty root path, so there is nothing to look it up by.
        if (*k.path) {
            int64_t id = 0;
            EXPECT_EQ(c.roots.FindByRootPath(k.path, id), CDBS_SUCCESS);
            EXPECT_EQ(id, ids.back());
        }
    }
    int64_t id = 0;
    // Names are compared without regard to case but as a whole: "Disc" is the start of a stored
    // name and still is not found.
    EXPECT_EQ(c.roots.FindByName(L"disc \"one\"", id), CDBS_SUCCESS);
    EXPECT_EQ(id, ids[3]);
    EXPECT_EQ(c.roots.FindByName(L"\\\\SERVER\\SHARE", id), CDBS_SUCCESS);
    EXPECT_EQ(id, ids[0]);
    EXPECT_EQ(c.roots.FindByName(L"Disc", id), CDBS_NOT_FOUND);
    // The id still held ids[0] from the look-up before, so zero here shows that a failed look-up
    // clears its output.
    EXPECT_EQ(id, 0);

    CDBFolderRootList removable;
    // A second argument of 1 keeps the removable and CD/DVD roots, here ids[2] and ids[3]. The
    // floppy root is not among them. With 0 all six roots are listed.
    ASSERT_EQ(c.roots.GetRootList(&removable, 1), CDBS_SUCCESS);
    std::set<int64_t> listed;
    for (auto* r = removable.GetFirst(); r; r = removable.GetNext()) listed.insert(r->ID);
    EXPECT_EQ(listed, (std::set<int64_t>{ids[2], ids[3]}));
    CDBFolderRootList all;
    ASSERT_EQ(c.roots.GetRootList(&all, 0), CDBS_SUCCESS);
    EXPECT_EQ(all.GetCount(), 6);
    EXPECT_EQ(c.roots.GetRootList(nullptr, 0), CDBS_INVALID_ARGUMENT);

    EXPECT_TRUE(c.roots.IsLocalRoot(ids[1]));
    EXPECT_FALSE(c.roots.IsLocalRoot(ids[5]));  // the kind compares with case

    // An edit with a stale stamp writes nothing.
    CDBFolderRootRec r;
    r.ID = ids[2];
    ASSERT_EQ(c.roots.GetRecord(r), CDBS_SUCCESS);
    // The copy must be taken before the first edit, as it keeps the stamp that was read. The edit
    // of r then gives the stored record a newer stamp, and the second edit is turned away with
    // CDBS_RECORD_CHANGED.
    CDBFolderRootRec stale = r;
    r.VolumeLabel = L"CARD";
    ASSERT_EQ(c.roots.EditRecord(r), CDBS_SUCCESS);
    stale.VolumeLabel = L"OTHER";
    EXPECT_EQ(c.roots.EditRecord(stale), CDBS_RECORD_CHANGED);
}

// Under a batch that holds the table locked a folder is looked for once: made once, then
// found, and another connection cannot add it meanwhile (its append waits for the lock).
TEST_F(FolderTablesTest, ABatchMakesEachFolderOnceUnderItsLock) {
    FolderCatalog c(core.get());
    int64_t root = c.Root(L"C:", L"Local", L"1");
    ASSERT_EQ(c.folders.BeginBulkUpdate(1), CDBS_SUCCESS);
    // The rest of the test means something only while the lock is held, so this stops the test if
    // the batch started without it.
    ASSERT_TRUE(c.folders.HoldsBatchLock());
    int created = 0;
    int64_t first = 0, again = 0;
    ASSERT_EQ(c.folders.GetOrCreateFolderPath(root, L"\\a\\b\\", 1, 0, created, first), CDBS_SUCCESS);
    EXPECT_EQ(created, 1);
    // The second call runs inside the same batch, so it must find records which the batch itself
    // has just added. Zero in created and the same id show that no second "b" was made.
    ASSERT_EQ(c.folders.GetOrCreateFolderPath(root, L"\\a\\b\\", 1, 0, created, again), CDBS_SUCCESS);
    EXPECT_EQ(created, 0);
    EXPECT_EQ(again, first);
    {
        // A second connection on the same catalog stands in for another program. It opens the
        // tables without Create, since the files exist, and its block ends before the batch does.
        CDBConnectionCore other;
        ASSERT_EQ(other.SetPath(core->GetDBPath().c_str(), 0), CDBS_SUCCESS);
        ASSERT_EQ(other.CreateContext(CDBConnectionCore::kShared), CDBS_SUCCESS);
        CDBFolderRootTable theirRoots(&other);
        CDBFolderTable theirFolders(&other, &theirRoots);
        ASSERT_EQ(theirRoots.Open(0), CDBS_SUCCESS);
        ASSERT_EQ(theirFolders.Open(0), CDBS_SUCCESS);
        int64_t made = 0;
        // "c" does not exist, so the call needs an append. While the batch holds the lock, the
        // call comes back with CDBS_LOCKED and leaves the retry to its caller.
        EXPECT_EQ(theirFolders.GetOrCreateFolderPath(root, L"\\a\\c\\", 1, 0, created, made), CDBS_LOCKED);
    }
    ASSERT_EQ(c.folders.EndBulkUpdate(), CDBS_SUCCESS);
    CDBIDVector named;
    ASSERT_EQ(c.folders.FindFoldersByName(L"b", named), CDBS_SUCCESS);
    EXPECT_EQ(named.GetCount(), 1);
}

TEST_F(FolderTablesTest, PathsAreCreatedFoundAndRead) {
    FolderCatalog c(core.get());
    int64_t rootFolder = 0;
    int64_t root = c.Root(L"C:", L"Local", L"1A2B-3C4D", &rootFolder);
    EXPECT_EQ(c.PathOf(rootFolder), L"");
    // One call makes both missing levels. The drive in front is accepted because it names the
    // root, and the look-up below shows that the drive and the last backslash can both be left
    // out.
    int64_t y2009 = c.Path(root, L"C:\\Photos\\2009\\");
    EXPECT_EQ(c.PathOf(y2009), L"Photos\\2009\\");
    EXPECT_EQ(c.Path(root, L"\\Photos\\2009"), y2009);

    int created = 0;
    int64_t id = 0, again = 0;
    ASSERT_EQ(c.folders.FindOrCreateFolderByFullPath(L"C:\\Photos\\New", 1, 0, created, id), CDBS_SUCCESS);
    EXPECT_EQ(created, 1);
    // The drive letter matches its root in either case. The folder names are spelled as before,
    // because outside Windows they compare exactly.
    ASSERT_EQ(c.folders.FindOrCreateFolderByFullPath(L"c:\\Photos\\New\\", 1, 0, created, again), CDBS_SUCCESS);
    EXPECT_EQ(created, 0);
    EXPECT_EQ(again, id);
    // A root can also be given by its root path in angle brackets. That form holds kind and disc
    // id and not the drive name, so it leads to the same folder as "C:\Photos\New".
    ASSERT_EQ(c.folders.FindOrCreateFolderByFullPath(L"<Local\\1A2B-3C4D>\\Photos\\New\\", 0, 0, created, again),
              CDBS_SUCCESS);
    EXPECT_EQ(again, id);
    // Create covers folders and not a root in brackets: the unknown disc gives CDBS_NOT_FOUND even
    // though create is 1.
    EXPECT_EQ(c.folders.FindOrCreateFolderByFullPath(L"<Local\\FFFF>\\Photos\\", 1, 0, created, again),
              CDBS_NOT_FOUND);

    // Look-ups without create.
    int64_t photos = 0;
    ASSERT_EQ(c.folders.FindChildByName(rootFolder, L"Photos", photos), CDBS_SUCCESS);
    // The id still holds the folder "New", so the zero checked next shows that the miss cleared
    // it.
    EXPECT_EQ(c.folders.GetOrCreateChildFolder(root, photos, L"Missing", 0, 0, created, id), CDBS_NOT_FOUND);
    EXPECT_EQ(id, 0);
    int r = 0;
    EXPECT_EQ(c.Path(root, L"\\Photos\\Missing\\Deeper", 0, &r), 0);
    EXPECT_EQ(r, CDBS_NOT_FOUND);

    // The tree of the root folder, parents first and children in order.
    CDBFolderTree tree;
    ASSERT_EQ(c.folders.GetFolderTree(rootFolder, tree), CDBS_SUCCESS);
    std::vector<std::wstring> names;
    for (auto* f = tree.GetFirst(); f; f = tree.GetNext()) names.push_back(f->Name);
    // The root folder is stored under the name "\" although its path is empty. "2009" stands
    // before "New" because it was made first.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"\\", L"Photos", L"2009", L"New"}));
    CDBFolderRec parent;
    ASSERT_EQ(c.folders.GetParentFolder(y2009, parent), CDBS_SUCCESS);
    EXPECT_EQ(parent.ID, photos);
}

TEST_F(FolderTablesTest, NamesAreExactAndEscapedInPaths) {
    FolderCatalog c(core.get());
    int64_t rootFolder = 0;
    int64_t root = c.Root(L"/", L"Local", L"1", &rootFolder);
    // Two spellings that differ only in case. Whether they are one folder depends on the platform,
    // and both branches below are part of the contract.
    int64_t upper = c.Path(root, L"\\Photos\\");
    int64_t lower = c.Path(root, L"\\photos\\");
#ifdef _WIN32
    EXPECT_EQ(lower, upper);
#else
    EXPECT_NE(lower, upper);  // two folders on Linux
    CDBFolderRec rec;
    rec.RootID = root;
    rec.Name = L"Photos";
    // AddChildFolder refuses a name already present under the same parent, where
    // GetOrCreateChildFolder would return the existing folder. The upper-case spelling is accepted
    // next because it is a different name here.
    EXPECT_EQ(c.folders.AddChildFolder(rootFolder, rec), CDBS_ALREADY_EXISTS);
    rec.Name = L"PHOTOS";
    EXPECT_EQ(c.folders.AddChildFolder(rootFolder, rec), CDBS_SUCCESS);
#endif

    // Names that hold the separator, a colon, "<" or the escape itself round-trip.
    for (const wchar_t* name : {L"a\\b", L"c:d", L"<x>", L"<Local\\1>", L"%3C", L"100%", L"%5C", L"%25 off", L"one: two\\"}) {
        SCOPED_TRACE(win::WideToUtf8(name));
        int created = 0;
        int64_t id = 0;
        ASSERT_EQ(c.folders.GetOrCreateChildFolder(root, upper, name, 1, 0, created, id), CDBS_SUCCESS);
        EXPECT_EQ(created, 1);
        std::wstring path = c.PathOf(id);
        // Create is 0 here. If the escaped path were read back as another name, the look-up would
        // fail; with create on, it would add a folder under the wrong name.
        EXPECT_EQ(c.Path(root, path.c_str(), 0), id) << win::WideToUtf8(path);
        CDBFolderRec rec;
        rec.ID = id;
        ASSERT_EQ(c.folders.GetRecord(rec), CDBS_SUCCESS);
        EXPECT_EQ(rec.Name, name);
    }
    // Backslash becomes %5C and "<" becomes %3C, while a percent sign at the end, with no digits
    // after it, is left alone.
    EXPECT_EQ(CDBFolderTable::EscapeName(L"a\\b<%"), L"a%5Cb%3C%");

    // Names that are not names, from any road, write nothing.
    int64_t before = d4recCount(c.folders.GetData());
    for (const wchar_t* name : {L"", L".", L"..", L"a/b"}) {
        SCOPED_TRACE(win::WideToUtf8(name));
        int created = 0;
        int64_t id = 0;
        EXPECT_EQ(c.folders.GetOrCreateChildFolder(root, upper, name, 1, 0, created, id), CDBS_BAD_FOLDER_PATH);
        CDBFolderRec rec;
        rec.RootID = root;
        rec.Name = name;
        EXPECT_EQ(c.folders.AddChildFolder(upper, rec), CDBS_BAD_FOLDER_PATH);
        // An empty name inside a path would be no more than a doubled backslash, so it is tried
        // through the two direct calls and not as part of a path.
        if (*name) {
            int r = 0;
            // "Photos" exists and the bad name sits in the middle. The whole path must be refused,
            // with no "x" made; the record count at the end confirms that.
            c.Path(root, (std::wstring(L"\\Photos\\") + name + L"\\x\\").c_str(), 1, &r);
            EXPECT_EQ(r, CDBS_BAD_FOLDER_PATH);
        }
    }
    // The length is given because a string built from the literal alone would end at the NUL. The
    // callee gets a plain pointer and again sees only the part before it.
    std::wstring nul(L"a\0b", 3);
    int created = 0;
    int64_t id = 0;
    EXPECT_EQ(c.folders.GetOrCreateChildFolder(root, upper, nul.c_str(), 1, 0, created, id), CDBS_SUCCESS);
    EXPECT_EQ(c.folders.GetOrCreateChildFolder(root, upper, L"..", 1, 0, created, id), CDBS_BAD_FOLDER_PATH);
    // The NUL cut the name at "a": a new folder "a", and nothing of the refused ones.
    EXPECT_EQ(d4recCount(c.folders.GetData()), before + 1);
}

TEST_F(FolderTablesTest, ExclusionMovesAndDeletions) {
    FolderCatalog c(core.get());
    int64_t rootFolder = 0, otherFolder = 0;
    int64_t root = c.Root(L"C:", L"Local", L"1", &rootFolder);
    int64_t other = c.Root(L"D:", L"Local", L"2", &otherFolder);
    int created = 0;
    int64_t skip = 0, inner = 0;
    // The fourth argument marks the new folder as excluded. The next call passes 0 for "Inner" and
    // "Deep", so neither gets a mark of its own.
    ASSERT_EQ(c.folders.GetOrCreateFolderPath(root, L"\\Skip\\", 1, 1, created, skip), CDBS_SUCCESS);
    EXPECT_TRUE(c.folders.IsFolderExcluded(skip));
    ASSERT_EQ(c.folders.GetOrCreateFolderPath(root, L"\\Skip\\Inner\\Deep\\", 1, 0, created, inner), CDBS_SUCCESS);
    EXPECT_TRUE(c.folders.IsFolderExcluded(inner));  // excluded because its ancestor is
    // Mind the names: inner is the id of "Deep", and inside is the id of "Inner". The folder
    // exists already, so this call only finds it.
    int64_t inside = c.Path(root, L"\\Skip\\Inner\\");
    EXPECT_FALSE(c.folders.IsFolderExcluded(rootFolder));

    // Into its own subtree: refused, nothing changed.
    EXPECT_EQ(c.folders.MoveFolderTree(skip, root, inner), CDBS_INVALID_ARGUMENT);
    EXPECT_EQ(c.folders.MoveFolderTree(skip, root, skip), CDBS_INVALID_ARGUMENT);
    EXPECT_EQ(c.PathOf(inner), L"Skip\\Inner\\Deep\\");

    // To another root: every folder gets the root, only the top a new parent.
    ASSERT_EQ(c.folders.MoveFolderTree(inside, other, otherFolder), CDBS_SUCCESS);
    CDBFolderTree tree;
    ASSERT_EQ(c.folders.GetFolderTree(inside, tree), CDBS_SUCCESS);
    for (auto* f = tree.GetFirst(); f; f = tree.GetNext()) EXPECT_EQ(f->RootID, other);
    CDBFolderRec deep;
    deep.ID = inner;
    ASSERT_EQ(c.folders.GetRecord(deep), CDBS_SUCCESS);
    EXPECT_EQ(deep.ParentID, inside);
    EXPECT_EQ(c.PathOf(inner), L"Inner\\Deep\\");

    // Deletion of a tree with children needs the flag.
    EXPECT_EQ(c.folders.DeleteFolderTree(inside, 0), CDBS_IN_USE);
    EXPECT_EQ(c.Subtree(inside).size(), 2u);
    ASSERT_EQ(c.folders.DeleteFolderTree(inside, 1), CDBS_SUCCESS);
    CDBFolderRec gone;
    gone.ID = inner;
    EXPECT_EQ(c.folders.GetRecord(gone), CDBS_NOT_FOUND);
    // The subtree always holds its start, so a list of just otherFolder means that nothing is left
    // below it.
    EXPECT_EQ(c.Subtree(otherFolder), std::vector<int64_t>{otherFolder});
}

// Folders by name in every tree, the uppermost excluded folders, and known roots.
TEST_F(FolderTablesTest, NameSearchExclusionPathsAndKnownRoots) {
    FolderCatalog c(core.get());
    int64_t rootFolder = 0;
    int64_t root = c.Root(L"C:", L"Local", L"1", &rootFolder);
    int64_t other = c.Root(L"D:", L"Local", L"2");
    // The same name at different depths and under two roots: the search by name takes no root and
    // must find both.
    int64_t a = c.Path(root, L"\\A\\Photos\\"), b = c.Path(other, L"\\Photos\\");
    int64_t lower = c.Path(root, L"\\photos\\");
    c.Path(root, L"\\Photos 2009\\");  // a longer name with the same start
    CDBIDVector ids;
    ASSERT_EQ(c.folders.FindFoldersByName(L"Photos", ids), CDBS_SUCCESS);
    std::set<int64_t> found;
    for (int i = 0; i < ids.GetCount(); ++i) found.insert(ids.GetAt(i));
#ifdef _WIN32
    const bool exact = false;
#else
    const bool exact = true;  // "photos" is another name on Linux
#endif
    // On Windows the lower-case folder counts as the same name and joins the result; elsewhere it
    // must be missing. "Photos 2009" belongs in neither case, since the whole name has to match.
    std::set<int64_t> expected{a, b};
    if (!exact) expected.insert(lower);
    EXPECT_EQ(found, expected);
    CDBIDVector none;
    ASSERT_EQ(c.folders.FindFoldersByName(L"Nowhere", none), CDBS_SUCCESS);
    EXPECT_EQ(none.GetCount(), 0);

    // Only the uppermost excluded folders, each by its path below the root.
    int created = 0;
    int64_t skip = 0, deep = 0;
    ASSERT_EQ(c.folders.GetOrCreateFolderPath(root, L"\\A\\Skip\\", 1, 1, created, skip), CDBS_SUCCESS);
    // "Deep" is marked excluded as well, yet it must not be reported, because "Skip" above it
    // already covers it.
    ASSERT_EQ(c.folders.GetOrCreateFolderPath(root, L"\\A\\Skip\\Deep\\", 1, 1, created, deep), CDBS_SUCCESS);
    c.Path(root, L"\\B\\");  // made before, so not excluded with x
    ASSERT_EQ(c.folders.GetOrCreateFolderPath(root, L"\\B\\x\\", 1, 1, created, deep), CDBS_SUCCESS);
    std::vector<std::wstring> paths;
    ASSERT_EQ(c.folders.CollectExcludedFolderPaths(rootFolder, paths), CDBS_SUCCESS);
    // Compared as sets, so the order in which the paths are reported is left open.
    EXPECT_EQ(std::set<std::wstring>(paths.begin(), paths.end()), (std::set<std::wstring>{L"A\\Skip\\", L"B\\x\\"}));
    paths.clear();
    // Starting at an excluded folder reports that folder itself. The path still counts from the
    // root, "A\Skip\", and not from the start folder.
    ASSERT_EQ(c.folders.CollectExcludedFolderPaths(skip, paths), CDBS_SUCCESS);
    EXPECT_EQ(paths, std::vector<std::wstring>{L"A\\Skip\\"});
    EXPECT_EQ(c.folders.CollectExcludedFolderPaths(987654, paths), CDBS_NOT_FOUND);

    // Known roots: a disc by its identity and kind, any other kind by its root path.
    int64_t disc = c.Root(L"Trip", L"Norrith", L"00AB");
    CDBFolderRootRec d;
    d.ID = disc;
    ASSERT_EQ(c.roots.GetRecord(d), CDBS_SUCCESS);
    struct Case {
        const wchar_t *path, *name, *discId, *kind;
        int found, clash;
        int64_t id;
    } cases[] = {
        {L"", L"other", L"00ab", L"NORRITH", 1, 0, disc},
        {L"", L"Trip", L"0FFF", L"Norrith", 0, 1, 0},
        {L"", L"Trip", L"", L"Norrith", 0, 1, 0},
        {L"local\\2", L"x", L"", L"Local", 1, 0, other},
        {L"Local\\9", L"C:", L"", L"Local", 0, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(win::WideToUtf8(k.path) + "/" + win::WideToUtf8(k.discId));
        // Set to -1, a value no row expects, so that an output the call leaves unwritten shows up
        // as a failure.
        int isFound = -1, clash = -1;
        int64_t id = -1;
        ASSERT_EQ(c.roots.FindRoot(k.path, k.name, k.discId, k.kind, isFound, clash, id), CDBS_SUCCESS);
        EXPECT_EQ(isFound, k.found);
        EXPECT_EQ(clash, k.clash);
        EXPECT_EQ(id, k.id);
    }
}

// Converters append records with the ids they carry once numbering is off.
TEST_F(FolderTablesTest, DirectAppendsKeepTheirIds) {
    FolderCatalog c(core.get());
    // Numbering has to be off in both tables before the first append, as the folder records below
    // refer to the ids 40 and 70 by value.
    c.roots.ResetAutoIncrement();
    c.folders.ResetAutoIncrement();
    CDBFolderRootRec r;
    r.ID = 40;
    r.Name = r.SysPath = L"E:";
    r.RootType = L"Local";
    r.DiscID = L"7";
    ASSERT_EQ(c.roots.AddRecordDirect(r), CDBS_SUCCESS);
    // Appending a root directly does not go through AddRootWithFolder, so its root folder is
    // appended by hand: the name "\" and no parent set. GetRootFolderID later finds exactly this
    // record.
    CDBFolderRec top, child;
    top.ID = 70;
    top.RootID = 40;
    top.Name = L"\\";
    child.ID = 71;
    child.RootID = 40;
    child.ParentID = 70;
    child.Name = L"Trip";
    // A value other than zero on purpose: the check below reads 0 back, so attributes given to
    // this append do not come back with the record.
    child.Attributes = 9;
    ASSERT_EQ(c.folders.AddRecordDirect(top), CDBS_SUCCESS);
    ASSERT_EQ(c.folders.AddRecordDirect(child), CDBS_SUCCESS);
    EXPECT_EQ(c.PathOf(71), L"Trip\\");
    int64_t rootFolder = 0;
    ASSERT_EQ(c.folders.GetRootFolderID(40, rootFolder), CDBS_SUCCESS);
    EXPECT_EQ(rootFolder, 70);
    CDBFolderRec back;
    back.ID = 71;
    ASSERT_EQ(c.folders.GetRecord(back), CDBS_SUCCESS);
    EXPECT_EQ(back.Attributes, 0);
    int64_t id = 0;
    // No root path was set on the record. The look-up works because the path follows from kind and
    // disc id, "Local" and "7", for direct appends too.
    ASSERT_EQ(c.roots.FindByRootPath(L"Local\\7", id), CDBS_SUCCESS);
    EXPECT_EQ(id, 40);
}

// An export holds the chosen folders with their ancestors and roots, as an outside reader
// sees the files.
TEST_F(FolderTablesTest, ExportsHoldFoldersAncestorsAndRoots) {
    if (!ToolAvailable("/usr/bin/python3 -c 'import dbfread'")) GTEST_SKIP() << "python3-dbfread is missing";
    FolderCatalog c(core.get());
    int64_t rootFolder = 0, otherFolder = 0;
    int64_t root = c.Root(L"C:", L"Local", L"1", &rootFolder);
    int64_t other = c.Root(L"D:", L"Local", L"2", &otherFolder);
    // A root with none of the chosen folders below it. Like "A\Other" further down, it must be
    // missing from the export.
    c.Root(L"E:", L"Local", L"3");
    int64_t deep = c.Path(root, L"\\A\\B\\C\\");
    c.Path(root, L"\\A\\Other\\");
    int64_t trip = c.Path(other, L"\\Trip\\");
    CDBIDVector ids;
    ids.Add(deep);
    ids.Add(trip);
    // The same folder twice: the export must still hold a single row for it.
    ids.Add(deep);
    // The local root is a record id and hides the fixture's directory of the same name, so the
    // directory is reached through this.
    fs::path out = this->root / "export";
    fs::create_directories(out);
    ASSERT_EQ(c.folders.ExportFolders(out.c_str(), ids, nullptr), CDBS_SUCCESS);
    // Prints the table as a sorted Python list of id and name pairs, so the record order in the
    // file does not matter. Standard error is joined to the output, so a Python exception appears
    // in the failure text. Without the memo option dbfread would raise an error on a table whose
    // memo file is absent.
    auto rows = [&](const char* file, const char* key) {
        int status = 0;
        std::string text = RunCommand(std::string("/usr/bin/python3 -c \"import sys\nfrom dbfread import DBF\nprint(sorted("
                                                  "(int(r['") + key + "']), r['NAME'].strip()) for r in DBF(sys.argv[1], "
                                                  "ignore_missing_memofile=True)))\" " + (out / file).string() + " 2>&1",
                                      status);
        EXPECT_EQ(status, 0) << text;
        return text;
    };
    auto entry = [](int64_t id, const char* name) { return "(" + std::to_string(id) + ", '" + name + "')"; };
    // Both folders were made along with "C", so these calls only fetch their ids.
    int64_t a = c.Path(root, L"\\A\\"), b = c.Path(root, L"\\A\\B\\");
    // The doubled backslash is how Python prints a string holding one backslash. The C++ literal
    // doubles each again, hence four.
    std::vector<std::pair<int64_t, const char*>> folders = {
        {rootFolder, "\\\\"}, {otherFolder, "\\\\"}, {a, "A"}, {b, "B"}, {deep, "C"}, {trip, "Trip"}};
    // Python sorts its pairs by id, so the expected rows need the same order. The ids are all
    // different, so the comparison never gets as far as the name pointers.
    std::sort(folders.begin(), folders.end());
    std::string expected = "[";
    for (size_t i = 0; i < folders.size(); ++i) expected += (i ? ", " : "") + entry(folders[i].first, folders[i].second);
    EXPECT_EQ(rows("Folder.dbf", "FOLDER_ID"), expected + "]\n");
    EXPECT_EQ(rows("FolderRoot.dbf", "FOLD_RT_ID"), "[" + entry(root, "C:") + ", " + entry(other, "D:") + "]\n");

    // The list still holds good ids; one unknown id is enough for the whole call to answer
    // CDBS_NOT_FOUND.
    ids.Add(987654);
    EXPECT_EQ(c.folders.ExportFolders(out.c_str(), ids, nullptr), CDBS_NOT_FOUND);
}

// A merge of another catalog's roots: matched by database root path (the path map first),
// added otherwise, and a root without folders there is not taken over.
TEST_F(FolderTablesTest, RootMergeImport) {
    // Declared before the tables that use it, so that those tables are destroyed while their
    // connection still exists. It gets a directory of its own beside the fixture's catalog.
    CDBConnectionCore second;
    ASSERT_EQ(second.SetPath((root / "other").wstring().c_str(), 1), CDBS_SUCCESS);
    ASSERT_EQ(second.CreateContext(CDBConnectionCore::kShared), CDBS_SUCCESS);
    FolderCatalog source(&second), target(core.get());
    int64_t shared = source.Root(L"\\\\nas\\share", L"Remote", L"");
    int64_t mapped = source.Root(L"C:", L"Local", L"1A2B");
    int64_t fresh = source.Root(L"/media/u/CARD", L"Removable", L"00AB");
    int64_t other = source.Root(L"Disc", L"Norrith", L"7");  // no database root path
    CDBFolderRootRec bare;  // a root without folders
    // Added with AddRecord and not through the Root helper, which would give it a root folder and
    // make it eligible for the merge.
    bare.Name = bare.SysPath = L"F:";
    bare.RootType = L"Local";
    bare.DiscID = L"99";
    ASSERT_EQ(source.roots.AddRecord(bare), CDBS_SUCCESS);
    // Differs from the source root in case only and must still be taken as the same share.
    int64_t here = target.Root(L"\\\\NAS\\share", L"Remote", L"");
    int64_t elsewhere = target.Root(L"/", L"Local", L"0");
    // Same kind as the source's disc and likewise without a root path. Two empty paths must not
    // count as a match, so the source disc has to be added as a root of its own.
    target.Root(L"Another disc", L"Norrith", L"8");
    // The map goes from a source root path to a root id in the target. The paths "Local\1A2B" and
    // "Local\0" do not match by themselves, so without this entry the C: root would be added as
    // new.
    std::map<std::wstring, int64_t> paths = {{L"Local\\1A2B", elsewhere}};
    // What an earlier merge mapped is gone: it would place this merge's assets.
    target.folders.GetIDMap()[7] = 3;

    ASSERT_EQ(target.roots.ImportRoots(&source.roots, &source.folders, 0, nullptr, &paths, nullptr), CDBS_SUCCESS);
    auto& map = target.roots.GetIDMap();
    EXPECT_EQ(map[shared], here);
    EXPECT_EQ(map[mapped], elsewhere);
    // Asked with count because the index operator would insert an entry for a missing id. The same
    // behaviour makes the two checks for values above zero work: an unmapped root would read as 0.
    EXPECT_EQ(map.count(bare.ID), 0u);
    EXPECT_TRUE(target.folders.GetIDMap().empty());
    ASSERT_GT(map[fresh], 0);
    ASSERT_GT(map[other], 0);
    EXPECT_EQ(std::set<int64_t>({here, elsewhere, map[fresh], map[other]}).size(), 4u);
    CDBFolderRootRec added;
    added.ID = map[fresh];
    ASSERT_EQ(target.roots.GetRecord(added), CDBS_SUCCESS);
    EXPECT_EQ(added.Name, L"/media/u/CARD");
    EXPECT_EQ(added.GetDisplayPath(), L"Removable\\00AB");
    CDBFolderRootList all;
    ASSERT_EQ(target.roots.GetRootList(&all, 0), CDBS_SUCCESS);
    // Three roots were in the target and two came in: the card and the disc. The share and the
    // mapped root went onto existing ones, and the bare root was left out.
    EXPECT_EQ(all.GetCount(), 5);
}

TEST_F(FolderTablesTest, BackupLocationsGiveRootsAndFolders) {
    FolderCatalog c(core.get());
    int64_t root = 0;
    // The parts are read in the order name, disc id, kind, and the blanks around the brackets are
    // ignored.
    ASSERT_EQ(c.folders.AddRootFromSpec(L" <Disc1,0001,CD/DVD,x> ", root), CDBS_SUCCESS);
    CDBFolderRootRec r;
    r.ID = root;
    ASSERT_EQ(c.roots.GetRecord(r), CDBS_SUCCESS);
    EXPECT_EQ(r.Name, L"Disc1");
    EXPECT_EQ(r.RootType, L"CD/DVD");
    EXPECT_EQ(r.DiscID, L"0001");
    int64_t folder = 0;
    // The last part of a location is the file, so only "Trip" becomes a folder. A location without
    // the bracketed part is refused below, although a root id is passed along.
    ASSERT_EQ(c.folders.GetOrCreateFolderFromLocation(L"<Disc1,0001,CD/DVD,x>:\\Trip\\img.jpg", root, 0, folder),
              CDBS_SUCCESS);
    EXPECT_EQ(c.PathOf(folder), L"Trip\\");
    EXPECT_EQ(c.folders.GetOrCreateFolderFromLocation(L"Trip\\img.jpg", root, 0, folder), CDBS_BAD_FOLDER_PATH);
    EXPECT_EQ(c.folders.AddRootFromSpec(L"Disc1,0001", root), CDBS_BAD_FOLDER_PATH);
    // The bracketed part is well formed in both, so the refusal comes from the "." and ".." among
    // the folder names.
    for (const wchar_t* location : {L"<D,1,CD/DVD,x>:\\..\\img.jpg", L"<D,1,CD/DVD,x>:\\a\\.\\img.jpg"})
        EXPECT_EQ(c.folders.GetOrCreateFolderFromLocation(location, root, 0, folder), CDBS_BAD_FOLDER_PATH);
}

// Walks down a random tree of 400 folders give every folder below the start once, parents
// before children and children in the order they were made, whether a level's children come
// from a seek per parent or from one walk of the parent tag (levels of many folders).
TEST_F(FolderTablesTest, SubtreeWalksFollowTheTreeAsMade) {
    FolderCatalog c(core.get());
    int64_t top = 0;
    const int64_t root = c.Root(L"C:", L"Local", L"1", &top);
    std::vector<int64_t> ids{top};
    std::vector<std::wstring> paths{L"\\"};
    std::map<int64_t, std::vector<int64_t>> children;
    // The seed is fixed and the raw generator output is used, without a distribution, so the
    // sequence of numbers, and with it the tree, is the same in each run.
    std::mt19937 random(106);
    for (int i = 0; i < 400; ++i) {
        // Most new folders go below recent ones, so the tree has both deep and wide parts.
        const size_t parent = random() % 3 ? ids.size() - 1 - random() % std::min<size_t>(ids.size(), 8)
                                           : random() % ids.size();
        // The number makes each name unique and the parent path exists already, so each round adds
        // exactly one folder. That keeps ids, paths and children in step with the table.
        const std::wstring path = paths[parent] + L"f" + std::to_wstring(i) + L"\\";
        const int64_t id = c.Path(root, path.c_str());
        ASSERT_NE(id, 0);
        children[ids[parent]].push_back(id);
        ids.push_back(id);
        paths.push_back(path);
    }
    // Works out the order from the test's own notes, without the table. Children are pushed last
    // to first, so the first one made is popped next: for children 1, 2, 3 the stack takes 3, 2, 1
    // and gives 1, followed by everything below it.
    auto expected = [&](int64_t start) {
        std::vector<int64_t> out, stack{start};
        while (!stack.empty()) {
            const int64_t id = stack.back();
            stack.pop_back();
            out.push_back(id);
            const auto& below = children[id];
            stack.insert(stack.end(), below.rbegin(), below.rend());
        }
        return out;
    };
    // From the whole tree down to the last folder made, which has no children and must give just
    // itself.
    for (size_t start : {size_t(0), size_t(1), size_t(17), size_t(200), ids.size() - 1}) {
        SCOPED_TRACE(start);
        EXPECT_EQ(c.Subtree(ids[start]), expected(ids[start]));
    }
}

TEST_F(FolderTablesTest, LoopsInTheRecordsEndWalks) {
    FolderCatalog c(core.get());
    int64_t root = c.Root(L"C:", L"Local", L"1");
    int64_t a = c.Path(root, L"\\a\\");
    int64_t b = c.Path(root, L"\\a\\b\\");
    // a's parent made b by hand: a -> b -> a.
    c.Poke(c.folders, a, "PRNT_ID", b);
    // Filled beforehand, like the id list below with its 99, to show that a failed walk leaves its
    // output empty and not half filled.
    std::wstring path = L"kept";
    EXPECT_EQ(c.folders.GetFolderPath(b, path), CDBS_TABLE_DAMAGED);
    EXPECT_EQ(path, L"");
    CDBIDVector ids;
    ids.Add(99);
    EXPECT_EQ(c.folders.GetSubtreeIDs(a, ids), CDBS_TABLE_DAMAGED);
    EXPECT_EQ(ids.GetCount(), 0);
    CDBFolderTree tree;
    EXPECT_EQ(c.folders.GetFolderTree(b, tree), CDBS_TABLE_DAMAGED);
    EXPECT_EQ(tree.GetCount(), 0);
    // Deleting walks the subtree as well, and the flag for children does not get it past the
    // damage.
    EXPECT_EQ(c.folders.DeleteFolderTree(a, 1), CDBS_TABLE_DAMAGED);
    EXPECT_NE(Log().find("Folder: the parent chain"), std::string::npos);
}

// Two programs create the same folder paths at once: each path exists once.
TEST_F(FolderTablesTest, TwoProgramsCreateEachFolderOnce) {
    std::wstring wide = folder.wstring();
    // Gives up the fixture's own connection first, since this test creates a whole catalog in the
    // same directory.
    core.reset();
    int64_t root = 0;
    {
        // The connection lives in this block so that it is closed before the fork. Each child
        // opens its own and inherits no open tables from the parent.
        CDBConnection c;
        ASSERT_EQ(CDBConnection().CreateCatalog(wide.c_str(), 0, 0), CDBS_SUCCESS);
        ASSERT_EQ(c.Connect(wide.c_str(), CDBConnectionCore::kShared), CDBS_SUCCESS);
        CDBTableManager* m = c.GetCore().GetTableManager();
        CDBFolderRootRec r;
        r.Name = L"/";
        r.RootType = L"Local";
        r.DiscID = L"1";
        int64_t rootFolder = 0;
        ASSERT_EQ(m->GetFolderRootTable()->AddRootWithFolder(m->GetFolderTable(), &r, &rootFolder), CDBS_SUCCESS);
        root = r.ID;
    }
    std::vector<pid_t> pids;
    for (int child = 0; child < 2; ++child) {
        pid_t pid = ::fork();
        // The child reports through its exit code, 1 for a failed connect and 2 for a failed path,
        // because gtest failures recorded here would not reach the parent. It leaves with _exit so
        // that the parent's destructors and exit handlers do not run a second time.
        if (pid == 0) {
            CDBConnection c;
            if (c.Connect(wide.c_str(), CDBConnectionCore::kShared) != CDBS_SUCCESS) ::_exit(1);
            CDBFolderTable* folders = c.GetCore().GetTableManager()->GetFolderTable();
            for (int i = 0; i < 200; ++i) {
                // One child counts up and the other down, so both meet paths that the other has
                // made or is just making. The upper levels are shared from the start.
                int k = child ? 199 - i : i;
                // For k = 137 the path is "\y7\m17\d137\". The month number modulo 10 equals the
                // year number, so a month never appears under two years.
                std::wstring path = L"\\y" + std::to_wstring(k % 10) + L"\\m" + std::to_wstring(k % 20) + L"\\d" +
                                    std::to_wstring(k) + L"\\";
                int created = 0;
                int64_t id = 0;
                // The other program may hold the append lock past the engine's tries (a sanitizer
                // build is slow): a locked answer is tried again, as a caller would.
                int result = CDBS_LOCKED;
                // Waits 2 ms before each try but the first, about one second in all for 500 tries.
                // Any answer other than CDBS_LOCKED ends the loop at once.
                for (int tries = 0; tries < 500 && result == CDBS_LOCKED; ++tries) {
                    if (tries) ::usleep(2000);
                    result = folders->GetOrCreateFolderPath(root, path.c_str(), 1, 0, created, id);
                }
                if (result != CDBS_SUCCESS) {
                    std::fprintf(stderr, "path %d: %d\n", k, result);
                    ::_exit(2);
                }
            }
            ::_exit(0);
        }
        pids.push_back(pid);
    }
    for (pid_t pid : pids) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    CDBConnection c;
    ASSERT_EQ(c.Connect(wide.c_str(), CDBConnectionCore::kShared), CDBS_SUCCESS);
    CDBFolderTable* folders = c.GetCore().GetTableManager()->GetFolderTable();
    std::vector<int64_t> ids;
    DATA4* data = folders->GetData();
    d4recCount(data);
    // Ids are gathered first and the paths read afterwards, since a path look-up may move the
    // current record from which d4skip steps. Deleted records stay in the file until it is packed
    // and are left out here.
    for (int r = d4top(data); r == 0; r = d4skip(data, 1))
        if (!d4deleted(data)) ids.push_back(folders->GetInt64Field("FOLDER_ID"));
    // A multiset keeps doubles, so a folder made twice raises the total above 231 and is also
    // named by the count check below.
    std::multiset<std::wstring> paths;
    for (int64_t id : ids) {
        std::wstring path;
        ASSERT_EQ(folders->GetFolderPath(id, path), CDBS_SUCCESS);
        paths.insert(path);
    }
    // The root folder, 10 years, 20 months (each below one year) and 200 days.
    EXPECT_EQ(paths.size(), 1u + 10 + 20 + 200);
    for (const std::wstring& p : paths) EXPECT_EQ(paths.count(p), 1u) << win::WideToUtf8(p);
    INDEX4* index = d4index(data, nullptr);
    ASSERT_NE(index, nullptr);
    // Both programs wrote the index too; i4check returns 0 when its entries agree with the
    // records.
    EXPECT_EQ(i4check(index), 0);
}

// dbfread and Perl XBase read the tables that the catalog writes.
TEST_F(FolderTablesTest, OutsideReadersReadTheTables) {
    if (!ToolAvailable("/usr/bin/python3 -c 'import dbfread'")) GTEST_SKIP() << "python3-dbfread is missing";
    {
        FolderCatalog c(core.get());
        int64_t root = c.Root(L"\\\\nas\\photos", L"Remote", L"");
        // Quotes and an accented letter in one path, to see how names reach a reader that does not
        // use this library.
        c.Path(root, L"\\Trip \"2009\"\\Día 1\\");
        for (CDBTableBase* t : std::initializer_list<CDBTableBase*>{&c.roots, &c.folders}) {
            INDEX4* index = d4index(t->GetData(), nullptr);
            ASSERT_NE(index, nullptr);
            EXPECT_EQ(i4check(index), 0);
            // Closed before Python opens the files, so that nothing is still waiting in a buffer.
            EXPECT_EQ(t->Close(), CDBS_SUCCESS);
        }
    }
    int status = 0;
    // Each line starts with the last six letters of the file name, so "ot.dbf" is the root table
    // and "er.dbf" the folder table. A field the table lacks prints as empty or -1: roots end in
    // -1, and folders show two blanks around an empty root path. Strict decoding makes text that
    // is not valid UTF-8 an error.
    std::string out = RunCommand(
        "/usr/bin/python3 -c \"import sys\nfrom dbfread import DBF\nfor name in sys.argv[1:]:\n"
        "  for r in DBF(name, encoding='utf-8', char_decode_errors='strict', ignore_missing_memofile=True):\n"
        "    print(name[-6:], r.get('NAME','').strip(), r.get('DB_RT_PATH','').strip(), int(r.get('PRNT_ID', -1)))\" " +
            File("FolderRoot.dbf") + " " + File("Folder.dbf") + " 2>&1",
        status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("ot.dbf \\\\nas\\photos Remote\\nas\\photos -1"), std::string::npos) << out;
    EXPECT_NE(out.find("er.dbf Trip \"2009\"  "), std::string::npos) << out;
    EXPECT_NE(out.find("er.dbf Día 1  "), std::string::npos) << out;
    std::string dump;
    if (ToolAvailable("which index_dump")) {
        EXPECT_TRUE(IndexDumpFindsTag(File("Folder.cdx"), "PRID_TAG", true, dump)) << dump;
        EXPECT_TRUE(IndexDumpFindsTag(File("Folder.cdx"), "NAME_TAG", false, dump)) << dump;
        // The index keeps the name in upper case, with the accented letter raised as well.
        EXPECT_NE(dump.find(win::WideToUtf8(L"DÍA 1")), std::string::npos) << dump;
    }
}

}  // namespace

namespace {

// The folder path and removability caches over a whole catalog.
TEST_F(FolderTablesTest, FolderPathAndRemovabilityCaches) {
    std::wstring wide = folder.wstring();
    core.reset();
    ASSERT_EQ(CDBConnection().CreateCatalog(wide.c_str(), 0, 0), CDBS_SUCCESS);
    CDBConnection c;
    ASSERT_EQ(c.Connect(wide.c_str(), CDBConnectionCore::kShared), CDBS_SUCCESS);
    CDBTableManager* m = c.GetCore().GetTableManager();
    // Makes a root and a path below it and returns both ids. The disc text serves as the name too,
    // which is what gives the share its root path.
    auto folderOn = [&](const wchar_t* kind, const wchar_t* disc, const wchar_t* path) {
        CDBFolderRootRec r;
        r.Name = disc;
        r.RootType = kind;
        r.DiscID = disc;
        int64_t rootFolder = 0, id = 0;
        int created = 0;
        EXPECT_EQ(m->GetFolderRootTable()->AddRootWithFolder(m->GetFolderTable(), &r, &rootFolder), CDBS_SUCCESS);
        EXPECT_EQ(m->GetFolderTable()->GetOrCreateFolderPath(r.ID, path, 1, 0, created, id), CDBS_SUCCESS);
        return std::pair(r.ID, id);
    };
    auto [discRoot, onDisc] = folderOn(L"CD/DVD", L"0001", L"\\Trip\\");
    auto [shareRoot, onShare] = folderOn(L"Remote", L"\\\\nas\\p", L"\\Photos\\2009\\");

    CDBFolderPath paths(&c.GetCore());
    CDBAssetRec first, second, missing;
    first.FolderID = second.FolderID = onShare;
    ASSERT_EQ(paths.FillAssetFolderPath(&first), CDBS_SUCCESS);
    EXPECT_EQ(first.FullPath, L"Photos\\2009\\");
    EXPECT_EQ(first.FolderRootID, shareRoot);
    // The second asset of the folder reads the cache: the folder record is gone by now.
    ASSERT_EQ(m->GetFolderTable()->DeleteFolderTree(onShare, 0), CDBS_SUCCESS);
    ASSERT_EQ(paths.FillAssetFolderPath(&second), CDBS_SUCCESS);
    EXPECT_EQ(second.FullPath, L"Photos\\2009\\");
    missing.FolderID = 9999;
    // Filled beforehand to show that a miss leaves the asset's path untouched, with no root id
    // set.
    missing.FullPath = L"kept";
    EXPECT_EQ(paths.FillAssetFolderPath(&missing), CDBS_NOT_FOUND);
    EXPECT_EQ(missing.FullPath, L"kept");
    EXPECT_EQ(missing.FolderRootID, 0);

    CDBIsFolderRemovable removable(&c.GetCore());
    CDBAssetRec a;
    a.FolderID = onDisc;
    ASSERT_EQ(removable.FillAssetRemovable(&a), CDBS_SUCCESS);
    EXPECT_EQ(a.Removable, 1);
    // The bit tells readers of the record that the removable value has been filled in, so that 0
    // can be told from not loaded.
    EXPECT_TRUE(a.PresentMask[0] & CDBIsFolderRemovable::kRemovableLoaded);
    bool flag = true;
    int64_t shareFolder = 0;
    // The share's root folder is used because the folder below it was deleted above. The flag
    // starts as true, so false proves that the call wrote it.
    ASSERT_EQ(m->GetFolderTable()->GetRootFolderID(shareRoot, shareFolder), CDBS_SUCCESS);
    ASSERT_EQ(removable.IsFolderRemovable(shareFolder, &flag), CDBS_SUCCESS);
    EXPECT_FALSE(flag);
    EXPECT_EQ(removable.IsFolderRemovable(9999, &flag), CDBS_NOT_FOUND);
    (void)discRoot;
}

}  // namespace

namespace {


// Full POSIX paths split at their volume's mount point; a card mounted elsewhere keeps
// its root, a network share is named by its source.
TEST_F(FolderTablesTest, PosixPathsMapOntoVolumeRoots) {
    FolderCatalog c(core.get());
    // A fixed list takes the place of the machine's real mounts. The volume number becomes eight
    // hex digits in the root path, so 0xABCD gives "Removable\0000ABCD". The network volumes have
    // the number 0 and are known by their source.
    CFixedVolumeQuery first({cattest::MakeVolume(L"/", L"/dev/sda1", L"ext4", 0x1A2B3C4D, false),
                             cattest::MakeVolume(L"/media/u/CARD", L"/dev/sdb1", L"vfat", 0xABCD, true),
                             cattest::MakeVolume(L"/mnt/nas", L"nas:/export/photos", L"nfs4", 0, false),
                             cattest::MakeVolume(L"/mnt/win", L"//server/share/", L"cifs", 0, false)});
    c.folders.SetVolumeQuery(&first);
    struct Case {
        const wchar_t *path, *rootName, *rootPath, *folderPath;
    } cases[] = {
        {L"/home/u/Photos/2009", L"/", L"Local\\1A2B3C4D", L"home\\u\\Photos\\2009\\"},
        {L"/media/u/CARD/DCIM/", L"/media/u/CARD", L"Removable\\0000ABCD", L"DCIM\\"},
        {L"/mnt/nas/2009/a:b\\c", L"\\\\nas\\export\\photos", L"Remote\\nas\\export\\photos", L"2009\\a:b%5Cc\\"},
        {L"/mnt/win/x", L"\\\\server\\share", L"Remote\\server\\share", L"x\\"},
        {L"/media/u/CARDS/x", L"/", L"Local\\1A2B3C4D", L"media\\u\\CARDS\\x\\"},
    };
    std::map<std::wstring, int64_t> folders;
    for (const Case& k : cases) {
        SCOPED_TRACE(win::WideToUtf8(k.path));
        int created = 0;
        int64_t id = 0;
        ASSERT_EQ(c.folders.FindOrCreateFolderByFullPath(k.path, 1, 0, created, id), CDBS_SUCCESS);
        EXPECT_EQ(created, 1);
        folders[k.path] = id;
        CDBFolderRec f;
        f.ID = id;
        ASSERT_EQ(c.folders.GetRecord(f), CDBS_SUCCESS);
        CDBFolderRootRec r;
        r.ID = f.RootID;
        ASSERT_EQ(c.roots.GetRecord(r), CDBS_SUCCESS);
        EXPECT_EQ(win::WideToUtf8(r.Name), win::WideToUtf8(k.rootName));
        EXPECT_EQ(win::WideToUtf8(r.GetDisplayPath()), win::WideToUtf8(k.rootPath));
        EXPECT_EQ(win::WideToUtf8(c.PathOf(id)), win::WideToUtf8(k.folderPath));
    }
    CDBFolderRootList roots;
    ASSERT_EQ(c.roots.GetRootList(&roots, 0), CDBS_SUCCESS);
    // Five paths but four roots, since the first and the last both lie on "/".
    EXPECT_EQ(roots.GetCount(), 4);

    // The card again, mounted at another point: the same root and folder.
    CFixedVolumeQuery second({cattest::MakeVolume(L"/", L"/dev/sda1", L"ext4", 0x1A2B3C4D, false),
                              cattest::MakeVolume(L"/media/u/CARD1", L"/dev/sdc1", L"vfat", 0xABCD, true)});
    c.folders.SetVolumeQuery(&second);
    int created = 0;
    int64_t id = 0;
    // Create is 0, so the call can succeed only by finding the folder made under the earlier mount
    // point.
    ASSERT_EQ(c.folders.FindOrCreateFolderByFullPath(L"/media/u/CARD1/DCIM", 0, 0, created, id), CDBS_SUCCESS);
    EXPECT_EQ(id, folders[L"/media/u/CARD/DCIM/"]);
    // POSIX names that are no folder names are refused.
    EXPECT_EQ(c.folders.FindOrCreateFolderByFullPath(L"/home/u/../x", 1, 0, created, id), CDBS_BAD_FOLDER_PATH);
}

}  // namespace
}  // namespace
}  // namespace FolderTablesTest_cpp
