// The set-metadata wizard's main page over an operation of the test's own registry: the tab it
// opens on for each remembered tab (with and without IPTC), the tab each index of the tab control
// shows, the IPTC sub-tab it remembers, the template list after a new template and a delete the
// store refuses, a click that reaches the page with the delete button's id from the rating's
// pop-up button, the start number's range and its spin, each typed value in its item at once, a
// preview that formats only the rows it shows, and Cancel during the run.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include "BatchClassic/BatchSetMetadata.h"
#include "BatchClassicUI/BatchRunPages.h"
#include "BatchClassicUI/QuestionBox.h"
#include "BatchClassicUI/SetMetadataWizard.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "FakeCatalog.h"
#include "Foundation/RegistryKey.h"
#include "FoundationUI/WindowHelpers.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"
#include "WinTesting/ScratchRegistry.h"

namespace SetMetadataWizardTest_cpp {
namespace {

namespace fs = std::filesystem;
using Main = CBatchSetMetadataMainDialog;
using testing_frame::PumpUntil;

constexpr const wchar_t* kAppKey = L"Software\\LumvueTest\\SetMetadataWizard";

class SetMetadataWizardTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string t = (fs::current_path() / "setmetawiz-XXXXXX").string();
        ASSERT_NE(::mkdtemp(t.data()), nullptr);
        m_root = t;
        m_previous = SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, UINT type) {
            m_messages.push_back(win::WideToUtf8(text));
            return (type & 0x0F) == MB_YESNO ? m_answer : IDOK;
        });
    }
    void TearDown() override {
        Close();
        for (int i = 0; i < m_items.GetCount(); ++i) m_items.GetAt(i)->DetachFromDataManager();
        SetMessageBoxHandler(m_previous);
        registry::SetMachineHiveWritable(true);
        fs::remove_all(m_root);
    }
    void MakeFiles(int count) {
        for (int i = 0; i < count; ++i) {
            const fs::path path = m_root / ("p" + std::to_string(i) + ".jpg");
            std::ofstream(path) << "x";
            m_items.Add(m_manager.GetDirEntry(win::Utf8ToWide(path.string())));
        }
    }
    void StoreLastTab(DWORD tab) {
        RegistryKey key;
        key.Open(HKEY_CURRENT_USER, (std::wstring(kAppKey) + L"\\BatchSetMetadata").c_str());
        key.SetDWORD(L"LastTab", tab);
    }
    // The operation and its wizard's pages, the main page made as the wizard makes it.
    Main& Open(bool iptc) {
        Close();
        m_operation = std::make_unique<CBatchSetMetadata>(nullptr, &m_changed, &m_added, &m_removed, &m_created,
                                                          L"x.chm", iptc);
        m_operation->SetItems(&m_items);
        m_operation->Initialize(kAppKey);
        m_sheet = new CBatchSetMetadataPropertySheet(nullptr, *m_operation);
        m_page = new Main(m_sheet, *m_operation, kAppKey, iptc);
        m_sheet->GetPageAreaSizer()->Add(m_page);
        m_sheet->CreateResetButton(m_page);
        return *m_page;
    }
    void Close() {
        if (!m_sheet) return;
        m_sheet->Destroy();
        m_sheet = nullptr;
        m_page = nullptr;
        PumpUntil([] { return wxTopLevelWindows.empty(); });
    }
    wxNotebook* SubTabs() { return dynamic_cast<wxNotebook*>(m_page->GetTab(2)->GetWindow()->FindWindow(4425)); }
    std::vector<std::wstring> Templates() {
        std::vector<std::wstring> names;
        for (unsigned i = 0; i < m_page->GetTemplateList()->GetCount(); ++i)
            names.push_back(m_page->GetTemplateList()->GetString(i).ToStdWstring());
        return names;
    }

    wintest::ScratchRegistry m_registry;
    fs::path m_root;
    FakeCatalog m_catalog;
    CDataManager m_manager{&m_catalog};
    CDirRefTable m_items, m_changed, m_added, m_removed;
    int m_created = 0;
    std::unique_ptr<CBatchSetMetadata> m_operation;
    CBatchSetMetadataPropertySheet* m_sheet = nullptr;
    Main* m_page = nullptr;
    MessageBoxHandler m_previous;
    std::vector<std::string> m_messages;
    int m_answer = IDYES;
};

// The remembered tab opens again; a sub-tab shows the IPTC tab on it, and without IPTC (or for
// an id of no tab) the DB tab shows.
TEST_F(SetMetadataWizardTest, TheRememberedTabOpensAgain) {
    const struct {
        DWORD stored;
        bool iptc;
        int index;     // of 4433
        int subIndex;  // of 4425, -1 without IPTC
        int lastTab;
    } cases[] = {
        {4616, true, 0, 0, 4616},  {4617, true, 1, 0, 4617},  {4615, true, 3, 0, 4615},  {4619, true, 2, 0, 4619},
        {4634, true, 2, 1, 4634},  {4635, true, 2, 2, 4635},  {4620, true, 2, 3, 4620},  {4621, true, 0, 0, 4616},
        {1234, true, 0, 0, 4616},  {4616, false, 0, -1, 4616}, {4617, false, 1, -1, 4617}, {4615, false, 2, -1, 4615},
        {4619, false, 0, -1, 4616}, {4634, false, 0, -1, 4616}, {4635, false, 0, -1, 4616}, {4620, false, 0, -1, 4616},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << (c.iptc ? " with IPTC" : " without IPTC"));
        StoreLastTab(c.stored);
        Main& page = Open(c.iptc);
        EXPECT_EQ(page.GetTabs()->GetSelection(), c.index);
        EXPECT_EQ(page.GetLastTab(), c.lastTab);
        EXPECT_EQ(page.GetTabs()->GetPageCount(), c.iptc ? 4u : 3u);
        if (c.subIndex >= 0) {
            EXPECT_EQ(SubTabs()->GetSelection(), c.subIndex);
        }
        Close();
        RegistryKey key;
        key.OpenReadKey(HKEY_CURRENT_USER, (std::wstring(kAppKey) + L"\\BatchSetMetadata").c_str());
        EXPECT_EQ(key.GetDWORD(L"LastTab", 0), DWORD(c.lastTab)) << "written when the page goes";
    }
}

TEST_F(SetMetadataWizardTest, EachIndexOfTheTabsShowsItsTab) {
    const struct {
        bool iptc;
        int index;
        int lastTab;
    } cases[] = {
        {true, 0, 4616}, {true, 1, 4617}, {true, 2, 4619}, {true, 3, 4615},
        {false, 0, 4616}, {false, 1, 4617}, {false, 2, 4615},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << (c.iptc ? " with IPTC" : " without IPTC"));
        StoreLastTab(4616);
        Main& page = Open(c.iptc);
        page.GetTabs()->SetSelection(size_t(c.index));
        EXPECT_EQ(page.GetLastTab(), c.lastTab);
        EXPECT_TRUE(page.TabAtIndex(c.index)->GetWindow()->IsEnabled());
        for (int other = 0; other < int(page.GetTabs()->GetPageCount()); ++other)
            if (other != c.index) {
                EXPECT_FALSE(page.TabAtIndex(other)->GetWindow()->IsEnabled()) << other;
            }
        // An index of no tab shows none.
        EXPECT_EQ(page.TabAtIndex(c.iptc ? 4 : 3), nullptr);
        EXPECT_EQ(page.TabAtIndex(-1), nullptr);
    }
}

TEST_F(SetMetadataWizardTest, TheIptcTabIsRememberedByItsShownSubTab) {
    StoreLastTab(4621);
    Main& page = Open(true);
    page.GetTabs()->SetSelection(2);
    const int ids[] = {4619, 4634, 4635, 4620};
    for (int index : {1, 3, 2, 0}) {
        SCOPED_TRACE(index);
        SubTabs()->SetSelection(size_t(index));
        EXPECT_EQ(page.GetTab(2)->GetTabId(), ids[index]);
        EXPECT_EQ(page.GetLastTab(), ids[index]) << "at once, on the switch";
    }
}

TEST_F(SetMetadataWizardTest, TheTemplateListFollowsWhatTheStoreDid) {
    Main& page = Open(true);
    ASSERT_EQ(m_operation->SaveTemplate(L"Trip", false), 1);
    page.TemplateStored(L"Trip");
    EXPECT_EQ(Templates(), std::vector<std::wstring>{L"Trip"});
    EXPECT_TRUE(page.GetDeleteTemplateButton()->IsEnabled());
    // Stored again under another case: the entry there is chosen, no second one.
    page.TemplateStored(L"TRIP");
    EXPECT_EQ(Templates(), std::vector<std::wstring>{L"Trip"});
    EXPECT_EQ(page.GetTemplateList()->GetSelection(), 0);

    // A store that refuses the delete keeps the template: so does the list, and it says so.
    registry::SetMachineHiveWritable(true);
    m_operation->Store = BatchSetMetadataStore(kAppKey, HKEY_LOCAL_MACHINE);
    ASSERT_EQ(m_operation->SaveTemplate(L"Kept", false), 1);
    page.TemplateStored(L"Kept");
    registry::SetMachineHiveWritable(false);
    m_messages.clear();
    page.DeleteSelectedTemplate();
    EXPECT_EQ(Templates(), (std::vector<std::wstring>{L"Trip", L"Kept"}));
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_messages[0].find("could not be deleted"), std::string::npos) << m_messages[0];
    registry::SetMachineHiveWritable(true);
    page.DeleteSelectedTemplate();
    EXPECT_EQ(Templates(), std::vector<std::wstring>{L"Trip"});
}

// The rating's pop-up button has the delete button's id; its click comes up through the page and
// must not be taken for the delete.
TEST_F(SetMetadataWizardTest, AClickWithTheDeleteButtonsIdFromATabDeletesNothing) {
    Main& page = Open(true);
    ASSERT_EQ(m_operation->SaveTemplate(L"Trip", false), 1);
    page.TemplateStored(L"Trip");
    wxWindow* db = page.GetTab(0)->GetWindow();
    wxWindow* ratingButton = db->FindWindow(4370);
    ASSERT_NE(dynamic_cast<CPopUpButton*>(ratingButton), nullptr);
    m_messages.clear();
    wxCommandEvent click(wxEVT_BUTTON, 4370);
    click.SetEventObject(ratingButton);
    db->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(m_messages.empty()) << m_messages[0];
    EXPECT_EQ(Templates(), std::vector<std::wstring>{L"Trip"});
    EXPECT_TRUE(m_operation->TemplateExists(L"Trip"));
}

// The counter of the last file must fit: a start past it is refused with a message instead of
// wrapping, and so is one that is no number.
TEST_F(SetMetadataWizardTest, TheStartNumberIsCheckedAgainstTheFiles) {
    MakeFiles(3);
    Main& page = Open(false);
    auto* edit = dynamic_cast<wxTextCtrl*>(page.GetTab(3)->GetWindow()->FindWindow(4452));
    ASSERT_NE(edit, nullptr);
    const struct {
        const char* typed;
        bool taken;
    } cases[] = {{"5", true},           {"0", true},           {"2147483645", true}, {"2147483646", false},
                 {"4294967295", false}, {"99999999999", false}, {"-1", false},        {"abc", false},
                 {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        m_messages.clear();
        edit->SetValue(c.typed);
        EXPECT_EQ(page.CheckStartNumber(), c.taken);
        EXPECT_EQ(m_messages.size(), c.taken ? 0u : 1u);
        if (!c.taken) {
            EXPECT_EQ(page.GetTabs()->GetSelection(), 2) << "the Advanced tab is shown";
        }
    }
    // The spin steps the number itself, never below 0.
    auto* spin = page.GetTab(3)->GetWindow()->FindWindow(4453);
    ASSERT_NE(spin, nullptr);
    const auto step = [&](wxEventType type) {
        wxSpinEvent event(type, spin->GetId());
        event.SetEventObject(spin);
        spin->GetEventHandler()->ProcessEvent(event);
    };
    edit->SetValue("1");
    for (const auto& [type, shown] : {std::pair{wxEVT_SPIN_DOWN, "0"}, {wxEVT_SPIN_DOWN, "0"}, {wxEVT_SPIN_UP, "1"},
                                      {wxEVT_SPIN_UP, "2"}}) {
        step(type);
        EXPECT_EQ(edit->GetValue(), shown);
        EXPECT_EQ(m_operation->Store.StartAtNumbers, DWORD(std::stoi(shown)));
    }
}

// Each typed value reaches its item at once, and the preview list formats only the rows it shows.
TEST_F(SetMetadataWizardTest, TypedValuesReachTheirItemsAndThePreviewFormatsOnlyWhatItShows) {
    MakeFiles(400);
    Main& page = Open(true);
    m_sheet->SetPageSize(wxSize(600, 520));
    m_sheet->ShowPage(m_page);
    m_sheet->Show();
    ASSERT_TRUE(PumpUntil([&] { return page.GetPreview()->IsShownOnScreen() && page.GetFormattedCells() > 0; }));
    EXPECT_LT(page.GetFormattedCells(), 200);
    // A tab makes its controls when it first shows.
    EXPECT_EQ(page.FindWindow(4378), nullptr);
    page.GetTabs()->SetSelection(2);
    page.GetTabs()->SetSelection(0);
    const struct {
        int control;
        const char* typed;
    } cases[] = {{4350, "Trip ###"}, {4378, "Harbour"}, {4432, "Family; Sea"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        auto* edit = dynamic_cast<wxTextCtrl*>(page.FindWindow(c.control));
        ASSERT_NE(edit, nullptr);
        edit->SetValue(c.typed);
        // The categories' edit waits for a pause; Next reads it all the same.
        if (c.control == 4432) page.UpdateTabs(true);
        auto* item = dynamic_cast<BatchSetMetadata::CStringItem*>(m_operation->FindItemByControl(c.control));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(win::WideToUtf8(item->GetValue()), c.typed);
    }
    EXPECT_LT(page.GetFormattedCells(), 800);
}

// Cancel while the run goes (here as it asks about a read-only file): the run stops before any
// change and the finish page shows the stopped line.
TEST_F(SetMetadataWizardTest, CancelDuringTheRunEndsOnTheFinishPageWithTheStoppedLine) {
    MakeFiles(3);
    fs::permissions(m_root / "p1.jpg", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    m_operation = std::make_unique<CBatchSetMetadata>(nullptr, &m_changed, &m_added, &m_removed, &m_created, L"x.chm",
                                                      true);
    CBatchDialogQuestions questions;
    m_operation->SetQuestions(&questions);
    m_operation->SetItems(&m_items);
    m_operation->Initialize(kAppKey);
    SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
        m_messages.push_back(win::WideToUtf8(text));
        // Cancel pressed while the question is up.
        if (wxWindow* progress = wxWindow::FindWindowByName("SetMetadataProgressDialog")) {
            wxWizardEvent cancel(wxEVT_WIZARD_CANCEL, wxID_ANY, true, dynamic_cast<wxWizardPage*>(progress));
            cancel.SetEventObject(progress);
            progress->GetEventHandler()->ProcessEvent(cancel);
        }
        return IDYES;
    });
    std::string log;
    wxTheApp->CallAfter([&] {
        wxWindow* main = nullptr;
        if (!PumpUntil([&] { return (main = wxWindow::FindWindowByName("SetMetadataMainDialog")) && main->IsShownOnScreen(); }))
            return;
        dynamic_cast<wxTextCtrl*>(main->FindWindow(4350))->SetValue("Harbour");
        auto* sheet = dynamic_cast<wxWizard*>(wxGetTopLevelParent(main));
        wxWindow* next = sheet->FindWindow(wxID_FORWARD);
        wxCommandEvent click(wxEVT_BUTTON, wxID_FORWARD);
        click.SetEventObject(next);
        next->GetEventHandler()->ProcessEvent(click);
        wxWindow* finish = nullptr;
        if (PumpUntil([&] { return (finish = wxWindow::FindWindowByName("SetMetadataFinishDialog")) && finish->IsShownOnScreen(); }))
            log = dynamic_cast<wxTextCtrl*>(finish->FindWindow(CBatchFinishPage::kLogText))->GetValue().ToStdString();
        if (sheet->IsModal()) sheet->EndModal(wxID_CANCEL);
    });
    EXPECT_FALSE(ShowBatchSetMetadataWizard(nullptr, *m_operation));
    ASSERT_EQ(m_messages.size(), 1u) << "the read-only question";
    EXPECT_EQ(log, "The run was stopped.\n");
    EXPECT_EQ(m_changed.GetCount(), 0);
}

}  // namespace
}  // namespace SetMetadataWizardTest_cpp
