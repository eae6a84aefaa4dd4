// The import's file-name builder over items that answer a caption and a catalog date, with the
// browser's date formats from a registry of the test's own.
#include <gtest/gtest.h>

#include <limits.h>

#include <string>

#include "Data/DataManager.h"
#include "Data/MetadataHandler.h"
#include "Data/MetadataUtility.h"
#include "Foundation/ResourceModule.h"
#include "Import/ImportFileName.h"
#include "ImportNameItem.h"
#include "Options/BrowserOptions.h"
#include "Options/Options.h"
#include "Win/TextCodec.h"
#include "WinTesting/ScratchRegistry.h"

namespace ImportFileNameTest_cpp {
namespace {

// 2009-05-17 10:11:12.
SYSTEMTIME May17() {
    // The braces zero the fields not set here, the weekday and the milliseconds, so every item
    // gets the same moment.
    SYSTEMTIME time{};
    time.wYear = 2009, time.wMonth = 5, time.wDay = 17, time.wHour = 10, time.wMinute = 11, time.wSecond = 12;
    return time;
}

class ImportFileNameTest : public ScratchRegistryTest {
protected:
    // The registry of the test's own has to stand before the options are made on a key in it, so
    // the base class goes first.
    void SetUp() override {
        ScratchRegistryTest::SetUp();
        m_options = std::make_unique<COptions>(L"Software\\LumvueTest\\ImportFileName");
    }
    void TearDown() override {
        // The reverse order of SetUp: the options go while the scratch registry is still in place.
        m_options.reset();
        ScratchRegistryTest::TearDown();
    }
    // The name starts as a text that no row expects, so a builder that answers 1 without writing
    // shows, above all where the expected name is empty. The items made here have a catalog date
    // but no date taken.
    std::wstring Build(const std::wstring& path, const std::wstring& caption, const wchar_t* nameTemplate,
                       int counter) {
        const DirEntryRefCountPtr item = m_world.Item(path, caption, May17());
        std::wstring out = L"untouched";
        EXPECT_EQ(BuildImportFileName(item, m_options.get(), nameTemplate, counter, &out), 1);
        return out;
    }

    ImportNameWorld m_world;
    std::unique_ptr<COptions> m_options;
};

// The rows pin what counts as part of the template. A "*" or a run of "#" that comes out of a
// caption is treated like the template's own, while a "#" in the source's base name is not: "*_##"
// with "Party #3" and counter 12 gives "Party #3_12", where counting it would give "Party 123_12".
TEST_F(ImportFileNameTest, TemplatesGiveNames) {
    const std::wstring caption = m_world.Token(ImportNameWorld::kCaption), date = m_world.Token(ImportNameWorld::kDate);
    // At 600 bytes this is far over the limit. Beside ".JPG" 251 bytes are left, which hold 83
    // whole characters (249 bytes); the two bytes over stay unused rather than take part of a
    // character.
    const std::wstring wide(200, L'\u4e2d');  // three bytes each in UTF-8
    // These 300 characters are first cut to 259, "IMG_###" and 252 of the x. The run becomes "007"
    // in the same width, and the cut to 251 bytes then leaves 244 of the x.
    const std::wstring longTemplate = L"IMG_###" + std::wstring(293, L'x');
    // A run sets the least width of the counter and never shortens it: 7 in "###" gives 007, 1234
    // stays 1234. The expected names have no extension, but its bytes are taken off their room: an
    // extension of 241 bytes with its dot leaves 14, that is "IMG_0007" and six of the x.
    const struct {
        const char* what;
        std::wstring path;
        std::wstring caption;
        std::wstring nameTemplate;
        int counter;
        std::wstring name;
    } cases[] = {
        {"a run of three", L"/c/DSC_0042.JPG", L"", L"IMG_###", 7, L"IMG_007"},
        {"a counter longer than its run", L"/c/DSC_0042.JPG", L"", L"IMG_###", 1234, L"IMG_1234"},
        {"the source's base name", L"/c/DSC_0042.JPG", L"", L"*-##", 3, L"DSC_0042-03"},
        {"runs of one and two", L"/c/DSC_0042.JPG", L"", L"a#b##c", 5, L"a5b05c"},
        {"a token's slashes", L"/c/DSC_0042.JPG", L"2009/05/17", caption, 1, L"2009-05-17"},
        {"a date in the custom formats", L"/c/DSC_0042.JPG", L"", date + L"_*_####", 42,
         L"2009-05-17 10-11-12_DSC_0042_0042"},
        {"what no long name holds", L"/c/DSC_0042.JPG", L"a:b|c?\"<>\\\t", caption, 1, L"a-b-c------"},
        {"a \"*\" of the metadata", L"/c/DSC_0042.JPG", L"by *", caption, 1, L"by DSC_0042"},
        {"a token's runs count", L"/c/DSC_0042.JPG", L"no ##", caption + L"_#", 4, L"no 04_4"},
        {"a token's run joins the template's", L"/c/DSC_0042.JPG", L"no ##", caption + L"#", 4, L"no 004"},
        {"the source's own \"#\" stays", L"/c/Party #3.jpg", L"", L"*", 12, L"Party #3"},
        {"beside the template's runs", L"/c/Party #3.jpg", L"", L"*_##", 12, L"Party #3_12"},
        {"a source name no long name holds", L"/c/a:b.jpg", L"", L"*", 1, L"a-b"},
        {"dots from a token", L"/c/DSC_0042.JPG", L"..", caption, 1, L"-"},
        {"one dot from a token", L"/c/DSC_0042.JPG", L".", caption, 1, L"-"},
        {"a file of dots without extension", L"/c/...", L"", L"*", 1, L"-"},
        {"an empty expansion stays empty", L"/c/DSC_0042.JPG", L"", caption, 1, L""},
        // Cut to 259 before the runs are filled, and to the bytes the extension leaves.
        {"a template of 300 characters", L"/c/DSC_0042.JPG", L"", longTemplate, 7,
         L"IMG_007" + std::wstring(255 - 4 - 7, L'x')},
        {"three-byte characters on a boundary", L"/c/DSC_0042.JPG", wide, caption, 1,
         std::wstring((255 - 4) / 3, L'\u4e2d')},
        {"without an extension all of the name's bytes", L"/c/DSC_0042", wide, caption, 1,
         std::wstring(255 / 3, L'\u4e2d')},
        {"a short name beside a long extension", L"/c/a." + std::wstring(240, L'e'), std::wstring(20, L'x'),
         L"IMG_####" + caption, 7, L"IMG_0007" + std::wstring(255 - 241 - 8, L'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring name = Build(c.path, c.caption, c.nameTemplate.c_str(), c.counter);
        EXPECT_EQ(name, c.name);
        // The limit is in UTF-8 bytes, not in characters, so the name is measured after
        // conversion.
        EXPECT_LE(win::WideToUtf8(name).size(), size_t(NAME_MAX));
    }
}

// The dialog's default template names the date taken by a fixed English spelling, which the
// string table's name of the field ("Date taken") does not match; it, and templates stored with
// the field's own name, give the date taken.
TEST_F(ImportFileNameTest, TheDefaultTemplateGivesTheDateTaken) {
    // Every part differs from May17(), so the catalog date given in place of the date taken would
    // show. The one-digit hour, minute and second also show the padding to 09-08-07.
    SYSTEMTIME taken{};
    taken.wYear = 2026, taken.wMonth = 11, taken.wDay = 30, taken.wHour = 9, taken.wMinute = 8, taken.wSecond = 7;
    const DirEntryRefCountPtr item = m_world.Item(L"/c/IMG_0001.JPG", L"", May17(), taken);
    const DirEntryRefCountPtr undated = m_world.Item(L"/c/IMG_0002.JPG", L"", May17());
    // Each template is tried on both items. Without a date taken the reference gives nothing and
    // the text around it stays, even the leading space of " - IMG_0002". A reference that is not
    // recognised loses only the characters a long name cannot hold, and a "*" beside it still
    // works.
    const struct {
        const wchar_t* nameTemplate;
        const wchar_t *name, *undatedName;
    } cases[] = {
        {L"<Image:Date/time original> - *", L"2026-11-30 09-08-07 - IMG_0001", L" - IMG_0002"},
        {L"<IMAGE:date/TIME original> - *", L"2026-11-30 09-08-07 - IMG_0001", L" - IMG_0002"},
        {L"<Image:Date taken> - *", L"2026-11-30 09-08-07 - IMG_0001", L" - IMG_0002"},
        {L"<Image:Date/time original><Image:Date/time original>", L"2026-11-30 09-08-072026-11-30 09-08-07", L""},
        // Near misses stay text, as any reference no field answers.
        {L"<Image:Date/time originals>*", L"-Image-Date-time originals-IMG_0001",
         L"-Image-Date-time originals-IMG_0002"},
        {L"<Catalog:Date/time original>", L"-Catalog-Date-time original-", L"-Catalog-Date-time original-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(win::WideToUtf8(c.nameTemplate));
        // Both calls write to the same string, so in the row with the empty undated name the
        // second has to clear what the first left.
        std::wstring out;
        EXPECT_EQ(BuildImportFileName(item, m_options.get(), c.nameTemplate, 1, &out), 1);
        EXPECT_EQ(out, c.name);
        EXPECT_EQ(BuildImportFileName(undated, m_options.get(), c.nameTemplate, 1, &out), 1);
        EXPECT_EQ(out, c.undatedName);
    }
}

TEST_F(ImportFileNameTest, TheBrowsersFormatsAreReadUnderTheirLock) {
    {
        // The inner block gives the lock back before the builder takes its own.
        auto browser = m_options->GetBrowserOptions();
        auto locked = browser.Lock();
        locked->m_outputCustomDateFormat = L"dd.MM.yy";
        locked->m_outputCustomTimeFormat = L"HH.mm";
    }
    const std::wstring date = m_world.Token(ImportNameWorld::kDate);
    // The dots show that the formats just stored are the ones used, as the other tests get dashes
    // from theirs. Dots within a name stay, unlike a name of dots alone.
    EXPECT_EQ(Build(L"/c/a.jpg", L"", date.c_str(), 1), L"17.05.09 10.11");
    // Reset here, the probe leaves out the format change and the first build. A most of 1 then
    // means that the second build did take the lock and never held two at once; 0 held means that
    // it gave it back.
    OptionsLockProbe::Reset();
    Build(L"/c/a.jpg", L"", date.c_str(), 1);
    EXPECT_EQ(OptionsLockProbe::mostHeld, 1);
    EXPECT_EQ(OptionsLockProbe::held, 0);
}

TEST_F(ImportFileNameTest, AnEmptyHandleLeavesTheName) {
    std::wstring out = L"kept";
    // The answer 0 tells this case from a name that is built but empty, which answers 1.
    EXPECT_EQ(BuildImportFileName(DirEntryRefCountPtr(), m_options.get(), L"IMG_###", 1, &out), 0);
    EXPECT_EQ(out, L"kept");
}

}  // namespace
}  // namespace ImportFileNameTest_cpp
