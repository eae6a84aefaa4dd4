// What the asset store's parts share inside the library.
#pragma once

#include <cstdint>
#include <cwctype>
#include <string>

#include "Data/CatalogRequests.h"

namespace assetstore {

inline constexpr int32_t kOK = kCatalogCreated;  // 513

inline bool OK(int32_t status) { return status == kOK; }

inline std::wstring Upper(std::wstring text) {
    for (wchar_t& c : text) c = wchar_t(std::towupper(wint_t(c)));
    return text;
}
inline bool EqualNoCase(const std::wstring& a, const std::wstring& b) { return a.size() == b.size() && Upper(a) == Upper(b); }

}  // namespace assetstore
