/*
 * Splits archive member names into path parts and refuses names that are absolute or contain a
 * ".." part. One template scans both wide and UTF-8 names; ParseMemberName copies the parts into
 * strings, JoinMemberPath puts them under a target folder, and ImpliedFolders lists the folders
 * above a member.
 */
#include "Data/ArchiveNames.h"

#include <climits>

#include "Win/TextCodec.h"

std::wstring MemberPath::Relative() const {
    std::wstring out;
    for (const std::wstring& part : parts) {
        if (!out.empty()) out += L'/';
        out += part;
    }
    return out;
}

namespace {

// One splitter for wide and UTF-8 names: every character it looks at is ASCII.
template <class Char>
bool SplitParts(std::basic_string_view<Char> name, std::vector<std::basic_string_view<Char>>& parts, bool& folder) {
    parts.clear();
    folder = false;
    if (name.empty() || name[0] == Char('/') || name[0] == Char('\\')) return false;
    if (name.find(Char(0)) != name.npos) return false;
    size_t start = 0;
    // "a\b//./c/" yields a, b and c with folder set. After a trailing separator start equals
    // name.size(), which gives one last empty part that is skipped.
    while (start <= name.size()) {
        size_t end = start;
        while (end < name.size() && name[end] != Char('/') && name[end] != Char('\\')) ++end;
        const std::basic_string_view<Char> part = name.substr(start, end - start);
        if (part.size() == 2 && part[0] == Char('.') && part[1] == Char('.')) return false;
        // A drive part ("C:" or "C:x") is absolute on the system that wrote it.
        if (parts.empty() && part.size() >= 2 && part[1] == Char(':') &&
            ((part[0] >= Char('A') && part[0] <= Char('Z')) || (part[0] >= Char('a') && part[0] <= Char('z'))))
            return false;
        if (!part.empty() && !(part.size() == 1 && part[0] == Char('.'))) parts.push_back(part);
        start = end + 1;
    }
    const Char last = name.back();
    folder = last == Char('/') || last == Char('\\');
    return !parts.empty();
}

}  // namespace

bool ParseMemberName(const std::wstring& name, MemberPath& out) {
    out = {};
    std::vector<std::wstring_view> parts;
    if (!SplitParts(std::wstring_view(name), parts, out.folder)) {
        out.folder = false;
        return false;
    }
    out.parts.assign(parts.begin(), parts.end());
    return true;
}

// The views point into the caller's characters and last only as long as those do. Use parts and
// folder only after a true result, since a refused name can leave some behind.
bool SplitMemberName(std::string_view name, std::vector<std::string_view>& parts, bool& folder) {
    return SplitParts(name, parts, folder);
}

bool JoinMemberPath(const std::wstring& target, const std::wstring& name, std::wstring& out) {
    MemberPath member;
    if (!ParseMemberName(name, member)) return false;
    std::wstring joined = target + L'/' + member.Relative();
    // PATH_MAX counts bytes and includes the terminating zero, so the length is taken in UTF-8 and
    // an equal length is already too long.
    if (win::WideToUtf8(joined).size() >= PATH_MAX) return false;
    out = std::move(joined);
    return true;
}

// "a/b/c.jpg" gives "a", then "a/b": parents come before their children. The last part is left out
// even when the member is itself a folder.
std::vector<std::wstring> ImpliedFolders(const MemberPath& member) {
    std::vector<std::wstring> folders;
    std::wstring path;
    for (size_t i = 0; i + 1 < member.parts.size(); ++i) {
        if (!path.empty()) path += L'/';
        path += member.parts[i];
        folders.push_back(path);
    }
    return folders;
}
