// The description of an ICC profile: its "desc" tag read through Little CMS, English first. A
// version 4 profile keeps it in a multi-localised record, a version 2 one as ASCII text; both
// are read from the tag table, never by searching the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr size_t kMaxProfileDescription = 260;
inline constexpr size_t kMaxDescribedProfileBytes = 16u << 20;

// At most kMaxProfileDescription characters; false with an empty text for an unreadable or
// malformed profile, a profile cut short of its header's size, or one without a description.
bool ReadProfileDescription(const uint8_t* bytes, size_t size, std::wstring& text);
