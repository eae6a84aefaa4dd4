// The pieces the settings elements of a profile are written from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "BatchProfiles/BatchProOperation.h"

namespace batch {

// name="value", after a blank; the value as it stands.
inline std::wstring Attribute(std::wstring_view name, std::wstring_view value) {
    std::wstring text = L" ";
    text.append(name).append(L"=\"").append(value).append(L"\"");
    return text;
}

// Looks the name up in the object's whole table (ignoring case): a value of at least `lowest`
// is stored, else the fallback; answers whether such a value was found.
inline bool StoreByName(const CBatchProOperation& object, std::wstring_view name, int32_t& field, int32_t fallback,
                        int32_t lowest = 1) {
    const int32_t value = object.LookupName(name);
    const bool found = value >= lowest;
    field = found ? value : fallback;
    return found;
}

}  // namespace batch
