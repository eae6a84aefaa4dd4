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

bool ParseMemberName(const std::wstring& name, MemberPath& out) {
    out = {};
    if (name.empty() || name[0] == L'/' || name[0] == L'\\') return false;
    if (name.find(L'\0') != std::wstring::npos) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of(L"/\\", start);
        if (end == std::wstring::npos) end = name.size();
        std::wstring part = name.substr(start, end - start);
        if (part == L"..") return false;
        // A drive part ("C:" or "C:x") is absolute on the system that wrote it.
        if (out.parts.empty() && part.size() >= 2 && part[1] == L':' &&
            ((part[0] >= L'A' && part[0] <= L'Z') || (part[0] >= L'a' && part[0] <= L'z')))
            return false;
        if (!part.empty() && part != L".") out.parts.push_back(std::move(part));
        start = end + 1;
    }
    const wchar_t last = name.back();
    out.folder = last == L'/' || last == L'\\';
    return !out.parts.empty();
}

bool JoinMemberPath(const std::wstring& target, const std::wstring& name, std::wstring& out) {
    MemberPath member;
    if (!ParseMemberName(name, member)) return false;
    std::wstring joined = target + L'/' + member.Relative();
    if (win::WideToUtf8(joined).size() >= PATH_MAX) return false;
    out = std::move(joined);
    return true;
}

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
