#include "Controls/edits/AMSEdit.h"

#include <algorithm>
#include <cwctype>

void PlainEditChar(IEditHost& host, wchar_t ch) {
    if (host.IsReadOnly())
        return;
    int start = 0, end = 0;
    host.GetSel(&start, &end);
    if (ch == EditKeyBack) {
        if (start == end && start > 0)
            host.SetSel(start - 1, end);
        host.ReplaceSel({}, true);
    } else if (std::iswprint(wint_t(ch))) {
        host.ReplaceSel(std::wstring(1, ch), true);
    }
}

void PlainEditKeyDown(IEditHost& host, UINT key) {
    int start = 0, end = 0;
    host.GetSel(&start, &end);
    const int length = int(host.Text().size());
    switch (key) {
    case EditKeyLeft: start = end = start == end ? std::max(start - 1, 0) : start; break;
    case EditKeyRight: start = end = start == end ? std::min(end + 1, length) : end; break;
    case EditKeyHome: start = end = 0; break;
    case EditKeyEnd: start = end = length; break;
    case EditKeyDelete:
        if (host.IsReadOnly())
            return;
        if (start == end && end < length)
            host.SetSel(start, end + 1);
        host.ReplaceSel({}, true);
        return;
    default: return;
    }
    host.SetSel(start, end);
}

void CAMSEdit::Refresh() {
    if (!m_host)
        return;
    const std::wstring filtered = FilterText();
    if (filtered != m_host->Text())
        m_host->SetText(filtered);
}

void CAMSEdit::SetText(const std::wstring& text) {
    if (!m_host)
        return;
    m_host->SetText(text);
    const std::wstring filtered = FilterText();
    if (filtered != text)
        m_host->SetText(filtered);
}

void CAMSEdit::Paste() {
    if (!m_host)
        return;
    int start = 0, end = 0;
    m_host->GetSel(&start, &end);
    m_host->ReplaceSel(m_host->ClipboardText(), true);
    const std::wstring filtered = FilterText();
    if (filtered != m_host->Text()) {
        m_host->SetText(filtered);
        m_host->SetSel(start, end);
    }
}

void CAMSEdit::Cut() {
    if (!m_host)
        return;
    int start = 0, end = 0;
    m_host->GetSel(&start, &end);
    const std::wstring text = m_host->Text();
    if (start < 0 || start >= end || size_t(start) >= text.size())
        return;
    m_host->CopyToClipboard(text.substr(size_t(start), size_t(end - start)));
    m_host->ReplaceSel(std::wstring(), false);
}

void CAMSEdit::Clear() {
    if (!m_host)
        return;
    int start = 0, end = 0;
    m_host->GetSel(&start, &end);
    if (start < end)
        OnKeyDown(EditKeyDelete);
}

UINT CAMSEdit::Behavior::ChangeFlags(UINT add, UINT remove) {
    const UINT flags = (m_flags & ~remove) | add;
    if (flags == m_flags)
        return 0;
    m_flags = flags;
    FlagsChanged();
    Refresh();
    return 1;
}

BOOL CAMSEdit::Behavior::Validate(BOOL showWarning) {
    IEditHost* host = Host();
    if (!host || !host->IsEnabled() || CheckValue())
        return TRUE;
    if (showWarning) {
        ShowRangeWarning();
        host->TakeFocusBack();
    }
    return FALSE;
}

void CAMSEdit::Behavior::ApplyLeaveRules(bool empty) {
    IEditHost* host = Host();
    if (!host)
        return;
    if (m_flags & (empty ? LeaveBeepIfEmpty : LeaveBeepIfInvalid))
        host->Beep();
    if (m_flags & (empty ? LeaveFixIfEmpty : LeaveFixIfInvalid))
        FixOnLeave(empty);
    const UINT refocus = empty ? LeaveRefocusIfEmpty : LeaveRefocusIfInvalid;
    if ((m_flags & (empty ? LeaveWarnIfEmpty : LeaveWarnIfInvalid)) && (m_flags & refocus))
        ShowRangeWarning();
    if (m_flags & refocus)
        host->TakeFocusBack();
}

void CAMSEdit::Behavior::LeaveCheckedValue() {
    IEditHost* host = Host();
    if (!host || !(m_flags & 0x00FF))
        return;
    const bool empty = host->Text().empty();
    if (!empty && CheckValue())
        return;
    ApplyLeaveRules(empty);
}

void CAMSEdit::Behavior::BlankOrRefresh(bool empty) {
    if (empty)
        m_edit->SetText(L" ");
    else
        Refresh();
}

void CAMSEdit::Behavior::HandleFixedControlChar(wchar_t ch, int start, int length) {
    IEditHost* host = Host();
    if (ch == EditKeyBack && start < length)
        host->DefaultKeyDown(EditKeyLeft);
    else if (CanEnterChar(ch))
        host->DefaultChar(ch);
}

void CAMSEdit::Behavior::HandleFixedKeyDown(UINT key, const std::function<void()>& step) {
    IEditHost* host = Host();
    if (!host)
        return;
    if (step && (key == EditKeyUp || key == EditKeyDown)) {
        step();
        return;
    }
    if (key == EditKeyDelete) {
        int start = 0, end = 0;
        host->GetSel(&start, &end);
        const int length = int(host->Text().size());
        if (end == length || (start == end && start == length - 1))
            host->DefaultKeyDown(key);
        return;
    }
    host->DefaultKeyDown(key);
}

void CAMSEdit::Behavior::Overwrite(int position, const std::wstring& with) {
    IEditHost* host = Host();
    const int length = int(host->Text().size());
    host->SetSel(position, std::min(position + int(with.size()), length));
    host->ReplaceSel(with, true);
}

void CAMSEdit::Behavior::ReplaceField(int position, int length, const std::wstring& with) {
    IEditHost* host = Host();
    SelectionKeeper keeper(host);
    host->SetSel(position, position + length);
    host->ReplaceSel(with, true);
}

int LeadingInt(std::wstring_view text) {
    size_t i = 0;
    while (i < text.size() && std::iswspace(wint_t(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+'))
        negative = text[i++] == L'-';
    long long value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9' && value < 1000000000LL; ++i)
        value = value * 10 + (text[i] - L'0');
    return int(negative ? -value : value);
}

SelectionKeeper::SelectionKeeper(IEditHost* host) : m_host(host) { Update(); }

SelectionKeeper::~SelectionKeeper() {
    if (m_host)
        m_host->SetSel(m_start, m_end);
}

void SelectionKeeper::Update() {
    if (m_host)
        m_host->GetSel(&m_start, &m_end);
}
