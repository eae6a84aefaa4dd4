#include "Edit/IntSettingsText.h"

#include "Develop/CommandListDocument.h"

std::wstring WriteIntSettings(const wchar_t* command, std::initializer_list<std::pair<const wchar_t*, int>> values) {
    CEITCCXMLParser doc;
    doc.CreateCommand(command);
    doc.SetAppendOnly(true);
    for (const auto& [id, value] : values) doc.SetInt(id, value);
    std::wstring text;
    doc.GetXML(text);
    return text;
}

bool ReadIntSettings(const std::wstring& text, std::initializer_list<std::pair<const wchar_t*, int*>> values) {
    CEITCCXMLParser doc;
    if (!doc.Parse(text.c_str()) || !doc.GetCommand()) return false;
    for (const auto& [id, value] : values) {
        *value = 0;
        doc.GetInt(id, *value);
    }
    return true;
}
