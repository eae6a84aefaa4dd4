/*
 * Writes file paths as a list of file URIs, one per CRLF line, and reads such a list back. Paths
 * go through UTF-8 in both directions, and percent escapes stand for its bytes, not for
 * characters. The reader skips lines it can't use instead of failing: local absolute paths end up
 * in files, lines with another scheme go unchanged to others.
 */
#include "Win/UriList.h"

#include <cctype>

#include "Win/TextCodec.h"

namespace win {

namespace {

// The slash counts as unreserved so that a path keeps its separators. The unsigned parameter
// matters, since isalnum is undefined for negative values other than EOF.
bool IsUnreserved(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string PercentEncode(std::string_view bytes) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (unsigned char c : bytes) {
        // A space becomes %20, and a two-byte character such as C3 A9 becomes %C3%A9.
        if (IsUnreserved(c)) out += char(c);
        else out += {'%', hex[c >> 4], hex[c & 15]};
    }
    return out;
}

// On failure bytes may hold the part decoded so far, so callers must look at the result first.
bool PercentDecode(std::string_view text, std::string& bytes) {
    bytes.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return false;
        const int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) return false;
        bytes += char(high * 16 + low);
        i += 2;
    }
    // Refuses a decoded %00, since a path can't contain a NUL.
    return bytes.find('\0') == std::string::npos;
}

std::string FileUri(std::wstring_view path) { return "file://" + PercentEncode(WideToUtf8(path)); }

std::string WriteUriList(const std::vector<std::wstring>& paths) {
    std::string out;
    size_t guess = 0;
    for (const std::wstring& path : paths) guess += path.size() + 12;
    out.reserve(guess);
    for (const std::wstring& path : paths) {
        if (path.empty()) continue;
        out += FileUri(path);
        out += "\r\n";
    }
    return out;
}

UriListEntries ReadUriList(std::string_view text) {
    UriListEntries entries;
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(begin, end - begin);
        // After a last line without a newline this lies past the end and stops the loop.
        begin = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '#') continue;
        constexpr std::string_view kScheme = "file:";
        if (line.size() < kScheme.size() || line.compare(0, kScheme.size(), kScheme) != 0) {
            // Another scheme: kept for a reader of virtual contents; a line without one is no URI.
            const size_t colon = line.find(':');
            if (colon != std::string_view::npos && colon > 0 && std::isalpha(static_cast<unsigned char>(line[0])))
                entries.others.emplace_back(line);
            continue;
        }
        std::string_view rest = line.substr(kScheme.size());
        if (rest.substr(0, 2) == "//") {
            rest.remove_prefix(2);
            const size_t slash = rest.find('/');
            if (slash == std::string_view::npos) continue;
            const std::string_view host = rest.substr(0, slash);
            if (!host.empty() && host != "localhost") continue;  // a file of another machine
            rest.remove_prefix(slash);
        }
        if (rest.empty() || rest[0] != '/') continue;
        std::string path;
        if (!PercentDecode(rest, path)) continue;
        entries.files.push_back(Utf8ToWide(path));
    }
    return entries;
}

}  // namespace win
