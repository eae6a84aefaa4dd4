// The import dialog's file-group panel over 20 files of three days (their creation times given
// to the listed items) and the two view radios: a day's check marks its files in one marking
// pass, a file unmarked shows "some" on its day, the marked-only view and back, the last mark
// taking the list back to all files, the grouping by type; and an import whose pairs' JPEGs go
// into the subfolder chosen in the advanced options. Light and dark shots.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "ChromeUI/LumvueStatusBar.h"
#include "ChromeUI/UiDrawing.h"
#include "Data/DirEntry.h"
#include "FileListUI/FileListCtrl.h"
#include "Foundation/RegistryKey.h"
#include "Import/ImportAdvancedSettings.h"
#include "Import/ImportFileGroups.h"
#include "Import/ImportFileListModel.h"
#include "Import/ImportSession.h"
#include "ImportTestFrame.h"
#include "ImportUI/ImportAdvDialog.h"
#include "ImportUI/ImportDialog.h"
#include "ImportUI/ImportFileGroupsView.h"
#include "ImportUI/ListComboCtrl.h"
#include "ImportUI/ImportSmallDlg.h"
#include "ImportWindowTesting.h"
#include "ModalTesting.h"
#include "Options/BrowserOptions.h"
#include "Options/Options.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"

namespace ImportFileGroupsViewTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_frame::Pump;
using testing_frame::PumpUntil;

constexpr int kFiles = 20;

// The files' days by name order: 5 on 17 May 2009, 7 on 16 May 2009, 8 on 31 December 2008.
SYSTEMTIME DayOf(int index) {
    SYSTEMTIME day;
    if (index < 5) day.wYear = 2009, day.wMonth = 5, day.wDay = 17;
    else if (index < 12) day.wYear = 2009, day.wMonth = 5, day.wDay = 16;
    else day.wYear = 2008, day.wMonth = 12, day.wDay = 31;
    day.wHour = WORD(index % 24);
    return day;
}

int64_t UnixSecondsOfLocal(const SYSTEMTIME& local) {
    FILETIME localTime{}, utc{};
    SystemTimeToFileTime(&local, &localTime);
    LocalFileTimeToFileTime(&localTime, &utc);
    return win::UnixSecondsFromFileTime(utc);
}

class ImportGroupsWindow : public import_testing::CardFixture {
protected:
    ImportGroupsWindow() : CardFixture("lumvue-import-groups") {}
    void SetUp() override {
        CardFixture::SetUp();
        m_dest = folder_ / "photos";
        m_window = import_testing::MakeFrameWithImportPane(m_bar, wxPoint(20, 20), wxSize(700, 500));
        m_frame = std::make_unique<ImportScanFrame>(&m_data);
        m_options = std::make_unique<COptions>(L"Software\\LumvueTest\\ImportGroups");
        auto browser = m_options->GetBrowserOptions();
        auto locked = browser.Lock();
        locked->m_outputCustomFormatSelected = 1;
        locked->m_outputCustomDateFormat = L"yyyy/MM/dd";
    }
    void TearDown() override {
        delete m_dialog;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* progress = dynamic_cast<CImportSmallDlg*>(window)) progress->Destroy();
        CardFixture::TearDown();
    }
    // The dialog over the card, each listed file given its day as its creation time before the
    // window is made.
    void Open(bool dated) {
        m_dialog = new CImportDialog(m_frame.get(), 17, m_bar, CLumvueStatusBar::kImportPane);
        bool listed = false;
        std::thread prepare([&] { listed = m_dialog->CreateSession(win::Utf8ToWide(m_source.string())); });
        prepare.join();
        ASSERT_TRUE(listed);
        m_model = static_cast<CImportFileListModel*>(m_dialog->GetSession()->GetFileListController());
        for (int i = 0; dated && i < m_model->GetItemCount(1); ++i) {
            const DirEntryRefCountPtr listed = m_model->GetItem(i);
            FindData data = listed->GetFindData();
            data.created = UnixSecondsOfLocal(DayOf(i));
            m_model->SetItem(i, DirEntryRefCountPtr(new CDirEntry(listed->GetPath(false), data)));
        }
        ASSERT_TRUE(m_dialog->Build(m_window, m_options.get()));
        m_dialog->SetEngine(m_engine.get());
        m_dialog->Show();
        m_view = m_dialog->GetGroupsView();
        ASSERT_NE(m_view, nullptr);
        m_panel = m_view->GetPanel();
    }
    std::vector<int> States() {
        std::vector<int> states;
        for (int row = 0; row < m_panel->GetRowCount(); ++row) states.push_back(m_panel->GetRowState(row));
        return states;
    }
    std::vector<int> Marked() {
        std::vector<int> marked;
        m_model->SetIndexFromFullList(1);
        for (int i = 0; i < kFiles; ++i)
            if (m_model->IsItemChecked(i)) marked.push_back(i);
        m_model->SetIndexFromFullList(0);
        return marked;
    }
    wxRadioButton* Radio(int id) { return static_cast<wxRadioButton*>(m_dialog->FindWindow(id)); }
    void ChooseRadio(int id) { import_testing::ChooseRadio(m_dialog, id); }
    int Shown() { return m_dialog->GetList()->GetItemCount(); }
    // A press of the mouse on a row's check picture, where the program's tests click.
    void ClickCheck(int row) {
        wxListCtrl* list = m_panel->GetListCtrl();
        const wxPoint screen = m_dialog->ClientToScreen(m_panel->GetRowCheckPoint(row));
        for (wxWindow* inner : list->GetChildren()) {
            wxMouseEvent press(wxEVT_LEFT_DOWN);
            press.SetPosition(inner->ScreenToClient(screen));
            press.SetEventObject(inner);
            inner->GetEventHandler()->ProcessEvent(press);
        }
    }

    std::unique_ptr<ImportScanFrame> m_frame;
    std::unique_ptr<COptions> m_options;
    CImportDialog* m_dialog = nullptr;
    CImportFileListModel* m_model = nullptr;
    CImportFileGroupsView* m_view = nullptr;
    CListComboCtrl* m_panel = nullptr;
};

TEST_F(ImportGroupsWindow, ADaysCheckMarksItsFilesAndTheViewsFollowTheMarks) {
    import_testing::MakeJpegs(m_source, kFiles, 8, 6, 0);
    Open(true);
    // Three days below the all-files row, newest first, with the browser options' picture.
    ASSERT_EQ(m_panel->GetRowCount(), 4);
    EXPECT_EQ(m_panel->GetRowText(1), L"2009/05/17");
    EXPECT_EQ(m_panel->GetRowText(2), L"2009/05/16");
    EXPECT_EQ(m_panel->GetRowText(3), L"2008/12/31");
    EXPECT_EQ(m_panel->GetRowCountText(0), L"(20)");
    EXPECT_EQ(m_panel->GetRowCountText(1), L"(5)");
    EXPECT_EQ(m_panel->GetRowCountText(3), L"(8)");
    EXPECT_EQ(CListComboCtrl::CountColour(*wxWHITE), wxColour(0, 128, 0));
    EXPECT_EQ(States(), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_FALSE(Radio(CImportFileGroupsView::kShowMarkedId)->IsEnabled()) << "nothing is marked";

    // One click on the day of five's box: one marking pass, exactly its files.
    ClickCheck(1);
    ASSERT_TRUE(PumpUntil([&] { return m_view->GetMarkingPasses() != 0; }));
    EXPECT_EQ(m_view->GetMarkingPasses(), 1);
    EXPECT_EQ(Marked(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(States(), (std::vector<int>{3, 2, 1, 1}));
    ASSERT_TRUE(PumpUntil([&] { return m_dialog->FindWindow(CImportDialog::kCountId)->GetLabel() == L"5"; }));
    EXPECT_EQ(m_view->GetMarkingPasses(), 1) << "the list's notices mark nothing";
    EXPECT_TRUE(Radio(CImportFileGroupsView::kShowMarkedId)->IsEnabled());
    LetToolkitFollowUiColorScheme();
    for (const int scheme : {0, 2}) {
        ApplyUiColorScheme(scheme);
        m_dialog->Refresh();
        Pump(100ms);
        import_testing::SaveShot(m_dialog, "import-groups-scheme" + std::to_string(scheme));
    }
    ApplyUiColorScheme(0);

    // A file of that day unmarked in the list: its day shows some.
    m_model->SetItemChecked(2, 0);
    ASSERT_TRUE(PumpUntil([&] { return m_panel->GetRowState(1) == kGroupSomeMarked; }));
    EXPECT_EQ(m_panel->GetRowState(0), kGroupSomeMarked);

    // The marked files only, then all again.
    ChooseRadio(CImportFileGroupsView::kShowMarkedId);
    EXPECT_EQ(m_dialog->GetViewFilter(), 1);
    ASSERT_TRUE(PumpUntil([&] { return Shown() == 4; })) << Shown();
    EXPECT_EQ(States(), (std::vector<int>{3, 3, 1, 1})) << "the checks go by full-list position";
    ChooseRadio(CImportFileGroupsView::kShowAllId);
    EXPECT_EQ(m_dialog->GetViewFilter(), 0);
    ASSERT_TRUE(PumpUntil([&] { return Shown() == kFiles; })) << Shown();
    EXPECT_EQ(Marked(), (std::vector<int>{0, 1, 3, 4}));

    // In the marked-only view the last mark going takes the list back to all files.
    ChooseRadio(CImportFileGroupsView::kShowMarkedId);
    ASSERT_TRUE(PumpUntil([&] { return Shown() == 4; }));
    m_panel->ClickRowCheck(1);
    EXPECT_EQ(Marked(), (std::vector<int>{0, 1, 2, 3, 4})) << "a partly marked day is marked whole";
    ASSERT_TRUE(PumpUntil([&] { return Shown() == 5; })) << Shown();
    m_panel->ClickRowCheck(1);
    EXPECT_EQ(m_view->GetMarkingPasses(), 3);
    EXPECT_TRUE(Marked().empty());
    EXPECT_EQ(m_dialog->GetViewFilter(), 0);
    EXPECT_TRUE(Radio(CImportFileGroupsView::kShowAllId)->GetValue());
    EXPECT_FALSE(Radio(CImportFileGroupsView::kShowMarkedId)->IsEnabled());
    ASSERT_TRUE(PumpUntil([&] { return Shown() == kFiles; })) << Shown();
    EXPECT_EQ(States(), (std::vector<int>{1, 1, 1, 1}));
}

// By type one row per upper-cased extension; the all-files row marks every file, and a change of
// grouping while the marked files are shown keeps that view.
TEST_F(ImportGroupsWindow, GroupingByTypeKeepsTheMarkedOnlyView) {
    import_testing::MakeJpegs(m_source, 3, 8, 6, 0);
    std::ofstream(m_source / "notes") << "x";
    std::ofstream(m_source / "b.JPG") << "x";
    m_data.SetImageTest([](const std::wstring&) { return true; });
    Open(false);
    m_panel->ClickRowCheck(0);
    EXPECT_EQ(m_model->GetCheckedCount(), 5);
    ChooseRadio(CImportFileGroupsView::kShowMarkedId);
    ASSERT_TRUE(PumpUntil([&] { return Shown() == 5; }));
    m_panel->GetComboBox()->SetSelection(1);
    wxCommandEvent changed(wxEVT_CHOICE, CListComboCtrl::kBoxId);
    changed.SetEventObject(m_panel->GetComboBox());
    changed.SetInt(1);
    m_panel->GetComboBox()->GetEventHandler()->ProcessEvent(changed);
    ASSERT_EQ(m_panel->GetRowCount(), 3);
    EXPECT_EQ(m_panel->GetRowText(1), L"");
    EXPECT_EQ(m_panel->GetRowText(2), L".JPG");
    EXPECT_EQ(m_panel->GetRowCountText(2), L"(4)");
    EXPECT_EQ(States(), (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(m_dialog->GetViewFilter(), 1);
    EXPECT_EQ(m_model->GetItemCount(1), 5);
    m_panel->ClickRowCheck(2);
    EXPECT_EQ(m_model->GetCheckedCount(), 1);
    EXPECT_EQ(States(), (std::vector<int>{3, 2, 1}));
}

// RAW+JPEG mode 1 and the subfolder "jpeg" chosen in the advanced options: each pair's JPEG goes
// there, and the choice is kept for the next import.
TEST_F(ImportGroupsWindow, APairsJpegGoesIntoTheSubfolderOfTheAdvancedOptions) {
    fs::create_directories(m_source);
    for (const char* name : {"IMG_1.CR2", "IMG_1.JPG", "b.jpg"}) std::ofstream(m_source / name) << std::string(10, 'x');
    m_data.SetImageTest([](const std::wstring&) { return true; });
    Open(false);
    WhenModal<CImportAdvDialog>([](CImportAdvDialog& advanced) {
        import_testing::ChooseRadio(&advanced, CImportAdvDialog::kCompanion1);
        advanced.GetNameBox()->SetValue(L"jpeg");
        testing_frame::Click(&advanced, wxID_OK);
    });
    testing_frame::Click(m_dialog, CImportDialog::kAdvancedId);
    EXPECT_EQ(m_dialog->GetSession()->GetCompanionMode(), 1);
    m_panel->ClickRowCheck(0);
    ASSERT_EQ(m_model->GetCheckedCount(), 3);
    import_testing::SetImportDestination(m_dialog, m_dest);
    wxPostEvent(m_dialog, wxCommandEvent(wxEVT_BUTTON, wxID_OK));
    ASSERT_TRUE(PumpUntil([&] { return m_dialog->IsHandedOver(); }));
    EXPECT_TRUE(PumpUntil([&] { return m_engine->GetTaskIds(kImportTaskType).empty(); }, 60s));
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(m_dest))
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), m_dest).string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"IMG_1.CR2", "b.jpg", "jpeg/IMG_1.JPG"}));

    RegistryKey key;
    ASSERT_EQ(key.OpenReadKey(HKEY_CURRENT_USER, m_options->GetAcquireOptions().Lock()->GetKeyPath().c_str()),
              ERROR_SUCCESS);
    std::wstring name;
    EXPECT_EQ(key.QueryStringValue(kImportAdvSubFolderValue, name), ERROR_SUCCESS);
    EXPECT_EQ(name, L"jpeg");
    EXPECT_EQ(key.GetDWORD(kImportAdvRawJpgValue, 9), 1u);
}

}  // namespace
}  // namespace ImportFileGroupsViewTest_cpp
