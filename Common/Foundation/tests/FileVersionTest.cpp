#include "Foundation/FileVersion.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace FileVersionTest_cpp {
namespace {
namespace {

const LumvueVersionString kEnglish[] = {{L"ProductName", L"Lumvue Test Product!"}, {L"FileVersion", L"3.1.2.7"}};
const LumvueVersionString kGerman[] = {{L"ProductName", L"Lumvue Testprodukt"}};
const LumvueVersionTranslation kTranslations[] = {{0x0409, 1252, kEnglish, 2}, {0x0407, 1252, kGerman, 1}};
const LumvueVersionData kData = {
    sizeof(LumvueVersionData),
    {VS_FFI_SIGNATURE, 0x10000, 0x00030001, 0x00020007, 0x00030000, 0, 0x3F, 0, 0x40004, 1, 0, 0, 0},
    kTranslations,
    2};

}  // namespace

// The test program carries version data like every program of the suite.
LUMVUE_EXPORT_VERSION(kData)

namespace {

TEST(FileVersion, ReadsOwnProgramsFixedFields) {
    CFileVersionInfo info(static_cast<void*>(nullptr));
    ASSERT_EQ(info.GetStatus(), 0);
    WORD a = 0, b = 0, c = 0, d = 0;
    EXPECT_EQ(info.GetFileVersion(&a, &b, &c, &d), 0);
    EXPECT_EQ((std::vector<int>{a, b, c, d}), (std::vector<int>{3, 1, 2, 7}));
    EXPECT_EQ(info.GetProductVersion(&a, &b, &c, &d), 0);
    EXPECT_EQ((std::vector<int>{a, b, c, d}), (std::vector<int>{3, 0, 0, 0}));
    DWORD type = 0;
    EXPECT_EQ(info.GetFileType(&type), 0);
    EXPECT_EQ(type, 1u);
}

TEST(FileVersion, ChoosesTranslationByScore) {
    struct Case {
        WORD language;
        UINT codePage;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {0x0407, 1252, L"Lumvue Testprodukt"},     // German system: 7 against 1
        {0x0807, 65001, L"Lumvue Testprodukt"},    // Swiss German: same primary language
        {0x040C, 65001, L"Lumvue Test Product!"},  // French: nothing scores, the first wins
    };
    for (const auto& c : cases) {
        CFileVersionInfo info(static_cast<void*>(nullptr));
        info.SetUserLanguage(c.language, c.codePage);
        wchar_t buffer[64];
        ASSERT_GT(info.GetProductName(buffer, sizeof buffer / 2), 0);
        EXPECT_STREQ(buffer, c.expected);
    }
    EXPECT_EQ(ScoreTranslation(0x0000, 1200, 0x0407, 1252), 2);
    EXPECT_EQ(ScoreTranslation(0x0407, 1252, 0x0407, 1252), 7);
    EXPECT_EQ(ScoreTranslation(0x0409, 1252, 0x0407, 1252), 1);
}

TEST(FileVersion, StringBufferSizes) {
    CFileVersionInfo info(static_cast<void*>(nullptr));
    info.SetUserLanguage(0x0409, 1252);
    // 20 characters plus the terminator.
    EXPECT_EQ(info.GetProductName(nullptr, 0), 21);
    wchar_t buffer[32];
    std::fill(std::begin(buffer), std::end(buffer), L'#');
    EXPECT_EQ(info.GetProductName(buffer, 34), 34);
    EXPECT_EQ(std::wstring(buffer, 17), L"Lumvue Test Produ");
    EXPECT_EQ(buffer[17], L'#');  // no terminator written
    EXPECT_EQ(info.GetSpecialBuild(buffer, 64), 0);
    EXPECT_EQ(info.GetStatus(), 5);
}

TEST(FileVersion, FileWithoutVersionData) {
    auto path = std::filesystem::temp_directory_path() / "lumvue-noversion.txt";
    std::ofstream(path) << "plain text";
    CFileVersionInfo info(path.wstring().c_str());
    EXPECT_EQ(info.GetStatus(), 3);
    WORD a = 9, b = 9, c = 9, d = 9;
    EXPECT_EQ(info.GetProductVersion(&a, &b, &c, &d), 1);
    EXPECT_EQ(a, 9);
    wchar_t buffer[8];
    EXPECT_EQ(info.GetProductName(buffer, 16), 0);
    EXPECT_EQ(info.GetFileVersionText(buffer, 16), 3);
    std::filesystem::remove(path);

    // A library without the export has no version data either.
    CFileVersionInfo lib(L"libm.so.6");
    EXPECT_EQ(lib.GetStatus(), 3);
}

TEST(FileVersion, LocaleNamesToLanguageIds) {
    EXPECT_EQ(LangIdFromLocaleName("de_DE.UTF-8"), 0x0407);
    EXPECT_EQ(LangIdFromLocaleName("en_GB.UTF-8"), 0x0809);
    EXPECT_EQ(LangIdFromLocaleName("C.UTF-8"), 0x0409);
    // Chinese by region: Taiwan, Hong Kong, Singapore and Macau have ids of their own.
    EXPECT_EQ(LangIdFromLocaleName("zh_CN.UTF-8"), 0x0804);
    EXPECT_EQ(LangIdFromLocaleName("zh_TW.UTF-8"), 0x0404);
    EXPECT_EQ(LangIdFromLocaleName("zh_HK.UTF-8"), 0x0C04);
    EXPECT_EQ(LangIdFromLocaleName("zh_SG.UTF-8"), 0x1004);
    EXPECT_EQ(LangIdFromLocaleName("zh_MO.UTF-8"), 0x1404);
}

}  // namespace
}  // namespace
}  // namespace FileVersionTest_cpp
