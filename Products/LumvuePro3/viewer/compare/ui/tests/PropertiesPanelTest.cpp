// The comparison window's properties panel: nothing before its first showing, the rows of its
// groups read from the panel texts with the highlighted last label, the list's height and the
// selected tab kept in the registry, and the comparison window showing it beside its single
// picture, filled for that picture, while "PropertiesPanel" is on. Also the comparison window's
// difference command, which disables it while its window is open.
#include "CompareUI/PropertiesPanel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <wx/app.h>
#include <wx/frame.h>

#include "CompareUI/CompareHistogramBar.h"
#include "CompareUI/ImageBar.h"
#include "Compare/ComparatorRules.h"
#include "CompareUI/ImageComparator.h"
#include "CompareUI/ImageDifferenceFrame.h"
#include "ControlsUI/SimpleSplitter.h"
#include "ControlsUI/tone/HistogramDisplay.h"
#include "CompareTestEnvironment.h"
#include "Data/DirEntry.h"
#include "FakeCompareHost.h"
#include "Foundation/RegistryKey.h"
#include "Options/Options.h"
#include "Properties/PropertyListItem.h"
#include "PropertiesUI/PropertyList.h"
#include "ScreenCapture.h"
#include "Win/TextCodec.h"
#include "WindowTesting.h"

namespace PropertiesPanelTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

constexpr const wchar_t* kAppKey = L"Software\\Lumvue\\PropertiesPanelTest";
constexpr const wchar_t* kProfile = L"Software\\Lumvue\\PropertiesPanelTest\\Comparator\\";

struct Row {
    std::wstring label, value;
    bool header = false, highlighted = false;
    bool operator==(const Row&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Row& row) {
    return out << (row.header ? "[" : "") << win::WideToUtf8(row.label) << " = " << win::WideToUtf8(row.value)
               << (row.highlighted ? " (highlighted)" : "") << (row.header ? "]" : "");
}

std::vector<Row> RowsOf(const lumvue::CPropertyList& list) {
    std::vector<Row> rows;
    for (int i = 0; i < list.m_items->GetCount(); ++i) {
        const CPropertyListItem* item = list.m_items->GetItem(i);
        rows.push_back({item->GetLabel(), item->IsHeader() ? L"" : item->GetValueText(), item->IsHeader(),
                        item->IsHighlighted()});
    }
    return rows;
}

DWORD StoredNumber(const std::wstring& key, const wchar_t* name) {
    RegistryKey reader;
    if (reader.OpenReadKey(HKEY_CURRENT_USER, key.c_str()) != ERROR_SUCCESS) return DWORD(-1);
    return reader.GetDWORD(name, DWORD(-1));
}

class PropertiesPanelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        env_ = new CompareTestEnvironment("propspanel");
        // Two ramps of their own colour and size, and a third of the first one's size.
        const struct {
            int width, height;
            unsigned char r, g, b;
        } pictures[] = {{320, 240, 220, 60, 40}, {200, 300, 40, 170, 60}, {320, 240, 40, 60, 220}};
        for (int i = 0; i < 3; ++i) {
            const auto& p = pictures[i];
            ASSERT_TRUE(CompareTestEnvironment::SaveRamp(Path(i), p.width, p.height, p.r, p.g, p.b));
        }
    }
    static void TearDownTestSuite() {
        delete env_;
        env_ = nullptr;
    }
    static std::string Path(int i) { return (env_->dir / ("picture-" + std::to_string(i + 1) + ".jpg")).string(); }

    void SetUp() override {
        DeleteKeyTree(HKEY_CURRENT_USER, kAppKey);
    }
    void TearDown() override {
        if (frame_) frame_->Destroy();
        wxTheApp->ProcessIdle();
        Settle(2);
    }
    // A panel in a frame of its own, over the fake comparison; shown unless `hidden`.
    CPropertiesPanel* MakePanel(bool hidden) {
        frame_ = new wxFrame(nullptr, wxID_ANY, "panel");
        auto* panel = new CPropertiesPanel(frame_, &host_);
        panel->SetOptions(options_.GetCompareOptions());
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel, 1, wxEXPAND);
        frame_->SetSizer(sizer);
        if (hidden) panel->Hide();
        frame_->SetClientSize(300, 420);
        frame_->Show();
        Settle(5);
        return panel;
    }
    // A comparison window over the first `count` pictures, filled as the browser fills it.
    CImageComparator* OpenComparator(int count) {
        std::vector<int> pictures;
        for (int i = 0; i < count; ++i) pictures.push_back(i);
        return OpenComparatorOf(pictures);
    }
    CImageComparator* OpenComparatorOf(const std::vector<int>& pictures) {
        CDirRefTable items;
        for (const int i : pictures)
            items.Add(DirEntryRefCountPtr(new CDirEntry(win::Utf8ToWide(Path(i)), FindData{win::Utf8ToWide(fs::path(Path(i)).filename().string())})));
        auto* comparator = new CImageComparator(items, &options_, nullptr, kAppKey);
        frame_ = comparator;
        EXPECT_TRUE(comparator->CreateComparator());
        comparator->Show();
        comparator->LoadItems();
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (comparator->GetImageBar()->IsDecoding() && std::chrono::steady_clock::now() < limit) Settle(1);
        Settle(10);
        return comparator;
    }
    bool IsShownInComparator(CImageComparator* comparator) {
        return comparator->GetAuiManager().GetPane(comparator->GetPropertiesPanel()).IsShown();
    }
    void SendCommand(wxFrame* frame, int command) {
        wxCommandEvent event(wxEVT_MENU, command);
        frame->ProcessWindowEvent(event);
        Settle(5);
    }

    static CompareTestEnvironment* env_;
    COptions options_{kAppKey};
    FakeCompareHost host_;
    wxFrame* frame_ = nullptr;
};

CompareTestEnvironment* PropertiesPanelTest::env_ = nullptr;

TEST_F(PropertiesPanelTest, NothingIsBuiltOrAddedBeforeTheFirstShowing) {
    CPropertiesPanel* panel = MakePanel(true);
    panel->AddGroup(L"Name:\tA\t", L"File Properties", true);
    panel->RefreshHistogram();
    panel->RefreshSurvey(true, true);
    panel->SaveState(kProfile);
    EXPECT_EQ(panel->GetPropertyList(), nullptr);
    EXPECT_EQ(StoredNumber(std::wstring(kProfile) + L"BCGPControlBar-59649", L"SplitterPos"), DWORD(-1))
        << "nothing is saved without the list";
    panel->Show();
    frame_->Layout();
    Settle(5);
    ASSERT_NE(panel->GetPropertyList(), nullptr);
    EXPECT_EQ(panel->GetPropertyList()->m_items->GetCount(), 0) << "the early group was dropped";
    EXPECT_EQ(panel->GetListHeight(), 100) << "no stored height";
    ASSERT_EQ(panel->GetTabWnd()->GetPageCount(), 3u);
    EXPECT_EQ(panel->GetTabWnd()->GetPageText(0), "Histogram");
    EXPECT_EQ(panel->GetTabWnd()->GetPageText(1), "Navigator");
    EXPECT_EQ(panel->GetTabWnd()->GetPageText(2), "Magnifier");
    EXPECT_EQ(panel->GetActiveTab(), CPropertiesPanel::kHistogramTab);
    // The tabs take the rest of the panel below the list and its bar.
    EXPECT_EQ(panel->GetTabWnd()->GetPosition().y, 104);
    EXPECT_EQ(panel->GetTabWnd()->GetSize().y, panel->GetClientSize().y - 104);
}

TEST_F(PropertiesPanelTest, GroupsAreReadAsLabelsAndValuesUnderTheirHeaders) {
    CPropertiesPanel* panel = MakePanel(false);
    panel->AddGroup(L"stale\t", L"Old", false);
    panel->AddGroup(L"Name:\tA\tSize:\t\tType:\tB\t", L"File Properties", true);
    panel->AddGroup(L"Camera:\tX100\tDate:\t", L"Metadata", false);
    const std::vector<Row> want = {
        {L"File Properties", L"", true, false}, {L"Name:", L"A"},       {L"Size:", L""}, {L"Type:", L"B"},
        {L"Metadata", L"", true, false},        {L"Camera:", L"X100"}, {L"Date:", L"", false, true},
    };
    EXPECT_EQ(RowsOf(*panel->GetPropertyList()), want);
    // Every row in sight: the bar dragged down.
    panel->GetSplitter()->SetPaneSizes({170, panel->GetClientSize().y - 170 - 4});
    Settle(5);
    EXPECT_TRUE(ShotMatchesReference(CaptureFromScreen(panel), "compare-properties-panel"));
}

TEST_F(PropertiesPanelTest, TheListsHeightAndTheTabAreKeptUnderThePanelsKey) {
    const std::wstring key = std::wstring(kProfile) + L"BCGPControlBar-59649";
    {
        CPropertiesPanel* panel = MakePanel(false);
        panel->GetTabWnd()->SetSelection(CPropertiesPanel::kMagnifierTab);
        // The user drags the bar down to 160 pixels.
        const int rest = panel->GetClientSize().y - 160 - 4;
        panel->GetSplitter()->SetPaneSizes({160, rest});
        Settle(2);
        EXPECT_EQ(panel->GetListHeight(), 160);
        panel->SaveState(kProfile);
        panel->SaveState(kProfile, 59649, 26);
        EXPECT_EQ(StoredNumber(key, L"SplitterPos"), 160u);
        EXPECT_EQ(StoredNumber(key, L"ActiveTab"), DWORD(CPropertiesPanel::kMagnifierTab));
        EXPECT_EQ(StoredNumber(key + L"1a", L"SplitterPos"), 160u) << "the indexed key";
        frame_->Destroy();
        frame_ = nullptr;
        Settle(2);
    }
    // Loaded before the first showing: the content takes the stored values when it is made.
    CPropertiesPanel* panel = MakePanel(true);
    panel->LoadState(kProfile);
    panel->Show();
    frame_->Layout();
    Settle(5);
    EXPECT_EQ(panel->GetListHeight(), 160);
    EXPECT_EQ(panel->GetActiveTab(), CPropertiesPanel::kMagnifierTab);
    // The list keeps its height when the panel grows.
    frame_->SetClientSize(300, 520);
    Settle(5);
    EXPECT_EQ(panel->GetListHeight(), 160);
    // A key without "ActiveTab" keeps the tab; its "SplitterPos" applies at once.
    {
        RegistryKey writer;
        ASSERT_EQ(writer.Open(HKEY_CURRENT_USER, (std::wstring(kProfile) + L"BCGPControlBar-7").c_str()), ERROR_SUCCESS);
        writer.SetDWORD(L"SplitterPos", 80);
    }
    panel->LoadState(kProfile, 7);
    Settle(2);
    EXPECT_EQ(panel->GetListHeight(), 80);
    EXPECT_EQ(panel->GetActiveTab(), CPropertiesPanel::kMagnifierTab);
}

TEST_F(PropertiesPanelTest, TheComparisonShowsItBesideItsSinglePictureWhileItIsSwitchedOn) {
    options_.GetCompareOptions().Lock()->m_propertiesPanel = 1;
    CImageComparator* comparator = OpenComparator(2);
    CPropertiesPanel* panel = comparator->GetPropertiesPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(IsShownInComparator(comparator)) << "two pictures: no panel";
    EXPECT_FALSE(UpdateComparatorCommand(kComparePropertiesPanelCommand, comparator->GetState()).enabled);

    // One picture: the panel shows the first place's picture.
    SendCommand(comparator, kCompareSinglePaneCommand);
    ASSERT_TRUE(IsShownInComparator(comparator));
    ASSERT_NE(panel->GetPropertyList(), nullptr);
    const std::vector<Row> rows = RowsOf(*panel->GetPropertyList());
    ASSERT_GE(rows.size(), 6u);
    EXPECT_EQ(rows[0], (Row{L"File Properties", L"", true}));
    EXPECT_EQ(rows[1], (Row{L"Name:", L"picture-1.jpg"}));
    EXPECT_EQ(rows[2].label, L"Size:");
    EXPECT_NE(rows[2].value.find(L"bytes"), std::wstring::npos);
    EXPECT_EQ(rows[4], (Row{L"Type:", L"JPG"}));
    EXPECT_EQ(rows[6], (Row{L"Metadata", L"", true})) << "the second group";
    const CommandUpdate shown = UpdateComparatorCommand(kComparePropertiesPanelCommand, comparator->GetState());
    EXPECT_TRUE(shown.enabled);
    EXPECT_EQ(shown.checked, 1);
    // The histogram tab shows the picture once it arrived (its display is made on its first turn
    // on screen).
    auto* histogram = dynamic_cast<CCompareHistogramBar*>(panel->GetTabWnd()->GetPage(0));
    ASSERT_NE(histogram, nullptr);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((comparator->GetImageBar()->IsDecoding() || !histogram->GetDisplay()) &&
           std::chrono::steady_clock::now() < limit)
        Settle(1);
    Settle(5);
    ASSERT_NE(histogram->GetDisplay(), nullptr);
    EXPECT_EQ(histogram->GetDisplay()->Plot().histogramA.GetPixelCount(), 320 * 240);
    const wxImage shot = CaptureFromScreen(comparator);
    ASSERT_TRUE(shot.IsOk());
    SaveShot(shot, "compare-window-properties-panel");

    // The next picture in the place: the rows follow it.
    SendCommand(comparator, kCompareNextCommand);
    const auto stepped = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (RowsOf(*panel->GetPropertyList())[1].value != L"picture-2.jpg" && std::chrono::steady_clock::now() < stepped)
        Settle(1);
    EXPECT_EQ(RowsOf(*panel->GetPropertyList())[1], (Row{L"Name:", L"picture-2.jpg"}));

    // Its command hides it and switches it off; two pictures keep it hidden, one shows it only
    // once switched on again.
    SendCommand(comparator, kComparePropertiesPanelCommand);
    EXPECT_FALSE(IsShownInComparator(comparator));
    EXPECT_EQ(options_.GetCompareOptions().Lock()->m_propertiesPanel, 0);
    SendCommand(comparator, kCompareTwoPanesCommand);
    SendCommand(comparator, kCompareSinglePaneCommand);
    EXPECT_FALSE(IsShownInComparator(comparator));
    SendCommand(comparator, kComparePropertiesPanelCommand);
    EXPECT_TRUE(IsShownInComparator(comparator));
    EXPECT_EQ(options_.GetCompareOptions().Lock()->m_propertiesPanel, 1);
    // The keyboard in the panel's list goes back to the pictures when the panel hides.
    panel->GetPropertyList()->SetFocus();
    Settle(2);
    ASSERT_EQ(wxWindow::FindFocus(), panel->GetPropertyList());
    SendCommand(comparator, kCompareTwoPanesCommand);
    EXPECT_FALSE(IsShownInComparator(comparator)) << "every layout of more pictures hides it";
    ASSERT_NE(wxWindow::FindFocus(), nullptr);
    EXPECT_TRUE(comparator->GetImageBar()->IsDescendant(wxWindow::FindFocus()));
    SendCommand(comparator, kCompareSinglePaneCommand);
    EXPECT_TRUE(IsShownInComparator(comparator)) << "one picture shows it again while it is switched on";
    EXPECT_EQ(RowsOf(*panel->GetPropertyList())[1].label, L"Name:");

    // Closing keeps the panel's own values in the workspace's key.
    panel->GetTabWnd()->SetSelection(CPropertiesPanel::kSurveyTab);
    comparator->Close();
    frame_ = nullptr;
    Settle(5);
    const std::wstring key = std::wstring(kProfile) + L"BCGPControlBar-59649";
    EXPECT_EQ(StoredNumber(key, L"ActiveTab"), DWORD(CPropertiesPanel::kSurveyTab));
    EXPECT_NE(StoredNumber(key, L"SplitterPos"), DWORD(-1));
}

TEST_F(PropertiesPanelTest, OnePictureOpensWithThePanelFilledWhenItIsSwitchedOn) {
    options_.GetCompareOptions().Lock()->m_propertiesPanel = 1;
    CImageComparator* comparator = OpenComparator(1);
    ASSERT_TRUE(IsShownInComparator(comparator));
    CPropertiesPanel* panel = comparator->GetPropertiesPanel();
    ASSERT_NE(panel->GetPropertyList(), nullptr);
    EXPECT_EQ(RowsOf(*panel->GetPropertyList())[1], (Row{L"Name:", L"picture-1.jpg"}));
    EXPECT_EQ(RowsOf(*panel->GetPropertyList())[3], (Row{L"Dimensions:", L"320 x 240"})) << "the decoded picture's";
    EXPECT_EQ(RowsOf(*panel->GetPropertyList())[4], (Row{L"Type:", L"JPG"}));
}

// The difference command (10419, the window's D) on two pictures of one size: the comparison
// takes no input while the difference window is open, and has it and the keyboard again when
// that window closes.
using ComparisonDifferenceTest = PropertiesPanelTest;
TEST_F(ComparisonDifferenceTest, TheCommandDisablesTheComparisonUntilTheDifferenceWindowCloses) {
    CImageComparator* comparator = OpenComparatorOf({0, 2});
    SendCommand(comparator, kCompareDifferenceCommand);
    CImageDifferenceFrame* difference = nullptr;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* frame = dynamic_cast<CImageDifferenceFrame*>(window)) difference = frame;
    ASSERT_NE(difference, nullptr) << "no difference window";
    EXPECT_TRUE(difference->IsShown());
    EXPECT_FALSE(comparator->IsEnabled());
    ASSERT_FALSE(difference->GetDifference().IsNull());
    // Still disabled after its idle updates (the frame's own update answered once enabled it).
    for (int i = 0; i < 5; ++i) wxTheApp->ProcessIdle(), Settle(1);
    EXPECT_FALSE(comparator->IsEnabled());
    difference->Close();
    const auto inComparator = [&] {
        const wxWindow* focus = wxWindow::FindFocus();
        return focus && (focus == comparator || comparator->IsDescendant(const_cast<wxWindow*>(focus)));
    };
    for (int i = 0; i < 100 && !(comparator->IsEnabled() && inComparator()); ++i) Settle(1);
    EXPECT_TRUE(comparator->IsEnabled());
    EXPECT_TRUE(inComparator()) << "the keyboard stays elsewhere";
}

}  // namespace
}  // namespace
}  // namespace PropertiesPanelTest_cpp
