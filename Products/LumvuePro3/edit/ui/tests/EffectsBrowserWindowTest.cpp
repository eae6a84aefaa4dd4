// The effects group's browser page on the screen over a registry the test builds: the group list
// with and without the extended effects, the icon view of all groups or one, a double click that
// opens the effect's group on its tab (hidden effects not counted), an effect without a page
// applied by the page itself, and the page's picture in both schemes, icons of the test's own
// included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <wx/frame.h>
#include <wx/listctrl.h>

#include "ControlsUI/AlphaBitmap.h"
#include "ControlsUI/FlatComboBox.h"
#include "Develop/RegisterAllFilters.h"
#include "Edit/FilterRegistry.h"
#include "EditUI/EffectsBrowserDlg.h"
#include "EditUI/FilterGroupDialogs.h"
#include "EditWindowTesting.h"
#include "FakeFilterHost.h"
#include "ImageLibTesting/TestImages.h"
#include "PageWindowTesting.h"
#include "ReferenceImage.h"
#include "TitledRegistry.h"
#include "ImageLib/BasicFilters.h"

namespace EffectsBrowserWindowTest_cpp {
namespace {
namespace {

// The edit manager's double: it keeps what the page asks of it.
class ManagerDouble : public FakeFilterHost {
public:
    std::vector<std::tuple<std::wstring, int, int, int>> opened;
    int applied = 0;
    int OpenFilterGroup(const wchar_t* group, int tab, int page, int force) override {
        opened.emplace_back(group, tab, page, force);
        return 1;
    }
    int ApplyFilter(int) override { return ++applied; }
};

struct EffectsBrowserWindowTest : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(registry.Begin("effects-ui"));
        RegisterEffectsBrowserPage();
        RegisterAllFilters();
        manager.registry = &titled.registry;
    }
    void TearDown() override {
        Close();
        SetFilterIconLoader({});
        for (HICON icon : icons) DestroyIcon(icon);
        registry.End();
    }
    void Open(int scheme = 0, int format = PF_RGB24) {
        frame = ShowPageFrame("effects", wxPoint(0, 0), wxSize(340, 480), scheme);
        ASSERT_NE(frame, nullptr);
        group = std::make_unique<CEffectsBrowserDlgParent>(format, &manager);
        ASSERT_EQ(group->GetPageCount(), 1);
        ASSERT_TRUE(ShowGroupSheet(*group, manager, frame, 0));
        page = dynamic_cast<CEffectsBrowserDlg*>(group->FindMember("CEffectsBrowserDlg"));
        ASSERT_NE(page, nullptr);
    }
    void Close() {
        group.reset();
        page = nullptr;
        if (frame) frame->Destroy();
        frame = nullptr;
        wxTheApp->SetTopWindow(nullptr);
        wxTheApp->ProcessIdle();
    }
    std::vector<std::wstring> Groups() const {
        std::vector<std::wstring> texts;
        for (unsigned i = 0; i < page->GetGroupList()->GetCount(); ++i)
            texts.push_back(page->GetGroupList()->GetString(i).ToStdWstring());
        return texts;
    }
    void ChooseGroup(int position) {
        page->GetGroupList()->SetSelection(position);
        wxCommandEvent choose(wxEVT_COMBOBOX, CEffectsBrowserDlg::kGroupList);
        choose.SetEventObject(page->GetGroupList());
        page->GetGroupList()->GetEventHandler()->ProcessEvent(choose);
    }
    // The item showing `title`, selected, then double-clicked as the user does.
    void DoubleClick(const std::wstring& title) {
        wxListCtrl* list = page->GetEffectList();
        const long item = list->FindItem(-1, wxString(title));
        ASSERT_GE(item, 0) << title;
        list->SetItemState(item, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        list->EnsureVisible(item);
        wxRect rect;
        ASSERT_TRUE(Pump([&] { return list->GetItemRect(item, rect, wxLIST_RECT_ICON) && !rect.IsEmpty(); }));
        wxUIActionSimulator mouse;
        mouse.MouseMove(list->ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2)));
        Pump([] { return true; }, 20);
        mouse.MouseDblClick();
    }

    EditBundle bundle;
    PageTestRegistry registry;
    TitledRegistry titled;
    ManagerDouble manager;
    wxFrame* frame = nullptr;
    std::unique_ptr<CEffectsBrowserDlgParent> group;
    CEffectsBrowserDlg* page = nullptr;
    std::vector<HICON> icons;  // made by a test's icon loader
};

}  // namespace

// Without the extended effects the list holds all groups and three; the all-groups view still
// shows the visible effects of all eight groups.
TEST_F(EffectsBrowserWindowTest, TheGroupListFollowsTheExtendedEffects) {
    for (int extended : {0, 1}) {
        SCOPED_TRACE(extended);
        manager.allowMarked = extended;
        Open();
        std::vector<std::wstring> want = {page->GetGroupList()->GetString(0).ToStdWstring()};
        for (int type : EffectsBrowserListedGroups(extended)) want.push_back(titled.registry.GetGroup(type)->title);
        EXPECT_EQ(Groups(), want);
        EXPECT_EQ(Groups().size(), extended ? 9u : 4u);
        EXPECT_EQ(page->GetEffectList()->GetItemCount(),
                  int(ListEffectsBrowserEntries(titled.registry, extended, PF_RGB24).size()));
        ChooseGroup(2);  // edges
        const CFilterGroup* edges = titled.registry.GetGroup(kGroupEdges);
        EXPECT_EQ(page->GetEffectList()->GetItemCount(), edges->CountVisibleEntries(edges->GetEntryCount(), extended));
        Close();
    }
}

// The painting group's sheet has no inpainting page for a grey picture, so neither view of the
// browser lists it there; a colour picture's views do.
TEST_F(EffectsBrowserWindowTest, InpaintingIsListedOnlyForColourPictures) {
    manager.allowMarked = 1;
    const std::wstring inpainting = titled.Entry(kGroupPainting, 4).title;
    for (const auto& [format, listed] : {std::pair{PF_RGB24, true}, {PF_RGB48, true}, {PF_GRAY8, false}, {PF_GRAY16, false}}) {
        SCOPED_TRACE(format);
        Open(0, format);
        EXPECT_EQ(page->GetEffectList()->FindItem(-1, wxString(inpainting)) >= 0, listed) << "all groups";
        const std::vector<std::wstring> groups = Groups();
        const auto painting = std::find(groups.begin(), groups.end(), titled.registry.GetGroup(kGroupPainting)->title);
        ASSERT_NE(painting, groups.end());
        ChooseGroup(int(painting - groups.begin()));
        EXPECT_EQ(page->GetEffectList()->FindItem(-1, wxString(inpainting)) >= 0, listed) << "painting";
        EXPECT_EQ(page->GetEffectList()->GetItemCount(), listed ? 5 : 4);
        Close();
    }
}

// A double click opens the effect's group on its tab, counting only the effects shown before it.
TEST_F(EffectsBrowserWindowTest, ADoubleClickOpensTheGroupOnTheEffectsTab) {
    titled.Entry(kGroupArtistic, 0).hidden = true;
    titled.Entry(kGroupArtistic, 1).hidden = true;
    Open();
    const CFilterEntry& chosen = titled.Entry(kGroupArtistic, 4);
    ASSERT_TRUE(chosen.hasPage);
    DoubleClick(chosen.title);
    ASSERT_TRUE(Pump([&] { return !manager.opened.empty(); }));
    EXPECT_EQ(manager.opened.front(), std::make_tuple(std::wstring(L"ARTISTIC"), 2, 1, 0));
    EXPECT_EQ(page->HasEffect(0), 0);
}

// Nothing selected, a double click does nothing; an effect without a page is applied by the page,
// its render the effect's own, and the page can apply from then on.
TEST_F(EffectsBrowserWindowTest, AnEffectWithoutAPageIsAppliedByThePage) {
    Open();
    page->ChooseSelectedEffect();
    EXPECT_TRUE(manager.opened.empty());
    EXPECT_EQ(manager.applied, 0);

    const CFilterEntry& negative = titled.Entry(kGroupEffectsColor, 2);
    ASSERT_FALSE(negative.hasPage);
    DoubleClick(negative.title);
    ASSERT_TRUE(Pump([&] { return manager.applied == 1; }));
    EXPECT_TRUE(manager.opened.empty());
    EXPECT_EQ(page->HasEffect(0), 1);
    const CDIBPtr source = testimg::Noise(24, 16, 24);
    CDIBPtr out;
    ASSERT_EQ(page->RenderFilteredImage(source, &out, source->GetRect(), 1, 1, nullptr, nullptr, 0), 1);
    CNegative negativeFilter;
    CNegativeParams params;
    EXPECT_TRUE(testimg::SameBytes(out, negativeFilter.Run(source, params)));
    ChooseGroup(1);
    EXPECT_EQ(page->HasEffect(0), 1) << "applied once, for the page's life";
}

namespace {

// The effects' icon ids have no artwork yet: the test gives each a square of its own colour,
// neighbouring ids told apart.
const wxColour kIconColours[] = {{220, 0, 0}, {0, 170, 0}, {0, 0, 230}, {200, 0, 200}, {255, 128, 0}};
wxColour IconColour(UINT iconId) { return kIconColours[iconId % std::size(kIconColours)]; }

bool Near(const wxImage& image, wxPoint at, const wxColour& colour, int tolerance) {
    return std::abs(image.GetRed(at.x, at.y) - colour.Red()) <= tolerance &&
           std::abs(image.GetGreen(at.x, at.y) - colour.Green()) <= tolerance &&
           std::abs(image.GetBlue(at.x, at.y) - colour.Blue()) <= tolerance;
}

// The smallest rectangle holding the pixels of `area` near `colour` and their number.
std::pair<wxRect, int> FindColour(const wxImage& image, const wxRect& area, const wxColour& colour, int tolerance) {
    wxRect found;
    int count = 0;
    for (int y = area.y; y <= area.GetBottom(); ++y)
        for (int x = area.x; x <= area.GetRight(); ++x)
            if (Near(image, wxPoint(x, y), colour, tolerance)) {
                found = count++ ? found.Union(wxRect(x, y, 1, 1)) : wxRect(x, y, 1, 1);
            }
    return {found, count};
}

}  // namespace

// Each listed effect shows its own icon, whole, above its title in the scheme's text colour, and
// the view shows the page's colour around them, in both schemes.
TEST_F(EffectsBrowserWindowTest, ThePagesPicture) {
    SetFilterIconLoader([this](UINT id) {
        wxImage square(32, 32);
        const wxColour colour = IconColour(id);
        square.SetRGB(wxRect(0, 0, 32, 32), colour.Red(), colour.Green(), colour.Blue());
        square.InitAlpha();
        icons.push_back(CreateIconFromBitmap(wxBitmap(square)));
        return icons.back();
    });
    for (int scheme : {0, 2}) {
        const std::string name = std::string("effects-browser-page-") + (scheme ? "dark" : "light");
        SCOPED_TRACE(name);
        Open(scheme);
        wxListCtrl* list = page->GetEffectList();
        const std::vector<CFilterEntry*> listed =
            ListEffectsBrowserEntries(titled.registry, manager.allowMarked, PF_RGB24);
        ASSERT_EQ(list->GetItemCount(), int(listed.size()));
        // A place in the view as a place in the picture; an item's.
        const auto inShot = [&](wxRect rect) {
            rect.Offset(list->GetScreenPosition() - PageShotArea(page, frame).GetPosition());
            return rect;
        };
        const auto placed = [&](long item) {
            wxRect rect;
            return list->GetItemRect(item, rect, wxLIST_RECT_BOUNDS) && !rect.IsEmpty() ? inShot(rect) : wxRect();
        };
        ASSERT_TRUE(Pump([&] { return !placed(list->GetItemCount() - 1).IsEmpty(); }));
        // The pointer an earlier test left over an item would show it hot.
        wxUIActionSimulator().MouseMove(frame->GetScreenRect().GetBottomRight() + wxPoint(40, 40));
        const wxImage shot = PageShot(page, frame);
        KeepShot(shot, name);
        const wxRect view = inShot(wxRect(list->GetClientSize())).Intersect(wxRect(shot.GetSize()));
        std::vector<wxRect> items;
        for (long item = 0; item < list->GetItemCount(); ++item) items.push_back(placed(item));
        const wxColour text = SchemeColour(EditorColorRecord::Instance().TextColor());
        int shown = 0;
        for (size_t item = 0; item < items.size(); ++item) {
            const wxRect& bounds = items[item];
            if (!view.Contains(bounds)) continue;
            ++shown;
            SCOPED_TRACE(item);
            const auto [icon, iconPixels] = FindColour(shot, bounds, IconColour(listed[item]->iconId), 8);
            EXPECT_EQ(iconPixels, 32 * 32);
            EXPECT_EQ(icon.GetSize(), wxSize(32, 32));
            const auto [title, titlePixels] = FindColour(shot, bounds, text, 48);
            EXPECT_GE(titlePixels, 10);
            EXPECT_GT(title.y, icon.GetBottom()) << "the title below the icon";
        }
        EXPECT_GE(shown, 3);
        const wxColour background = page->GetBackgroundColour();
        int elsewhere = 0;
        for (int y = view.y; y <= view.GetBottom(); ++y)
            for (int x = view.x; x <= view.GetRight(); ++x) {
                const bool onItem =
                    std::any_of(items.begin(), items.end(), [&](const wxRect& r) { return r.Contains(x, y); });
                elsewhere += !onItem && !Near(shot, wxPoint(x, y), background, 8);
            }
        EXPECT_EQ(elsewhere, 0) << "pixels off the items not in the page's colour";
        EXPECT_TRUE(MatchesReference(shot, name));
        Close();
    }
}

}  // namespace
}  // namespace EffectsBrowserWindowTest_cpp
