// The offline property list in the test's own process with the metadata tab's rows over three
// import records: the mixed-value text, edits by keys (Enter commits into every record, Escape
// leaves them), the tagged row, the disabled "..." buttons, the splitter's limits and its width
// kept over a reload; light and dark shots.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include "ChromeUI/UiDrawing.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "ImportTestFrame.h"
#include "ImportUI/OfflineKeywordPickerDialog.h"
#include "ImportUI/OfflinePropertyList.h"
#include "ImportWindowTesting.h"
#include "ModalTesting.h"
#include "OfflineRecords.h"
#include "ProgramTesting/FrameTesting.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "PropertiesUI/PropertyEditors.h"

namespace OfflinePropertyListTest_cpp {
namespace {

using lumvue::COfflinePropertyList;
using namespace offline_testing;
using testing_frame::PumpUntil;

class OfflinePropertyList : public testing_frame::FrameHarness, protected OfflineRecords {
protected:
    OfflinePropertyList() : FrameHarness("lumvue-offline-props") {}
    void SetUp() override {
        FrameHarness::SetUp();
        std::wstring error;
        ASSERT_TRUE(LoadStringTableFile(lumvue_tree::SourcePath("Resources/1033/strings.txt"), m_bundle, error));
        SetDefaultResourceModule(&m_bundle);
        LetToolkitFollowUiColorScheme();
        ApplyUiColorScheme(0);
        AddName(L"sea"), AddName(L"sand");
        // Two files with the same two keywords and one without; the notes alike.
        AddRecord({List(kKeywords, {L"sea", L"sand"}), Text(kNotes, L"harbour")});
        AddRecord({List(kKeywords, {L"sea", L"sand"}), Text(kNotes, L"harbour")});
        AddRecord({Text(kNotes, L"harbour")});
        m_window = new wxFrame(nullptr, wxID_ANY, "offline properties", wxPoint(40, 40), wxSize(380, 460));
        m_window->Bind(EVT_OFFLINE_VALUES_CHANGED, [this](wxCommandEvent& event) { m_notices.push_back(event.GetInt()); });
        const std::vector<int32_t> buttons(std::begin(kOfflineKeywordFields), std::end(kOfflineKeywordFields));
        m_list = new COfflinePropertyList(&m_frame, -1, &buttons, true, m_window);
        ASSERT_TRUE(m_list->Create(m_window, 1425, wxPoint(0, 0), m_window->GetClientSize()));
        AddOfflineMetadataItems(*m_list->m_items, m_handler);
        m_list->Refresh();
        m_list->SetFiles(Records());
        m_window->Show();
        m_window->Raise();
        ASSERT_TRUE(PumpUntil([&] { return m_list->IsShownOnScreen() && m_list->GetPaintBuffer().IsOk(); }));
    }
    void TearDown() override {
        if (m_window) m_window->Destroy();
        PumpUntil([] { return wxTopLevelWindows.empty(); });
        SetDefaultResourceModule(nullptr);
        ApplyUiColorScheme(0);
        FrameHarness::TearDown();
    }
    int IndexOf(int32_t field) const { return m_list->m_items->IndexOf(RowOf(*m_list->m_items, field)); }
    // The value cell of the field's row in the last paint.
    wxRect ValueCell(int32_t field) const {
        const RECT r = RowOf(*m_list->m_items, field)->GetValueRect(m_list->GetLinePitch() * m_list->GetScrollLine());
        return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    // Pixels inside `cell` whose colour is not `background`, as a paint draws the document now.
    int Inked(const wxRect& cell, COLORREF background) {
        const wxSize client = m_list->GetClientSize();
        wxBitmap bitmap(client);
        {
            wxMemoryDC dc(bitmap);
            m_list->PaintDocument(dc, 0, client.y, client.x);
        }
        const wxImage painted = bitmap.ConvertToImage();
        const wxColour fill = UiColour(background);
        int inked = 0;
        for (int y = cell.y; y < cell.GetBottom(); ++y)
            for (int x = cell.x; x < cell.GetRight(); ++x)
                inked += wxColour(painted.GetRed(x, y), painted.GetGreen(x, y), painted.GetBlue(x, y)) != fill;
        return inked;
    }
    // The colour the last paint left at the client point.
    wxColour PaintedAt(int x, int y) const {
        const wxImage painted = m_list->GetPaintBuffer().ConvertToImage();
        return wxColour(painted.GetRed(x, y), painted.GetGreen(x, y), painted.GetBlue(x, y));
    }
    bool FocusOnList() {
        m_list->SetFocus();
        return PumpUntil([&] { return wxWindow::FindFocus() == m_list; });
    }
    // Enter on the selected row, and the editor it opens once it has the keys.
    wxWindow* OpenEditor(int32_t field) {
        m_list->SelectItem(IndexOf(field));
        if (!FocusOnList()) return nullptr;
        wxUIActionSimulator().Char(WXK_RETURN);
        PumpUntil([&] { return m_list->GetOpenEditor() && wxWindow::FindFocus() == m_list->GetOpenEditor(); });
        return m_list->GetOpenEditor();
    }
    void TypeAndClose(const char* text, int key) {
        auto* editor = dynamic_cast<wxTextCtrl*>(m_list->GetOpenEditor());
        ASSERT_NE(editor, nullptr);
        wxUIActionSimulator().Text(text);
        ASSERT_TRUE(PumpUntil([&] { return editor->GetValue() == text; })) << editor->GetValue();
        wxUIActionSimulator().Char(key);
        ASSERT_TRUE(PumpUntil([&] { return !m_list->GetOpenEditor() && !m_list->IsEditing(); }));
    }
    void SendMouse(wxEventType type, int x) {
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(x, 5));
        event.SetEventObject(m_list);
        m_list->GetEventHandler()->ProcessEvent(event);
    }

    ResourceModule m_bundle;
    ImportTestFrame m_frame{&m_manager};
    wxFrame* m_window = nullptr;
    COfflinePropertyList* m_list = nullptr;
    std::vector<int> m_notices;
};

TEST_F(OfflinePropertyList, AMixedFieldShowsTheMixedTextInTheLightAndDarkScheme) {
    ASSERT_TRUE(m_list->GetValues().IsMixed(kKeywords));
    EXPECT_EQ(RowOf(*m_list->m_items, kNotes)->GetValueText(), L"harbour");
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        ApplyUiColorScheme(scheme);
        m_list->Repaint();
        // The first text row's value fill shows that the screen has the scheme's paint.
        const wxPoint fill(m_list->GetLabelWidth() + 7, m_list->GetLinePitch() + 2);
        ASSERT_TRUE(PumpUntil([&] { return PaintedAt(fill.x, fill.y) == UiColour(GetUiPropertyValueBackColor()); }));
        // The mixed row's cell holds the text on the editable rows' fill; an empty row's is bare.
        EXPECT_GT(Inked(ValueCell(kKeywords), GetUiPropertyValueBackColor()), 20);
        EXPECT_EQ(Inked(ValueCell(377), GetUiPropertyValueBackColor()), 0);
        import_testing::SaveShot(m_list, "offline-property-list-scheme" + std::to_string(scheme));
    }
    // The keyword rows' "..." buttons stand beside them and open the keyword picker over the
    // list's records (Cancel there changes nothing).
    for (int i = 0; i < 2; ++i) {
        const lumvue::CListButton* button = m_list->GetListButton(i);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->IsShown()) << i;
        EXPECT_TRUE(button->IsEnabled()) << i;
        EXPECT_EQ(button->GetRect().x, ValueCell(kOfflineKeywordFields[i]).GetRight() + 1) << i;
    }
    size_t pickedOver = 0;
    const auto waiting = WhenModal<COfflineKeywordPickerDialog>([&](COfflineKeywordPickerDialog& picker) {
        pickedOver = picker.GetFiles().size();
        picker.EndModal(wxID_CANCEL);
    });
    EXPECT_FALSE(m_list->OpenKeywordPicker(kKeywords));
    EXPECT_FALSE(*waiting) << "the picker never opened";
    EXPECT_EQ(pickedOver, 3u);
}

TEST_F(OfflinePropertyList, EnterCommitsIntoEveryRecordAndEscapeLeavesThem) {
    ASSERT_TRUE(FocusOnList()) << "the list has no keyboard focus";
    ASSERT_EQ(OpenEditor(kNotes), m_list->GetTextEditor());
    EXPECT_EQ(m_list->GetTextEditor()->GetValue(), "harbour");
    // The whole text is selected: typing replaces it.
    TypeAndClose("quay", WXK_RETURN);
    EXPECT_EQ(Held(kNotes), (std::vector<std::optional<std::wstring>>(3, L"quay")));
    EXPECT_EQ(m_notices, (std::vector<int>{kOfflineMetadataChanged}));

    ASSERT_EQ(OpenEditor(kNotes), m_list->GetTextEditor());
    TypeAndClose("dropped", WXK_ESCAPE);
    EXPECT_EQ(Held(kNotes), (std::vector<std::optional<std::wstring>>(3, L"quay")));
    EXPECT_EQ(m_notices.size(), 1u);

    // The mixed keywords open in the multi-value editor, empty; one keyword goes to every record.
    ASSERT_EQ(OpenEditor(kKeywords), m_list->GetMultiValueEditor());
    EXPECT_EQ(m_list->GetMultiValueEditor()->GetValue(), "");
    // Over the value cell: 5 px left of it, 1 px above, 5 px wider, the row's height and 2 px.
    const wxRect cell = ValueCell(kKeywords);
    EXPECT_EQ(m_list->GetMultiValueEditor()->GetRect(), wxRect(cell.x - 5, cell.y - 1, cell.width + 5, cell.height + 2));
    import_testing::SaveShot(m_list, "offline-property-list-editing");
    TypeAndClose("sea", WXK_RETURN);
    EXPECT_EQ(Held(kKeywords), (std::vector<std::optional<std::wstring>>(3, L"sea")));
    EXPECT_FALSE(m_list->GetValues().IsMixed(kKeywords));
    EXPECT_EQ(RowOf(*m_list->m_items, kKeywords)->GetValueText(), L"sea");

    // The tagged row flips at Enter without an editor.
    m_list->SelectItem(IndexOf(kTagged));
    ASSERT_TRUE(FocusOnList());
    wxUIActionSimulator().Char(WXK_RETURN);
    ASSERT_TRUE(PumpUntil([&] { return m_notices.size() == 3; }));
    EXPECT_EQ(HeldNumbers(kTagged), (std::vector<int32_t>(3, 1)));
    EXPECT_EQ(m_list->GetOpenEditor(), nullptr);
}

TEST_F(OfflinePropertyList, TheSplitterStopsNearTheEdgesAndKeepsItsWidthOverAReload) {
    const int width = m_list->GetClientSize().x;
    const int start = m_list->GetLabelWidth() + 3;
    SendMouse(wxEVT_LEFT_DOWN, start);
    // Left of 10 px from the left edge the splitter stays; at 10 it follows.
    const int before = m_list->GetLabelWidth();
    SendMouse(wxEVT_MOTION, 9);
    EXPECT_EQ(m_list->GetLabelWidth(), before);
    SendMouse(wxEVT_MOTION, 10);
    EXPECT_EQ(m_list->GetLabelWidth(), before + 10 - start);
    // Right of 12 px from the right edge it stays; at 12 it follows.
    const int left = m_list->GetLabelWidth();
    SendMouse(wxEVT_MOTION, width - 11);
    EXPECT_EQ(m_list->GetLabelWidth(), left);
    SendMouse(wxEVT_MOTION, width - 12);
    // A paint narrows a label wider than the list less 20 px; it may have run already.
    EXPECT_GE(m_list->GetLabelWidth(), width - 20);
    EXPECT_LE(m_list->GetLabelWidth(), left + width - 12 - 10);
    SendMouse(wxEVT_MOTION, 150);
    SendMouse(wxEVT_LEFT_UP, 150);
    const int dragged = m_list->GetLabelWidth();
    EXPECT_TRUE(m_list->IsWidthFixed());
    m_list->Reload();
    m_list->SetFiles(Records());
    m_list->Repaint();
    m_list->Update();
    EXPECT_EQ(m_list->GetLabelWidth(), dragged);
    EXPECT_EQ(m_list->GetScrollLine(), 0);
}

// Each way an editor closes reports once to its list: Escape cancels, Enter and a click on
// another control keep the edit, and the click leaves the focus where it went.
TEST_F(OfflinePropertyList, EachEditorCloseReportsOnce) {
    const wxSize client = m_window->GetClientSize();
    m_list->SetSize(client.x, client.y - 40);
    auto* other = new wxTextCtrl(m_window, wxID_ANY, wxString(), wxPoint(0, client.y - 36), wxSize(client.x, 30));
    std::vector<int> reports;
    m_list->Bind(EVT_PROPERTY_EDIT_DONE, [&](wxCommandEvent& event) {
        reports.push_back(event.GetInt());
        event.Skip();
    });
    enum Action { kEscape, kElsewhere, kEnter };
    struct Case {
        Action action;
        int report;
        const char* what;
    } cases[] = {{kEscape, 0, "Escape"}, {kElsewhere, 1, "a click elsewhere"}, {kEnter, 1, "Enter"},
                 {kElsewhere, 1, "a click elsewhere after Enter"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reports.clear();
        ASSERT_EQ(OpenEditor(kNotes), m_list->GetTextEditor());
        wxUIActionSimulator input;
        if (c.action == kElsewhere) {
            input.MouseMove(other->GetScreenRect().GetPosition() + other->GetSize() / 2);
            input.MouseClick();
        } else {
            input.Char(c.action == kEscape ? WXK_ESCAPE : WXK_RETURN);
        }
        ASSERT_TRUE(PumpUntil([&] { return !reports.empty(); }));
        // A second report would come from a call queued before this one.
        bool after = false;
        m_list->CallAfter([&] { after = true; });
        ASSERT_TRUE(PumpUntil([&] { return after; }));
        EXPECT_EQ(reports, (std::vector<int>{c.report}));
        EXPECT_FALSE(m_list->GetTextEditor()->IsShown());
        if (c.action == kElsewhere) {
            EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == other; })) << "the focus went to the click";
        } else {
            EXPECT_EQ(wxWindow::FindFocus(), m_list) << "the keys give the focus to the list";
        }
    }
}

// Backspace and Delete switch the keyword completion off until another key comes.
TEST_F(OfflinePropertyList, BackspaceKeepsTheCompletionOffUntilAnotherKey) {
    ASSERT_EQ(OpenEditor(kKeywords), m_list->GetMultiValueEditor());
    CPropertyMultiValueEditCtrl* editor = m_list->GetMultiValueEditor();
    wxUIActionSimulator keys;
    keys.Text("ab");
    ASSERT_TRUE(PumpUntil([&] { return editor->GetValue().StartsWith("ab"); })) << editor->GetValue();
    EXPECT_TRUE(editor->IsAutoComplete());
    const wxString typed = editor->GetValue();
    keys.Char(WXK_BACK);
    ASSERT_TRUE(PumpUntil([&] { return editor->GetValue() != typed; }));
    EXPECT_FALSE(editor->IsAutoComplete());
    const wxString shortened = editor->GetValue();
    keys.Char(WXK_BACK);
    ASSERT_TRUE(PumpUntil([&] { return editor->GetValue() != shortened; }));
    EXPECT_FALSE(editor->IsAutoComplete()) << "still off after the text changed";
    const wxString emptied = editor->GetValue();
    keys.Char('s');
    ASSERT_TRUE(PumpUntil([&] { return editor->GetValue() != emptied; })) << editor->GetValue();
    EXPECT_TRUE(editor->IsAutoComplete());
    keys.Char(WXK_ESCAPE);
    ASSERT_TRUE(PumpUntil([&] { return !m_list->GetOpenEditor(); }));
}

// The list keeps where its "..." buttons stand and whether they show; a new button serves no field.
TEST_F(OfflinePropertyList, TheListButtonsKeepTheirPlaceAndShownFlag) {
    const lumvue::CListButton fresh;
    EXPECT_EQ(fresh.m_fieldIndex, -1);
    EXPECT_EQ(fresh.m_shown, 0);
    EXPECT_EQ(fresh.m_rect.right - fresh.m_rect.left, 0);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const lumvue::CListButton* button = m_list->GetListButton(i);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->m_fieldIndex, kOfflineKeywordFields[i]);
        EXPECT_EQ(button->m_shown, 1);
        const wxRect place = button->GetRect();
        EXPECT_EQ(button->m_rect.left, place.x);
        EXPECT_EQ(button->m_rect.top, place.y);
        EXPECT_EQ(button->m_rect.right, place.GetRight() + 1);
        EXPECT_EQ(button->m_rect.bottom, place.GetBottom() + 1);
    }
}

}  // namespace
}  // namespace OfflinePropertyListTest_cpp
