/*
 * Turns a command name and a list of named ints into XML text, and reads such text back into the
 * ints the caller points to.
 */
#include "Edit/IntSettingsText.h"

#include "Develop/CommandListDocument.h"

namespace {

using IntTargets = std::initializer_list<std::pair<const wchar_t*, int*>>;

bool ReadInts(const std::wstring& text, IntTargets values, bool zeroMissing) {
    CEITCCXMLParser doc;
    // The parse and the command are checked before the loop touches a target, so a false result
    // leaves the caller's ints as they were, even when missing ones would be zeroed.
    if (!doc.Parse(text.c_str()) || !doc.GetCommand()) return false;
    for (const auto& [id, value] : values) {
        if (zeroMissing) *value = 0;
        doc.GetInt(id, *value);  // a missing value leaves the int
    }
    return true;
}

}  // namespace

std::wstring WriteIntSettings(const wchar_t* command, std::initializer_list<std::pair<const wchar_t*, int>> values) {
    CEITCCXMLParser doc;
    doc.CreateCommand(command);
    doc.SetAppendOnly(true);
    for (const auto& [id, value] : values) doc.SetInt(id, value);
    std::wstring text;
    doc.GetXML(text);
    return text;
}

bool ReadIntSettings(const std::wstring& text, IntTargets values) { return ReadInts(text, values, true); }

bool ReadPresentIntSettings(const std::wstring& text, IntTargets values) { return ReadInts(text, values, false); }
