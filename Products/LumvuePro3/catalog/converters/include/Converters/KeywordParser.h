// Splits a keyword text at blanks, tabs and line ends. Keywords are kept in a vector, so a
// text of any number of keywords keeps every one (a fixed table of 511 slots would be
// written past).
#pragma once

#include <string>
#include <vector>

class CKeywordParser {
public:
    explicit CKeywordParser(const wchar_t* text) : m_text(text ? text : L""), m_hasText(text != nullptr) {}
    virtual ~CKeywordParser() = default;

    // Cuts the text at " \t\n\r"; runs of separators give no empty keywords.
    void Parse();
    // The first keyword, null when there is none.
    const wchar_t* GetFirst();
    // The keyword after the one handed out last, null at the end.
    const wchar_t* GetNext();
    int GetCount() const { return int(m_keywords.size()); }

private:
    int m_cursor = 0;  // 1-based: the next keyword GetNext hands out
    std::wstring m_text;
    bool m_hasText;
    std::vector<std::wstring> m_keywords;
};
