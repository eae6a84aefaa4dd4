// The grouping list on screen: a gallery of the seven modes and the table of contents against
// reference pictures, and real input through xdotool (band auto-scroll, keys, wheel, the group
// buttons and the table of contents).
#include "ControlsUI/SmallButtons.h"
#include "ControlsUI/grouping/GroupingListCtrl.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/settings.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include "ProgramTesting/ToolkitWaits.h"
#include "ReferenceImage.h"
#include "WindowTesting.h"

namespace GroupingListTest_cpp {
namespace {
namespace {

// A list that draws its items with their state and names its groups, as the subclasses do.
class DemoList : public CGroupingListCtrl {
public:
    using CGroupingListCtrl::CGroupingListCtrl;
    bool GetGroupText(int key, std::wstring& text) override {
        text = L"Group " + std::to_wstring(key % 100);
        return true;
    }
    void GetTocCountFormats(std::wstring& plural, std::wstring& singular) override {
        plural = L"%d files";
        singular = L"%d file";
    }
    void DrawRow(wxDC& dc, const wxRect& rect, int row) override {
        const Item_Tag& t = Model().Row(row);
        if (t.type == 1) {
            const wxRect inner = wxRect(rect).Deflate(Model().GetCellMargin());
            dc.SetPen(wxPen(t.flags & 1 ? *wxBLACK : wxColour(160, 160, 160)));
            dc.SetBrush(wxBrush(t.flags & 2 ? wxColour(120, 160, 230) : t.flags & 4 ? wxColour(220, 230, 250) : *wxWHITE));
            dc.DrawRectangle(inner);
            dc.SetFont(GetListFont());
            dc.SetTextForeground(*wxBLACK);
            dc.DrawLabel(std::to_wstring(t.index), inner, wxALIGN_CENTER);
            return;
        }
        CGroupingListCtrl::DrawRow(dc, rect, row);
    }
};

std::vector<Item_Tag> Groups(std::initializer_list<int> sizes) {
    std::vector<Item_Tag> rows;
    int ordinal = 0, id = 0;
    for (int size : sizes) {
        const int header = int(rows.size());
        Item_Tag h;
        h.type = 2;
        h.index = -1;
        h.group = ordinal;
        h.groupOrdinal = ordinal++;
        h.itemCount = size;
        rows.push_back(h);
        for (int k = 0; k < size; ++k) {
            Item_Tag t;
            t.group = header;
            t.index = id++;
            t.labelWidth = 40;
            rows.push_back(t);
        }
    }
    return rows;
}

std::vector<Item_Tag> Flat(int n) {
    std::vector<Item_Tag> rows(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        rows[size_t(i)].index = i;
        rows[size_t(i)].labelWidth = 40;
    }
    return rows;
}

const wxFont& TestFont() {
    static const wxFont font(wxFontInfo(8).Family(wxFONTFAMILY_SWISS));
    return font;
}

DemoList* MakeList(wxWindow* parent, const wxSize& size) {
    auto* list = new DemoList(parent, wxID_ANY, wxPoint(0, 0), size);
    list->SetListFont(TestFont());
    list->SetColors(RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 0, 200), RGB(40, 90, 200));
    list->Model().m_bAnimate = false;
    return list;
}

using testing_frame::Pump;
using testing_program::Output;
using testing_frame::PumpUntil;
using namespace std::chrono_literals;

std::string At(const wxWindow* window, wxPoint client) {
    const wxPoint p = window->ClientToScreen(client);
    return std::to_string(p.x) + " " + std::to_string(p.y);
}

}  // namespace

TEST(GroupingListWindow, GalleryOfModesAndToc) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "grouping gallery");
    frame->Show();  // the band captures the mouse
    const wxSize cell(240, 180);
    wxBitmap gallery(cell.x * 4, cell.y * 2, 24);
    wxMemoryDC out(gallery);
    out.SetBackground(*wxWHITE_BRUSH);
    out.Clear();
    for (int mode = 0; mode <= 6; ++mode) {
        DemoList* list = MakeList(frame, cell);
        list->Header()->InsertColumn(0, L"Name", 120);
        list->Header()->InsertColumn(1, L"Size", 60);
        list->Model().SetColumnsWidth(list->Header()->TotalWidth());
        list->Model().SetThumbnailSize(60, 50);
        const bool columns = mode == 2 || mode == 5;
        list->SetRows(columns ? Flat(15) : Groups({5, 7, 3}), !columns);
        list->SetViewMode(mode);
        list->Model().SelectRow(2, true, true);
        list->Model().SelectRow(3, false, false);
        list->Model().SetHotRow(4);
        list->Model().SetFocusedRow(3);
        list->DrawInsertionMark(5, false, false);
        if (mode == 0) {  // a band from free space over the first group
            list->Model().LButtonDown({230, 170}, false, false);
            list->Model().MouseMove({100, 40});
        }
        wxBitmap one(cell.x, cell.y, 24);
        {
            wxMemoryDC dc(one);
            list->Render(dc);
            if (list->Model().IsHeaderShown()) list->Header()->Render(dc);
        }
        out.DrawBitmap(one, (mode % 4) * cell.x, (mode / 4) * cell.y);
        if (mode == 0) list->Model().LButtonUp({100, 40});
        list->Destroy();
    }
    // The table of contents, its range over the second group.
    DemoList* owner = MakeList(frame, cell);
    CTOCListBox* toc = owner->TocWindow()->GetListBox();
    toc->ResetContent();
    const wchar_t* names[] = {L"Holidays", L"C:\\Photos\\2026\\December\\Family", L"Garden", L"Birthday"};
    for (int i = 0; i < 4; ++i) toc->AddItem({i, i}, names[i]);
    toc->SetSize(0, 0, cell.x, 4 * CTocState::kEntryHeight);
    toc->SetRange(1, 3, 2, 1);
    for (int i = 0; i < 4; ++i)
        toc->RenderEntry(out, wxRect(3 * cell.x, cell.y + i * CTocState::kEntryHeight, cell.x, CTocState::kEntryHeight), i);
    out.SelectObject(wxNullBitmap);
    EXPECT_TRUE(MatchesReference(gallery.ConvertToImage(), "grouping-list"));
    frame->Destroy();
    wxTheApp->Yield(true);
}

class GroupingListInput : public ::testing::Test {
protected:
    void SetUp() override {
        if (Output("command -v xdotool").empty()) GTEST_SKIP() << "xdotool is missing";
        frame_ = new wxFrame(nullptr, wxID_ANY, "grouping input", wxPoint(40, 40), wxSize(400, 360));
        list_ = MakeList(frame_, frame_->GetClientSize());
        frame_->Show();
        ASSERT_TRUE(PumpUntil([this] { return frame_->IsShownOnScreen(); }));
        list_->SetSize(frame_->GetClientSize());
        list_->SetRows(Groups({30, 30, 30}), true);
        list_->SetFocus();
        // The clicks and keys of the tests go to the list once it is on the screen at its size
        // and has the keys.
        ASSERT_TRUE(PumpUntil([this] {
            return list_->IsShownOnScreen() && list_->GetClientSize() == frame_->GetClientSize() && list_->HasFocus();
        }));
    }
    void TearDown() override {
        if (frame_) frame_->Destroy();
        wxTheApp->Yield(true);
    }
    wxFrame* frame_ = nullptr;
    DemoList* list_ = nullptr;
    // Paints a test counts: a member, since the list may still paint while the frame goes.
    int paints_ = 0;
};

TEST_F(GroupingListInput, BandAutoScrollsAndSelectsBelow) {
    CGroupingListModel& m = list_->Model();
    ASSERT_TRUE(m.VScroll().visible);
    const int lastInView = m.LastVisibleRow();
    // Free space right of the cells of the first line.
    const int x = m.CellsPerLine() * 75 + 5;
    Output("xdotool mousemove " + At(list_, {x, 40}) + " mousedown 1");
    ASSERT_TRUE(PumpUntil([&] { return m.IsBandActive() && list_->HasCapture(); })) << "the press on free space";
    Output("xdotool mousemove " + At(list_, {x - 20, 60}));
    Pump(50ms);  // the pointer's pace, as a hand moves
    Output("xdotool mousemove " + At(list_, {40, list_->GetClientSize().y + 40}));
    EXPECT_TRUE(PumpUntil([&] { return m.VScroll().pos > 100; }));
    Output("xdotool mouseup 1");
    EXPECT_TRUE(PumpUntil([&] { return !m.IsBandActive(); }));
    EXPECT_GT(*m.SelectedRows().rbegin(), lastInView);
}

TEST_F(GroupingListInput, KeysWheelAndGroupNavigation) {
    CGroupingListModel& m = list_->Model();
    const std::string id = Output("xdotool search --all --pid " + std::to_string(getpid()) + " --name 'grouping input'");
    Output("xdotool windowfocus --sync " + id.substr(0, id.find('\n')) + " 2>/dev/null");
    Output("xdotool mousemove " + At(list_, {30, 60}) + " click 1");
    ASSERT_TRUE(PumpUntil([&] { return m.GetFocusedRow() == 1; }));
    Output("xdotool key shift+Right shift+Right");
    EXPECT_TRUE(PumpUntil([&] { return m.GetSelectedCount() == 3; }));
    Output("xdotool key ctrl+Right");
    EXPECT_TRUE(PumpUntil([&] { return m.GetFocusedRow() == 4; }));
    EXPECT_EQ(m.GetSelectedCount(), 3);  // Ctrl moves the focus only
    Output("xdotool key Down");
    EXPECT_TRUE(PumpUntil([&] { return m.GetSelectedCount() == 1 && m.GetFocusedRow() > 4; }));

    Output("xdotool mousemove " + At(list_, {100, 150}) + " click 5");
    EXPECT_TRUE(PumpUntil([&] { return m.VScroll().pos > 0; }));
    Output("xdotool click 4");
    EXPECT_TRUE(PumpUntil([&] { return m.VScroll().pos == 0; }));

    // The next-group button scrolls the second header to the top.
    auto centre = [](wxWindow* w) { return w->GetPosition() + wxPoint(w->GetSize().x / 2, w->GetSize().y / 2); };
    ASSERT_TRUE(list_->NextGroupButton()->IsShown());
    Output("xdotool mousemove " + At(list_, centre(list_->NextGroupButton())) + " click 1");
    EXPECT_TRUE(PumpUntil([&] { return m.FirstVisibleRow() == 31; }));
    Output("xdotool mousemove " + At(list_, centre(list_->PreviousGroupButton())) + " click 1");
    EXPECT_TRUE(PumpUntil([&] { return m.FirstVisibleRow() == 0; }));

    // The table of contents opens; choosing the third group scrolls it to the top and hides it.
    Output("xdotool mousemove " + At(list_, centre(list_->TocButton())) + " click 1");
    ASSERT_TRUE(PumpUntil([&] { return list_->TocWindow()->IsShown(); }));
    CTOCListBox* toc = list_->TocWindow()->GetListBox();
    ASSERT_TRUE(PumpUntil([&] { return toc->IsShownOnScreen(); }));
    Output("xdotool mousemove " + At(toc, {60, 2 * CTocState::kEntryHeight + 10}) + " click 1");
    EXPECT_TRUE(PumpUntil([&] { return m.FirstVisibleRow() == 62 && !list_->TocWindow()->IsShown(); }));
}

TEST_F(GroupingListInput, CollapseAndExpandAnimateOnScreen) {
    CGroupingListModel& m = list_->Model();
    m.m_bAnimate = true;
    int& frames = paints_;
    list_->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
        ++frames;
        e.Skip();
    });
    m.ToggleGroup(0);
    EXPECT_GT(frames, 3);
    EXPECT_EQ(m.Row(31).top, 30);  // the second header moved up under the first
    m.ToggleGroup(0);
    EXPECT_EQ(m.Row(1).laidOut, 1);
    EXPECT_GT(m.Row(31).top, 30);
}

// Collapsing the middle group with the view at its end: the rows above come down while the rest
// rise, frame by frame, and the list ends scrolled up by the top band's distance.
TEST_F(GroupingListInput, TwoBandCollapseOnScreen) {
    CGroupingListModel& m = list_->Model();
    m.m_bAnimate = true;
    m.OnVScroll(GL_THUMBTRACK, m.VScroll().Limit());
    const int pos = m.VScroll().pos;
    const auto bands = m.GroupCollapseBands(31);
    ASSERT_GT(bands.above, 0);
    int& frames = paints_;
    list_->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
        ++frames;
        e.Skip();
    });
    m.ToggleGroup(31);
    EXPECT_GE(frames, int(CGroupingListModel::TwoBandOffsets(bands.above, bands.below).size()));
    EXPECT_EQ(m.VScroll().pos, pos - bands.above);
    EXPECT_EQ(m.Row(62).top, m.Row(31).bottom);
}

namespace {

void Mouse(wxWindow* window, wxEventType type, int x, int y, bool down) {
    wxMouseEvent event(type);
    event.SetPosition({x, y});
    event.m_leftDown = down;
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
}

}  // namespace

TEST_F(GroupingListInput, HeaderResizesAndReorders) {
    CHeaderWnd* header = list_->Header();
    header->InsertColumn(0, L"Name", 100);
    header->InsertColumn(1, L"Size", 60);
    list_->ApplyColumnWidths();
    list_->SetViewMode(1);
    std::vector<int> messages;
    list_->Bind(EVT_CONTROL_NOTIFY, [&](CControlEvent& e) {
        messages.push_back(e.Message());
        e.Skip();
    });
    // Dragging the first column's right edge 40 pixels wider: the rows follow.
    Mouse(header, wxEVT_LEFT_DOWN, 100, 10, true);
    Mouse(header, wxEVT_MOTION, 140, 10, true);
    Mouse(header, wxEVT_LEFT_UP, 140, 10, false);
    EXPECT_EQ(header->GetColumnWidth(0), 140);
    EXPECT_EQ(list_->Model().Row(1).right - list_->Model().Row(1).left, 200);
    // Dragging the second column onto the first puts it first and tells the list's subclasses.
    Mouse(header, wxEVT_LEFT_DOWN, 170, 10, true);
    Mouse(header, wxEVT_MOTION, 20, 10, true);
    Mouse(header, wxEVT_LEFT_UP, 20, 10, false);
    EXPECT_EQ(header->GetOrder(), (std::vector<int>{1, 0}));
    EXPECT_TRUE(PumpUntil([&] {
        return std::find(messages.begin(), messages.end(), int(WM_GL_COLUMNORDER)) != messages.end();
    }));
    EXPECT_EQ(header->ColumnAt(10), 1);
}

// The real pointer over the header: the column under it is drawn hot, leaving clears it, and a
// press on a column's right edge dragged sideways resizes that column.
TEST_F(GroupingListInput, HeaderHotTracksThePointer) {
    CHeaderWnd* header = list_->Header();
    header->InsertColumn(0, L"Name", 100);
    header->InsertColumn(1, L"Size", 60);
    list_->ApplyColumnWidths();
    list_->SetViewMode(1);
    ASSERT_TRUE(PumpUntil([&] { return header->IsShownOnScreen(); }));
    auto colourAt = [&](int x) {
        wxBitmap bitmap(header->GetClientSize(), 24);
        {
            wxMemoryDC dc(bitmap);
            header->Render(dc);
        }
        const wxImage image = bitmap.ConvertToImage();
        return wxColour(image.GetRed(x, 3), image.GetGreen(x, 3), image.GetBlue(x, 3));
    };
    const wxColour face = colourAt(130);

    // The pointer's arrival from outside the header lights the column at once.
    Output("xdotool mousemove " + At(header, {130, 10}));
    ASSERT_TRUE(PumpUntil([&] { return header->HotColumn() == 1; }));
    EXPECT_EQ(colourAt(130), wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT));
    EXPECT_EQ(colourAt(50), face);
    // A path in steps, as a hand moves: the toolkit holds back a motion until the next comes.
    for (int x : {90, 70, 50}) {
        Output("xdotool mousemove " + At(header, {x, 10}));
        Pump(50ms);
    }
    EXPECT_TRUE(PumpUntil([&] { return header->HotColumn() == 0; }));
    Output("xdotool mousemove " + At(list_, {50, 150}));
    EXPECT_TRUE(PumpUntil([&] { return header->HotColumn() == -1; }));
    EXPECT_EQ(colourAt(50), face);

    Output("xdotool mousemove " + At(header, {100, 10}) + " mousedown 1");
    ASSERT_TRUE(PumpUntil([&] { return header->HasCapture(); })) << "the press on the column's edge";
    Output("xdotool mousemove " + At(header, {120, 10}));
    Pump(50ms);  // the drag's pace, as a hand moves
    Output("xdotool mousemove " + At(header, {130, 10}) + " mouseup 1");
    EXPECT_TRUE(PumpUntil([&] { return header->GetColumnWidth(0) == 130; }));
    EXPECT_EQ(list_->Model().Row(1).right - list_->Model().Row(1).left, 190);
    EXPECT_EQ(header->GetOrder(), (std::vector<int>{0, 1}));
}

TEST_F(GroupingListInput, TocArrowsScrollAndLeavingHides) {
    std::vector<int> sizes(40, 3);
    std::vector<Item_Tag> rows;
    for (size_t g = 0; g < sizes.size(); ++g) {
        auto group = Groups({3});
        group[0].groupOrdinal = group[0].group = int(g);
        for (auto& t : group)
            if (t.type == 1) t.group = int(rows.size());
        rows.insert(rows.end(), group.begin(), group.end());
    }
    list_->SetRows(rows, true);
    list_->ShowToc();
    CTOCWnd* toc = list_->TocWindow();
    ASSERT_TRUE(PumpUntil([&] { return toc->IsShownOnScreen(); }));
    ASSERT_TRUE(toc->DownButton()->IsShown());
    EXPECT_EQ(toc->DownButton()->GetSize().y, CTOCWnd::kButtonHeight);
    // 40 entries want 1440 pixels: 800 at most, cut at the screen's bottom when it starts at the
    // previous-group button.
    const wxRect screen = wxDisplay(0u).GetGeometry();
    EXPECT_LE(toc->GetSize().y, 800);
    EXPECT_LE(toc->GetScreenRect().GetBottom(), screen.GetBottom());
    EXPECT_GE(toc->GetScreenRect().GetTop(), screen.GetTop());
    CTOCListBox* list = toc->GetListBox();
    const size_t top = list->GetVisibleRowsBegin();
    const wxPoint down = toc->DownButton()->GetPosition() + wxPoint(20, 9);
    // From the list onto the arrow: the pop-up stays; resting there scrolls the entries.
    Output("xdotool mousemove " + At(toc, {20, 100}));
    Pump(100ms);  // the pointer's pace: it passes over the list on its way
    Output("xdotool mousemove " + At(toc, down));
    EXPECT_TRUE(PumpUntil([&] { return list->GetVisibleRowsBegin() > top + 2; }));
    EXPECT_TRUE(toc->IsShown());
    EXPECT_TRUE(toc->UpButton()->IsActive());
    // Leaving the window tells the list, which hides it.
    Output("xdotool mousemove " + At(toc, {-60, down.y}));
    EXPECT_TRUE(PumpUntil([&] { return !toc->IsShown(); }));
}

}  // namespace
}  // namespace GroupingListTest_cpp
