#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/FileOperation.h"
#include "Data/NorrithFolders.h"
#include "Data/RootFolders.h"
#include "Capabilities.h"
#include "Unprivileged.h"
#include "Win/TextCodec.h"

namespace ItemCapabilitiesTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

std::wstring W(const fs::path& p) { return win::Utf8ToWide(p.string()); }

struct TempDir {
    fs::path root;
    TempDir() {
        char templ[] = "/tmp/lumvue-caps-XXXXXX";
        root = mkdtemp(templ);
        chmod(root.c_str(), 0755);  // nobody walks in
    }
    ~TempDir() {
        // Read-only folders of the cases are opened again so that they can go.
        std::error_code error;
        for (auto it = fs::recursive_directory_iterator(root, error); it != fs::recursive_directory_iterator();
             it.increment(error))
            if (it->is_directory(error) && !it->is_symlink(error)) chmod(it->path().c_str(), 0777);
        fs::remove_all(root, error);
    }
};

// Runs the operation as the file list does: rename and delete in the item's folder, copy and
// move into `into`. Whether it did what it was asked (its result 0 and the disk changed).
bool Perform(CDataManager& manager, int32_t code, const fs::path& file, const fs::path& into) {
    CFileOperationRequest request;
    request.operation = code;
    request.flags = kFileOpPermanent | kFileOpNoConfirmFiles | kFileOpNoConfirmFolders | kFileOpNoConfirmReadOnly;
    if (code == kFileOpRename) request.newName = L"renamed.jpg";  // a copy or move would take it too
    const bool intoOther = code == kFileOpMove || code == kFileOpCopy;
    request.target = manager.GetDirEntry(W(intoOther ? into : file.parent_path()));
    request.AddEntry(manager.GetDirEntry(W(file)));
    int32_t result = -99;
    manager.DoFileOperation(&request, nullptr, &result);
    std::error_code error;
    const bool sourceThere = fs::exists(fs::symlink_status(file, error));
    const bool copied = fs::exists(into / file.filename(), error);
    switch (code) {
    case kFileOpRename: return result == 0 && !sourceThere && fs::exists(file.parent_path() / "renamed.jpg", error);
    case kFileOpDelete: return result == 0 && !sourceThere;
    case kFileOpMove: return result == 0 && !sourceThere && copied;
    default: return result == 0 && sourceThere && copied;
    }
}

// One folder of the table: made by root, asked and changed by nobody.
struct Case {
    const char* name;
    mode_t folderMode;
    mode_t fileMode;
    bool fileOwnedByNobody;
    bool expected[4];  // rename, delete, move, copy, as nobody
};

const Case kCases[] = {
    {"writable", 0777, 0644, false, {true, true, true, true}},
    {"read-only", 0555, 0644, false, {false, false, false, true}},
    {"sticky, another's file", 01777, 0644, false, {false, false, false, true}},
    {"sticky, own file", 01777, 0644, true, {true, true, true, true}},
    {"unreadable file", 0777, 0600, false, {true, true, true, false}},
    {"sticky folder of nobody", 01777, 0644, false, {true, true, true, true}},
};

// The case's folder for one operation, with "a.jpg" in it.
fs::path MakeCase(const fs::path& root, size_t index, int32_t code) {
    const Case& c = kCases[index];
    const fs::path folder = root / ("case" + std::to_string(index) + "-" + OperationName(code));
    fs::create_directory(folder);
    std::ofstream(folder / "a.jpg") << "picture";
    chmod((folder / "a.jpg").c_str(), c.fileMode);
    if (c.fileOwnedByNobody) {
        EXPECT_EQ(chown((folder / "a.jpg").c_str(), kNobody, kNobody), 0);
    }
    // The last case's folder belongs to nobody: the owner of a sticky folder may remove anything.
    if (index + 1 == std::size(kCases)) {
        EXPECT_EQ(chown(folder.c_str(), kNobody, kNobody), 0);
    }
    chmod(folder.c_str(), c.folderMode);
    return folder;
}

// Asks and runs every operation of every case's folder; prints each disagreement and answers
// their number.
int CheckCases(const fs::path& root, const fs::path& into, bool checkExpected) {
    int faults = 0;
    CDataManager manager;
    for (size_t i = 0; i < std::size(kCases); ++i)
        for (size_t op = 0; op < 4; ++op) {
            const int32_t code = kCapabilityOperations[op];
            const fs::path file = root / ("case" + std::to_string(i) + "-" + OperationName(code)) / "a.jpg";
            DirEntryRefCountPtr item = manager.GetDirEntry(W(file));
            const int answer = item ? CapabilityAnswer(*item.GetPointer(), code) : -2;
            item = {};
            const bool did = Perform(manager, code, file, into);
            if (answer != int(did) || (checkExpected && answer != int(kCases[i].expected[op]))) {
                std::fprintf(stderr, "%s, %s: answer %d, operation %s\n", kCases[i].name, OperationName(code), answer,
                             did ? "done" : "refused");
                ++faults;
            }
            fs::remove(into / "a.jpg");
        }
    return faults;
}

}  // namespace

// Every answer of the file-system folder equals what the operation then does, for a user
// without root's rights.
TEST(ItemCapabilities, AnswersMatchTheOperationsInRealFolders) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make folders of other owners";
    TempDir tree;
    const fs::path into = tree.root / "into";
    fs::create_directory(into);
    chmod(into.c_str(), 0777);
    for (size_t i = 0; i < std::size(kCases); ++i)
        for (int32_t code : kCapabilityOperations) MakeCase(tree.root, i, code);
    EXPECT_EQ(RunAsNobody([&] { return CheckCases(tree.root, into, true); }), 0);
}

// An item is in a read-only location exactly when its folder lets the user change nothing of
// it; a link answers for its target only when asked to.
TEST(ItemCapabilities, ReadOnlyLocationOfRealFolders) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make folders of other owners";
    TempDir tree;
    struct Row {
        const char* name;
        mode_t folderMode;
        bool readOnly;
    } rows[] = {
        {"writable", 0777, false},
        {"read-only", 0555, true},
        {"sticky", 01777, true},  // another's file may be neither renamed nor replaced
    };
    for (const Row& row : rows) {
        const fs::path folder = tree.root / row.name;
        fs::create_directory(folder);
        std::ofstream(folder / "a.jpg") << "picture";
    }
    // A link in the writable folder to the read-only folder's file.
    fs::create_symlink(tree.root / "read-only" / "a.jpg", tree.root / "writable" / "link.jpg");
    for (const Row& row : rows) chmod((tree.root / row.name).c_str(), row.folderMode);
    EXPECT_EQ(RunAsNobody([&] {
                  int faults = 0;
                  CDataManager manager;
                  for (const Row& row : rows) {
                      const DirEntryRefCountPtr item = manager.GetDirEntry(W(tree.root / row.name / "a.jpg"));
                      if (!item || item->IsReadOnlyLocation(0, true) != row.readOnly) {
                          std::fprintf(stderr, "%s: read-only location not %d\n", row.name, int(row.readOnly));
                          ++faults;
                      }
                  }
                  const DirEntryRefCountPtr link = manager.GetDirEntry(W(tree.root / "writable" / "link.jpg"));
                  if (!link || link->IsReadOnlyLocation(0, false) || !link->IsReadOnlyLocation(0, true)) {
                      std::fprintf(stderr, "link: the target's answer only when asked\n");
                      ++faults;
                  }
                  return faults;
              }),
              0);
}

// On a read-only mount neither rename, delete nor move is offered, even to root, and none
// succeeds; copy is.
TEST(ItemCapabilities, ReadOnlyMountRefusesChanges) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to mount";
    TempDir tree;
    const fs::path source = tree.root / "source", mounted = tree.root / "mounted", into = tree.root / "into";
    for (const fs::path& p : {source, mounted, into}) fs::create_directory(p), chmod(p.c_str(), 0777);
    for (int32_t code : kCapabilityOperations) {
        fs::create_directory(source / OperationName(code));
        chmod((source / OperationName(code)).c_str(), 0777);
        std::ofstream(source / OperationName(code) / "a.jpg") << "picture";
    }
    constexpr int kNoMount = 77;
    const int result = RunAsNobody(
        [&] {
            int faults = 0;
            CDataManager manager;
            for (int32_t code : kCapabilityOperations) {
                const fs::path file = mounted / OperationName(code) / "a.jpg";
                DirEntryRefCountPtr item = manager.GetDirEntry(W(file));
                const int answer = item ? CapabilityAnswer(*item.GetPointer(), code) : -2;
                if (!item || !item->IsReadOnlyLocation(0, true)) {
                    std::fprintf(stderr, "read-only mount, %s: not a read-only location\n", OperationName(code));
                    ++faults;
                }
                item = {};
                const bool did = Perform(manager, code, file, into);
                fs::remove(into / "a.jpg");
                if (answer != int(did) || answer != int(code == kFileOpCopy)) {
                    std::fprintf(stderr, "read-only mount, %s: answer %d, operation %s\n", OperationName(code), answer,
                                 did ? "done" : "refused");
                    ++faults;
                }
            }
            return faults;
        },
        [&] {
            // A mount namespace of the child's own: the mount goes with it.
            if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                mount(source.c_str(), mounted.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
                mount(nullptr, mounted.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
                return kNoMount;
            return 0;
        });
    if (result == kNoMount) GTEST_SKIP() << "no read-only bind mount can be made here (no mount namespace)";
    EXPECT_EQ(result, 0);
}

// The fixed items answer by their kind without asking a folder; an item of a catalogued disc
// can be neither changed nor copied, and its folder takes no request.
TEST(ItemCapabilities, FixedItemsAndCatalogOnlyFolders) {
    CDataManager manager;
    CFolderFactory& factory = manager.GetFolderFactory();
    struct Row {
        int entry;
        int32_t kind;
        bool fileSystem;
    } rows[] = {
        {CFolderFactory::kTopRootEntry, CDirEntry::kItemTopRoot, false},
        {CFolderFactory::kOfflineMediaEntry, CDirEntry::kItemOfflineMediaRoot, false},
        {CFolderFactory::kPrivateRootEntry, CDirEntry::kItemPrivateFolderRoot, false},
        {CFolderFactory::kDesktopEntry, CDirEntry::kItemDesktop, true},
    };
    for (const Row& row : rows) {
        const DirEntryRefCountPtr item = factory.GetSpecialEntry(row.entry);
        ASSERT_TRUE(item) << row.entry;
        EXPECT_EQ(item->GetItemKind(), row.kind);
        EXPECT_FALSE(item->CanDelete());
        EXPECT_FALSE(item->CanRename());
        EXPECT_FALSE(item->CanMove());
        EXPECT_FALSE(item->CanCopy());
        bool del = true, ren = true, move = true, copy = true, fileSystem = !row.fileSystem;
        item->GetCapabilities(del, ren, move, copy, fileSystem);
        EXPECT_FALSE(del || ren || move || copy) << row.entry;
        EXPECT_EQ(fileSystem, row.fileSystem) << row.entry;
    }
    EXPECT_FALSE(factory.GetSpecialEntry(CFolderFactory::kTopRootEntry)->CanAddItems());
    EXPECT_EQ(factory.GetSpecialEntry(CFolderFactory::kOnlineRootEntry)->GetItemKind(), CDirEntry::kItemOnline);
    EXPECT_TRUE(factory.GetSpecialEntry(CFolderFactory::kOnlineRootEntry)->IsOnlineItem());

    const DirEntryRefCountPtr disc = MakeNorrithEntry(manager, L"Summer", true);
    ASSERT_TRUE(disc);
    EXPECT_TRUE(disc->IsCatalogOnlyFolder(false));
    EXPECT_FALSE(disc->IsBrowsableFolder());
    FindData data;
    data.name = L"1.jpg";
    DirEntryRefCountPtr picture(new CDirEntry(L"Summer\\1.jpg", data));
    picture->SetParentFolder(disc->GetFolder());
    bool del = true, ren = true, move = true, copy = true, fileSystem = true;
    picture->GetCapabilities(del, ren, move, copy, fileSystem);
    EXPECT_FALSE(del || ren || move || copy || fileSystem);
    EXPECT_FALSE(picture->CanRename() || picture->CanDelete() || picture->CanMove() || picture->CanCopy());
    CFileOperationRequest request;
    request.operation = kFileOpDelete;
    request.target = disc;
    request.AddEntry(picture);
    EXPECT_EQ(disc->DoFileOperation(&request), kFileOpNoFolder);
}

// A file has no folder object: every folder question gives its no-folder answer and asks nothing.
TEST(ItemCapabilities, NoFolderAnswers) {
    TempDir tree;
    std::ofstream(tree.root / "a.jpg") << "x";
    CDataManager manager;
    const DirEntryRefCountPtr file = manager.GetDirEntry(W(tree.root / "a.jpg"));
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->HasNoFolderObject());
    EXPECT_FALSE(file->CanAddItems());
    EXPECT_FALSE(file->AllowsItemOperation(0, 0));
    EXPECT_EQ(file->GetItemOperationMask(), 0);
    EXPECT_FALSE(file->CanCreateFolders());
    EXPECT_FALSE(file->CanCreateFiles());
    EXPECT_FALSE(file->IsOnFixedMedia());
    EXPECT_EQ(file->GetDriveType(), 0);
    EXPECT_EQ(file->GetFolderState(), 0);
    EXPECT_FALSE(file->ContainsItem(file));
    EXPECT_FALSE(file->IsChildFolder(W(tree.root)));
    EXPECT_FALSE(file->SetFolderTypeFlag(true));
    EXPECT_FALSE(file->HasFolderTypeFlag(false));
    int32_t sort = 5;
    bool descending = true;
    EXPECT_FALSE(file->GetFolderSort(sort, descending, false));
    EXPECT_FALSE(file->SetFolderSort(3, false, false));
    EXPECT_FALSE(file->IsArchiveFolder(false));
    EXPECT_FALSE(file->IsCatalogOnlyFolder(false));
    EXPECT_FALSE(file->IsFolderShortcut());
    EXPECT_TRUE(file->ResolveFolderShortcut().IsNull());
    EXPECT_TRUE(file->GetPrivateArchiveEntry().IsNull());
    CDirRefTable table;
    EXPECT_EQ(file->EnumerateItems(table, true), 0);
    CFileOperationRequest request;
    EXPECT_EQ(file->DoFileOperation(&request), kFileOpNoFolder);
    EXPECT_TRUE(file->HasNoFolderObject());
    // The folder holding it answers for it: a file of a folder on disk is of the file system.
    EXPECT_TRUE(file->IsBrowsableFolder());

    const DirEntryRefCountPtr folder = manager.GetDirEntry(W(tree.root));
    EXPECT_TRUE(folder->HasNoFolderObject());
    EXPECT_TRUE(folder->CanAddItems());
    EXPECT_EQ(folder->GetItemOperationMask(), 7);
    EXPECT_FALSE(folder->HasNoFolderObject());
    EXPECT_EQ(folder->GetFolderState(), 1);
    EXPECT_TRUE(folder->IsChildFolder(W(tree.root)));
    EXPECT_FALSE(folder->IsChildFolder(W(tree.root / "a.jpg")));
}

// Symbolic links and desktop link files to folders list their targets; a loop and a dangling
// link have none, and a link to the folder that holds it resolves once, to that folder.
TEST(ItemCapabilities, FolderLinks) {
    TempDir tree;
    const fs::path target = tree.root / "target";
    fs::create_directory(target);
    std::ofstream(target / "x.jpg") << "x";
    fs::create_directory_symlink(target, tree.root / "link");
    std::ofstream(tree.root / "link.desktop") << "[Desktop Entry]\nType=Link\nURL=file://" << target.string() << "\n";
    std::ofstream(tree.root / "self.desktop")
        << "[Desktop Entry]\nType=Link\nURL=file://" << (tree.root / "self.desktop").string() << "\n";
    fs::create_symlink(tree.root / "loop", tree.root / "loop");
    fs::create_directory_symlink(tree.root, target / "up");
    fs::create_symlink(tree.root / "gone", tree.root / "dangling");
    fs::create_symlink(tree.root / "link", tree.root / "chain");

    CDataManager manager;
    const DirEntryRefCountPtr targetItem = manager.GetDirEntry(W(target));
    struct Row {
        fs::path link;
        fs::path target;  // empty: no target
    } rows[] = {
        {tree.root / "link", target},         {tree.root / "link.desktop", target},
        {target / "up", tree.root},           {tree.root / "loop", {}},
        {tree.root / "dangling", {}},         {tree.root / "self.desktop", {}},
        {tree.root / "chain", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.link.string());
        const DirEntryRefCountPtr link = manager.GetDirEntry(W(row.link));
        ASSERT_TRUE(link);
        EXPECT_EQ(link->IsFolderShortcut(), !row.target.empty());
        const DirEntryRefCountPtr resolved = link->ResolveFolderShortcut();
        EXPECT_EQ(resolved ? resolved->GetPath() : std::wstring(), row.target.empty() ? L"" : W(row.target));
        EXPECT_EQ(link->ResolveFolderShortcut(true), resolved);
        CDirRefTable listed, direct;
        EXPECT_EQ(link->EnumerateItems(listed, true), row.target.empty() ? 0 : 1);
        if (!row.target.empty()) {
            ASSERT_EQ(manager.GetDirEntry(W(row.target))->EnumerateItems(direct, true), 1);
            EXPECT_EQ(listed.GetCount(), direct.GetCount());
            EXPECT_GT(listed.GetCount(), 0);
        }
    }
    EXPECT_FALSE(targetItem->IsFolderShortcut());
    // A link that now points at a folder answers so once it is read again.
    const DirEntryRefCountPtr dangling = manager.GetDirEntry(W(tree.root / "dangling"));
    EXPECT_TRUE(dangling->ResolveFolderShortcut().IsNull());
    fs::create_directory(tree.root / "gone");
    EXPECT_TRUE(dangling->ResolveFolderShortcut().IsNull());  // the kept answer
    EXPECT_FALSE(dangling->ResolveFolderShortcut(true).IsNull());
    EXPECT_TRUE(dangling->IsFolderShortcut());
}

TEST(ItemCapabilities, CatalogReadOnly) {
    TempDir tree;
    std::ofstream(tree.root / "x.jpg") << "x";
    fs::create_directory(tree.root / "sub");
    fs::create_symlink(tree.root / "x.jpg", tree.root / "x-link.jpg");
    CDataManager manager;
    const struct {
        fs::path path;
        bool writable;  // the answer while the catalog can be written
    } rows[] = {
        {tree.root / "x.jpg", true},
        {tree.root / "sub", true},
        {tree.root / "x-link.jpg", true},
        {"/", false},  // a volume's root keeps no catalog values
    };
    for (bool readOnly : {false, true}) {
        manager.SetCatalogReadOnly(readOnly);
        for (const auto& row : rows) {
            SCOPED_TRACE(row.path.string() + (readOnly ? " read-only" : ""));
            const DirEntryRefCountPtr item = manager.GetDirEntry(W(row.path));
            ASSERT_TRUE(item);
            EXPECT_EQ(item->IsCatalogReadOnly(0, true), readOnly || !row.writable);
        }
    }
}

}  // namespace
}  // namespace ItemCapabilitiesTest_cpp
