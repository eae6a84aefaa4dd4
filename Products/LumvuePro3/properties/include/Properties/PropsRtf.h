// The RTF lists the catalog page and the comparison show: names joined by ", ", those held by
// only some of the selected items in italics. The reader of Controls turns them into runs.
#pragma once

#include <string>
#include <vector>

struct RtfListName {
    std::wstring name;
    bool partial = false;
};

// A backslash and the braces get a backslash before them; UTF-16 code units above 127 become
// "\uN?".
std::wstring RtfEscape(const std::wstring& name);
// "{\rtf1 " + the names + "}".
std::wstring BuildRtfList(const std::vector<RtfListName>& names);
