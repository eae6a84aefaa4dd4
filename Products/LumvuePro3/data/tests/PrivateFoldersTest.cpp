// Private folders over "AM_Zip.apl"; 7-Zip reads the archives back.
#include <gtest/gtest.h>

#ifdef LUMVUE_CODEC_PLUGINS

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <algorithm>

#include "CodecPlugIns.h"
#include "SevenZip.h"
#include "Data/PrivateFolders.h"
#include "PlugIns/PlugInKinds.h"

namespace PrivateFoldersTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Keeps only the nine permission bits. The -1 for a path that can't be read equals no mode, so a
// missing folder fails a comparison with 0700 instead of passing by chance.
int Mode(const fs::path& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// The suite shares one temporary folder, but each test has a data path under its own name. Folder
// numbers therefore start afresh in every test, which the checks for "1", "2" and "3" rely on.
class PrivateFoldersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char templ[] = "/tmp/lumvue-private-XXXXXX";
        // mkdtemp writes the final name over the X's, so the template has to be a writable array
        // and not a pointer to a literal.
        suite_ = mkdtemp(templ);
    }
    static void TearDownTestSuite() { fs::remove_all(suite_); }
    void SetUp() override {
        zip_ = CodecPlugIns().FindArchivePlugIn(L"zip");
        // A fatal failure in SetUp keeps the test body from running, so the tests use zip_ without
        // checking it again.
        ASSERT_NE(zip_, nullptr);
        // Only the path is built here. Nothing creates the folder, so a store's first CreateNew
        // has to work when even the parents are missing.
        data_ = suite_ / ::testing::UnitTest::GetInstance()->current_test_info()->name() / "lumvue" / "data";
    }

    static inline fs::path suite_;
    AM_PlugIn* zip_ = nullptr;
    fs::path data_;
};

TEST_F(PrivateFoldersTest, PasswordsAreCheckedNotCut) {
    struct Case { std::string password; CPrivateFolderStore::PasswordCheck check; };
    // The limit counts bytes: 39 pass and 40 fail. The last case is a two-byte letter plus 38
    // others, so a check that counted characters would see 39 and wrongly accept it.
    const Case cases[] = {
        {"", CPrivateFolderStore::kPasswordEmpty},
        {std::string(39, 'p'), CPrivateFolderStore::kPasswordOK},
        {std::string(40, 'p'), CPrivateFolderStore::kPasswordTooLong},
        {"\xC3\xA4" + std::string(38, 'p'), CPrivateFolderStore::kPasswordTooLong},  // 40 bytes, 39 characters
    };
    for (const auto& c : cases) EXPECT_EQ(CPrivateFolderStore::CheckPassword(c.password), c.check) << c.password;
    CPrivateFolderStore store(zip_, data_);
    // Cutting the password to 39 bytes would make this succeed. The refusal also has to come
    // before folder "1" is made.
    EXPECT_FALSE(store.CreateNew(std::string(40, 'p')));
    EXPECT_FALSE(fs::exists(data_ / "1"));
}

TEST_F(PrivateFoldersTest, TwoPasswordsOpenTwoFolders) {
    CPrivateFolderStore store(zip_, data_);
    ASSERT_TRUE(store.CreateNew("first secret"));
    const fs::path first = store.GetOpenedPath();
    EXPECT_EQ(first.filename(), "1");
    // Unlock is given nothing but a password, so two folders sharing one could not be told apart.
    // The refused call uses up no number: the next folder is still "2".
    EXPECT_FALSE(store.CreateNew("first secret"));  // in use
    ASSERT_TRUE(store.CreateNew("second secret"));
    const fs::path second = store.GetOpenedPath();
    EXPECT_EQ(second.filename(), "2");
    EXPECT_EQ(Mode(data_), 0700);
    EXPECT_EQ(Mode(first), 0700);
    EXPECT_EQ(Mode(second), 0700);

    store.Lock();
    EXPECT_FALSE(store.IsUnlocked());
    EXPECT_FALSE(store.Unlock("wrong"));
    ASSERT_TRUE(store.Unlock("second secret"));  // folder 1 does not open with it; the search goes on
    EXPECT_EQ(store.GetOpenedPath(), second);
    store.Lock();
    ASSERT_TRUE(store.Unlock("first secret"));
    EXPECT_EQ(store.GetOpenedPath(), first);
    EXPECT_FALSE(fs::exists(first / "Restore.txt"));  // the check entry is read in memory

    // A folder whose "Restore.zip" is damaged is passed over.
    store.Lock();
    // The temporary stream closes at the end of the statement, so the damaged bytes are on disk
    // before Unlock reads them. Folder 1 is damaged because the search meets it before reaching
    // folder 2.
    std::ofstream(first / "Restore.zip", std::ios::trunc) << "damaged";
    EXPECT_TRUE(store.Unlock("second secret"));
}

TEST_F(PrivateFoldersTest, ArchivesAreAes256AndRefuseAWrongPassword) {
    CPrivateFolderStore store(zip_, data_);
    ASSERT_TRUE(store.CreateNew("s3cret"));
    fs::path archive;
    // The source path given here is what puts the 0.zip.txt record into Restore.zip, next to the
    // check entry.
    ASSERT_EQ(store.CreateItemArchive(archive, L"/home/user/Pictures"), CPrivateFolderStore::kOK);
    const std::string restore = (store.GetOpenedPath() / "Restore.zip").string();
    const std::string listing = Shell("7z l -slt -ps3cret '" + restore + "'");
    size_t members = 0, aes = 0;
    // Stepping one past each hit makes the next search move on. The leading newline counts only
    // lines that begin with "Path = ".
    for (size_t at = 0; (at = listing.find("\nPath = ", at)) != std::string::npos; ++at) ++members;
    for (size_t at = 0; (at = listing.find("Method = AES-256", at)) != std::string::npos; ++at) ++aes;
    EXPECT_EQ(members, 3u) << listing;  // the archive itself, Restore.txt and 0.zip.txt
    EXPECT_EQ(aes, 2u) << listing;
    int status = 0;
    // Testing decrypts the members, whereas a listing reads names that zip leaves in plain text.
    // Only the test can therefore tell a wrong password from the right one.
    Shell("7z t -pwrong '" + restore + "'", &status);
    EXPECT_NE(status, 0);
    Shell("7z t -ps3cret '" + restore + "'", &status);
    EXPECT_EQ(status, 0);
    // The check entry holds random bytes, not an empty file.
    EXPECT_NE(listing.find("Path = Restore.txt\nFolder = -\nSize = 32"), std::string::npos) << listing;
}

TEST_F(PrivateFoldersTest, NumberingRecordsAndSourcePaths) {
    // Folders 1 and 2 → 3; only 2 → 1.
    fs::create_directories(data_ / "2");
    {
        CPrivateFolderStore store(zip_, data_);
        ASSERT_TRUE(store.CreateNew("a"));
        EXPECT_EQ(store.GetOpenedPath().filename(), "1");
        ASSERT_TRUE(store.CreateNew("b"));
        EXPECT_EQ(store.GetOpenedPath().filename(), "3");

        // Archives 0.zip and 2.zip → 1.zip.
        std::ofstream(store.GetOpenedPath() / "0.zip") << "";
        // Empty files are enough, as the next number is chosen from the names present: 0 and 2 are
        // taken, so the gap at 1 is filled before 3 is used.
        std::ofstream(store.GetOpenedPath() / "2.zip") << "";
        fs::path archive;
        ASSERT_EQ(store.CreateItemArchive(archive, L""), CPrivateFolderStore::kOK);
        EXPECT_EQ(archive.filename(), "1.zip");
        EXPECT_FALSE(store.ReadRestoreRecord(L"1.zip"));  // no source, no record

        ASSERT_TRUE(store.WriteRestoreRecord(L"1.zip", L"/old/place"));
        // Differs from the line before only in case and path. It has to replace that record, so
        // the read returns the new path and the listing below shows one entry starting with "1.".
        ASSERT_TRUE(store.WriteRestoreRecord(L"1.ZIP", L"/home/u/Fotos ä"));
        EXPECT_EQ(store.ReadRestoreRecord(L"1.zip"), L"/home/u/Fotos ä");
        const std::string listing =
            Shell("7z l -slt -pb '" + (store.GetOpenedPath() / "Restore.zip").string() + "'");
        size_t records = 0;
        for (size_t at = 0; (at = listing.find("Path = 1.", at)) != std::string::npos; ++at) ++records;
        EXPECT_EQ(records, 1u) << listing;
        // Member names use backslashes. They become slashes when joined to the recorded folder,
        // while an archive without a record gives an empty path, not the bare member name.
        EXPECT_EQ(store.GetSourcePath(L"1.zip", L"Holiday\\img.jpg"), L"/home/u/Fotos ä/Holiday/img.jpg");
        EXPECT_EQ(store.GetSourcePath(L"9.zip", L"x.jpg"), L"");

        store.Lock();
        fs::path none;
        EXPECT_EQ(store.CreateItemArchive(none, L""), CPrivateFolderStore::kNotPossible);
        EXPECT_FALSE(store.ReadRestoreRecord(L"1.zip"));
    }
    // Folder 1 still exists and "a" is its password, so the missing plug-in is the only reason for
    // this Unlock to fail.
    CPrivateFolderStore noPlugIn(nullptr, data_);
    EXPECT_FALSE(noPlugIn.Unlock("a"));
}

TEST_F(PrivateFoldersTest, ItemsBroughtInDeletedAndTheFolderRemoved) {
    CPrivateFolderStore store(zip_, data_);
    ASSERT_TRUE(store.CreateNew("pw"));
    // Lies beside the data folder, so the store doesn't count it among its own, yet inside the
    // suite's folder, so the teardown removes it.
    const fs::path source = data_.parent_path() / "source";
    fs::create_directories(source / "album/sub");
    for (const char* file : {"a.jpg", "album/x.jpg", "album/sub/y.jpg"}) std::ofstream(source / file) << file;

    // A file moves into a new archive whose record names its folder; a second one of the
    // same name (copied) joins that archive.
    fs::path archive;
    // With true the source is removed once it is stored; with false it stays. The record holds the
    // file's parent folder, not the file's path.
    ASSERT_EQ(store.MoveItemIn(source / "a.jpg", true, &archive), CPrivateFolderStore::kOK);
    EXPECT_FALSE(fs::exists(source / "a.jpg"));
    EXPECT_EQ(store.ReadRestoreRecord(archive.filename().wstring()), source.wstring());
    std::ofstream(source / "a.jpg") << "again";
    fs::path joined;
    ASSERT_EQ(store.MoveItemIn(source / "a.jpg", false, &joined), CPrivateFolderStore::kOK);
    EXPECT_EQ(joined, archive);
    EXPECT_TRUE(fs::exists(source / "a.jpg"));
    // A folder keeps the paths below it; 7-Zip sees AES-256 on every member.
    fs::path album;
    ASSERT_EQ(store.MoveItemIn(source / "album", true, &album), CPrivateFolderStore::kOK);
    EXPECT_NE(album, archive);
    auto members = store.ListArchive(album);
    ASSERT_TRUE(members);
    // Sorted so that the check doesn't depend on the archive's member order. Folders are members
    // too, marked by a trailing backslash.
    std::sort(members->begin(), members->end());
    EXPECT_EQ(*members, (std::vector<std::wstring>{L"album\\", L"album\\sub\\", L"album\\sub\\y.jpg", L"album\\x.jpg"}));
    fs::create_directories(source / "album");
    std::ofstream(source / "album/z.jpg") << "z";
    fs::path again;
    ASSERT_EQ(store.MoveItemIn(source / "album", true, &again), CPrivateFolderStore::kOK);
    EXPECT_EQ(again, album);  // the folder joins its archive
    const std::string listing = Shell("7z l -slt -ppw '" + album.string() + "'");
    size_t aes = 0;
    for (size_t at = 0; (at = listing.find("Method = AES-256", at)) != std::string::npos; ++at) ++aes;
    // The three files x.jpg, y.jpg and z.jpg. The folder entries hold no data to encrypt and are
    // not counted.
    EXPECT_EQ(aes, 3u) << listing;
    EXPECT_EQ(store.ListItemArchives().size(), 2u);

    // Names the archive cannot address are refused and nothing is made.
    for (const char* bad : {"s*.jpg", "q?.jpg", "d\".jpg", "l<.jpg", "g>.jpg", "p|.jpg"}) {
        std::ofstream(source / bad) << "x";
        // A move is asked for, so a refusal that came too late would show as a lost source file.
        EXPECT_EQ(store.MoveItemIn(source / bad, true), CPrivateFolderStore::kBadName) << bad;
        EXPECT_TRUE(fs::exists(source / bad)) << bad;
    }
    EXPECT_EQ(store.ListItemArchives().size(), 2u);

    // An emptied archive goes with result 0; one with members stays.
    fs::path empty;
    ASSERT_EQ(store.CreateItemArchive(empty, L""), CPrivateFolderStore::kOK);
    // Starts as true so that the false below must come from the call. Both outcomes return kOK,
    // and only this flag tells them apart.
    bool deleted = true;
    EXPECT_EQ(store.DeleteEmptyArchive(album, &deleted), CPrivateFolderStore::kOK);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(store.DeleteEmptyArchive(empty, &deleted), CPrivateFolderStore::kOK);
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(fs::exists(empty));

    // The whole folder goes; a link inside is removed, its target kept.
    fs::create_symlink(source / "a.jpg", store.GetOpenedPath() / "link.zip");
    // Taken before DeleteAll, since the check afterwards needs the path of the folder that was
    // open.
    const fs::path opened = store.GetOpenedPath();
    ASSERT_TRUE(store.DeleteAll());
    EXPECT_FALSE(fs::exists(opened));
    EXPECT_TRUE(fs::exists(source / "a.jpg"));
    EXPECT_TRUE(store.IsUnlocked());
}

}  // namespace
}  // namespace
}  // namespace PrivateFoldersTest_cpp
#endif  // LUMVUE_CODEC_PLUGINS
