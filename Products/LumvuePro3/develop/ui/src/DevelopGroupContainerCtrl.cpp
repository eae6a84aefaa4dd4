/*
 * Shows develop groups as a scrolling column of captions and bodies on top of CTaskWnd, and
 * handles which are open, which is current and what a click on a caption does. m_entries ties each
 * group window to its pane group id, and groups are looked up there. The pane's rects ignore
 * scrolling, so the mouse helpers convert between them and client coordinates. Motion picks the
 * hot cell, a press marks it, and the release acts through ClickCaption. Expand states and the
 * current group's title are kept in the registry.
 */
#include "DevelopModeUI/DevelopGroupContainerCtrl.h"

#include <algorithm>

#include <wx/control.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/tooltip.h>

#include "Chrome/UiColorScheme.h"
#include "Controls/AlphaPixels.h"
#include "ControlsUI/AlphaBitmap.h"
#include "ControlsUI/WheelRouting.h"
#include "DevelopMode/DevelopUndoManager.h"
#include "DevelopModeUI/DevelopGroup.h"
#include "Edit/EditModeMenu.h"
#include "EditUI/SchemeBrushes.h"
#include "Foundation/BitmapHelpers.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/TestEvents.h"

using develop_groups::CaptionButtons;
using develop_groups::CaptionCell;

namespace {

wxColour Colour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }
// RECT ends one past its last pixel, while wxRect::GetRight gives the last pixel itself. 10 to 30
// becomes width 20 with GetRight 29, which is why the way back to a RECT adds 1.
wxRect ToRect(const RECT& r) { return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
// Takes a rect from the column's own coordinates to the client's: with the column scrolled by 40,
// a top of 100 is seen at 60.
RECT Shifted(const RECT& r, int dy) { return {r.left, r.top - dy, r.right, r.bottom - dy}; }

// The order must match ids in the constructor, which fills m_icons by index.
enum IconIndex { kCollapsed, kExpanded, kOn, kOff, kPresets, kReset, kResetAtDefault };

}  // namespace

CDevelopGroupContainerCtrl::CDevelopGroupContainerCtrl()
    : m_captionFont(wxFontInfo(wxSize(0, 16)).FaceName("Arial")),
      m_boldFont(wxFontInfo(wxSize(0, 16)).FaceName("Arial").Bold()) {
    const unsigned ids[] = {kCollapsedIcon, kExpandedIcon, kOnIcon, kOffIcon, kPresetsIcon, kResetIcon,
                            kResetAtDefaultIcon};
    for (size_t i = 0; i < std::size(ids); ++i) m_icons[i] = LoadAlphaIconBitmap(nullptr, ids[i], 16, 16);
}

CDevelopGroupContainerCtrl::~CDevelopGroupContainerCtrl() {
    if (m_wheelTarget) RemoveMouseWheelTarget(this);
}

bool CDevelopGroupContainerCtrl::Create(wxWindow* parent) {
    Pane().cornerSize = 0;  // square captions: every pixel of a caption answers
    Pane().headerHeight = develop_groups::kCaptionHeight;
    Pane().spacing = develop_groups::kVerticalMargin;
    if (!CTaskWnd::Create(parent, wxDefaultPosition, wxSize(2000, 2000))) return false;
    SetName("Group Container");
    // The initial size is no minimum: the tab's sizer gives the column the tab's size.
    SetMinSize(wxSize(0, 0));
    m_wheelTarget = AddMouseWheelTarget(this);
    ApplyColours();
    Bind(wxEVT_MOTION, &CDevelopGroupContainerCtrl::OnMotion, this);
    // The second press of a double click on a caption is one more click; on a button nothing.
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& event) {
        const Entry* entry = EntryAt(event.GetX(), event.GetY());
        if (!entry) return event.Skip();
        const wxRect caption = GetCaptionRect(entry->group);
        if (!caption.Contains(event.GetPosition())) return;
        const RECT r{caption.x, caption.y, caption.GetRight() + 1, caption.GetBottom() + 1};
        const CaptionCell cell = develop_groups::HitCaptionCell(r, ButtonsOf(*entry->group), event.GetX(), event.GetY());
        if (cell == CaptionCell::None) ClickCaption(*entry, cell, event.ShiftDown());
    });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        event.Skip();
        // A press counts only on a hot cell, which OnMotion has found. The repaint then shows the
        // cell filled, and Inflate(1) takes in its frame.
        m_pressed = m_hotGroup != nullptr;
        if (m_hotGroup) RefreshRect(GetCellRect(m_hotGroup, m_hotCell).Inflate(1), false);
    });
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
        event.Skip();
        SetHotCell(nullptr, CaptionCell::None);
    });
    Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});
    return true;
}

void CDevelopGroupContainerCtrl::ApplyColours() {
    const EditModeColorSet c = EditModeColors();
    TaskColorSet set;
    set.values[TaskColorSet::kHeader1] = set.values[TaskColorSet::kHeader2] = int(c.groupBack);
    set.values[TaskColorSet::kBody] = int(c.groupBack);
    set.values[TaskColorSet::kItemText] = int(c.text);
    set.values[TaskColorSet::kItemTextHot] = int(c.hotText);
    // DrawGroup mixes the caption ink of a group that isn't current with the same 0.75; change
    // both together.
    set.values[TaskColorSet::kCaptionText] = int(BlendColors(c.text, c.panelBack, 0.75));
    set.values[TaskColorSet::kCaptionTextHot] = int(c.text);
    SetColors(false, c.panelBack, c.panelBack, false, set, set);
}

int CDevelopGroupContainerCtrl::AddGroup(CDevelopGroup* group) {
    // A group without a native window cannot be put in the pane; 0 stands for no group here and in
    // PaneGroupOf.
    if (!group || !group->GetHandle()) return 0;
    LockUpdate();
    const int id = CTaskWnd::AddGroup(wxString(group->Title()));
    if (id && AddWindow(id, group)) {
        Expand(id, false);
        m_entries.push_back({id, group});
    }
    UnlockUpdate();
    return id;
}

void CDevelopGroupContainerCtrl::RemoveGroup(CDevelopGroup* group) {
    const Entry* entry = EntryOf(group);
    if (!entry) return;
    // entry points into m_entries, so the id is copied before the erase. The current and hot
    // pointers are cleared as well, or later painting and mouse moves would refer to a removed
    // group.
    const int id = entry->paneGroup;
    m_entries.erase(m_entries.begin() + (entry - m_entries.data()));
    if (m_current == group) m_current = nullptr;
    if (m_hotGroup == group) m_hotGroup = nullptr, m_hotCell = develop_groups::CaptionCell::None;
    Remove(id);
}

std::vector<CDevelopGroup*> CDevelopGroupContainerCtrl::GetGroups() const {
    std::vector<CDevelopGroup*> groups;
    for (const Entry& e : m_entries) groups.push_back(e.group);
    return groups;
}

// The pointer returned leads into m_entries and holds until a group is added or removed. A null or
// unknown group gives null.
const CDevelopGroupContainerCtrl::Entry* CDevelopGroupContainerCtrl::EntryOf(const CDevelopGroup* group) const {
    for (const Entry& e : m_entries)
        if (e.group == group) return &e;
    return nullptr;
}

int CDevelopGroupContainerCtrl::PaneGroupOf(const CDevelopGroup* group) const {
    const Entry* e = EntryOf(group);
    return e ? e->paneGroup : 0;
}

const CDevelopGroupContainerCtrl::Entry* CDevelopGroupContainerCtrl::EntryAt(int x, int y) const {
    // Layout rects are in column coordinates, so the scroll position is added to the client's y
    // first. The whole group counts, caption and body.
    y += Pane().ScrollPosition();
    for (const Entry& e : m_entries) {
        const auto* g = Pane().Get<CTaskGroup>(e.paneGroup, kTaskGroup);
        if (g && g->visible && ToRect(g->layout).Contains(x, y)) return &e;
    }
    return nullptr;
}

// An unknown or invisible group gives an empty rect, which contains no point.
wxRect CDevelopGroupContainerCtrl::GetCaptionRect(const CDevelopGroup* group) const {
    const Entry* e = EntryOf(group);
    const auto* g = e ? Pane().Get<CTaskGroup>(e->paneGroup, kTaskGroup) : nullptr;
    return g && g->visible ? ToRect(Shifted(g->header, Pane().ScrollPosition())) : wxRect();
}

wxRect CDevelopGroupContainerCtrl::GetCellRect(const CDevelopGroup* group, CaptionCell cell) const {
    const wxRect c = GetCaptionRect(group);
    if (c.IsEmpty()) return c;
    return ToRect(develop_groups::CaptionCellRect({c.x, c.y, c.GetRight() + 1, c.GetBottom() + 1}, cell));
}

CaptionButtons CDevelopGroupContainerCtrl::ButtonsOf(CDevelopGroup& group) const {
    return {group.HasExpandButton(), group.HasOnOffButton(), group.HasPresetsButton(), group.HasResetButton()};
}

// ---- expand states ------------------------------------------------------------------------------

void CDevelopGroupContainerCtrl::LoadExpandStates() {
    std::vector<std::wstring> titles;
    for (const Entry& e : m_entries) titles.push_back(e.group->Title());
    const std::vector<bool> expanded = ReadGroupExpandStates(kDevelopGroupExpandStatesKey, titles);
    std::wstring stored;
    RegistryKey key;
    if (key.OpenReadKey(HKEY_CURRENT_USER, kDevelopGroupExpandStatesKey) == 0) key.QueryStringValue(L"", stored);
    if (stored.size() > 256) stored.resize(256);
    LockUpdate();
    // The titles were collected in m_entries order, so expanded[i] belongs to entry i. The current
    // group is set afterwards, when the states are already applied.
    for (size_t i = 0; i < m_entries.size(); ++i) Expand(m_entries[i].paneGroup, expanded[i]);
    UnlockUpdate();
    if (const auto current = develop_groups::CurrentGroupAfterLoad(titles, expanded, stored))
        SetCurrentGroup(m_entries[*current].group);
}

void CDevelopGroupContainerCtrl::SaveExpandStates() const {
    std::vector<std::wstring> titles;
    std::vector<bool> expanded;
    for (const Entry& e : m_entries) {
        titles.push_back(e.group->Title());
        expanded.push_back(IsExpanded(e.paneGroup));
    }
    // The title is written only after the states were, and only if there is a current group;
    // otherwise the title stored earlier stays.
    if (!WriteGroupExpandStates(kDevelopGroupExpandStatesKey, titles, expanded) || !m_current) return;
    RegistryKey key;
    if (key.OpenWriteKey(HKEY_CURRENT_USER, kDevelopGroupExpandStatesKey) == 0)
        key.SetString(L"", m_current->Title().c_str());
}

// ---- groups -------------------------------------------------------------------------------------

void CDevelopGroupContainerCtrl::CollapseAll() {
    LockUpdate();
    for (const Entry& e : m_entries) Expand(e.paneGroup, false);
    UnlockUpdate();
}

void CDevelopGroupContainerCtrl::ExpandAll() {
    LockUpdate();
    for (const Entry& e : m_entries) Expand(e.paneGroup, true);
    UnlockUpdate();
}

// Closes other groups to make room for the one whose pane id is excluded; extra is the height
// still to be added, as that group may not be open yet. The extents are in m_entries order, so an
// index serves for both, and an id not found leaves excludedIndex at -1. A hidden column is left
// alone.
void CDevelopGroupContainerCtrl::CollapseToFit(int excluded, int extra) {
    if (!IsShownOnScreen()) return;
    std::vector<develop_groups::GroupExtent> extents;
    int excludedIndex = -1;
    for (const Entry& e : m_entries) {
        if (e.paneGroup == excluded) excludedIndex = int(extents.size());
        // The body is the window and the pixel the pane leaves under it.
        extents.push_back({Pane().headerHeight, e.group->GetClientSize().y + 1, !IsExpanded(e.paneGroup)});
    }
    const std::vector<int> chosen = develop_groups::GroupsToCollapse(extents, GetClientSize().y, Pane().spacing,
                                                                     excludedIndex, extra);
    if (chosen.empty()) return;
    LockUpdate();
    for (int index : chosen) Expand(m_entries[size_t(index)].paneGroup, false);
    UnlockUpdate();
}

bool CDevelopGroupContainerCtrl::IsGroupCollapsed(const CDevelopGroup* group) const {
    const int id = PaneGroupOf(group);
    return !id || !IsExpanded(id);
}

void CDevelopGroupContainerCtrl::SetGroupSize(CDevelopGroup* group, int width, int height) {
    const int id = PaneGroupOf(group);
    if (!id) return;
    // The window is sized before the pane lays out again, and CollapseToFit comes last because it
    // reads the new height.
    group->SetClientSize(width, height);
    UpdatePane();
    // A closed group's body takes no room: the others stay as they are.
    if (m_autoCollapse && IsExpanded(id)) CollapseToFit(id, 0);
}

void CDevelopGroupContainerCtrl::Invalidate(const CDevelopGroup* group) {
    const Entry* e = EntryOf(group);
    const auto* g = e ? Pane().Get<CTaskGroup>(e->paneGroup, kTaskGroup) : nullptr;
    if (!g) return;
    // The caption and frame belong to this window and the body is a child window, so both are
    // refreshed. A null or unknown group does nothing, which SetCurrentGroup uses when there was
    // no current group.
    RefreshRect(ToRect(Shifted(g->layout, Pane().ScrollPosition())).Inflate(1), false);
    e->group->Refresh();
}

// Setting the same group again returns at once, which also ends the loop when activating a group
// reports a change and NotifyChanged calls back here: m_current is already set by then. A group
// outside the column is refused, and null just clears the current one.
void CDevelopGroupContainerCtrl::SetCurrentGroup(CDevelopGroup* group) {
    if (group == m_current || (group && !ContainsGroup(group))) return;
    CDevelopGroup* old = m_current;
    if (old) old->ApplyColours(false);
    Invalidate(old);
    m_current = group;
    if (!group) return;
    group->ApplyColours(true);
    group->OnBecameCurrent();
    Invalidate(group);
    test_events::Event("develop group current").Add("group", wxString(group->Title()).utf8_string());
}

bool CDevelopGroupContainerCtrl::ReactivateCurrentGroup() {
    if (!m_current) return false;
    m_current->OnBecameCurrent();
    return true;
}

void CDevelopGroupContainerCtrl::NotifyNewImage() {
    for (const Entry& e : m_entries) e.group->OnNewImage();
}

void CDevelopGroupContainerCtrl::NotifyImageReady() {
    for (const Entry& e : m_entries) e.group->OnImageReady();
}

// ---- mouse --------------------------------------------------------------------------------------

void CDevelopGroupContainerCtrl::OnLeftUp(wxMouseEvent& event) {
    // The repaint is only queued here, so it draws the cell without the pressed fill once
    // m_pressed is cleared below.
    if (m_pressed && m_hotGroup) RefreshRect(GetCellRect(m_hotGroup, m_hotCell).Inflate(1), false);
    m_pressed = false;
    const Entry* entry = EntryAt(event.GetX(), event.GetY());
    if (!entry) return CTaskWnd::OnLeftUp(event);
    Pane().pressedItem = CTaskPane::kNoItem;  // the press is this pane's, not a link's
    const wxRect caption = GetCaptionRect(entry->group);
    // A release outside the caption only makes the group current and toggles nothing.
    if (!caption.Contains(event.GetPosition())) {
        SetCurrentGroup(entry->group);
        return;
    }
    const RECT r{caption.x, caption.y, caption.GetRight() + 1, caption.GetBottom() + 1};
    ClickCaption(*entry, develop_groups::HitCaptionCell(r, ButtonsOf(*entry->group), event.GetX(), event.GetY()),
                 event.ShiftDown());
}

// Button cells act and return. On the bare caption, a closed group opens and becomes current, an
// open one that isn't current only becomes current, and the current one closes. The expander
// toggles in each case but makes the group current only when opening it.
void CDevelopGroupContainerCtrl::ClickCaption(const Entry& entry, CaptionCell cell, bool shift) {
    CDevelopGroup* group = entry.group;
    const std::wstring title = group->Title();
    test_events::Event("develop group click").Add("group", wxString(title).utf8_string()).Add("cell", int(cell)).Add("shift", shift);
    switch (cell) {
    case CaptionCell::OnOff: group->SetActive(!group->IsActive()); return;
    case CaptionCell::Presets: {
        const wxRect cellRect = GetCellRect(group, cell);
        const wxPoint centre = ClientToScreen(cellRect.GetPosition() + cellRect.GetSize() / 2);
        group->ShowPresetsMenu(centre.x, centre.y);
        return;
    }
    case CaptionCell::Reset:
        if (group->HasResetButton()) group->Reset();
        return;
    case CaptionCell::Expander:
    case CaptionCell::None: break;
    }
    const bool collapsed = !IsExpanded(entry.paneGroup);
    const bool toggles = cell == CaptionCell::Expander || collapsed || group == m_current;
    // Room is made before the group opens, so its body height and the pixel below it are passed as
    // extra. With the setting on, a plain click collapses others and a shifted one does not; with
    // it off it is the other way round.
    if (collapsed) {
        if (cell == CaptionCell::Expander) SetCurrentGroup(group);
        // Shift inverts the auto-collapse setting for this click.
        if ((m_autoCollapse != 0) != shift) CollapseToFit(entry.paneGroup, group->GetClientSize().y + 1);
    }
    if (toggles) Expand(entry.paneGroup, collapsed);
    if (cell == CaptionCell::None) SetCurrentGroup(group);
    test_events::Event("develop group toggled").Add("group", wxString(title).utf8_string()).Add("expanded", IsExpanded(entry.paneGroup));
}

void CDevelopGroupContainerCtrl::OnWheel(wxMouseEvent& event) {
    const int position = Pane().ScrollPosition() - develop_groups::WheelScroll(event.GetWheelRotation());
    if (Pane().Scroll(TaskScroll::Track, position)) UpdatePane();
}

void CDevelopGroupContainerCtrl::OnMotion(wxMouseEvent& event) {
    event.Skip();
    const Entry* entry = EntryAt(event.GetX(), event.GetY());
    const wxRect caption = entry ? GetCaptionRect(entry->group) : wxRect();
    unsigned tip = 0;
    if (entry && caption.Contains(event.GetPosition())) {
        const RECT r{caption.x, caption.y, caption.GetRight() + 1, caption.GetBottom() + 1};
        // The tips belong to the three right-hand cells whether their buttons show or not.
        const CaptionButtons all;
        // Two hit tests run on the same point: this one with default button flags for the tips,
        // the later one with the buttons really shown for the hot cell.
        switch (develop_groups::HitCaptionCell(r, all, event.GetX(), event.GetY())) {
        case CaptionCell::OnOff: tip = entry->group->IsActive() ? kOnTip : kOffTip; break;
        case CaptionCell::Presets: tip = kPresetsTip; break;
        case CaptionCell::Reset: tip = kResetTip; break;
        default: break;
        }
    }
    // The shown button under the pointer is drawn hot; the paint draws it.
    CaptionCell hot = CaptionCell::None;
    if (entry && caption.Contains(event.GetPosition())) {
        const RECT r{caption.x, caption.y, caption.GetRight() + 1, caption.GetBottom() + 1};
        hot = develop_groups::HitCaptionCell(r, ButtonsOf(*entry->group), event.GetX(), event.GetY());
    }
    SetHotCell(hot == CaptionCell::None ? nullptr : entry->group, hot);
    // The tooltip is touched only when its text changes, since this runs for each mouse move.
    const wxString text = tip ? wxString(DevelopText(tip, L"")) : wxString();
    if (text.empty()) {
        if (GetToolTip()) UnsetToolTip();
    } else if (!GetToolTip() || GetToolTip()->GetTip() != text) {
        SetToolTip(text);
    }
}

// Both the cell left and the cell entered are repainted. Losing the hot cell also drops the
// pressed state, whereas moving straight from one button to another keeps it.
void CDevelopGroupContainerCtrl::SetHotCell(const CDevelopGroup* group, CaptionCell cell) {
    if (group == m_hotGroup && cell == m_hotCell) return;
    if (m_hotGroup) RefreshRect(GetCellRect(m_hotGroup, m_hotCell).Inflate(1), false);
    m_hotGroup = group;
    m_hotCell = group ? cell : CaptionCell::None;
    if (!group) m_pressed = false;
    if (m_hotGroup) RefreshRect(GetCellRect(m_hotGroup, m_hotCell).Inflate(1), false);
}

void CDevelopGroupContainerCtrl::OnLayoutDone() {
    // The wheel scrolls the column wherever the pointer is over it, but only when it can scroll.
    const bool scrolls = Pane().TotalHeight() > Pane().ClientHeight();
    // m_wheelTarget changes only when the call succeeds, so a failed registration or removal is
    // tried again at the next layout.
    if (scrolls && !m_wheelTarget) m_wheelTarget = AddMouseWheelTarget(this);
    else if (!scrolls && m_wheelTarget) m_wheelTarget = !RemoveMouseWheelTarget(this);
}

// ---- painting -----------------------------------------------------------------------------------

void CDevelopGroupContainerCtrl::DrawGroup(wxDC& dc, int id, const CTaskGroup& pane, const wxRect*) {
    // A pane group that isn't in m_entries is drawn by the base class.
    const auto it = std::find_if(m_entries.begin(), m_entries.end(), [id](const Entry& e) { return e.paneGroup == id; });
    if (it == m_entries.end()) return CTaskWnd::DrawGroup(dc, id, pane, nullptr);
    CDevelopGroup& group = *it->group;
    const EditModeColorSet c = EditModeColors();
    const bool current = &group == m_current;
    const COLORREF fill = current ? c.currentGroupBack : c.groupBack;
    const wxRect caption = ToRect(pane.header);
    // An open group is one framed box of caption and body, a closed one its framed caption.
    wxRect box = caption;
    if (pane.expanded) box.height = pane.layout.bottom - pane.header.top;
    DrawGroupBox(dc, box, c.border, fill);

    const CaptionButtons shown = ButtonsOf(group);
    const RECT header = pane.header;
    // The hot frame and the soft face are drawn first, because the picture has to lie on top. A
    // picture that did not load is skipped.
    auto icon = [&](CaptionCell cell, int index) {
        const RECT r = develop_groups::CaptionCellRect(header, cell);
        if (&group == m_hotGroup && cell == m_hotCell) {
            // Hot: a frame in the caption's ink; pressed: filled with it half way.
            const COLORREF ink = ReadableTextOn(fill, c.text);
            dc.SetPen(wxPen(Colour(ink)));
            dc.SetBrush(m_pressed ? wxBrush(Colour(BlendColors(ink, fill, 0.5))) : *wxTRANSPARENT_BRUSH);
            dc.DrawRectangle(r.left, r.top, r.right - r.left, r.bottom - r.top);
        }
        if (cell == CaptionCell::Reset || cell == CaptionCell::Presets) {
            // The same soft face as the expander's, so that the dark pictures show on every fill.
            dc.SetPen(wxPen(wxColour(140, 146, 158)));
            dc.SetBrush(wxBrush(wxColour(235, 237, 242)));
            dc.DrawRectangle(r.left + 2, r.top + 2, 13, 13);
        }
        if (m_icons[index].IsOk()) dc.DrawBitmap(m_icons[index], r.left, r.top, true);
    };
    if (shown.expander) icon(CaptionCell::Expander, pane.expanded ? kExpanded : kCollapsed);
    if (shown.presets) {
        icon(CaptionCell::Reset, group.IsAtDefault() ? kResetAtDefault : kReset);
        icon(CaptionCell::Presets, kPresets);
    }
    if (shown.onOff) icon(CaptionCell::OnOff, group.IsActive() ? kOn : kOff);

    const wxRect text = ToRect(develop_groups::CaptionTextRect(header, shown));
    // The schemes' current-group fill can be as dark as their text: the caption stays readable.
    const COLORREF ink = ReadableTextOn(fill, current ? c.text : BlendColors(c.text, c.panelBack, 0.75));
    // Inside the frame's two lines above and below.
    const int inner = text.height - 4;
    const wxBitmap& title = CaptionText(group.Title(), fill, ink, wxSize(text.width, inner));
    if (!title.IsOk()) return;
    // A text cell 20 high leaves 16 rows starting 2 below its top; a picture of 14 rows then goes
    // 1 row further down, in the middle.
    const wxRect room(text.x, text.y + 2, text.width, inner);
    wxDCClipper clip(dc, room);  // the toolkit may place a picture half a pixel off
    dc.DrawBitmap(title, room.x, room.y + (inner - title.GetHeight()) / 2, false);
}

// The reference leads into m_captions and is good until the cache is cleared, so the caller draws
// with it at once. The key holds the title, both colours and the room, since a change in any of
// them can give another picture. When there is nothing to draw the result is an invalid bitmap,
// and DrawGroup leaves the text out.
const wxBitmap& CDevelopGroupContainerCtrl::CaptionText(const std::wstring& title, COLORREF fill, COLORREF ink,
                                                        wxSize room) {
    // Shaping text is the costly part of a column's repaint: each caption is drawn once on its
    // fill and the picture kept. The fill is solid, so the picture is what drawing would give.
    static const wxBitmap none;
    const CaptionKey key{title, fill, ink, room.x, room.y};
    if (const auto it = m_captions.find(key); it != m_captions.end()) return it->second;
    const int width = room.x;
    if (width <= 0 || room.y <= 0) return none;
    // Colours and widths are in the key too, so resizing adds entries; dropping them all keeps the
    // cache bounded. This comes before the new picture is stored, so the reference returned stays
    // good.
    if (m_captions.size() > 256) m_captions.clear();  // titles change only with the language
    wxMemoryDC dc;
    dc.SetFont(m_captionFont);
    const wxString shown = wxControl::Ellipsize(wxString(title), dc, wxELLIPSIZE_END, width, wxELLIPSIZE_FLAGS_NONE);
    const wxSize extent = dc.GetTextExtent(shown);
    if (extent.x <= 0 || extent.y <= 0) return none;
    // The line's middle rows: the ascent and descent above and below the letters are fill only.
    const int rows = std::min(extent.y, room.y);
    wxBitmap picture(std::min(extent.x, width), rows, 24);
    dc.SelectObject(picture);
    dc.SetBackground(wxBrush(Colour(fill)));
    dc.Clear();
    dc.SetTextForeground(Colour(ink));
    dc.SetBackgroundMode(wxTRANSPARENT);
    // Lifts the text by half of the rows cut off: an extent of 19 in 16 rows draws at -1, which
    // loses one row above and two below.
    dc.DrawText(shown, 0, -(extent.y - rows) / 2);
    // A bitmap must not be drawn while it is selected into a DC, so it is released before the
    // cache gets it.
    dc.SelectObject(wxNullBitmap);
    return m_captions.emplace(key, picture).first->second;
}
