// Any member name: an accepted one joins below the target and has no part that climbs out, and
// the listing's split of the record's own bytes agrees with the split of the wide name.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "Data/ArchiveNames.h"
#include "Win/TextCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::wstring name = win::Utf8ToWide(bytes);
    if (win::WideToUtf8(name) == bytes) {  // the two spellings name the same characters
        std::vector<std::string_view> views;
        bool folder = false;
        MemberPath wide;
        const bool accepted = SplitMemberName(bytes, views, folder);
        if (accepted != ParseMemberName(name, wide)) abort();
        if (accepted && (folder != wide.folder || views.size() != wide.parts.size())) abort();
        for (size_t i = 0; accepted && i < views.size(); ++i)
            if (win::Utf8ToWide(views[i]) != wide.parts[i]) abort();
    }
    std::wstring joined;
    if (!JoinMemberPath(L"/target", name, joined)) return 0;
    if (joined.rfind(L"/target/", 0) != 0) abort();
    MemberPath member;
    if (!ParseMemberName(name, member)) abort();
    for (const std::wstring& part : member.parts)
        if (part.empty() || part == L"." || part == L".." || part.find_first_of(L"/\\") != std::wstring::npos) abort();
    if (ImpliedFolders(member).size() + 1 != member.parts.size()) abort();
    return 0;
}
