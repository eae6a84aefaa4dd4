// Discovery, the information cache, load order and settings.
#include <elf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

#include "Foundation/Trace.h"
#include "PlugInFixture.h"
#include "Registry/Registry.h"

namespace DiscoveryTests_cpp {
namespace {

TEST_F(PlugInTest, DiscoveryRunsNoPlugInCodeButLoadingDoes) {
    const fs::path mark = dir_ / "constructed";
    ::setenv("LUMVUE_TP_CTOR_FILE", mark.c_str(), 1);
    Install("ctor", "ID_Ctor.apl");
    EXPECT_EQ(Manager().ScanFolders(), 1);
    ASSERT_EQ(Manager().GetDecoderCount(), 1);
    EXPECT_FALSE(Manager().GetDecoder(0)->IsLoaded());
    EXPECT_FALSE(fs::exists(mark)) << "scanning ran code of the plug-in";
    EXPECT_EQ(Manager().LoadPlugIns(PI_KIND_DECODER), 1);
    EXPECT_TRUE(Manager().GetDecoder(0)->IsLoaded());
    EXPECT_TRUE(fs::exists(mark));
    ::unsetenv("LUMVUE_TP_CTOR_FILE");
}

TEST_F(PlugInTest, SecondScanOfFiftyFilesReadsNothingNew) {
    for (int i = 0; i < 50; ++i) Install("pane", "PX_" + std::to_string(100 + i) + ".apl");
    EXPECT_EQ(Manager().ScanFolders(), 50);
    EXPECT_EQ(Manager().GetScanStats().filesRead, 50u);
    // A new manager (a new run) reads the cache only.
    Restart();
    EXPECT_EQ(Manager().ScanFolders(), 50);
    EXPECT_EQ(Manager().GetScanStats().filesRead, 0u);
    EXPECT_EQ(Manager().GetScanStats().filesSeen, 50u);
    // A file that changed is read again; the others are not.
    {
        std::ofstream grow(folder_ / "PX_120.apl", std::ios::app | std::ios::binary);
        grow << "tail";
    }
    Restart();
    Manager().ScanFolders();
    EXPECT_EQ(Manager().GetScanStats().filesRead, 1u);

    // Entries of files that are gone leave the cache; those of other folders stay.
    const fs::path cacheFile = PlugInSymbolCache::FileFor(Manager().GetRegistryPath());
    ASSERT_TRUE(fs::is_regular_file(cacheFile));
    {
        PlugInSymbolCache other(cacheFile);
        other.Load();
        other.Put("/elsewhere/PX_1.apl", PlugInFileSymbols{1, 2, true, {"PXP_Init"}});
        ASSERT_TRUE(other.Save());
    }
    Restart();
    fs::remove(folder_ / "PX_101.apl");
    Manager().ScanFolders();
    PlugInSymbolCache saved(cacheFile);
    saved.Load();
    EXPECT_EQ(saved.GetEntries().size(), 50u);
    EXPECT_EQ(saved.GetEntries().count((folder_ / "PX_101.apl").string()), 0u);
    EXPECT_EQ(saved.GetEntries().count("/elsewhere/PX_1.apl"), 1u);
}

TEST_F(PlugInTest, KindsComeFromExportsAndFilesAreTakenInFolderThenNameOrder) {
    const fs::path second = dir_ / "Second";
    fs::create_directories(second);
    Install("decoder", "b_dec.apl");
    Install("decoder", "A_dec.APL");  // any case of the extension
    Install("decoder", "a_first.apl", second);
    Install("command", "c.apl");
    Install("archive", "AM_T.apl");
    Install("camera", "DC_T.apl");
    Install("pane", "PX_T.apl");
    std::ofstream(folder_ / "noise.apl") << "not a library";
    std::ofstream(folder_ / "readme.txt") << "ignored";
    Manager().AddPlugInFolder(W(second).c_str());
    Manager().ScanFolders();
    // The decoder test file is also an encoder.
    ASSERT_EQ(Manager().GetDecoderCount(), 3);
    EXPECT_EQ(Manager().GetDecoder(0)->GetFileName(), L"A_dec.APL");
    EXPECT_EQ(Manager().GetDecoder(1)->GetFileName(), L"b_dec.apl");
    EXPECT_EQ(Manager().GetDecoder(2)->GetFileName(), L"a_first.apl");
    EXPECT_EQ(Manager().GetEncoderCount(), 3);
    EXPECT_EQ(Manager().GetCommandExtensionCount(), 1);
    EXPECT_EQ(Manager().GetArchiveCount(), 1);
    EXPECT_EQ(Manager().GetCameraCount(), 1);
    EXPECT_EQ(Manager().GetPaneCount(), 1);
    EXPECT_EQ(Manager().GetScanStats().filesSkipped, 1u);
    // Only the kinds of the mask.
    Restart();
    Manager().ScanFolders(PI_KIND_PANE | PI_KIND_CAMERA);
    EXPECT_EQ(Manager().GetDecoderCount(), 0);
    EXPECT_EQ(Manager().GetPaneCount(), 1);
    EXPECT_EQ(Manager().GetCameraCount(), 1);
}

TEST_F(PlugInTest, LoadsWithTheHostRecordAndCopiesTheInformation) {
    Install("decoder", "ID_Test.apl");
    Manager().LoadPlugIns();
    ID_PlugIn* d = Manager().GetDecoder(0);
    ASSERT_TRUE(d && d->IsLoaded());
    EXPECT_EQ(d->GetName(), "Test decoder");
    ASSERT_EQ(d->GetFormatCount(), 1);
    EXPECT_EQ(d->GetFormats()[0].colour, 0x00112233);
    EXPECT_EQ(d->GetFormats()[0].iconIndex, 3);
    EXPECT_EQ(d->GetInfo().formats, d->GetFormats().data()) << "the information points at the host's copy";
    using Fn = const char* (*)(int*);
    auto maker = reinterpret_cast<Fn>(d->GetProcAddress("TP_InitMaker"));
    ASSERT_NE(maker, nullptr);
    int inits = 0;
    EXPECT_STREQ(maker(&inits), "Vyk Systems");
    EXPECT_EQ(inits, 1);
}

TEST_F(PlugInTest, LoadPlugInByNameAndFile) {
    Install("decoder", "ID_Named.apl");
    Install("pane", "PX_Other.apl");
    EXPECT_EQ(Manager().LoadPlugInByName(L"id_named.apl"), -1) << "not known before a scan";
    Manager().ScanFolders();
    EXPECT_EQ(Manager().LoadPlugInByName(L"id_named.APL"), 0);
    EXPECT_EQ(Manager().LoadPlugInByName(L"id_named.apl"), 0) << "already loaded still answers 0";
    EXPECT_EQ(Manager().LoadPlugInByName(L"missing.apl"), -1);
    EXPECT_FALSE(Manager().GetPane(0)->IsLoaded());
    // A bare name is looked for in the folders; only the kinds of the mask load.
    Restart();
    EXPECT_EQ(Manager().LoadPlugInFile(PI_KIND_PANE, L"px_other.apl"), 1);
    EXPECT_EQ(Manager().LoadPlugInFile(PI_KIND_PANE, L"ID_Named.apl"), 0);
    EXPECT_EQ(Manager().LoadPlugInFile(PI_KIND_DECODER, W(folder_ / "ID_Named.apl").c_str()), 1);
}

TEST_F(PlugInTest, SettingsAreReadWithTheirDefaultsAndDisabledPlugInsStayUnloaded) {
    EXPECT_TRUE(Manager().HandlesExceptions());
    EXPECT_FALSE(Manager().IgnoresFileExtension());
    EXPECT_EQ(Manager().GetRegistryPath(), L"Software\\Vyk Systems\\Wsrytj Zcc\\02Nqvl3\\PlugIns");

    const fs::path extra = dir_ / "Extra";
    fs::create_directories(extra);
    Install("decoder", "ID_Off.apl", extra);
    Install("pane", "PX_On.apl", extra);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Manager().GetRegistryPath().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              0);
    DWORD one = 1;
    RegSetValueExW(key, L"IgnoreFileExtension", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4);
    DWORD zero = 0;
    RegSetValueExW(key, L"HandleExceptions", 0, REG_DWORD, reinterpret_cast<BYTE*>(&zero), 4);
    const auto list = win::WideToUtf16LE(W(extra) + std::wstring(1, L'\0'), true);
    RegSetValueExW(key, L"PlugInFolders", 0, REG_MULTI_SZ, list.data(), DWORD(list.size()));
    RegCloseKey(key);
    Manager().SetPlugInEnabled(L"ID_OFF.apl", false);

    Restart();
    EXPECT_TRUE(Manager().IgnoresFileExtension());
    EXPECT_FALSE(Manager().HandlesExceptions());
    ASSERT_EQ(Manager().GetPlugInFolders().size(), 2u);
    Manager().LoadPlugIns();
    ASSERT_EQ(Manager().GetDecoderCount(), 1);
    EXPECT_FALSE(Manager().GetDecoder(0)->IsLoaded());
    EXPECT_EQ(Manager().IsPlugInEnabled(L"id_off.apl"), -1);
    EXPECT_EQ(Manager().IsPlugInEnabled(L"PX_On.apl"), 0);
    EXPECT_EQ(Manager().IsPlugInEnabled(L"unknown.apl"), -1);
    EXPECT_EQ(Manager().GetDecoder(0)->GetImageInfo(nullptr, nullptr), -14);
    EXPECT_EQ(Manager().LoadPlugInByName(L"ID_Off.apl"), -1);

    // The older of a replaced pair is disabled only when the newer is installed.
    const wchar_t* pairs[] = {L"PX_On.apl", L"ID_Off.apl", L"ID_Off.apl", L"NotHere.apl", L"", nullptr};
    Manager().SetPlugInEnabled(L"ID_Off.apl", true);
    Manager().DisableReplacedPlugIns(pairs);
    EXPECT_EQ(Manager().IsPlugInEnabled(L"PX_On.apl"), -1);
    EXPECT_EQ(Manager().IsPlugInEnabled(L"ID_Off.apl"), 0);
}

TEST_F(PlugInTest, FolderMustExistAndBeShort) {
    EXPECT_EQ(Manager().AddPlugInFolder(W(dir_ / "missing").c_str()), 0);
    EXPECT_EQ(Manager().AddPlugInFolder(W(folder_).c_str()), 0) << "already there";
    const std::wstring longPath = W(dir_) + L"/" + std::wstring(270, L'x');
    EXPECT_EQ(Manager().AddPlugInFolder(longPath.c_str()), 0);
}

namespace {

std::vector<std::wstring>& TraceLines() {
    static std::vector<std::wstring> lines;
    return lines;
}
void KeepTraceLine(const wchar_t* line) { TraceLines().push_back(line); }

// The trace lines that name `path` and say it was refused.
size_t RefusalsOf(const fs::path& path) {
    const std::wstring wide = win::Utf8ToWide(path.string());
    return size_t(std::count_if(TraceLines().begin(), TraceLines().end(), [&](const std::wstring& line) {
        return line.find(wide) != std::wstring::npos && line.find(L"refused") != std::wstring::npos;
    }));
}

}  // namespace

// A plug-in runs with all the user's rights: a folder or file that others may write, or that belongs
// to another user, is refused with a log line; a sound one beside it loads. A file that became
// writable after the scan, or one named by its path in a folder others may write, is refused when
// it would be loaded.
TEST_F(PlugInTest, PlugInsOthersCouldHaveWrittenAreRefused) {
    constexpr uid_t kOther = 4242;  // another user
    struct Case {
        const char* what;
        mode_t folderMode, fileMode;
        uid_t folderOwner, fileOwner;  // 0: the test's own user
        bool folderTaken, fileTaken;
    };
    const Case cases[] = {
        {"a sound folder and file", 0755, 0755, 0, 0, true, true},
        {"a folder only its owner may write, a read-only file", 0700, 0444, 0, 0, true, true},
        {"a world-writable folder", 0777, 0755, 0, 0, false, false},
        {"a world-writable folder with the sticky bit", 01777, 0755, 0, 0, false, false},
        {"a group-writable folder", 0775, 0755, 0, 0, false, false},
        {"a group-writable file", 0755, 0775, 0, 0, true, false},
        {"a world-writable file", 0755, 0646, 0, 0, true, false},
        {"another user's folder", 0755, 0755, kOther, 0, false, false},
        {"another user's file", 0755, 0755, 0, kOther, true, false},
    };
    const TraceHook previous = SetTraceHook(KeepTraceLine);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const fs::path folder = dir_ / ("case" + std::to_string(i));
        fs::create_directories(folder);
        const fs::path file = Install("decoder", "ID_Case.apl", folder);
        ASSERT_EQ(::chmod(file.c_str(), c.fileMode), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        if ((c.folderOwner && ::chown(folder.c_str(), c.folderOwner, c.folderOwner) != 0) ||
            (c.fileOwner && ::chown(file.c_str(), c.fileOwner, c.fileOwner) != 0)) {
            std::printf("[ SKIPPED  ] %s: giving files to another user needs root\n", c.what);
            continue;
        }
        TraceLines().clear();
        manager_.reset();
        EXPECT_EQ(Manager().AddPlugInFolder(W(folder).c_str()), c.folderTaken ? 1 : 0);
        Manager().LoadPlugIns(PI_KIND_DECODER);
        const bool loaded = Manager().GetDecoderCount() == 1 && Manager().GetDecoder(0)->IsLoaded();
        EXPECT_EQ(loaded, c.fileTaken);
        EXPECT_EQ(Manager().GetDecoderCount(), c.fileTaken ? 1 : 0) << "a refused file is not even listed";
        EXPECT_EQ(RefusalsOf(c.folderTaken ? file : folder), c.fileTaken ? 0u : 1u);
    }

    // Sound at the scan, group-writable when it would be loaded.
    const fs::path later = Install("decoder", "ID_Later.apl");
    TraceLines().clear();
    manager_.reset();
    ASSERT_EQ(Manager().ScanFolders(PI_KIND_DECODER), 1);
    ASSERT_EQ(::chmod(later.c_str(), 0775), 0);
    EXPECT_NE(Manager().GetDecoder(0)->EnsureLoaded(), 0);
    EXPECT_FALSE(Manager().GetDecoder(0)->IsLoaded());
    EXPECT_EQ(RefusalsOf(later), 1u);
    // Named by its path in a folder others may write, outside every scanned folder.
    const fs::path open = dir_ / "open";
    fs::create_directories(open);
    ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
    const fs::path named = Install("decoder", "ID_Named.apl", open);
    TraceLines().clear();
    EXPECT_EQ(Manager().LoadPlugInFile(PI_KIND_DECODER, W(named).c_str()), 0);
    EXPECT_EQ(RefusalsOf(named), 1u);
    SetTraceHook(previous);
}

TEST(ElfExports, RefusesWhatIsNotALibraryOfThisMachine) {
    uint32_t kinds = 0;
    EXPECT_TRUE(ReadPlugInExports(TestPlugIn("command").string(), kinds));
    EXPECT_EQ(kinds, uint32_t(PI_KIND_COMMAND));
    EXPECT_TRUE(ReadPlugInExports(TestPlugIn("decoder").string(), kinds));
    EXPECT_EQ(kinds, uint32_t(PI_KIND_DECODER | PI_KIND_ENCODER));
    EXPECT_FALSE(ReadPlugInExports("/nonexistent", kinds));
    EXPECT_FALSE(ReadPlugInExports("/proc/self/exe", kinds)) << "an executable is not a plug-in";

    // Truncated and damaged copies are refused (the section table lies at the end).
    std::ifstream in(TestPlugIn("command"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    char tmpl[] = "/tmp/lumvue-elf-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const fs::path bad = fs::path(tmpl) / "bad.apl";
    for (size_t cut : {size_t(10), size_t(64), bytes.size() / 2}) {
        std::ofstream(bad, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(cut));
        EXPECT_FALSE(ReadPlugInExports(bad.string(), kinds)) << cut;
    }
    std::string damaged = bytes;
    auto* eh = reinterpret_cast<Elf64_Ehdr*>(damaged.data());
    eh->e_shoff = 0xFFFFFFFFFFFF0000ull;
    std::ofstream(bad, std::ios::binary | std::ios::trunc).write(damaged.data(), std::streamsize(damaged.size()));
    EXPECT_FALSE(ReadPlugInExports(bad.string(), kinds));
    fs::remove_all(tmpl);
}

}  // namespace
}  // namespace DiscoveryTests_cpp
