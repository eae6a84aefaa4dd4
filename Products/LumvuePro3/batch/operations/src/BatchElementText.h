// The pieces the settings elements of a profile are written from.
#pragma once

#include <string>
#include <string_view>

namespace batch {

// name="value", after a blank; the value as it stands.
inline std::wstring Attribute(std::wstring_view name, std::wstring_view value) {
    std::wstring text = L" ";
    text.append(name).append(L"=\"").append(value).append(L"\"");
    return text;
}

}  // namespace batch
