/*
 * Checks the loading of string tables from text and of per-language resource bundles from a folder
 * tree. The first test feeds tables straight to the parser and compares exact texts and error
 * messages. The bundle tests build a temporary Resources tree with one folder per language, load
 * from it, and look at the language that was really used, the strings, and the log line written
 * when a language falls back to 1033.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Foundation/ResourceBundle.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

namespace ResourceBundleTest_cpp {
namespace {

namespace fs = std::filesystem;

TEST(StringTable, LinesAndErrors) {
    ResourceModule module;
    std::wstring error;
    // The input starts with a UTF-8 byte order mark and mixes both kinds of line end, a comment
    // and an empty line, none of which may disturb the entries. The last entry has nothing after
    // its tab, which is a valid empty string.
    ASSERT_TRUE(LoadStringTable("\xEF\xBB\xBF# comment\r\n\n100\tLumvue Pro\r\n101\ta\\tb\\nc\\\\\n102\t\xC3\xA9t\xC3\xA9\n103\t",
                                "s.txt", module, error))
        << std::string(error.begin(), error.end());
    std::wstring text;
    EXPECT_TRUE(module.LoadString(100, text));
    EXPECT_EQ(text, L"Lumvue Pro");
    EXPECT_TRUE(module.LoadString(101, text));
    // The doubled backslashes in the source reach the parser as escapes, which it turns into a
    // tab, a line feed and a single backslash.
    EXPECT_EQ(text, L"a\tb\nc\\");
    EXPECT_TRUE(module.LoadString(102, text));
    EXPECT_EQ(text, L"\u00e9t\u00e9");
    EXPECT_TRUE(module.LoadString(103, text));
    EXPECT_EQ(text, L"");

    struct Case {
        const char* text;
        const wchar_t* error;
    };
    const Case bad[] = {
        {"1\tok\nno tab here\n", L"s.txt:2: no tab after the id"},
        {"x1\ta\n", L"s.txt:1: the id is not a number from 0 to 65535"},
        {"65536\ta\n", L"s.txt:1: the id is not a number from 0 to 65535"},
        {"\ta\n", L"s.txt:1: the id is not a number from 0 to 65535"},
        {"1\ta\n\n1\tb\n", L"s.txt:3: the id is repeated"},
        {"1\ta\\q\n", L"s.txt:1: unknown escape"},
        {"1\ta\\\n", L"s.txt:1: unknown escape"},
        {"1\t\xFF\n", L"s.txt:1: the text is not UTF-8"},
    };
    for (const auto& c : bad) {
        ResourceModule fresh;
        EXPECT_FALSE(LoadStringTable(c.text, "s.txt", fresh, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        // The first and fifth tables hold a valid entry 1 before the bad line, so this proves that
        // entries are not added one at a time while parsing.
        EXPECT_FALSE(fresh.LoadString(1, text)) << "a failed table adds nothing";
    }
}

// Builds the bundle tree and private hives for each test, and puts back the environment and the
// machine hive's write switch afterwards, because both are shared by the whole test process.
class BundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Hives another test of this program opened (read-only, elsewhere) are closed first.
        registry::CloseHives();
        for (const char* name : {"LUMVUE_REGISTRY_DIR", "LUMVUE_REGISTRY_MACHINE_WRITABLE"}) {
            const char* old = std::getenv(name);
            // An unset variable is kept as nullopt, apart from an empty one, so that TearDown can
            // unset it again. The text is copied because later setenv calls may invalidate
            // getenv's pointer.
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        }
        // The process id keeps parallel runs of the program apart; a leftover folder with the same
        // id is removed first.
        root_ = fs::temp_directory_path() / ("bundle-test-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "registry");
        ::setenv("LUMVUE_REGISTRY_DIR", (root_ / "registry").c_str(), 1);
        ::setenv("LUMVUE_REGISTRY_MACHINE_WRITABLE", "1", 1);
        // Read before the override on the next line, or TearDown would restore the wrong state.
        machineWritable_ = registry::MachineHiveWritable();
        registry::SetMachineHiveWritable(true);  // the variable is read once, maybe before this test
        Write(1033, "1\tEnglish\n");
    }
    void TearDown() override {
        registry::CloseHives();
        registry::SetMachineHiveWritable(machineWritable_);
        fs::remove_all(root_);
        for (const auto& [name, value] : saved_) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    }
    void Write(unsigned language, const char* text) {
        fs::create_directories(root_ / "Resources" / std::to_string(language));
        // The temporary stream closes at the end of the statement, so the file is complete on
        // return. An existing table is overwritten.
        std::ofstream(root_ / "Resources" / std::to_string(language) / "strings.txt") << text;
    }
    static void SetLanguage(const wchar_t* program, DWORD language) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Vyk Systems\\ResourceLangID", 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // The value is named after the program's full path and its data is the language number.
        RegSetValueExW(key, program, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&language), sizeof language);
        RegCloseKey(key);
    }
    static void Log(const std::wstring& line) { logged_ += line + L"\n"; }

    fs::path root_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
    bool machineWritable_ = false;
    // Static because Log is passed as a plain function and has no object to write to. It outlives
    // each test, so tests clear it before they look for a line.
    static inline std::wstring logged_;
};

TEST_F(BundleTest, LanguageAndFallback) {
    EXPECT_EQ(ReadResourceLanguage(L"/opt/lumvue/LumvuePro3"), kDefaultLanguage);
    SetLanguage(L"/opt/lumvue/LumvuePro3", 1031);
    SetLanguage(L"/opt/lumvue/Glimvex", 1036);
    EXPECT_EQ(ReadResourceLanguage(L"/opt/lumvue/LumvuePro3"), 1031u);
    EXPECT_EQ(ReadResourceLanguage(L"/opt/other/LumvuePro3"), kDefaultLanguage) << "another program's value";

    // 1031 has no bundle: 1033 with a log line.
    logged_.clear();
    std::wstring error;
    auto result = LoadResourceBundle(root_ / "Resources", 1031, Log, error);
    ASSERT_TRUE(result.module);
    EXPECT_EQ(result.language, 1033u);
    EXPECT_NE(logged_.find(L"language 1031 falls back to 1033"), std::wstring::npos);
    EXPECT_EQ(LoadResourceString(result.module.get(), 1), L"English");

    // A broken 1031 falls back as well; a good one is used.
    Write(1031, "1\tDeutsch\n");
    // Assigning the new result also replaces the module held from the previous load.
    result = LoadResourceBundle(root_ / "Resources", 1031, Log, error);
    ASSERT_TRUE(result.module);
    EXPECT_EQ(result.language, 1031u);
    EXPECT_EQ(LoadResourceString(result.module.get(), 1), L"Deutsch");

    // The language's artwork comes with its strings.
    fs::create_directories(root_ / "Resources" / "1031" / "icons");
    std::ofstream(root_ / "Resources" / "1031" / "icons" / "3600.ico", std::ios::binary) << "icon bytes";
    result = LoadResourceBundle(root_ / "Resources", 1031, Log, error);
    ASSERT_TRUE(result.module);
    std::vector<uint8_t> icon;
    EXPECT_TRUE(result.module->LoadResource(ResourceModule::Kind::IconGroup, 3600, icon));
    // The text written to the icon file is 10 bytes long, and its file name gave the resource id.
    EXPECT_EQ(icon.size(), 10u);

    // Without 1033 nothing is loaded and the error names the file.
    fs::remove_all(root_ / "Resources" / "1033");
    // 1031 still has a bundle, but the fall-back leads only to 1033, so the load fails.
    result = LoadResourceBundle(root_ / "Resources", 1033, Log, error);
    EXPECT_FALSE(result.module);
    EXPECT_NE(error.find(L"1033/strings.txt"), std::wstring::npos);
}

// A program beside LumvuePro3 keeps its bundle in a subfolder of each language, with the same
// fall-back to 1033.
TEST_F(BundleTest, ProgramSubfolder) {
    for (unsigned language : {1033u, 1036u}) {
        fs::create_directories(root_ / "Resources" / std::to_string(language) / "Glimvex");
        std::ofstream(root_ / "Resources" / std::to_string(language) / "Glimvex" / "strings.txt")
            << "103\tViewer " << language << "\n";
    }
    std::wstring error;
    auto result = LoadResourceBundle(root_ / "Resources", 1036, Log, error, "Glimvex");
    ASSERT_TRUE(result.module);
    EXPECT_EQ(result.language, 1036u);
    EXPECT_EQ(LoadResourceString(result.module.get(), 103), L"Viewer 1036");
    // Id 1 exists in the 1033 table one level up; the subfolder's table stands alone and is not
    // merged with it.
    EXPECT_TRUE(LoadResourceString(result.module.get(), 1).empty()) << "not the main program's table";

    logged_.clear();
    result = LoadResourceBundle(root_ / "Resources", 1031, Log, error, "Glimvex");
    ASSERT_TRUE(result.module);
    EXPECT_EQ(LoadResourceString(result.module.get(), 103), L"Viewer 1033");
    EXPECT_NE(logged_.find(L"language 1031 falls back to 1033"), std::wstring::npos);

    // Only the subfolder goes. The strings.txt directly under 1033 remains but must not be taken
    // in its place, and the error names the subfolder's file.
    fs::remove_all(root_ / "Resources" / "1033" / "Glimvex");
    result = LoadResourceBundle(root_ / "Resources", 1033, Log, error, "Glimvex");
    EXPECT_FALSE(result.module);
    EXPECT_NE(error.find(L"1033/Glimvex/strings.txt"), std::wstring::npos) << std::string(error.begin(), error.end());
}

}  // namespace
}  // namespace ResourceBundleTest_cpp
