/*
 * Wraps three groups of controls (up to three buttons, a colour picker, an angle dial), each laid
 * out inside one rectangle by the control_groups functions. Configure stores captions and options,
 * then Create builds the controls once; CreateOver first removes a placeholder window and takes
 * over its parent and rectangle. Before Create, the getters answer zero or null and the setters
 * leave the controls alone. Angle wrappers also enter a locked registry, against which FromWindow
 * checks a window's client data.
 */
#include "EditUI/ControlGroupWrappers.h"

#include <algorithm>
#include <mutex>
#include <set>

#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ControlsUI/VykRadioButton.h"
#include "ControlsUI/choosers/AngleCtrlBlock.h"
#include "ControlsUI/choosers/ColorPicker.h"
#include "Edit/ControlGroupLayout.h"
#include "EditUI/FilterControls.h"

namespace {

constexpr int kChecked = 1, kUnchecked = 0;  // BST_CHECKED, BST_UNCHECKED

wxRect ToWx(const RECT& r) { return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
// The right and bottom edges are exclusive: {10, 20, 110, 50} and a wxRect at (10, 20) of 100 by
// 30 are the same area.
RECT ToRect(const wxRect& r) { return RECT{r.x, r.y, r.x + r.width, r.y + r.height}; }

// A configured resolution above zero wins, then the parent's horizontal DPI; 96 is the fallback
// when neither gives a positive number.
int ResolutionOf(const wxWindow* parent, int configured) {
    if (configured > 0) return configured;
    const int dpi = parent ? parent->GetDPI().x : 0;
    return dpi > 0 ? dpi : 96;
}

// Captions are measured in the default GUI font, which every child of a wrapper uses.
wxFont GuiFont() { return wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT); }

wxSize TextExtent(wxWindow* window, const wxString& text) {
    wxClientDC dc(window);
    dc.SetFont(GuiFont());
    // Empty text has no width but keeps the height of one line, so the layout still gets a usable
    // row height.
    return text.empty() ? wxSize(0, dc.GetCharHeight()) : dc.GetTextExtent(text);
}

// A toolkit check box or radio button has a least height of its own: it keeps the row's centre
// and grows to what it needs, so that its mark is never clipped.
void PlaceRow(wxWindow* window, const RECT& r) {
    wxRect place = ToWx(r);
    const int grown = std::max(place.height, window->GetBestSize().y);
    // Half the growth goes above the row: y 10 and height 13 with a best height of 17 become y 8
    // and height 17.
    place.y -= (grown - place.height) / 2;
    place.height = grown;
    if (auto* radio = dynamic_cast<CVykRadioButton*>(window)) {
        // The application's radio button is its mark with a caption window beside it.
        const int mark = std::min(radio->GetSize().x, place.width);
        // The mark keeps its present width, cut to the row if that is narrower, and the caption
        // window gets what is left.
        radio->SetSize(place.x, place.y, mark, place.height);
        if (wxWindow* caption = radio->Caption())
            caption->SetSize(place.x + mark, place.y, place.width - mark, place.height);
        return;
    }
    window->SetSize(place);
}

bool IsChecked(const wxWindow* button) {
    if (const auto* radio = dynamic_cast<const wxRadioButton*>(button)) return radio->GetValue();
    if (const auto* box = dynamic_cast<const wxCheckBox*>(button)) return box->GetValue();
    // A null pointer, or a window that is neither kind of button, counts as unchecked.
    return false;
}

void SetChecked(wxWindow* button, bool on) {
    if (auto* radio = dynamic_cast<wxRadioButton*>(button)) {
        // A radio button cannot clear itself in the toolkit: its group's others may all be
        // cleared only by the owner, so clearing one is clearing its mark alone.
        radio->SetValue(on);
    } else if (auto* box = dynamic_cast<wxCheckBox*>(button)) {
        box->SetValue(on);
    }
}

// The live angle wrappers, so that a window's client data is taken for one only when it is one.
std::mutex g_angleWrappersLock;
// Filled by the constructor and emptied by the destructor of CAngleCtrlWrapper, both under the
// lock above.
std::set<const CAngleCtrlWrapper*> g_angleWrappers;

}  // namespace

// Hands out the parent and rectangle of a placeholder and destroys it. Without a placeholder or a
// parent it returns false and leaves both output arguments untouched.
bool TakePlaceholderSlot(wxWindow* placeholder, wxWindow*& parent, wxRect& rect) {
    if (!placeholder || !placeholder->GetParent()) return false;
    parent = placeholder->GetParent();
    rect = placeholder->GetRect();
    if (wxSizer* sizer = placeholder->GetContainingSizer()) {
        // The sizer keeps the placeholder's room as a spacer of its size and proportion.
        const wxSizerItem* item = sizer->GetItem(placeholder);
        // A fully specified minimum size goes before the present rectangle, since that is the room
        // the layout was asked to keep.
        const wxSize size = placeholder->GetMinSize().IsFullySpecified() ? placeholder->GetMinSize() : rect.GetSize();
        auto* spacer = new wxSizerItem(size.x, size.y, item ? item->GetProportion() : 0, item ? item->GetFlag() : 0,
                                       item ? item->GetBorder() : 0);
        const wxSizerItemList& items = sizer->GetChildren();
        size_t index = 0;
        // Replace works by position, so the placeholder's index is counted first; an index equal
        // to the list's size means it was not found.
        for (auto node = items.begin(); node != items.end() && (*node)->GetWindow() != placeholder; ++node) ++index;
        // On success the sizer owns the spacer, and the placeholder's link to the sizer is cleared
        // before it is destroyed. Otherwise the spacer still belongs to this function and is
        // deleted.
        if (index < items.size() && sizer->Replace(index, spacer))
            placeholder->SetContainingSizer(nullptr);
        else
            delete spacer;
    }
    // The parent and rectangle were copied out above, so the caller can build in the same place
    // once this window is gone.
    placeholder->Destroy();
    return true;
}

// ---------------------------------------------------------------------------------------------

CButtonGroupWrapper::CButtonGroupWrapper() = default;
CButtonGroupWrapper::~CButtonGroupWrapper() = default;

// Create reads these values once, so they have to be set before it runs.
void CButtonGroupWrapper::Configure(bool hasGroupBox, bool hasFirst, bool hasSecond, bool hasThird,
                                    const wxString& groupCaption, const wxString& first, const wxString& second,
                                    const wxString& third, int exclusive) {
    m_hasBox = hasGroupBox;
    m_has = {hasFirst, hasSecond, hasThird};
    m_caption = hasGroupBox ? groupCaption : wxString();
    const std::array<const wxString*, 3> captions{&first, &second, &third};
    // A caption passed for an absent button is dropped.
    for (size_t b = 0; b < m_captions.size(); ++b) m_captions[b] = m_has[b] ? *captions[b] : wxString();
    m_exclusive = exclusive;
}

// The m_created flag lets the controls be built once; a second call, or one without a parent,
// returns false and builds nothing.
bool CButtonGroupWrapper::Create(wxWindow* parent, const wxRect& rect) {
    if (!parent || m_created) return false;
    // The frame comes first: the buttons lie over it.
    if (m_hasBox) {
        m_box = new CVykGroupBox(parent, wxID_ANY, L"caption");
        m_box->SetFont(GuiFont());
    }
    // The widest caption is collected while the buttons are made, because the layout takes one
    // width for the group: captions of 40, 72 and 55 pixels give 72.
    int widest = 0;
    bool first = true;
    for (size_t b = 0; b < m_buttons.size(); ++b) {
        if (!m_has[b]) continue;
        wxWindow* button = nullptr;
        if (IsExclusive()) {
            auto* radio = new CVykRadioButton;
            // The group style goes to the first button that exists, not to slot 0, so the radio
            // group begins properly when slot 0 is absent.
            radio->Create(parent, kButtonIds[b], m_captions[b], wxDefaultPosition, wxDefaultSize,
                          first ? wxRB_GROUP : 0);
            button = radio;
        } else {
            button = new wxCheckBox(parent, kButtonIds[b], m_captions[b]);
        }
        first = false;
        button->SetFont(GuiFont());
        button->Enable();
        m_buttons[b] = button;
        widest = std::max(widest, TextExtent(button, m_captions[b]).x);
    }
    const control_groups::ButtonGroupPlaces places =
        control_groups::PlaceButtonGroup(ToRect(rect), ResolutionOf(parent, m_dpi), m_hasBox, m_has, widest);
    m_created = true;
    for (size_t b = 0; b < m_buttons.size(); ++b) {
        if (!m_buttons[b]) continue;
        PlaceRow(m_buttons[b], places.buttons[b]);
        // In an exclusive group each set mark clears the others, so if several initial marks are
        // set, the last one wins.
        SetCheck(int(b), m_initial[b]);
    }
    if (m_box) {
        m_box->SetSize(ToWx(places.frame));
        m_box->SetText(m_caption);
    }
    return true;
}

// The placeholder is gone before Create runs, so this is meant for a wrapper that has not been
// created yet.
bool CButtonGroupWrapper::CreateOver(wxWindow* placeholder) {
    wxWindow* parent = nullptr;
    wxRect rect;
    return TakePlaceholderSlot(placeholder, parent, rect) && Create(parent, rect);
}

// An index out of range or an absent button gives null, which SetCheck ignores and GetCheck
// reports as unchecked.
wxWindow* CButtonGroupWrapper::GetButton(int index) const {
    return index >= 0 && index < int(m_buttons.size()) ? m_buttons[size_t(index)].get() : nullptr;
}

void CButtonGroupWrapper::SetCheck(int index, int on) {
    wxWindow* button = GetButton(index);
    if (!button) return;
    SetChecked(button, on != 0);
    // The exclusive rule is applied here, by clearing the other buttons one by one. Clearing a
    // button leaves the rest alone, so a group may end up with no mark at all.
    if (IsExclusive() && on)
        for (size_t b = 0; b < m_buttons.size(); ++b)
            if (int(b) != index && m_buttons[b]) SetChecked(m_buttons[b], false);
}

int CButtonGroupWrapper::GetCheck(int index) const {
    const wxWindow* button = GetButton(index);
    return button && IsChecked(button) ? kChecked : kUnchecked;
}

// ---------------------------------------------------------------------------------------------

CColorPickerWrapper::CColorPickerWrapper() = default;
CColorPickerWrapper::~CColorPickerWrapper() = default;

void CColorPickerWrapper::Configure(bool hasCheckBox, const wxString& caption, const wxString& checkCaption) {
    m_hasCheck = hasCheckBox;
    m_caption = caption;
    m_checkCaption = hasCheckBox ? checkCaption : wxString();
}

bool CColorPickerWrapper::Create(wxWindow* parent, const wxRect& rect) {
    if (!parent || m_created) return false;
    // m_frame holds a group box or a plain label depending on m_hasCheck. The cast to CVykGroupBox
    // further down is valid because it branches on the same flag.
    if (m_hasCheck)
        m_frame = new CVykGroupBox(parent, wxID_ANY, wxString());
    else
        m_frame = new wxStaticText(parent, wxID_ANY, wxString());
    m_frame->SetFont(GuiFont());
    if (m_hasCheck) {
        m_check = new wxCheckBox(parent, kCheckId, m_checkCaption);
        m_check->SetFont(GuiFont());
        m_check->Enable();
        // The colour counts only while the box is clear: a click makes the picker follow it
        // before the page hears the click.
        m_check->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
            // A checked box switches the picker off and a clear one switches it on; Skip then lets
            // the page's own handlers see the click.
            SetPickerActive(!event.IsChecked());
            event.Skip();
        });
    }
    const int checkWidth = m_hasCheck ? TextExtent(m_check, m_checkCaption).x : 0;
    const wxSize caption = TextExtent(m_frame, m_caption);
    const control_groups::ColorPickerPlaces places = control_groups::PlaceColorPicker(
        ToRect(rect), ResolutionOf(parent, m_dpi), m_hasCheck, caption.x, checkWidth);
    if (m_check) PlaceRow(m_check, places.checkBox);
    m_picker = new CColorPicker(parent, wxID_ANY, ToWx(places.picker).GetPosition(), ToWx(places.picker).GetSize());
    if (m_hasCheck) {
        m_frame->SetSize(ToWx(places.frame));
        static_cast<CVykGroupBox*>(m_frame.get())->SetText(m_caption);
    } else {
        // A label is as large as its text; the frame's rectangle is only its room.
        m_frame->SetLabel(m_caption);
        // The label gets 4 pixels beyond its measured text, up to kFrameWidth: a caption of 60
        // pixels gives 64.
        m_frame->SetSize(wxRect(places.frame.left, places.frame.top, std::min(caption.x + 4, control_groups::kFrameWidth),
                                caption.y));
    }
    m_created = true;
    // This needs the picker to exist, as setting the box also enables or disables the picker.
    if (m_hasCheck) SetCheck(m_initialCheck);
    return true;
}

bool CColorPickerWrapper::CreateOver(wxWindow* placeholder) {
    wxWindow* parent = nullptr;
    wxRect rect;
    return TakePlaceholderSlot(placeholder, parent, rect) && Create(parent, rect);
}

void CColorPickerWrapper::SetCheck(int on) {
    if (!m_check) return;
    m_check->SetValue(on != 0);
    // SetValue sends no check box event, so the click handler doesn't run and the picker has to be
    // switched here as well.
    SetPickerActive(on == 0);
}

int CColorPickerWrapper::GetCheck() const { return m_check && m_check->GetValue() ? kChecked : kUnchecked; }

void CColorPickerWrapper::SetColor(COLORREF colour) {
    if (m_picker) m_picker->SetColor(false, colour);
}

// Zero is also the COLORREF of black, so the result alone doesn't tell a black choice from a
// picker that has not been created.
COLORREF CColorPickerWrapper::GetColor() const { return m_picker ? m_picker->GetColor() : 0; }

void CColorPickerWrapper::SetPickerActive(bool on) {
    if (m_picker) m_picker->EnablePicker(on);
}

// ---------------------------------------------------------------------------------------------

CAngleCtrlWrapper::CAngleCtrlWrapper() {
    std::lock_guard lock(g_angleWrappersLock);
    g_angleWrappers.insert(this);
}

CAngleCtrlWrapper::~CAngleCtrlWrapper() {
    // The destructor body runs before the members are destroyed, so the address leaves the
    // registry while m_block is still whole.
    std::lock_guard lock(g_angleWrappersLock);
    g_angleWrappers.erase(this);
}

void CAngleCtrlWrapper::Configure(const wxString& caption, int vertical) {
    m_caption = caption;
    m_vertical = vertical;
    RegisterAngleControlClass();
}

bool CAngleCtrlWrapper::Create(wxWindow* parent, const wxRect& rect, int dialId, wxWindow* insertAfter) {
    if (!parent || m_created) return false;
    m_label = new wxStaticText(parent, wxID_ANY, m_caption);
    m_label->SetFont(GuiFont());
    // An empty caption takes no width but still gives the layout the label's own height.
    const wxSize caption = m_caption.empty() ? wxSize(0, m_label->GetBestSize().y) : TextExtent(m_label, m_caption);
    const control_groups::AngleCtrlPlaces places =
        control_groups::PlaceAngleCtrl(ToRect(rect), m_vertical != 0, caption.x, caption.y,
                                       CAngleCtrlBlock::EditRowWidth(parent), m_rightLimit);
    m_block = std::make_unique<CAngleCtrlBlock>(m_vertical ? 1 : 0);
    if (!m_block->Create(parent, ToWx(places.dial), dialId, insertAfter)) return false;
    m_label->SetSize(ToWx(places.label));
    // The label is made even without a caption and then hidden; Show follows the same rule.
    if (m_caption.empty()) m_label->Hide();
    // The page finds the wrapper from any of its three windows.
    const std::array<wxWindow*, 3> windows{m_block->Dial(), m_block->Edit(), m_block->UpDown()};
    // The client data is stored as a void pointer, so it must be exactly the CAngleCtrlWrapper
    // pointer that FromWindow casts back to.
    for (wxWindow* window : windows)
        if (window) window->SetClientData(this);
    if (wxTextCtrl* edit = m_block->Edit()) edit->SetId(kEditId);
    m_created = true;
    // The initial angle is rounded first and then written to both the edit field and the dial, so
    // the two agree from the start.
    const int start = control_groups::RoundAngle(m_initialAngle);
    SetAngle(start, true, true);
    return true;
}

bool CAngleCtrlWrapper::CreateOver(wxWindow* placeholder, wxWindow* insertAfter) {
    // The id has to be read before the placeholder is destroyed. The new dial takes it over, so
    // the page still finds a window under that id.
    const int id = placeholder ? placeholder->GetId() : wxID_ANY;
    wxWindow* parent = nullptr;
    wxRect rect;
    return TakePlaceholderSlot(placeholder, parent, rect) && Create(parent, rect, id, insertAfter);
}

void CAngleCtrlWrapper::SetAngle(int degrees, bool updateEdit, bool updateDial) {
    if (m_block) m_block->SetAngle(degrees, updateEdit, updateDial);
}

int CAngleCtrlWrapper::GetAngle(bool modulo) const { return m_block ? m_block->GetAngle(modulo) : 0; }

void CAngleCtrlWrapper::Show(bool on) {
    if (!m_block) return;
    // Showing the group must not bring back a label with no caption.
    if (m_label) m_label->Show(on && !m_caption.empty());
    const std::array<wxWindow*, 3> windows{m_block->Dial(), m_block->Edit(), m_block->UpDown()};
    for (wxWindow* window : windows)
        if (window) window->Show(on);
}

bool CAngleCtrlWrapper::OnParentMessage(wxEvent& event) { return m_block && m_block->OnParentMessage(event); }

// Finds the wrapper behind one of its three windows, or returns null for any other window.
CAngleCtrlWrapper* CAngleCtrlWrapper::FromWindow(const wxWindow* window) {
    if (!window) return nullptr;
    auto* data = static_cast<CAngleCtrlWrapper*>(window->GetClientData());
    std::lock_guard lock(g_angleWrappersLock);
    // The pointer is looked up in the registry before it is dereferenced, since client data may
    // belong to another kind of owner or to a wrapper already destroyed. The order of the two
    // tests matters.
    if (!g_angleWrappers.count(data) || !data->m_block) return nullptr;
    const CAngleCtrlBlock& block = *data->m_block;
    // Being registered isn't enough: the window must also be the dial, edit or up-down control of
    // that very wrapper.
    const bool own = window == block.Dial() || window == block.Edit() || window == block.UpDown();
    return own ? data : nullptr;
}
