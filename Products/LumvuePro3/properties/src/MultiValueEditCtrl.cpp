#include "Properties/MultiValueEditCtrl.h"

#include <algorithm>

#include "Properties/MultiValueOwner.h"
#include "Properties/PropsRtf.h"

void CMultiValueEditCtrl::OnTextChanged() {
    if (m_completing || !m_autoComplete) return;
    if (m_skipNext) {
        m_skipNext = false;
        return;
    }
    if (!m_owner || m_owner->GetCount() == 0) return;
    const std::wstring text = GetText();
    long caret = 0, selectionEnd = 0;
    GetSel(caret, selectionEnd);
    if (caret <= 0 || size_t(caret) > text.size()) return;
    const size_t before = text.find_last_of(kCompletionSeparators, size_t(caret) - 1);
    const size_t after = text.find_first_of(kCompletionSeparators, size_t(caret));
    const size_t from = before == std::wstring::npos ? 0 : before + 1;
    const std::wstring token = text.substr(from, (after == std::wstring::npos ? text.size() : after) - from);
    if (token.empty()) return;
    for (uint32_t i = 0; i < m_owner->GetCount(); ++i) {
        const std::wstring& name = m_owner->GetItemName(i);
        if (name.compare(0, token.size(), token) != 0) continue;
        std::wstring completed =
            text.substr(0, from) + name + (after == std::wstring::npos ? std::wstring() : text.substr(after));
        PrepareText(completed);
        WrapText(completed);
        m_completing = true;
        SetText(completed);
        SetSel(caret, long(from + name.size()));
        m_completing = false;
        return;
    }
}

std::wstring MarkPartialValues(std::wstring_view separators, const std::wstring& text,
                               const std::vector<std::wstring>& partialNames) {
    std::wstring rtf = L"{\\rtf1 ";
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find_first_of(separators, at), text.size());
        if (end == at) {
            // A run of separators is copied as it is.
            const size_t next = std::min(text.find_first_not_of(separators, at), text.size());
            rtf += RtfEscape(text.substr(at, next - at));
            at = next;
            continue;
        }
        // Names are trimmed of spaces: the spaces stay outside the marks.
        const size_t first = std::min(text.find_first_not_of(L' ', at), end);
        const size_t last = first == end ? end : text.find_last_not_of(L' ', end - 1) + 1;
        const std::wstring token = text.substr(first, last - first);
        const bool partial = std::find(partialNames.begin(), partialNames.end(), token) != partialNames.end();
        rtf += text.substr(at, first - at);
        rtf += partial && !token.empty() ? L"\\i " + RtfEscape(token) + L"\\i0 " : RtfEscape(token);
        rtf += text.substr(last, end - last);
        at = end;
    }
    return rtf + L"}";
}
