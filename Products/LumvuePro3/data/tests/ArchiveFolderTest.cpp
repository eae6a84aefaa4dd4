// Archive folders over "AM_Zip.apl", on zips that Info-ZIP's zip and Python's zipfile make.
#include <gtest/gtest.h>

#ifdef LUMVUE_CODEC_PLUGINS

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "Data/ArchiveFolder.h"
#include "Data/ArchiveImageSource.h"
#include "Data/Asset.h"
#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/DeleteOperationTables.h"
#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "Data/FileOperation.h"
#include "Data/FileOperationEngine.h"
#include "Capabilities.h"
#include "FakeCatalog.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/RegistryStore.h"
#include "SchemeCatalog.h"
#include "Win/TextCodec.h"

namespace ArchiveFolderTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Gives the status of system(): 0 when the command ran and exited with 0. Callers compare it with
// 0 and read nothing else from it.
int Shell(const std::string& command) { return std::system(command.c_str()); }

// Reads the whole file in binary. A missing or empty file gives an empty string, because inserting
// an empty stream buffer merely sets a fail bit on `out`, so a wrong path shows up as a failed
// comparison and not as an exception.
std::string Read(const fs::path& path) {
    std::stringstream out;
    out << std::ifstream(path, std::ios::binary).rdbuf();
    return out.str();
}

// The temporary directory and the plug-in manager are shared by the whole suite, since loading
// plug-ins once is enough. What a test changes lives in its own folder, its own data manager and
// the archive folder state that SetUp starts and TearDown ends.
class Archives : public ::testing::Test {
protected:
    // The environment must be set before the plug-in manager loads anything.
    // LUMVUE_ZIP_PROXY_FAIL_ADD names a file that does not exist at first: a test that wants adds
    // to a .zpx archive to fail creates it, and removes it again before adds have to work.
    static void SetUpTestSuite() {
        char templ[] = "/tmp/lumvue-archives-XXXXXX";
        // mkdtemp writes the chosen name over the X's, so the template has to be a writable array
        // and not a pointer to a literal.
        dir_ = mkdtemp(templ);
        fs::create_directories(dir_ / "hives");
        ::setenv("LUMVUE_REGISTRY_DIR", (dir_ / "hives").c_str(), 1);
        ::setenv("LUMVUE_ZIP_PROXY_TARGET", (fs::path(LUMVUE_CODEC_PLUGINS) / "AM_Zip.apl").c_str(), 1);
        ::setenv("LUMVUE_ZIP_PROXY_FAIL_ADD", (dir_ / "fail-add").c_str(), 1);
        // Comes after the registry directory is set and before the plug-in manager is made, so
        // that the hives are opened afresh from this run's own directory.
        registry::CloseHives();
        plugIns_ = new CPlugInManager;
        PlugInHostInfo host;
        host.maker = L"Vyk Systems";
        host.product = L"Lumvue Test";
        host.versionText = L"3.0";
        host.defaultFolders = false;
        host.journalFolder = (dir_ / "journal").string();
        plugIns_->Init(host, 0);
        plugIns_->SetQuietMode();
        plugIns_->AddPlugInFolder(std::filesystem::path(LUMVUE_CODEC_PLUGINS).wstring().c_str());
        plugIns_->AddPlugInFolder(std::filesystem::path(LUMVUE_DATA_TEST_PLUGINS).wstring().c_str());
        plugIns_->LoadPlugIns();
    }
    static void TearDownTestSuite() {
        // Tear-down runs in the reverse order of set-up: the manager goes first, then the hives,
        // and the directory that holds the hives and the journal goes last.
        delete plugIns_;
        registry::CloseHives();
        fs::remove_all(dir_);
    }
    void SetUp() override {
        // The folder carries the test's name, so tests can reuse file names such as locked.zip or
        // inner.zip without meeting each other's files.
        folder_ = dir_ / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(folder_ / "run");
        ASSERT_TRUE(CArchiveFolder::InitArchiveFolders(plugIns_, W(folder_ / "run")));
        // For this manager an image is a name ending in lower-case ".jpg". The preview test
        // depends on it: notes.txt must not count as an image.
        manager_.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
    }
    // Runs before the fixture's members are destroyed, so manager_ still exists while the archive
    // state is ended. GoogleTest calls it even when the assertion in SetUp failed.
    void TearDown() override { CArchiveFolder::TermArchiveFolders(); }

    // A zip made by Python's zipfile: {name, bytes} pairs, names as given (no folder entries).
    fs::path PyZip(const std::string& name, const std::vector<std::pair<std::string, std::string>>& members) {
        const fs::path zip = folder_ / name;
        // The archive is described by a generated script, one writestr call for each pair and in
        // the given order. The zip's path is passed as an argument, so it needs no quoting inside
        // the script.
        std::string script = "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED)\n";
        for (const auto& [member, bytes] : members)
            script += "z.writestr(zipfile.ZipInfo(" + Quote(member, false) + ",(2024,5,17,12,30,44))," + Quote(bytes) + ")\n";
        script += "z.close()\n";
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the script before Python is started on it.
        std::ofstream(folder_ / "make.py") << script;
        // This can't be an ASSERT, which needs a function returning void. If Python fails, the
        // failure is recorded and the caller goes on with a path to a zip that may not exist.
        EXPECT_EQ(Shell("python3 " + (folder_ / "make.py").string() + " " + zip.string()), 0);
        return zip;
    }
    // A Python literal of `text`: bytes, or a str of the same characters.
    static std::string Quote(const std::string& text, bool bytes = true) {
        std::string out = bytes ? "b'" : "'";
        // Each byte becomes a \xNN escape, so quotes, backslashes and line ends in a name or in
        // contents can't end the literal: "a.b" becomes b'\x61\x2e\x62'. The loop variable is
        // unsigned because a negative char would print as ffffff80 and no longer fit two digits.
        for (unsigned char c : text) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
        return out + "'";
    }
    // W and W2 convert between the narrow UTF-8 paths used with std::filesystem here and the wide
    // paths that the data layer takes.
    static std::wstring W(const fs::path& path) { return win::Utf8ToWide(path.string()); }
    static fs::path W2(const std::wstring& path) { return fs::path(win::WideToUtf8(path)); }
    // Lists one level through a fresh folder object and returns the names in the table's order,
    // folders marked with a trailing slash. The call's own result goes to listResult_, so a test
    // can check it beside the names.
    std::vector<std::wstring> List(const std::wstring& path, bool preview = false) {
        CArchiveFolder folder(manager_, path);
        CDirRefTable table;
        listResult_ = folder.ListItems(table, false, preview, nullptr);
        std::vector<std::wstring> names;
        for (int i = 0; i < table.GetCount(); ++i)
            names.push_back(table.GetAt(i)->GetName() + (table.GetAt(i)->IsFolder() ? L"/" : L""));
        return names;
    }

    // Static, because the suite's set-up and tear-down run without a fixture object. Tests must
    // leave the directory usable for those after them.
    static inline fs::path dir_;
    static inline CPlugInManager* plugIns_ = nullptr;
    fs::path folder_;
    // Built with the fixture, before SetUp starts the archive folders, and destroyed after
    // TearDown has ended them.
    CDataManager manager_;
    // -1 stands for "nothing listed yet" and differs from the results 0 and 1 that the tests look
    // for.
    int listResult_ = -1;
};

}  // namespace

// The zip has no entries for "a" or "a/b"; both exist merely as the front part of "a/b/c.jpg". The
// listing must show them one level at a time, and the existence and subfolder queries must agree
// with what the listing shows.
TEST_F(Archives, ImpliedFoldersListLevelByLevel) {
    const fs::path zip = PyZip("deep.zip", {{"a/b/c.jpg", "jpeg bytes"}, {"top.txt", "t"}});
    EXPECT_EQ(List(W(zip)), (std::vector<std::wstring>{L"a/", L"top.txt"}));
    EXPECT_EQ(List(W(zip / "a")), (std::vector<std::wstring>{L"b/"}));
    EXPECT_EQ(List(W(zip / "a" / "b")), (std::vector<std::wstring>{L"c.jpg"}));
    // A path inside the archive that matches no member gives an empty listing.
    EXPECT_TRUE(List(W(zip / "a" / "nothing")).empty());

    CArchiveFolder root(manager_, W(zip)), inside(manager_, W(zip / "a" / "b"));
    EXPECT_TRUE(inside.Exists(W(zip / "a" / "b" / "c.jpg")));
    EXPECT_TRUE(root.Exists(W(zip / "a")));
    // The member's last name alone is not enough: the query leaves out the "b" level, so it must
    // not match "a/b/c.jpg".
    EXPECT_FALSE(root.Exists(W(zip / "a" / "c.jpg")));
    EXPECT_FALSE(root.Exists(W(zip / "a" / "b" / "c")));  // a prefix of a name is no member
    EXPECT_TRUE(root.HasSubfolders());
    // The folder holds a file and nothing deeper, whereas the root holds "a", so the answer
    // depends on the level and not on the archive.
    EXPECT_FALSE(inside.HasSubfolders());
    // One opened archive and one member table for both folder objects.
    auto first = root.GetOpenArchive(true, true), second = inside.GetOpenArchive(true, true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->GetMembers(), second->GetMembers());
}

// A file member "a" and the folder "a" that "a/x.jpg" implies are not neighbours in name order
// ("a.txt" sorts between): the level shows the name once, as the first member made it.
TEST_F(Archives, AFolderNamedLikeAFileMemberIsListedOnce) {
    // In byte order "a" comes first, then "a.txt", then "a/x.jpg", because '.' is 0x2E and '/' is
    // 0x2F. Comparing a name just with the one before it would therefore miss the second "a".
    const fs::path zip = PyZip("twice.zip", {{"a", "file a"}, {"a.txt", "t"}, {"a/x.jpg", "x"}, {"b/c/d.jpg", "d"}});
    EXPECT_EQ(List(W(zip)), (std::vector<std::wstring>{L"a", L"a.txt", L"b/"}));
    // The level above shows "a" as a file, without a slash, yet the path still lists as a folder
    // and reaches the member below it.
    EXPECT_EQ(List(W(zip / "a")), (std::vector<std::wstring>{L"x.jpg"}));
    EXPECT_EQ(List(W(zip / "b" / "c")), (std::vector<std::wstring>{L"d.jpg"}));
}

// An archive file's item has a folder object of the archive kind; its members are items of
// the data manager's cache, and a folder member lists through its own archive folder object.
TEST_F(Archives, ArchiveFilesAreContainersThroughTheFolderFactory) {
    const fs::path zip = PyZip("box.zip", {{"a/b.jpg", "b"}, {"c.jpg", "c"}});
    std::ofstream(folder_ / "plain.txt") << "t";
    const DirEntryRefCountPtr plain = manager_.GetDirEntry(W(folder_ / "plain.txt"));
    ASSERT_FALSE(plain.IsNull());
    EXPECT_FALSE(plain->IsContainerFile());
    // An ordinary file has no folder object, so callers must check for null before they list
    // through an item.
    EXPECT_EQ(plain->GetFolder(), nullptr);

    const DirEntryRefCountPtr file = manager_.GetDirEntry(W(zip));
    ASSERT_FALSE(file.IsNull());
    // The archive's item is not a folder itself; it counts as a container file and has a folder
    // object all the same. Code that tests IsFolder alone would pass archives by.
    EXPECT_FALSE(file->IsFolder());
    EXPECT_TRUE(file->IsContainerFile());
    EXPECT_EQ(file->GetFolderKind(), FolderKindArchive);
    CDirRefTable top;
    ASSERT_EQ(file->GetFolder()->ListItems(top, false, false, nullptr), 1);
    ASSERT_EQ(top.GetCount(), 2);
    // Listing the archive put its members into the manager's cache, so the lookup by path finds
    // the entry without another listing. The comparison below shows that it is the table's own
    // entry and not a copy, at either position.
    const DirEntryRefCountPtr a = manager_.FindCachedDirEntry(W(zip / "a"));
    ASSERT_FALSE(a.IsNull());
    EXPECT_TRUE(a == top.GetAt(0) || a == top.GetAt(1));
    EXPECT_EQ(a->GetFolderKind(), FolderKindArchive);
    CDirRefTable inner;
    ASSERT_EQ(a->GetFolder()->ListItems(inner, false, false, nullptr), 1);
    ASSERT_EQ(inner.GetCount(), 1);
    EXPECT_EQ(inner.GetAt(0)->GetPath(), W(zip / "a" / "b.jpg"));
    EXPECT_EQ(inner.GetAt(0)->GetFolder(), nullptr);  // a member file is no container
}

// An archive that moves closes its open state under the old path, and its password follows it.
TEST_F(Archives, MovedArchiveTakesItsPasswordAlong) {
    std::ofstream(folder_ / "one.jpg") << "secret";
    // The command changes into the folder first so that the member is stored as "one.jpg" without
    // directories. This encryption covers the contents; the member names stay readable in the
    // zip's directory.
    ASSERT_EQ(Shell("cd " + folder_.string() + " && zip -q -P right locked.zip one.jpg"), 0);
    int asked = 0;
    // The first callback fills in a password and returns whether one was given. The second is
    // asked after a wrong password whether to try again; here it answers no, so a wrong password
    // would end at once.
    CArchiveFolder::SetPrompts({[&](const std::wstring&, std::string& password) {
                                    ++asked;
                                    password = "right";
                                    return true;
                                },
                                [] { return false; }});
    const DirEntryRefCountPtr item = manager_.GetDirEntry(W(folder_ / "locked.zip"));
    ASSERT_FALSE(item.IsNull());
    CDirRefTable before;
    ASSERT_EQ(item->GetFolder()->ListItems(before, false, false, nullptr), 1);
    EXPECT_EQ(asked, 1);

    fs::create_directories(folder_ / "elsewhere");
    // The file is moved on disk first and the item is told afterwards through SetPath, so the new
    // path already exists when the archive is opened again.
    fs::rename(folder_ / "locked.zip", folder_ / "elsewhere" / "moved.zip");
    item->SetPath(W(folder_ / "elsewhere" / "moved.zip"));
    // Asks for the archive under its old path, where no opened archive may be left.
    EXPECT_EQ(CArchiveFolder(manager_, W(folder_ / "locked.zip")).GetOpenArchive(false, false, true), nullptr);
    CDirRefTable after;
    ASSERT_EQ(item->GetFolder()->ListItems(after, false, false, nullptr), 1);
    ASSERT_EQ(after.GetCount(), 1);
    // The same item now lists below the new path, so the members' paths are made from the moved
    // archive and not taken from the earlier listing.
    EXPECT_EQ(after.GetAt(0)->GetPath(), W(folder_ / "elsewhere" / "moved.zip" / "one.jpg"));
    EXPECT_EQ(asked, 1);  // the password came along
}

// Passwords go with the data manager whose folders asked for them: closing one wipes its records
// only, while another thread lists the other's archive and a decode holds a retired record.
TEST_F(Archives, ClosingADataManagerForgetsOnlyItsPasswords) {
    std::ofstream(folder_ / "one.jpg") << "secret";
    // Both archives have the same password, so a listing could not fail because of a mix-up of
    // answers; what the test observes is which record is kept and how often a question is asked.
    ASSERT_EQ(Shell("cd " + folder_.string() + " && zip -q -P pw mine.zip one.jpg && zip -q -P pw theirs.zip one.jpg"), 0);
    std::atomic<int> asked{0};
    CArchiveFolder::SetPrompts({[&](const std::wstring&, std::string& password) {
                                    ++asked;
                                    password = "pw";
                                    return true;
                                },
                                [] { return false; }});
    auto other = std::make_unique<CDataManager>();
    const std::wstring mine = W(folder_ / "mine.zip"), theirs = W(folder_ / "theirs.zip");
    // The two folder objects belong to different data managers. That ownership decides which
    // password record goes when one of the managers closes.
    CArchiveFolder mineFolder(manager_, mine), theirsFolder(*other, theirs);
    CDirRefTable listed;
    ASSERT_EQ(mineFolder.ListItems(listed, false, false, nullptr), 1);
    ASSERT_EQ(theirsFolder.ListItems(listed, false, false, nullptr), 1);
    ASSERT_EQ(asked, 2);
    CArchiveFolder::CPasswordCache& cache = CArchiveFolder::Passwords();
    // The index names the archive's record in the password cache. It is kept here so that the
    // record can still be addressed after it is retired.
    const int mineIndex = mineFolder.GetOpenArchive(false, false)->passwordIndex;
    const int theirsIndex = theirsFolder.GetOpenArchive(false, false)->passwordIndex;
    ASSERT_TRUE(cache.HasPassword(mineIndex) && cache.HasPassword(theirsIndex));

    std::atomic<bool> stop{false}, retired{false};
    std::atomic<int> listFailures{0}, answeredAfterRetire{0};
    std::thread lister([&] {
        // The rounds are limited as well as stoppable, so the thread ends even if the flag were
        // not set. A fresh folder object in each round makes the listing go through the shared
        // state again.
        for (int round = 0; !stop && round < 500; ++round) {
            CArchiveFolder folder(manager_, mine);
            CDirRefTable table;
            if (folder.ListItems(table, false, false, nullptr) != 1 || table.GetCount() != 1) ++listFailures;
        }
    });
    std::thread decoder([&] {
        // What a decode of the closing data manager's archive asks, holding its record's index.
        for (int round = 0; !stop && round < 2000; ++round) {
            // The flag is read before the question. Read afterwards, it could already be true for
            // an answer that was given while the record was still valid, and a correct run would
            // be counted as a failure.
            const bool wasRetired = retired;
            std::string password;
            if (cache.AskForPassword(theirsIndex, L"", true, password) && wasRetired) ++answeredAfterRetire;
        }
    });
    // Runs while both threads are in their loops, since removing the records under concurrent use
    // is the point. The flag is set after the call returns, so the decoder counts answers from
    // then on.
    cache.RemoveEntriesOf(other.get());
    retired = true;
    // Leaves the threads time to run rounds after the removal before they are stopped.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    stop = true;
    lister.join();
    decoder.join();
    EXPECT_EQ(listFailures, 0);
    EXPECT_EQ(answeredAfterRetire, 0);
    // One question for each archive came from the two listings above. The lister is served from
    // the kept record, and the decoder is refused without a prompt.
    EXPECT_EQ(asked, 2);  // neither thread asked

    // The retired record is never found or filled again; the other's record still answers.
    EXPECT_FALSE(cache.HasPassword(theirsIndex));
    // Storing a password under the retired index must have no effect, so a late answer can't bring
    // the record back.
    cache.SetPassword(theirsIndex, "pw");
    EXPECT_FALSE(cache.HasPassword(theirsIndex));
    // The same archive key under the other data manager gets a new index. That new record has no
    // password yet, which is why the next listing of this archive asks.
    EXPECT_NE(cache.FindOrAdd(theirsFolder.GetArchiveKey(), &manager_), theirsIndex);
    EXPECT_TRUE(cache.HasPassword(mineIndex));

    // The archive, still open from before, asks again when used under another data manager;
    // the other one's does not.
    CArchiveFolder again(manager_, theirs);
    ASSERT_EQ(again.ListItems(listed, false, false, nullptr), 1);
    EXPECT_EQ(asked, 3);
    EXPECT_NE(again.GetOpenArchive(false, false)->passwordIndex, theirsIndex);
    // The record of the first data manager was not touched, so listing its archive leaves the
    // count at 3.
    ASSERT_EQ(mineFolder.ListItems(listed, false, false, nullptr), 1);
    EXPECT_EQ(asked, 3);
}

// A data manager that closes while its password is being asked keeps nothing of the answer.
TEST_F(Archives, AnAnswerToARetiredRecordIsNotKept) {
    std::mutex lock;
    std::condition_variable changed;
    bool asking = false, retired = false;
    CArchiveFolder::SetPrompts({[&](const std::wstring&, std::string& password) {
                                    std::unique_lock held(lock);
                                    // The prompt reports that it is open and then waits for the
                                    // retirement. The wait releases the mutex, which lets the main
                                    // thread take it, and the condition is checked first, so a
                                    // notification that comes early is not lost.
                                    asking = true;
                                    changed.notify_all();
                                    changed.wait(held, [&] { return retired; });
                                    password = "pw";
                                    return true;
                                },
                                [] { return false; }});
    CDataManager closing;
    CArchiveFolder::CPasswordCache& cache = CArchiveFolder::Passwords();
    // The path need not exist: the record is made from the key alone, and no archive is opened in
    // this test.
    const int index = cache.FindOrAdd(L"/asked/while/closing.zip", &closing);
    // Starts as true so that the false checked at the end must come from the call and not from the
    // initial value.
    bool given = true;
    std::string password;
    std::thread asker([&] { given = cache.AskForPassword(index, L"", true, password); });
    {
        std::unique_lock held(lock);
        // Waits until the prompt is open. Without this, the record could be retired before the
        // question began, which is a different case.
        changed.wait(held, [&] { return asking; });
    }
    // Has to return while the prompt is still open. If the cache kept its own lock during the
    // prompt, the test would hang here.
    cache.RemoveEntriesOf(&closing);
    {
        std::lock_guard held(lock);
        // Set under the mutex that the waiting prompt uses, so the change can't fall between its
        // check and its wait.
        retired = true;
    }
    changed.notify_all();
    asker.join();
    EXPECT_FALSE(given);
    // The callback did fill in "pw", so an empty string shows that the answer was dropped on its
    // way back to the caller.
    EXPECT_TRUE(password.empty());
    EXPECT_FALSE(cache.HasPassword(index));
    // A retired record is not the same as a declined question: it must not be remembered as
    // cancelled.
    EXPECT_FALSE(cache.WasCancelled(index));
}

// The level holds notes.txt, the folder "sub" and six images. A preview ends at four images and
// leaves the text file and the folder out.
TEST_F(Archives, PreviewListsAtMostFourImages) {
    std::vector<std::pair<std::string, std::string>> members{{"notes.txt", "n"}, {"sub/x.jpg", "x"}};
    for (int i = 0; i < 6; ++i) members.push_back({"p" + std::to_string(i) + ".jpg", "j"});
    const fs::path zip = PyZip("many.zip", members);
    const std::vector<std::wstring> preview = List(W(zip), true);
    EXPECT_EQ(preview.size(), 4u);
    for (const std::wstring& name : preview) EXPECT_TRUE(name.ends_with(L".jpg")) << win::WideToUtf8(name);
    // Without the preview the level is complete: 1 text file, 1 folder and 6 images make 8.
    // "sub/x.jpg" counts once, as its folder.
    EXPECT_EQ(List(W(zip)).size(), 8u);
}

// Fetches the same member twice, first through its path and then through its member record. The
// second call must find the copy of the first still current and leave it alone.
TEST_F(Archives, ExtractMemberKeepsACurrentCopy) {
    const fs::path zip = PyZip("one.zip", {{"d/pic.jpg", "picture bytes"}});
    CArchiveFolder folder(manager_, W(zip));
    std::wstring first, second;
    ASSERT_TRUE(folder.GetLocalFilePath(W(zip / "d" / "pic.jpg"), first));
    EXPECT_EQ(Read(fs::path(win::WideToUtf8(first))), "picture bytes");
    // Inode numbers are compared because equal contents would not show whether the file was
    // written again.
    struct stat before, after;
    ASSERT_EQ(::stat(win::WideToUtf8(first).c_str(), &before), 0);
    bool existed = false;
    AMP_FileInfo member;
    // Member records name their path with backslashes, unlike the paths built from the zip, so the
    // lookup needs "d\\pic.jpg" in source form.
    ASSERT_TRUE(folder.GetOpenArchive(true, false)->FindMember("d\\pic.jpg", member));
    // 0 means success here, unlike the calls around it that answer true or 1.
    EXPECT_EQ(folder.ExtractMember(member, {}, second, &existed), 0);
    ASSERT_EQ(::stat(win::WideToUtf8(second).c_str(), &after), 0);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(existed);
    EXPECT_EQ(before.st_ino, after.st_ino);  // not decoded again: the plug-in replaces files whole
    // A folder only implied by its members extracts whole.
    std::wstring folderPath;
    ASSERT_TRUE(folder.GetLocalFilePath(W(zip / "d"), folderPath));
    // "d" has no entry of its own in the zip; its local path must still be a folder with the
    // member inside.
    EXPECT_TRUE(fs::is_regular_file(fs::path(win::WideToUtf8(folderPath)) / "pic.jpg"));
}

// Three of the names point outside the target: one climbs with "..", one is absolute, and one
// climbs after first going down. The plain fourth name must still arrive.
TEST_F(Archives, EscapingNamesNeverLeaveTheTarget) {
    const fs::path zip = PyZip("slip.zip", {{"../x", "1"}, {"/etc/x", "2"}, {"a/../../x", "3"}, {"ok.txt", "4"}});
    // The target lies two levels down so that an escape would land inside the test's own folder.
    // "../x" would become out/x, and "a/../../x" comes to the same place, because the first ".."
    // just undoes "a".
    const fs::path target = folder_ / "out" / "target";
    fs::create_directories(target);
    CArchiveFolder folder(manager_, W(zip));
    const CArchiveFolder::ExtractAllReport report = folder.ExtractAll(W(target), nullptr);
    EXPECT_FALSE(fs::exists(folder_ / "out" / "x"));
    EXPECT_FALSE(fs::exists(folder_ / "x"));
    // rfind with position 0 tests for a prefix, so everything found below "out" must have a path
    // that begins with the target's.
    for (const auto& entry : fs::recursive_directory_iterator(folder_ / "out"))
        EXPECT_EQ(entry.path().string().rfind(target.string(), 0), 0u) << entry.path();
    EXPECT_EQ(Read(target / "ok.txt"), "4");
    // At least ok.txt is counted. Whether a name that was made harmless also counts is left open.
    EXPECT_GE(report.extracted, 1);

    // A link planted inside the target is not followed.
    fs::create_directories(folder_ / "elsewhere");
    const fs::path linked = folder_ / "linked";
    fs::create_directories(linked);
    // "d" inside the target is a link to a folder beside it. Writing "d/in.txt" through the link
    // would create elsewhere/in.txt, so the member must be reported as failed.
    fs::create_directory_symlink(folder_ / "elsewhere", linked / "d");
    const fs::path zip2 = PyZip("link.zip", {{"d/in.txt", "5"}});
    CArchiveFolder second(manager_, W(zip2));
    const CArchiveFolder::ExtractAllReport linkReport = second.ExtractAll(W(linked), nullptr);
    EXPECT_FALSE(fs::exists(folder_ / "elsewhere" / "in.txt"));
    EXPECT_EQ(linkReport.failed.size(), 1u);
}

// Two of the three names already exist in the target, so the callback must be asked about these
// two and not about c.txt. Each answer applies to the name it was asked for.
TEST_F(Archives, ExtractAllAsksAboutExistingNames) {
    const fs::path zip = PyZip("all.zip", {{"a.txt", "new a"}, {"b.txt", "new b"}, {"c.txt", "new c"}});
    const fs::path target = folder_ / "target";
    fs::create_directories(target);
    std::ofstream(target / "a.txt") << "old a";
    std::ofstream(target / "b.txt") << "old b";
    CArchiveFolder folder(manager_, W(zip));
    std::vector<std::string> asked;
    auto answer = [&](const std::wstring& path) {
        asked.push_back(fs::path(win::WideToUtf8(path)).filename().string());
        return asked.back() == "a.txt" ? CArchiveFolder::Collision::kSkip : CArchiveFolder::Collision::kRename;
    };
    const CArchiveFolder::ExtractAllReport report = folder.ExtractAll(W(target), answer);
    EXPECT_EQ(asked, (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(Read(target / "a.txt"), "old a");
    EXPECT_EQ(Read(target / "b.txt"), "old b");
    // A renamed file gets the suffix before its extension: b.txt becomes b_2.txt, and the old
    // b.txt keeps its contents.
    EXPECT_EQ(Read(target / "b_2.txt"), "new b");
    EXPECT_EQ(Read(target / "c.txt"), "new c");
    // b_2.txt and c.txt make the 2 extracted, a.txt is the 1 skipped. A skipped member is enough
    // to make the report partial, although nothing was cancelled.
    EXPECT_EQ(report.extracted, 2);
    EXPECT_EQ(report.skipped, 1);
    EXPECT_FALSE(report.cancelled);
    EXPECT_TRUE(report.IsPartial());

    const CArchiveFolder::ExtractAllReport replaced =
        folder.ExtractAll(W(target), [](const std::wstring&) { return CArchiveFolder::Collision::kReplace; });
    EXPECT_EQ(Read(target / "a.txt"), "new a");
    EXPECT_FALSE(replaced.IsPartial());
    // After the second run the three names exist, so the first member already meets a collision.
    // Cancel at that point must leave the count of extracted files at 0.
    const CArchiveFolder::ExtractAllReport stopped =
        folder.ExtractAll(W(target), [](const std::wstring&) { return CArchiveFolder::Collision::kCancel; });
    // A cancelled run is told apart from one that skipped its members through this flag, as both
    // could report 0 extracted.
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_EQ(stopped.extracted, 0);
}

// First the answers are wrong until the retry question says no, then the same archive is listed
// with the right password, and its members are decoded without a further question.
TEST_F(Archives, PasswordsAreAskedOnceAndRetriesEndOnNo) {
    std::ofstream(folder_ / "one.jpg") << "first secret";
    std::ofstream(folder_ / "two.jpg") << "second secret";
    const fs::path zip = folder_ / "locked.zip";
    ASSERT_EQ(Shell("cd " + folder_.string() + " && zip -q -P right locked.zip one.jpg two.jpg"), 0);

    std::atomic<int> asked{0}, retries{0};
    // The callback reads this variable by reference, so changing it later changes what the same
    // prompt answers.
    std::string answer = "wrong";
    CArchiveFolder::SetPrompts({[&](const std::wstring&, std::string& password) {
                                    ++asked;
                                    password = answer;
                                    return true;
                                },
                                [&] { return ++retries < 3; }});
    // The retry callback says yes at 1 and 2 and no at 3. That gives question, yes, question, yes,
    // question, no: 3 passwords and 3 retry questions, after which the listing fails with 0.
    EXPECT_TRUE(List(W(zip)).empty());
    EXPECT_EQ(listResult_, 0);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(retries, 3);

    answer = "right";
    // The earlier refusal must not block a new listing: it asks again, once, and the answer is
    // right now.
    asked = 0;
    EXPECT_EQ(List(W(zip)).size(), 2u);
    EXPECT_EQ(asked, 1);
    CArchiveFolder folder(manager_, W(zip));
    for (const char* name : {"one.jpg", "two.jpg"}) {
        std::unique_ptr<ImageSource> source = folder.OpenMemberImage(W(zip / name), true);
        ASSERT_NE(source, nullptr);
        // Opening comes before anything else on a source. EnsureAvailable then decodes up to the
        // wanted size, and the bytes are read through GetData after that.
        ASSERT_EQ(source->Open(), 1);
        ASSERT_EQ(source->EnsureAvailable(source->GetTotalSize()), 1);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(source->GetData()), source->GetTotalSize()),
                  Read(folder_ / name));
    }
    EXPECT_EQ(asked, 1);  // once for the archive, not per member
}

// Follows one source through its steps, then checks an empty member and records whose size can't
// be true. Requests past the end must fail without spoiling what was decoded.
TEST_F(Archives, ImageSourcesStayWithinTheirMember) {
    // 700 * 1024 gives 716800 bytes, far more than the first request of 1000, so the member need
    // not be complete after the first step.
    std::string big(700 * 1024, 'q');
    const fs::path zip = PyZip("src.zip", {{"big.jpg", big}, {"empty.jpg", ""}});
    CArchiveFolder folder(manager_, W(zip));
    std::unique_ptr<ImageSource> source = folder.OpenMemberImage(W(zip / "big.jpg"), false);
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(source->Open(), 1);
    EXPECT_EQ(source->GetAvailableSize(), 0u);  // stepwise: nothing yet
    EXPECT_EQ(source->EnsureAvailable(1000), 1);
    // Asks for 716810 bytes, 10 more than the member has. The answer is 0, yet the member has been
    // decoded to its end, so the bytes below can still be compared.
    EXPECT_EQ(source->EnsureAvailable(uint32_t(big.size()) + 10), 0);  // past the end
    EXPECT_EQ(source->GetAvailableSize(), big.size());
    EXPECT_EQ(std::memcmp(source->GetData(), big.data(), big.size()), 0);
    int notAFile = 0;
    EXPECT_STREQ(source->GetName(&notAFile), L"big.jpg");
    // The out-parameter tells the caller that the name is no file on disk that could be opened
    // directly.
    EXPECT_EQ(notAFile, 1);

    std::unique_ptr<ImageSource> empty = folder.OpenMemberImage(W(zip / "empty.jpg"), false);
    ASSERT_NE(empty, nullptr);
    // An empty member opens normally. Asking it for data then answers 0, even for a size of 0, so
    // callers can't take 0 as a sign of damage alone.
    EXPECT_EQ(empty->Open(), 1);
    EXPECT_EQ(empty->EnsureAvailable(1), 0);
    EXPECT_EQ(empty->EnsureAvailable(0), 0);

    // A record claiming 4 GiB (or more than its archive could hold) is refused before any
    // allocation.
    auto open = folder.GetOpenArchive(false, false);
    AMP_FileInfo member;
    ASSERT_TRUE(open->FindMember("big.jpg", member));
    // The first claim is 16 bytes short of 4 GiB. The second is 2000 times the whole archive,
    // while deflate can't expand data by much more than 1000 to 1, so no member could really be
    // that large.
    for (uint32_t claim : {0xFFFFFFF0u, uint32_t(fs::file_size(zip) * 2000)}) {
        // The record is copied and just its size changed, so the refusal can't come from anything
        // else in it.
        AMP_FileInfo lying = member;
        lying.size = claim;
        ArchiveImageSource refused(open, lying);
        EXPECT_EQ(refused.Open(), 0) << claim;
        EXPECT_EQ(refused.GetData(), nullptr);
    }
    AMP_FileInfo large = member;
    // The flag alone is enough to be refused, although the size field still holds the small true
    // value.
    large.flags |= AMP_FILE_LARGE;
    EXPECT_EQ(ArchiveImageSource(open, large).Open(), 0);
}

// In contrast to the .zip archives above, where a stepwise source has nothing available after
// Open, a source from this .zpx archive already holds its whole member then.
TEST_F(Archives, PlugInWithoutStepwiseDecodingDecodesAtOpen) {
    const fs::path zip = PyZip("whole.zpx", {{"p.jpg", "whole member"}});
    CArchiveFolder folder(manager_, W(zip));
    std::unique_ptr<ImageSource> source = folder.OpenMemberImage(W(zip / "p.jpg"), false);
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(source->Open(), 1);
    // "whole member" is 12 characters long, so the member is complete before EnsureAvailable is
    // called.
    EXPECT_EQ(source->GetAvailableSize(), 12u);
    EXPECT_EQ(source->EnsureAvailable(12), 1);
}

// Here the password is first needed while an image is decoded, not while the archive is listed.
// One wrong answer followed by yes must still load the image; a wrong answer followed by no must
// fail it.
TEST_F(Archives, WrongPasswordThenYesLoadsTheImageAndNoEndsTheQuestions) {
    std::ofstream(folder_ / "m.jpg") << "member bytes";
    std::ofstream(folder_ / "n.jpg") << "other bytes";
    const fs::path zip = folder_ / "retry.zip";
    ASSERT_EQ(Shell("cd " + folder_.string() + " && zip -q -P right retry.zip m.jpg n.jpg"), 0);
    // Listing asks nothing: the archive opens without its password, and decoding asks.
    CArchiveFolder folder(manager_, W(zip));
    ASSERT_NE(folder.GetOpenArchive(false, true), nullptr);
    // Used up in order: the first question gets "wrong", the second "right", and later ones
    // "wrong" again, because the index has reached the end of the list.
    std::vector<std::string> answers{"wrong", "right"};
    size_t next = 0;
    bool retry = true;
    int retries = 0;
    CArchiveFolder::SetPrompts({[&](const std::wstring&, std::string& password) {
                                    password = next < answers.size() ? answers[next++] : "wrong";
                                    return true;
                                },
                                [&] { return ++retries, retry; }});
    std::unique_ptr<ImageSource> source = folder.OpenMemberImage(W(zip / "m.jpg"), true);
    ASSERT_NE(source, nullptr);
    // Opening succeeds although the first answer was wrong: the retry question says yes, and the
    // second answer fits. That uses 2 passwords and 1 retry question.
    ASSERT_EQ(source->Open(), 1);
    ASSERT_EQ(source->EnsureAvailable(12), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(source->GetData()), 12), "member bytes");
    EXPECT_EQ(next, 2u);
    EXPECT_EQ(retries, 1);

    // A wrong password and "no": that image fails, and later ones ask nothing.
    CArchiveFolder::Passwords().ClearPassword(folder.GetOpenArchive(false, false)->passwordIndex);
    // The retry callback reads this by reference. The next question is answered "wrong", the retry
    // is now declined, and opening the image fails.
    retry = false;
    std::unique_ptr<ImageSource> refused = folder.OpenMemberImage(W(zip / "n.jpg"), true);
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->Open(), 0);
    const size_t askedBefore = next;
    // After the refusal no source is made for the member, so a caller has to expect null here and
    // not merely a source that fails to open.
    EXPECT_EQ(folder.OpenMemberImage(W(zip / "n.jpg"), true), nullptr);
    EXPECT_EQ(next, askedBefore);
}

namespace {

// What Info-ZIP's unzip says of an archive: its test passes, and its member names.
std::vector<std::string> UnzipNames(const fs::path& zip) {
    // The -t test reads the members and compares their CRCs, so an archive with a good directory
    // and damaged contents is noticed as well.
    EXPECT_EQ(std::system(("unzip -tqq " + zip.string() + " >/dev/null").c_str()), 0) << zip;
    std::vector<std::string> names;
    // -Z1 prints the bare member names, one to a line, without header or totals.
    FILE* pipe = ::popen(("unzip -Z1 " + zip.string()).c_str(), "r");
    // A longer line would be split into two names. The longest names used here, a little over 200
    // characters, fit easily.
    char line[1024];
    while (pipe && std::fgets(line, sizeof line, pipe)) {
        std::string name(line);
        while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
        names.push_back(name);
    }
    if (pipe) ::pclose(pipe);
    // Sorted, so that a comparison does not depend on the order of members in the file. The
    // expected lists must be sorted in the same way.
    std::sort(names.begin(), names.end());
    return names;
}

std::string UnzipMember(const fs::path& zip, const std::string& member) {
    std::string out;
    // The single quotes keep the shell from changing the name. unzip still reads it as a pattern,
    // so a name with brackets can't be fetched this way.
    FILE* pipe = ::popen(("unzip -p " + zip.string() + " '" + member + "'").c_str(), "r");
    char buffer[4096];
    size_t n;
    while (pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    if (pipe) ::pclose(pipe);
    return out;
}

}  // namespace

// Takes one archive through renames, a new folder, adds, a delete and a write-back, and lets unzip
// judge the file after the steps. A refused change must leave the names as they were.
TEST_F(Archives, ChangesLeaveArchivesThatUnzipReads) {
    const fs::path zip = PyZip("change.zip", {{"a/one.jpg", "1"}, {"a/b/two.jpg", "2"}, {"keep.txt", "k"}});
    CArchiveFolder root(manager_, W(zip));
    // Sorts the expected names as UnzipNames does, so the calls below can give them in a readable
    // order.
    const auto expect = [&](std::vector<std::string> names) {
        std::sort(names.begin(), names.end());
        EXPECT_EQ(UnzipNames(zip), names);
    };

    // A folder rename renames everything below it in one call.
    EXPECT_EQ(root.RenameItem(W(zip / "a"), W(zip / "z")), CArchiveFolder::kChangeDone);
    expect({"z/one.jpg", "z/b/two.jpg", "keep.txt"});
    EXPECT_EQ(root.RenameItem(W(zip / "z" / "one.jpg"), W(zip / "z" / "o?.jpg")), CArchiveFolder::kRefusedCharacter);
    // "z" has no entry of its own, since the rename gave the name just to the members below it. It
    // still counts as taken.
    EXPECT_EQ(root.RenameItem(W(zip / "keep.txt"), W(zip / "z")), CArchiveFolder::kNameExists);
    EXPECT_EQ(root.RenameItem(W(zip / "missing"), W(zip / "m2")), CArchiveFolder::kNotInside);
    // Long names: the buffer follows the names; a name the record cannot hold is refused.
    const std::string longName(200, 'L');
    EXPECT_EQ(root.RenameItem(W(zip / "z"), W(zip / longName)), CArchiveFolder::kChangeDone);
    expect({longName + "/one.jpg", longName + "/b/two.jpg", "keep.txt"});
    // The 255 letters and the "/b/two.jpg" behind them are too long for a record. The rename must
    // be refused before any member is changed, which the unchanged names afterwards show.
    EXPECT_EQ(root.RenameItem(W(zip / longName), W(zip / std::string(255, 'M'))), CArchiveFolder::kUnwritableName);
    expect({longName + "/one.jpg", longName + "/b/two.jpg", "keep.txt"});

    // Creates a real entry, "new/", since an empty folder has no members that could imply it. The
    // name is then taken, for a second folder just as keep.txt is for a first.
    EXPECT_TRUE(root.CreateFolder(W(zip / "new")));
    EXPECT_FALSE(root.CreateFolder(W(zip / "new")));
    EXPECT_FALSE(root.CreateFolder(W(zip / "keep.txt")));
    expect({longName + "/one.jpg", longName + "/b/two.jpg", "keep.txt", "new/"});

    std::ofstream(folder_ / "fresh.txt") << "fresh";
    std::ofstream(folder_ / "newer.txt") << "newer keep";
    // Starts as true, so the false after the first add must have been written by the call.
    bool replaced = true;
    EXPECT_EQ(root.AddFile(W(folder_ / "fresh.txt"), W(zip / "new" / "fresh.txt"), &replaced), CArchiveFolder::kChangeDone);
    EXPECT_FALSE(replaced);
    EXPECT_EQ(root.AddFile(W(folder_ / "newer.txt"), W(zip / "keep.txt"), &replaced), CArchiveFolder::kChangeDone);
    EXPECT_TRUE(replaced);
    EXPECT_EQ(UnzipMember(zip, "keep.txt"), "newer keep");
    // The destination lies on the disk and not below the archive, which is a different refusal
    // from a source that is not inside.
    EXPECT_EQ(root.AddFile(W(folder_ / "fresh.txt"), W(folder_ / "elsewhere.txt")), CArchiveFolder::kDestinationNotInside);
    expect({longName + "/one.jpg", longName + "/b/two.jpg", "keep.txt", "new/", "new/fresh.txt"});

    // The folder has no entry of its own, so deleting it means deleting the two members below its
    // name.
    EXPECT_EQ(root.DeleteItems({W(zip / longName)}), CArchiveFolder::kChangeDone);
    expect({"keep.txt", "new/", "new/fresh.txt"});
    // The listing follows the changes.
    EXPECT_EQ(List(W(zip)), (std::vector<std::wstring>{L"keep.txt", L"new/"}));

    // An extracted copy changed on disk goes back in.
    std::wstring copy;
    ASSERT_TRUE(root.GetLocalFilePath(W(zip / "new" / "fresh.txt"), copy));
    // Changes the extracted copy in place. WriteBackItem is then given the member's path, not the
    // copy's, and finds the copy itself.
    std::ofstream(win::WideToUtf8(copy)) << "edited";
    EXPECT_EQ(root.WriteBackItem(W(zip / "new" / "fresh.txt")), CArchiveFolder::kChangeDone);
    EXPECT_EQ(UnzipMember(zip, "new/fresh.txt"), "edited");
    // The edited member replaced the old one: the name appears once.
    expect({"keep.txt", "new/", "new/fresh.txt"});
}

// A delete hands the members of each archive to their archive in one change and deletes the
// other items on disk; an archive that fails stops the archives after it.
TEST_F(Archives, DeleteGroupsMembersByArchive) {
    const fs::path one = PyZip("one.zip", {{"a.jpg", "a"}, {"d/x.jpg", "x"}, {"d/y.jpg", "y"}, {"keep.jpg", "k"}});
    const fs::path two = PyZip("two.zip", {{"b.jpg", "b"}, {"stay.jpg", "s"}});
    std::ofstream(folder_ / "plain.jpg") << "p";
    // Makes an entry straight from a path, without listing the archive. That allows items of an
    // archive that can't be opened at all, such as bad.zip further down.
    const auto item = [&](const fs::path& path, bool folder = false) {
        FindData data;
        data.name = W(path.filename());
        data.attributes = folder ? uint32_t(kAttrDirectory) : 0u;
        return DirEntryRefCountPtr(new CDirEntry(W(path), std::move(data), &manager_));
    };
    // The confirmation callback is a plain function: it answers from these.
    static int32_t answer;
    static std::vector<int32_t> questions;
    questions.clear();  // a repeated run starts afresh
    const auto run = [&](std::vector<DirEntryRefCountPtr> items, uint32_t flags, int32_t yes) {
        CFileOperationRequest request;
        request.operation = kFileOpDelete;
        request.flags = kFileOpPermanent | flags;
        request.target = item(folder_, true);
        // Set before the operation runs, because the callback reads the static variable and has no
        // access to the lambda's parameter.
        answer = yes;
        request.ui.confirm = [](void*, int32_t text, const std::wstring&) {
            questions.push_back(text);
            return answer;
        };
        for (auto& i : items) request.AddEntry(i);
        const int32_t result = DeleteItems(request, false);
        // Pairs the result with the number of items processed, so that a partial success can be
        // told from a complete one.
        return std::make_pair(result, request.processed.GetCount());
    };

    // A member is a file to confirm: "no" changes nothing.
    EXPECT_EQ(run({item(one / "a.jpg")}, 0, 0), std::make_pair(int32_t(kFileOpCancelled), 0));
    // One question was asked, and after the no both the processed count and the archive are as
    // before.
    EXPECT_EQ(questions, std::vector<int32_t>{1585});
    EXPECT_EQ(UnzipNames(one), (std::vector<std::string>{"a.jpg", "d/x.jpg", "d/y.jpg", "keep.jpg"}));

    // Members of two archives, a folder implied by its members, and a plain file.
    const uint32_t quiet = kFileOpNoConfirmFiles | kFileOpNoConfirmFolders;
    // Four items are processed: one member of each archive, the file on disk and the folder "d".
    // The folder counts as one item although two members go with it.
    EXPECT_EQ(run({item(one / "a.jpg"), item(two / "b.jpg"), item(folder_ / "plain.jpg"), item(one / "d", true)}, quiet, 1),
              std::make_pair(0, 4));
    EXPECT_EQ(UnzipNames(one), std::vector<std::string>{"keep.jpg"});
    EXPECT_EQ(UnzipNames(two), std::vector<std::string>{"stay.jpg"});
    EXPECT_FALSE(fs::exists(folder_ / "plain.jpg"));
    EXPECT_TRUE(fs::exists(one));

    // An archive that cannot be opened fails, and the next archive is left alone.
    std::ofstream(folder_ / "bad.zip") << "not a zip at all, only text";
    // bad.zip comes first and fails, so stay.jpg in the second archive is not deleted and the
    // processed count is 0.
    EXPECT_EQ(run({item(folder_ / "bad.zip" / "p.jpg"), item(two / "stay.jpg")}, quiet, 1),
              std::make_pair(int32_t(kFileOpFailed), 0));
    EXPECT_EQ(UnzipNames(two), std::vector<std::string>{"stay.jpg"});
}

// An archive inside an archive lists, decodes and changes through its extracted copy, as a
// folder of the data manager's items and directly by path; every change goes back into the
// outer archive, and a folder named like an archive stays a folder.
TEST_F(Archives, NestedArchivesOpenThroughTheirExtractedCopy) {
    const fs::path inner = PyZip("inner.zip", {{"deep/p.jpg", "nested bytes"}, {"q.jpg", "q"}});
    std::string innerBytes = Read(inner);
    // The outer archive holds a real archive in "in" and, beside it, a mere folder called
    // fake.zip. The name alone must not decide which of them is opened as an archive.
    const fs::path outer = PyZip("outer.zip", {{"in/inner.zip", innerBytes}, {"fake.zip/r.jpg", "r"}});

    const fs::path nested = outer / "in" / "inner.zip";
    EXPECT_EQ(List(W(nested)), (std::vector<std::wstring>{L"deep/", L"q.jpg"}));
    EXPECT_EQ(List(W(nested / "deep")), (std::vector<std::wstring>{L"p.jpg"}));
    EXPECT_EQ(List(W(outer / "fake.zip")), (std::vector<std::wstring>{L"r.jpg"}));

    CArchiveFolder folder(manager_, W(nested / "deep"));
    EXPECT_TRUE(folder.IsNested());
    // GetArchivePath gives the place inside the outer zip, which is no file on disk.
    // GetArchiveFilePath, used below, gives the extracted copy, whose bytes equal the inner zip.
    EXPECT_EQ(folder.GetArchivePath(), W(nested));
    EXPECT_EQ(Read(W2(folder.GetArchiveFilePath())), innerBytes);
    std::unique_ptr<ImageSource> source = folder.OpenMemberImage(W(nested / "deep" / "p.jpg"), false);
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(source->Open(), 1);
    ASSERT_EQ(source->EnsureAvailable(12), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(source->GetData()), 12), "nested bytes");

    // Through the items: the member is a container file whose folder object is the nested root.
    const DirEntryRefCountPtr outerItem = manager_.GetDirEntry(W(outer));
    ASSERT_FALSE(outerItem.IsNull());
    CDirRefTable level;
    // The levels are listed one after another because each listing puts the entries into the cache
    // that the following lookup needs.
    ASSERT_EQ(outerItem->GetFolder()->ListItems(level, false, false, nullptr), 1);
    const DirEntryRefCountPtr in = manager_.FindCachedDirEntry(W(outer / "in"));
    ASSERT_FALSE(in.IsNull());
    ASSERT_EQ(in->GetFolder()->ListItems(level, false, false, nullptr), 1);
    const DirEntryRefCountPtr member = manager_.FindCachedDirEntry(W(nested));
    ASSERT_FALSE(member.IsNull());
    EXPECT_TRUE(member->IsContainerFile());
    CDirRefTable innerLevel;
    ASSERT_EQ(member->GetFolder()->ListItems(innerLevel, false, false, nullptr), 1);
    EXPECT_EQ(innerLevel.GetCount(), 2);

    // A delete inside the nested archive goes to it (not to the outer one, which has no such
    // member), and the changed inner archive is stored back into the outer one.
    const DirEntryRefCountPtr q = manager_.FindCachedDirEntry(W(nested / "q.jpg"));
    ASSERT_FALSE(q.IsNull());
    CFileOperationRequest request;
    request.operation = kFileOpDelete;
    request.flags = kFileOpPermanent | kFileOpNoConfirmFiles;
    request.AddEntry(q);
    EXPECT_EQ(DeleteItems(request, false), 0);
    EXPECT_EQ(request.processed.GetCount(), 1);
    EXPECT_EQ(CArchiveFolder(manager_, W(nested)).RenameItem(W(nested / "deep"), W(nested / "deeper")),
              CArchiveFolder::kChangeDone);
    // The outer archive's own names don't change: the inner archive went back under its old name,
    // and q.jpg was removed inside it.
    EXPECT_EQ(UnzipNames(outer), (std::vector<std::string>{"fake.zip/r.jpg", "in/inner.zip"}));
    // unzip can't look into a nested archive, so the stored inner zip is first written out as a
    // file of its own.
    std::ofstream(folder_ / "stored.zip", std::ios::binary) << UnzipMember(outer, "in/inner.zip");
    // Both changes must be in the stored copy: q.jpg is gone and "deep" has become "deeper". If
    // the rename had started from an older copy, the deleted member would be back.
    EXPECT_EQ(UnzipNames(folder_ / "stored.zip"), std::vector<std::string>{"deeper/p.jpg"});
    EXPECT_EQ(UnzipMember(folder_ / "stored.zip", "deeper/p.jpg"), "nested bytes");
}

namespace {

// A global, because the progress callback is a plain function and can't capture the answer a test
// wants.
int32_t g_existsAnswer = 0;
// Kind 1 is the question about an existing name. The tests set its answer to 0 to cancel and to 2
// to replace.
int32_t ExistsAnswer(FileOperationProgress* p) { return p->kind == 0 ? 1 : p->kind == 1 ? g_existsAnswer : 3; }
int g_confirms = 0;
// Counts the question and then answers 1, so a test can tell how often the user would have been
// asked.
int32_t CountConfirm(void*, int32_t, const std::wstring&) { return ++g_confirms, 1; }

// The items the views are told of while it lives.
struct Announcements {
    // Starts from the hooks in place and changes just one, so the others keep working, and the
    // destructor puts the saved set back. The paths are static because the hook can't capture, so
    // they are emptied for each new object and two objects must not live at once.
    Announcements() : saved(GetDataManagerHooks()) {
        DataManagerHooks hooks = saved;
        hooks.OnItemsChanged = [](CDirRefTable* table) {
            for (int i = 0; i < table->GetCount(); ++i) paths.insert(table->GetAt(i)->GetPath());
        };
        SetDataManagerHooks(hooks);
        paths.clear();
    }
    ~Announcements() { SetDataManagerHooks(saved); }
    DataManagerHooks saved;
    static inline std::set<std::wstring> paths;
};

}  // namespace

// Copies and moves into, out of and within archives, extraction, delete and rename of members,
// as unzip reads the archives afterwards.
TEST_F(Archives, FileOperationsReachIntoArchives) {
    const fs::path zip = PyZip("ops.zip", {{"day1/a.jpg", "A"}, {"keep.txt", "k"}});
    fs::create_directories(folder_ / "disk" / "album");
    fs::create_directories(folder_ / "out");
    std::ofstream(folder_ / "disk" / "b.jpg") << "B";
    std::ofstream(folder_ / "disk" / "album" / "c.jpg") << "C";
    const auto disk = [&](const fs::path& path) { return manager_.GetDirEntry(W(path)); };
    // Lists the member's parent folder anew on each call, so the item reflects the archive as it
    // is after the preceding changes. A path that isn't there is reported as a failure and gives a
    // null item.
    const auto member = [&](const fs::path& path) {
        CDirRefTable table;
        CArchiveFolder(manager_, W(path.parent_path())).ListItems(table, true, false, nullptr);
        for (int i = 0; i < table.GetCount(); ++i)
            if (table.GetAt(i)->GetPath() == W(path)) return table.GetAt(i);
        ADD_FAILURE() << path;
        return DirEntryRefCountPtr();
    };
    std::vector<std::wstring> failures;
    const auto run = [&](int32_t code, std::vector<DirEntryRefCountPtr> items, DirEntryRefCountPtr target,
                         const std::wstring& newName = {}) {
        CFileOperationRequest request;
        request.operation = code;
        request.target = target;
        request.newName = newName;
        request.progress = ExistsAnswer;
        request.ui.confirm = CountConfirm;
        for (auto& item : items) request.AddEntry(item);
        // A value that no test expects, so an operation that leaves the result unset can't pass
        // for a success.
        int32_t result = -99;
        manager_.DoFileOperation(&request, nullptr, &result);
        // The request ends with this call, so its list of failures is copied out for the caller.
        // Each run replaces the list of the one before.
        failures = request.extractionFailures;
        return result;
    };
    const auto names = [](std::vector<std::string> expected) {
        std::sort(expected.begin(), expected.end());
        return expected;
    };
    const DirEntryRefCountPtr archive = disk(zip);
    Announcements announced;

    // Copies in: a file and a folder with its contents into the root, a file into a folder; the
    // views learn that the archive changed.
    ASSERT_EQ(run(kFileOpCopy, {disk(folder_ / "disk" / "b.jpg"), disk(folder_ / "disk" / "album")}, archive), 0);
    EXPECT_EQ(announced.paths.count(W(zip)), 1u);
    ASSERT_EQ(run(kFileOpCopy, {disk(folder_ / "disk" / "b.jpg")}, member(zip / "day1")), 0);
    // The copied folder gets an entry of its own, "album/". "day1" still has none and exists
    // through its members.
    EXPECT_EQ(UnzipNames(zip), names({"album/", "album/c.jpg", "b.jpg", "day1/a.jpg", "day1/b.jpg", "keep.txt"}));
    EXPECT_EQ(UnzipMember(zip, "album/c.jpg"), "C");

    // A member of that name: cancel keeps it, yes replaces it; a name no member may carry is refused.
    std::ofstream(folder_ / "disk" / "b.jpg") << "B2";
    g_existsAnswer = 0;
    EXPECT_EQ(run(kFileOpCopy, {disk(folder_ / "disk" / "b.jpg")}, archive), kFileOpCancelled);
    EXPECT_EQ(UnzipMember(zip, "b.jpg"), "B");
    g_existsAnswer = 2;
    EXPECT_EQ(run(kFileOpCopy, {disk(folder_ / "disk" / "b.jpg")}, archive), 0);
    EXPECT_EQ(UnzipMember(zip, "b.jpg"), "B2");
    EXPECT_EQ(run(kFileOpCopy, {disk(folder_ / "disk" / "b.jpg")}, archive, L"b?.jpg"), kFileOpBadCharacter);

    // Moves: out onto the disk, within the archive, and in from the disk.
    ASSERT_EQ(run(kFileOpMove, {member(zip / "keep.txt")}, disk(folder_ / "disk")), 0);
    EXPECT_EQ(Read(folder_ / "disk" / "keep.txt"), "k");
    ASSERT_EQ(run(kFileOpMove, {member(zip / "day1" / "a.jpg")}, archive), 0);
    ASSERT_EQ(run(kFileOpMove, {disk(folder_ / "disk" / "keep.txt")}, member(zip / "album")), 0);
    EXPECT_FALSE(fs::exists(folder_ / "disk" / "keep.txt"));
    EXPECT_EQ(UnzipNames(zip), names({"a.jpg", "album/", "album/c.jpg", "album/keep.txt", "b.jpg", "day1/b.jpg"}));
    EXPECT_EQ(UnzipMember(zip, "a.jpg"), "A");

    // Extraction of a file and of a folder of members; the archive keeps them.
    ASSERT_EQ(run(kFileOpExtract, {member(zip / "a.jpg"), member(zip / "album")}, disk(folder_ / "out")), 0);
    EXPECT_EQ(Read(folder_ / "out" / "a.jpg"), "A");
    EXPECT_EQ(Read(folder_ / "out" / "album" / "keep.txt"), "k");
    EXPECT_TRUE(failures.empty());
    // Still the 6 names from before: extracting takes nothing out of the archive.
    EXPECT_EQ(UnzipNames(zip).size(), 6u);

    // Members of two archives: one question, each archive loses its own.
    const fs::path other = PyZip("other.zip", {{"x.jpg", "X"}, {"y.jpg", "Y"}});
    // Reset so that the count covers this delete alone. Three items from two archives must lead to
    // one question.
    g_confirms = 0;
    ASSERT_EQ(run(kFileOpDelete, {member(zip / "a.jpg"), member(other / "x.jpg"), member(zip / "album")}, archive), 0);
    EXPECT_EQ(g_confirms, 1);
    EXPECT_EQ(announced.paths.count(W(other)), 1u);
    EXPECT_EQ(UnzipNames(zip), names({"b.jpg", "day1/b.jpg"}));
    EXPECT_EQ(UnzipNames(other), names({"y.jpg"}));

    // Renames inside the archive; a taken name is refused.
    ASSERT_EQ(run(kFileOpRename, {member(zip / "b.jpg")}, archive, L"z.jpg"), 0);
    // "day1" is a folder implied by its member, and that is enough for the name to be taken.
    EXPECT_EQ(run(kFileOpRename, {member(zip / "z.jpg")}, archive, L"day1"), kFileOpTargetExists);
    EXPECT_EQ(UnzipNames(zip), names({"z.jpg", "day1/b.jpg"}));
}

// Nothing is lost on the way: a member moved over another parks that one until the rename is
// done, a file whose add fails stays on the disk, and a folder never goes into itself.
TEST_F(Archives, FileOperationsOnArchivesLoseNothing) {
    // A .zpx archive, because the fail-add file used below works on archives with this extension.
    const fs::path zip = PyZip("safe.zpx", {{"a.jpg", "A"}, {"d/a.jpg", "D"}});
    std::ofstream(folder_ / "f.jpg") << "F";
    CDirRefTable root, inside;
    CArchiveFolder(manager_, W(zip)).ListItems(root, true, false, nullptr);
    CArchiveFolder(manager_, W(zip / "d")).ListItems(inside, true, false, nullptr);
    ASSERT_EQ(root.GetCount(), 2);  // a.jpg and d
    ASSERT_EQ(inside.GetCount(), 1);
    // Picks the folder by its kind, so the test doesn't rely on the order of the two items.
    const DirEntryRefCountPtr folder = root.GetAt(0)->IsFolder() ? root.GetAt(0) : root.GetAt(1);
    const auto run = [&](int32_t code, const DirEntryRefCountPtr& item, const DirEntryRefCountPtr& target) {
        CFileOperationRequest request;
        request.operation = code;
        request.target = target;
        request.progress = ExistsAnswer;
        request.AddEntry(item);
        int32_t result = -99;
        manager_.DoFileOperation(&request, nullptr, &result);
        return result;
    };

    // Copying "d" into itself ends with the quiet result and leaves the archive unchanged.
    EXPECT_EQ(run(kFileOpCopy, folder, folder), kFileOpQuiet);
    EXPECT_EQ(UnzipNames(zip), (std::vector<std::string>{"a.jpg", "d/a.jpg"}));

    // While this file exists, adds fail. The move must then keep f.jpg on the disk, since deleting
    // the source is allowed just after its add has succeeded.
    std::ofstream(dir_ / "fail-add") << "";
    EXPECT_EQ(run(kFileOpMove, manager_.GetDirEntry(W(folder_ / "f.jpg")), manager_.GetDirEntry(W(zip))), kFileOpSystemError);
    // Removed at once: the directory is shared by the suite, so the file would make adds fail in
    // later tests too.
    fs::remove(dir_ / "fail-add");
    EXPECT_EQ(Read(folder_ / "f.jpg"), "F");
    EXPECT_EQ(UnzipNames(zip), (std::vector<std::string>{"a.jpg", "d/a.jpg"}));

    g_existsAnswer = 2;
    // Moves d/a.jpg onto the a.jpg of the root, with "replace" as the answer. Afterwards one
    // member is left with the contents "D", and "d" is gone because nothing implies it any longer.
    ASSERT_EQ(run(kFileOpMove, inside.GetAt(0), manager_.GetDirEntry(W(zip))), 0);
    EXPECT_EQ(UnzipNames(zip), (std::vector<std::string>{"a.jpg"}));
    EXPECT_EQ(UnzipMember(zip, "a.jpg"), "D");
}

// A kept original travels into the archive's own originals folder, made when missing, with a
// copy (the one on disk stays) and with a move (it leaves the disk).
TEST_F(Archives, KeptOriginalsGoIntoTheArchivesOriginalsFolder) {
    const fs::path zip = PyZip("kept.zip", {{"keep.txt", "k"}});
    fs::create_directories(folder_ / "disk" / "[Originals]");
    for (const char* name : {"a.jpg", "b.jpg"}) {
        // The two files differ in their contents from their originals, so a mix-up of the edited
        // file and the kept one would show when the member is read back.
        std::ofstream(folder_ / "disk" / name) << "edited";
        std::ofstream(folder_ / "disk" / "[Originals]" / name) << "original " << name;
    }
    // a.jpg is copied and b.jpg moved, in this order into the same archive. The second run
    // therefore finds the originals folder already made by the first.
    for (const auto& [code, name] : {std::pair{kFileOpCopy, "a.jpg"}, std::pair{kFileOpMove, "b.jpg"}}) {
        CFileOperationRequest request;
        request.operation = code;
        request.target = manager_.GetDirEntry(W(zip));
        request.AddEntry(manager_.GetDirEntry(W(folder_ / "disk" / name)));
        int32_t result = -99;
        manager_.DoFileOperation(&request, nullptr, &result);
        EXPECT_EQ(result, 0) << name;
    }
    // The expected order is byte order: '[' is 0x5B and sorts before the small letters, which
    // begin at 0x61.
    EXPECT_EQ(UnzipNames(zip), (std::vector<std::string>{"[Originals]/", "[Originals]/a.jpg", "[Originals]/b.jpg", "a.jpg",
                                                          "b.jpg", "keep.txt"}));
    // unzip reads "[...]" as a pattern; Python's reader takes the name as it is.
    const fs::path out = folder_ / "member.bin";
    // The arguments are the zip, the member name and the output file. The name is in single quotes
    // so that the shell doesn't expand the brackets.
    ASSERT_EQ(Shell("python3 -c \"import zipfile,sys;open(sys.argv[3],'wb').write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))\" " +
                    zip.string() + " '[Originals]/b.jpg' " + out.string()),
              0);
    EXPECT_EQ(Read(out), "original b.jpg");
    EXPECT_TRUE(fs::exists(folder_ / "disk" / "[Originals]" / "a.jpg"));
    EXPECT_FALSE(fs::exists(folder_ / "disk" / "[Originals]" / "b.jpg"));
    EXPECT_FALSE(fs::exists(folder_ / "disk" / "b.jpg"));
}

// A folder moved from the disk into an archive leaves the catalog too: its folder record goes
// once its contents have gone in and the folder is gone from the disk.
TEST_F(Archives, AFolderMovedInLosesItsFolderRecord) {
    // Notes the folder ids it is told to delete and reports success, so the test can check which
    // records went.
    struct FolderCatalog : FakeCatalog {
        int32_t DeleteFolder(int64_t id) override {
            deleted.push_back(id);
            return kCatalogCreated;
        }
        std::vector<int64_t> deleted;
    } catalog;
    struct Rooted : CDataManager {
        using CDataManager::CDataManager;
        // Answers one fixed root for whatever path is asked, so that the temporary folder counts
        // as catalogued.
        int64_t GetRootID(const std::wstring&, const std::wstring&, FolderKind, bool, bool*) override { return 9; }
    } manager(&catalog);
    const fs::path zip = PyZip("in.zip", {{"keep.txt", "k"}});
    fs::create_directories(folder_ / "trip");
    std::ofstream(folder_ / "trip" / "c.jpg") << "C";
    int64_t trip = 0;
    // The folder's record must exist before the move; otherwise there would be nothing to remove,
    // and the final check would prove nothing.
    ASSERT_EQ(manager.MakeFolderObject(W(folder_ / "trip"))->EnsureCatalogFolder(true, &trip), 1);
    ASSERT_GT(trip, 0);
    CFileOperationRequest request;
    request.operation = kFileOpMove;
    request.target = manager.GetDirEntry(W(zip));
    request.AddEntry(manager.GetDirEntry(W(folder_ / "trip")));
    int32_t result = -99;
    manager.DoFileOperation(&request, nullptr, &result);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(fs::exists(folder_ / "trip"));
    EXPECT_EQ(UnzipNames(zip), (std::vector<std::string>{"keep.txt", "trip/", "trip/c.jpg"}));
    // One deletion, for the id of "trip", and not one for the file inside it as well.
    EXPECT_EQ(catalog.deleted, std::vector<int64_t>{trip});
}

// A member that cannot be extracted (its stored bytes no longer match their CRC), also one
// inside an extracted folder, is listed among the failures while the others arrive; the run
// answers 0 and says once that the extraction stopped. The archive file itself stands for its
// members: they arrive straight in the target folder and count among the run's new files.
TEST_F(Archives, AStoppedExtractionIsListedAndSaidOnce) {
    const fs::path zip = folder_ / "damaged.zip";
    // The members are stored uncompressed, so a byte can be changed without upsetting a decoder.
    // find meets the name in the member's own header first; the name is 13 bytes long and the data
    // follows, so +13+10 is the eleventh data byte. Flipping its bits turns 'B', 0x42, into 0xBD,
    // and the CRC no longer fits.
    std::ofstream(folder_ / "damage.py") << "import zipfile,sys\n"
                                             "z=zipfile.ZipFile(sys.argv[1],'w')\n"
                                             "z.writestr('good.jpg',b'G'*64)\n"
                                             "z.writestr('album/bad.jpg',b'B'*64)\n"
                                             "z.close()\n"
                                             "d=bytearray(open(sys.argv[1],'rb').read())\n"
                                             "d[d.find(b'album/bad.jpg')+13+10]^=0xFF\n"
                                             "open(sys.argv[1],'wb').write(d)\n";
    ASSERT_EQ(Shell("python3 " + (folder_ / "damage.py").string() + " " + zip.string()), 0);
    CDirRefTable members;
    CArchiveFolder(manager_, W(zip)).ListItems(members, true, false, nullptr);
    // good.jpg and the folder "album". The damaged member is one level lower and isn't picked
    // directly.
    ASSERT_EQ(members.GetCount(), 2);
    CDirRefTable archive;
    archive.Add(manager_.GetDirEntry(W(zip)));

    // The same checks run for two selections: the items inside the archive, and the archive file
    // as a single item. Both must lead to the same files, failures and messages.
    for (const auto& [out, items] : {std::pair{folder_ / "out", members}, std::pair{folder_ / "whole", archive}}) {
        SCOPED_TRACE(out.filename().string());
        fs::create_directories(out);
        // Static because the message hook can't capture. It is cleared in each round, or the
        // second round would also see the first one's message.
        static std::vector<std::pair<int32_t, std::wstring>> messages;
        messages.clear();
        const DataManagerHooks saved = GetDataManagerHooks();
        DataManagerHooks hooks = saved;
        hooks.ShowMessage = [](int32_t id, const std::wstring& argument) { messages.emplace_back(id, argument); };
        SetDataManagerHooks(hooks);
        CFileOperationRequest request;
        request.operation = kFileOpExtract;
        request.target = manager_.GetDirEntry(W(out));
        request.SetItems(items);
        int32_t result = -99;
        manager_.DoFileOperation(&request, nullptr, &result);
        // Put back straight after the operation, before the checks, so that a failing check can't
        // leave this hook in place.
        SetDataManagerHooks(saved);

        EXPECT_EQ(result, 0);
        EXPECT_EQ(Read(out / "good.jpg"), UnzipMember(zip, "good.jpg"));
        // The folder arrives although its single member failed.
        EXPECT_TRUE(fs::is_directory(out / "album"));
        EXPECT_FALSE(fs::exists(out / "album" / "bad.jpg"));
        EXPECT_EQ(request.extractionFailures, (std::vector<std::wstring>{L"bad.jpg"}));
        EXPECT_EQ(messages, (std::vector<std::pair<int32_t, std::wstring>>{{kTextExtractionStopped, L"bad.jpg"}}));
        CDirRefTable created;
        request.GetResultItems(false, &created, nullptr, nullptr);
        std::set<std::wstring> made;
        for (int i = 0; i < created.GetCount(); ++i) made.insert(created.GetAt(i)->GetPath());
        // The extracted file and the folder must be among the new items in both rounds, also when
        // just the archive file was selected.
        EXPECT_TRUE(made.count(W(out / "good.jpg")) && made.count(W(out / "album")));
    }

    // An archive cut short cannot be opened: it is the run's failure, not an empty success.
    const fs::path cut = folder_ / "cut.zip";
    // The first 40 bytes are the 30 bytes of a local header, the 8 of the name "good.jpg" and 2
    // bytes of data. The directory at the end of the zip is missing.
    std::ofstream(cut, std::ios::binary) << Read(zip).substr(0, 40);
    // Makes sure that unzip can't read the shortened file either, so the failure expected below is
    // due to the file itself.
    ASSERT_NE(Shell("unzip -l " + cut.string() + " >/dev/null 2>&1"), 0);
    CFileOperationRequest request;
    request.operation = kFileOpExtract;
    request.target = manager_.GetDirEntry(W(folder_ / "whole"));
    CDirRefTable damaged;
    damaged.Add(manager_.GetDirEntry(W(cut)));
    request.SetItems(damaged);
    int32_t result = -99;
    manager_.DoFileOperation(&request, nullptr, &result);
    // The result is 0 here too. A caller learns of the failure from the list, which names the
    // archive itself because no member could be read.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(request.extractionFailures, (std::vector<std::wstring>{L"cut.zip"}));
}

// Replacing a member must not cost the old one if the new one can't be stored. The same call is
// made twice, first with adds failing and then without, so the sole difference between the two is
// the fault.
TEST_F(Archives, AFailingAddKeepsTheOldMember) {
    const fs::path zip = PyZip("fault.zpx", {{"photo.jpg", "old bytes"}});
    std::ofstream(folder_ / "photo.jpg") << "new bytes";
    CArchiveFolder root(manager_, W(zip));
    std::ofstream(dir_ / "fail-add") << "";
    EXPECT_EQ(root.AddFile(W(folder_ / "photo.jpg"), W(zip / "photo.jpg")), CArchiveFolder::kChangeFailed);
    fs::remove(dir_ / "fail-add");
    EXPECT_EQ(UnzipNames(zip), (std::vector<std::string>{"photo.jpg"}));
    EXPECT_EQ(UnzipMember(zip, "photo.jpg"), "old bytes");
    EXPECT_EQ(root.AddFile(W(folder_ / "photo.jpg"), W(zip / "photo.jpg")), CArchiveFolder::kChangeDone);
    EXPECT_EQ(UnzipMember(zip, "photo.jpg"), "new bytes");
    // One entry remains. A replacement that merely appended the new member would leave the name
    // there twice.
    EXPECT_EQ(UnzipNames(zip), (std::vector<std::string>{"photo.jpg"}));
}

// Decodes on four threads while the archive changes: each source keeps its own member record
// and its share of the opened archive.
TEST_F(Archives, DecodesRunWhileTheArchiveChanges) {
    std::vector<std::pair<std::string, std::string>> members;
    // Each member has its own length, 300000 to 300007, and its own letter, so data from the wrong
    // member is noticed by size as well as by contents.
    for (int i = 0; i < 8; ++i) members.push_back({"p" + std::to_string(i) + ".jpg", std::string(300000 + i, char('a' + i))});
    const fs::path zip = PyZip("busy.zip", members);
    CArchiveFolder root(manager_, W(zip));
    std::atomic<bool> stop{false};
    std::atomic<int> decoded{0}, wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Each thread has its own folder object for the same path, so what the threads share
            // is the opened archive behind it.
            CArchiveFolder folder(manager_, W(zip));
            for (int round = 0; !stop && round < 200; ++round) {
                // The threads start at different members and go round the 8: thread 2 in round 7
                // takes (2 + 7) % 8, member 1.
                const int i = (t + round) % 8;
                std::unique_ptr<ImageSource> source = folder.OpenMemberImage(W(zip / ("p" + std::to_string(i) + ".jpg")), false);
                // A decode may fail while the archive is being changed, and such a round is
                // skipped. What must not happen is a decode that succeeds with the wrong bytes.
                if (!source || !source->Open() || !source->EnsureAvailable(source->GetTotalSize())) continue;
                const std::string& expected = members[size_t(i)].second;
                if (source->GetTotalSize() != expected.size() ||
                    std::memcmp(source->GetData(), expected.data(), expected.size()) != 0)
                    ++wrong;
                ++decoded;
            }
        });
    std::ofstream(folder_ / "extra.txt") << "x";
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(root.AddFile(W(folder_ / "extra.txt"), W(zip / ("extra" + std::to_string(i) + ".txt"))), CArchiveFolder::kChangeDone);
        // Each added file is renamed at once, so the member records change twice in every round of
        // this loop while the decodes go on.
        EXPECT_EQ(root.RenameItem(W(zip / ("extra" + std::to_string(i) + ".txt")), W(zip / ("moved" + std::to_string(i) + ".txt"))),
                  CArchiveFolder::kChangeDone);
    }
    stop = true;
    // The threads use `members` and the counters by reference, so they must have ended before the
    // values are checked and the test returns.
    for (std::thread& thread : threads) thread.join();
    // Since failed decodes are skipped, this guards against a run in which nothing was decoded and
    // no error could have been found.
    EXPECT_GT(decoded, 0);
    EXPECT_EQ(wrong, 0);
    // The 8 images and the 6 added files make 14. A file left under both its old and its new name
    // would raise the count.
    EXPECT_EQ(UnzipNames(zip).size(), 14u);
}

// A nested archive stored encrypted in its container is found on first use, not when the folder
// factory makes its folder object: the container's password is asked then, once, and a declined
// question leaves it to the next listing.
TEST_F(Archives, EncryptedNestedArchivesAskTheirContainersPassword) {
    const fs::path inner = PyZip("inner.zip", {{"deep/p.jpg", "nested bytes"}, {"q.jpg", "q"}});
    // The encryption is on the outer zip alone. Getting at the inner archive takes the outer one's
    // password; reading it afterwards takes none.
    ASSERT_EQ(Shell("cd " + folder_.string() + " && zip -q -P right outer.zip inner.zip"), 0);
    const fs::path outer = folder_ / "outer.zip", nested = outer / "inner.zip";

    std::atomic<int> asked{0};
    bool give = false;
    CArchiveFolder::SetPrompts({[&](const std::wstring&, std::string& password) {
                                    ++asked;
                                    password = "right";
                                    // With `give` false the prompt counts as declined, even though
                                    // the right password has been filled in.
                                    return give;
                                },
                                [] { return false; }});
    CArchiveFolder direct(manager_, W(nested));  // nothing is asked or extracted here
    EXPECT_EQ(asked, 0);
    CDirRefTable declined;
    EXPECT_EQ(direct.ListItems(declined, false, false, nullptr), 0);
    EXPECT_EQ(declined.GetCount(), 0);
    // How often a declined question comes isn't fixed here, merely that it was asked.
    EXPECT_GT(asked, 0);

    give = true;
    asked = 0;
    CDirRefTable level;
    // The same folder object is used again, so the failed first attempt must not be remembered as
    // "no archive here".
    ASSERT_EQ(direct.ListItems(level, false, false, nullptr), 1);
    EXPECT_EQ(level.GetCount(), 2);
    EXPECT_TRUE(direct.IsNested());
    EXPECT_EQ(asked, 1);

    // Through the items: the folder factory makes the nested root without asking.
    const DirEntryRefCountPtr outerItem = manager_.GetDirEntry(W(outer));
    ASSERT_FALSE(outerItem.IsNull());
    CDirRefTable top;
    ASSERT_EQ(outerItem->GetFolder()->ListItems(top, false, false, nullptr), 1);
    const DirEntryRefCountPtr member = manager_.FindCachedDirEntry(W(nested));
    ASSERT_FALSE(member.IsNull());
    CDirRefTable innerLevel;
    ASSERT_EQ(member->GetFolder()->ListItems(innerLevel, false, false, nullptr), 1);
    EXPECT_EQ(innerLevel.GetCount(), 2);
    EXPECT_EQ(List(W(nested / "deep")), (std::vector<std::wstring>{L"p.jpg"}));
    std::unique_ptr<ImageSource> source = CArchiveFolder(manager_, W(nested / "deep")).OpenMemberImage(W(nested / "deep" / "p.jpg"), false);
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(source->Open(), 1);
    ASSERT_EQ(source->EnsureAvailable(12), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(source->GetData()), 12), "nested bytes");
    // Listing through the items, the deeper level and the decode were all served after the one
    // question.
    EXPECT_EQ(asked, 1);
}

// The archive hands the items of a delete back once its members are gone, and records them in
// the delete table it is given; an archive that cannot change hands back none.
TEST_F(Archives, DeletesHandBackTheirItems) {
    const fs::path zip = PyZip("give.zip", {{"a.jpg", "a"}, {"d/x.jpg", "x"}, {"keep.jpg", "k"}});
    CDirRefTable listed;
    ASSERT_EQ(CArchiveFolder(manager_, W(zip)).ListItems(listed, false, false, nullptr), 1);
    CDirEntryDeleteOperationTable items;
    // Takes a.jpg and the folder "d" and leaves keep.jpg, so the delete covers a file and a folder
    // implied by its member.
    for (int i = 0; i < listed.GetCount(); ++i)
        if (listed.GetAt(i)->GetName() != L"keep.jpg") items.Add(listed.GetAt(i));
    ASSERT_EQ(items.GetCount(), 2);
    CDirRefTable deleted;
    CDirEntryDeleteOperationTable record;
    EXPECT_EQ(CArchiveFolder(manager_, W(zip)).DeleteItems(items, deleted, &record), CArchiveFolder::kChangeDone);
    // Two items come back, one for the file and one for the folder; x.jpg inside the folder isn't
    // listed on its own.
    EXPECT_EQ(deleted.GetCount(), 2);
    EXPECT_EQ(record.GetCount(), 2);
    EXPECT_EQ(UnzipNames(zip), std::vector<std::string>{"keep.jpg"});

    std::ofstream(folder_ / "bad.zip") << "not a zip at all, only text";
    CDirEntryDeleteOperationTable bad;
    FindData data;
    data.name = L"p.jpg";
    bad.Add(DirEntryRefCountPtr(new CDirEntry(W(folder_ / "bad.zip" / "p.jpg"), std::move(data), &manager_)));
    EXPECT_EQ(CArchiveFolder(manager_, W(folder_ / "bad.zip")).DeleteItems(bad, deleted, &record), CArchiveFolder::kCannotOpen);
    // The same tables were passed again and still hold the 2 items from before: the failed call
    // adds nothing to them.
    EXPECT_EQ(deleted.GetCount(), 2);
    EXPECT_EQ(record.GetCount(), 2);
}

namespace {

// Folder records by parent and name, asset rows by path with their caption.
struct MemberCatalog : SchemeCatalog {
    // Finds a folder by its parent's id and its name, so equal names under different parents are
    // separate records. An unknown folder gets the next id if `create` is set and is otherwise
    // answered with kCatalogNoDatabase, which serves as "not found" here.
    int32_t GetFolderInfo(int64_t rootID, int64_t parentID, const std::wstring& name, bool create, bool,
                          CDBFolderRec& record) override {
        std::lock_guard lock(mutex);
        auto it = folders.find({parentID, name});
        if (it == folders.end()) {
            if (!create) return kCatalogNoDatabase;
            it = folders.emplace(std::make_pair(parentID, name), nextFolder++).first;
        }
        record.ID = it->second;
        record.RootID = rootID;
        record.ParentID = parentID;
        record.Name = name;
        return kCatalogCreated;
    }
    // A row exists when `captions` has the path, even with an empty caption. The caption is filled
    // in and marked as read just when its bit is asked for.
    int32_t LoadAsset(const std::wstring& path, uint32_t word1, uint32_t, CDBAssetRec& record) override {
        std::lock_guard lock(mutex);
        auto it = captions.find(path);
        if (it == captions.end()) return kCatalogNoDatabase;
        record.AssetID = ids[path];
        if (word1 & AssetMask1::Caption) record.Caption = it->second;
        record.MarkRead(word1 & AssetMask1::Caption, 0);
        return kCatalogCreated;
    }
    // Without `add`, an unknown path is refused; with it, the row gets the next id. The caption is
    // overwritten just when its change bit is set, so writing other fields leaves it alone.
    int32_t WriteAsset(CDBAssetRec& record, bool add) override {
        std::lock_guard lock(mutex);
        if (!captions.count(record.FullPath)) {
            if (!add) return kCatalogNoDatabase;
            ids[record.FullPath] = nextAsset++;
        }
        record.AssetID = ids[record.FullPath];
        std::wstring& caption = captions[record.FullPath];
        if (record.ChangedMask[0] & AssetMask1::Caption) caption = record.Caption;
        return kCatalogCreated;
    }
    int32_t GetAssetCategories(int64_t, std::vector<int64_t>& categories) override {
        categories.clear();
        return 513;
    }
    int32_t AddAssetsToCategory(int64_t, const std::vector<int64_t>&, bool) override { return 513; }
    int32_t RemoveAssetsFromCategory(int64_t, const std::vector<int64_t>&) override { return 513; }

    std::recursive_mutex mutex;
    std::map<std::pair<int64_t, std::wstring>, int64_t> folders;
    std::map<std::wstring, std::wstring> captions;
    std::map<std::wstring, int64_t> ids;
    // The ids start well apart and above the root's 1, so a folder id taken for an asset id would
    // show in a comparison.
    int64_t nextFolder = 10, nextAsset = 500;
};

// Its volume is catalogued (root 1).
struct MemberManager : CDataManager {
    using CDataManager::CDataManager;
    int64_t GetRootID(const std::wstring&, const std::wstring&, FolderKind, bool, bool*) override { return 1; }
};

}  // namespace

// Members are assets of the catalog like files: a member's folder record lies below the record
// of its archive, which lies in the archive's folder; extracting everything takes the catalog
// information of the members that have some along to the extracted files.
TEST_F(Archives, MembersHaveCatalogRecordsThatExtractionCarries) {
    const fs::path zip = PyZip("trip.zip", {{"day1/a.jpg", "a"}, {"day1/b.jpg", "b"}});
    DataManagerHooks hooks{};
    hooks.CanOpenCatalog = [] { return true; };
    SetDataManagerHooks(hooks);
    // Declared before the inner block, so the catalog outlives the manager that points to it. The
    // block also ends the manager before the hooks are reset.
    MemberCatalog catalog;
    {
        MemberManager manager(&catalog);
        ASSERT_TRUE(manager.OpenDatabase());
        manager.MakeFolderObject(W(folder_))->SetExcludedCache(false);
        // Gives a.jpg a row with a caption and the id 11, set in both maps because LoadAsset reads
        // both. b.jpg has no row.
        catalog.captions[W(zip / "day1" / "a.jpg")] = L"Harbour";
        catalog.ids[W(zip / "day1" / "a.jpg")] = 11;

        CDirRefTable level;
        ASSERT_EQ(manager.MakeFolderObject(W(zip / "day1"))->ListItems(level, false, false, nullptr), 1);
        ASSERT_EQ(level.GetCount(), 2);
        const DirEntryRefCountPtr a = level.GetAt(0)->GetName() == L"a.jpg" ? level.GetAt(0) : level.GetAt(1);
        EXPECT_EQ(a->GetAssetID(true), 11);
        // The chain is checked upwards: the member's folder record is "day1" below the archive's
        // record, and that one is "trip.zip" below the record of the folder on disk.
        const int64_t day1 = a->GetAsset()->GetCatalogFolderID();
        ASSERT_GT(day1, 0);
        int64_t archiveID = 0, parentID = 0;
        ASSERT_EQ(manager.MakeFolderObject(W(zip))->EnsureCatalogFolder(false, &archiveID), 1);
        ASSERT_EQ(manager.MakeFolderObject(W(folder_))->EnsureCatalogFolder(false, &parentID), 1);
        EXPECT_EQ(catalog.folders.at({archiveID, L"day1"}), day1);
        EXPECT_EQ(catalog.folders.at({parentID, L"trip.zip"}), archiveID);

        fs::create_directories(folder_ / "out");
        const CArchiveFolder::ExtractAllReport report = CArchiveFolder(manager, W(zip)).ExtractAll(W(folder_ / "out"), nullptr);
        EXPECT_EQ(report.extracted, 2);
        EXPECT_EQ(catalog.captions[W(folder_ / "out" / "day1" / "a.jpg")], L"Harbour");
        // Uses count, because reading with [] would create the very row whose absence is checked.
        EXPECT_FALSE(catalog.captions.count(W(folder_ / "out" / "day1" / "b.jpg")));
    }
    SetDataManagerHooks(DataManagerHooks{});
}

// A member's capability answers equal what the operation then does: renamed and deleted in its
// archive, copied and moved out of it.
TEST_F(Archives, MemberCapabilitiesMatchTheOperations) {
    const fs::path out = folder_ / "out";
    fs::create_directories(out);
    for (const int32_t code : kCapabilityOperations) {
        SCOPED_TRACE(OperationName(code));
        // A new archive for each operation, named after it, so a delete or a rename in one round
        // doesn't change the start of the next.
        const fs::path zip = PyZip(std::string(OperationName(code)) + ".zip", {{"a.jpg", "a"}, {"b.jpg", "b"}});
        const DirEntryRefCountPtr archive = manager_.GetDirEntry(W(zip));
        ASSERT_TRUE(archive);
        EXPECT_TRUE(archive->IsArchiveFolder(false));
        CDirRefTable members;
        ASSERT_EQ(archive->EnumerateItems(members, false), 1);
        DirEntryRefCountPtr member;
        for (int i = 0; i < members.GetCount(); ++i)
            if (members.GetAt(i)->GetName() == L"a.jpg") member = members.GetAt(i);
        ASSERT_TRUE(member);
        EXPECT_TRUE(archive->ContainsItem(member));
        // Asked before the operation runs, since afterwards the member may no longer exist.
        const int answer = CapabilityAnswer(*member.GetPointer(), code);

        CFileOperationRequest request;
        request.operation = code;
        request.flags = kFileOpPermanent | kFileOpNoConfirmFiles | kFileOpNoConfirmFolders;
        if (code == kFileOpRename) request.newName = L"renamed.jpg";
        request.target = code == kFileOpMove || code == kFileOpCopy ? manager_.GetDirEntry(W(out)) : archive;
        request.AddEntry(member);
        // The references held by the test are dropped, so it doesn't keep the item alive itself
        // while the operation runs.
        member = {};
        members.RemoveAll();
        int32_t result = -99;
        manager_.DoFileOperation(&request, nullptr, &result);
        // Listed again rather than taken from the old table, so the check sees what the archive
        // holds now.
        const std::vector<std::wstring> left = List(W(zip));
        const bool memberThere = std::count(left.begin(), left.end(), L"a.jpg") == 1;
        const bool copied = fs::exists(out / "a.jpg");
        // What counts as done depends on the operation: a rename needs the new name and not the
        // old, a delete just the absence, a move the absence and the file on disk, and a copy both
        // the member and the file.
        const bool did = result == 0 && (code == kFileOpRename ? !memberThere && std::count(left.begin(), left.end(), L"renamed.jpg")
                                         : code == kFileOpDelete ? !memberThere
                                         : code == kFileOpMove   ? !memberThere && copied
                                                                 : memberThere && copied);
        EXPECT_EQ(answer, int(did)) << result;
        // Comparing the answer with the outcome would also pass if both were 0, so the answer is
        // checked to be yes as well.
        EXPECT_EQ(answer, 1);
        // The file of a copy or move would otherwise still be there in the next round and count as
        // copied. Where there is none, remove just returns false.
        fs::remove(out / "a.jpg");
    }
    // Its folder members, and folders its deeper members imply, are entered as folders.
    const fs::path zip = PyZip("folders.zip", {{"a.jpg", "a"}, {"album/x.jpg", "x"}, {"empty/", ""}});
    const DirEntryRefCountPtr archive = manager_.GetDirEntry(W(zip));
    EXPECT_TRUE(archive->IsChildFolder(W(zip / "album")));
    EXPECT_TRUE(archive->IsChildFolder(W(zip / "empty")));
    EXPECT_FALSE(archive->IsChildFolder(W(zip / "a.jpg")));
    // "alb" is merely the beginning of "album", so a plain prefix test would accept it wrongly.
    EXPECT_FALSE(archive->IsChildFolder(W(zip / "alb")));
    EXPECT_FALSE(archive->ContainsItem(manager_.GetDirEntry(W(folder_))));
}

}  // namespace
}  // namespace ArchiveFolderTest_cpp
#endif  // LUMVUE_CODEC_PLUGINS
