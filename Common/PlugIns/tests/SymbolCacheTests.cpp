// The exported functions discovery reads from a plug-in file, checked against readelf, and the
// cache that keeps them between runs.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "PlugInFixture.h"
#include "PlugIns/PlugInSymbolCache.h"

namespace SymbolCacheTests_cpp {
namespace {

// The defined global or weak functions of default visibility that `readelf --dyn-syms` lists,
// in its order, without symbol versions.
std::vector<std::string> ReadelfFunctions(const fs::path& file, bool& ran) {
    std::vector<std::string> names;
    FILE* pipe = ::popen(("readelf -W --dyn-syms '" + file.string() + "' 2>/dev/null").c_str(), "r");
    // A failed start leaves ran false, so a missing tool is not mistaken for a file without
    // exports.
    ran = pipe != nullptr;
    if (!pipe) return names;
    char line[4096];
    bool table = false;
    while (std::fgets(line, sizeof line, pipe)) {
        std::istringstream in(line);
        std::string num, value, size, type, bind, vis, ndx, name;
        // Titles and blank lines have fewer than seven fields and drop out here; the heading has
        // enough and is caught by its "Num:".
        if (!(in >> num >> value >> size >> type >> bind >> vis >> ndx)) continue;
        if (num == "Num:") {
            table = true;
            continue;
        }
        in >> name;
        if (!table || type != "FUNC" || (bind != "GLOBAL" && bind != "WEAK") || vis != "DEFAULT" || ndx == "UND")
            continue;
        // Without an '@' find returns npos and the whole name is kept; "f@@V1" becomes "f".
        names.push_back(name.substr(0, name.find('@')));
    }
    // Only a zero exit status together with a table heading counts as a run, so the caller can
    // tell a failed listing from an empty one.
    ran = ::pclose(pipe) == 0 && table;
    return names;
}

TEST(PlugInSymbols, EqualWhatReadelfLists) {
    const fs::path files[] = {TestPlugIn("decoder"), TestPlugIn("command"), TestPlugIn("pane"),
                              fs::path(LUMVUE_CODEC_PLUGINS) / "IDE_VykStd.apl"};
    for (const fs::path& file : files) {
        bool ran = false;
        const std::vector<std::string> expected = ReadelfFunctions(file, ran);
        ASSERT_TRUE(ran) << "readelf (binutils) could not list " << file;
        PlugInFileSymbols read;
        ASSERT_TRUE(ReadPlugInSymbols(file.string(), read)) << file;
        // Two empty lists would also compare equal, so the comparison below means something only
        // when readelf found functions.
        EXPECT_FALSE(expected.empty()) << file;
        EXPECT_EQ(read.functions, expected) << file;
        EXPECT_EQ(read.size, fs::file_size(file));
    }
}

// Follows one file through several identities. After each change the first new manager must read
// the file once, and the second must answer from the cache alone.
TEST_F(PlugInTest, CacheKeepsWhatReadelfListsAndAChangedFileIsReadAgain) {
    const fs::path file = Install("pane", "PX_Changing.apl");
    EXPECT_EQ(Manager().ScanFolders(), 1);
    const fs::path cacheFile = PlugInSymbolCache::FileFor(Manager().GetRegistryPath());
    PlugInSymbolCache kept(cacheFile);
    // A separate cache object loads the file while the manager is still alive, which shows that
    // the scan itself wrote it.
    kept.Load();
    ASSERT_EQ(kept.GetEntries().count(file.string()), 1u);
    bool ran = false;
    EXPECT_EQ(kept.GetEntries().at(file.string()).functions, ReadelfFunctions(file, ran));
    ASSERT_TRUE(ran);

    // Each change of identity makes the next run read the file again and take its new exports.
    struct Change {
        const char* what;
        std::function<void()> apply;
        // The pane and command extension counts expected once the change has been scanned.
        int panes, commands;
    };
    const Change changes[] = {
        {"the same size, another time",
         [&] {
             // The access time is left alone and only the modification time is set, to 5
             // nanoseconds past second 1000000000. The size stays equal, so the time alone has to
             // give the change away.
             struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 5}};
             ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
         },
         1, 0},
        {"replaced by a command extension", [&] { Install("command", "PX_Changing.apl"); }, 0, 1},
        {"cut to a non-library", [&] { fs::resize_file(file, 100); }, 0, 0},
        {"emptied", [&] { fs::resize_file(file, 0); }, 0, 0},
    };
    // The changes add up: the cut to 100 bytes works on the command extension copied in before it,
    // and the emptying on that stump. The rows therefore cannot be reordered freely.
    for (const Change& change : changes) {
        change.apply();
        Restart();
        Manager().ScanFolders();
        EXPECT_EQ(Manager().GetScanStats().filesRead, 1u) << change.what;
        EXPECT_EQ(Manager().GetPaneCount(), change.panes) << change.what;
        EXPECT_EQ(Manager().GetCommandExtensionCount(), change.commands) << change.what;
        Restart();
        Manager().ScanFolders();
        // Zero reads are also expected for the cut and the emptied file: that a file is no plug-in
        // must be remembered too, or it would be opened again on every run.
        EXPECT_EQ(Manager().GetScanStats().filesRead, 0u) << change.what << ": the answer was not kept";
    }
}

// Takes the bytes of a good cache, writes damaged variants over the file one after another, and
// expects each to cost a full read of all three plug-ins and to end in the same good file.
TEST_F(PlugInTest, DamagedCacheIsIgnoredAndRebuilt) {
    for (int i = 0; i < 3; ++i) Install("decoder", "ID_" + std::to_string(i) + ".apl");
    Manager().ScanFolders();
    const fs::path cacheFile = PlugInSymbolCache::FileFor(Manager().GetRegistryPath());
    std::ifstream in(cacheFile, std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(good.size(), 40u);

    // One byte of a name changed: only the checksum tells.
    std::string lying = good;
    // "IDP_Init" becomes "PDP_Init". The length is unchanged, so everything in the layout still
    // fits.
    lying[lying.find("IDP_Init")] = 'P';
    std::string wrongMagic = good;
    wrongMagic[0] = 'X';
    const std::pair<const char*, std::string> damages[] = {
        {"empty", ""},
        {"cut in an entry", good.substr(0, good.size() / 2)},
        {"cut before its checksum", good.substr(0, good.size() - 8)},
        {"a name changed", lying},
        {"another layout", wrongMagic},
        {"longer", good + "tail"},
    };
    for (const auto& [what, bytes] : damages) {
        std::ofstream(cacheFile, std::ios::binary | std::ios::trunc) << bytes;
        Restart();
        Manager().ScanFolders();
        // Three reads mean that no entry of the damaged file was used, not even one lying before
        // the damage.
        EXPECT_EQ(Manager().GetScanStats().filesRead, 3u) << what;
        EXPECT_EQ(Manager().GetDecoderCount(), 3) << what;
        EXPECT_EQ(Manager().GetPaneCount(), 0) << what;
        std::ifstream again(cacheFile, std::ios::binary);
        // Comparing whole files also requires that the same plug-ins encode to the same bytes on
        // every run.
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), good) << what << ": not rebuilt";
    }
}

TEST(PlugInSymbolCache, EveryCutOfAnEncodedCacheIsRefused) {
    const PlugInSymbolCache::Entries entries = {
        {"/p/a.apl", {10, 20, true, {"IDP_Init", "IEP_Init"}}},
        {"/p/b.apl", {30, -40, false, {}}},
    };
    const std::string bytes = PlugInSymbolCache::Encode(entries);
    PlugInSymbolCache::Entries decoded;
    ASSERT_TRUE(PlugInSymbolCache::Decode({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, decoded));
    EXPECT_EQ(decoded, entries);
    // Tries every length from 0 to one byte short of the whole, so a cut inside a number, a name
    // or the checksum is covered.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(PlugInSymbolCache::Decode({reinterpret_cast<const uint8_t*>(bytes.data()), cut}, decoded)) << cut;
    // The output held both entries before the loop, so being empty now shows that a refused decode
    // clears it.
    EXPECT_TRUE(decoded.empty());
}

// A cache written by hand from the documented layout (the fuzz seed) reads as written.
TEST(PlugInSymbolCache, ReadsTheDocumentedLayout) {
    std::ifstream in(fs::path(LUMVUE_SOURCE_DIR) / "Common/PlugIns/fuzz/symbol-cache/three-entries.cache", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    PlugInSymbolCache::Entries entries;
    ASSERT_TRUE(PlugInSymbolCache::Decode({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, entries));
    const PlugInSymbolCache::Entries expected = {
        {"/usr/lib/lumvue/PlugIns/IDE_VykStd.apl",
         {5732672, 1767580000123456789, true, {"IDP_Init", "IEP_Init", "IDP_OpenImage"}}},
        {"/home/u/.local/share/lumvue/PlugIns/noise.apl", {13, -5, false, {}}},
        {"/home/u/.local/share/lumvue/PlugIns/PX_T.apl", {10072, 1767580000000000000, true, {"PXP_Init"}}},
    };
    EXPECT_EQ(entries, expected);
    // Encoding has to give back the hand-written bytes, which ties the writer to the layout itself
    // and not just to its own reader.
    EXPECT_EQ(PlugInSymbolCache::Encode(entries), bytes);
}

TEST(PlugInSymbolCache, FileLiesBelowTheUserCacheFolderByTheSettingsKey) {
    ::setenv("XDG_CACHE_HOME", "/home/u/.cache", 1);
    // The leading Software part is dropped and each later key part becomes a folder. In the second
    // key "..", "a/b", the empty part and "." all go, which leaves only Maker.
    EXPECT_EQ(PlugInSymbolCache::FileFor(L"Software\\Vyk Systems\\Lumvue Pro\\3.0\\PlugIns"),
              fs::path("/home/u/.cache/Vyk Systems/Lumvue Pro/3.0/PlugIns/Symbols.cache"));
    // Parts that would climb out of the folder or name nothing are left out.
    EXPECT_EQ(PlugInSymbolCache::FileFor(L"Software\\..\\a/b\\\\.\\Maker"), fs::path("/home/u/.cache/Maker/Symbols.cache"));
    ::unsetenv("XDG_CACHE_HOME");
}

}  // namespace
}  // namespace SymbolCacheTests_cpp
