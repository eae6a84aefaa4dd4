/*
 * Translates member names between the form stored in a ZIP and the form shown to the host. Both
 * directions split the name at either separator and look at it part by part. ListedName repairs
 * what it reads, dropping or replacing what it does not accept, while ToZipName refuses the whole
 * name instead.
 */
#include "MemberNames.h"

#include <vector>

namespace amzip {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

bool IsDrive(std::string_view part) {
    return part.size() == 2 && part[1] == ':' &&
           ((part[0] >= 'A' && part[0] <= 'Z') || (part[0] >= 'a' && part[0] <= 'z'));
}

// Views into `name`, which must outlive them. Separators at the ends or side by side give empty
// parts: "a//b/" gives "a", "", "b", "".
std::vector<std::string_view> Split(std::string_view name) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    // Running one step past the last character closes the final part without a second push after
    // the loop.
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || IsSeparator(name[i])) {
            parts.push_back(name.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// Longest prefix of at most `maxBytes` bytes that does not split a UTF-8 sequence.
size_t Utf8Cut(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text.size();
    // Steps back while the first byte left out is a continuation byte (10xxxxxx). With a
    // three-byte character at offsets 4 to 6 and a limit of 6, the cut moves from 6 to 4.
    size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}

}  // namespace

std::string ListedName(std::string_view zipName, size_t maxBytes, bool& changed) {
    changed = false;
    const bool folder = !zipName.empty() && IsSeparator(zipName.back());
    std::string out;
    bool first = true;
    for (std::string_view part : Split(zipName)) {
        if (part.empty() || part == "." || part == ".." || (first && IsDrive(part))) {
            first = false;
            continue;
        }
        first = false;
        if (!out.empty()) out += '\\';
        for (char c : part) out += IsControl(static_cast<unsigned char>(c)) ? '_' : c;
    }
    if (folder && !out.empty()) out += '\\';

    // Anything dropped or replaced shows as a difference once both use "\".
    std::string plain(zipName);
    for (char& c : plain) {
        if (c == '/') c = '\\';
    }
    changed = out != plain;

    if (out.size() > maxBytes) {
        // One byte is held back for the closing "\", so that a folder whose name is cut still
        // reads as a folder.
        const bool keepSlash = folder && maxBytes > 0;
        size_t cut = Utf8Cut(out, keepSlash ? maxBytes - 1 : maxBytes);
        out.resize(cut);
        if (keepSlash) out += '\\';
        changed = true;
    }
    return out;
}

bool ToZipName(std::string_view memberName, std::string& zipName) {
    zipName.clear();
    if (memberName.empty() || IsSeparator(memberName.front())) return false;
    const bool folder = IsSeparator(memberName.back());
    // Only one trailing separator is taken off; a second one leaves an empty last part, which is
    // refused. On refusal zipName may hold the parts accepted so far.
    if (folder) memberName.remove_suffix(1);
    bool first = true;
    for (std::string_view part : Split(memberName)) {
        if (part.empty() || part == "." || part == ".." || (first && IsDrive(part))) return false;
        first = false;
        for (char c : part) {
            if (IsControl(static_cast<unsigned char>(c))) return false;
        }
        if (!zipName.empty()) zipName += '/';
        zipName += part;
    }
    if (folder) zipName += '/';
    return true;
}

}  // namespace amzip
