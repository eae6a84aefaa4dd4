/*
 * Checks what the settings write to the registry and what they make of it when reading it back,
 * then the conversion of numbers and gamma texts. Each store test starts with empty hives in a
 * folder of its own. The written bytes are read from the hive file with sqlite3 and compared with
 * values packed by Python, so that an error shared by Save and Load cannot hide itself. The number
 * tests need no store and run from tables.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "GlimvexApp/StartDecision.h"
#include "GlimvexApp/ViewerSettings.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

namespace ViewerSettingsTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace glimvex;

namespace {

// Collects what a shell command prints. A command that cannot be run yields an empty or short
// text, which the comparisons of the callers then report.
std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer;
        while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
        ::pclose(pipe);
    }
    return out;
}

// Hermetic hives per test.
class ViewerSettingsStore : public ::testing::Test {
protected:
    void SetUp() override {
        // Open hives would keep serving the folder of an earlier test, so they are closed before
        // the variable is changed.
        registry::CloseHives();
        root_ = fs::temp_directory_path() / ("glimvex-settings-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        ::setenv("LUMVUE_REGISTRY_DIR", root_.c_str(), 1);
    }
    void TearDown() override {
        registry::CloseHives();
        fs::remove_all(root_);
        ::unsetenv("LUMVUE_REGISTRY_DIR");
    }
    // Stores raw bytes with a free choice of size and type, so that tests can plant values that
    // Save would not write.
    static void SetBinary(const wchar_t* path, const wchar_t* name, const void* data, DWORD size, DWORD type) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    // name -> "type:HEX" of every value of the key whose last name part is `keyName`, read by sqlite3
    // from the hive file.
    std::map<std::string, std::string> HiveValues(const std::string& keyName) {
        // sqlite3 reads the file from outside this process, so the hives are closed first. The
        // next registry call opens them again.
        registry::CloseHives();
        const std::string out =
            Output("sqlite3 -separator '|' '" + (root_ / "user.db").string() +
                "' \"SELECT v.name, v.type, hex(v.data) FROM vals v JOIN keys k ON v.key = k.id WHERE k.name = '" +
                keyName + "'\"");
        std::map<std::string, std::string> values;
        size_t start = 0;
        while (start < out.size()) {
            const size_t end = out.find('\n', start);
            const std::string line = out.substr(start, end - start);
            const size_t bar = line.find('|');
            // Splits at the first bar only. A line such as "UseSnapvu|4|01000000" gives the name
            // UseSnapvu and the text "4|01000000".
            if (bar != std::string::npos) values[line.substr(0, bar)] = line.substr(bar + 1);
            // The last line may lack a line break; it has been stored by now, so the loop can end.
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return values;
    }
    fs::path root_;
};

TEST_F(ViewerSettingsStore, FirstStartWritesEveryDefaultWithItsSize) {
    ViewerSettings settings;
    // A failed load leaves the defaults in place, and these are what the following Save writes.
    EXPECT_EQ(settings.Load(kViewerKey), 0);  // no key yet: nothing read
    EXPECT_EQ(settings.LoadConvertOptions(kViewerKey), 0);
    EXPECT_EQ(settings.Save(kViewerKey), 1);
    EXPECT_EQ(settings.SaveConvertOptions(kViewerKey), 1);

    // The expected bytes from an independent packer: type 3 (REG_BINARY) and the field's size.
    const std::string expected = Output(
        "python3 -c \"import struct\n"
        "rows = [('AutoFitWindow','<i',1),('ActualSize','<i',0),('GammaEnable','<B',0),('GammaFactor','<d',1.2),"
        "('DisableAnim','<B',0),('FullScreen','<i',0),('ShowToolbar','<i',1),('ShowStatus','<i',1),"
        "('UseEmbeddedJPEGInRAW','<i',1),('PViewWndPos','<i',3),('ViewWndPosX','<i',0),('ViewWndPosY','<i',0),"
        "('ViewWndWidth','<i',640),('ViewWndHeight','<i',480),('HideCursorInFullScreen','<i',1),"
        "('AlwaysOnTop','<i',0),('DefaultBkClr','<i',1),('CustomColor','<I',0)]\n"
        "for n,f,v in rows: print(n + '|3|' + struct.pack(f, v).hex().upper())\n"
        "print('ConvertOptions|3|' + struct.pack('<7i', 3, 0, 0, 2, 1, 1, 0).hex().upper())\"");
    std::map<std::string, std::string> want;
    size_t start = 0;
    while (start < expected.size()) {
        const size_t end = expected.find('\n', start);
        const std::string line = expected.substr(start, end - start);
        if (const size_t bar = line.find('|'); bar != std::string::npos) want[line.substr(0, bar)] = line.substr(bar + 1);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // Eighteen fields and the convert options. The count also fails if Python did not run, before
    // empty maps could be compared.
    ASSERT_EQ(want.size(), 19u) << expected;
    EXPECT_EQ(HiveValues("10"), want);
    // The double 1.2 is 3FF3333333333333 in hexadecimal and is stored with its lowest byte first.
    EXPECT_EQ(want["GammaFactor"], "3|333333333333F33F");
    // Seven integers of four bytes each: 3, 0, 0, 2, 1, 1 and 0.
    EXPECT_EQ(want["ConvertOptions"], "3|03000000000000000000000002000000010000000100000000000000");

    const auto application = HiveValues("02Nqvl3");
    // These two values are of type 4, REG_DWORD, in contrast to the binary values of the viewer
    // key.
    EXPECT_EQ(application.at("UseSnapvu"), "4|01000000");
    EXPECT_EQ(application.at("VerifyFileAssocs"), "4|01000000");
}

TEST_F(ViewerSettingsStore, StoredValuesComeBack) {
    ViewerSettings first;
    // Each value differs from its default, so a field that was not read back would be noticed.
    first.AutoFitWindow = 0;
    first.ActualSize = 1;
    first.GammaEnable = 1;
    first.GammaFactor = 2.35;
    first.CustomColor = RGB(10, 20, 30);
    first.ViewWndWidth = 1234;
    first.UseSnapvu = 0;
    first.ConvertOptions.formatId = 0x4A504547;
    ASSERT_EQ(first.Save(kViewerKey), 1);
    ASSERT_EQ(first.SaveConvertOptions(kViewerKey), 1);

    ViewerSettings second;
    EXPECT_EQ(second.Load(kViewerKey), 1);
    EXPECT_EQ(second.LoadConvertOptions(kViewerKey), 1);
    EXPECT_EQ(second.AutoFitWindow, 0);
    EXPECT_EQ(second.ActualSize, 1);
    EXPECT_EQ(second.GammaEnable, 1);
    // Exact equality is right here, because the eight bytes of the double are copied without any
    // conversion to text.
    EXPECT_EQ(second.GammaFactor, 2.35);
    EXPECT_EQ(second.CustomColor, RGB(10, 20, 30));
    // DefaultBkClr is still 1, so the stored custom colour is ignored. Setting it to 0 below
    // brings that colour into use.
    EXPECT_EQ(second.GetBackgroundColor(), kDefaultViewerBackColor);
    second.DefaultBkClr = 0;
    EXPECT_EQ(second.GetBackgroundColor(), RGB(10, 20, 30));
    EXPECT_EQ(second.ViewWndWidth, 1234);
    EXPECT_EQ(second.UseSnapvu, 0u);
    EXPECT_EQ(second.ConvertOptions.formatId, 0x4A504547u);
    // The start reads the same value on its own.
    EXPECT_EQ(IsSnapvuEnabled(), 0u);
}

TEST_F(ViewerSettingsStore, EqualFitFlagsLoadAsFit) {
    for (int32_t both : {0, 1}) {
        SetBinary(kViewerKey, L"AutoFitWindow", &both, 4, REG_BINARY);
        SetBinary(kViewerKey, L"ActualSize", &both, 4, REG_BINARY);
        // Load applies the rule for the pair only after it has opened the application key too, so
        // a value is stored there as well.
        SetBinary(kApplicationKey, L"UseSnapvu", &both, 4, REG_DWORD);
        ViewerSettings settings;
        // A value that is neither a default nor stored, so the 1 expected below must come from
        // Load.
        settings.AutoFitWindow = 7;
        EXPECT_EQ(settings.Load(kViewerKey), 1);
        EXPECT_EQ(settings.AutoFitWindow, 1) << both;
        EXPECT_EQ(settings.ActualSize, 0) << both;
    }
}

TEST_F(ViewerSettingsStore, ValuesOfAnotherSizeLeaveTheField) {
    const BYTE three[3] = {1, 1, 1};
    // The query succeeds with a length of three, and the comparison with the field's four bytes
    // rejects it.
    SetBinary(kViewerKey, L"FullScreen", three, 3, REG_BINARY);
    const BYTE five[5] = {9, 9, 9, 9, 9};
    // Too long for the four bytes offered, so the query itself fails and the default 1 stays.
    SetBinary(kViewerKey, L"ShowToolbar", five, 5, REG_BINARY);
    const BYTE twenty[20] = {7};
    // The record needs 28 bytes. With only 20 stored, none of them is taken over and the mode
    // keeps its default 3.
    SetBinary(kViewerKey, L"ConvertOptions", twenty, 20, REG_BINARY);
    // The type is not checked: four bytes as a string still count.
    const int32_t width = 800;
    SetBinary(kViewerKey, L"ViewWndWidth", &width, 4, REG_SZ);
    // Load checks the size but not the range, so even 800 is accepted for this setting.
    SetBinary(kApplicationKey, L"VerifyFileAssocs", &width, 4, REG_DWORD);

    ViewerSettings settings;
    EXPECT_EQ(settings.Load(kViewerKey), 1);
    EXPECT_EQ(settings.LoadConvertOptions(kViewerKey), 1);
    EXPECT_EQ(settings.FullScreen, 0);
    EXPECT_EQ(settings.ShowToolbar, 1);
    EXPECT_EQ(settings.ConvertOptions.mode, 3);
    EXPECT_EQ(settings.ViewWndWidth, 800);
    EXPECT_EQ(settings.VerifyFileAssocs, 800u);
}

TEST(ParseLocaleNumber, Table) {
    struct Case {
        const wchar_t* text;
        bool withPoint;
        double pointValue;
        bool withComma;
        double commaValue;
    };
    // Each text is read once with a point and once with a comma as the separator. A lone separator
    // is accepted as 0, while an empty text is refused.
    const Case cases[] = {
        {L"1.20", true, 1.2, true, 1.2},  // a point is the C form under either separator
        {L"1,20", false, 0, true, 1.2},
        {L"0,05", false, 0, true, 0.05},
        {L"3", true, 3, true, 3},
        {L"3.01", true, 3.01, true, 3.01},
        {L"1.2.3", false, 0, false, 0},
        {L"1,2,3", false, 0, false, 0},
        {L"-1", false, 0, false, 0},
        {L"+1", false, 0, false, 0},
        {L".", true, 0, true, 0},
        {L",", false, 0, true, 0},
        {L"", false, 0, false, 0},
        {L"12a", false, 0, false, 0},
        {L" 1", false, 0, false, 0},
    };
    for (const Case& c : cases) {
        // Starts at -1, a number the parser cannot produce, so an accepted text must really have
        // set the value.
        double value = -1;
        EXPECT_EQ(ViewerSettings::ParseLocaleNumber(c.text, L".", value), c.withPoint) << "'" << c.text << "' .";
        if (c.withPoint) { EXPECT_DOUBLE_EQ(value, c.pointValue) << c.text; }
        value = -1;
        EXPECT_EQ(ViewerSettings::ParseLocaleNumber(c.text, L",", value), c.withComma) << "'" << c.text << "' ,";
        if (c.withComma) { EXPECT_DOUBLE_EQ(value, c.commaValue) << c.text; }
    }
}

TEST(ParseLocaleNumber, LongSeparator) {
    double value = 0;
    // The whole separator is replaced by one point, turning "1::25" into "1.25". A single colon
    // does not match it and is refused as a character that is no digit.
    EXPECT_TRUE(ViewerSettings::ParseLocaleNumber(L"1::25", L"::", value));
    EXPECT_DOUBLE_EQ(value, 1.25);
    EXPECT_FALSE(ViewerSettings::ParseLocaleNumber(L"1:25", L"::", value));
    EXPECT_TRUE(ViewerSettings::ParseLocaleNumber(L"2", L"::", value));
    EXPECT_DOUBLE_EQ(value, 2);
}

TEST(ParseLocaleNumber, IgnoresTheProcessLocale) {
    // A process locale with a comma must not change how "1.5" is read.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE locale";
    double value = 0;
    EXPECT_TRUE(ViewerSettings::ParseLocaleNumber(L"1,5", L",", value));
    EXPECT_DOUBLE_EQ(value, 1.5);
    // The locale belongs to the whole process, so it is set back for the tests that follow.
    std::setlocale(LC_NUMERIC, "C");
}

TEST(FormatGamma, Table) {
    // Positions are hundredths. The rows cover a value below one, a whole number whose zeros must
    // stay, and a fraction that needs a leading zero.
    EXPECT_EQ(ViewerSettings::FormatGamma(120, L"."), L"1.20");
    EXPECT_EQ(ViewerSettings::FormatGamma(10, L","), L"0,10");
    EXPECT_EQ(ViewerSettings::FormatGamma(300, L","), L"3,00");
    EXPECT_EQ(ViewerSettings::FormatGamma(105, L"::"), L"1::05");
}

}  // namespace
}  // namespace
}  // namespace ViewerSettingsTest_cpp
