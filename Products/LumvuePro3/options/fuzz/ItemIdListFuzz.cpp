// libFuzzer target of stored item-id lists: the input is the stored value. A list the
// validator accepts must be safe to copy, walk, split and turn into a path, and the
// path must give back a list the validator accepts.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Options/ItemIdListCheck.h"
#include "Options/Pidl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly the input, so that a read past it is caught.
    std::vector<uint8_t> bytes(data, data + size);
    if (!IsValidItemIdList(bytes.data(), bytes.size())) return 0;
    auto list = reinterpret_cast<LPCITEMIDLIST>(bytes.data());
    CPidl pidl(list);
    if (!pidl.IsValid() || pidl.GetSize() > size) std::abort();
    CPidl parent;
    pidl.GetParent(parent);
    std::wstring path = pidl.GetPath();
    if (GetVirtualItem(list) != VirtualItem::None) {
        if (!path.empty()) std::abort();
        return 0;
    }
    CPidl again(GetItemIdListFromPath(path.c_str()), FALSE);
    if (!again.IsValid() || !IsValidItemIdList(again.GetPidl(), again.GetSize())) std::abort();
    return 0;
}
