#include "Controls/edits/AlphanumericBehavior.h"

#include <cwctype>

CAMSEdit::AlphanumericBehavior::AlphanumericBehavior(CAMSEdit* edit, int maxChars,
                                                     const std::wstring& charSet, BOOL setListsForbidden)
    : Behavior(edit), m_maxChars(maxChars), m_charSet(charSet), m_setListsForbidden(setListsForbidden) {}

void CAMSEdit::AlphanumericBehavior::SetMaxChars(int count) {
    if (count == m_maxChars)
        return;
    m_maxChars = count;
    Refresh();
}

void CAMSEdit::AlphanumericBehavior::SetCharSet(const std::wstring& set, BOOL setListsForbidden) {
    m_setListsForbidden = setListsForbidden;
    if (set == m_charSet)
        return;
    m_charSet = set;
    Refresh();
}

bool CAMSEdit::AlphanumericBehavior::IsAllowed(wchar_t ch) const {
    if (m_charSet.empty())
        return true;
    const bool inSet = m_charSet.find(ch) != std::wstring::npos;
    return m_setListsForbidden ? !inSet : inSet;
}

std::wstring CAMSEdit::AlphanumericBehavior::FilterText() {
    std::wstring text = Text();
    if (m_maxChars > 0 && text.size() > size_t(m_maxChars))
        text.resize(size_t(m_maxChars));
    std::wstring filtered;
    for (const wchar_t c : text)
        if (IsAllowed(c))
            filtered += c;
    return filtered;
}

void CAMSEdit::AlphanumericBehavior::HandleChar(wchar_t ch) {
    IEditHost* host = Host();
    if (!host || host->IsReadOnly())
        return;
    if (!IsAllowed(ch)) {
        host->Beep();
        return;
    }
    if (m_maxChars > 0 && host->Text().size() == size_t(m_maxChars) && std::iswprint(wint_t(ch))) {
        // A full text is overwritten in place; at its end the character goes nowhere.
        int start = 0, end = 0;
        host->GetSel(&start, &end);
        if (start < m_maxChars && CanEnterChar(ch)) {
            host->SetSel(start, start + 1);
            host->ReplaceSel(std::wstring(1, ch), true);
        }
        return;
    }
    if (CanEnterChar(ch))
        host->DefaultChar(ch);
}
