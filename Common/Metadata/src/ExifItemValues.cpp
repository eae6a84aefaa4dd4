// Typed access to an entry's values by index, as the directory set uses it.
#include <cstring>
#include <string>

#include "Metadata/ExifMetadata.h"

namespace {

// ASCII counts as a byte type here, so the indexed access below also works on single characters of
// a text.
bool IsByteType(uint16_t t) { return t == md::kByte || t == md::kAscii || t == md::kSByte; }
bool IsShortType(uint16_t t) { return t == md::kShort || t == md::kSShort; }
bool IsLongType(uint16_t t) { return t == md::kLong || t == md::kSLong; }
bool IsRationalType(uint16_t t) { return t == md::kRational || t == md::kSRational; }

}  // namespace

// Gives the entry a new tag, type and count with all values zero, ready for the indexed setters.
// ASCII gets one more byte for its terminator: a count of 5 allocates 6.
int ExifMetadataItem::SetType(uint16_t newTag, uint16_t newType, uint32_t newCount) {
    if (newType == 0 || newType > md::kDouble) return 0;
    const uint64_t values = uint64_t(newCount) + (newType == md::kAscii ? 1 : 0);
    if (values > UINT32_MAX) return 0;
    tag = newTag;
    Assign(newType, nullptr, size_t(values * md::ExifTypeSize(newType)));
    type = newType;
    return 1;
}

void ExifMetadataItem::CopyFrom(const ExifRawEntry& item) {
    tag = item.tag;
    // Assign must run while type and count still describe the old value, because it frees that
    // value by them. `item` must not be this entry, whose bytes would be gone before the copy.
    Assign(item.type, md::ExifValueBytes(item), size_t(md::ExifValueSize(item)));
    type = item.type;
}

// `n` counts values, not bytes, except for ASCII, where it limits how far the text is searched for
// its end: "abc" with n = 10 is stored with count 4.
int ExifMetadataItem::SetData(const void* values, uint32_t n) {
    if (!values) return 0;
    if (type == md::kAscii) {
        // A text shorter than its count is stored at its own length, with its terminator.
        const char* text = static_cast<const char*>(values);
        return SetText(std::string(text, strnlen(text, n)).c_str());
    }
    const uint32_t unit = md::ExifTypeSize(type);
    if (unit == 0) return 0;
    Assign(type, values, size_t(uint64_t(unit) * n));
    return count == n ? 1 : 0;
}

int ExifMetadataItem::SetText(const char* text) {
    if (!text || !IsByteType(type)) return 0;
    const size_t length = std::strlen(text);
    if (type == md::kAscii) {
        // Assign zeroes the new bytes, so the terminator is in place before the characters are
        // copied. A count that differs afterwards means the allocation failed.
        Assign(type, nullptr, length + 1);
        if (count != length + 1) return 0;
    } else {
        Assign(type, text, length);
        return count == length || length == 0 ? 1 : 0;
    }
    std::memcpy(Storage(), text, length);
    return 1;
}

uint32_t ExifMetadataItem::GetValue(uint32_t index) const {
    // The terminator of a text is not a value: "N" has count 2 but only index 0 can be read.
    const uint32_t limit = type == md::kAscii ? (count ? count - 1 : 0) : count;
    const uint8_t* p = Bytes();
    if (index >= limit || !p) return 0;
    // Values come back as raw bits without sign extension: an SSHORT of -1 reads as 65535. A
    // result of 0 can also mean a bad index or type.
    if (IsByteType(type)) return p[index];
    if (IsShortType(type)) {
        uint16_t v;
        std::memcpy(&v, p + 2 * size_t(index), 2);
        return v;
    }
    if (IsLongType(type)) {
        uint32_t v;
        std::memcpy(&v, p + 4 * size_t(index), 4);
        return v;
    }
    return 0;
}

// A signed rational is returned as its bits, so the caller must cast both parts to int32_t. On
// failure neither output is touched.
int ExifMetadataItem::GetRational(uint32_t index, uint32_t& numerator, uint32_t& denominator) const {
    const uint8_t* p = Bytes();
    if (!IsRationalType(type) || index >= count || !p) return 0;
    std::memcpy(&numerator, p + 8 * size_t(index), 4);
    std::memcpy(&denominator, p + 8 * size_t(index) + 4, 4);
    return 1;
}

double ExifMetadataItem::GetFloat(uint32_t index) const {
    const uint8_t* p = Bytes();
    if (index >= count || !p) return 0;
    if (type == md::kFloat) {
        float v;
        std::memcpy(&v, p + 4 * size_t(index), 4);
        return v;
    }
    if (type == md::kDouble) {
        double v;
        std::memcpy(&v, p + 8 * size_t(index), 8);
        return v;
    }
    return 0;
}

// Changes one existing value and keeps the type and count, unlike the overload without an index. A
// byte may widen into a SHORT or LONG entry through the setters below, but nothing is narrowed:
// SetShort refuses a byte entry.
int ExifMetadataItem::SetByte(uint32_t index, uint8_t v) {
    if (index >= count) return 0;
    if (IsByteType(type)) Storage()[index] = v;
    else if (IsShortType(type)) return SetShort(index, v);
    else if (IsLongType(type)) return SetLong(index, v);
    else return 0;
    return 1;
}

int ExifMetadataItem::SetShort(uint32_t index, uint16_t v) {
    if (index >= count) return 0;
    if (IsShortType(type)) std::memcpy(Storage() + 2 * size_t(index), &v, 2);
    else if (IsLongType(type)) return SetLong(index, v);
    else return 0;
    return 1;
}

int ExifMetadataItem::SetLong(uint32_t index, uint32_t v) {
    if (index >= count || !IsLongType(type)) return 0;
    std::memcpy(Storage() + 4 * size_t(index), &v, 4);
    return 1;
}

// Writes both parts as given; for a signed rational the caller passes the bits of the signed
// numbers.
int ExifMetadataItem::SetRational(uint32_t index, uint32_t numerator, uint32_t denominator) {
    if (index >= count || !IsRationalType(type)) return 0;
    const uint32_t v[2] = {numerator, denominator};
    std::memcpy(Storage() + 8 * size_t(index), v, 8);
    return 1;
}

int ExifMetadataItem::SetFloat(uint32_t index, float v) {
    if (index >= count || type != md::kFloat) return 0;
    std::memcpy(Storage() + 4 * size_t(index), &v, 4);
    return 1;
}

int ExifMetadataItem::SetDouble(uint32_t index, double v) {
    if (index >= count || type != md::kDouble) return 0;
    std::memcpy(Storage() + 8 * size_t(index), &v, 8);
    return 1;
}
