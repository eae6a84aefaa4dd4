/*
 * Turns RTF text into runs of bold and italic text, and can join such runs back into plain text. A
 * single forward pass sends braces to a style stack, backslashes to the control word parser and
 * other characters, except line breaks, to the current run. The current style is shared by all
 * three: control words change it, groups save and restore it, and appending compares it with the
 * last run. Control words other than b, i and u are consumed without effect.
 */
#include "Controls/richtext/RtfRuns.h"

#include <cstdint>

namespace {

struct Style {
    bool bold = false;
    bool italic = false;
};

// Deeper groups keep the style of the deepest one kept, so nesting costs no memory.
constexpr size_t kMaxDepth = 32;

bool IsLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

class Reader {
public:
    explicit Reader(std::wstring_view rtf) : m_rtf(rtf) {}

    std::vector<RtfRun> Read() {
        while (m_pos < m_rtf.size()) {
            const wchar_t c = m_rtf[m_pos++];
            if (c == L'{') {
                Push();
            } else if (c == L'}') {
                Pop();
            } else if (c == L'\\') {
                ControlWord();
            } else if (c != L'\r' && c != L'\n') {
                Append(c);
            }
        }
        // A member is not moved implicitly on return; the move avoids a copy and leaves the reader
        // good for one pass.
        return std::move(m_runs);
    }

private:
    void Push() {
        if (m_stack.size() < kMaxDepth) m_stack.push_back(m_style);
        else ++m_overflow;
    }
    void Pop() {
        // Uncounted groups are the innermost, so they must close first; popping the stack here
        // would restore an outer style too early. A surplus closing brace changes nothing.
        if (m_overflow > 0) {
            --m_overflow;
        } else if (!m_stack.empty()) {
            m_style = m_stack.back();
            m_stack.pop_back();
        }
    }

    void Append(wchar_t c) {
        // Comparing only when text arrives means style switches with no text between them create
        // no empty run.
        if (m_runs.empty() || m_runs.back().bold != m_style.bold || m_runs.back().italic != m_style.italic)
            m_runs.push_back(RtfRun{{}, m_style.bold, m_style.italic});
        m_runs.back().text.push_back(c);
    }

    // After the backslash: a control symbol, or a word with an optional signed number and
    // the one space that ends it.
    void ControlWord() {
        if (m_pos >= m_rtf.size()) return;
        const wchar_t first = m_rtf[m_pos];
        if (!IsLetter(first)) {
            ++m_pos;
            if (first == L'\\' || first == L'{' || first == L'}') Append(first);
            return;  // other symbols (\~, \-, \' and the like) are dropped
        }
        const size_t start = m_pos;
        while (m_pos < m_rtf.size() && IsLetter(m_rtf[m_pos]) && m_pos - start < 32) ++m_pos;
        const std::wstring_view word = m_rtf.substr(start, m_pos - start);
        bool negative = false, hasNumber = false;
        int64_t number = 0;
        if (m_pos < m_rtf.size() && m_rtf[m_pos] == L'-') negative = true, ++m_pos;
        for (size_t digits = 0; m_pos < m_rtf.size() && IsDigit(m_rtf[m_pos]); ++m_pos, ++digits) {
            // Ten digits fit easily in int64_t; later ones are consumed but ignored, so long input
            // cannot overflow.
            if (digits < 10) number = number * 10 + (m_rtf[m_pos] - L'0');
            hasNumber = true;
        }
        if (negative) number = -number;
        if (m_pos < m_rtf.size() && m_rtf[m_pos] == L' ') ++m_pos;

        if (word == L"b") {
            // \b and \b1 turn bold on, \b0 turns it off.
            m_style.bold = !hasNumber || number != 0;
        } else if (word == L"i") {
            m_style.italic = !hasNumber || number != 0;
        } else if (word == L"u" && hasNumber) {
            Unicode(number);
        }
    }

    // A UTF-16 code unit (negative numbers count from 65536), then its one fallback character.
    void Unicode(int64_t number) {
        // For example, -10179 becomes 55357 (0xD83D), a high surrogate that waits in m_high for
        // its low half.
        if (number < 0) number += 65536;
        if (number >= 0 && number <= 0xFFFF) {
            const auto unit = char16_t(number);
            if (unit >= 0xD800 && unit < 0xDC00) {
                m_high = unit;
            } else if (unit >= 0xDC00 && unit < 0xE000) {
                if (m_high) Append(wchar_t(0x10000 + ((m_high - 0xD800) << 10) + (unit - 0xDC00)));
                m_high = 0;
            } else {
                m_high = 0;
                Append(wchar_t(unit));
            }
        }
        if (m_pos < m_rtf.size() && m_rtf[m_pos] != L'\\' && m_rtf[m_pos] != L'{' && m_rtf[m_pos] != L'}') ++m_pos;
    }

    // Not owned: the caller's text must outlive the reader.
    std::wstring_view m_rtf;
    size_t m_pos = 0;
    Style m_style;
    std::vector<Style> m_stack;
    size_t m_overflow = 0;
    char16_t m_high = 0;
    std::vector<RtfRun> m_runs;
};

}  // namespace

std::vector<RtfRun> ReadRtfRuns(std::wstring_view rtf) { return Reader(rtf).Read(); }

std::wstring RtfPlainText(const std::vector<RtfRun>& runs) {
    std::wstring text;
    for (const RtfRun& run : runs) text += run.text;
    return text;
}
