/*
 * Shows a small popup with a column of sliders and reports to the window that opened it. A
 * slider's change is passed on at once as kChanged with that slider's id and value; the end of the
 * popup is passed on as kClosed with the popup's id and how it ended. The m_closed flag, cleared
 * by ShowAt, keeps the closing notice to one per showing.
 */
#include "EditUI/DlgPopupSliders.h"

#include <algorithm>

#include <wx/display.h>

#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/FancySlider.h"
#include "EditUI/EditThemedControls.h"
#include "EditUI/FilterControls.h"

namespace {
constexpr int kSliderWidth = 240, kSliderHeight = 44, kGap = 2, kFrame = 4;
}

CDlgPopupSliders::CDlgPopupSliders(wxWindow* owner, int popupId, std::vector<Slider> sliders)
    : wxPopupTransientWindow(owner, wxBORDER_RAISED), m_owner(owner), m_id(popupId) {
    // At least one slider is made, because ShowAt gives the focus to m_sliders.front().
    if (sliders.empty())
        sliders.push_back({});
    sliders.resize(std::min<size_t>(sliders.size(), kMaxSliders));
    SetBackgroundColour(owner ? owner->GetBackgroundColour() : GetBackgroundColour());
    int y = kFrame;
    for (const Slider& s : sliders) {
        auto* slider = new CSafeFancySlider;
        slider->wxWindow::Create(this, wxID_ANY, wxPoint(kFrame, y), wxSize(kSliderWidth, kSliderHeight));
        slider->SetLabel(s.caption);
        // std::clamp needs the minimum to be no greater than the maximum.
        InitFancySlider(slider, s.minimum, s.maximum, std::clamp(s.value, s.minimum, s.maximum), 0);
        slider->SetValue(std::clamp(s.value, s.minimum, s.maximum));
        const wxSize size = slider->CalcSize();
        if (size.y > 0)
            slider->SetSize(kSliderWidth, size.y);
        y += slider->GetSize().y + kGap;
        // The two vectors grow together: OnControl uses a slider's index to find its id.
        m_sliders.push_back(slider);
        m_ids.push_back(s.id);
    }
    // The gap after the last slider is taken off again. Two sliders 44 high move y from 4 to 50 to
    // 96, so the height is 96 - 2 + 4 = 98.
    SetClientSize(kSliderWidth + 2 * kFrame, y - kGap + kFrame);
    Bind(EVT_CONTROL_NOTIFY, &CDlgPopupSliders::OnControl, this);
    Bind(wxEVT_CHAR_HOOK, &CDlgPopupSliders::OnKey, this);
    Bind(wxEVT_KEY_DOWN, &CDlgPopupSliders::OnOwnKey, this);
    Bind(wxEVT_KEY_UP, &CDlgPopupSliders::OnOwnKey, this);
}

CDlgPopupSliders::~CDlgPopupSliders() = default;

CSafeFancySlider* CDlgPopupSliders::GetSlider(int index) const {
    return index >= 0 && size_t(index) < m_sliders.size() ? m_sliders[size_t(index)] : nullptr;
}

void CDlgPopupSliders::ShowAt(wxPoint at) {
    // On the display the point is on, whole.
    const int display = wxDisplay::GetFromPoint(at);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0 : unsigned(display)).GetClientArea();
    const wxSize size = GetSize();
    // The inner max keeps the range valid when the popup is larger than the display; its left or
    // top edge then stays in view.
    at.x = std::clamp(at.x, area.x, std::max(area.x, area.GetRight() - size.x));
    at.y = std::clamp(at.y, area.y, std::max(area.y, area.GetBottom() - size.y));
    Position(at, wxSize(0, 0));
    m_closed = false;
    Popup(m_sliders.front());
}

// Opens at the pointer if it is over the button, else at the button's centre, as after a key
// press.
void CDlgPopupSliders::ShowFor(const wxWindow* button) {
    const wxRect area = button ? button->GetScreenRect() : wxRect();
    const wxPoint pointer = wxGetMousePosition();
    ShowAt(area.Contains(pointer) ? pointer : wxPoint(area.x + area.width / 2, area.y + area.height / 2));
}

void CDlgPopupSliders::Close(int how) {
    if (m_closed)
        return;
    // Set before Dismiss, so that an OnDismiss reached from there sends no second notice.
    m_closed = true;
    Dismiss();
    if (wxWindow* owner = m_owner.get()) {
        CControlEvent closed(kClosed, this);
        closed.WithInts(m_id, how);
        NotifyOwner(closed, owner);
    }
}

void CDlgPopupSliders::OnDismiss() {
    // A click outside keeps what the sliders say.
    if (!m_closed) {
        m_closed = true;
        if (wxWindow* owner = m_owner.get()) {
            CControlEvent closed(kClosed, this);
            closed.WithInts(m_id, 1);
            NotifyOwner(closed, owner);
        }
    }
}

void CDlgPopupSliders::OnControl(wxEvent& event) {
    const auto& notice = static_cast<CControlEvent&>(event);
    if (notice.Message() != WM_FANCYSLIDER_CHANGED)
        return event.Skip();
    // A notice from a slider not in the list is dropped here without being skipped.
    const auto at = std::find(m_sliders.begin(), m_sliders.end(), notice.Sender());
    wxWindow* owner = m_owner.get();
    if (at == m_sliders.end() || !owner)
        return;
    CControlEvent changed(kChanged, this);
    changed.WithInts(m_ids[size_t(at - m_sliders.begin())], (*at)->GetValue());
    NotifyOwner(changed, owner);
}

// The hook sees keys before the focused control does. Enter closes with 1, the same value as a
// click outside, and Escape with 2.
void CDlgPopupSliders::OnKey(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE)
        Close(2);
    else if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER)
        Close(1);
    else
        event.Skip();
}

void CDlgPopupSliders::OnOwnKey(wxKeyEvent& event) {
    // Keys the popup itself gets (none of its sliders' edits has the focus) belong to the page
    // that opened it, so its shortcuts keep working while the popup is up.
    wxWindow* owner = m_owner.get();
    if (!owner)
        return event.Skip();
    wxKeyEvent forwarded(event);
    // The copy is made to look like the owner's own key event, for handlers that check its source
    // or id.
    forwarded.SetEventObject(owner);
    forwarded.SetId(owner->GetId());
    owner->GetEventHandler()->ProcessEvent(forwarded);
}
