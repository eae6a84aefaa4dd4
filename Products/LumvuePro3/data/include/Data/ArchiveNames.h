// Archive member names as paths. Member names are archive data: whatever an archive
// plug-in hands over is checked here before it is joined to a folder on disk or to the
// archive's item path, even though "AM_Zip.apl" already cleans its names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct MemberPath {
    std::vector<std::wstring> parts;  // at least one, none empty, "." or ".."
    bool folder = false;              // the name ended in a separator

    // The parts joined with "/".
    std::wstring Relative() const;
};

// Splits a member name at "/" and "\"; "." and empty parts drop out. Refused (false): an
// absolute name, a drive part ("C:"), a ".." part, a NUL, or nothing left.
bool ParseMemberName(const std::wstring& name, MemberPath& out);
// The same rules over a member record's own name (UTF-8): `parts` are views into `name`, and
// the vector is reused, so listing a whole archive allocates nothing per member.
bool SplitMemberName(std::string_view name, std::vector<std::string_view>& parts, bool& folder);

// The member's place below `target` (a folder path without trailing "/"): false when the name
// is refused or the path would reach PATH_MAX bytes.
bool JoinMemberPath(const std::wstring& target, const std::wstring& name, std::wstring& out);

// The folders a member implies: "a/b/c.jpg" gives "a" and "a/b", outermost first.
std::vector<std::wstring> ImpliedFolders(const MemberPath& member);
