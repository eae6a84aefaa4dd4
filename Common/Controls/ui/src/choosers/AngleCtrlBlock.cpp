#include "ControlsUI/choosers/AngleCtrlBlock.h"

#include "ControlsUI/ControlEvents.h"

#include <wx/valtext.h>

#include <algorithm>
#include <charconv>
#include <climits>

namespace {

// The edit's leading digits as an int (0 for none), limited to the int range.
int ReadNumber(const wxString& text) {
    const std::string digits = text.Left(256).ToStdString();
    long long value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error == std::errc::result_out_of_range) return INT_MAX;
    if (error != std::errc()) return 0;
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

}  // namespace

bool CAngleCtrlBlock::Create(wxWindow* parent, const wxRect& rect, wxWindowID id, wxWindow* insertAfter) {
    if (!parent) return false;
    m_parent = parent;
    m_id = id;
    // The toolkit's entries and spin buttons have minimum sizes of their own that win over the
    // 60 x 20 of the edit's row: the row grows to hold the up-down beside an edit of the full 60,
    // and the dial gives up the room, so that the block stays inside its rectangle.
    auto* upDown = new wxSpinButton(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS);
    m_edit = new wxTextCtrl(parent, wxID_ANY, L"0", wxDefaultPosition, wxDefaultSize, 0, wxTextValidator(wxFILTER_DIGITS));
    m_edit->SetFont(parent->GetFont());
    const wxSize spin = upDown->GetBestSize();
    const int rowWidth = RowWidthFor(spin);
    const int rowHeight = std::max({kEditHeight, spin.y, m_edit->GetBestSize().y});
    wxRect dial = rect, row;
    if (m_layout == 0) {
        dial.width = std::max(rect.width - rowWidth, 0);
        row = wxRect(rect.GetRight() + 1 - rowWidth, rect.y + (rect.height - rowHeight) / 2, rowWidth, rowHeight);
    } else {
        dial.height = std::max(rect.height - rowHeight, 0);
        row = wxRect(rect.x + (rect.width - rowWidth) / 2, rect.GetBottom() + 1 - rowHeight, rowWidth, rowHeight);
    }
    m_dial = new CAngleControl(parent, id, dial.GetPosition(), dial.GetSize());
    // The up-down sits at the right of the row, as a buddy that aligns itself would.
    m_edit->SetSize(row.x, row.y, row.width - spin.x, row.height);
    upDown->SetSize(row.GetRight() + 1 - spin.x, row.y, spin.x, row.height);
    upDown->SetRange(0, 359);
    m_upDown = upDown;
    // The up-down writes its position into the edit, whose change then reaches the owner.
    upDown->Bind(wxEVT_SPIN, [this](wxSpinEvent& event) {
        if (m_edit) m_edit->SetValue(wxString::Format(L"%d", event.GetPosition()));
    });
    if (insertAfter) {
        m_dial->MoveAfterInTabOrder(insertAfter);
        m_edit->MoveAfterInTabOrder(m_dial);
        m_upDown->MoveAfterInTabOrder(m_edit);
    }
    return true;
}

int CAngleCtrlBlock::EditRowWidth(wxWindow* parent) {
    if (!parent) return kEditWidth;
    auto* probe = new wxSpinButton(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS);
    const wxSize spin = probe->GetBestSize();
    probe->Destroy();
    return RowWidthFor(spin);
}

bool CAngleCtrlBlock::ReplaceControl(wxWindow* placeholder, wxWindowID id, wxWindow* insertAfter) {
    if (!placeholder || !placeholder->GetParent()) return false;
    wxWindow* parent = placeholder->GetParent();
    const wxRect rect = placeholder->GetRect();
    placeholder->Destroy();
    return Create(parent, rect, id, insertAfter);
}

void CAngleCtrlBlock::SetAngle(int degrees, bool updateEdit, bool updateDial) {
    m_busy = true;
    m_value = degrees;
    if (m_upDown && m_upDown->GetValue() != degrees) m_upDown->SetValue(degrees);
    if (updateDial && m_dial && m_dial->GetAngle() != degrees && m_dial->GetAngle() != degrees % 360)
        m_dial->SetAngle(degrees);
    // The edit holds at most 9 characters of its number, as its owner reads it.
    if (updateEdit && m_edit && ReadNumber(m_edit->GetValue().Left(9)) != degrees)
        m_edit->SetValue(wxString::Format(L"%d", degrees));
    m_busy = false;
}

void CAngleCtrlBlock::WriteEdit() {
    if (m_upDown) m_upDown->SetValue(m_value);
    if (m_edit) m_edit->ChangeValue(wxString::Format(L"%d", m_value));
}

bool CAngleCtrlBlock::OnParentMessage(wxEvent& event) {
    if (m_busy) return false;
    if (event.GetEventType() == wxEVT_TEXT && m_edit && event.GetEventObject() == m_edit.get()) {
        const int value = ReadNumber(m_edit->GetValue());
        if (value != m_value) {
            m_value = value;
            if (m_upDown) m_upDown->SetValue(value);
            if (m_dial) m_dial->SetAngle(value);
            Changed();
        }
        return true;
    }
    auto* notice = dynamic_cast<CControlEvent*>(&event);
    if (notice && notice->Message() == CAngleControl::ACN_ANGLE && m_dial && notice->Sender() == m_dial.get()) {
        const int value = int(notice->First());
        if (value != m_value) {
            m_value = value;
            WriteEdit();
            Changed();
        }
        return true;
    }
    return false;
}

void CAngleCtrlBlock::Changed() {
    CControlEvent notice(kAngleChanged, m_dial);
    notice.WithInts(m_id, m_value);
    if (m_parent) NotifyOwner(notice, m_parent);
}
