// Comma-separated text as spreadsheets and Python's csv module read it (RFC 4180): a field is
// quoted, its quotes doubled, only when it holds a comma, a double quote or a line break; lines
// end in "\r\n".
#pragma once

#include <initializer_list>
#include <string>

inline std::wstring CsvField(const std::wstring& field) {
    if (field.find_first_of(L",\"\r\n") == std::wstring::npos) return field;
    std::wstring quoted = L"\"";
    for (const wchar_t c : field) {
        if (c == L'"') quoted += L'"';
        quoted += c;
    }
    return quoted + L"\"";
}

inline std::wstring CsvLine(std::initializer_list<std::wstring> fields) {
    std::wstring line;
    bool first = true;
    for (const std::wstring& field : fields) {
        if (!first) line += L',';
        line += CsvField(field);
        first = false;
    }
    return line + L"\r\n";
}
