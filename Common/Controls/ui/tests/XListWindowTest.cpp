// The extended list on screen: the gallery (header, check boxes, choice button, progress, colours,
// bold and images, with and without focus), check-box and choice notifications from real input,
// and the choice window button.
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/lists/ChoiceWindow.h"
#include "ControlsUI/lists/XComboList.h"
#include "ControlsUI/lists/XHeaderCtrl.h"
#include "ControlsUI/lists/XListCtrl.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/uiaction.h>

#include <cstdint>
#include <vector>

#include <gtk/gtk.h>

#include "ReferenceImage.h"
#include "WindowTesting.h"

namespace XListWindowTest_cpp {
namespace {
namespace {

// Tests an extended list in a real window: the fixture builds a frame, a panel and a filled
// five-row list, and each test starts from that state. Simulated mouse and key input travels
// through the toolkit, so Settle has to run before the outcome of a step is read. The panel
// collects the list's notifications in notes, which the input tests compare with the cells' state.
// The picture tests draw into bitmaps or an image surface instead and compare those with
// references. The last test adds a choice button of its own to the panel and drives its popup.
wxBitmap Square(const wxColour& colour) {
    wxBitmap bitmap(12, 12, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(colour));
    dc.Clear();
    return bitmap;
}

// The raw window pointers need no delete: the panel and the list are children that wxWidgets
// deletes with the frame, so TearDown destroys the frame alone.
class XListWindow : public ::testing::Test {
protected:
    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    CXListCtrl* list = nullptr;
    // The list is handed the addresses of the images and the choice texts. As members they outlast
    // TearDown, in which the window goes away.
    wxImageList images{12, 12, false};
    std::vector<std::wstring> qualities{L"Low", L"Medium", L"High", L"Best"};
    // One notification as the panel received it. The defaulted comparison lets a test check
    // message, row and column in a single EXPECT_EQ.
    struct Note {
        int message;
        long row, column;
        bool operator==(const Note&) const = default;
    };
    std::vector<Note> notes;

    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "xlist", wxPoint(0, 0), wxSize(380, 260));
        panel = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(380, 260));
        // Bound before the list is created, so nothing the list sends to the panel is missed. The
        // event's first value is kept as the row, the second as the column.
        panel->Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& e) { notes.push_back({e.Message(), e.First(), e.Second()}); });
        list = new CXListCtrl(panel, wxID_ANY, wxPoint(0, 0), wxSize(360, 220));
        images.Add(Square(wxColour(40, 160, 60)));
        images.Add(Square(wxColour(200, 40, 40)));
        list->SetImageList(&images);
        list->InsertColumn(0, L"Operation", XListAlign::Left, 140);
        list->InsertColumn(1, L"Quality", XListAlign::Left, 110);
        list->InsertColumn(2, L"Done", XListAlign::Center, 90);
        list->SetHeaderCheck(0, 1);
        const wchar_t* names[] = {L"Resize", L"Sharpen", L"Rename", L"Convert", L"Watermark"};
        for (int row = 0; row < 5; ++row) {
            list->InsertRow(row, names[row]);
            // The remainders vary the rows: 1 and 3 start checked, and the choices run Low,
            // Medium, High, Best, Low. Later tests count on row 1 being Medium, row 2 High and row
            // 3 checked.
            list->SetCellCheck(row, 0, row % 2);
            list->SetCellCombo(row, 1, true, &qualities, 4, row % 4);
        }
        list->LockCellChecked(0, 0);
        list->ShowCellProgress(0, 2, true);
        list->SetCellProgress(0, 2, 0);
        list->ShowCellProgress(1, 2, true);
        list->SetCellProgress(1, 2, 50);
        list->ShowCellProgress(2, 2, true, L"%d%% done");
        list->SetCellProgress(2, 2, 100);
        list->SetCellText(3, 2, L"red on yellow");
        // A null text with two colours: the text itself comes from the call before, and the
        // reference picture shows both together.
        list->SetCellText(3, 2, nullptr, RGB(200, 0, 0), RGB(255, 255, 160));
        list->SetCellText(4, 2, L"bold");
        list->SetCellBold(4, 2, true);
        list->SetCellImage(4, 2, 1);
        // Row 4 is the disabled one; the click test relies on it to show that a disabled row
        // neither notifies nor gets selected.
        list->EnableRow(4, false);
        frame->Show();
        Settle();
    }
    void TearDown() override {
        // Destroy only schedules the deletion of a top-level window. The two rounds after it let
        // the deletion happen while the members that the window refers to still exist.
        frame->Destroy();
        Settle(2);
    }
    // Screen point of a cell's spot (body coordinates of the row's top + dy).
    wxPoint At(int row, int x, int dy = 0) const {
        // Half a row height leads to the middle of the row, and dy moves the point from there:
        // with rows 20 high, row 1 gives y = 30. No scroll offset enters, so the point is right
        // only while the list stands at its top.
        return list->GetBody()->ClientToScreen(wxPoint(x, row * list->rowHeight + list->rowHeight / 2 + dy));
    }
};

}  // namespace

TEST_F(XListWindow, Gallery) {
    list->SelectAndFocusRow(1);
    // Sets the pressed state directly in the cell, as no mouse button is held while the list is
    // drawn into a bitmap. Cell returns a const pointer, hence the cast.
    const_cast<XListCellData*>(list->Cell(1, 1))->comboButtonDown = 1;  // the held button look
    wxBitmap focused(360, 150, 24), unfocused(360, 150, 24);
    {
        // The inner blocks end the life of each memory DC, which releases its bitmap before
        // ConvertToImage reads it.
        wxMemoryDC dc(focused);
        list->DrawList(dc, wxSize(360, 150), true);
    }
    {
        wxMemoryDC dc(unfocused);
        list->DrawList(dc, wxSize(360, 150), false);
    }
    EXPECT_TRUE(MatchesReference(focused.ConvertToImage(), "xlist-focused"));
    EXPECT_TRUE(MatchesReference(unfocused.ConvertToImage(), "xlist-unfocused"));

    // One row hides the empty-list text; none shows it.
    list->DeleteAllRows();
    wxBitmap empty(360, 80, 24);
    {
        wxMemoryDC dc(empty);
        list->DrawList(dc, wxSize(360, 80), false);
    }
    EXPECT_TRUE(MatchesReference(empty.ConvertToImage(), "xlist-empty"));
}

TEST_F(XListWindow, ProgressCaptionSplitsAtTheFill) {
    wxBitmap bitmap(90, 20, 24);
    {
        wxMemoryDC dc(bitmap);
        // A new memory DC does not have the list's font, so it is set here before the single cell
        // is drawn outside DrawList.
        dc.SetFont(list->GetFont());
        list->DrawCell(dc, 2, 2, wxRect(0, 0, 90, 20), false);  // 100 %: all caption pixels on the fill
    }
    const wxImage image = bitmap.ConvertToImage();
    const wxColour fill = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    int white = 0, dark = 0;
    // The scan leaves out the outer three or more pixels, where a frame could be mistaken for
    // caption pixels.
    for (int y = 3; y < 17; ++y)
        for (int x = 3; x < 86; ++x) {
            const wxColour c(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
            // Pixels of exactly the fill colour are skipped first, so that a dark or light
            // highlight colour is not counted as text. Smoothed glyph edges between the two limits
            // count as neither. The limits assume a light background and a dark text colour.
            if (c == fill) continue;
            white += c.Red() > 200 && c.Green() > 200 && c.Blue() > 200;
            dark += c.Red() < 60 && c.Green() < 60 && c.Blue() < 60;
        }
    EXPECT_GT(white, 10);  // the caption in the background colour
    EXPECT_EQ(dark, 0);    // none in the text colour
}

TEST_F(XListWindow, ClickingACheckBoxNotifies) {
    const RECT box = list->CheckBoxRect(3, 0);
    wxUIActionSimulator sim;
    // Aims at the middle of the box. The short Settle that follows lets the move arrive before the
    // click, which takes place wherever the pointer then is.
    sim.MouseMove(list->GetBody()->ClientToScreen(wxPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2)));
    Settle(5);
    sim.MouseClick();
    Settle();
    // Asserted, not just expected, because the next line indexes the vector and must not run when
    // it is empty.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], (Note{WM_XLISTCTRL_CHECKBOX_CLICKED, 3, 0}));
    // Row 3 began checked (3 % 2 = 1), so one click leaves 0. The same click selects the row.
    EXPECT_EQ(list->GetCellCheck(3, 0), 0);
    EXPECT_TRUE(list->IsSelected(3));

    // The first click's note has to go, or the check for no notes below would see it.
    notes.clear();
    const RECT disabled = list->CheckBoxRect(4, 0);
    sim.MouseMove(
        list->GetBody()->ClientToScreen(wxPoint((disabled.left + disabled.right) / 2, (disabled.top + disabled.bottom) / 2)));
    Settle(5);
    sim.MouseClick();
    Settle();
    EXPECT_TRUE(notes.empty());
    EXPECT_FALSE(list->IsSelected(4));
}

TEST_F(XListWindow, ChoiceCellDownAndReturnSelectsOnce) {
    list->SelectAndFocusRow(1);
    Settle();
    wxUIActionSimulator sim;
    // The first two columns end at 140 + 110 = 250, so x = 244 lies 6 pixels inside the right edge
    // of the choice cell, on its button.
    sim.MouseMove(At(1, 140 + 110 - 6));
    Settle(5);
    sim.MouseDown();
    Settle(5);
    sim.MouseUp();
    Settle();
    ASSERT_NE(list->GetComboList(), nullptr);
    EXPECT_EQ(list->GetComboList()->GetListBox()->GetStringSelection(), "Medium");
    sim.Char(WXK_DOWN);
    Settle();
    EXPECT_NE(list->GetComboList(), nullptr);  // a key previews, the list stays
    EXPECT_EQ(list->GetCellText(1, 1), L"High");
    sim.Char(WXK_RETURN);
    Settle(30);
    EXPECT_EQ(list->GetComboList(), nullptr);
    EXPECT_EQ(list->GetCellText(1, 1), L"High");
    // Exactly one note for the whole sequence: selecting the row, opening the list and the preview
    // by the Down key add none, only the Return key does.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], (Note{WM_XLISTCTRL_COMBO_SELECTION, 1, 1}));
}

// The pop-up choice list as it shows on screen under the cell: whole lines, the cell's choice
// selected, its own scroll bar at the right.
TEST_F(XListWindow, ChoicePopUpPicture) {
    list->SelectAndFocusRow(1);
    Settle();
    wxUIActionSimulator sim;
    sim.MouseMove(At(1, 140 + 110 - 6));
    Settle(5);
    sim.MouseClick();
    Settle(30);
    CXComboList* popup = list->GetComboList();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->IsShownOnScreen());
    // Drawn by the toolkit itself off-screen: what the server's screen holds depends on timing.
    const wxSize size = popup->GetSize();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.x, size.y);
    cairo_t* cr = cairo_create(surface);
    gtk_widget_draw(popup->GetHandle(), cr);
    cairo_destroy(cr);
    // Cairo may hold back drawing, so the surface is flushed before its memory is read directly.
    cairo_surface_flush(surface);
    wxImage shot(size);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // A row may be longer than width times four bytes, so rows are stepped by the stride.
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            // RGB24 keeps each pixel in a native 32-bit word with red above green above blue:
            // 0x00C81428 becomes 200, 20, 40. The top byte is unused and is masked away.
            const uint32_t pixel = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
            shot.SetRGB(x, y, (pixel >> 16) & 255, (pixel >> 8) & 255, pixel & 255);
        }
    // The pixel memory belongs to the surface, so it is released only after the copy into shot is
    // complete.
    cairo_surface_destroy(surface);
    EXPECT_TRUE(MatchesReference(shot, "xlist-choice-popup"));
    sim.Char(WXK_ESCAPE);
    Settle(30);
}

TEST_F(XListWindow, ChoiceCellEscapeRestoresTheText) {
    list->SelectAndFocusRow(2);
    Settle();
    wxUIActionSimulator sim;
    sim.MouseMove(At(2, 140 + 110 - 6));
    Settle(5);
    sim.MouseClick();
    Settle();
    CXComboList* popup = list->GetComboList();
    ASSERT_NE(popup, nullptr);
    // Whole lines: the scroll bar's page is the visible line count, four choices at most.
    const int page = popup->GetScrollBarCtrl()->GetPageSize();
    EXPECT_GE(page, 1);
    EXPECT_LE(page, 4);
    // The range equals the number of choices in qualities, so it changes with that vector.
    EXPECT_EQ(popup->GetScrollBarCtrl()->GetRange(), 4);
    sim.Char(WXK_DOWN);
    Settle();
    // Row 2 starts at High, so Down previews Best. Escape then has to bring High back and leave
    // notes empty, in contrast to the Return key in the test above.
    EXPECT_EQ(list->GetCellText(2, 1), L"Best");
    sim.Char(WXK_ESCAPE);
    Settle(30);
    EXPECT_EQ(list->GetComboList(), nullptr);
    EXPECT_EQ(list->GetCellText(2, 1), L"High");
    EXPECT_TRUE(notes.empty());
}

TEST_F(XListWindow, HeaderCheckFlipsTheColumn) {
    EXPECT_EQ(list->GetHeaderCheck(0), 1);
    wxUIActionSimulator sim;
    sim.MouseMove(list->GetHeaderCtrl()->ClientToScreen(wxPoint(60, 6)));
    Settle(5);
    sim.MouseClick();
    Settle();
    EXPECT_EQ(list->GetHeaderCheck(0), 2);
    // Only rows 1 and 3 had been set checked. The count of five shows that the header's click
    // reaches the locked row 0 and the disabled row 4 as well.
    EXPECT_EQ(list->CountCheckedCells(0), 5);
    EXPECT_TRUE(list->GetHeaderCtrl()->SetOption(CXHeaderCtrl::kSpacing, 4));
    EXPECT_FALSE(list->GetHeaderCtrl()->SetOption(2, 4));
}

// Dragging the first column's right edge resizes it in the list too; the press is no click, so
// the header check stays.
TEST_F(XListWindow, HeaderEdgeDragResizesTheColumn) {
    CXHeaderCtrl* header = list->GetHeaderCtrl();
    ASSERT_EQ(header->GetColumnCount(), 3);
    EXPECT_EQ(header->GetColumnWidth(1), 110);
    wxUIActionSimulator sim;
    // The first column is 140 wide, so its right edge is at x = 140. Moving the pointer 30 pixels
    // in two steps makes the width 170.
    sim.MouseMove(header->ClientToScreen(wxPoint(140, 6)));
    Settle(5);
    sim.MouseDown();
    Settle(5);
    sim.MouseMove(header->ClientToScreen(wxPoint(155, 6)));
    Settle(5);
    sim.MouseMove(header->ClientToScreen(wxPoint(170, 6)));
    Settle(5);
    sim.MouseUp();
    Settle();
    EXPECT_EQ(list->Column(0).width, 170);
    EXPECT_EQ(header->GetColumnWidth(0), 170);
    EXPECT_EQ(list->ColumnLeft(1), 170);
    EXPECT_EQ(list->GetHeaderCheck(0), 1);
    // The unchanged order shows that the drag was not taken for moving a column.
    EXPECT_EQ(header->GetOrder(), (std::vector<int>{0, 1, 2}));

    // Columns the list adds or removes later reach the header.
    list->InsertColumn(1, L"Size", XListAlign::Right, 50);
    EXPECT_EQ(header->GetColumnCount(), 4);
    EXPECT_EQ(header->GetColumnText(1), L"Size");
    // The new column pushes Quality from index 1 to 2, where its width of 110 is found again.
    // Index 3 is then Done, the column deleted next.
    EXPECT_EQ(header->GetColumnWidth(2), 110);
    list->DeleteColumn(3);
    EXPECT_EQ(header->GetColumnCount(), 3);
    EXPECT_EQ(header->TotalWidth(), list->TotalWidth());
}

TEST_F(XListWindow, ChoiceWindowButton) {
    auto* button = new CChoiceWindowBtn(panel, wxID_ANY, "Options", wxPoint(10, 225), wxSize(80, 28));
    EXPECT_FALSE(button->IsEnabled());  // no choices
    button->AddChoice("Sub", 1);
    EXPECT_TRUE(button->IsEnabled());
    button->AddChoice("Hid", 0);
    button->RemoveChoice(7);  // outside: nothing
    EXPECT_EQ(button->GetChoiceCount(), 2);
    Settle();

    button->OpenPopup();
    Settle();
    // The same pointer is used after later openings too, so this test depends on the button
    // keeping one popup window.
    CChoiceWindow* popup = button->GetPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsShown());
    EXPECT_EQ(popup->GetSize().x, 80);  // short texts keep the button's width
    wxUIActionSimulator sim;
    popup->GetListCtrl()->SetFocus();  // the focus on its own list keeps it open
    Settle();
    EXPECT_TRUE(popup->IsShown());
    popup->GetListCtrl()->Check(1, true);
    popup->GetListCtrl()->SetFocus();
    // Here Escape keeps the change, unlike in the list's choice cell, where it restores the old
    // text.
    sim.Char(WXK_ESCAPE);  // commits like Enter
    Settle();
    EXPECT_FALSE(popup->IsShown());
    EXPECT_EQ(button->GetChoiceCheck(1), 1);

    button->AddChoice("A much longer choice text than the button is wide", 0);
    button->OpenPopup();
    Settle();
    EXPECT_GT(popup->GetSize().x, 80);
    popup->Dismiss();
    Settle();

    // Beside the button at the right edge of the work area: shifted back inside.
    const wxRect work = wxDisplay(0u).GetClientArea();
    // The button starts 10 pixels into the frame and is 80 wide, which leaves about 30 pixels to
    // its right. The popup, by now wider than 80, cannot fit there.
    frame->Move(work.GetRight() - 120, work.y + 40);
    Settle();
    button->SetOpenBeside(true);
    button->OpenPopup();
    Settle();
    EXPECT_LE(popup->GetScreenRect().GetRight(), work.GetRight());
    popup->Dismiss();
    Settle();
    button->RemoveAllChoices();
    EXPECT_FALSE(button->IsEnabled());
}

}  // namespace
}  // namespace XListWindowTest_cpp
