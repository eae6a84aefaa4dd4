/*
 * Lists the available effects as icons, filtered by a group chosen in a combo box, and starts the
 * one that is activated. FillGroups fills the combo box, and FillEffects rebuilds the icon view
 * together with m_listed, to which each item points by index. Activating an item either opens the
 * effect's own page through the manager or records the effect and has the manager apply it.
 * RenderFilteredImage then works from that recorded group and effect, not from the current
 * selection.
 */
#include "EditUI/EffectsBrowserDlg.h"

#include <algorithm>

#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/settings.h>

#include "Chrome/UiColorScheme.h"
#include "ControlsUI/AlphaBitmap.h"
#include "ControlsUI/FlatComboBox.h"
#include "Edit/FilterCB.h"
#include "Edit/FilterPageFactory.h"
#include "Edit/FilterRegistry.h"
#include "EditUI/SchemeBrushes.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "Viewer/ImageCommands.h"
#include "Win/CaseFold.h"
#include "Win/TextCodec.h"

namespace {

constexpr int kLeft = 10, kRow = 24, kGap = 8, kIcon = 32;

wxString Text(UINT id) { return wxString(LoadResourceString(nullptr, id)); }

// An effect without an icon keeps its place in the view, with nothing drawn.
wxBitmap BlankIcon() {
    wxImage blank(kIcon, kIcon);
    blank.InitAlpha();
    // InitAlpha makes the image opaque, so the alpha has to be zeroed for the icon to be
    // invisible.
    std::fill(blank.GetAlpha(), blank.GetAlpha() + kIcon * kIcon, 0);
    return wxBitmap(blank);
}

}  // namespace

// Three groups are always listed; extended effects add five more, making eight.
std::vector<int> EffectsBrowserListedGroups(bool extendedEffects) {
    std::vector<int> groups = {kGroupArtistic, kGroupEdges, kGroupEffectsColor};
    if (extendedEffects)
        groups.insert(groups.end(), {kGroupPainting, kGroupNature, kGroupDistort, kGroupLight, kGroupUserDefined});
    return groups;
}

CEffectsBrowserDlg::CEffectsBrowserDlg(IFilterCB* manager, int pixelFormat)
    : CTabFilterPage(kTemplate), m_manager(manager), m_pixelFormat(pixelFormat) {}

CEffectsBrowserDlg::~CEffectsBrowserDlg() = default;

int CEffectsBrowserDlg::CreatePage(wxWindow* parent) { return CreatePanel(parent) ? 1 : 0; }

// Without a manager the answer is no, so only the basic groups are offered.
bool CEffectsBrowserDlg::ShowsExtendedEffects() const { return Manager() && Manager()->AllowsMarkedFilters(); }

void CEffectsBrowserDlg::OnInitDialog() {
    // Kept as a member because FillEffects recognises the entry for all groups by comparing this
    // text.
    m_allGroups = Text(kAllGroupsText);
    const int width = 256;  // the edit panel's column, as the other pages' controls
    m_groups = new CFlatComboBox;
    m_groups->Create(this, kGroupList, wxPoint(kLeft, kGap), wxSize(width, kRow));
    if (!IsThemed()) m_groups->SetFlat(false);
    m_groups->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    // The icon view starts below the combo box and its two gaps: 8 + 24 + 8 = 40.
    const int top = kGap + kRow + kGap;
    m_effects = new wxListCtrl(this, kEffectList, wxPoint(kLeft, top), wxSize(width, 360),
                               wxLC_ICON | wxLC_ALIGN_TOP | wxLC_SINGLE_SEL | wxBORDER_NONE);
    const EditorColorRecord& scheme = EditorColorRecord::Instance();
    // The page's own panel colour, so that the icons stand on the page.
    m_effects->SetBackgroundColour(GetBackgroundColour());
    m_effects->SetForegroundColour(SchemeColour(scheme.TextColor()));
    // With a top of 40 this comes to 276 by 408: the 256 column with 10 on each side, and 40 + 360
    // + 8 in height.
    SetMinSize(wxSize(kLeft + width + kLeft, top + 360 + kGap));

    m_groups->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { FillEffects(); });
    m_effects->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { ChooseSelectedEffect(); });
    // The idle handler exists only while test events are on, so normal use does not pay for it.
    if (test_events::Enabled()) Bind(wxEVT_IDLE, [this](wxIdleEvent&) { NoteItemPlaces(); });
    FillGroups();
    // FillEffects reads the selection, so the first entry, all groups, must be selected before it
    // runs.
    m_groups->SetSelection(0);
    FillEffects();
    m_applied = false;
}

void CEffectsBrowserDlg::FillGroups() {
    m_groups->Clear();
    m_effects->DeleteAllItems();
    // Emptied along with the view: an item's data is an index into this list, and the two must not
    // drift apart.
    m_listed.clear();
    m_groups->Append(m_allGroups);
    // The entry for all groups is added even without a registry. Groups that the registry does not
    // know are left out.
    if (CFilterRegistry* registry = Manager() ? Manager()->GetFilterRegistry() : nullptr)
        for (int type : EffectsBrowserListedGroups(ShowsExtendedEffects()))
            if (const CFilterGroup* group = registry->GetGroup(type)) m_groups->Append(wxString(group->title));
}

void CEffectsBrowserDlg::FillEffects() {
    // The combo box exists before the icon view does, so a call in between has nothing to fill.
    if (!m_effects) return;
    m_effects->DeleteAllItems();
    m_listed.clear();
    auto* images = new wxImageList(kIcon, kIcon, true, 4);
    CFilterRegistry* registry = Manager() ? Manager()->GetFilterRegistry() : nullptr;
    const int chosen = m_groups->GetSelection();
    if (registry && chosen != wxNOT_FOUND) {
        const bool allowMarked = ShowsExtendedEffects();
        const std::wstring text = m_groups->GetString(unsigned(chosen)).ToStdWstring();
        // The choice is matched by its text and not by its position, since groups missing from the
        // registry would shift the positions.
        if (win::EqualsNoCase(text, m_allGroups.ToStdWstring())) {
            m_listed = ListEffectsBrowserEntries(*registry, allowMarked, m_pixelFormat);
        } else if (CFilterGroup* group = registry->FindGroupByTitle(text)) {
            m_listed = ListEffectsBrowserEntries(*group, allowMarked, m_pixelFormat);
        }
    }
    for (size_t i = 0; i < m_listed.size(); ++i) {
        HICON shared = m_listed[i]->GetIcon();
        wxBitmap icon = shared ? BitmapFromIcon(shared) : wxBitmap();
        // A missing or failed icon is replaced by the blank one, so every entry adds an image and
        // has a valid image index.
        if (!icon.IsOk()) icon = BlankIcon();
        const int image = images->Add(icon);
        const long item = m_effects->InsertItem(long(i), wxString(m_listed[i]->title), image);
        // Stored so that ChooseSelectedEffect can get from the item back to its entry.
        m_effects->SetItemData(item, long(i));
    }
    // Assign passes ownership to the control, which frees the image list. With SetImageList, each
    // refill would leak one.
    m_effects->AssignImageList(images, wxIMAGE_LIST_NORMAL);
    // Makes the stored place differ from the real one, so that the next idle pass logs the new
    // items even if the view has not moved.
    m_notedAt = wxDefaultPosition;
}

void CEffectsBrowserDlg::NoteItemPlaces() {
    // The items move as the host scrolls, the view scrolls and the view fills: the test event log
    // says where each item's icon is on the frame, each time the view or its first item moves or
    // the view is filled again.
    if (!m_effects || !m_effects->IsShownOnScreen()) return;
    wxWindow* top = wxGetTopLevelParent(this);
    wxRect firstIcon;
    if (m_effects->GetItemCount() > 0) m_effects->GetItemRect(0, firstIcon, wxLIST_RECT_ICON);
    // Screen places are turned into places on the frame: a view at 300, 200 in a frame at 100, 50
    // gives 200, 150.
    const wxPoint at = m_effects->GetScreenPosition() - top->GetScreenPosition();
    const wxPoint scrolled = at + firstIcon.GetPosition();
    if (at == m_notedAt && scrolled == m_notedScroll) return;
    m_notedAt = at;
    m_notedScroll = scrolled;
    const wxRect groups = m_groups->GetScreenRect();
    const wxPoint list = groups.GetPosition() + wxPoint(groups.width / 2, groups.height / 2) - top->GetScreenPosition();
    test_events::Event("effects browser placed").Add("groupsX", list.x).Add("groupsY", list.y);
    for (long item = 0; item < m_effects->GetItemCount(); ++item) {
        wxRect icon;
        if (!m_effects->GetItemRect(item, icon, wxLIST_RECT_ICON)) continue;
        // Continuing that example, a 32 by 32 icon at 20, 10 within the view has its middle at
        // 236, 176.
        const wxPoint middle = at + icon.GetPosition() + wxPoint(icon.width / 2, icon.height / 2);
        test_events::Event("effects browser item")
            .Add("title", m_effects->GetItemText(item).utf8_string())
            .Add("x", middle.x)
            .Add("y", middle.y);
    }
}

void CEffectsBrowserDlg::ChooseSelectedEffect() {
    IFilterCB* manager = Manager();
    if (!m_effects || !manager) return;
    const long item = m_effects->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (item < 0) return;
    const size_t at = size_t(m_effects->GetItemData(item));
    CFilterRegistry* registry = manager->GetFilterRegistry();
    // The index is checked against the current list before it is used.
    if (!registry || at >= m_listed.size()) return;
    const CFilterEntry& entry = *m_listed[at];
    const EffectsBrowserChoice choice = ChooseEffectsBrowserEntry(*registry, entry, ShowsExtendedEffects(), m_pixelFormat);
    test_events::Event("effects browser chosen")
        .Add("title", win::WideToUtf8(entry.title))
        .Add("group", choice.key ? win::WideToUtf8(choice.key) : std::string())
        .Add("tab", choice.tab)
        .Add("direct", choice.applyDirectly);
    // No key means that there is nothing to open or apply for this entry. The choice has been
    // logged by then all the same.
    if (!choice.key) return;
    if (!choice.applyDirectly) {
        manager->OpenFilterGroup(choice.key, choice.tab, 1, 0);
        return;
    }
    // The group and effect must be recorded before ApplyFilter is called, because
    // RenderFilteredImage reads them. An unknown group title is recorded as -1.
    const CFilterGroup* group = registry->FindGroupByTitle(entry.groupTitle);
    m_appliedGroup = group ? group->type : -1;
    m_appliedEffect = entry.index;
    m_applied = true;
    manager->ApplyFilter(0);
}

int CEffectsBrowserDlg::GetTabInfo(FilterTabInfo* info, IFilterCB* host) {
    m_host = host;
    FillTabInfo(info, kTabFlags, kTabKind, GetTitle(0));
    return 1;
}

std::wstring CEffectsBrowserDlg::GetTitle(int flag) {
    // Asked for its other name, the browser has none.
    return flag ? std::wstring() : LimitTitle(LoadResourceString(nullptr, kTitleText));
}

int CEffectsBrowserDlg::RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator,
                                            int denominator, PixelProgressFunc, void*, int) {
    // Answers 0 without touching the destination when there is nowhere to write or nothing to
    // render.
    if (!destination || source.IsNull()) return 0;
    *destination = RunQuickEffect(m_appliedGroup, m_appliedEffect, source);
    return AnswerRender(*destination, numerator, denominator, rect, int(source->GetImageSize()));
}

void RegisterEffectsBrowserPage() {
    // The page is made anew for each request, and the caller owns it.
    RegisterFilterPage("CEffectsBrowserDlg", [](const FilterPageArgs& args) -> std::unique_ptr<CFilterPageBase> {
        return std::make_unique<CEffectsBrowserDlg>(args.host, args.pixelFormat);
    });
}
