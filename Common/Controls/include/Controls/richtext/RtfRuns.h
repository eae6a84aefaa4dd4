// The small RTF subset our panes write for lists of names: "{\rtf1", bold and italic switches,
// "\uN?" characters and the escaped backslash and braces. Reading it gives styled runs; every
// other control word and group is dropped, never turned into styling, so names taken from
// files cannot reach further than plain text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct RtfRun {
    std::wstring text;
    bool bold = false;
    bool italic = false;
    bool operator==(const RtfRun&) const = default;
};

// Runs in order; neighbours of the same style are merged and empty runs left out. Braces only
// save and restore the style, to a fixed depth; unbalanced ones are tolerated.
std::vector<RtfRun> ReadRtfRuns(std::wstring_view rtf);
// The runs' text without styles.
std::wstring RtfPlainText(const std::vector<RtfRun>& runs);
