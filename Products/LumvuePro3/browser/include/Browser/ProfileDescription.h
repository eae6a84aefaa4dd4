// The description of an ICC profile: its "desc" tag read through Little CMS, English first. A
// version 4 profile keeps it in a multi-localised record, a version 2 one as ASCII text; both
// are read from the tag table, never by searching the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr size_t kMaxProfileDescription = 260;
inline constexpr size_t kMaxDescribedProfileBytes = 16u << 20;

// At most kMaxProfileDescription characters; false with an empty text for an unreadable or
// malformed profile, a profile cut short of its header's size, or one without a description.
bool ReadProfileDescription(const uint8_t* bytes, size_t size, std::wstring& text);

// Reads a whole regular file of at most `cap` bytes, never a FIFO or a device; false when it
// cannot be read, is empty or is larger.
bool ReadProfileFile(const std::wstring& path, std::vector<uint8_t>& bytes, size_t cap = kMaxDescribedProfileBytes);

// What a profile tells about itself beyond its description: the texts of the description, device
// manufacturer ("dmnd") and device model ("dmdd") tags, of either version's kind, each with whether
// the tag is there, and the header's rendering intent, device class and data colour space.
struct ProfileInfo {
    bool hasDescription = false, hasManufacturer = false, hasModel = false;
    std::wstring description, manufacturer, model;
    uint32_t intent = 0, deviceClass = 0, colorSpace = 0;
};
// The same checks as above; false, with an empty record, for a file that cannot be read, one
// larger than kMaxDescribedProfileBytes, one cut short of its header's size or one Little CMS
// cannot open. The texts are not cut.
bool ReadProfileInfo(const uint8_t* bytes, size_t size, ProfileInfo& info);
bool ReadProfileInfo(const std::wstring& path, ProfileInfo& info);
