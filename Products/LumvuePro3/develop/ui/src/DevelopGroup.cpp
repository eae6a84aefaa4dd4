/*
 * Gives adjustment groups their shared behaviour: becoming current, switching on and off,
 * reporting changes, resetting and showing presets. Changes run through NotifyChanged, which
 * applies them through m_callback and then checks whether the group is at its defaults;
 * m_container draws the caption, so a change of state repaints the container. Either pointer may
 * be null. m_recording decides whether a change takes an undo snapshot, so loading code saves it,
 * sets it to 0 and puts it back.
 */
#include "DevelopModeUI/DevelopGroup.h"

#include <wx/menu.h>

#include "Chrome/UiColorScheme.h"
#include "ControlsUI/menus/TemplateMenu.h"
#include "DevelopMode/DevelopCallback.h"
#include "DevelopMode/DevelopStorage.h"
#include "DevelopMode/DevelopUndoManager.h"
#include "DevelopMode/PresetDialogModel.h"
#include "DevelopModeUI/DevelopGroupContainerCtrl.h"
#include "Edit/DevelopSettingsStore.h"
#include "EditUI/DevelopSettingsClipboard.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/TestEvents.h"

namespace {

constexpr double kStatusSeconds = 2.0;

wxColour Colour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }

}  // namespace

CDevelopGroup::CDevelopGroup() : m_menu(*this, kGroupDevelopPreset, kPresetsMenuId) {}

CDevelopGroup::~CDevelopGroup() = default;

bool CDevelopGroup::Create(wxWindow* parent, const wxSize& size) {
    // Null when the parent is some other window, so each use of m_container is checked.
    m_container = dynamic_cast<CDevelopGroupContainerCtrl*>(parent);
    if (!wxPanel::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE))
        return false;
    SetClientSize(size);
    ApplyColours(false);
    // A press anywhere in the group, on its own face or on one of its controls, makes it current.
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
        if (m_container) m_container->SetCurrentGroup(this);
        event.Skip();
    });
    // Mouse events do not travel up from child windows, so focus is what shows a press on a
    // control.
    Bind(wxEVT_CHILD_FOCUS, [this](wxChildFocusEvent& event) {
        if (m_container) m_container->SetCurrentGroup(this);
        event.Skip();
    });
    Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});  // no menu of its own
    return true;
}

void CDevelopGroup::ApplyColours(bool current) {
    const EditModeColorSet colours = EditModeColors();
    const COLORREF fill = current ? colours.currentGroupBack : colours.groupBack;
    const wxColour back = Colour(fill);
    if (GetBackgroundColour() == back) return;
    // The schemes' current-group fill can be as dark as their text.
    const wxColour text = Colour(ReadableTextOn(fill, colours.text));
    SetBackgroundColour(back);
    SetForegroundColour(text);
    for (wxWindow* child : GetChildren()) {
        child->SetBackgroundColour(back);
        child->SetForegroundColour(text);
    }
    Refresh();
}

void CDevelopGroup::OnBecameCurrent() {
    if (m_callback) m_callback->DeactivateViewTool();
    ActivateTool(true);
}

void CDevelopGroup::SetActive(bool on) {
    if (int(on) == m_active) return;
    m_active = on ? 1 : 0;
    if (m_container) m_container->Refresh(false);
    NotifyChanged(kApplyPreview);
}

// While recording, a change makes this group current and is applied with a snapshot under its
// title; otherwise it is applied alone. Without a callback nothing happens.
void CDevelopGroup::NotifyChanged(int refresh) {
    if (!m_callback) return;
    if (m_recording) {
        if (m_container) m_container->SetCurrentGroup(this);
        m_callback->ApplyWithSnapshot(Title(), refresh);
    } else {
        m_callback->Apply(refresh);
    }
    RefreshDefaultState();
}

void CDevelopGroup::RefreshDefaultState() {
    if (!m_callback) return;
    DevelopGroupSelection selection;
    GetSelection(selection);
    const int atDefault = m_callback->IsAtDefault(&selection, 0) ? 1 : 0;
    // Only a flip repaints the container, whose reset picture depends on this state.
    if (atDefault == m_atDefault) return;
    m_atDefault = atDefault;
    if (m_container) m_container->Refresh(false);
}

bool CDevelopGroup::IsRawImage() { return m_callback && m_callback->IsRAW(); }

void CDevelopGroup::ResizeGroup(int width, int height) {
    // A group sizes itself while it is created, before its container holds it.
    if (m_container && m_container->ContainsGroup(this)) m_container->SetGroupSize(this, width, height);
    else SetClientSize(width, height);
}

// The defaults go in for this group's selection alone, then one snapshot is taken. The apply that
// follows runs with recording off, or NotifyChanged would add a second one.
void CDevelopGroup::Reset() {
    if (!m_callback) return;
    const CDevelopParams defaults;
    DevelopGroupSelection selection;
    GetSelection(selection);
    m_callback->SetParams(defaults, &selection);
    m_callback->Snapshot(3, L"");
    const int recording = m_recording;
    m_recording = 0;
    NotifyChanged(kApplyWithoutPreview);
    m_recording = recording;
}

void CDevelopGroup::LoadParams(const CDevelopParams& in, const DevelopGroupSelection* selection) {
    const int recording = m_recording;
    m_recording = 0;
    ReadParams(in, selection);
    m_recording = recording;
}

void CDevelopGroup::ShowStatus(const std::wstring& text) {
    if (m_callback) m_callback->ShowStatusMessage(text, kStatusSeconds);
}

// ---- presets menu -------------------------------------------------------------------------------

std::unique_ptr<wxMenu> CDevelopGroup::BuildPresetsMenu() { return m_menu.Build(); }

void CDevelopGroup::ShowPresetsMenu(int x, int y) {
    std::unique_ptr<wxMenu> menu = BuildPresetsMenu();
    test_events::Event("group presets menu").Add("group", wxString(Title()).utf8_string()).Add("presets", int(m_menu.PresetCount()));
    // x and y are screen coordinates, while the popup wants the group's own. The call returns when
    // the menu closes, with wxID_NONE if nothing was picked.
    const int command = GetPopupMenuSelectionFromUser(*menu, ScreenToClient(wxPoint(x, y)));
    if (command != wxID_NONE) RunPresetsCommand(command);
}

// Adds up positions as far as the top-level window. A 40 by 20 window at (10, 5) in a panel at
// (100, 50) gives (20 + 10 + 100, 10 + 5 + 50) = (130, 65). A null or hidden window gives (0, 0).
wxPoint WindowCentreInFrame(const wxWindow* window) {
    if (!window || !window->IsShownOnScreen()) return {};
    wxPoint at(window->GetSize().x / 2, window->GetSize().y / 2);
    for (const wxWindow* w = window; w && !w->IsTopLevel(); w = w->GetParent()) at += w->GetPosition();
    return at;
}

wxPoint VisibleCentreInFrame(const wxWindow* window) {
    if (!window || !window->IsShownOnScreen()) return {};
    // A control low in a column may lie partly below the column's end: a click at its centre
    // would land on whatever is there, so only the part every parent shows counts.
    wxRect shown(window->GetSize());
    // At each step the rect is moved into the parent's coordinates and cut to the parent's client
    // area, except for a top-level parent. A control 40 high at y 180 in a parent 200 high keeps
    // 20 rows, so its centre is at y 190 of that parent, not 200. If nothing is left the result is
    // (0, 0).
    for (const wxWindow* w = window; w && !w->IsTopLevel(); w = w->GetParent()) {
        shown.Offset(w->GetPosition());
        const wxWindow* parent = w->GetParent();
        if (parent && !parent->IsTopLevel()) shown.Intersect(wxRect(parent->GetClientSize()));
        if (shown.IsEmpty()) return {};
    }
    return {shown.x + shown.width / 2, shown.y + shown.height / 2};
}
