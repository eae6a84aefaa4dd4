// The file management, quick search and property pane pages' values over a fresh options
// container in a registry of the test's own: each value changed alone writes only itself, the
// separator's rule and its case-blind comparison, and the quick search's bit arithmetic.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "OptionsDialog/FileMgmtPageValues.h"
#include "OptionsDialog/QuickSearchPageValues.h"
#include "Options/BrowserOptions.h"
#include "Options/FileListOptions.h"
#include "Options/GenericOptions.h"
#include "Options/Options.h"
#include "Options/TreeOptions.h"
#include "TempHive.h"

namespace FileMgmtPageValuesTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

class FileMgmtPageValuesTest : public TempHiveTest {
protected:
    static CFileMgmtPageValues::Values Stored(COptions& options) {
        CFileMgmtPageValues values;
        values.LoadAll(options);
        return values.Current();
    }
    static wchar_t StoredSeparator(COptions& options) {
        return options.GetFileOperationOptions().Lock()->m_renameSeparator;
    }
};

}  // namespace

TEST_F(FileMgmtPageValuesTest, EachValueAloneWritesOnlyItself) {
    for (int changed = 0; changed < kFileMgmtPageValueCount; ++changed) {
        SCOPED_TRACE(FileMgmtPageRows()[size_t(changed)].access.name);
        COptions options(L"Software\\Vyk Systems\\FileMgmtAlone" + std::to_wstring(changed));
        CFileMgmtPageValues values;
        values.LoadAll(options);
        EXPECT_EQ(values.Current(), (CFileMgmtPageValues::Values{1, 1, 1, 1, 0, 1, 1, 1}));
        EXPECT_EQ(values.LoadedSeparator(), L'_');
        EXPECT_EQ(values.SaveAll(options, L"_"), 0) << "as loaded writes nothing";
        CFileMgmtPageValues::Values wanted = values.Current();
        // The collision action is a radio index: 2 is the third button.
        const int to = changed == kFileMgmtCollideAction ? 2 : 0;
        values[changed] = to;
        wanted[size_t(changed)] = to;
        EXPECT_EQ(values.SaveAll(options, L"_"), 1);
        EXPECT_EQ(Stored(options), wanted);
        EXPECT_EQ(StoredSeparator(options), L'_');
    }
    // The groups themselves: the collision action lives in the move/copy group, rename by
    // clicking in the file list's.
    COptions options(L"Software\\Vyk Systems\\FileMgmtGroups");
    CFileMgmtPageValues values;
    values.LoadAll(options);
    values[kFileMgmtCollideAction] = 1;
    values[kFileMgmtClickToRename] = 0;
    EXPECT_EQ(values.SaveAll(options, L"_"), 2);
    EXPECT_EQ(options.GetMoveCopyOptions().Lock()->m_collideAction, 1);
    EXPECT_EQ(options.GetFileListOptions().Lock()->m_clickToRename, 0);
}

TEST_F(FileMgmtPageValuesTest, SeparatorRule) {
    for (const wchar_t* accepted : {L"_", L"-", L".", L"~", L"+", L" "})
        EXPECT_TRUE(IsRenameSeparatorAccepted(accepted)) << int(accepted[0]);
    for (const wchar_t* refused : {L"", L"a", L"Z", L"7", L"/", L"\\", L":", L"*", L"?", L"\"", L"<", L">", L"|"})
        EXPECT_FALSE(IsRenameSeparatorAccepted(refused)) << (refused[0] ? int(refused[0]) : -1);
}

// The typed separator is compared without case; a change is stored as its 16-bit code, an empty
// text as 0.
TEST_F(FileMgmtPageValuesTest, SeparatorComparedWithoutCase) {
    struct Case {
        wchar_t stored;
        const wchar_t* typed;
        int written;
        wchar_t after;
    };
    const Case cases[] = {
        {L'_', L"_", 0, L'_'}, {L'_', L"-", 1, L'-'}, {L'x', L"X", 0, L'x'},
        {L'x', L"y", 1, L'y'}, {L'_', L"", 1, 0},     {0, L"", 0, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        COptions options(L"Software\\Vyk Systems\\FileMgmtSeparator" + std::to_wstring(n++));
        options.GetFileOperationOptions().Lock()->m_renameSeparator = c.stored;
        CFileMgmtPageValues values;
        values.LoadAll(options);
        EXPECT_EQ(values.LoadedSeparator(), c.stored);
        EXPECT_EQ(values.SaveAll(options, c.typed), c.written);
        EXPECT_EQ(StoredSeparator(options), c.after);
    }
}

// Restore sets the restore column and nothing else; saved, it writes the separator only when the
// text changed.
TEST_F(FileMgmtPageValuesTest, RestoreColumn) {
    COptions options(L"Software\\Vyk Systems\\FileMgmtRestore");
    {
        auto lock = options.GetFileOperationOptions().Lock();
        lock->m_confirmDelete = 0;
        lock->m_useRecycleBin = 0;
        lock->m_renameSeparator = L'-';
    }
    options.GetMoveCopyOptions().Lock()->m_collideAction = 2;
    CFileMgmtPageValues values;
    values.LoadAll(options);
    values.RestoreDefaults();
    EXPECT_EQ(values.Current(), (CFileMgmtPageValues::Values{1, 1, 1, 1, 0, 1, 1, 1}));
    EXPECT_EQ(values.SaveAll(options, std::wstring(1, values.LoadedSeparator())), 3);
    EXPECT_EQ(StoredSeparator(options), L'-') << "restore keeps the separator";
    EXPECT_EQ(options.GetMoveCopyOptions().Lock()->m_collideAction, 0);
}

TEST_F(FileMgmtPageValuesTest, QuickSearchBits) {
    struct Case {
        int stored;
        std::array<bool, 3> checked;  // 10556, 10558, 10559
        bool written;
        int after;
    };
    const Case cases[] = {
        {13, {true, true, true}, false, 13},   // the default, unchanged
        {15, {false, true, true}, true, 12},   // bit 2 goes with any change
        {15, {true, true, true}, false, 15},   // as loaded: bit 2 stays
        {0, {true, false, false}, true, 1},
        {13, {false, false, false}, true, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        COptions options(L"Software\\Vyk Systems\\QuickSearch" + std::to_wstring(n++));
        options.GetBrowserOptions().Lock()->m_simpleSearch = c.stored;
        CQuickSearchPageValues values;
        values.Load(options);
        EXPECT_EQ(values.Save(options, c.checked), c.written);
        EXPECT_EQ(options.GetBrowserOptions().Lock()->m_simpleSearch, c.after);
    }
}

// The switch and the title each alone; the title compared with regard to case.
TEST_F(FileMgmtPageValuesTest, PropertyPaneRows) {
    COptions options(L"Software\\Vyk Systems\\PropertyPaneRows");
    options.GetGenericOptions().Lock()->m_paneTitle = L"Mine";
    CPropertyPanePageValues values;
    values.Load(options);
    EXPECT_EQ(values.LoadedShow(), 1);
    EXPECT_EQ(values.LoadedTitle(), L"Mine");
    EXPECT_EQ(values.Save(options, 1, L"Mine"), 0);
    EXPECT_EQ(values.Save(options, 0, L"Mine"), 1);
    EXPECT_EQ(options.GetGenericOptions().Lock()->m_showCustomPropertyPane, 0);
    EXPECT_EQ(values.Save(options, 1, L"MINE"), 1);
    EXPECT_EQ(options.GetGenericOptions().Lock()->m_paneTitle, L"MINE");
    EXPECT_EQ(options.GetGenericOptions().Lock()->m_showCustomPropertyPane, 0) << "the switch is left alone";
}

}  // namespace
}  // namespace FileMgmtPageValuesTest_cpp
