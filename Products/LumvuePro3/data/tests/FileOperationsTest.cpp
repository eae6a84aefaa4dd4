/*
 * Runs copies, moves, deletes, renames, shortcuts, restores and developed versions on real files
 * in scratch folders, then checks the trees, the trash, the result codes and the catalog records.
 * A typical test lays out files with `Write`, sends a request through `FileOps::Run` and compares
 * the outcome with `Tree` or `Read`. The callbacks are free functions that take their answers from
 * globals, so a test sets those before it runs the request. Failures of the system are provoked by
 * arming `win::InjectFileFault` just before the call. An in-memory catalog keeps folders and
 * assets by ID, which lets tests see whether a record survived or was replaced.
 */
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <tuple>
#include <sstream>
#include <string>
#include <vector>

#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/FileOperationEngine.h"
#include "Data/Originals.h"
#include "Win/FileFaults.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"

namespace FileOperationsTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Set once by `TrashHome` before the first test. Trashed files are looked up below it in
// `Trash/files`.
fs::path g_dataHome;

// The trash of this program is its own: a data home under the build folder, on the same file
// system as the trees the tests make there.
class TrashHome : public testing::Environment {
public:
    // GoogleTest runs this before any test, so the variable is in place before the first delete.
    // The last argument of `setenv` replaces a value that is already set.
    void SetUp() override {
        std::string t = (fs::current_path() / "fileops-home-XXXXXX").string();
        ASSERT_NE(mkdtemp(t.data()), nullptr);
        g_dataHome = t;
        setenv("XDG_DATA_HOME", t.c_str(), 1);
    }
    void TearDown() override { fs::remove_all(g_dataHome); }
};
// The initializer registers the environment during static initialization, before the tests are
// run. GoogleTest takes ownership of the object, so nothing here deletes it.
const auto* const kTrashHome = testing::AddGlobalTestEnvironment(new TrashHome);

// A file that cannot be opened gives an empty string, just as an empty file does. Tests that need
// to know whether a file is there ask `fs::exists` or `Tree`.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Makes missing parent folders and replaces old contents. The stream is a temporary that closes at
// the end of the statement, so the bytes are written out before the next operation starts.
void Write(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// Takes the bytes of the path as UTF-8 and gives the wide form that the data manager and the
// catalog use.
std::wstring W(const fs::path& p) { return win::Utf8ToWide(p.string()); }

// Every entry below a folder with its bytes (links as their text), to compare trees whole.
std::map<std::string, std::string> Tree(const fs::path& root) {
    std::map<std::string, std::string> all;
    // `symlink_status` looks at the root itself without following a link. A missing root gives an
    // empty map, the same as an empty folder.
    if (!fs::exists(fs::symlink_status(root))) return all;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string rel = it->path().lexically_relative(root).string();
        // The link test has to come first, because `is_regular_file` follows links and would
        // record a link to a file as the file's bytes. The iterator does not descend into linked
        // folders by default.
        if (it->is_symlink()) all[rel] = "-> " + fs::read_symlink(it->path()).string();
        else if (it->is_regular_file()) all[rel] = Read(it->path());
        else all[rel] = "<dir>";
    }
    return all;
}

// Gives names without their folders, so a kept original shows up under the same name as its photo.
std::vector<std::string> Names(const CDirRefTable& table) {
    std::vector<std::string> names;
    for (int i = 0; i < table.GetCount(); ++i) names.push_back(win::WideToUtf8(table.GetAt(i)->GetName()));
    return names;
}

// Answers of the progress callback, by report kind; every call is counted.
struct Answers {
    // As the tests use them, `exists` 2 replaces the target, 7 keeps it and goes on, 0 cancels and
    // -1 ends with `kFileOpTargetExists`. `error` 1 tries again and 2 skips the item.
    int32_t progress = 1, exists = 0, error = 0;
    std::wstring rename;
    int asked = 0, errors = 0;
};
// Points at the `answers_` of the running test. `FileOps::SetUp` sets it, and it must be valid
// whenever a request carries the `Answer` callback.
Answers* g_answers = nullptr;
// Kind 0 returns before the counter, so `asked` counts questions and errors but not plain
// progress. Kind 2 is an error, and whatever else arrives is treated as the question about an
// existing target.
int32_t Answer(FileOperationProgress* p) {
    if (p->kind == 0) return g_answers->progress;
    ++g_answers->asked;
    if (p->kind == 2) return ++g_answers->errors, g_answers->error;
    // The new name goes back through the pointer in the report, before the answer itself is
    // returned.
    if (!g_answers->rename.empty()) *p->targetName = g_answers->rename;
    return g_answers->exists;
}

// Develop state by path, as the catalog keeps it.
struct StateCatalog : CNullCatalog {
    // An unknown path leaves `record` untouched. A known one fills the three fields kept here and
    // marks the words the caller asked for as read.
    int32_t LoadAsset(const std::wstring& path, uint32_t word1, uint32_t word2, CDBAssetRec& record) override {
        auto it = rows.find(path);
        if (it == rows.end()) return kCatalogNoDatabase;
        record.AssetID = it->second.AssetID;
        record.RawDate = it->second.RawDate;
        record.DevelopSettingsUsed = it->second.DevelopSettingsUsed;
        record.MarkRead(word1, word2);
        return kCatalogCreated;
    }
    // Updates the row of `FullPath`, or makes one if `add` is set. IDs are 500 plus the number of
    // rows after the insertion, so the first row gets 501.
    int32_t WriteAsset(CDBAssetRec& record, bool add) override {
        auto it = rows.find(record.FullPath);
        if (it == rows.end()) {
            if (!add) return kCatalogNoDatabase;
            it = rows.try_emplace(record.FullPath).first;
            it->second.AssetID = 500 + int64_t(rows.size());
        }
        record.AssetID = it->second.AssetID;
        // Only fields whose bit is set in the change mask are taken over, so a write of one field
        // leaves the other as it was.
        if (record.ChangedMask[1] & AssetMask2::RawDate) it->second.RawDate = record.RawDate;
        if (record.ChangedMask[1] & AssetMask2::DevelopSettingsUsed)
            it->second.DevelopSettingsUsed = record.DevelopSettingsUsed;
        return kCatalogCreated;
    }
    // Keyed by the full wide path, so a file that changes its path no longer finds its row.
    std::map<std::wstring, CDBAssetRec> rows;
};

// Folders by parent and name and assets by folder and name, as the catalog keeps them; a path
// names an asset when it ends with the asset's folder names below the root and its name.
struct TreeCatalog : StateCatalog {
    // `folder` is a key of `folders`. The asset stores no path, so moving or renaming a folder
    // changes the path of what lies in it without touching the assets.
    struct Asset {
        int64_t folder;
        std::wstring name;
        bool tagged;
    };
    // Starts with the name and puts folder names in front while climbing. For `d.jpg` in `album`
    // below `src` it goes from `/d.jpg` over `/album/d.jpg` to `/src/album/d.jpg` and further up.
    // It stops at a folder whose parent is 0, whose own name is left out, or at an ID that is not
    // there, so parents must never form a ring.
    std::wstring PathOf(const Asset& a) const {
        std::wstring path = L"/" + a.name;
        for (auto it = folders.find(a.folder); it != folders.end() && it->second.ParentID != 0;
             it = folders.find(it->second.ParentID))
            path = L"/" + it->second.Name + path;
        return path;
    }
    // The assets that `path` names.
    std::vector<int64_t> Find(const std::wstring& path) const {
        std::vector<int64_t> ids;
        for (const auto& [id, a] : assets) {
            const std::wstring tail = PathOf(a);
            // The tail begins with a slash, so a match starts at a name boundary: `/a.jpg` fits
            // the end of `dst/a.jpg` but not of `dst/Copy of a.jpg`.
            if (path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0)
                ids.push_back(id);
        }
        return ids;
    }
    // Looks among the assets first and falls back to the rows of `StateCatalog`. If several assets
    // fit, the one with the lowest ID is taken, since the map is ordered by ID.
    int32_t LoadAsset(const std::wstring& path, uint32_t word1, uint32_t word2, CDBAssetRec& record) override {
        const std::vector<int64_t> ids = Find(path);
        if (ids.empty()) return StateCatalog::LoadAsset(path, word1, word2, record);
        record.AssetID = ids[0];
        record.Tagged = assets[ids[0]].tagged ? kDBYes : kDBNo;
        record.MarkRead(word1, word2);
        return kCatalogCreated;
    }
    // Unlike `LoadAsset` this goes by ID and has no fallback to the state rows.
    int32_t GetAssetRecord(int64_t id, CDBAssetRec& record) override {
        auto it = assets.find(id);
        if (it == assets.end()) return kCatalogNoDatabase;
        record.AssetID = id;
        record.FolderID = it->second.folder;
        record.Name = it->second.name;
        record.Tagged = it->second.tagged ? kDBYes : kDBNo;
        return kCatalogCreated;
    }
    // The mask decides which field changes. The ID stays, which is how a renamed file keeps its
    // record.
    int32_t EditAsset(CDBAssetRec& record) override {
        auto it = assets.find(record.AssetID);
        if (it == assets.end()) return kCatalogNoDatabase;
        if (record.ChangedMask[0] & AssetMask1::Name) it->second.name = record.Name;
        if (record.ChangedMask[1] & AssetMask2::Tagged) it->second.tagged = record.Tagged == kDBYes;
        return kCatalogCreated;
    }
    // `id` is the source on entry and the new record on return. The tag is copied as it is, so an
    // untagged copy requires a further edit by the caller.
    int32_t CopyAsset(int64_t& id, int64_t folder, const std::wstring& name) override {
        if (!assets.count(id) || !folders.count(folder)) return kCatalogNoDatabase;
        const Asset copy{folder, name, assets[id].tagged};
        // The source is read into `copy` beforehand, because this line overwrites `id` with the
        // new number.
        assets[id = ++next] = copy;
        return kCatalogCreated;
    }
    // Both IDs are checked first, since indexing a map with an unknown key would add an empty
    // entry.
    int32_t SetAssetFolder(int64_t id, int64_t folder) override {
        if (!assets.count(id) || !folders.count(folder)) return kCatalogNoDatabase;
        assets[id].folder = folder;
        return kCatalogCreated;
    }
    int32_t DeleteAsset(int64_t id) override { return assets.erase(id) ? kCatalogCreated : kCatalogNoDatabase; }
    // Removes the folder record alone. Subfolders and assets that refer to the ID stay in their
    // maps.
    int32_t DeleteFolder(int64_t id) override { return folders.erase(id) ? kCatalogCreated : kCatalogNoDatabase; }
    // A folder is identified by root, parent and exact name. Without `create` a missing one is an
    // error; with it a record is made under the next free ID and handed back.
    int32_t GetFolderInfo(int64_t root, int64_t parent, const std::wstring& name, bool create, bool excluded,
                          CDBFolderRec& record) override {
        for (const auto& [id, f] : folders)
            if (f.RootID == root && f.ParentID == parent && f.Name == name) return record = f, kCatalogCreated;
        if (!create) return kCatalogNoDatabase;
        CDBFolderRec& f = folders[++next];
        f.ID = next;
        f.RootID = root;
        f.ParentID = parent;
        f.Name = name;
        f.Excluded = excluded ? kDBYes : kDBNo;
        record = f;
        return kCatalogCreated;
    }
    int32_t GetFolderInfoByID(int64_t id, CDBFolderRec& record) override {
        auto it = folders.find(id);
        return it == folders.end() ? kCatalogNoDatabase : (record = it->second, kCatalogCreated);
    }
    // Replaces the whole record, so the caller has to pass one that was read completely and then
    // changed.
    int32_t EditFolder(const CDBFolderRec& record) override {
        auto it = folders.find(record.ID);
        return it == folders.end() ? kCatalogNoDatabase : (it->second = record, kCatalogCreated);
    }
    // Flags this one folder; the records of its subfolders are not changed.
    int32_t SetFolderExclusionState(int64_t id, bool excluded) override {
        auto it = folders.find(id);
        if (it == folders.end()) return kCatalogNoDatabase;
        it->second.Excluded = excluded ? kDBYes : kDBNo;
        return kCatalogCreated;
    }
    // Changing the parent of the top folder moves everything below it, because paths are built by
    // climbing the parents.
    int32_t MoveFolderTree(int64_t id, int64_t parent) override {
        if (!folders.count(id) || !folders.count(parent)) return kCatalogNoDatabase;
        folders[id].ParentID = parent;
        return kCatalogCreated;
    }
    std::map<int64_t, CDBFolderRec> folders;
    std::map<int64_t, Asset> assets;
    // Shared by folders and assets, so no number is ever given to both. The first one handed out
    // is 101.
    int64_t next = 100;
};

// A data manager whose volumes have catalog root records once `root` is set.
struct RootManager : CDataManager {
    using CDataManager::CDataManager;
    // Gives the same root for every volume, so a move to the other file system stays within one
    // root and can keep its record.
    int64_t GetRootID(const std::wstring&, const std::wstring&, FolderKind, bool, bool*) override { return root; }
    int64_t root = 0;
};

// `FileOps::Run` installs `ConfirmAnswer` only from 0 upwards. In the tests 0 declines and 1
// agrees.
int32_t g_confirm = -1;  // -1: no callback
// The text numbers of the questions in the order they were put, declined ones included.
std::vector<int32_t> g_questions;
// The failures the request reported: path, code, operation and system code.
std::vector<std::tuple<std::wstring, int32_t, int32_t, uint32_t>> g_reports;
// Hands the code back unchanged, so that recording a failure does not alter it.
int32_t RecordReport(const CFileOperationRequest* request, const std::wstring& path, int32_t code, uint32_t systemError) {
    g_reports.emplace_back(path, code, request->operation, systemError);
    return code;
}
int32_t ConfirmAnswer(void*, int32_t id, const std::wstring&) {
    g_questions.push_back(id);
    return g_confirm;
}

// A data manager over scratch trees: one in the build folder and one on another file system.
class FileOps : public testing::Test {
protected:
    // `here_` shares the build folder's file system with the trash. `there_` is on `/dev/shm`, a
    // separate memory file system on Linux, where a plain rename from `here_` cannot reach, so a
    // move has to copy and delete.
    void SetUp() override {
        here_ = Make(fs::current_path() / "fileops-XXXXXX");
        there_ = Make(fs::path("/dev/shm") / "lumvue-fileops-XXXXXX");
        // The rule goes by the exact spelling of the extension: `IMG.CR2` is a RAW file here,
        // `trip.nef` is not. Without a dot `rfind` gives `npos`, which plus 1 is 0, so the whole
        // path is compared and fits none.
        manager_.SetRawSidecarTest([](const std::wstring& path) {
            const std::wstring e = path.substr(path.rfind(L'.') + 1);
            return e == L"NEF" || e == L"crw" || e == L"CR2";
        });
        // These globals outlive a test, so each one starts by clearing what the last one left.
        g_answers = &answers_;
        g_confirm = -1;
        g_questions.clear();
        g_reports.clear();
    }
    void TearDown() override {
        // Disarms a fault the test may not have reached, which could otherwise fail a call in a
        // later test.
        win::InjectFileFault(win::FileCall::Any, 0, 0);
        fs::remove_all(here_);
        fs::remove_all(there_);
    }
    // The pattern must end in six X characters, as `mkdtemp` demands. EXPECT is used because
    // ASSERT cannot stand in a function that returns a value.
    static fs::path Make(const fs::path& pattern) {
        std::string t = pattern.string();
        EXPECT_NE(mkdtemp(t.data()), nullptr);
        return t;
    }
    // Asks the manager for the entry at the time of the call, so the file normally has to be on
    // disk before.
    DirEntryRefCountPtr Item(const fs::path& p) { return manager_.GetDirEntry(W(p)); }

    // Runs a request of `code` over `items` into (or in) `folder`, as the folder's dispatch does.
    int32_t Run(int32_t code, std::vector<fs::path> items, const fs::path& folder, bool withProgress = true,
                uint32_t flags = 0, const std::wstring& newName = {}) {
        // The request is kept in a member, so a test can still read `processed` and the result
        // tables after the run.
        request_ = std::make_unique<CFileOperationRequest>();
        request_->operation = code;
        request_->flags = flags;
        request_->newName = newName;
        request_->target = Item(folder);
        // Without the callback nobody can answer a question about an existing target or an error,
        // which is a case of its own in the tests.
        if (withProgress) request_->progress = Answer;
        if (g_confirm >= 0) request_->ui.confirm = ConfirmAnswer;
        request_->ui.reportError = RecordReport;
        for (auto& p : items) request_->AddEntry(Item(p));
        // A number to recognise a run that never wrote its result.
        int32_t result = -99;
        manager_.DoFileOperation(request_.get(), nullptr, &result);
        return result;
    }

    // Declared before `manager_`, which holds its address, so the catalog is built first and
    // destroyed last.
    TreeCatalog catalog_;
    RootManager manager_{&catalog_};
    fs::path here_, there_;
    Answers answers_;
    std::unique_ptr<CFileOperationRequest> request_;
};

// A RAW file takes the sidecar named by its stem (`a.NEF`, `a.xmp`), other files the one that adds
// to the full name (`a.jpg.xmp`). A `.thm` goes by the stem of its `.crw` or `.avi`. A sidecar
// that is itself selected takes nothing along, not even a file of its name in `[Originals]`.
TEST_F(FileOps, CompanionsFollowTheirRule) {
    const fs::path d = here_;
    for (const char* f : {"IMG_1.crw", "IMG_1.thm", "clip.avi", "clip.thm", "clip.avi.xmp", "a.NEF", "a.xmp",
                          "a.jpg", "a.jpg.xmp", "b.xmp", "[Originals]/b.xmp", "photo.jpg", "photo.jpg.xmp",
                          "[Originals]/photo.jpg", "x.crw", "x.avi", "x.thm"})
        Write(d / f, f);
    struct Case {
        std::vector<const char*> selected;
        std::vector<std::vector<std::string>> companions;
    } cases[] = {
        {{"IMG_1.crw", "IMG_1.thm"}, {{}, {}}},  // a selected file is nobody's companion
        {{"clip.avi"}, {{"clip.thm", "clip.avi.xmp"}}},
        {{"a.NEF"}, {{"a.xmp"}}},
        {{"a.jpg"}, {{"a.jpg.xmp"}}},
        {{"b.xmp"}, {{}}},
        {{"photo.jpg"}, {{"photo.jpg.xmp", "photo.jpg"}}},  // the kept original last
        {{"x.crw", "x.avi"}, {{"x.thm"}, {}}},               // a shared companion to the first only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected[0]);
        CFileOperationRequest request;
        request.operation = kFileOpCopy;
        for (const char* s : c.selected) request.AddEntry(Item(d / s));
        // Comes after all items are added, because the rule depends on the whole selection:
        // `IMG_1.thm` is no companion once it is selected, and `x.thm` goes to the first of two
        // claimants.
        request.EnsureCompanionFiles();
        ASSERT_EQ(request.GetEntryCount(), c.companions.size());
        for (unsigned i = 0; i < request.GetEntryCount(); ++i)
            EXPECT_EQ(Names(request.GetEntry(i)->companions), c.companions[i]);
    }
    // The same `photo.jpg` has two companions when copied, but a shortcut takes none.
    CFileOperationRequest shortcut;
    shortcut.operation = kFileOpShortcut;
    shortcut.AddEntry(Item(d / "photo.jpg"));
    shortcut.EnsureCompanionFiles();
    EXPECT_EQ(shortcut.GetEntry(0)->companions.GetCount(), 0);
}

// Each source file holds a different letter, so the bytes at the target tell which file arrived
// under which name.
TEST_F(FileOps, CopyAndMoveCarryCompanionsUnderTheNewName) {
    Write(here_ / "src" / "photo.jpg", "P");
    Write(here_ / "src" / "photo.jpg.xmp", "X");
    Write(here_ / "src" / "[Originals]" / "photo.jpg", "O");
    fs::create_directories(here_ / "dst");
    // A single item with a new name: the companions take names made from it; the kept
    // original goes into the target's originals folder, which is made.
    ASSERT_EQ(Run(kFileOpCopy, {here_ / "src" / "photo.jpg"}, here_ / "dst", true, 0, L"trip.jpg"), 0);
    EXPECT_EQ(Tree(here_ / "dst"), (std::map<std::string, std::string>{
                                       {"trip.jpg", "P"}, {"trip.jpg.xmp", "X"}, {"[Originals]", "<dir>"},
                                       {"[Originals]/trip.jpg", "O"}}));
    // Onto itself: "Copy of", then "Copy (2) of", the sidecar following.
    ASSERT_EQ(Run(kFileOpCopy, {here_ / "dst" / "trip.jpg"}, here_ / "dst"), 0);
    // `Copy of trip.jpg` is taken by the previous run, so the name gets the number 2, and the
    // sidecar takes the same number.
    ASSERT_EQ(Run(kFileOpCopy, {here_ / "dst" / "trip.jpg"}, here_ / "dst"), 0);
    EXPECT_EQ(Read(here_ / "dst" / "Copy of trip.jpg"), "P");
    EXPECT_EQ(Read(here_ / "dst" / "Copy of trip.jpg.xmp"), "X");
    EXPECT_EQ(Read(here_ / "dst" / "Copy (2) of trip.jpg.xmp"), "X");
    EXPECT_EQ(Read(here_ / "dst" / "[Originals]" / "trip.jpg"), "O");  // never copied into itself

    // A move within its own folder leaves the item and its companions alone.
    const auto before = Tree(here_ / "src");
    // Succeeds without doing anything, rather than choosing a "Copy of" name as a copy would.
    EXPECT_EQ(Run(kFileOpMove, {here_ / "src" / "photo.jpg"}, here_ / "src"), 0);
    EXPECT_EQ(Tree(here_ / "src"), before);
    // A move to another file system: sources gone, companions along, result tables right.
    ASSERT_EQ(Run(kFileOpMove, {here_ / "src" / "photo.jpg"}, there_), 0);
    EXPECT_EQ(Tree(there_), (std::map<std::string, std::string>{{"photo.jpg", "P"}, {"photo.jpg.xmp", "X"},
                                                                 {"[Originals]", "<dir>"}, {"[Originals]/photo.jpg", "O"}}));
    // The kept original has left, but its emptied folder stays behind.
    EXPECT_EQ(Tree(here_ / "src"), (std::map<std::string, std::string>{{"[Originals]", "<dir>"}}));
    CDirRefTable created, gone, replaced;
    request_->GetResultItems(false, &created, &gone, &replaced);
    // The `[Originals]` folder that had to be made is listed before the original put into it. On
    // the other side three files are gone: photo, sidecar and original.
    EXPECT_EQ(Names(created), (std::vector<std::string>{"photo.jpg", "photo.jpg.xmp", "[Originals]", "photo.jpg"}));
    EXPECT_EQ(gone.GetCount(), 3);
    EXPECT_EQ(replaced.GetCount(), 0);
}

// What each answer to "the target exists" does, for copy and move. A main item that is not
// copied or moved keeps the target's companions byte-identical.
TEST_F(FileOps, AnswersToAnExistingTarget) {
    // Answer 2 replaces, 7 keeps the target and goes on, 0 cancels and -1 reports the existing
    // target. Without a callback the target is kept and the run still returns 0.
    struct Case {
        int32_t code, answer;
        bool withProgress;
        int32_t result;
        bool replaced;
    } cases[] = {
        {kFileOpCopy, 0, true, kFileOpCancelled, false},   {kFileOpCopy, -1, true, kFileOpTargetExists, false},
        {kFileOpCopy, 2, true, 0, true},                    {kFileOpCopy, 7, true, 0, false},
        {kFileOpCopy, 0, false, 0, false},                  {kFileOpMove, 0, true, kFileOpCancelled, false},
        {kFileOpMove, 2, true, 0, true},                    {kFileOpMove, 7, true, 0, false},
        {kFileOpMove, 0, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " answer " << c.answer);
        // Both folders are rebuilt for each case, since a replacing or moving case has changed
        // them.
        fs::remove_all(here_ / "s");
        fs::remove_all(here_ / "t");
        Write(here_ / "s" / "a.jpg", "source");
        Write(here_ / "s" / "a.jpg.xmp", "source xmp");
        Write(here_ / "s" / "[Originals]" / "a.jpg", "source original");
        Write(here_ / "t" / "a.jpg", "target");
        Write(here_ / "t" / "a.jpg.xmp", "target xmp");
        Write(here_ / "t" / "[Originals]" / "a.jpg", "target original");
        ::chmod((here_ / "t" / "a.jpg").c_str(), 0444);  // a read-only target is no obstacle
        const auto target = Tree(here_ / "t");
        answers_.exists = c.answer;
        EXPECT_EQ(Run(c.code, {here_ / "s" / "a.jpg"}, here_ / "t", c.withProgress), c.result);
        if (c.replaced) {
            EXPECT_EQ(Read(here_ / "t" / "a.jpg"), "source");
            EXPECT_EQ(Read(here_ / "t" / "a.jpg.xmp"), "source xmp");
            EXPECT_EQ(Read(here_ / "t" / "[Originals]" / "a.jpg"), "source original");
        } else {
            // For moves too the source sidecar must remain in place: companions do not travel when
            // their main item stays.
            EXPECT_EQ(Tree(here_ / "t"), target);
            EXPECT_EQ(Read(here_ / "s" / "a.jpg.xmp"), "source xmp");
        }
    }
}

// The fault arguments are the kind of call, which one of them fails, and the system's error. It
// hits that one call, so a second try of the same open goes through.
TEST_F(FileOps, ErrorsAreRetriedOrSkipped) {
    Write(here_ / "s" / "a.jpg", "a");
    Write(here_ / "s" / "a.jpg.xmp", "ax");
    Write(here_ / "s" / "b.jpg", "b");
    fs::create_directories(here_ / "t");
    // Retry: the failed open is tried again and succeeds.
    answers_.error = 1;
    win::InjectFileFault(win::FileCall::Open, 1, EACCES);
    EXPECT_EQ(Run(kFileOpCopy, {here_ / "s" / "a.jpg", here_ / "s" / "b.jpg"}, here_ / "t"), 0);
    EXPECT_EQ(answers_.errors, 1);
    // Both photos and the sidecar of the first: the retried item lost nothing.
    EXPECT_EQ(Tree(here_ / "t").size(), 3u);
    // Skip: the item and its companion stay behind, the run goes on.
    fs::remove_all(here_ / "t");
    fs::create_directories(here_ / "t");
    answers_.error = 2;
    win::InjectFileFault(win::FileCall::Open, 1, ENOSPC);
    EXPECT_EQ(Run(kFileOpCopy, {here_ / "s" / "a.jpg", here_ / "s" / "b.jpg"}, here_ / "t"), 0);
    EXPECT_EQ(Tree(here_ / "t"), (std::map<std::string, std::string>{{"b.jpg", "b"}}));
    // Without an answer the error ends the run with the system's code.
    win::InjectFileFault(win::FileCall::Open, 1, ENOSPC);
    // `answers_.error` is still 2, but without the progress callback nobody reads it.
    EXPECT_EQ(Run(kFileOpCopy, {here_ / "s" / "a.jpg"}, here_ / "t", false), kFileOpSystemError);
}

// Copying a folder into itself would keep finding its own copies. The second attempt names the
// inner folder through the link `way-in`, so comparing the path texts alone would not notice it.
TEST_F(FileOps, TargetsInsideASourceAndOverlongPathsChangeNothing) {
    Write(here_ / "trip" / "day" / "p.jpg", "p");
    fs::create_directory_symlink(here_ / "trip" / "day", here_ / "way-in");
    const auto before = Tree(here_);
    EXPECT_EQ(Run(kFileOpCopy, {here_ / "trip"}, here_ / "trip" / "day"), kFileOpQuiet);
    EXPECT_EQ(Run(kFileOpMove, {here_ / "trip"}, here_ / "way-in"), kFileOpQuiet);
    EXPECT_EQ(Tree(here_), before);

    // A target path of PATH_MAX bytes and more: -16.
    fs::path deep = here_ / "deep";
    while (deep.string().size() < PATH_MAX - 300) deep /= std::string(200, 'd');
    // The loop ends with a path between `PATH_MAX - 300` and `PATH_MAX - 100` bytes, short enough
    // for the folder itself to be made while the added file name crosses the limit.
    fs::create_directories(deep);
    const std::string name(PATH_MAX - deep.string().size(), 'n');  // with the slash: PATH_MAX + 1
    Write(here_ / "short.jpg", "s");
    EXPECT_EQ(Run(kFileOpCopy, {here_ / "short.jpg"}, deep, true, 0, win::Utf8ToWide(name)), kFileOpTooLong);
    // Here the folder path is short and the single name is too long: 256 bytes, one more than the
    // usual limit of 255 for a name.
    EXPECT_EQ(Run(kFileOpCopy, {here_ / "short.jpg"}, here_, true, 0, win::Utf8ToWide(std::string(256, 'n'))),
              kFileOpTooLong);
}

TEST_F(FileOps, CopiedFolderKeepsLinksAsLinksAndRawTargetLosesItsDevelopedVersion) {
    Write(here_ / "outside.jpg", "o");
    Write(here_ / "trip" / "a.jpg", "a");
    fs::create_symlink(here_ / "outside.jpg", here_ / "trip" / "link.jpg");
    ASSERT_EQ(Run(kFileOpCopy, {here_ / "trip"}, there_), 0);
    // The link must still point to the file outside the folder, and not have become a copy of its
    // bytes.
    EXPECT_EQ(fs::read_symlink(there_ / "trip" / "link.jpg"), here_ / "outside.jpg");
    EXPECT_EQ(Read(there_ / "trip" / "a.jpg"), "a");

    // The JPEG in `[Developed]` was made from the old RAW file. Once that is replaced, it would
    // show a picture that no longer belongs to the file, so it has to go.
    Write(here_ / "s" / "IMG.CR2", "new raw");
    Write(here_ / "t" / "IMG.CR2", "old raw");
    Write(here_ / "t" / "[Developed]" / "IMG.CR2.jpg", "developed");
    answers_.exists = 2;
    ASSERT_EQ(Run(kFileOpCopy, {here_ / "s" / "IMG.CR2"}, here_ / "t"), 0);
    EXPECT_EQ(Read(here_ / "t" / "IMG.CR2"), "new raw");
    EXPECT_FALSE(fs::exists(here_ / "t" / "[Developed]" / "IMG.CR2.jpg"));
}

// Covers the trash, deletion for good, a trash that does not support the item, one that refuses
// it, and a file that is already gone.
TEST_F(FileOps, DeleteGoesToTheTrashAndCompanionsFollowOnlyTheirItem) {
    const fs::path trash = g_dataHome / "Trash" / "files";
    Write(here_ / "a.jpg", "a");
    Write(here_ / "a.jpg.xmp", "ax");
    Write(here_ / "[Originals]" / "a.jpg", "ao");
    // 0x1E without the bit 0x02 is 0x1C, the value the later runs write out directly.
    ASSERT_EQ(Run(kFileOpDelete, {here_ / "a.jpg"}, here_, false, 0x1E & ~kFileOpPermanent), 0);
    EXPECT_EQ(Tree(here_), (std::map<std::string, std::string>{{"[Originals]", "<dir>"}}));
    EXPECT_EQ(Read(trash / "a.jpg"), "a");
    EXPECT_EQ(Read(trash / "a.jpg.xmp"), "ax");
    // The photo, its sidecar and the kept original each count as processed.
    EXPECT_EQ(request_->processed.GetCount(), 3);

    // Permanently with 0x002: nothing reaches the trash.
    Write(here_ / "b.jpg", "b");
    ASSERT_EQ(Run(kFileOpDelete, {here_ / "b.jpg"}, here_, false, 0x1E), 0);
    EXPECT_FALSE(fs::exists(here_ / "b.jpg"));
    EXPECT_FALSE(fs::exists(trash / "b.jpg"));

    // A trash that cannot take the item asks; without an answer (or with no) nothing goes.
    Write(here_ / "c.jpg", "c");
    Write(here_ / "c.jpg.xmp", "cx");
    // `EOPNOTSUPP` says the trash cannot take the item, which leads to the question about deleting
    // for good. The fault is armed again before each run because it fires once.
    win::InjectFileFault(win::FileCall::Trash, 1, EOPNOTSUPP);
    EXPECT_EQ(Run(kFileOpDelete, {here_ / "c.jpg"}, here_, false, 0x1C), kFileOpCancelled);
    EXPECT_TRUE(fs::exists(here_ / "c.jpg"));
    EXPECT_TRUE(fs::exists(here_ / "c.jpg.xmp"));
    g_confirm = 0;
    win::InjectFileFault(win::FileCall::Trash, 1, EOPNOTSUPP);
    EXPECT_EQ(Run(kFileOpDelete, {here_ / "c.jpg"}, here_, false, 0x1C), kFileOpCancelled);
    EXPECT_TRUE(fs::exists(here_ / "c.jpg.xmp"));
    g_confirm = 1;
    win::InjectFileFault(win::FileCall::Trash, 1, EOPNOTSUPP);
    EXPECT_EQ(Run(kFileOpDelete, {here_ / "c.jpg"}, here_, false, 0x1C), 0);
    // Two questions from three runs, since the first had no callback to ask. Agreeing for the
    // photo covers the sidecar as well, without a question of its own.
    EXPECT_EQ(g_questions, (std::vector<int32_t>{kTextDeleteForGood, kTextDeleteForGood}));
    EXPECT_FALSE(fs::exists(here_ / "c.jpg"));
    EXPECT_FALSE(fs::exists(here_ / "c.jpg.xmp"));
    EXPECT_FALSE(fs::exists(trash / "c.jpg.xmp"));  // the companion went the item's way

    // An item that stays keeps its companions.
    Write(here_ / "d.jpg", "d");
    Write(here_ / "d.jpg.xmp", "dx");
    // Unlike `EOPNOTSUPP`, a refused access does not lead to deletion for good, although
    // `g_confirm` is still 1. The item stays and the failure is reported.
    win::InjectFileFault(win::FileCall::Trash, 1, EACCES);
    EXPECT_EQ(Run(kFileOpDelete, {here_ / "d.jpg"}, here_, false, 0x1C), kFileOpFailed);
    EXPECT_TRUE(fs::exists(here_ / "d.jpg.xmp"));
    using Report = std::tuple<std::wstring, int32_t, int32_t, uint32_t>;
    // The system's `EACCES` arrives in the report as the Windows code `ERROR_ACCESS_DENIED`.
    EXPECT_EQ(g_reports, (std::vector<Report>{{(here_ / "d.jpg").wstring(), kFileOpSystemError, kFileOpDelete,
                                               ERROR_ACCESS_DENIED}}));

    // A file gone before its delete was not deleted here: told as not found, its item stays.
    g_reports.clear();
    Write(here_ / "e.jpg", "e");
    // The entry is fetched while the file exists and the file is removed afterwards. The loop
    // builds its own requests because `Run` would look the path up again.
    const DirEntryRefCountPtr gone = Item(here_ / "e.jpg");
    fs::remove(here_ / "e.jpg");
    // 0x1C goes by way of the trash and 0x1E deletes for good; both must fail in the same way.
    for (const uint32_t flags : {0x1Cu, 0x1Eu}) {
        request_ = std::make_unique<CFileOperationRequest>();
        request_->operation = kFileOpDelete;
        request_->flags = flags;
        request_->target = Item(here_);
        request_->ui.reportError = RecordReport;
        request_->AddEntry(gone);
        int32_t result = -99;
        manager_.DoFileOperation(request_.get(), nullptr, &result);
        EXPECT_EQ(result, kFileOpFailed) << flags;
        EXPECT_EQ(request_->processed.GetCount(), 0) << flags;
    }
    EXPECT_EQ(g_reports, (std::vector<Report>(2, {(here_ / "e.jpg").wstring(), kFileOpSystemError, kFileOpDelete,
                                                    ERROR_FILE_NOT_FOUND})));
}

TEST_F(FileOps, RenameTables) {
    // With flags 0x40, answer 0 stops the change from `.jpg` to `.png`, while 0x41 renames in
    // spite of the same answer. `after` has to follow the byte order of the map in `Tree`: a space
    // sorts before a dot, so `b (2).jpg` comes before `b.jpg`, and `[Originals]` comes before
    // small letters.
    struct Case {
        std::vector<const char*> files;
        const char* item;
        const wchar_t* newName;
        uint32_t flags;
        int32_t confirm;
        int32_t result;
        std::vector<const char*> after;
    } cases[] = {
        {{"photo.jpg"}, "photo.jpg", L"photo.png", 0x40, 0, kFileOpCancelled, {"photo.jpg"}},
        {{"photo.jpg"}, "photo.jpg", L"photo.png", 0x41, 0, 0, {"photo.png"}},
        {{"a.jpg", "b.jpg"}, "a.jpg", L"b.jpg", 0, -1, 0, {"b (2).jpg", "b.jpg"}},
        {{"a.jpg", "A.jpg"}, "a.jpg", L"A.jpg", 0, -1, 0, {"A (2).jpg", "A.jpg"}},
        {{"a.jpg"}, "a.jpg", L"A.jpg", 0, -1, 0, {"A.jpg"}},
        {{"clip.avi", "clip.thm", "clip.avi.xmp"}, "clip.avi", L"movie.avi", 0, -1, 0,
         {"movie.avi", "movie.avi.xmp", "movie.thm"}},
        {{"IMG_1.crw", "IMG_1.thm", "IMG_1.xmp"}, "IMG_1.crw", L"trip.crw", 0, -1, 0,
         {"trip.crw", "trip.thm", "trip.xmp"}},
        {{"d1/x", "d2/y"}, "d1", L"d2", 0, -1, kFileOpTargetExists, {"d1", "d1/x", "d2", "d2/y"}},
        // A companion's new name taken by another photo's sidecar, an orphan sidecar or an
        // orphan kept original: the whole group takes the first free name, nothing is replaced.
        {{"IMG_1.crw", "IMG_1.xmp", "trip.nef", "trip.xmp"}, "IMG_1.crw", L"trip.crw", 0, -1, 0,
         {"trip (2).crw", "trip (2).xmp", "trip.nef", "trip.xmp"}},
        {{"IMG_1.crw", "IMG_1.thm", "IMG_1.xmp", "trip.thm", "trip (2).xmp"}, "IMG_1.crw", L"trip.crw", 0, -1, 0,
         {"trip (2).xmp", "trip (3).crw", "trip (3).thm", "trip (3).xmp", "trip.thm"}},
        {{"a.jpg", "a.jpg.xmp", "b.jpg.xmp"}, "a.jpg", L"b.jpg", 0, -1, 0, {"b (2).jpg", "b (2).jpg.xmp", "b.jpg.xmp"}},
        {{"p.jpg", "[Originals]/p.jpg", "[Originals]/q.jpg"}, "p.jpg", L"q.jpg", 0, -1, 0,
         {"[Originals]", "[Originals]/q (2).jpg", "[Originals]/q.jpg", "q (2).jpg"}},
        // A new name is one name: one that would lead into another folder is refused.
        {{"a.jpg", "sub/b.jpg"}, "a.jpg", L"sub/a.jpg", 0, -1, kFileOpFailed, {"a.jpg", "sub", "sub/b.jpg"}},
        {{"a.jpg"}, "a.jpg", L"../a.jpg", 0, -1, kFileOpFailed, {"a.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item + std::string(" -> ") + win::WideToUtf8(c.newName));
        fs::remove_all(here_ / "r");
        // Each file holds its own relative name as its bytes, which is what lets the check below
        // detect a replaced file.
        for (const char* f : c.files) Write(here_ / "r" / f, f);
        g_confirm = c.confirm;
        CFileOperationRequest request;
        request.operation = kFileOpRename;
        request.flags = c.flags;
        request.owner = this;
        request.newName = c.newName;
        request.target = Item(here_ / "r");
        if (c.confirm >= 0) request.ui.confirm = ConfirmAnswer;
        request.AddEntry(Item(here_ / "r" / c.item));
        // Calls the engine directly with the folder's path, without going through the manager.
        EXPECT_EQ(RunFileOperation(&request, W(here_ / "r")), c.result);
        std::vector<std::string> after;
        for (auto& [name, bytes] : Tree(here_ / "r")) {
            after.push_back(name);
            // A file that has its name still has its bytes: no rename replaced it.
            if (std::find(c.files.begin(), c.files.end(), name) != c.files.end()) {
                EXPECT_EQ(bytes, name);
            }
        }
        EXPECT_EQ(after, std::vector<std::string>(c.after.begin(), c.after.end()));
        EXPECT_FALSE(fs::exists(here_ / "a.jpg")) << "nothing leaves the folder";
    }
    CFileOperationRequest two;
    two.operation = kFileOpRename;
    two.newName = L"x";
    Write(here_ / "r2" / "p", "p");
    Write(here_ / "r2" / "q", "q");
    two.AddEntry(Item(here_ / "r2" / "p"));
    two.AddEntry(Item(here_ / "r2" / "q"));
    // A new name fits one item only, so a request with two is refused.
    EXPECT_EQ(RenameItems(two), kFileOpFailed);
}

// Copy, move and rename of pictures and folders whose names are in any letters; a name whose
// bytes are not UTF-8 may fail but never throws.
TEST_F(FileOps, NamesInAnyLettersCopyMoveAndRename) {
    // The names cover accented letters, a space, Japanese characters and a folder-like name
    // without an extension.
    const char* names[] = {"\u00e9t\u00e9.jpg", "\u65e5\u672c \u5199\u771f.jpg", "Caf\u00e9 \u00fcber"};
    const fs::path source = here_ / "\u00c9t\u00e9 \u65e5\u672c";
    const fs::path target = there_ / "\u76ee\u7684";
    for (const char* name : names) {
        SCOPED_TRACE(name);
        fs::remove_all(source);
        fs::remove_all(target);
        Write(source / name, name);
        fs::create_directories(target);
        ASSERT_EQ(Run(kFileOpCopy, {source / name}, target), 0);
        EXPECT_EQ(Read(target / name), name);
        // The copy is taken away again, because the move would otherwise meet an existing target
        // and the default answer 0 would cancel it.
        fs::remove(target / name);
        ASSERT_EQ(Run(kFileOpMove, {source / name}, target), 0);
        EXPECT_EQ(Read(target / name), name);
        EXPECT_FALSE(fs::exists(source / name));
        const std::wstring renamed = L"\u00e0 " + win::Utf8ToWide(name);
        CFileOperationRequest request;
        request.operation = kFileOpRename;
        request.owner = this;
        request.newName = renamed;
        request.target = Item(target);
        request.AddEntry(Item(target / name));
        EXPECT_EQ(RunFileOperation(&request, W(target)), 0);
        EXPECT_EQ(Read(target / win::PathOfWide(renamed)), name);
    }
    // The bytes 0xff and 0xfe cannot occur in UTF-8, so the name has no exact wide form.
    const fs::path odd = source / "a\xff\xfe.jpg";
    Write(odd, "x");
    EXPECT_NO_THROW(Run(kFileOpCopy, {odd}, target));
    EXPECT_NO_THROW(Run(kFileOpMove, {odd}, target));
    // Whatever the copy and the move returned, the file must still exist on one side.
    EXPECT_TRUE(fs::exists(odd) || fs::exists(target / odd.filename()));
}

// A shortcut is a symbolic link whose name swaps the item's extension for `.lnk`. `Trips` and
// `Trips.` therefore both lead to `Trips.lnk`, which the test uses to make names collide.
TEST_F(FileOps, ShortcutsAndNewFolders) {
    Write(here_ / "photo.jpg", "p");
    Write(here_ / "b.jpg", "b");
    fs::create_directories(here_ / "Trips");
    fs::create_directories(here_ / "Trips.");
    fs::create_directories(here_ / "links");
    ASSERT_EQ(Run(kFileOpShortcut, {here_ / "photo.jpg", here_ / "Trips"}, here_ / "links", false), 0);
    EXPECT_EQ(fs::read_symlink(here_ / "links" / "photo.lnk"), here_ / "photo.jpg");
    EXPECT_EQ(fs::read_symlink(here_ / "links" / "Trips.lnk"), here_ / "Trips");
    // The file-item layer resolves them to their targets.
    DirEntryRefCountPtr link = Item(here_ / "links" / "photo.lnk");
    ASSERT_TRUE(link->IsShortcut());
    EXPECT_EQ(link->ResolveShortcut()->GetPath(), W(here_ / "photo.jpg"));

    // Three items with one link present: that link stays, the others are made, no question.
    g_confirm = 0;
    // Leaves `photo.lnk` as the one link in the way of the next three items.
    fs::remove(here_ / "links" / "Trips.lnk");
    EXPECT_EQ(Run(kFileOpShortcut, {here_ / "photo.jpg", here_ / "Trips.", here_ / "b.jpg"}, here_ / "links", false), 0);
    // `g_confirm` is 0, so a callback was installed and would have been recorded here if it had
    // been asked.
    EXPECT_TRUE(g_questions.empty());
    EXPECT_EQ(fs::read_symlink(here_ / "links" / "Trips.lnk"), here_ / "Trips.");
    EXPECT_TRUE(fs::is_symlink(here_ / "links" / "b.lnk"));
    // One item: the question; no gives -11 and the link stays.
    EXPECT_EQ(Run(kFileOpShortcut, {here_ / "b.jpg"}, here_ / "links", false, 0, L"Trips.lnk"), kFileOpTargetExists);
    EXPECT_EQ(fs::read_symlink(here_ / "links" / "Trips.lnk"), here_ / "Trips.");
    g_confirm = 1;
    EXPECT_EQ(Run(kFileOpShortcut, {here_ / "b.jpg"}, here_ / "links", false, 0, L"Trips.lnk"), 0);
    EXPECT_EQ(fs::read_symlink(here_ / "links" / "Trips.lnk"), here_ / "b.jpg");

    std::wstring made;
    // The first free name is taken: no number at first, then counting from 2.
    for (const char* expected : {"New Folder", "New Folder (2)", "New Folder (3)"}) {
        ASSERT_TRUE(CreateNewFolder(Item(here_ / "Trips"), made));
        EXPECT_EQ(made, W(here_ / "Trips" / expected));
    }
}

// ---- kept originals and developed versions ----

int32_t g_keepOption = 1, g_keepAnswer = 0;
// The failure kinds handed to the message hook, in order.
std::vector<int32_t> g_keepKinds;

// The hooks belong to the whole process, so they are saved before they are changed and put back
// afterwards. `SetUp` does not reset `g_keepOption` and `g_keepAnswer`, so a test that needs
// certain values sets them itself.
class Originals : public FileOps {
protected:
    void SetUp() override {
        FileOps::SetUp();
        saved_ = GetDataManagerHooks();
        DataManagerHooks hooks = saved_;
        // The hooks read globals, so a test can change the option or the answer without installing
        // them again.
        hooks.GetFileOperationValue = [] { return g_keepOption; };
        hooks.ShowOriginalsMessage = [](void*, int32_t kind) { return g_keepKinds.push_back(kind), g_keepAnswer; };
        SetDataManagerHooks(hooks);
        g_keepKinds.clear();
    }
    void TearDown() override {
        SetDataManagerHooks(saved_);
        FileOps::TearDown();
    }
    DataManagerHooks saved_{};
};

// An original is kept at the first change only. If the second call copied again, `[Originals]`
// would hold an edited file and the true original would be lost.
TEST_F(Originals, KeepingAnOriginal) {
    COriginalsController originals(&manager_);
    const fs::path photo = here_ / "photo.jpg";
    Write(photo, "first");
    ASSERT_TRUE(originals.BeforeFileChange(W(photo), false));
    EXPECT_EQ(Read(here_ / "[Originals]" / "photo.jpg"), "first");
    // The kept copy loses its write permission for the owner.
    EXPECT_EQ(fs::status(here_ / "[Originals]" / "photo.jpg").permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_TRUE(COriginalsController::IsOriginalsFolder(W(here_ / "[originals]/")) ||
                COriginalsController::IsOriginalsFolder(W(here_ / "[Originals]/")));
    Write(photo, "second");
    ASSERT_TRUE(originals.BeforeFileChange(W(photo), false));  // the first original stays
    EXPECT_EQ(Read(here_ / "[Originals]" / "photo.jpg"), "first");

    // A read-only file counts as kept and is never copied.
    Write(here_ / "ro.jpg", "ro");
    ::chmod((here_ / "ro.jpg").c_str(), 0444);
    // The call succeeds although no copy is made, so the result alone does not tell that a file
    // lies in `[Originals]`.
    EXPECT_TRUE(originals.KeepOriginal(W(here_ / "ro.jpg"), nullptr, true));
    EXPECT_FALSE(fs::exists(here_ / "[Originals]" / "ro.jpg"));

    // A file in the originals folder's place: failure kind 2 and the host's question; 23 goes on.
    Write(here_ / "o" / "[Originals]", "a file");
    Write(here_ / "o" / "p.jpg", "p");
    g_keepAnswer = 0;
    EXPECT_FALSE(originals.KeepOriginal(W(here_ / "o" / "p.jpg"), nullptr, false));
    g_keepAnswer = COriginalsController::kGoOnWithoutOriginal;
    // The result is true this time, because the host's answer allows the change to go ahead
    // without a kept original.
    EXPECT_TRUE(originals.KeepOriginal(W(here_ / "o" / "p.jpg"), nullptr, false));
    EXPECT_EQ(g_keepKinds, (std::vector<int32_t>{2, 2}));
    // The option off keeps nothing.
    g_keepOption = 0;
    Write(here_ / "n.jpg", "n");
    EXPECT_TRUE(originals.KeepOriginal(W(here_ / "n.jpg"), nullptr, false));
    EXPECT_FALSE(fs::exists(here_ / "[Originals]" / "n.jpg"));
    // Put back by hand, since the global would stay 0 for the tests that follow.
    g_keepOption = 1;
}

TEST_F(Originals, RestoringPutsTheOriginalBackAndTheCurrentFileInTheTrash) {
    COriginalsController originals(&manager_);
    const fs::path photo = here_ / "photo.jpg";
    Write(photo, "original bytes");
    ASSERT_TRUE(originals.BeforeFileChange(W(photo), true));
    // A sidecar beside the kept original. The tree compared below has neither of them any more,
    // just the empty folder.
    Write(here_ / "[Originals]" / "photo.jpg.xmp", "edit state");
    Write(photo, "edited bytes");
    ::chmod(photo.c_str(), 0600);
    std::wstring seen;
    // Notes which path is passed as the current file. It answers true only if the file passed as
    // restored already holds the original bytes, which ties down the moment of the call.
    originals.SetMetadataCarrier([&](const std::wstring& current, const std::wstring& restored, const std::wstring&) {
        seen = current;
        return Read(win::WideToUtf8(restored)) == "original bytes";
    });
    // Static because the setter's lambda captures nothing. It is cleared first so that repeated
    // runs in one process start empty.
    static std::vector<std::pair<std::wstring, bool>> edits;
    edits.clear();
    COriginalsController::SetEditStateSetter(
        [](const DirEntryRefCountPtr& item, bool edited) { return edits.emplace_back(item->GetPath(), edited), true; });
    ASSERT_TRUE(originals.AfterFileChange(W(photo)));
    ASSERT_TRUE(originals.RestoreOriginal(Item(photo), false));
    // The setter is shared by all controllers and is removed before the checks, so that later
    // tests do not write into this list.
    COriginalsController::SetEditStateSetter(nullptr);
    EXPECT_EQ(edits, (std::vector<std::pair<std::wstring, bool>>{{W(photo), true}, {W(photo), false}}));
    EXPECT_EQ(seen, W(photo));
    EXPECT_EQ(Read(photo), "original bytes");
    // The kept original was made read-only, so its mode must not come back with its bytes.
    EXPECT_EQ(fs::status(photo).permissions(), fs::perms(0600));  // the file's own mode
    EXPECT_EQ(Tree(here_), (std::map<std::string, std::string>{{"photo.jpg", "original bytes"}, {"[Originals]", "<dir>"}}));
    bool trashed = false;
    // The name given to the file in the trash is not fixed, as other tests trash files too, so it
    // is found by its bytes.
    for (auto& e : fs::directory_iterator(g_dataHome / "Trash" / "files")) trashed |= Read(e.path()) == "edited bytes";
    EXPECT_TRUE(trashed);
}

// The restore worker on the host's runner: editable items only, each named in the window; a
// cancelled run restores nothing more.
std::vector<std::wstring> g_restoreTexts;
// Lets `RunRestore` act as if the user had cancelled before the first item.
bool g_restoreCancelled = false;
// Plays the host's progress window but runs the procedure on the calling thread, so all effects
// are complete when it returns.
int32_t RunRestore(void* (*procedure)(void*), void* block) {
    auto* work = static_cast<RestoreWork*>(block);
    work->setText = [](void*, const std::wstring& text) { g_restoreTexts.push_back(text); };
    // Must be cleared before the procedure starts, for the worker to find the run cancelled before
    // it restores anything.
    if (g_restoreCancelled) work->running = false;
    procedure(block);
    return !g_restoreCancelled && work->succeeded;  // a cancelled run answers 0, as the dialog's does
}

// By the rule set in `FileOps::SetUp`, `IMG.CR2` is the RAW file among the three. It has a kept
// original as well, so it is its type and not a lack of an original that makes the run pass it
// over.
TEST_F(Originals, RestoringOriginalsOnTheHostsRunner) {
    DataManagerHooks hooks = GetDataManagerHooks();
    hooks.RunWithProgress = RunRestore;
    hooks.ConfirmOriginals = [](void* window) { return window != nullptr; };
    SetDataManagerHooks(hooks);
    COriginalsController originals(&manager_);
    EXPECT_TRUE(originals.ConfirmRestore(this));
    EXPECT_FALSE(originals.ConfirmRestore(nullptr));
    for (const char* f : {"IMG.CR2", "a.jpg", "b.jpg"}) {
        Write(here_ / "[Originals]" / f, std::string("original ") + f);
        Write(here_ / f, "edited");
    }
    CDirRefTable items;
    for (const char* f : {"IMG.CR2", "a.jpg", "b.jpg"}) items.Add(Item(here_ / f));
    g_restoreTexts.clear();
    g_restoreCancelled = true;
    // A cancelled run names no item and changes no file.
    EXPECT_FALSE(originals.RestoreOriginals(&items, false));
    EXPECT_TRUE(g_restoreTexts.empty());
    EXPECT_EQ(Read(here_ / "a.jpg"), "edited");
    g_restoreCancelled = false;
    EXPECT_TRUE(originals.RestoreOriginals(&items, false));  // the RAW file is skipped, not failed
    EXPECT_EQ(g_restoreTexts, (std::vector<std::wstring>{L"a.jpg", L"b.jpg"}));
    EXPECT_EQ(Read(here_ / "a.jpg"), "original a.jpg");
    EXPECT_EQ(Read(here_ / "b.jpg"), "original b.jpg");
    EXPECT_EQ(Read(here_ / "IMG.CR2"), "edited");
    // Items without a kept original fail; a selection that needs nothing restored succeeds.
    EXPECT_FALSE(originals.RestoreOriginals(&items, false));
    // With nothing but a RAW file there is no item to restore, and that counts as success. The run
    // just above failed because the first one had used up the originals of the two JPEGs.
    CDirRefTable raw;
    raw.Add(Item(here_ / "IMG.CR2"));
    EXPECT_TRUE(originals.RestoreOriginals(&raw, false));
}

// Restore and apply, failed at every file-system call in turn: the file, its original and the
// sidecars keep their bytes and no temporary file stays.
TEST_F(Originals, AFaultAnywhereLeavesFileAndOriginalAsTheyWere) {
    CDevelopedController developed(&manager_);
    for (const char* operation : {"restore", "apply"}) {
        SCOPED_TRACE(operation);
        // Round n fails the nth file call. The loop ends with the first round in which the
        // operation finishes before reaching n calls, so it adapts to the number of calls by
        // itself.
        for (int n = 1;; ++n) {
            fs::remove_all(here_ / "f");
            Write(here_ / "f" / "photo.jpg", "current");
            Write(here_ / "f" / "photo.jpg.xmp", "sidecar");
            // The apply rounds start without a kept original, so the operation has to make one.
            // After a failure the comparison with `before` then also shows that it was taken away
            // again.
            if (std::string(operation) == "restore") {
                Write(here_ / "f" / "[Originals]" / "photo.jpg", "original");
                Write(here_ / "f" / "[Originals]" / "photo.jpg.xmp", "original sidecar");
            }
            Write(here_ / "f" / "[Developed]" / "photo.jpg", "developed");
            const auto before = Tree(here_ / "f");
            // Odd rounds report a full disk and even rounds an input/output error.
            win::InjectFileFault(win::FileCall::Any, n, n % 2 ? ENOSPC : EIO);
            COriginalsController originals(&manager_);
            const bool done = std::string(operation) == "restore" ? originals.RestoreOriginal(Item(here_ / "f" / "photo.jpg"), false)
                                                                  : developed.ApplyDevelopedVersion(Item(here_ / "f" / "photo.jpg"));
            // Read before the fault is disarmed. A count below n means that the operation ran
            // through undisturbed.
            const bool fired = win::CountedFileCalls() >= n;
            win::InjectFileFault(win::FileCall::Any, 0, 0);
            if (!fired) {
                EXPECT_TRUE(done);
                const std::string expected = std::string(operation) == "restore" ? "original" : "developed";
                EXPECT_EQ(Read(here_ / "f" / "photo.jpg"), expected);
                // Makes sure that at least the calls 1 to 3 were really failed, and that the loop
                // did not end at once.
                EXPECT_GT(n, 3);
                break;
            }
            SCOPED_TRACE(n);
            if (done) {
                // Failed after the new file took its name: only clean-up was left undone.
                EXPECT_EQ(Read(here_ / "f" / "photo.jpg"), std::string(operation) == "restore" ? "original" : "developed");
            } else {
                // A failure reported to the caller must leave no trace, neither in the file nor in
                // its sidecars, the original or the developed version.
                EXPECT_EQ(Tree(here_ / "f"), before);
            }
            // Temporary files are recognised by a leading dot in their names.
            for (auto& [name, bytes] : Tree(here_ / "f")) EXPECT_NE(fs::path(name).filename().string()[0], '.') << name;
        }
    }
}

// A RAW file's developed version adds `.jpg` to the full name, while a JPEG keeps its name. Only
// the folder tells the latter apart from its source.
TEST_F(Originals, DevelopedVersions) {
    CDevelopedController developed(&manager_);
    Write(here_ / "IMG.CR2", "raw");
    Write(here_ / "p.jpg", "jpeg");
    std::wstring path;
    ASSERT_TRUE(developed.GetDevelopedPath(Item(here_ / "IMG.CR2"), path));
    EXPECT_EQ(path, W(here_ / "[Developed]" / "IMG.CR2.jpg"));
    ASSERT_TRUE(developed.GetDevelopedPath(Item(here_ / "p.jpg"), path));
    EXPECT_EQ(path, W(here_ / "[Developed]" / "p.jpg"));

    // Current only with the state set and the time equal; the state ignored, existence is enough.
    ASSERT_TRUE(developed.CreateDevelopedFolder(Item(here_ / "p.jpg")));
    Write(here_ / "[Developed]" / "p.jpg", "developed");
    // The file is there, but nothing has been recorded yet, so it does not count as current.
    EXPECT_FALSE(developed.HasDevelopedVersion(Item(here_ / "p.jpg"), false));
    EXPECT_TRUE(developed.HasDevelopedVersion(Item(here_ / "p.jpg"), true));
    ASSERT_TRUE(developed.RecordDevelopedVersion(Item(here_ / "p.jpg")));
    EXPECT_TRUE(developed.HasDevelopedVersion(Item(here_ / "p.jpg"), false));
    // An old write time breaks the match with the recorded one, as if the file had been changed
    // from outside.
    fs::last_write_time(here_ / "[Developed]" / "p.jpg", fs::file_time_type(std::chrono::seconds(1'000'000'000)));
    EXPECT_FALSE(developed.HasDevelopedVersion(Item(here_ / "p.jpg"), false));

    // Applying is refused for a RAW file and for a file whose original cannot be kept.
    Write(here_ / "[Developed]" / "IMG.CR2.jpg", "jpeg bytes");
    EXPECT_FALSE(developed.ApplyDevelopedVersion(Item(here_ / "IMG.CR2")));
    EXPECT_EQ(Read(here_ / "IMG.CR2"), "raw");
    ::chmod((here_ / "p.jpg").c_str(), 0444);
    EXPECT_FALSE(developed.ApplyDevelopedVersion(Item(here_ / "p.jpg")));
    EXPECT_EQ(Read(here_ / "p.jpg"), "jpeg");
    ::chmod((here_ / "p.jpg").c_str(), 0644);
    // Succeeds although the time no longer matches the recorded one: applying goes by the
    // developed file being there. Its bytes become the photo, the former photo moves to
    // `[Originals]` and the developed file is used up.
    ASSERT_TRUE(developed.ApplyDevelopedVersion(Item(here_ / "p.jpg")));
    EXPECT_EQ(Read(here_ / "p.jpg"), "developed");
    EXPECT_EQ(Read(here_ / "[Originals]" / "p.jpg"), "jpeg");
    EXPECT_FALSE(fs::exists(here_ / "[Developed]" / "p.jpg"));
    EXPECT_TRUE(developed.DeleteDevelopedVersion(Item(here_ / "IMG.CR2")));
    EXPECT_FALSE(fs::exists(here_ / "[Developed]" / "IMG.CR2.jpg"));
}

// The catalog follows copies and moves: a copy gets a copy of its source's record, untagged; a
// moved file or folder keeps its record under its new name and folder.
TEST_F(FileOps, CatalogRecordsFollowCopiesAndMoves) {
    // Any root other than 0 turns the catalog on for this test.
    manager_.root = 9;
    for (const char* f : {"src/a.jpg", "src/b.jpg", "src/c.jpg", "src/album/d.jpg", "dst/b.jpg", "skip/x"})
        Write(here_ / f, f);
    // Enters a file in the catalog: the manager makes the folder records up to the file's folder,
    // then the asset is put straight into the map. `folder` is fetched first, because making
    // folders also advances `next`.
    auto seed = [&](const fs::path& p, bool tagged) {
        int64_t folder = 0;
        EXPECT_EQ(manager_.MakeFolderObject(W(p.parent_path()))->EnsureCatalogFolder(true, &folder), 1);
        catalog_.assets[++catalog_.next] = {folder, W(p.filename()), tagged};
        return catalog_.next;
    };
    auto find = [&](const fs::path& p) { return catalog_.Find(W(p)); };
    // `a` is the tagged one, so that a copy which kept the tag would be noticed.
    const int64_t a = seed(here_ / "src" / "a.jpg", true), b = seed(here_ / "src" / "b.jpg", false),
                  c = seed(here_ / "src" / "c.jpg", false), d = seed(here_ / "src" / "album" / "d.jpg", false),
                  old = seed(here_ / "dst" / "b.jpg", false);
    int64_t skip = 0;
    manager_.MakeFolderObject(W(here_ / "skip"))->EnsureCatalogFolder(true, &skip);
    ASSERT_EQ(manager_.MakeFolderObject(W(here_ / "skip"))->SetExcluded(true), 1);

    // Copies: untagged records of their own, the source's untouched; onto itself under the copy
    // name; none with 0x100.
    ASSERT_EQ(Run(kFileOpCopy, {here_ / "src" / "a.jpg"}, here_ / "dst"), 0);
    ASSERT_EQ(find(here_ / "dst" / "a.jpg").size(), 1u);
    // A different ID shows that the copy has a record of its own, and the tag has to be gone from
    // the copy but not from the source.
    const int64_t copy = find(here_ / "dst" / "a.jpg")[0];
    EXPECT_NE(copy, a);
    EXPECT_FALSE(catalog_.assets[copy].tagged);
    EXPECT_TRUE(catalog_.assets[a].tagged);
    ASSERT_EQ(Run(kFileOpCopy, {here_ / "src" / "a.jpg"}, here_ / "src"), 0);
    EXPECT_EQ(find(here_ / "src" / "Copy of a.jpg").size(), 1u);
    ASSERT_EQ(Run(kFileOpCopy, {here_ / "src" / "c.jpg"}, here_ / "dst", true, kFileOpNoCatalogCopy), 0);
    EXPECT_TRUE(find(here_ / "dst" / "c.jpg").empty());
    ASSERT_EQ(Run(kFileOpCopy, {here_ / "src" / "c.jpg"}, here_ / "skip"), 0);
    // The file is copied, but an excluded folder gets no record for it.
    EXPECT_TRUE(find(here_ / "skip" / "c.jpg").empty());

    // A copy over a catalogued target: one record for the file, the copy's.
    answers_.exists = 2;
    ASSERT_EQ(Run(kFileOpCopy, {here_ / "src" / "b.jpg"}, here_ / "dst"), 0);
    ASSERT_EQ(find(here_ / "dst" / "b.jpg").size(), 1u);
    // The replaced file's record must go. Otherwise two assets would name the same path, and
    // `LoadAsset` would find the older one.
    EXPECT_NE(find(here_ / "dst" / "b.jpg")[0], old);
    EXPECT_EQ(catalog_.assets.count(old), 0u);

    // Back to the cancelling answer, so an unexpected question about an existing file would make
    // one of the moves below fail.
    answers_.exists = 0;
    // Moves keep the record: under a new name, to another file system, with a folder's tree.
    ASSERT_EQ(Run(kFileOpMove, {here_ / "src" / "b.jpg"}, here_ / "src", true, 0, L"e.jpg"), 0);
    EXPECT_EQ(find(here_ / "src" / "e.jpg"), std::vector<int64_t>{b});
    ASSERT_EQ(Run(kFileOpMove, {here_ / "src" / "e.jpg"}, there_), 0);
    // The same ID `b` has now passed through a new name and another file system, so the record was
    // moved and not made anew.
    EXPECT_EQ(find(there_ / "e.jpg"), std::vector<int64_t>{b});
    ASSERT_EQ(Run(kFileOpMove, {here_ / "src" / "album"}, here_ / "dst"), 0);
    // The asset itself was not touched. It is found at the new place because its folder record
    // moved.
    EXPECT_EQ(find(here_ / "dst" / "album" / "d.jpg"), std::vector<int64_t>{d});
    EXPECT_TRUE(find(here_ / "src" / "album" / "d.jpg").empty());
    // Into an excluded folder the record goes.
    ASSERT_EQ(Run(kFileOpMove, {here_ / "src" / "Copy of a.jpg"}, here_ / "skip"), 0);
    EXPECT_TRUE(find(here_ / "skip" / "Copy of a.jpg").empty());
    EXPECT_TRUE(find(here_ / "src" / "Copy of a.jpg").empty());
    EXPECT_EQ(catalog_.assets.count(c), 1u);

    // Renames keep the record, a folder's with its contents.
    ASSERT_EQ(Run(kFileOpRename, {here_ / "src" / "c.jpg"}, here_ / "src", true, 0, L"C.jpg"), 0);
    // A rename that changes only the case of a letter keeps the record too.
    EXPECT_EQ(find(here_ / "src" / "C.jpg"), std::vector<int64_t>{c});
    ASSERT_EQ(Run(kFileOpRename, {here_ / "dst" / "album"}, here_ / "dst", true, 0, L"trip"), 0);
    EXPECT_EQ(find(here_ / "dst" / "trip" / "d.jpg"), std::vector<int64_t>{d});

    // A folder moved onto one of its name leaves its contents there, and its own record goes.
    Write(here_ / "src" / "trip" / "f.jpg", "f");
    // The target already has a folder `trip`, so this one cannot simply take its place and the two
    // have to be merged.
    const int64_t f = seed(here_ / "src" / "trip" / "f.jpg", false);
    int64_t trip = 0;
    // With `create` false this only looks up the folder record that `seed` has made.
    ASSERT_EQ(manager_.MakeFolderObject(W(here_ / "src" / "trip"))->EnsureCatalogFolder(false, &trip), 1);
    ASSERT_EQ(Run(kFileOpMove, {here_ / "src" / "trip"}, here_ / "dst"), 0);
    EXPECT_FALSE(fs::exists(here_ / "src" / "trip"));
    EXPECT_EQ(find(here_ / "dst" / "trip" / "f.jpg"), std::vector<int64_t>{f});
    // The record of the target's `trip` carries on for both, so the source's must not remain as a
    // second one.
    EXPECT_EQ(catalog_.folders.count(trip), 0u);
}

// A deleted file loses its record and a deleted folder its folder record; a delete the user
// declines leaves the catalog as it was.
TEST_F(FileOps, DeletedItemsLoseTheirRecords) {
    manager_.root = 9;
    for (const char* f : {"a.jpg", "b.jpg", "album/c.jpg"}) Write(here_ / f, f);
    std::map<std::string, int64_t> ids;
    for (const char* f : {"a.jpg", "b.jpg", "album/c.jpg"}) {
        int64_t folder = 0;
        ASSERT_EQ(manager_.MakeFolderObject(W((here_ / f).parent_path()))->EnsureCatalogFolder(true, &folder), 1);
        // Stores the new ID under the file's name and uses it as the key in the catalog in the
        // same step.
        catalog_.assets[ids[f] = ++catalog_.next] = {folder, W(fs::path(f).filename()), false};
    }
    int64_t album = 0;
    ASSERT_EQ(manager_.MakeFolderObject(W(here_ / "album"))->EnsureCatalogFolder(false, &album), 1);

    g_confirm = 0;
    // The question comes before anything is changed, so declining it must leave the record as well
    // as the file.
    EXPECT_EQ(Run(kFileOpDelete, {here_ / "a.jpg"}, here_, true, kFileOpPermanent), kFileOpCancelled);
    EXPECT_EQ(catalog_.assets.count(ids["a.jpg"]), 1u);

    // Without a confirm callback a delete for good goes ahead instead of being cancelled.
    g_confirm = -1;
    ASSERT_EQ(Run(kFileOpDelete, {here_ / "a.jpg", here_ / "album"}, here_, true, kFileOpPermanent), 0);
    EXPECT_EQ(catalog_.assets.count(ids["a.jpg"]), 0u);
    EXPECT_EQ(catalog_.folders.count(album), 0u);
    // The file that was not selected keeps its record, although it lay in the same folder as
    // `a.jpg`.
    EXPECT_EQ(catalog_.assets.count(ids["b.jpg"]), 1u);
}

}  // namespace
}  // namespace
}  // namespace FileOperationsTest_cpp
