/*
 * Imports a disc catalog through CAssetStore with a fake catalog layer that records calls and
 * returns scripted results. The version, from ver.bin or else from the layer, decides whether the
 * disc is read directly, converted first into a temporary folder, or refused. The fixture points
 * XDG_RUNTIME_DIR at its own run folder, so the tests can see where conversion takes place and
 * that nothing is left behind. The last tests check the folder clean-up and the version table by
 * themselves.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "FakeCatalog.h"
#include "Win/TextCodec.h"

namespace DiscCatalogImportTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

class DiscImport : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time apart, and the removal that
        // follows clears what an earlier process with the same id may have left.
        m_root = fs::path(::testing::TempDir()) / ("disc-import-" + std::to_string(getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root / "run");
        fs::create_directories(m_root / "disc");
        setenv("XDG_RUNTIME_DIR", (m_root / "run").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("XDG_RUNTIME_DIR");
        fs::remove_all(m_root);
    }
    void WriteVersion(std::initializer_list<uint8_t> bytes) {
        std::ofstream out(m_root / "disc" / "ver.bin", std::ios::binary);
        for (uint8_t b : bytes) out.put(char(b));
    }
    bool Import() { return m_store.ImportNorrithCatalog(Disc(), L"Holiday", L"1234-ABCD", L"HOLIDAY"); }
    std::wstring Disc() const { return win::Utf8ToWide((m_root / "disc").string()) + L"/"; }
    bool RunFolderEmpty() const { return fs::is_empty(m_root / "run"); }

    fs::path m_root;
    FakeCatalog m_catalog;
    // The store is constructed from m_catalog, so the catalog has to be declared before it.
    CAssetStore m_store{m_catalog};
};

}  // namespace

// ver.bin must be exactly eight bytes, two 32-bit numbers with the low byte first: 1,0,0,0,7,0,0,0
// reads as major 1, minor 7. That is kind 13, which is imported as it stands. Other known kinds
// are converted, and kind 0 is refused.
TEST_F(DiscImport, VersionFileTable) {
    const struct {
        std::vector<uint8_t> bytes;  // empty: no file
        int32_t layerKind;
        bool imported, converted;
    } cases[] = {
        {{1, 0, 0, 0, 7, 0, 0, 0}, 0, true, false},     // 1/7: the present format, read directly
        {{1, 0, 0, 0, 1, 0, 0, 0}, 0, false, false},    // 1/1 is refused
        {{0, 0, 0, 0, 9, 0, 0, 0}, 0, true, true},      // 0/x: converted
        {{1, 0, 0, 0, 5, 0, 0, 0}, 0, true, true},      // 1/5: kind 9
        {{2, 0, 0, 0, 7, 0, 0, 0}, 0, false, false},    // an unknown major
        {{1, 0, 0, 0, 7, 0, 0}, 0, false, false},       // too short
        {{1, 0, 0, 0, 7, 0, 0, 0, 0}, 0, false, false}, // too long
        {{}, 13, true, false},                          // missing: the layer's kind
        {{}, 4, true, true},
        {{}, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes) + " kind " + std::to_string(c.layerKind));
        // The previous row's file has to go, or the rows with no bytes would read it instead of
        // asking the layer.
        fs::remove(m_root / "disc" / "ver.bin");
        if (!c.bytes.empty()) {
            std::ofstream out(m_root / "disc" / "ver.bin", std::ios::binary);
            out.write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
        }
        m_catalog.versionKind = c.layerKind;
        m_catalog.createdCatalogs.clear();
        m_catalog.importedFrom.clear();
        m_catalog.ResetCounts();

        EXPECT_EQ(Import(), c.imported);
        // The layer is asked only when the file is missing. A file of the wrong length is refused
        // without falling back to it.
        EXPECT_EQ(m_catalog.Count("GetNorrithVersion"), c.bytes.empty() ? 1 : 0);
        EXPECT_EQ(m_catalog.createdCatalogs.size(), c.converted ? 1u : 0u);
        if (c.imported) {
            ASSERT_EQ(m_catalog.importedFrom.size(), 1u);
            // A direct import reads from the disc path itself, a converted one from some other
            // folder.
            EXPECT_EQ(m_catalog.importedFrom[0] == Disc(), !c.converted);
        }
        EXPECT_TRUE(RunFolderEmpty());  // the conversion folder never outlives the import
    }
    // The loop clears importedFrom but not imported, so the last record is still there from the
    // latest row that succeeded.
    ASSERT_FALSE(m_catalog.imported.empty());
    const CDBFolderRootRec& root = m_catalog.imported.back();
    EXPECT_EQ(root.Name, L"Holiday");
    EXPECT_EQ(root.SysPath, L"Holiday");
    EXPECT_EQ(root.DiscID, L"1234-ABCD");
    EXPECT_EQ(root.RootType, L"Norrith");
    EXPECT_EQ(root.VolumeLabel, L"HOLIDAY");

    m_catalog.Script("GetNorrithVersion", 512);
    EXPECT_FALSE(Import());
}

TEST_F(DiscImport, ConversionFolderIsPrivateAndLinksAreNotFollowed) {
    // Eight zero bytes mean version 0/0, which takes the conversion path this test needs.
    WriteVersion({0, 0, 0, 0, 0, 0, 0, 0});
    const fs::path outside = m_root / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "keep.dbf") << "precious";
    std::ofstream(m_root / "keep-file") << "precious";
    mode_t mode = 0;
    // The hook runs while the conversion folder still exists, the only time its mode can be read.
    // It also plants a file and two links for the clean-up to deal with.
    m_catalog.onConvert = [&](const std::wstring& target) {
        const fs::path folder = win::WideToUtf8(target);
        struct stat info {};
        ASSERT_EQ(lstat(folder.c_str(), &info), 0);
        mode = info.st_mode & 07777;
        std::ofstream(folder / "Asset.dbf") << "table";
        fs::create_directory_symlink(outside, folder / "linked-dir");
        fs::create_symlink(m_root / "keep-file", folder / "linked-file");
    };
    ASSERT_TRUE(Import());
    EXPECT_EQ(mode, 0700u);
    ASSERT_EQ(m_catalog.convertedInto.size(), 1u);
    // rfind with position 0 can match only at the start, so a result of 0 means the path begins
    // with the run folder.
    EXPECT_EQ(win::WideToUtf8(m_catalog.convertedInto[0]).rfind((m_root / "run").string(), 0), 0u);
    EXPECT_TRUE(RunFolderEmpty());
    EXPECT_TRUE(fs::exists(outside / "keep.dbf"));
    EXPECT_TRUE(fs::exists(m_root / "keep-file"));

    // Two imports never share a folder.
    ASSERT_TRUE(Import());
    EXPECT_NE(m_catalog.convertedInto[0], m_catalog.convertedInto[1]);
}

TEST_F(DiscImport, FailedConversionImportsNothing) {
    // Version 1/0 is kind 4, so each import in this test has to convert before it can import.
    WriteVersion({1, 0, 0, 0, 0, 0, 0, 0});
    m_catalog.convertStatus = 1015;
    EXPECT_FALSE(Import());
    EXPECT_EQ(m_catalog.Count("ImportCatalogFromCD"), 0);
    EXPECT_TRUE(RunFolderEmpty());

    m_catalog.convertStatus = 513;
    m_catalog.Script("CreateCatalog", 1014);
    EXPECT_FALSE(Import());
    // The count is still 1 from the first import, so the second stopped at CreateCatalog without
    // reaching the conversion.
    EXPECT_EQ(m_catalog.Count("ConvertDatabase"), 1);  // nothing converted into a missing catalog
    EXPECT_TRUE(RunFolderEmpty());

    m_catalog.Script("CreateCatalog", 0);
    m_catalog.Script("HoldConnection", 618);
    EXPECT_FALSE(Import());
    EXPECT_EQ(m_catalog.Count("ImportCatalogFromCD"), 0);
}

TEST_F(DiscImport, DeleteFolderFiles) {
    const fs::path folder = m_root / "run" / "left";
    fs::create_directories(folder / "sub");
    std::ofstream(folder / "a") << "x";
    const fs::path target = m_root / "target";
    fs::create_directories(target);
    std::ofstream(target / "b") << "x";

    // A link named as the folder is not entered.
    fs::create_directory_symlink(target, m_root / "run" / "link");
    // The trailing slash matters: a path ending that way resolves through the link, so a plain
    // lstat on it would report the target directory.
    DeleteFolderFiles(win::Utf8ToWide((m_root / "run" / "link").string()) + L"/");
    EXPECT_TRUE(fs::exists(target / "b"));

    // Files go, a subfolder stays and so does the folder that holds it.
    DeleteFolderFiles(win::Utf8ToWide(folder.string()) + L"/");
    EXPECT_FALSE(fs::exists(folder / "a"));
    EXPECT_TRUE(fs::exists(folder / "sub"));
    // With sub gone the folder is empty and the next call removes it too. That call also leaves
    // out the trailing slash, so both spellings are covered.
    fs::remove(folder / "sub");
    DeleteFolderFiles(win::Utf8ToWide(folder.string()));
    EXPECT_FALSE(fs::exists(folder));
    DeleteFolderFiles(L"/nonexistent/lumvue");  // left alone
}

// Major 0 gives kind 3 whatever the minor, as 0/0 and 0/99 show. Under major 1 the minor decides,
// with 1/1 and 1/8 giving 0, the same answer as for major 2.
TEST(DiscImportKinds, VersionTable) {
    const struct {
        uint32_t major, minor;
        int32_t kind;
    } cases[] = {{0, 0, 3}, {0, 99, 3}, {1, 0, 4}, {1, 1, 0}, {1, 2, 5}, {1, 3, 7}, {1, 4, 8},
                 {1, 5, 9}, {1, 6, 11}, {1, 7, 13}, {1, 8, 0}, {2, 0, 0}};
    for (const auto& c : cases) EXPECT_EQ(CAssetStore::VersionKind(c.major, c.minor), c.kind) << c.major << "/" << c.minor;
}

}  // namespace
}  // namespace DiscCatalogImportTest_cpp
