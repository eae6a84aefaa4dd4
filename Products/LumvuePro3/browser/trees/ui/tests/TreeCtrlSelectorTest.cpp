// The easy-select strip beside its tree: clicks on markers toggle the row's item, clicks beside
// rows that cannot be selected or below the rows change nothing, the markers stay on their rows
// after a font change and a scroll, the tooltip is cut; and the tree with its strip in the light
// and the dark scheme, compared with reference pictures.
#include "BrowserTreesUI/BaseTreeCtrl.h"
#include "BrowserTreesUI/TreeCtrlSelector.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/ControlEvents.h"
#include "LooksRight.h"
#include "ScreenCapture.h"
#include "ReferenceImage.h"
#include "WindowTesting.h"

namespace TreeCtrlSelectorTest_cpp {
namespace {
namespace {

constexpr uintptr_t kUnselectable = 99;

class StripTree : public CBaseTreeCtrl {
public:
    using CBaseTreeCtrl::CBaseTreeCtrl;
    TreeItem pinnedHot;
    bool CanSelectItem(const TreeItem& item) const override {
        return CBaseTreeCtrl::CanSelectItem(item) && GetItemData(item) != kUnselectable;
    }

protected:
    bool IsHotItem(const TreeItem& item) const override {
        return (pinnedHot && item == pinnedHot) || CBaseTreeCtrl::IsHotItem(item);
    }
};

// A frame read back from the X server by a tool of its own.
wxImage Capture(const wxWindow* window) { return CaptureFromScreen(window); }

wxBitmap Square(const wxColour& fill, int size = 16, const wxColour& frame = wxNullColour) {
    wxBitmap bitmap(size, size, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(fill));
    dc.Clear();
    if (frame.IsOk()) {
        dc.SetPen(wxPen(frame));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(0, 0, size, size);
    }
    return bitmap;
}

class Strip : public ::testing::Test {
protected:
    wxFrame* frame = nullptr;
    CTreeCtrlSelector* strip = nullptr;
    StripTree* tree = nullptr;
    std::vector<long> actions;
    std::vector<TreeItem> rows;
    TreeItem locked;
    int paints = 0;

    void SetUp() override {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        ApplyUiColorScheme(0);
        frame = new wxFrame(nullptr, wxID_ANY, "strip", wxPoint(0, 0), wxSize(260, 240));
        auto* panel = new wxWindow(frame, wxID_ANY, wxPoint(0, 0), wxSize(260, 240));
        panel->Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& e) {
            if (e.Message() == kTreeSelChangedMessage) actions.push_back(e.First());
        });
        strip = new CTreeCtrlSelector(panel, wxID_ANY, &Bundle(), wxPoint(0, 0), wxSize(22, 240));
        tree = new StripTree(panel, wxID_ANY, strip, wxPoint(22, 0), wxSize(238, 240));
        strip->SetTree(tree);
        strip->Bind(wxEVT_PAINT, [this](wxPaintEvent& e) {
            ++paints;
            e.Skip();
        });
        frame->Show();
        Settle();
    }
    void TearDown() override {
        frame->Destroy();
        Settle(2);
    }
    void Fill(int count) {
        for (int i = 0; i < count; ++i) {
            TreeItemSpec spec;
            spec.text = wxString::Format("folder %02d", i);
            spec.data = i == 2 ? kUnselectable : 1;
            rows.push_back(tree->InsertItem(spec));
        }
        locked = rows.size() > 2 ? rows[2] : TreeItem();
        Settle();
    }
    wxPoint StripPoint(const TreeItem& item) const {
        const wxRect r = tree->GetItemRect(item);
        const wxPoint screen = tree->ClientToScreen(wxPoint(0, r.y + r.height / 2));
        return wxPoint(strip->GetScreenPosition().x + 11, screen.y);
    }
    void Click(const wxPoint& at) {
        wxUIActionSimulator sim;
        sim.MouseMove(at);
        Settle(3);
        sim.MouseClick();
        Settle(8);
    }
    // Every marker's middle is its row's middle, in screen pixels.
    void ExpectMarkersOnTheirRows(const char* when) {
        const auto markers = strip->VisibleRows();
        ASSERT_FALSE(markers.empty()) << when;
        for (const auto& row : markers) {
            const wxRect r = tree->GetItemRect(row.item);
            const int rowMiddle = tree->ClientToScreen(wxPoint(0, r.y + r.height / 2)).y;
            const int markerMiddle = strip->ClientToScreen(row.marker).y + CTreeCtrlSelector::kMarkerSize / 2;
            EXPECT_NEAR(markerMiddle, rowMiddle, 1) << when << " " << tree->GetItemText(row.item);
        }
        // And on screen: a marker's pixels differ from the strip's background there.
        frame->Refresh();
        frame->Update();
        Settle(5);
        const wxImage shot = Capture(frame);
        ASSERT_TRUE(shot.IsOk());
        const auto& first = markers.front();
        const wxPoint centre = strip->ClientToScreen(first.marker + wxSize(8, 8)) - frame->GetScreenPosition();
        const wxPoint beside = strip->ClientToScreen(wxPoint(1, first.marker.y + 8)) - frame->GetScreenPosition();
        EXPECT_NE(looks::PixelAt(shot, centre.x, centre.y), looks::PixelAt(shot, beside.x, beside.y)) << when;

    }
};

}  // namespace

TEST_F(Strip, MarkersToggleTheirRowsAndNothingElse) {
    Fill(5);
    tree->SelectByClick(rows[0], false);
    Click(StripPoint(rows[3]));
    EXPECT_TRUE(tree->IsItemSelected(rows[0]));
    EXPECT_TRUE(tree->IsItemSelected(rows[3]));
    EXPECT_EQ(actions.back(), kTreeSelByToggle);
    Click(StripPoint(rows[3]));
    EXPECT_FALSE(tree->IsItemSelected(rows[3]));
    EXPECT_EQ(tree->GetSelectedCount(), 1u);

    // Beside a row that cannot be selected: nothing changes, but the strip paints again.
    const size_t notes = actions.size();
    paints = 0;
    Click(StripPoint(locked));
    EXPECT_EQ(tree->GetSelectedCount(), 1u);
    EXPECT_EQ(actions.size(), notes);
    EXPECT_GT(paints, 0);
    // Below the last row: nothing.
    Click(wxPoint(strip->GetScreenPosition().x + 11, strip->GetScreenPosition().y + 230));
    EXPECT_EQ(tree->GetSelectedCount(), 1u);
    EXPECT_EQ(actions.size(), notes);
    // The strip hands the focus to its tree.
    strip->SetFocus();
    Settle();
    EXPECT_TRUE(tree->HasFocus());
}

TEST_F(Strip, MarkersFollowFontsAndScrolling) {
    Fill(40);
    ExpectMarkersOnTheirRows("at first");
    wxFont big = tree->GetFont();
    big.SetPointSize(big.GetPointSize() + 6);
    tree->SetFont(big);
    tree->SetItemHeight(tree->GetCharHeight() + 8);
    Settle();
    ExpectMarkersOnTheirRows("after a font change");
    tree->EnsureVisible(rows[30].ToView());
    Settle();
    EXPECT_NE(tree->GetFirstVisibleItem(), rows[0]);
    ExpectMarkersOnTheirRows("after scrolling");
    // A click after the scroll reaches the row beside it.
    Click(StripPoint(rows[30]));
    EXPECT_TRUE(tree->IsItemSelected(rows[30]));
}

// Rows added and the strip painted before the toolkit has measured them (it does so in its idle
// time): the strip paints again once they have their places, with no other change asking it to.
TEST_F(Strip, RowsPaintedBeforeTheyAreMeasuredGetTheirMarkersLater) {
    Fill(1);
    for (int i = 1; i < 5; ++i) rows.push_back(tree->InsertItem(wxString::Format("folder %02d", i)));
    strip->Update();
    for (int i = 0; i < 10; ++i) Settle(5);
    const wxImage shot = Capture(frame);
    ASSERT_TRUE(shot.IsOk());
    const auto markers = strip->VisibleRows();
    ASSERT_EQ(markers.size(), rows.size());
    for (const auto& row : markers) {
        const wxPoint centre = strip->ClientToScreen(row.marker + wxSize(8, 8)) - frame->GetScreenPosition();
        const wxPoint beside = strip->ClientToScreen(wxPoint(1, row.marker.y + 8)) - frame->GetScreenPosition();
        EXPECT_NE(looks::PixelAt(shot, centre.x, centre.y), looks::PixelAt(shot, beside.x, beside.y))
            << tree->GetItemText(row.item);
    }
}

// Looking at the rows costs round trips to the display server for each one: idle turns with the
// tree not drawn since the last look leave them alone, and the first after a draw looks again.
TEST_F(Strip, IdleTurnsLookAtTheRowsOnlyAfterTheTreeDrew) {
    Fill(5);
    for (int i = 0; i < 5; ++i) Settle(5);
    const unsigned long paintsSettled = tree->PaintCount();
    const size_t looks = strip->IdleLooks();
    for (int i = 0; i < 50; ++i) wxTheApp->ProcessIdle();
    ASSERT_EQ(tree->PaintCount(), paintsSettled) << "the tree drew on its own; the case needs a still tree";
    EXPECT_EQ(strip->IdleLooks(), looks);

    tree->Refresh(false);
    tree->Update();
    ASSERT_GT(tree->PaintCount(), paintsSettled);
    wxTheApp->ProcessIdle();
    EXPECT_EQ(strip->IdleLooks(), looks + 1);
    wxTheApp->ProcessIdle();
    EXPECT_EQ(strip->IdleLooks(), looks + 1);
}

TEST_F(Strip, TooltipIsCutTo79Characters) {
    strip->SetTooltip(wxString('x', 120), true);
    EXPECT_EQ(strip->GetTooltipText().length(), 79u);
    strip->SetTooltip("short", false);
    EXPECT_EQ(strip->GetTooltipText(), "short");
    EXPECT_FALSE(strip->IsTooltipEnabled());
    // The bundle's text fits.
    std::ifstream bundle(std::string(LUMVUE_BUNDLE) + "/strings.txt");
    std::string line, text;
    while (std::getline(bundle, line))
        if (line.rfind("1381\t", 0) == 0) text = line.substr(5);
    ASSERT_FALSE(text.empty());
    strip->SetTooltip(wxString::FromUTF8(text), true);
    EXPECT_EQ(strip->GetTooltipText(), wxString::FromUTF8(text));
}

TEST_F(Strip, DeletingASubtreeWhileTheStripPaints) {
    Fill(3);
    TreeItem inner = rows[1];
    for (int i = 0; i < 5; ++i) tree->InsertItem(wxString::Format("child %d", i), inner);
    tree->Expand(inner);
    tree->AddToSelection(tree->GetChildItem(inner));
    Settle();
    strip->Refresh();
    tree->DeleteItem(inner);  // before the strip's paint runs
    strip->Update();
    Settle();
    EXPECT_EQ(tree->GetSelectedCount(), 0u);
    EXPECT_EQ(strip->VisibleRows().size(), 1u);  // folder 00; folder 02 cannot be selected
}

// The tree in the light and the dark scheme: three levels, a selected row, a cut one, the drop
// target, a hot row, state images and an overlay, the strip beside.
TEST(TreeGallery, MatchesItsReferencesInLightAndDark) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "gallery", wxPoint(0, 0), wxSize(260, 200));
    auto* panel = new wxWindow(frame, wxID_ANY, wxPoint(0, 0), wxSize(260, 200));
    auto* strip = new CTreeCtrlSelector(panel, wxID_ANY, &Bundle(), wxPoint(0, 0), wxSize(22, 200));
    auto* tree = new StripTree(panel, wxID_ANY, strip, wxPoint(22, 0), wxSize(238, 200));
    strip->SetTree(tree);
    wxImageList icons(16, 16, true), states(16, 16, true);
    icons.Add(Square(wxColour(230, 180, 60), 16, wxColour(150, 100, 20)));  // a folder
    icons.Add(Square(wxColour(60, 120, 220), 16, wxColour(20, 60, 150)));   // an open folder
    wxBitmap overlay = Square(wxColour(200, 30, 30), 16);
    {
        wxMemoryDC dc(overlay);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        dc.SetBrush(wxBrush(wxColour(200, 30, 30)));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(0, 10, 6, 6);
    }
    overlay.SetMask(new wxMask(overlay, *wxBLACK));
    icons.Add(overlay);
    states.Add(Square(wxColour(255, 255, 255)));  // state 0 is "none"
    states.Add(Square(wxColour(255, 255, 255), 16, wxColour(90, 90, 90)));
    states.Add(Square(wxColour(80, 180, 80), 16, wxColour(30, 90, 30)));
    tree->SetNormalImageList(&icons);
    tree->SetStateImageList(&states);
    tree->SetOverlayImage(1, 2);
    auto add = [&](const char* text, const TreeItem& parent, int image) {
        TreeItemSpec spec;
        spec.text = text;
        spec.image = image;
        spec.selectedImage = 1;
        spec.data = 1;
        return tree->InsertItem(spec, parent);
    };
    const TreeItem pictures = add("Pictures", {}, 0);
    const TreeItem holidays = add("Holidays", pictures, 0);
    const TreeItem beach = add("Beach", holidays, 0);
    const TreeItem hills = add("Hills", holidays, 0);
    const TreeItem family = add("Family", pictures, 0);
    const TreeItem scans = add("Scans", {}, 0);
    const TreeItem archive = add("Archive", {}, 0);
    tree->ExpandAll(pictures);
    tree->SetItemState(beach, 1u << 12, kTreeStateImageMask);
    tree->SetItemState(hills, (2u << 12) | (1u << 8), kTreeStateImageMask | kTreeStateOverlayMask);
    tree->SetItemState(family, kTreeStateCut, kTreeStateCut);
    tree->SetItemState(scans, kTreeStateBold, kTreeStateBold);
    tree->AddToSelection(holidays);
    tree->SelectDropTarget(archive);
    tree->pinnedHot = scans;
    frame->Show();
    Settle();

    SetUiSystemColorProvider([](int) -> COLORREF { return 0x808080; });
    for (int scheme : {0, 2}) {
        ApplyUiColorScheme(scheme);
        tree->SetFocus();
        frame->Refresh();
        frame->Update();
        Settle(10);
        const wxImage shot = Capture(frame);
        ASSERT_TRUE(shot.IsOk()) << "import could not read the screen";
        EXPECT_TRUE(MatchesReference(shot, "tree-scheme" + std::to_string(scheme)));
        // What a person checks: the tree's background is the scheme's, its labels read well,
        // the strip shows markers, and all lies inside the frame.
        const wxPoint origin = frame->GetScreenPosition();
        const wxRect blank(tree->GetScreenPosition() - origin + wxPoint(150, 185), wxSize(20, 10));
        EXPECT_EQ(looks::Background(shot, blank), UiColour(GetUiTreeBackColor())) << scheme;
        for (const TreeItem& item : {pictures, holidays, beach, archive, scans}) {
            wxRect label = tree->GetItemRect(item, true);
            label.Offset(tree->GetScreenPosition() - origin);
            // The hot row is bold in the scheme's hot colour: large text, 3:1.
            EXPECT_TRUE(looks::TextIsReadable(shot, label, item == scans ? 3.0 : looks::kReadableText))
                << scheme << " " << tree->GetItemText(item);
        }
        wxRect stripArea(strip->GetScreenPosition() - origin, strip->GetSize());
        EXPECT_TRUE(looks::HasContent(shot, stripArea, looks::Background(shot, stripArea))) << scheme;
        EXPECT_TRUE(looks::ControlsInsideTheirWindows(frame));
    }
    SetUiSystemColorProvider(nullptr);
    ApplyUiColorScheme(2);
    frame->Destroy();
    Settle(2);
}

}  // namespace
}  // namespace TreeCtrlSelectorTest_cpp
