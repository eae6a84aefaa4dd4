// The tone controls in windows: their galleries against reference pictures, and real mouse and
// keyboard input through the action simulator.
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/edits/NumericEdit.h"
#include "ControlsUI/tone/CurveControl.h"
#include "ControlsUI/tone/HistogramDisplay.h"
#include "ControlsUI/tone/HistogramDlg.h"
#include "ControlsUI/tone/HistogramMarker.h"
#include "Foundation/ResourceModule.h"

#include <gtest/gtest.h>

#include "WindowTesting.h"

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "ReferenceImage.h"

namespace ToneControlsTest_cpp {
namespace {
namespace {

// Smooth hills, a different one per channel.
CHistogramSet Hills(double shift) {
    // Each channel is a bell curve on a floor of 20, so bins run from 20 to 1020: 1020 at the
    // centre and, 28 bins away, 1000/e + 20 = 387. Hills(25) puts the centres at 95, 155, 165 and
    // 120; the last channel ignores the shift.
    std::vector<int32_t> c[4];
    const double centres[4] = {70 + shift, 130 + shift, 190 - shift, 120};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 256; ++i)
            c[k].push_back(int32_t(1000 * std::exp(-std::pow((i - centres[k]) / 28.0, 2)) + 20));
    CHistogramSet set;
    set.SetData(c[0].data(), c[1].data(), c[2].data(), c[3].data(), 256, 65536);
    return set;
}

// A frame with a panel that records the controls' notifications.
class ToneWindows : public ::testing::Test {
protected:
    // The frame stays hidden here: the galleries draw straight into a bitmap, while a test that
    // sends real input has to call Show first.
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "tone", wxPoint(0, 0), wxSize(520, 420));
        panel = new wxPanel(frame);
        // One notification appends to all three vectors, so the same index in messages, firsts and
        // seconds belongs to the same event.
        panel->Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& e) {
            messages.push_back(e.Message());
            firsts.push_back(e.First());
            seconds.push_back(e.Second());
        });
    }
    void TearDown() override {
        // The panel and the controls go with the frame, which is why no test deletes what it
        // creates with new. A frame is deleted only once the event loop gets to it, so events run
        // here while the vectors the handler writes to still exist.
        frame->Destroy();
        Settle(2);
        // The default module is shared by the whole process, and HistogramGallery points it at a
        // local object.
        SetDefaultResourceModule(nullptr);
    }
    int Count(int message) const { return int(std::count(messages.begin(), messages.end(), message)); }
    void Show() {
        frame->Show();
        frame->Raise();
        Settle();
    }
    // Points are in the window's client coordinates and may lie outside it. Events are settled
    // after each step so that the control handles each move by itself; moves sent back to back can
    // be merged, and the points between would be lost.
    void Drag(wxWindow* window, wxPoint from, const std::vector<wxPoint>& through) {
        wxUIActionSimulator sim;
        sim.MouseMove(window->ClientToScreen(from));
        Settle(5);
        sim.MouseDown();
        Settle(5);
        for (const wxPoint& p : through) {
            sim.MouseMove(window->ClientToScreen(p));
            Settle(5);
        }
        sim.MouseUp();
        Settle(5);
    }

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    std::vector<int> messages;
    std::vector<long> firsts, seconds;
};

}  // namespace

// Five states of the display side by side, light colours in the upper row and dark in the lower,
// drawn into one picture of 800 by 180 pixels.
TEST_F(ToneWindows, HistogramGallery) {
    ResourceModule strings;
    strings.SetString(HistogramDisplay::kNoHistogramText, L"No histogram");
    SetDefaultResourceModule(&strings);
    const wxSize cell(160, 90);
    wxBitmap bitmap(cell.x * 5, cell.y * 2, 24);
    wxMemoryDC dc(bitmap);
    const HistogramLevels levels{2.2, 230, 20, 240, 10};
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 5; ++col) {
            auto* display = new HistogramDisplay(panel, wxID_ANY, wxPoint(0, 0), cell);
            display->Plot().backgroundTop = row ? RGB(40, 40, 48) : RGB(250, 250, 250);
            display->Plot().backgroundBottom = row ? RGB(10, 10, 12) : RGB(200, 205, 215);
            display->Plot().textColor = row ? RGB(230, 230, 230) : RGB(0, 0, 0);
            CHistogramSet a = Hills(0), b = Hills(25);
            display->SetHistogram(&a);
            display->SetDisplay(3, 1, 1, 1, col != 1, nullptr, 0);
            switch (col) {
                case 1:  // compare
                    display->Plot().histogramB = b;
                    display->SetCompareMode(1);
                    break;
                case 2:  // levels, not smooth
                    display->SetDisplay(0, 1, 0, 0, 1, &levels, 0);
                    display->Plot().smooth = false;
                    break;
                case 3:  // a selection being dragged, with a baseline
                    display->Plot().showBaseline = true;
                    // The move repeated after the press is needed: the first move with the button
                    // down sets the fixed end, so without it the range would start at 100. The
                    // button is not released, so the display is drawn in mid-drag.
                    display->Plot().MouseMove(40, 0, cell.x);
                    display->Plot().ButtonDown();
                    display->Plot().MouseMove(40, 0, cell.x);
                    display->Plot().MouseMove(100, 0, cell.x);
                    break;
                case 4:  // no histogram, framed
                    display->ShowFrame(1);
                    // An empty image takes away the histogram set above, and the display falls
                    // back to the text from the string module.
                    display->SetImage(CDIBPtr());
                    break;
            }
            // Each display draws from its own (0, 0); moving the origin puts it in its cell.
            dc.SetDeviceOrigin(col * cell.x, row * cell.y);
            display->Draw(dc, cell);
        }
    }
    // The bitmap has to leave the DC before its pixels are read.
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    // Dark background: the luminance curve is white-ish, the bar runs to white at the right.
    EXPECT_GT(image.GetRed(cell.x - 3, 2 * cell.y - 3), 200);
    // Row 177 of 180 crosses the bar at the bottom of the dark first cell; x 3 is its black end.
    EXPECT_LT(image.GetRed(3, 2 * cell.y - 3), 40);
    EXPECT_TRUE(MatchesReference(image, "tone-histograms"));
}

TEST_F(ToneWindows, CurveAndMarkerGallery) {
    const wxSize cell(128, 128);
    wxBitmap bitmap(cell.x * 4, cell.y + 24, 24);
    wxMemoryDC dc(bitmap);
    // A new bitmap's pixels are undefined, and the marker strip covers only 300 of the 512
    // columns, so the rest must be filled for the comparison to be repeatable.
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    CHistogramSet set = Hills(0);
    int reference[256];
    // The wave stays inside the 0 to 255 range: it peaks at 227 near i = 63 and bottoms out at 29
    // near i = 188.
    for (int i = 0; i < 256; ++i) reference[i] = 128 + int(100 * std::sin(i / 40.0));
    for (int background = 0; background < 4; ++background) {
        auto* curve = new CCurveControl(panel, wxID_ANY, wxPoint(0, 0), cell);
        curve->SetBackground(background);
        curve->SetPoints({{0, 120}, {40, 70}, {90, 50}, {128, 10}});
        curve->SetHistogram(&set);
        curve->SetChannel(background);
        curve->ShowHistogram(1);
        curve->SetGamma(2.2);
        curve->ShowGamma(1);
        curve->SetReference(reference);
        curve->ShowReference(1);
        curve->ShowMarker(1);
        curve->SetMarkerPos(0.3f + 0.1f * float(background));
        dc.SetDeviceOrigin(background * cell.x, 0);
        curve->Draw(dc);
    }
    auto* marker = new CHistogramMarker;
    ASSERT_TRUE(marker->Create(panel, wxID_ANY, wxPoint(0, 0), wxSize(300, 20)));
    marker->SetLevels(30, 220, 0.6);
    // The strip starts two rows under the curves, so it takes rows 130 to 149 of the 152.
    dc.SetDeviceOrigin(0, cell.y + 2);
    marker->Draw(dc);
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    // The black marker's triangle: 19 rows from its apex, 37 pixels across its base.
    const int bx = marker->ValueToX(30);
    // The strip is drawn at x origin 0, so the marker's own x is also the picture's x; y is ten
    // rows into the strip.
    EXPECT_EQ(image.GetRed(bx, cell.y + 2 + 10), 0);
    EXPECT_TRUE(MatchesReference(image, "tone-curves"));
}

TEST_F(ToneWindows, DraggingOnTheDisplaySelectsARange) {
    auto* display = new HistogramDisplay(panel, wxID_ANY, wxPoint(10, 10), wxSize(257, 100));
    CHistogramSet set = Hills(0);
    display->SetHistogram(&set);
    IHistogramView* view = display;
    EXPECT_EQ(view->GetRefCount(), 1);
    EXPECT_EQ(view->GetWindowHandle(), display);
    Show();
    // The drag runs right to left, and the range still comes back with the lower level first: x 60
    // gives 59 / 256 × 255 + 0.5 = 59.27, cut to 59. The press at 200 leaves no trace in the
    // result.
    Drag(display, {200, 50}, {{150, 50}, {60, 50}});
    // The first move after the press sets the first end: level (150 - 1) / 256 × 255 + 0.5.
    EXPECT_EQ(view->GetSelectionStart(), 59);
    EXPECT_EQ(view->GetSelectionEnd(), 148);
    EXPECT_GE(Count(HistogramDisplay::kSelectionChanged), 3);
    // A capture left behind after the release would keep sending the mouse to this display.
    EXPECT_FALSE(display->HasCapture());

    view->EnableSelection(0);
    Drag(display, {30, 50}, {{90, 50}});
    EXPECT_EQ(view->GetSelectionStart(), view->GetSelectionEnd()) << "moves alone pick one level";
}

TEST_F(ToneWindows, CurvePointsAddedDraggedAndRemovedNotify) {
    auto* curve = new CCurveControl(panel, wxID_ANY, wxPoint(10, 10), wxSize(256, 200));
    Show();
    // Add a point, drag it, then drag it out of the top: each step tells the parent.
    Drag(curve, {128, 150}, {{128, 140}});
    // The curve starts with its two end points, so the press on an empty spot makes the third, and
    // index 1 is the new one between them.
    ASSERT_EQ(curve->State().Points().GetSize(), 3);
    EXPECT_EQ(curve->State().Points()[1].y, 140);
    const int afterAdd = Count(CCurveControl::CVN_CHANGED);
    EXPECT_GE(afterAdd, 2);
    // The press has to land on the point where the first drag left it, or it would add another.
    // The last move, 20 pixels above the window, is what removes it.
    Drag(curve, {128, 140}, {{130, 100}, {130, -20}});
    EXPECT_EQ(curve->State().Points().GetSize(), 2);
    // At least two more notices: one for the move to (130, 100) and one for the removal.
    EXPECT_GT(Count(CCurveControl::CVN_CHANGED), afterAdd + 1);
    // With only the end points left the curve is the straight line again, so level 128 maps to
    // itself.
    EXPECT_EQ(curve->Sample(256)[128], 128);
    EXPECT_TRUE(RegisterCurveControlClass());
}

TEST_F(ToneWindows, DraggingTheGreyMarkerTellsItsValue) {
    auto* placeholder = new wxStaticText(panel, 4321, "marker", wxPoint(10, 200), wxSize(300, 20));
    auto* marker = new CHistogramMarker;
    // The marker takes over the placeholder's id and rectangle, checked below.
    ASSERT_TRUE(marker->ReplaceControl(placeholder, 4321));
    EXPECT_EQ(marker->GetId(), 4321);
    EXPECT_EQ(marker->GetRect(), wxRect(10, 200, 300, 20));
    Show();
    const int greyX = marker->ValueToX(128);
    Drag(marker, {greyX, 10}, {{greyX + 20, 10}, {greyX + 40, 10}});
    ASSERT_GE(Count(CHistogramMarker::HMN_MOVED), 2);
    // The last notice of the drag carries the final value twice: in the high word of the second
    // parameter, whose low word names the marker, and in the high word of the first, whose low
    // word is the proportional flag.
    const size_t last = messages.size() - 1;
    EXPECT_EQ(messages[last], CHistogramMarker::HMN_MOVED);
    EXPECT_EQ(seconds[last] & 0xFFFF, CHistogramMarkerState::kGrey);
    EXPECT_EQ((seconds[last] >> 16) & 0xFFFF, marker->GetMarker(CHistogramMarkerState::kGrey));
    EXPECT_EQ((firsts[last] >> 16) & 0xFFFF, marker->GetMarker(CHistogramMarkerState::kGrey));
    EXPECT_EQ(firsts[last] & 0xFFFF, 1) << "proportional";
    EXPECT_GT(marker->GetMarker(CHistogramMarkerState::kGrey), 150);

    // A double click names the marker under the pointer, and none away from them.
    const auto doubleClick = [&](int x, int y) {
        // The event is processed before ProcessWindowEvent returns, so the newest recorded notice
        // is read at once, without settling.
        wxMouseEvent event(wxEVT_LEFT_DCLICK);
        event.SetEventObject(marker);
        event.SetPosition(wxPoint(x, y));
        marker->ProcessWindowEvent(event);
        EXPECT_EQ(messages.back(), CHistogramMarker::HMN_DBLCLK);
        return seconds.back();
    };
    const int whiteX = marker->ValueToX(255);
    // Same packing as for a move: marker in the low word, value in the high word.
    EXPECT_EQ(doubleClick(whiteX, 5), long(MAKELONG(CHistogramMarkerState::kWhite, 255)));
    EXPECT_EQ(doubleClick(whiteX - 30, 0), 0);

    // The top, 181, is one row below the 180 passed in, the width adds up to 336, and the height
    // of 20 is kept.
    EXPECT_TRUE(marker->PlaceBelow({10, 40, 310, 180}));
    EXPECT_EQ(marker->GetRect(), wxRect(10, 181, 10 + 310 + 2 * 19 - 10 - 2 - 10, 20));
}

TEST_F(ToneWindows, HistogramDialogFieldsAndChannel) {
    auto* display = new HistogramDisplay(panel, wxID_ANY, wxPoint(10, 10), wxSize(200, 100));
    auto* dialog = new CHistogramDlg(panel);
    dialog->SetHistogramDisplay(display);
    // Equal ends of the range are shown as a single number, different ones as a pair.
    dialog->SetStatistics(12, 12, 50.0, 25.5, 24.5, 100, 101, 7, 8, 9);
    const auto text = [&](int id) { return dialog->FindWindow(id)->GetLabel(); };
    EXPECT_EQ(text(CHistogramDlg::kRange), "12");
    // The three counts at the end come in the opposite order to the three percentages: 50.0 goes
    // with 9, 25.5 with 8 and 24.5 with 7.
    dialog->SetStatistics(12, 40, 50.0, 25.5, 24.5, 100, 101, 7, 8, 9);
    EXPECT_EQ(text(CHistogramDlg::kRange), "12-40");
    EXPECT_EQ(text(CHistogramDlg::kInside), "50.00 (9)");
    EXPECT_EQ(text(CHistogramDlg::kBelow), "25.50 (8)");
    EXPECT_EQ(text(CHistogramDlg::kAbove), "24.50 (7)");
    EXPECT_EQ(text(CHistogramDlg::kMean), "100");
    EXPECT_EQ(text(CHistogramDlg::kMedian), "101");

    auto* combo = static_cast<wxComboBox*>(dialog->FindWindow(CHistogramDlg::kChannel));
    ASSERT_EQ(combo->GetCount(), 4u);
    // Combo index and the channel code sent to the parent. The two orders differ, only index 2
    // keeps its number, so passing the index on unchanged would fail.
    const std::pair<int, long> choices[] = {{1, 0}, {3, 1}, {2, 2}, {0, 3}};
    for (auto [index, code] : choices) {
        // Selecting from code sends no event, so the one a user's choice would cause is built by
        // hand.
        combo->SetSelection(index);
        wxCommandEvent event(wxEVT_COMBOBOX, CHistogramDlg::kChannel);
        event.SetEventObject(combo);
        event.SetInt(index);
        combo->GetEventHandler()->ProcessEvent(event);
        ASSERT_EQ(messages.back(), CHistogramDlg::kChannelChanged);
        EXPECT_EQ(firsts.back(), code) << combo->GetString(unsigned(index));
    }

    // Without an image the listed controls are disabled, while the range field stays enabled.
    dialog->SetImage(CDIBPtr());
    for (int id : {17003, 17004, 17006, 17008, 17009, 17011, 17012, 17013, 17014, 17015, 17016, 17017, 17018})
        EXPECT_FALSE(dialog->FindWindow(id)->IsEnabled()) << id;
    EXPECT_TRUE(dialog->FindWindow(CHistogramDlg::kRange)->IsEnabled());
    // Enabling works on its own, although there is still no image.
    dialog->EnableControls(true);
    EXPECT_TRUE(dialog->FindWindow(17011)->IsEnabled());

    // The dialog passes the colour on to the attached display and sets both ends of the gradient,
    // which makes the background flat.
    dialog->SetHistogramBkColor(RGB(1, 2, 3));
    dialog->SetHistogramTextColor(RGB(4, 5, 6));
    EXPECT_EQ(display->Plot().backgroundTop, RGB(1, 2, 3));
    EXPECT_EQ(display->Plot().backgroundBottom, RGB(1, 2, 3));
    EXPECT_EQ(display->Plot().textColor, RGB(4, 5, 6));
    dialog->SetBkColor(RGB(10, 20, 30));
    EXPECT_EQ(dialog->FindWindow(CHistogramDlg::kMean)->GetBackgroundColour(), wxColour(10, 20, 30));
}

TEST_F(ToneWindows, NumericEditTypesWithTheSeparator) {
    auto* edit = new CNumericEdit;
    // The separator is set before the window is created.
    edit->SetSeparator(L",");
    ASSERT_TRUE(edit->Create(panel, wxID_ANY, "", wxPoint(10, 10), wxSize(120, -1)));
    Show();
    edit->SetFocus();
    Settle();
    wxUIActionSimulator sim;
    // Traced key by key: the leading comma becomes "0,", 5 is taken, the letter, the minus and the
    // second comma are dropped, and 7 ends it as "0,57".
    sim.Text(",5a-,7");
    Settle();
    EXPECT_EQ(edit->GetText(), "0,57");
    EXPECT_DOUBLE_EQ(edit->GetValue(), 0.57);
    // A whole number is written with two decimals, 2.5 with just the one it needs.
    edit->SetValue(3.0);
    EXPECT_EQ(edit->GetText(), "3,00");
    edit->SetValue(2.5);
    EXPECT_EQ(edit->GetText(), "2,5");
}

}  // namespace
}  // namespace ToneControlsTest_cpp
