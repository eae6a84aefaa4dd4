// Any member name: an accepted one joins below the target and has no part that climbs out.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Data/ArchiveNames.h"
#include "Win/TextCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::wstring name = win::Utf8ToWide(std::string(reinterpret_cast<const char*>(data), size));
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
