/*
 * Turns volume serials, labels and stored picture paths into forms that can be compared, and finds
 * the matching files on a mounted disc. Stored paths may use either slash; they are split into
 * components, with "." and ".." refused, before being joined to a mount point or looked up
 * regardless of case. Matching against known roots goes by disc ID, label or both, depending on a
 * mode the caller passes in. Apart from that mode's stored setting, the functions keep no state
 * between calls.
 */
#include "Data/DiscIdentity.h"

#include <algorithm>
#include <atomic>
#include <cwctype>
#include <fstream>
#include <system_error>

#include "Data/Volumes.h"
#include "Win/CaseFold.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"

namespace {

// Atomic, so it can be read and set from several threads. It starts at 1, the value for which
// MatchNorrithRoot compares by disc ID alone; that function takes its mode as an argument and does
// not read this one.
std::atomic<int> g_idMode{1};

bool IsHexDigit(wchar_t c) { return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F'); }

std::wstring Trim(std::wstring_view text) {
    const auto first = text.find_first_not_of(L" \t\r\n");
    if (first == std::wstring_view::npos) return {};
    return std::wstring(text.substr(first, text.find_last_not_of(L" \t\r\n") - first + 1));
}

// The first four and last four characters around "-", after padding to eight.
std::wstring FourDashFour(std::wstring digits) {
    // "1A2B3" is padded to "0001A2B3" and becomes "0001-A2B3". Of more than eight characters the
    // middle is lost: "123456789ABC" becomes "1234-9ABC".
    if (digits.size() < 8) digits.insert(0, 8 - digits.size(), L'0');
    return digits.substr(0, 4) + L'-' + digits.substr(digits.size() - 4);
}

// Relative components of a stored path; nothing for "..", "." or an empty component.
std::optional<std::vector<std::wstring>> SafeComponents(std::wstring_view relative) {
    std::vector<std::wstring> parts;
    size_t start = 0;
    // The `<=` lets the last component through: `end` is clamped to the size, so `start` ends up
    // one past it and the loop stops.
    while (start <= relative.size()) {
        const size_t end = std::min(relative.find_first_of(L"\\/", start), relative.size());
        const std::wstring part(relative.substr(start, end - start));
        if (part == L".." || part == L".") return std::nullopt;
        // Empty components are dropped rather than refused, so "\a//b" gives "a" and "b". Only a
        // path with no component left yields nothing.
        if (!part.empty()) parts.push_back(part);
        start = end + 1;
    }
    if (parts.empty()) return std::nullopt;
    return parts;
}

}  // namespace

std::wstring FormatDiscID(uint32_t serial) {
    std::wstring text = FormatSerial(serial);
    // Inserting at position 4 needs at least four characters; std::wstring throws on a shorter
    // text.
    return text.insert(4, 1, L'-');
}

// Unlike FormatDiscID this does not pad: 0x1A2B3 gives "1A2B-3" and 0x12 gives "12-". The buffer
// holds the eight digits a 32-bit value can need, plus the NUL.
std::wstring FormatPictureCDID(uint32_t serial) {
    wchar_t digits[9];
    std::swprintf(digits, std::size(digits), L"%X", serial);
    std::wstring text = digits;
    return text.size() <= 4 ? text + L'-' : text.insert(4, 1, L'-');
}

std::wstring NormaliseDiscID(std::wstring_view id) {
    // Nine characters are taken as the finished form and returned as they are, without checking
    // the dash or changing case.
    if (id.size() == 9) return std::wstring(id);
    std::wstring joined;
    // With a dash, all other characters are kept in their own case, so "12-" becomes "0000-0012".
    // Without one, only hex digits are kept, in upper case: "1a2b3" becomes "0001-A2B3".
    if (id.find(L'-') != std::wstring_view::npos) {
        for (wchar_t c : id)
            if (c != L'-') joined += c;
    } else {
        for (wchar_t c : id)
            if (IsHexDigit(c)) joined += static_cast<wchar_t>(std::towupper(c));
    }
    return FourDashFour(std::move(joined));
}

void SetNorrithIdMode(int mode) { g_idMode = mode; }
int GetNorrithIdMode() { return g_idMode; }

// Mode 0 compares the label, 1 the ID, 2 both. An empty value drops out of the comparison, so mode
// 2 with an empty label goes by ID alone, and with nothing left to compare there is no match. The
// comparison is case-sensitive and the first match wins. The pointer refers into `roots` and dies
// with a change to that vector.
const CDBFolderRootRec* MatchNorrithRoot(const std::vector<CDBFolderRootRec>& roots, const std::wstring& discID,
                                         const std::wstring& label, int mode) {
    const bool byID = (mode == 1 || mode == 2) && !discID.empty();
    const bool byLabel = (mode == 0 || mode == 2) && !label.empty();
    if (!byID && !byLabel) return nullptr;
    for (const auto& root : roots) {
        if (byID && root.DiscID != discID) continue;
        if (byLabel && root.VolumeLabel != label) continue;
        return &root;
    }
    return nullptr;
}

// Returns 0 for a usable name, otherwise the number of the text that says what is wrong. The
// length is judged after trimming, but the caller's text is not trimmed.
int CheckNorrithName(std::wstring_view typed) {
    const std::wstring trimmed = Trim(typed);
    if (trimmed.empty() || trimmed.size() > kMaxNorrithNameTrimmed) return kTextNameLength;
    if (trimmed.find_first_of(L"\\/:*?\"<>|") != std::wstring::npos) return kTextNameCharacters;
    return 0;
}

std::wstring MakeUniqueNorrithName(std::wstring name, const std::vector<CDBFolderRootRec>& roots) {
    constexpr size_t kMax = kNorrithNameField - 1;
    for (const auto& root : roots) {
        if (root.Name != name) continue;
        // Leaves room for "_2", so the result never exceeds kMax characters; a name of exactly
        // kMax loses its last two.
        size_t keep = std::min(name.size(), kMax - 2);
        // wchar_t is UTF-32 here, but a name that came through UTF-16 may hold halves.
        if (keep > 0 && keep < name.size() && (name[keep - 1] & 0xFC00) == 0xD800) --keep;
        name = name.substr(0, keep) + L"_2";
    }
    return name;
}

std::optional<std::filesystem::path> FindChildNoCase(const std::filesystem::path& folder, std::wstring_view name) {
    std::error_code ec;
    const auto exact = folder / win::PathOfWide(name);
    // Trying the exact spelling first saves a listing and settles the choice when names differ
    // only in case. Otherwise the first match in directory order is taken, and that order is
    // unspecified.
    if (std::filesystem::exists(exact, ec)) return exact;
    const std::wstring wanted = win::FoldCase(name);
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (win::FoldCase(win::WideOfPath(it->path().filename())) == wanted) return it->path();
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> FindPathNoCase(const std::filesystem::path& root, std::wstring_view relative) {
    auto parts = SafeComponents(relative);
    if (!parts) return std::nullopt;
    std::filesystem::path at = root;
    for (const auto& part : *parts) {
        auto next = FindChildNoCase(at, part);
        if (!next) return std::nullopt;
        // Continues from the spelling found on the disc, so the result is a path that opens even
        // where case matters.
        at = *next;
    }
    return at;
}

// False only means that the file could not be opened. If the key does not occur, the result is
// true and `value` keeps what the caller put in it.
bool ReadInfoValue(const std::filesystem::path& file, std::string_view key, size_t maxLength, std::wstring& value) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() > 255) line.resize(255);
        // Starting at 1 keeps `eq - 1` below from wrapping when a line begins with "=". For "Date
        // = 2001", `eq` is 5, the key is the first 4 characters and the value starts at 7.
        const size_t eq = line.find('=', 1);
        if (eq == std::string::npos) continue;
        // "Key = Value": the key ends before the blank in front of "=", the value starts
        // after the blank behind it; a line that ends at "=" has an empty value.
        const std::string_view lineKey(line.data(), eq - 1);
        if (lineKey.size() != key.size() ||
            !std::equal(key.begin(), key.end(), lineKey.begin(),
                        [](char a, char b) { return std::tolower((unsigned char)a) == std::tolower((unsigned char)b); }))
            continue;
        std::string raw = eq + 2 <= line.size() ? line.substr(eq + 2) : std::string();
        // getline leaves the "\r" of a CRLF line in place, because the file is opened in binary
        // mode.
        raw = raw.substr(0, raw.find_first_of("\r\n"));
        // Text that is not valid UTF-8 is taken as Windows-1252. The length limit below therefore
        // counts characters, not bytes.
        std::wstring text = win::IsValidUtf8(raw) ? win::Utf8ToWide(raw) : win::Utf8ToWide(win::Cp1252ToUtf8(raw));
        if (text.size() > maxLength) text.resize(maxLength);
        value = std::move(text);
        return true;
    }
    return true;
}

// Works on the text alone and does not look at the disc, so the result need not exist and keeps
// the stored spelling; FindPathNoCase does the search.
std::optional<std::filesystem::path> ResolveDiscPicturePath(const std::filesystem::path& mountPoint,
                                                            std::wstring_view stored) {
    std::wstring relative(stored);
    if (!relative.empty() && relative.front() == L'/') {
        // An absolute path must name something below this mount point.
        std::wstring mount = win::WideOfPath(mountPoint);
        while (mount.size() > 1 && mount.back() == L'/') mount.pop_back();
        // The character after the mount point must be a slash: for "/media/disc", the path
        // "/media/disc/a.jpg" passes but "/media/disc2/a.jpg" does not.
        if (relative.compare(0, mount.size(), mount) != 0 ||
            (mount != L"/" && relative.size() > mount.size() && relative[mount.size()] != L'/'))
            return std::nullopt;
        relative.erase(0, mount.size());
    } else if (relative.size() >= 2 && relative[1] == L':') {
        return std::nullopt;  // another system's drive
    }
    auto parts = SafeComponents(relative);
    if (!parts) return std::nullopt;
    std::filesystem::path out = mountPoint;
    for (const auto& part : *parts) out /= win::PathOfWide(part);
    return out;
}

// "Pictures\001.jpg" gives the folder "\Pictures" and the name "001.jpg"; a file at the top gets
// the folder "\". With an empty mount point the stored path is split without being resolved.
std::optional<DiscPicturePath> SplitDiscPicturePath(std::wstring_view stored, const std::wstring& mountPoint) {
    std::wstring relative(stored);
    if (!mountPoint.empty()) {
        auto resolved = ResolveDiscPicturePath(win::PathOfWide(mountPoint), stored);
        if (!resolved) return std::nullopt;
        // The length is measured after the same conversion to a path and back that the resolved
        // path went through, so the cut falls right behind the mount point.
        relative = win::WideOfPath(*resolved).substr(win::WideOfPath(win::PathOfWide(mountPoint)).size());
    }
    auto parts = SafeComponents(relative);
    if (!parts) return std::nullopt;
    DiscPicturePath out;
    out.name = parts->back();
    parts->pop_back();
    for (const auto& part : *parts) out.folder += L'\\' + part;
    if (out.folder.empty()) out.folder = L"\\";
    return out;
}
