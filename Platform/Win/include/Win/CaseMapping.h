// Unicode simple upper-casing (one code point to one code point), the same everywhere:
// the catalog's wide upper-casing and the table engine's UPPER() share it, so that a key
// written by one is found by the other. No locale is consulted.
#pragma once

#include <string>
#include <string_view>

namespace win {

// The simple uppercase mapping of `c`, or `c` itself when it has none. Covers Basic
// Latin, Latin-1, Latin Extended (A, B, Additional, C, D), IPA, Greek and Greek
// Extended, Cyrillic (with its supplements and extensions), Armenian, Georgian and the
// full-width forms.
char32_t SimpleUpper(char32_t c);

// Upper-cases UTF-8 text code point by code point. Bytes that are not well-formed
// UTF-8 are copied unchanged, so any byte string survives.
std::string SimpleUpperUtf8(std::string_view text);
// The same, appended to `out` (a key is built of several such pieces in one buffer).
void AppendSimpleUpperUtf8(std::string& out, std::string_view text);

// Upper-cases wide text (UTF-32 on Linux, UTF-16 with surrogate pairs elsewhere).
std::wstring SimpleUpperWide(std::wstring_view text);

}  // namespace win
