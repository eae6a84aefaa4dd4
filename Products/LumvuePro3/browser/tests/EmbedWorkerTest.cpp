// The embedding's worker over made files: which files it writes, counts and logs with which code,
// what it reports, and where a cancel stops it; and the collector of the catalog's waiting files.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "Browser/CatalogCommands.h"
#include "Browser/EmbedInFiles.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/Asset.h"
#include "Data/MetadataHandler.h"
#include "Data/MetadataValue.h"
#include "EmbedCatalog.h"
#include "Win/AtomicFile.h"
#include "Win/FileFaults.h"
#include "Win/TextCodec.h"

namespace EmbedWorkerTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

struct FakeFile : IEmbedFile {
    std::wstring name;
    std::optional<bool> pending = true;
    bool canTake = true, mounted = true;
    int code = 0;  // what the write-back answers
    int writes = 0, clears = 0;
    std::function<void()> whileWriting;

    explicit FakeFile(std::wstring n) : name(std::move(n)) {}
    std::wstring Path() override { return L"/pics/" + name; }
    std::wstring FileName() override { return name; }
    std::wstring Folder() override { return L"/pics"; }
    std::optional<bool> IsPending() override { return pending; }
    bool CanTakeInformation() override { return canTake; }
    void ClearPending() override {
        ++clears;
        pending = false;
    }
    bool IsVolumeMounted() override { return mounted; }
    std::optional<int> Write(bool, const std::function<bool()>& stop) override {
        if (whileWriting) whileWriting();
        if (stop()) return std::nullopt;
        ++writes;
        return code;
    }
};

std::shared_ptr<FakeFile> File(const wchar_t* name) { return std::make_shared<FakeFile>(name); }

TEST(EmbedWorker, EachFileIsWrittenCountedOrLoggedByItsCase) {
    struct Case {
        const char* what;
        std::function<void(FakeFile&)> make;
        bool selection;
        int attempted, code, writes, clears;
        bool stillPending;
    } cases[] = {
        {"written: the mark goes", [](FakeFile&) {}, false, 1, 0, 1, 1, false},
        {"not waiting, given: left out silently", [](FakeFile& f) { f.pending = false; }, true, 0, 0, 0, 0, false},
        {"not waiting, whole catalog: written", [](FakeFile& f) { f.pending = false; }, false, 1, 0, 1, 1, false},
        {"the catalog cannot tell: written", [](FakeFile& f) { f.pending = std::nullopt; }, true, 1, 0, 1, 1, false},
        {"a photo editor's document: counted, logged 9, still waiting",
         [](FakeFile& f) { f.name = L"photo.APD"; }, false, 1, 9, 0, 0, true},
        {"a sidecar or a disc's file: its mark goes, nothing counted", [](FakeFile& f) { f.canTake = false; }, false, 0, 0,
         0, 1, false},
        {"missing on a mounted volume: 2", [](FakeFile& f) { f.code = 2; }, false, 1, 2, 1, 0, true},
        {"missing on a volume not mounted: 3",
         [](FakeFile& f) {
             f.code = 2;
             f.mounted = false;
         },
         false, 1, 3, 1, 0, true},
        {"read-only, given: attempted and logged 7", [](FakeFile& f) { f.code = 7; }, true, 1, 7, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto file = File(L"sea.jpg");
        c.make(*file);
        CEmbedWorker worker({file}, {}, true, c.selection);
        worker.fullBarPause = {};
        worker.Run({});
        EXPECT_EQ(worker.Attempted(), c.attempted);
        EXPECT_EQ(file->writes, c.writes);
        EXPECT_EQ(file->clears, c.clears);
        EXPECT_EQ(file->pending.value_or(true), c.stillPending);
        ASSERT_EQ(worker.Failures().size(), c.code ? 1u : 0u);
        if (c.code) {
            EXPECT_EQ(worker.Failures()[0].code, c.code);
            EXPECT_EQ(worker.Failures()[0].fileName, file->name);
            EXPECT_EQ(worker.Failures()[0].folder, L"/pics");
        }
    }
}

TEST(EmbedWorker, ReportsEveryPlaceThenTheTotalThenItsEnd) {
    auto a = File(L"a.jpg"), b = File(L"b.jpg"), c = File(L"c.jpg");
    // An empty place of the local table counts; the remote table's count runs on.
    CEmbedWorker worker({a, nullptr}, {b, c}, true, false);
    worker.fullBarPause = {};
    std::vector<std::wstring> current;
    std::vector<int> progress;
    int done = 0;
    worker.Run({[&](const std::wstring& path) { current.push_back(path); }, [&](int n) { progress.push_back(n); },
                [&] { ++done; }});
    EXPECT_EQ(current, (std::vector<std::wstring>{L"/pics/a.jpg", L"/pics/b.jpg", L"/pics/c.jpg"}));
    EXPECT_EQ(progress, (std::vector<int>{1, 2, 3, 4, 4}));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(worker.Total(), 4);
    EXPECT_EQ(worker.Attempted(), 3);
}

TEST(EmbedWorker, ACancelWhileAFileIsBuiltLeavesItAndTheRestAndSaysNoEnd) {
    auto a = File(L"a.jpg"), b = File(L"b.jpg"), c = File(L"c.jpg");
    CEmbedWorker worker({a, b, c}, {}, true, false);
    b->whileWriting = [&] { worker.Cancel(); };
    std::vector<int> progress;
    int done = 0;
    worker.Run({nullptr, [&](int n) { progress.push_back(n); }, [&] { ++done; }});
    // a was written and stays written; b stopped before its write and counts nothing; c never began.
    EXPECT_EQ(a->writes, 1);
    EXPECT_FALSE(a->pending.value());
    EXPECT_EQ(b->writes, 0);
    EXPECT_TRUE(b->pending.value());
    EXPECT_EQ(c->writes, 0);
    EXPECT_EQ(worker.Attempted(), 1);
    EXPECT_EQ(progress, (std::vector<int>{1, 2}));
    EXPECT_EQ(done, 0);
}

// A cancel from another thread while the worker writes its fifth file: the worker stops there
// and its counts are whole once it has returned (under ThreadSanitizer in the threads run).
TEST(EmbedWorker, ACancelFromAnotherThreadStopsTheRun) {
    std::vector<std::shared_ptr<IEmbedFile>> files;
    std::atomic<bool> writingFifth{false};
    CEmbedWorker* running = nullptr;
    for (int i = 0; i < 200; ++i) {
        auto f = File(L"p.jpg");
        if (i == 4)
            f->whileWriting = [&] {
                writingFifth = true;
                while (!running->IsCancelled()) std::this_thread::yield();
            };
        files.push_back(f);
    }
    CEmbedWorker worker(files, {}, true, false);
    running = &worker;
    std::atomic<bool> ended{false};
    std::thread run([&] { worker.Run({nullptr, nullptr, [&] { ended = true; }}); });
    while (!writingFifth.load()) std::this_thread::yield();
    worker.Cancel();
    run.join();
    EXPECT_EQ(worker.Attempted(), 4);
    EXPECT_FALSE(ended.load());
}


// A file the write-back replaces as the codec path does: a batchable commit of the whole new file.
struct ReplacedFile : FakeFile {
    fs::path target;
    std::function<void()> beforeReplace;
    ReplacedFile(fs::path t) : FakeFile(win::Utf8ToWide(t.filename().string())), target(std::move(t)) {}
    std::wstring Path() override { return win::Utf8ToWide(target.string()); }
    std::optional<int> Write(bool, const std::function<bool()>&) override {
        if (beforeReplace) beforeReplace();
        ++writes;
        AtomicFile file;
        std::error_code error;
        if (!file.Open(target, error) || !WriteAllBytes(file.Descriptor(), "new", 3)) return 1;
        return file.Commit(error, {.replace = true, .sync = true, .batchable = true}) ? 0 : 1;
    }
};

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The written files are synced together and only then replace the old ones, a run of them at a
// time; a file's mark goes only once it is in place, and one that could not replace the old file
// is logged 1 and keeps its mark, the old file whole.
TEST(EmbedWorker, WrittenFilesReplaceTheOldOnesInRunsAndLoseTheirMarksOnlyThen) {
    char pattern[] = "/tmp/lumvue-embed-replace-XXXXXX";
    const fs::path dir = ::mkdtemp(pattern);
    const size_t count = CEmbedWorker::kReplacementsHeld + 2;
    std::vector<std::shared_ptr<ReplacedFile>> files;
    std::vector<std::shared_ptr<IEmbedFile>> given;
    for (size_t i = 0; i < count; ++i) {
        files.push_back(std::make_shared<ReplacedFile>(dir / ("p" + std::to_string(i) + ".jpg")));
        std::ofstream(files.back()->target) << "old";
        given.push_back(files.back());
    }
    std::string secondSeenByThird, lastOfRunSeenAfterIt;
    int secondsClearsSeenByThird = -1;
    files[2]->beforeReplace = [&] {
        secondSeenByThird = Read(files[1]->target);
        secondsClearsSeenByThird = files[1]->clears;
    };
    files[CEmbedWorker::kReplacementsHeld]->beforeReplace = [&] {
        lastOfRunSeenAfterIt = Read(files[CEmbedWorker::kReplacementsHeld - 1]->target);
    };
    // The second replacement of the run fails.
    win::InjectFileFault(win::FileCall::Rename, 2, EIO);
    CEmbedWorker worker(given, {}, true, false);
    worker.fullBarPause = {};
    bool ended = false;
    CEmbedWorker::Events events;
    events.done = [&] { ended = true; };
    worker.Run(events);
    win::InjectFileFault(win::FileCall::Rename, 0, 0);

    EXPECT_TRUE(ended);
    EXPECT_EQ(secondSeenByThird, "old");
    EXPECT_EQ(secondsClearsSeenByThird, 0);
    EXPECT_EQ(lastOfRunSeenAfterIt, "new");
    EXPECT_EQ(worker.Attempted(), int(count));
    ASSERT_EQ(worker.Failures().size(), 1u);
    EXPECT_EQ(worker.Failures()[0].fileName, L"p1.jpg");
    EXPECT_EQ(worker.Failures()[0].code, 1);
    for (size_t i = 0; i < count; ++i) {
        const bool failed = i == 1;
        EXPECT_EQ(Read(files[i]->target), failed ? "old" : "new") << i;
        EXPECT_EQ(files[i]->clears, failed ? 0 : 1) << i;
    }
    // Nothing beside the files: no temporary file of the failed one.
    EXPECT_EQ(size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator())), count);
    fs::remove_all(dir);
}

// A cancel keeps what was written: the held files replace the old ones and lose their marks.
TEST(EmbedWorker, ACancelPutsTheWrittenFilesInPlace) {
    char pattern[] = "/tmp/lumvue-embed-cancel-XXXXXX";
    const fs::path dir = ::mkdtemp(pattern);
    std::vector<std::shared_ptr<IEmbedFile>> given;
    std::vector<std::shared_ptr<ReplacedFile>> files;
    for (int i = 0; i < 3; ++i) {
        files.push_back(std::make_shared<ReplacedFile>(dir / ("c" + std::to_string(i) + ".jpg")));
        std::ofstream(files.back()->target) << "old";
        given.push_back(files.back());
    }
    CEmbedWorker worker(given, {}, true, false);
    worker.fullBarPause = {};
    files[1]->beforeReplace = [&] { worker.Cancel(); };
    worker.Run({});
    EXPECT_EQ(Read(files[0]->target), "new");
    EXPECT_EQ(Read(files[1]->target), "new");  // the cancel came while it was built; it is written
    EXPECT_EQ(Read(files[2]->target), "old");
    EXPECT_EQ(files[0]->clears + files[1]->clears, 2);
    EXPECT_EQ(files[2]->writes, 0);
    fs::remove_all(dir);
}
}  // namespace

// -- The collector over the fake catalog and a temporary tree ------------------------------------

namespace {

class EmbedCollectorTest : public testing::Test {
protected:
    void SetUp() override {
        std::string t = (fs::temp_directory_path() / "embed-collect-XXXXXX").string();
        ASSERT_TRUE(::mkdtemp(t.data()));
        root_ = t;
        fs::create_directories(root_ / "pics");
        fs::create_directories(root_ / "share");
        manager_ = std::make_unique<RootedDataManager>(&catalog_, L"/cat/embed");
        manager_->GetMetadataHandler()->Load({});
        local_ = catalog_.AddRoot(L"Local", L"pics");
        remote_ = catalog_.AddRoot(kRemoteFolderRootType, L"share");
    }
    void TearDown() override {
        manager_.reset();
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    // A waiting asset of `folder` under `root`; made on disk unless `onDisk` is false.
    int64_t Waiting(const std::string& folder, const std::string& name, int64_t root, bool onDisk = true,
                    fs::perms perms = fs::perms::owner_read | fs::perms::owner_write) {
        const fs::path file = root_ / folder / name;
        if (onDisk) {
            std::ofstream(file) << "picture";
            fs::permissions(file, perms);
        }
        const int64_t id = catalog_.AddAssetRecord(win::Utf8ToWide((root_ / folder).string()), win::Utf8ToWide(name));
        catalog_.offlineEdited.insert(id);
        catalog_.byPath[win::Utf8ToWide(file.string())] = id;
        catalog_.assetRoots[id] = root;
        return id;
    }
    static std::vector<std::string> Names(const std::vector<DirEntryRefCountPtr>& items) {
        std::vector<std::string> names;
        for (const DirEntryRefCountPtr& item : items) names.push_back(win::WideToUtf8(item->GetName()));
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path root_;
    EmbedCatalog catalog_;
    std::unique_ptr<CDataManager> manager_;
    int64_t local_ = 0, remote_ = 0;
};

TEST_F(EmbedCollectorTest, SplitsTheWaitingFilesByTheirRootAndLeavesOutWhatCannotBeWritten) {
    Waiting("pics", "a.jpg", local_);
    Waiting("pics", "b.jpg", local_);
    Waiting("share", "c.jpg", remote_);
    Waiting("pics", "gone.jpg", local_, false);
    Waiting("pics", "locked.jpg", local_, true, fs::perms::owner_read);
    Waiting("pics", "rootless.jpg", 0);
    // A RAW file takes the information in its sidecar; a read-only sidecar leaves it out, a missing
    // one does not.
    manager_->SetRawSidecarTest([](const std::wstring& path) { return path.ends_with(L".CR2"); });
    Waiting("pics", "dunes.CR2", local_);
    Waiting("pics", "tide.CR2", local_);
    std::ofstream(root_ / "pics" / "tide.xmp") << "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>";
    fs::permissions(root_ / "pics" / "tide.xmp", fs::perms::owner_read);
    const int64_t sidecar = Waiting("pics", "a.xmp", local_);
    const std::optional<EmbedCollection> collected = CollectPendingEmbedFiles(*manager_, nullptr);
    ASSERT_TRUE(collected);
    EXPECT_EQ(Names(collected->local), (std::vector<std::string>{"a.jpg", "b.jpg", "dunes.CR2"}));
    EXPECT_EQ(Names(collected->remote), std::vector<std::string>{"c.jpg"});
    // A sidecar never takes the information: its mark goes.
    EXPECT_FALSE(catalog_.offlineEdited.contains(sidecar));
    // Each root was looked up once.
    EXPECT_EQ(catalog_.Count("GetFolderRootRec"), 2);
}

// The whole run as the frame's host makes it: the caption, rating and keywords set in the catalog
// reach the JPEGs' own XMP, and a RAW file's sidecar, where the XMP mapping names them
// (lumvue:caption, lumvue:rating, the bag lumvue:keywords), as exiftool reads them.
TEST_F(EmbedCollectorTest, TheCatalogsInformationIsWhatExiftoolReadsInTheFilesAndASidecar) {
    manager_->SetRawSidecarTest([](const std::wstring& path) { return path.ends_with(L".CR2"); });
    GiveTheFieldsTheirKinds(*manager_->GetMetadataHandler());
    struct Picture {
        std::string name, caption;
        int rating;
        std::vector<const wchar_t*> keywords;
    } pictures[] = {{"harbour.jpg", "Harbour at dawn", 4, {L"sea", L"boats"}},
                    {"pier.jpg", "Pier, at noon", 2, {L"pier"}},
                    {"IMG_0001.CR2", "Raw dunes", 5, {L"dunes", L"sand"}}};
    for (const Picture& p : pictures) {
        const fs::path file = root_ / "pics" / p.name;
        if (p.name.ends_with(".jpg")) {
            ASSERT_EQ(std::system(("convert -size 24x16 xc:'#3060c0' '" + file.string() + "'").c_str()), 0);
        } else {
            std::ofstream(file) << "raw bytes no plug-in reads";
        }
        Waiting("pics", p.name, local_, false);
        const DirEntryRefCountPtr item = manager_->GetDirEntry(win::Utf8ToWide(file.string()));
        ASSERT_FALSE(item.IsNull());
        const std::shared_ptr<CAsset> asset = item->GetAsset();
        ASSERT_TRUE(asset);
        // The catalog-only setters, as the frame's rating keys and caption dialog use them.
        ASSERT_TRUE(asset->SetCaption(win::Utf8ToWide(p.caption), 1));
        ASSERT_TRUE(asset->SetRating(p.rating, 1));
        MetadataValueArray entries;
        for (const wchar_t* keyword : p.keywords) entries.emplace_back().Value = keyword;
        MetadataValue keywords;
        ASSERT_TRUE(keywords.SetList(manager_->GetMetadataHandler()->GetField(22), entries));
        ASSERT_TRUE(item->SetMetadataValue(22, keywords, 1, false));
    }
    const std::optional<EmbedCollection> collected = CollectPendingEmbedFiles(*manager_, nullptr);
    ASSERT_TRUE(collected);
    ASSERT_EQ(collected->local.size(), 3u);
    std::vector<std::shared_ptr<IEmbedFile>> files;
    for (const DirEntryRefCountPtr& item : collected->local) files.push_back(MakeEmbedFile(item, *manager_));
    CEmbedWorker worker(files, {}, true, false);
    worker.fullBarPause = {};
    worker.Run({});
    EXPECT_EQ(worker.Attempted(), 3);
    EXPECT_TRUE(worker.Failures().empty()) << worker.Failures()[0].code;

    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.name);
        const fs::path raw = root_ / "pics" / p.name;
        const fs::path holder = p.name.ends_with(".CR2") ? root_ / "pics" / "IMG_0001.xmp" : raw;
        ASSERT_TRUE(fs::exists(holder));
        EXPECT_EQ(ExiftoolRead(holder, "XMP-lumvue:Caption"), p.caption);
        EXPECT_EQ(ExiftoolRead(holder, "XMP-lumvue:Rating"), std::to_string(p.rating));
        std::string keywords;
        for (const wchar_t* keyword : p.keywords) keywords += (keywords.empty() ? "" : ", ") + win::WideToUtf8(keyword);
        EXPECT_EQ(ExiftoolRead(holder, "XMP-lumvue:Keywords"), keywords);
    }
    // The RAW file itself is untouched, and nothing waits any more.
    EXPECT_EQ(ExiftoolRead(root_ / "pics" / "IMG_0001.CR2", "XMP:all"), "");
    EXPECT_TRUE(catalog_.offlineEdited.empty());
}

// The given files of a selection, as the catalog and the disk hold them: each written, left out,
// or attempted and logged with the code its case has; the marks of those not written stay.
TEST_F(EmbedCollectorTest, GivenFilesAreWrittenOrLoggedByWhatTheDiskAndTheCatalogSay) {
    GiveTheFieldsTheirKinds(*manager_->GetMetadataHandler());
    struct Case {
        const char* name;
        bool waiting;
        enum { kKept, kGone, kLocked } disk;
        int code;  // 0: written, -1: left out silently
    } cases[] = {
        {"sea.jpg", true, Case::kKept, 0},
        {"calm.jpg", false, Case::kKept, -1},
        {"photo.apd", true, Case::kKept, kEmbedEditorDocument},
        {"gone.jpg", true, Case::kGone, kEmbedFileMissing},
        {"locked.jpg", true, Case::kLocked, 7},
    };
    std::vector<std::shared_ptr<IEmbedFile>> files;
    std::map<std::string, int64_t> ids;
    for (const Case& c : cases) {
        const fs::path file = root_ / "pics" / c.name;
        ASSERT_EQ(std::system(("convert -size 16x16 xc:'#c06030' 'jpeg:" + file.string() + "'").c_str()), 0);
        ids[c.name] = Waiting("pics", c.name, local_, false);
        if (!c.waiting) catalog_.offlineEdited.erase(ids[c.name]);
        const DirEntryRefCountPtr item = manager_->GetDirEntry(win::Utf8ToWide(file.string()));
        ASSERT_FALSE(item.IsNull()) << c.name;
        files.push_back(MakeEmbedFile(item, *manager_));
        if (c.disk == Case::kGone) fs::remove(file);
        if (c.disk == Case::kLocked) fs::permissions(file, fs::perms::owner_read);
    }
    const auto bytes = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string lockedBefore = bytes(root_ / "pics" / "locked.jpg");
    // A file of a volume that is not mounted, as the catalog lists it.
    const DirEntryRefCountPtr far(new CDirEntry(L"<Unmounted [3]>/pics/far.jpg", FindData{L"far.jpg"}, manager_.get()));
    files.push_back(MakeEmbedFile(far, *manager_));
    CEmbedWorker worker(files, {}, false, true);
    worker.fullBarPause = {};
    worker.Run({});
    std::map<std::wstring, int> logged;
    for (const EmbedErrorRecord& failure : worker.Failures()) {
        logged[failure.fileName] = failure.code;
        EXPECT_EQ(failure.folder, failure.fileName == L"far.jpg" ? std::wstring(L"<Unmounted [3]>/pics")
                                                                  : win::Utf8ToWide((root_ / "pics").string()));
    }
    int attempted = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = logged.find(win::Utf8ToWide(c.name));
        EXPECT_EQ(found == logged.end() ? 0 : found->second, std::max(c.code, 0));
        attempted += c.code >= 0;
        // Only a written file loses its mark.
        EXPECT_EQ(catalog_.offlineEdited.contains(ids[c.name]), c.waiting && c.code != 0);
    }
    EXPECT_EQ(worker.Attempted(), attempted + 1);
    EXPECT_EQ(ExiftoolRead(root_ / "pics" / "sea.jpg", "XMP-lumvue:Rating"), "0");
    EXPECT_EQ(ExiftoolRead(root_ / "pics" / "calm.jpg", "XMP:all"), "");
    EXPECT_EQ(bytes(root_ / "pics" / "locked.jpg"), lockedBefore);
    EXPECT_EQ(logged[L"far.jpg"], kEmbedVolumeMissing);
}

TEST_F(EmbedCollectorTest, AQuitEndsItWithNothing) {
    Waiting("pics", "a.jpg", local_);
    EXPECT_FALSE(CollectPendingEmbedFiles(*manager_, [] { return true; }));
    catalog_.Script("GetOfflineEditList", 1017);
    EXPECT_FALSE(CollectPendingEmbedFiles(*manager_, nullptr));
}

}  // namespace
}  // namespace
}  // namespace EmbedWorkerTest_cpp
