// The import dialog's offline property pane in the test's own process: the remembered tab read
// and written back, the single record that SetFiles leaves alone, clearing the records, and the
// single record copied into the marked files of a listed card only; shots in the light and the
// dark scheme.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/frame.h>

#include "Chrome/UiColorScheme.h"
#include "ChromeUI/UiDrawing.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "Import/ImportFileListModel.h"
#include "Import/ImportSession.h"
#include "Import/ImportSettings.h"
#include "ImportTestFrame.h"
#include "ImportUI/OfflinePropertyDialog.h"
#include "ImportUI/OfflinePropertyList.h"
#include "ImportUI/OfflinePropertyPane.h"
#include "ImportUI/OfflinePropsCategoriesDlg.h"
#include "ImportWindowTesting.h"
#include "OfflineRecords.h"
#include "ProgramTesting/FrameTesting.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "PropertiesUI/PropertyTabCtrl.h"
#include "Win/TextCodec.h"

namespace OfflinePropertyPaneTest_cpp {
namespace {

using namespace offline_testing;
using testing_frame::PumpUntil;

// Builds COfflinePropertyPane inside a real frame and checks it from three sides: the windows it
// shows, the registry value it keeps, and the records it edits. One fixture hands the pane loose
// records and reads back what the metadata tab lists; the other puts it over an import session
// with a scanned file list. Create comes between construction and any use of the tabs, since
// GetMetadataTab gives null until then. Tab changes and painting go through the event loop, so the
// tests pump events until the expected state appears.
constexpr wchar_t kKeyPath[] = L"Software\\LumvueTest\\OfflinePane";

// Gives nullopt both when the key cannot be opened and when the value is missing, so a test can
// tell "nothing stored" from a stored 0.
std::optional<DWORD> ReadTabValue() {
    RegistryKey key;
    DWORD value = 0;
    if (key.OpenReadKey(HKEY_CURRENT_USER, kKeyPath) != ERROR_SUCCESS ||
        key.QueryDWORDValue(COfflinePropertyPane::kTabValue, value) != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

// The bundle and the import frame are members, so they outlive the window, which is destroyed in
// TearDown. The pane is a child of m_window and goes with it; m_pane is only a borrowed pointer.
class OfflinePane : public testing_frame::FrameHarness, protected OfflineRecords {
protected:
    OfflinePane() : FrameHarness("lumvue-offline-pane") {}
    void SetUp() override {
        FrameHarness::SetUp();
        std::wstring error;
        ASSERT_TRUE(LoadStringTableFile(lumvue_tree::SourcePath("Resources/1033/strings.txt"), m_bundle, error));
        SetDefaultResourceModule(&m_bundle);
        m_window = new wxFrame(nullptr, wxID_ANY, "offline pane", wxPoint(40, 40), wxSize(360, 440));
    }
    void TearDown() override {
        // An assertion that fails in SetUp returns before the window is made, so the pointer can
        // still be null here.
        if (m_window) m_window->Destroy();
        // Destroying a frame only queues its deletion. The loop runs until the frame has really
        // gone, so that its windows are not still alive when the default texts are taken away.
        PumpUntil([] { return wxTopLevelWindows.empty(); });
        SetDefaultResourceModule(nullptr);
        FrameHarness::TearDown();
    }
    // The pane over the whole frame, made and shown as the import dialog does.
    void MakePane() {
        m_pane = new COfflinePropertyPane(&m_frame, m_window, 21495);
        m_pane->SetSize(m_window->GetClientSize());
        ASSERT_TRUE(m_pane->Create(kKeyPath));
        m_window->Show();
        ASSERT_TRUE(PumpUntil([&] { return m_pane->IsShownOnScreen(); }));
    }
    // Gives the value texts in row order, leaving out headers and rows with an empty value, so an
    // empty result means that no field shows anything.
    std::vector<std::wstring> ShownValues() const {
        std::vector<std::wstring> values;
        const CPropertyItemArray& rows = *m_pane->GetMetadataTab()->GetList()->m_items;
        for (int i = 0; i < rows.GetCount(); ++i)
            if (!rows.GetItem(i)->IsHeader() && !rows.GetItem(i)->GetValueText().empty())
                values.push_back(rows.GetItem(i)->GetValueText());
        return values;
    }

    ResourceModule m_bundle;
    ImportTestFrame m_frame{&m_manager};
    wxFrame* m_window = nullptr;
    COfflinePropertyPane* m_pane = nullptr;
};

TEST_F(OfflinePane, TheRememberedTabIsShownAndWrittenBack) {
    struct Row {
        std::optional<DWORD> stored;
        int shown;
    };
    // Only a stored 2 opens the categories tab; a missing value, 0, 1 and 3 all end on tab 1. The
    // tab in use is also written back, so a stored 3 reads as 1 after Create.
    for (const Row& row : {Row{std::nullopt, 1}, Row{0, 1}, Row{1, 1}, Row{2, 2}, Row{3, 1}}) {
        SCOPED_TRACE(row.stored ? std::to_string(*row.stored) : "missing");
        {
            RegistryKey key;
            ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kKeyPath), ERROR_SUCCESS);
            // The value outlives each pass of the loop, so the "missing" row has to delete it
            // rather than just skip the write.
            if (row.stored) key.SetDWORD(COfflinePropertyPane::kTabValue, *row.stored);
            else key.DeleteValue(COfflinePropertyPane::kTabValue);
        }
        MakePane();
        EXPECT_EQ(m_pane->GetTabStrip()->GetCurTabId(), row.shown);
        EXPECT_EQ(m_pane->GetMetadataTab()->IsShown(), row.shown == 1);
        EXPECT_EQ(m_pane->GetCategoriesTab()->IsShown(), row.shown == 2);
        EXPECT_EQ(ReadTabValue(), std::optional<DWORD>(row.shown));
        // A second Create changes nothing.
        EXPECT_TRUE(m_pane->Create(kKeyPath));
        EXPECT_EQ(m_pane->GetTabStrip()->GetCurTabId(), row.shown);
        // A child window is deleted at once by Destroy, unlike a frame, so the next row can build
        // a new pane in the same frame, with the registry value as its starting point.
        m_pane->Destroy();
        m_pane = nullptr;
    }
}

TEST_F(OfflinePane, TheUsersTabChangeIsShownAndRemembered) {
    MakePane();
    m_pane->GetTabStrip()->ActivateTabById(2);
    ASSERT_TRUE(PumpUntil([&] { return m_pane->GetCategoriesTab()->IsShownOnScreen(); }));
    EXPECT_FALSE(m_pane->GetMetadataTab()->IsShown());
    EXPECT_EQ(ReadTabValue(), std::optional<DWORD>(2));
    // The tab fills the pane above the strip, inside the frame line.
    const wxSize client = m_pane->GetClientSize();
    // One pixel is kept free at the left, top and right, and the tab ends where the strip begins.
    // With a client area of 300 by 400 and a strip 25 high, the tab is 298 by 374 at (1, 1), so
    // its last row is 374 and the strip starts at 375.
    EXPECT_EQ(m_pane->GetCategoriesTab()->GetRect(),
              wxRect(1, 1, client.x - 2, client.y - m_pane->GetTabStrip()->GetPreferredHeight() - 1));
    m_pane->GetTabStrip()->ActivateTabById(1);
    ASSERT_TRUE(PumpUntil([&] { return m_pane->GetMetadataTab()->IsShownOnScreen(); }));
    EXPECT_EQ(ReadTabValue(), std::optional<DWORD>(1));
    // Checked after the tab has been hidden and shown again: the list must still fill the whole
    // tab.
    EXPECT_EQ(m_pane->GetMetadataTab()->GetList()->GetSize(), m_pane->GetMetadataTab()->GetClientSize());
}

// The pane and both tabs have to agree on the file list at each stage, so all three are asked. The
// record with "harbour" is the one that must not get in while the mode is on.
TEST_F(OfflinePane, InSingleRecordModeTheFilesHandedInLeaveTheSingleRecord) {
    AddRecord({Text(kNotes, L"harbour")});
    MakePane();
    m_pane->SetSingleRecordMode(true, nullptr);
    CImportFileMetadata* single = m_pane->GetSingleRecord();
    ASSERT_NE(single, nullptr);
    m_pane->SetFiles(Records());
    const std::vector<CImportFileMetadata*> alone{single};
    EXPECT_EQ(m_pane->GetFiles(), alone);
    EXPECT_EQ(m_pane->GetMetadataTab()->GetFiles(), alone);
    EXPECT_EQ(m_pane->GetCategoriesTab()->GetFiles(), alone);
    // The single record holds no values yet, so a "harbour" here would mean that the tab had
    // loaded the files handed in.
    EXPECT_TRUE(ShownValues().empty());
    // Clearing keeps the mode: the files are still left alone afterwards.
    single->SetValue(Text(kCaption, L"pier"));
    single->SetCategoryIds({5});
    m_pane->ClearValues();
    EXPECT_TRUE(m_pane->IsSingleRecordMode());
    EXPECT_EQ(single->GetValues().GetCount(), 0);
    // Starts with a 9 so that the empty result proves GetCategoryIds replaced the content, and did
    // not merely leave an empty vector as it was.
    std::vector<int64_t> categories{9};
    single->GetCategoryIds(categories);
    EXPECT_TRUE(categories.empty());
    m_pane->SetFiles(Records());
    EXPECT_EQ(m_pane->GetFiles(), alone);
    // Out of the mode, the files are taken again.
    m_pane->SetSingleRecordMode(false, nullptr);
    // The records are handed in again after the mode is switched off; the earlier SetFiles calls
    // were ignored, and the test does not expect them to be remembered.
    m_pane->SetFiles(Records());
    EXPECT_EQ(m_pane->GetMetadataTab()->GetFiles(), Records());
    EXPECT_EQ(ShownValues(), std::vector<std::wstring>{L"harbour"});
}

TEST_F(OfflinePane, ClearingEmptiesTheRecordsAndReloadsBothTabs) {
    AddRecord({Text(kNotes, L"harbour"), Text(kCaption, L"pier")});
    AddRecord({Text(kNotes, L"harbour")});
    m_records[0]->SetCategoryIds({3, 4});
    MakePane();
    // Without records the tabs reload and stay empty.
    m_pane->ClearValues();
    EXPECT_TRUE(m_pane->GetMetadataTab()->GetFiles().empty());
    EXPECT_TRUE(ShownValues().empty());
    m_pane->SetFiles(Records());
    // Both records hold "harbour", so it is shown. "pier" is held by the first record alone, and a
    // value that the records do not share is not listed.
    ASSERT_EQ(ShownValues(), std::vector<std::wstring>{L"harbour"});
    m_pane->ClearValues();
    EXPECT_EQ(Held(kNotes), (std::vector<std::optional<std::wstring>>{std::nullopt, std::nullopt}));
    EXPECT_EQ(Held(kCaption), (std::vector<std::optional<std::wstring>>{std::nullopt, std::nullopt}));
    std::vector<int64_t> categories;
    m_records[0]->GetCategoryIds(categories);
    EXPECT_TRUE(categories.empty());
    EXPECT_TRUE(ShownValues().empty());
    // Clearing removes the values and categories but not the selection: the same records are still
    // in the pane.
    EXPECT_EQ(m_pane->GetFiles(), Records());
}

// SetFiles is the one call that has an effect before Create, and that effect shows later.
// ClearValues must not reach the records yet, so "harbour" is still held although the files were
// already handed in.
TEST_F(OfflinePane, BeforeCreateThePresetsAreLeftAlone) {
    AddRecord({Text(kNotes, L"harbour")});
    m_pane = new COfflinePropertyPane(&m_frame, m_window, 21495);
    m_pane->SetFiles(Records());
    ImportOrganizePreset preset;
    m_pane->SaveToPreset(preset);
    m_pane->ApplyPreset(preset);
    m_pane->ClearValues();
    EXPECT_EQ(Held(kNotes), (std::vector<std::optional<std::wstring>>{L"harbour"}));
    EXPECT_EQ(m_pane->GetMetadataTab(), nullptr);
    // Once created, the files handed in before are shown.
    ASSERT_TRUE(m_pane->Create(kKeyPath));
    EXPECT_EQ(m_pane->GetMetadataTab()->GetFiles(), Records());
}

TEST_F(OfflinePane, ShowsItsTabsInTheLightAndTheDarkScheme) {
    AddRecord({Text(kNotes, L"harbour")});
    LetToolkitFollowUiColorScheme();
    MakePane();
    m_pane->SetFiles(Records());
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        ApplyUiColorScheme(scheme);
        wxSysColourChangedEvent changed;
        // The test sends the colour change to the tab itself, then repaints the pane, before the
        // background is compared.
        m_pane->GetMetadataTab()->GetEventHandler()->ProcessEvent(changed);
        m_pane->Refresh();
        EXPECT_EQ(m_pane->GetMetadataTab()->GetBackgroundColour(), UiColour(GetUiPropertyBackColor()));
        // The frame line is drawn along the pane's top.
        ASSERT_TRUE(PumpUntil([&] {
            // Painting happens later in the event loop, so a new shot is taken on each try until
            // the pixel matches. Row 0 belongs to the frame line because the tabs start at row 1,
            // and x = 20 keeps clear of the corner. IsOk comes first, since a failed shot has no
            // pixels to read.
            const wxImage shot = testing_frame::CaptureClient(m_pane);
            const wxColour line = UiColour(GetUiPropertyTabBorderColor());
            return shot.IsOk() && wxColour(shot.GetRed(20, 0), shot.GetGreen(20, 0), shot.GetBlue(20, 0)) == line;
        }));
        import_testing::SaveShot(m_window, "offline-pane-scheme" + std::to_string(scheme));
    }
    // The scheme is not held by the fixture, so it is set back to the one the loop began with.
    ApplyUiColorScheme(0);
}

// A listed card of four pictures, two of them marked.
class PaneOverACard : public import_testing::CardFixture {
protected:
    PaneOverACard() : CardFixture("lumvue-offline-pane-card") {}
    void SetUp() override {
        CardFixture::SetUp();
        import_testing::MakeJpegs(m_source, 4, 32, 24, 0);
        m_session = std::make_unique<CImportSession>(&m_frame, win::Utf8ToWide(m_source.string()).c_str(),
                                                     CImportFileListModel::Factory());
        // The session owns the list and the test only borrows it. The cast gives null if the
        // controller is of another type, which the next assertion catches.
        m_list = dynamic_cast<CImportFileListModel*>(m_session->GetFileListController());
        ASSERT_NE(m_list, nullptr);
        ASSERT_EQ(m_list->GetItemCount(1), 4);
        // Marks the first and the third picture, with gaps between them, so that a copy into a
        // plain run of files would show up in the counts.
        m_list->SetItemsChecked({0, 2}, 1);
        m_window = new wxFrame(nullptr, wxID_ANY, "offline pane", wxPoint(40, 40), wxSize(360, 440));
        m_pane = new COfflinePropertyPane(&m_frame, m_window, 21495);
        ASSERT_TRUE(m_pane->Create(L""));
    }
    // The number of values each file's record holds.
    std::vector<int> Held() const {
        std::vector<int> held;
        for (int i = 0; i < m_list->GetItemCount(1); ++i) held.push_back(m_list->GetItemMetadata(i)->GetValues().GetCount());
        return held;
    }

    ImportScanFrame m_frame{&m_data};
    // Declared after m_frame, which it points to, so it is destroyed first.
    std::unique_ptr<CImportSession> m_session;
    CImportFileListModel* m_list = nullptr;
    COfflinePropertyPane* m_pane = nullptr;
};

TEST_F(PaneOverACard, TheSingleRecordGoesIntoTheMarkedFilesOnly) {
    // Made without a list factory, unlike m_session, to stand for an owner that has no files to
    // copy into.
    CImportSession listless(&m_frame, L"/nowhere");
    struct Row {
        const char* what;
        bool single;
        CImportSession* owner;
        std::vector<int> held;
    };
    // The rows share one card, so their order matters: the two that must copy nothing run while
    // all counts are still 0, and the one that fills files 0 and 2 comes last. Setting the same
    // notes field in each pass still leaves one value, hence 1 and not 3.
    for (const Row& row : {Row{"no single record", false, m_session.get(), {0, 0, 0, 0}},
                           Row{"an owner without a list", true, &listless, {0, 0, 0, 0}},
                           Row{"the import's session", true, m_session.get(), {1, 0, 1, 0}}}) {
        SCOPED_TRACE(row.what);
        m_pane->SetSingleRecordMode(true, row.owner);
        MetadataValue notes;
        notes.SetString(m_data.GetMetadataHandler()->GetField(kNotes), L"pier");
        m_pane->GetSingleRecord()->SetValue(notes);
        m_pane->GetSingleRecord()->SetCategoryIds({7});
        // The mode is switched on even for this row, because the single record has to exist to be
        // filled; only then is it switched off, so ApplySingleRecord runs outside the mode with
        // data prepared.
        if (!row.single) m_pane->SetSingleRecordMode(false, nullptr);
        m_pane->ApplySingleRecord();
        EXPECT_EQ(Held(), row.held);
    }
    // Held counts values only, so the copied category is checked on its own, in the second of the
    // marked files.
    std::vector<int64_t> categories;
    m_list->GetItemMetadata(2)->GetCategoryIds(categories);
    EXPECT_EQ(categories, std::vector<int64_t>{7});
}

}  // namespace
}  // namespace OfflinePropertyPaneTest_cpp
