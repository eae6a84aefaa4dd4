// Private folders over "AM_Zip.apl"; 7-Zip reads the archives back.
#include <gtest/gtest.h>

#ifdef LUMVUE_CODEC_PLUGINS

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "CodecPlugIns.h"
#include "Data/PrivateFolders.h"
#include "PlugIns/PlugInKinds.h"

namespace fs = std::filesystem;

namespace {

std::string Shell(const std::string& command, int* status = nullptr) {
    std::string out;
    if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        const int rc = ::pclose(pipe);
        if (status) *status = WEXITSTATUS(rc);
    }
    return out;
}

int Mode(const fs::path& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

class PrivateFoldersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char templ[] = "/tmp/lumvue-private-XXXXXX";
        suite_ = mkdtemp(templ);
    }
    static void TearDownTestSuite() { fs::remove_all(suite_); }
    void SetUp() override {
        zip_ = CodecPlugIns().FindArchivePlugIn(L"zip");
        ASSERT_NE(zip_, nullptr);
        data_ = suite_ / ::testing::UnitTest::GetInstance()->current_test_info()->name() / "lumvue" / "data";
    }

    static inline fs::path suite_;
    AM_PlugIn* zip_ = nullptr;
    fs::path data_;
};

TEST_F(PrivateFoldersTest, PasswordsAreCheckedNotCut) {
    struct Case { std::string password; CPrivateFolderStore::PasswordCheck check; };
    const Case cases[] = {
        {"", CPrivateFolderStore::kPasswordEmpty},
        {std::string(39, 'p'), CPrivateFolderStore::kPasswordOK},
        {std::string(40, 'p'), CPrivateFolderStore::kPasswordTooLong},
        {"\xC3\xA4" + std::string(38, 'p'), CPrivateFolderStore::kPasswordTooLong},  // 40 bytes, 39 characters
    };
    for (const auto& c : cases) EXPECT_EQ(CPrivateFolderStore::CheckPassword(c.password), c.check) << c.password;
    CPrivateFolderStore store(zip_, data_);
    EXPECT_FALSE(store.CreateNew(std::string(40, 'p')));
    EXPECT_FALSE(fs::exists(data_ / "1"));
}

TEST_F(PrivateFoldersTest, TwoPasswordsOpenTwoFolders) {
    CPrivateFolderStore store(zip_, data_);
    ASSERT_TRUE(store.CreateNew("first secret"));
    const fs::path first = store.GetOpenedPath();
    EXPECT_EQ(first.filename(), "1");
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
    std::ofstream(first / "Restore.zip", std::ios::trunc) << "damaged";
    EXPECT_TRUE(store.Unlock("second secret"));
}

TEST_F(PrivateFoldersTest, ArchivesAreAes256AndRefuseAWrongPassword) {
    CPrivateFolderStore store(zip_, data_);
    ASSERT_TRUE(store.CreateNew("s3cret"));
    fs::path archive;
    ASSERT_EQ(store.CreateItemArchive(archive, L"/home/user/Pictures"), CPrivateFolderStore::kOK);
    const std::string restore = (store.GetOpenedPath() / "Restore.zip").string();
    const std::string listing = Shell("7z l -slt -ps3cret '" + restore + "'");
    size_t members = 0, aes = 0;
    for (size_t at = 0; (at = listing.find("\nPath = ", at)) != std::string::npos; ++at) ++members;
    for (size_t at = 0; (at = listing.find("Method = AES-256", at)) != std::string::npos; ++at) ++aes;
    EXPECT_EQ(members, 3u) << listing;  // the archive itself, Restore.txt and 0.zip.txt
    EXPECT_EQ(aes, 2u) << listing;
    int status = 0;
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
        std::ofstream(store.GetOpenedPath() / "2.zip") << "";
        fs::path archive;
        ASSERT_EQ(store.CreateItemArchive(archive, L""), CPrivateFolderStore::kOK);
        EXPECT_EQ(archive.filename(), "1.zip");
        EXPECT_FALSE(store.ReadRestoreRecord(L"1.zip"));  // no source, no record

        ASSERT_TRUE(store.WriteRestoreRecord(L"1.zip", L"/old/place"));
        ASSERT_TRUE(store.WriteRestoreRecord(L"1.ZIP", L"/home/u/Fotos ä"));
        EXPECT_EQ(store.ReadRestoreRecord(L"1.zip"), L"/home/u/Fotos ä");
        const std::string listing =
            Shell("7z l -slt -pb '" + (store.GetOpenedPath() / "Restore.zip").string() + "'");
        size_t records = 0;
        for (size_t at = 0; (at = listing.find("Path = 1.", at)) != std::string::npos; ++at) ++records;
        EXPECT_EQ(records, 1u) << listing;
        EXPECT_EQ(store.GetSourcePath(L"1.zip", L"Holiday\\img.jpg"), L"/home/u/Fotos ä/Holiday/img.jpg");
        EXPECT_EQ(store.GetSourcePath(L"9.zip", L"x.jpg"), L"");

        store.Lock();
        fs::path none;
        EXPECT_EQ(store.CreateItemArchive(none, L""), CPrivateFolderStore::kNotPossible);
        EXPECT_FALSE(store.ReadRestoreRecord(L"1.zip"));
    }
    CPrivateFolderStore noPlugIn(nullptr, data_);
    EXPECT_FALSE(noPlugIn.Unlock("a"));
}

}  // namespace

#endif  // LUMVUE_CODEC_PLUGINS
