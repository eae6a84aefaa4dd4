/*
 * Splits a text at blanks, tabs and line ends into keywords and hands them out in order. The
 * pointers lead into the keyword list, so they end with the next Parse.
 */
#include "Converters/KeywordParser.h"

void CKeywordParser::Parse() {
    m_keywords.clear();
    m_cursor = 0;
    if (!m_hasText) return;
    static constexpr const wchar_t* kSeparators = L" \t\n\r";
    size_t start = m_text.find_first_not_of(kSeparators);
    while (start != std::wstring::npos) {
        const size_t end = m_text.find_first_of(kSeparators, start);
        m_keywords.push_back(m_text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        start = end == std::wstring::npos ? end : m_text.find_first_not_of(kSeparators, end);
    }
}

const wchar_t* CKeywordParser::GetFirst() {
    if (m_keywords.empty()) return nullptr;
    m_cursor = 1;
    return m_keywords.front().c_str();
}

const wchar_t* CKeywordParser::GetNext() {
    // The cursor is 0 until GetFirst has run, so GetNext gives null before that as well as after
    // the last keyword.
    if (m_cursor <= 0 || m_cursor >= GetCount()) return nullptr;
    return m_keywords[size_t(m_cursor++)].c_str();
}
