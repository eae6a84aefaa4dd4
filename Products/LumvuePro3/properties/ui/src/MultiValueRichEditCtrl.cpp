#include "PropertiesUI/MultiValueRichEditCtrl.h"

#include "ControlsUI/richtext/RtfRichTextFeed.h"
#include "Properties/MultiValueOwner.h"

CMultiValueRichEditCtrl::CMultiValueRichEditCtrl(wxWindow* parent, wxWindowID id, const wxSize& size, long style)
    : wxRichTextCtrl(parent, id, "", wxDefaultPosition, size, style) {
    // The box's reports of our own texts are no typing.
    Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        event.Skip();
        if (!m_settingText) OnTextChanged();
    });
    // Deleting never completes again what was just removed; typing over a selection replaces it.
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        event.Skip();
        const int key = event.GetKeyCode();
        if (key == WXK_DELETE || key == WXK_BACK || key == WXK_NUMPAD_DELETE) {
            SetAutoComplete(false);
            return;
        }
        if (key == WXK_SHIFT || key == WXK_CONTROL || key == WXK_ALT) return;
        SetAutoComplete(true);
        if (HasSelection()) SkipNextChange();
    });
}

void CMultiValueRichEditCtrl::SetPartialNames(bool italics, const std::vector<std::wstring>* names) {
    m_italics = italics;
    m_partialNames = names;
}

void CMultiValueRichEditCtrl::SetText(const std::wstring& text) {
    m_settingText = true;
    if (text.starts_with(L"{\\rtf1 ")) ShowRtfList(*this, text);
    else ChangeValue(text);
    m_settingText = false;
}

void CMultiValueRichEditCtrl::PrepareText(std::wstring& text) {
    static const std::vector<std::wstring> kNone;
    text = MarkPartialValues(CMultiValueOwner::kSeparators, text,
                             m_italics && m_partialNames ? *m_partialNames : kNone);
}

void CMultiValueRichEditCtrl::GetSel(long& start, long& end) const {
    if (HasSelection()) {
        const wxRichTextRange range = GetSelectionRange();
        start = range.GetStart();
        end = range.GetEnd();
    } else {
        start = end = GetInsertionPoint();
    }
}

void CMultiValueRichEditCtrl::SetSel(long start, long end) {
    SetSelection(start, end);
    ShowPosition(end);
}
