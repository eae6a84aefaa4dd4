// The private-folder node over "AM_Zip.apl", with the host's password prompts faked; 7-Zip reads
// the archives back.
#include <gtest/gtest.h>

#ifdef LUMVUE_CODEC_PLUGINS

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Capabilities.h"
#include "CodecPlugIns.h"
#include "SevenZip.h"
#include "Data/ArchiveFolder.h"
#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "Data/FileOperation.h"
#include "Data/FileOperationEngine.h"
#include "Data/FolderFactory.h"
#include "Data/PrivateArchiveFolder.h"
#include "Data/PrivateFolderRoot.h"
#include "Data/RootFolders.h"
#include "PlugIns/PlugInKinds.h"

namespace PrivateFolderRootTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// What the prompts answer, in order: a password, or "new" for the create-new choice.
std::deque<std::wstring> g_answers;
int g_asked = 0;

int32_t AskPassword(std::wstring* text, int32_t* createNew, void*) {
    ++g_asked;
    *text = g_answers.empty() ? L"" : g_answers.front();
    if (!g_answers.empty()) g_answers.pop_front();
    *createNew = *text == L"new";
    if (*createNew) text->clear();
    return 0;
}
int32_t AskNewPassword(std::wstring* text, void*) {
    ++g_asked;
    *text = g_answers.empty() ? L"" : g_answers.front();
    if (!g_answers.empty()) g_answers.pop_front();
    return 0;
}

// The archive folders' plug-ins while it lives.
struct ArchivePlugIns {
    explicit ArchivePlugIns(const fs::path& dir) {
        fs::create_directories(dir / "run");
        EXPECT_TRUE(CArchiveFolder::InitArchiveFolders(&CodecPlugIns(), (dir / "run").wstring()));
    }
    ~ArchivePlugIns() { CArchiveFolder::TermArchiveFolders(); }
};

TEST(PrivateFolderRoot, LockedListsNothingUnlockedListsWhatTheArchivesHold) {
    char templ[] = "/tmp/lumvue-private-root-XXXXXX";
    const fs::path dir = mkdtemp(templ);
    const ArchivePlugIns plugIns(dir);
    SetPrivateFolderDialogHooks({nullptr, AskNewPassword, AskPassword});
    CDataManager manager;
    CPrivateFolderRoot root(manager, L"Private", CodecPlugIns().FindArchivePlugIn(L"zip"), dir / "data");

    CDirRefTable table(4);
    EXPECT_EQ(root.ListItems(table, false, false, nullptr), 1);
    EXPECT_EQ(table.GetCount(), 0);

    // "new", then a password too long (asked again), then a good one.
    g_asked = 0;
    g_answers = {L"new", std::wstring(40, L'x'), L"open sesame"};
    ASSERT_TRUE(root.Unlock(nullptr));
    EXPECT_EQ(g_asked, 3);
    fs::create_directories(dir / "Photos");
    std::ofstream(dir / "Photos" / "img.jpg") << "I";
    fs::path archive;
    ASSERT_EQ(root.Store().MoveItemIn(dir / "Photos" / "img.jpg", true, &archive), CPrivateFolderStore::kOK);
    fs::path empty;
    ASSERT_EQ(root.Store().CreateItemArchive(empty, L""), CPrivateFolderStore::kOK);
    // The archives' contents are the root's children; an empty archive adds nothing.
    ASSERT_EQ(root.ListItems(table, false, false, nullptr), 1);
    ASSERT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.GetAt(0)->GetPath(), archive.wstring() + L"/img.jpg");
    EXPECT_EQ(root.GetSourcePath(archive.wstring() + L"/Holiday/img.jpg"), (dir / "Photos/Holiday/img.jpg").wstring());
    EXPECT_EQ(root.GetSourcePath(L"/elsewhere/0.zip/x.jpg"), L"");
    EXPECT_EQ(root.FindEntryForPath(L"Private/img.jpg")->GetPath(), archive.wstring());
    EXPECT_EQ(root.FindEntryForPath(empty.wstring() + L"/img.jpg")->GetPath(), archive.wstring());
    EXPECT_TRUE(root.FindEntryForPath(L"Private/other.jpg").IsNull());

    root.Lock();
    CDirRefTable locked(4);
    EXPECT_EQ(root.ListItems(locked, false, false, nullptr), 1);
    EXPECT_EQ(locked.GetCount(), 0);
    EXPECT_TRUE(root.FindEntryForPath(L"Private/img.jpg").IsNull());
    // A wrong password is asked again; an empty answer stops.
    g_asked = 0;
    g_answers = {L"wrong", L""};
    EXPECT_FALSE(root.Unlock(nullptr));
    EXPECT_EQ(g_asked, 2);
    g_answers = {L"open sesame"};
    EXPECT_TRUE(root.Unlock(nullptr));
    SetPrivateFolderDialogHooks({});
    fs::remove_all(dir);
}

int32_t Yes(void*, int32_t, const std::wstring&) { return 1; }

// Requests through the private folder's node and its archives, as the browser runs them.
class PrivateFolderRequestsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char templ[] = "/tmp/lumvue-private-requests-XXXXXX";
        dir_ = mkdtemp(templ);
        setenv("XDG_DATA_HOME", (dir_ / "xdg").c_str(), 1);
        plugIns_.emplace(dir_);
        SetPrivateFolderDialogHooks({nullptr, AskNewPassword, AskPassword});
        manager_ = std::make_unique<CDataManager>();
        node_ = manager_->GetFolderFactory().GetSpecialEntry(CFolderFactory::kPrivateRootEntry);
        ASSERT_TRUE(node_);
        root_ = dynamic_cast<CPrivateFolderRoot*>(node_->GetFolder().get());
        ASSERT_NE(root_, nullptr);
        g_answers = {L"new", L"pw"};
        ASSERT_TRUE(root_->Unlock(nullptr));
        fs::create_directories(dir_ / "src" / "album" / "empty");
        for (const char* file : {"a.jpg", "b.jpg", "album/x.jpg"}) std::ofstream(dir_ / "src" / file) << file;
    }
    void TearDown() override {
        node_ = {};
        manager_.reset();
        SetPrivateFolderDialogHooks({});
        plugIns_.reset();
        unsetenv("XDG_DATA_HOME");
        fs::remove_all(dir_);
    }

    DirEntryRefCountPtr Disk(const fs::path& path) { return manager_->GetDirEntry(path.wstring()); }
    int32_t Run(int32_t code, std::vector<DirEntryRefCountPtr> items, const DirEntryRefCountPtr& target,
                const std::wstring& newName = {}, std::vector<std::wstring>* created = nullptr) {
        CFileOperationRequest request;
        request.operation = code;
        request.target = target;
        request.newName = newName;
        request.flags = kFileOpPermanent;
        request.ui.confirm = Yes;
        for (auto& item : items) request.AddEntry(item);
        int32_t result = -99;
        manager_->DoFileOperation(&request, nullptr, &result);
        if (created) *created = request.createdPaths;
        return result;
    }
    // The children of a folder item by name.
    std::map<std::wstring, DirEntryRefCountPtr> Children(const DirEntryRefCountPtr& folder) {
        CDirRefTable table(8);
        folder->GetFolder()->ListItems(table, true, false, nullptr);
        std::map<std::wstring, DirEntryRefCountPtr> children;
        for (int i = 0; i < table.GetCount(); ++i) children[table.GetAt(i)->GetName()] = table.GetAt(i);
        return children;
    }
    fs::path Opened() const { return root_->Store().GetOpenedPath(); }

    fs::path dir_;
    std::optional<ArchivePlugIns> plugIns_;
    std::unique_ptr<CDataManager> manager_;
    DirEntryRefCountPtr node_;
    CPrivateFolderRoot* root_ = nullptr;
};

TEST_F(PrivateFolderRequestsTest, ItemsComeInEncryptedAndShowAsTheNodesChildren) {
    // A moved file leaves its folder and the data manager; a copied folder stays, and keeps its
    // empty folder.
    std::vector<std::wstring> created;
    ASSERT_EQ(Run(kFileOpMove, {Disk(dir_ / "src" / "a.jpg")}, node_, {}, &created), 0);
    EXPECT_FALSE(fs::exists(dir_ / "src" / "a.jpg"));
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(fs::path(created[0]).parent_path(), Opened());
    ASSERT_EQ(Run(kFileOpCopy, {Disk(dir_ / "src" / "album")}, node_), 0);
    EXPECT_TRUE(fs::exists(dir_ / "src" / "album" / "x.jpg"));
    EXPECT_EQ(Run(kFileOpCopy, {}, node_), kFileOpNoFolder);
    // A shortcut into the private folder is no request it takes.
    EXPECT_EQ(Run(kFileOpShortcut, {Disk(dir_ / "src" / "b.jpg")}, node_), kFileOpNoFolder);

    auto children = Children(node_);
    ASSERT_EQ(children.size(), 2u);
    const DirEntryRefCountPtr a = children[L"a.jpg"], album = children[L"album"];
    ASSERT_TRUE(a && album);
    EXPECT_EQ(root_->GetSourcePath(a->GetPath()), (dir_ / "src" / "a.jpg").wstring());
    // The archive is shown by a private archive folder that reads members with the password.
    const DirEntryRefCountPtr archive = Disk(fs::path(a->GetPath()).parent_path());
    ASSERT_EQ(archive->GetFolderKind(), FolderKindPrivateArchive);
    auto* folder = static_cast<CPrivateArchiveFolder*>(archive->GetFolder().get());
    std::wstring local;
    ASSERT_TRUE(folder->GetInnerFolder()->GetLocalFilePath(a->GetPath(), local));
    std::ifstream in{fs::path(local)};
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "a.jpg");
    EXPECT_EQ(album->GetFolderKind(), FolderKindPrivateArchive);
    EXPECT_EQ(Children(album).size(), 2u);  // x.jpg and the empty folder

    // 7-Zip: every file member is AES-256; a wrong password fails the test, the right one passes.
    for (const fs::path& zip : root_->Store().ListItemArchives()) {
        const auto members = SevenZipMembers(zip, "pw");
        EXPECT_FALSE(members.empty()) << zip;
        for (const SevenZipMember& m : members) EXPECT_TRUE(m.folder || m.aes) << zip << " " << m.path;
        int status = -1;
        Shell("7z t -pwrong '" + zip.string() + "'", &status);
        EXPECT_NE(status, 0) << zip;
        Shell("7z t -ppw '" + zip.string() + "'", &status);
        EXPECT_EQ(status, 0) << zip;
    }
    const auto albumMembers = SevenZipMembers(fs::path(album->GetPath()).parent_path(), "pw");
    EXPECT_TRUE(std::any_of(albumMembers.begin(), albumMembers.end(),
                            [](const SevenZipMember& m) { return m.path == "album/empty" && m.folder; }));

    // Locked: the node and the archive folders list nothing, and the password handed to the
    // archive is wiped.
    const std::wstring key = folder->GetInnerFolder()->GetArchiveKey();
    root_->Lock();
    EXPECT_TRUE(Children(node_).empty());
    EXPECT_EQ(folder->ListItems(*std::make_unique<CDirRefTable>(4), false, false, nullptr), 0);
    EXPECT_FALSE(CArchiveFolder::Passwords().HasPassword(CArchiveFolder::Passwords().FindOrAdd(key, manager_.get())));
    EXPECT_EQ(Run(kFileOpCopy, {Disk(dir_ / "src" / "b.jpg")}, node_), kFileOpNoFolder);
}

// The passwords the root hands to its item archives go when its data manager closes.
TEST_F(PrivateFolderRequestsTest, HandedPasswordsGoWithTheDataManager) {
    ASSERT_EQ(Run(kFileOpCopy, {Disk(dir_ / "src" / "a.jpg")}, node_), 0);
    const auto children = Children(node_);  // lists through the item archives, handing them the password
    ASSERT_EQ(children.size(), 1u);
    const DirEntryRefCountPtr archive = Disk(fs::path(children.begin()->second->GetPath()).parent_path());
    ASSERT_EQ(archive->GetFolderKind(), FolderKindPrivateArchive);
    const std::wstring key =
        static_cast<CPrivateArchiveFolder*>(archive->GetFolder().get())->GetInnerFolder()->GetArchiveKey();
    CArchiveFolder::CPasswordCache& cache = CArchiveFolder::Passwords();
    const int index = cache.FindOrAdd(key, manager_.get());
    ASSERT_TRUE(cache.HasPassword(index));
    cache.RemoveEntriesOf(manager_.get());
    EXPECT_FALSE(cache.HasPassword(index));
    EXPECT_FALSE(cache.HasPassword(cache.FindOrAdd(key, manager_.get())));
}

TEST_F(PrivateFolderRequestsTest, NewFoldersRenamesAndDeletes) {
    // New folders: each in an archive of its own, without a restore record; a taken name gets
    // " (2)"; the root refuses a name it shows already.
    std::wstring made, second;
    ASSERT_TRUE(CreateNewFolder(node_, made));
    ASSERT_TRUE(CreateNewFolder(node_, second));
    const fs::path madeArchive = fs::path(made).parent_path(), secondArchive = fs::path(second).parent_path();
    EXPECT_EQ(madeArchive.parent_path(), Opened());
    EXPECT_EQ(fs::path(made).filename(), "New Folder");
    EXPECT_EQ(fs::path(second).filename(), "New Folder (2)");
    EXPECT_NE(madeArchive, secondArchive);
    EXPECT_FALSE(root_->Store().ReadRestoreRecord(madeArchive.filename().wstring()));
    std::wstring taken = root_->GetPath() + L"/New Folder";
    EXPECT_EQ(root_->CreateFolder(taken), 0);
    for (std::wstring bad : {root_->GetPath() + L"/a/b", root_->GetPath() + L"/..", root_->GetPath() + L"/q?",
                             std::wstring(L"/tmp/x")})
        EXPECT_EQ(root_->CreateFolder(bad), 0) << bad;

    // Into a folder inside an archive: a file comes in beside nothing of its name, once.
    auto children = Children(node_);
    const DirEntryRefCountPtr folder = children[L"New Folder"];
    ASSERT_TRUE(folder);
    std::vector<std::wstring> created;
    ASSERT_EQ(Run(kFileOpCopy, {Disk(dir_ / "src" / "b.jpg")}, folder, {}, &created), 0);
    EXPECT_EQ(created, std::vector<std::wstring>{made + L"/b.jpg"});
    EXPECT_EQ(Run(kFileOpCopy, {Disk(dir_ / "src" / "b.jpg")}, folder), kFileOpTargetExists);
    std::wstring sub;
    ASSERT_TRUE(CreateNewFolder(folder, sub));
    EXPECT_EQ(sub, made + L"/New Folder");
    for (const SevenZipMember& m : SevenZipMembers(madeArchive, "pw")) EXPECT_TRUE(m.folder || m.aes) << m.path;

    // Rename inside the archive.
    auto inside = Children(folder);
    ASSERT_TRUE(inside[L"b.jpg"]);
    ASSERT_EQ(Run(kFileOpRename, {inside[L"b.jpg"]}, folder, L"c.jpg"), 0);
    inside = Children(folder);
    EXPECT_TRUE(inside[L"c.jpg"] && !inside.count(L"b.jpg"));

    // Deleting a member keeps an archive that still holds something; deleting the last item of
    // an archive removes the archive, and the delete answers 0.
    ASSERT_EQ(Run(kFileOpDelete, {inside[L"c.jpg"]}, folder), 0);
    EXPECT_TRUE(fs::exists(madeArchive));
    ASSERT_EQ(Run(kFileOpDelete, {children[L"New Folder (2)"]}, node_), 0);
    EXPECT_FALSE(fs::exists(secondArchive));
    EXPECT_EQ(Children(node_).count(L"New Folder (2)"), 0u);
    // An item archive named itself goes only when empty; items outside are no request of the node.
    fs::path empty;
    ASSERT_EQ(root_->Store().CreateItemArchive(empty, L""), CPrivateFolderStore::kOK);
    ASSERT_EQ(Run(kFileOpDelete, {Disk(empty), Disk(madeArchive)}, node_), 0);
    EXPECT_FALSE(fs::exists(empty));
    EXPECT_TRUE(fs::exists(madeArchive));
    EXPECT_EQ(Run(kFileOpDelete, {Disk(dir_ / "src" / "b.jpg")}, node_), kFileOpNoFolder);
    EXPECT_TRUE(fs::exists(dir_ / "src" / "b.jpg"));
    const auto records = SevenZipMembers(Opened() / "Restore.zip", "pw");
    EXPECT_EQ(Run(kFileOpDelete, {Disk(Opened() / "Restore.zip")}, node_), kFileOpNoFolder);
    EXPECT_EQ(SevenZipMembers(Opened() / "Restore.zip", "pw").size(), records.size());
}

// The browse thread lists the node while the user interface locks and opens it again.
TEST_F(PrivateFolderRequestsTest, ListingWhileTheFolderIsLockedAndOpened) {
    ASSERT_EQ(Run(kFileOpCopy, {Disk(dir_ / "src" / "a.jpg")}, node_), 0);
    std::atomic<bool> done{false};
    std::atomic<int> listed{0};
    std::thread browse([&] {
        while (!done) {
            CDirRefTable table(4);
            root_->ListItems(table, false, false, nullptr);
            listed += table.GetCount();
            root_->FindEntryForPath(root_->GetPath() + L"/a.jpg");
            root_->IsInside((dir_ / "src" / "a.jpg").wstring());
        }
    });
    for (int i = 0; i < 20; ++i) {
        root_->Lock();
        EXPECT_TRUE(root_->Store().Unlock("pw"));
    }
    done = true;
    browse.join();
    CDirRefTable table(4);
    EXPECT_EQ(root_->ListItems(table, false, false, nullptr), 1);
    EXPECT_EQ(table.GetCount(), 1);
    EXPECT_FALSE(root_->IsInside((dir_ / "src" / "a.jpg").wstring()));  // never inside while locked either
}

TEST(PrivateFolderRoot, ArchiveFoldersAnswerOnlyInsideTheOpenedFolder) {
    char templ[] = "/tmp/lumvue-private-archive-XXXXXX";
    const fs::path dir = mkdtemp(templ);
    const ArchivePlugIns plugIns(dir);
    CDataManager manager;
    auto special = manager.GetFolderFactory().GetSpecialEntry(CFolderFactory::kPrivateRootEntry);
    ASSERT_TRUE(special);
    EXPECT_TRUE(dynamic_cast<CPrivateFolderRoot*>(special->GetFolder().get()));  // registered with the factory

    auto root = std::make_shared<CPrivateFolderRoot>(manager, L"Private", CodecPlugIns().FindArchivePlugIn(L"zip"),
                                                     dir / "data");
    ASSERT_TRUE(root->Store().CreateNew("pw"));
    std::ofstream(dir / "a.jpg") << "A";
    fs::path zip;
    ASSERT_EQ(root->Store().MoveItemIn(dir / "a.jpg", false, &zip), CPrivateFolderStore::kOK);
    const std::wstring inside = zip.wstring() + L"/a.jpg";
    CPrivateArchiveFolder bare(manager, zip.wstring(), root);
    CDirRefTable table(4);
    EXPECT_EQ(bare.ListItems(table, false, false, nullptr), 0);  // no inner folder: nothing
    EXPECT_FALSE(bare.Exists(inside));
    EXPECT_FALSE(bare.CanCreateFolders());
    EXPECT_EQ(bare.DoFileOperation(nullptr), kFileOpFailed);
    EXPECT_EQ(bare.GetKind(), FolderKindPrivateArchive);

    const auto folder = MakePrivateArchiveFolder(manager, zip.wstring(), root);
    EXPECT_EQ(folder->ListItems(table, false, false, nullptr), 1);
    EXPECT_EQ(table.GetCount(), 1);
    EXPECT_TRUE(folder->Exists(inside));
    EXPECT_TRUE(folder->CanCreateFolders());
    // The same member name in an archive outside does not count.
    fs::copy_file(zip, dir / "0.zip");
    EXPECT_FALSE(folder->Exists((dir / "0.zip/a.jpg").wstring()));
    folder->Lock();  // locking goes through the root only
    EXPECT_TRUE(folder->IsUnlocked());
    root->Lock();
    EXPECT_FALSE(folder->IsUnlocked());
    EXPECT_FALSE(folder->Exists(inside));
    EXPECT_EQ(folder->ListItems(table, false, false, nullptr), 0);
    fs::remove_all(dir);
}

// Folders with nothing behind them: a null folder, and a private archive folder whose inner
// folder was never attached.
TEST(PrivateFolderRoot, FoldersWithNothingBehindThemAnswerNo) {
    CDataManager manager;
    auto root = std::make_shared<CPrivateFolderRoot>(manager, L"Private", nullptr, "/nonexistent/data");
    CNullFolder null(manager, L"/x");
    CPrivateArchiveFolder bare(manager, L"/x/0.zip", root);
    struct Row { CVirtualFolder* folder; bool excluded; int32_t request; };
    const Row rows[] = {{&null, false, kFileOpNoFolder}, {&bare, true, kFileOpFailed}};
    for (const Row& row : rows) {
        CDirRefTable table(4);
        std::wstring path = L"/x/0.zip/new";
        CFileOperationRequest request;
        EXPECT_EQ(row.folder->ListItems(table, true, false, nullptr), 0) << row.folder->GetKind();
        EXPECT_EQ(table.GetCount(), 0);
        EXPECT_FALSE(row.folder->HasSubfolders());
        EXPECT_FALSE(row.folder->IsCatalogFolder());
        EXPECT_FALSE(row.folder->CanCreateFiles());
        EXPECT_EQ(row.folder->IsExcluded(false), row.excluded);
        EXPECT_EQ(row.folder->DoFileOperation(&request), row.request);
        EXPECT_EQ(row.folder->CreateFolderAt(path), 0);
    }
}

}  // namespace

// The items of the opened private folder are offered every request, and each then succeeds:
// renamed and deleted in their archives, copied and moved out.
TEST_F(PrivateFolderRequestsTest, CapabilitiesOfItsItemsMatchTheRequests) {
    fs::create_directories(dir_ / "out");
    for (const int32_t code : kCapabilityOperations) {
        SCOPED_TRACE(OperationName(code));
        const fs::path file = dir_ / "src" / (std::string(OperationName(code)) + ".jpg");
        std::ofstream(file) << "p";
        ASSERT_EQ(Run(kFileOpMove, {Disk(file)}, node_), 0);
        DirEntryRefCountPtr item = Children(node_)[file.filename().wstring()];
        ASSERT_TRUE(item);
        const std::wstring path = item->GetPath();
        const int answer = CapabilityAnswer(*item.GetPointer(), code);
        const bool intoOut = code == kFileOpMove || code == kFileOpCopy;
        const int32_t result = Run(code, {item}, intoOut ? Disk(dir_ / "out") : node_,
                                   code == kFileOpRename ? L"renamed.jpg" : L"");
        item = {};
        const auto children = Children(node_);
        const bool there = children.count(file.filename().wstring()) == 1;
        const bool out = fs::exists(dir_ / "out" / file.filename());
        const bool did = result == 0 && (code == kFileOpRename ? !there && children.count(L"renamed.jpg")
                                         : code == kFileOpDelete ? !there
                                         : code == kFileOpMove   ? !there && out
                                                                 : there && out);
        EXPECT_EQ(answer, int(did)) << result;
        EXPECT_EQ(answer, 1);
        if (code == kFileOpRename && children.count(L"renamed.jpg"))
            Run(kFileOpDelete, {children.at(L"renamed.jpg")}, node_);
    }
    // Locked, the node takes nothing and names no opened folder.
    ASSERT_TRUE(node_->GetPrivateArchiveEntry());
    EXPECT_EQ(node_->GetPrivateArchiveEntry()->GetPath(), Opened().wstring());
    EXPECT_TRUE(node_->CanAddItems());
    root_->Lock();
    EXPECT_FALSE(node_->CanAddItems());
    EXPECT_TRUE(node_->GetPrivateArchiveEntry().IsNull());
}

}  // namespace
}  // namespace PrivateFolderRootTest_cpp
#endif  // LUMVUE_CODEC_PLUGINS
