/*
 * Checks which file names and characters are accepted, how a taken path is counted on to a free
 * one, and how an image is shrunk into a box. The name and character checks are also run against
 * each other, so that a change to one alone shows up. The path cases need real files, made in a
 * temporary folder that is removed at the end. The image cases run between creating and releasing
 * the DIB manager's instance.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Data/DataManager.h"
#include "Data/ItemNames.h"
#include "ImageLib/DIBManager.h"
#include "Win/TextCodec.h"

namespace ItemNamesTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

TEST(IsValidFileName, RefusesTheReservedNamesAndCharacters) {
    for (const wchar_t* bad : {L"", L".", L"..", L"a/b", L"a\\b", L"a:b", L"a*", L"a?", L"\"a\"", L"<a>", L"a|b", L"a\tb"})
        EXPECT_FALSE(IsValidFileName(bad)) << bad;
    // Three dots are an ordinary name, unlike one or two.
    for (const wchar_t* good : {L"a", L"...", L".hidden", L"\u00e9t\u00e9 2024.jpg"}) EXPECT_TRUE(IsValidFileName(good));
}

// The character test and the name check refuse the same characters, ASCII and beyond.
TEST(IsValidNameChar, AgreesWithTheNameCheck) {
    // U+2215 and U+FF0F only look like a slash and are accepted. The last character needs a 32-bit
    // wchar_t.
    const struct {
        wchar_t c;
        bool valid;
    } cases[] = {
        {L'\0', false}, {L'\t', false},     {0x1F, false},     {L' ', true},      {L'.', true},
        {L'\\', false}, {L'/', false},      {L':', false},     {L'*', false},     {L'?', false},
        {L'"', false},  {L'<', false},      {L'>', false},     {L'|', false},     {L'#', true},
        {0x7F, true},   {L'\u00e9', true},  {L'\u2215', true}, {L'\uff0f', true}, {L'\U0001F4F7', true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.c));
        EXPECT_EQ(IsValidNameChar(c.c), c.valid);
    }
    // The leading "a" keeps "." from being refused as a whole name. Adding L'\0' to a wstring
    // keeps it as a second character, so zero is compared too.
    for (wchar_t c = 0; c <= 0x7F; ++c) EXPECT_EQ(IsValidNameChar(c), IsValidFileName(std::wstring(L"a") + c)) << int(c);
    for (const auto& c : cases) EXPECT_EQ(IsValidNameChar(c.c), IsValidFileName(std::wstring(L"a") + c.c)) << int(c.c);
}

TEST(MakeUniqueItemPath, CountsOnFromTheName) {
    char templ[] = "/tmp/lumvue-names-XXXXXX";
    const fs::path root = mkdtemp(templ);
    for (const char* name : {"photo.jpg", "photo_2.jpg", "photo_7.jpg", "img123.jpg", "noext"})
        std::ofstream(root / name) << "x";
    const std::wstring dir = win::Utf8ToWide(root.string()) + L"/";
    CDataManager dm;
    struct Case {
        const wchar_t* name;
        wchar_t separator;
        const wchar_t* expected;
    };
    // Separator 0 counts with "_": photo_2 is taken, so photo.jpg becomes photo_3. With "-"
    // nothing is taken and 2 is free. photo_7 counts on to 8, but the digits of img123 follow no
    // separator and belong to the name. A free path comes back unchanged.
    for (const Case& c : {Case{L"photo.jpg", 0, L"photo_3.jpg"}, Case{L"photo.jpg", L'-', L"photo-2.jpg"},
                          Case{L"photo_7.jpg", 0, L"photo_8.jpg"}, Case{L"img123.jpg", 0, L"img123_2.jpg"},
                          Case{L"noext", 0, L"noext_2"}, Case{L"free.jpg", 0, L"free.jpg"}}) {
        std::wstring out;
        ASSERT_TRUE(MakeUniqueItemPath(dir + c.name, out, c.separator, &dm)) << c.name;
        EXPECT_EQ(out, dir + c.expected) << c.name;
    }
    // A failed call, without a manager or with an overlong path, must leave the output as it was.
    std::wstring out = L"kept";
    EXPECT_FALSE(MakeUniqueItemPath(dir + L"photo.jpg", out, 0, nullptr));
    EXPECT_FALSE(MakeUniqueItemPath(dir + std::wstring(PATH_MAX, L'a'), out, 0, &dm));
    EXPECT_EQ(out, L"kept");
    fs::remove_all(root);
}

TEST(FitImageInBox, ShrinksNeverEnlarges) {
    CDIBManager::CreateInstance();
    struct Case {
        int width, height, boxWidth, boxHeight, box;
        bool square;
        int outWidth, outHeight;
    };
    // 2000 * 160 / 3000 is 106.67, rounded to 107. 100x50 already fits and keeps its size. 10000x1
    // would shrink to a height of 0.016, which is held at 1.
    for (const Case& c : {Case{3000, 2000, 0, 0, 160, true, 160, 107}, Case{100, 50, 160, 160, 0, false, 100, 50},
                          Case{10000, 1, 160, 160, 0, false, 160, 1}}) {
        const CDIBPtr image = GetDIBManager()->CreateDIB(c.width, c.height, 24);
        CDIBPtr out;
        ASSERT_TRUE(FitImageInBox(image, c.boxWidth, c.boxHeight, c.box, c.square, out)) << c.width;
        EXPECT_EQ(out->GetWidth(), c.outWidth) << c.width;
        EXPECT_EQ(out->GetHeight(), c.outHeight) << c.width;
    }
    CDIBPtr out;
    EXPECT_FALSE(FitImageInBox(CDIBPtr(), 160, 160, 0, false, out));
    CDIBManager::ReleaseInstance();
}

}  // namespace
}  // namespace
}  // namespace ItemNamesTest_cpp
