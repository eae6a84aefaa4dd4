// Simple lower-casing (one code point to one code point) as the inverse of the simple
// upper-casing that the catalog and the table engine share (Win/CaseMapping.h): two texts
// that upper-case alike lower-case alike, so that "Sunset", "SUNSET" and "sunset" are one
// word. Where several small letters share a capital (σ and ς, s and ſ), the one nearest
// the capital is taken, and σ for Σ.
#pragma once

#include <string>
#include <string_view>

namespace catalog {

char32_t SimpleLower(char32_t c);
std::wstring SimpleLowerWide(std::wstring_view text);

}  // namespace catalog
