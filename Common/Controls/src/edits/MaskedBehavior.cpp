/*
 * Holds an edit's text to a mask in which each position is either a symbol, such as '#' for a
 * digit, or a literal character. Text set from outside is cut by FilterText to the part that fits.
 * Typing overwrites in place and fills in literals, because a character that shifted would no
 * longer stand under its own mask position.
 */
#include "Controls/edits/MaskedBehavior.h"

#include <cwctype>

namespace {

int IsDigit(wchar_t c) { return std::iswdigit(wint_t(c)); }

}  // namespace

CAMSEdit::MaskedBehavior::MaskedBehavior(CAMSEdit* edit, const std::wstring& mask)
    : Behavior(edit), m_mask(mask) {
    m_symbols.emplace_back(L'#', IsDigit, nullptr);
}

void CAMSEdit::MaskedBehavior::SetMask(const std::wstring& mask) {
    // An equal mask causes no Refresh. A caller that needs one has to empty the stored mask first,
    // as CAMSMultiMaskedEdit does.
    if (mask == m_mask)
        return;
    m_mask = mask;
    Refresh();
}

// Goes by the text alone, so digits that are literals of the mask are included.
std::wstring CAMSEdit::MaskedBehavior::GetDigits() const {
    std::wstring digits;
    for (const wchar_t c : Text())
        if (IsDigit(c))
            digits += c;
    return digits;
}

bool CAMSEdit::MaskedBehavior::IsSymbol(wchar_t maskChar) const {
    for (const Symbol& symbol : m_symbols)
        if (wchar_t(symbol) == maskChar)
            return true;
    return false;
}

// Several symbols may share one mask character; the first that accepts c is used.
const CAMSEdit::MaskedBehavior::Symbol* CAMSEdit::MaskedBehavior::SymbolFor(wchar_t maskChar, wchar_t c) const {
    for (const Symbol& symbol : m_symbols)
        if (wchar_t(symbol) == maskChar && symbol.Validate(c))
            return &symbol;
    return nullptr;
}

std::wstring CAMSEdit::MaskedBehavior::FilterText() {
    const std::wstring text = Text();
    if (m_mask.empty())
        return text;
    std::wstring filtered;
    // Stops at the first character that does not fit instead of skipping it, since the rest would
    // move to wrong positions. With mask "##/##", "12/x4" becomes "12/". An empty mask lets
    // everything through.
    for (size_t i = 0; i < text.size() && i < m_mask.size(); ++i) {
        if (const Symbol* symbol = SymbolFor(m_mask[i], text[i]))
            filtered += symbol->Convert(text[i]);
        else if (text[i] == m_mask[i] && !IsSymbol(m_mask[i]))
            filtered += text[i];
        else
            break;
    }
    return filtered;
}

// Typing overwrites one character, except at the end of the text where it replaces the selection.
void CAMSEdit::MaskedBehavior::ReplaceAt(int start, int end, int textLength, const std::wstring& with) {
    IEditHost* host = Host();
    // With the caret at 2 in a text of 5, characters 2 to 3 are replaced. At the end of the text
    // the selection is empty or runs to the end, so the character is appended or replaces it.
    host->SetSel(start, end == textLength ? end : start + 1);
    host->ReplaceSel(with, true);
}

void CAMSEdit::MaskedBehavior::HandleChar(wchar_t ch) {
    IEditHost* host = Host();
    if (!host || host->IsReadOnly())
        return;
    if (m_mask.empty()) {
        if (CanEnterChar(ch))
            host->DefaultChar(ch);
        return;
    }
    int start = 0, end = 0;
    host->GetSel(&start, &end);
    const int length = int(host->Text().size());
    const int maskLength = int(m_mask.size());
    // A caret behind the last mask position can only delete. This also keeps the mask index below
    // in bounds for printable characters.
    if (start >= maskLength && ch != EditKeyBack)
        return;

    if (std::iswprint(wint_t(ch))) {
        const wchar_t m = m_mask[size_t(start)];
        if (IsSymbol(m)) {
            const Symbol* symbol = nullptr;
            for (const Symbol& s : m_symbols)
                if (wchar_t(s) == m) {
                    symbol = &s;
                    break;
                }
            // The symbol cannot be null here, because IsSymbol has found one with this mask
            // character.
            if (symbol->Validate(ch) && CanEnterChar(ch))
                ReplaceAt(start, end, length, std::wstring(1, symbol->Convert(ch)));
            return;
        }
        if (ch == m) {
            if (CanEnterChar(ch))
                ReplaceAt(start, end, length, std::wstring(1, ch));
            return;
        }
        // A character for a later position: put in the literals up to it first.
        for (const Symbol& symbol : m_symbols) {
            if (!symbol.Validate(ch))
                continue;
            // With mask "##/##" and text "12", typing 3 finds the next symbol at index 3, inserts
            // "/" and handles the 3 again. The second call starts on a symbol that accepts the
            // character, so it does not come back here. If no symbol follows, the character is
            // dropped.
            int next = start;
            while (next < maskLength && !IsSymbol(m_mask[size_t(next)]))
                ++next;
            if (next < maskLength && m_mask[size_t(next)] == wchar_t(symbol) && CanEnterChar(ch)) {
                host->SetSel(start, next);
                host->ReplaceSel(m_mask.substr(size_t(start), size_t(next - start)), true);
                HandleChar(ch);
                return;
            }
        }
        return;
    }
    if (ch == EditKeyBack) {
        // Inside the text, backspace only moves left so that nothing shifts off its mask position.
        if (end < length)
            host->DefaultKeyDown(EditKeyLeft);
        else if (CanEnterChar(ch))
            host->DefaultChar(ch);
        return;
    }
    if (CanEnterChar(ch))
        host->DefaultChar(ch);
}

void CAMSEdit::MaskedBehavior::HandleKeyDown(UINT key) { HandleFixedKeyDown(key); }
