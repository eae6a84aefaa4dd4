// The catalog page's values over a fresh options container in a registry of the test's own: each
// value changed alone writes only itself, the catalog folder compared exactly, EXIF import's
// switch-on, and the date mode written on every save.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "OptionsDialog/DatabasePageValues.h"
#include "Options/BrowserOptions.h"
#include "Options/DisplayOptions.h"
#include "Options/FileListOptions.h"
#include "Options/GlobalOptions.h"
#include "Options/Options.h"
#include "Options/PropertiesOptions.h"
#include "TempHive.h"

namespace DatabasePageValuesTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

constexpr FILETIME kPicked{0x11111111, 0x01D00000}, kNow{0x22222222, 0x01D80000};

using DatabasePageValuesTest = TempHiveTest;

}  // namespace

TEST_F(DatabasePageValuesTest, EachFieldAloneWritesOnlyItself) {
    int DatabasePageFields::* const fields[] = {
        &DatabasePageFields::showBackupReminder, &DatabasePageFields::backupInterval,
        &DatabasePageFields::importExif,         &DatabasePageFields::askIptcKeywords,
        &DatabasePageFields::askIptcSuppCats,    &DatabasePageFields::showEmbedPrompt,
    };
    for (size_t i = 0; i < std::size(fields); ++i) {
        SCOPED_TRACE(i);
        const std::wstring key = L"Software\\Vyk Systems\\DatabaseAlone" + std::to_wstring(i);
        COptions options(key);
        CGlobalOptions global(key);
        CDatabasePageValues values;
        values.Load(options, &global);
        EXPECT_EQ(values.m_folder, CDatabasePageValues::DefaultFolder());
        EXPECT_EQ(values.m_current, CDatabasePageValues::RestoreFields()) << "a fresh hive reads the restore column";
        EXPECT_EQ(values.Save(options, &global, values.m_folder, true, 0, kPicked, kNow).written, 0);
        values.m_current.*fields[i] = fields[i] == &DatabasePageFields::backupInterval ? 5 : 1 - values.m_current.*fields[i];
        EXPECT_EQ(values.Save(options, &global, values.m_folder, true, 0, kPicked, kNow).written, 1);
        CDatabasePageValues stored;
        stored.Load(options, &global);
        EXPECT_EQ(stored.m_current, values.m_current);
        // The stored switches themselves, where the page shows their opposite.
        EXPECT_EQ(options.GetPropertiesOptions().Lock()->GetConflictDontAskAgain(kIptcKeywordsField), i == 3 ? 1 : 0);
        EXPECT_EQ(options.GetBrowserOptions().Lock()->m_dontShowEmbedVykInfo, i == 5 ? 0 : 1);
    }
}

// Another letter case is another folder here: it is stored and the page tells the user.
TEST_F(DatabasePageValuesTest, FolderComparedExactly) {
    COptions options(L"Software\\Vyk Systems\\DatabaseFolder");
    CGlobalOptions global(L"Software\\Vyk Systems\\DatabaseFolder");
    global.SetDBPath(L"/srv/Catalogs/Main");
    CDatabasePageValues values;
    values.Load(options, &global);
    EXPECT_FALSE(values.Save(options, &global, L"/srv/Catalogs/Main", false, 0, kPicked, kNow).folderChanged);
    const DatabasePageSave save = values.Save(options, &global, L"/srv/Catalogs/MAIN", false, 0, kPicked, kNow);
    EXPECT_TRUE(save.folderChanged);
    EXPECT_EQ(save.written, 1);
    std::wstring stored;
    global.GetDBPath(stored);
    EXPECT_EQ(stored, L"/srv/Catalogs/MAIN");
}

TEST_F(DatabasePageValuesTest, ExifSwitchedOnOrOff) {
    for (int from : {0, 1}) {
        COptions options(L"Software\\Vyk Systems\\DatabaseExif" + std::to_wstring(from));
        options.GetFileListOptions().Lock()->m_importExifMetadata = from;
        CDatabasePageValues values;
        values.Load(options, nullptr);
        values.m_current.importExif = 1 - from;
        const DatabasePageSave save = values.Save(options, nullptr, L"", false, 0, kPicked, kNow);
        EXPECT_EQ(save.written, 1);
        EXPECT_EQ(save.exifSwitchedOn, from == 0);
    }
}

// The date mode is written on every save; the fixed date is the picker's with the third radio
// button, the current time with the others, and left alone with the box off.
TEST_F(DatabasePageValuesTest, DateModeOnEverySave) {
    struct Case {
        bool on;
        int radio;
        int mode;
        FILETIME date;
    };
    const FILETIME before{0x33333333, 0x01C00000};
    const Case cases[] = {{true, 0, 1, kNow}, {true, 1, 2, kNow}, {true, 2, 3, kPicked}, {false, 2, 0, before}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        COptions options(L"Software\\Vyk Systems\\DatabaseDate" + std::to_wstring(n++));
        {
            auto lock = options.GetFileListOptions().Lock();
            lock->m_dbDateMode = 0;
            lock->m_specificDateTime = before;
        }
        CDatabasePageValues values;
        values.Load(options, nullptr);
        EXPECT_FALSE(values.DateModeOn());
        EXPECT_EQ(values.Save(options, nullptr, L"", c.on, c.radio, kPicked, kNow).written, 0) << "never marks";
        auto lock = options.GetFileListOptions().Lock();
        EXPECT_EQ(lock->m_dbDateMode, c.mode);
        EXPECT_TRUE(lock->m_specificDateTime == c.date);
    }
}

}  // namespace
}  // namespace DatabasePageValuesTest_cpp
