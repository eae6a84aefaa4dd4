/*
 * Implements the metadata entry that owns its value: building and copying it, setting it from
 * numbers or text, and reading it back as numbers, dates or text. Whole values are replaced
 * through Assign, which first calls FreeValue and then keeps up to four bytes inside the entry or
 * allocates a block for more. Nothing records which of the two applies; it follows from type and
 * count, so these must describe the stored bytes whenever a value is freed. Text setters parse
 * through ParseNarrowValue into a local buffer and then store the result with Assign.
 */
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "Metadata/ExifMetadata.h"
#include "Win/TextCodec.h"

namespace {

constexpr uint16_t kUserComment = 37510;
constexpr uint16_t kComponentsConfiguration = 37121;
// The tags written as 41728 and 41729 elsewhere.
constexpr uint16_t kFileSource = 0xA300;
constexpr uint16_t kSceneType = 0xA301;
// GPS tag number 29 (0x1D) plus 0xB000, as for the other GPS tags.
constexpr uint16_t kGpsDateStamp = 0xB01D;

// Copies instead of casting the pointer, as the bytes need not be aligned for T.
template <class T>
T Load(const uint8_t* p, uint32_t index = 0) {
    T v;
    std::memcpy(&v, p + size_t(index) * sizeof(T), sizeof(T));
    return v;
}

// An empty text is refused, so an omitted number cannot pass as 0.
bool AllDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Unsigned decimal within [0, max]: digits only.
bool ParseUnsigned(std::string_view s, uint64_t max, uint64_t& out) {
    // Testing the digits first rules out signs and spaces; from_chars then reports numbers beyond
    // 64 bits. For max 255, "007" gives 7 and "256" is refused, though `out` has been written by
    // then.
    if (!AllDigits(s)) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && out <= max;
}

// Signed decimal within [min, max]: an optional sign, then digits.
bool ParseSigned(std::string_view s, int64_t min, int64_t max, int64_t& out) {
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    uint64_t magnitude = 0;
    // A limit of 2^32 lets through the magnitude 2147483648, needed for the smallest int32_t, and
    // is small enough that negating it in 64 bits cannot overflow. The caller's own range is
    // tested last.
    if (!ParseUnsigned(s, uint64_t(1) << 32, magnitude)) return false;
    out = negative ? -int64_t(magnitude) : int64_t(magnitude);
    return out >= min && out <= max;
}

// An optional sign, digits and at most one decimal point.
bool ParseDecimal(std::string_view s, double& out) {
    bool negative = false;
    // The sign is taken off by hand because from_chars does not accept a plus.
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    // Counting characters first refuses what from_chars might accept or stop at: "inf", "nan" and
    // "1e5" fail here, while ".5" and "5." pass.
    int points = 0, digits = 0;
    for (char c : s) {
        if (c == '.') ++points;
        else if (c >= '0' && c <= '9') ++digits;
        else return false;
    }
    if (digits == 0 || points > 1) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::fixed);
    if (ec != std::errc() || p != s.data() + s.size()) return false;
    if (negative) out = -out;
    return true;
}

// `size` includes the terminating zero. The result is the number of characters copied, so a cut
// text gives size - 1.
size_t CopyOut(const std::wstring& text, wchar_t* buffer, size_t size) {
    if (!buffer || size == 0) return 0;
    const size_t n = std::min(text.size(), size - 1);
    std::wmemcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return n;
}

}  // namespace

namespace md {

// The encoding is decided for the whole text: if it is not valid UTF-8, all of it is read as code
// page 1252. A lone byte 0xE9 is not valid UTF-8 and so becomes an accented e. Plain ASCII reads
// the same either way.
std::wstring AnsiToWide(std::string_view text) {
    return win::IsValidUtf8(text) ? win::Utf8ToWide(text) : win::Utf8ToWide(win::Cp1252ToUtf8(text));
}

}  // namespace md

// The base is zeroed first because the other constructors delegate here and then call Assign,
// whose FreeValue reads the count and the block.
ExifMetadataItem::ExifMetadataItem(uint16_t t, uint16_t ty) : ExifRawEntry{} {
    tag = t;
    type = ty;
}

ExifMetadataItem::ExifMetadataItem(uint16_t t, uint16_t ty, const void* bytes, int64_t length)
    : ExifMetadataItem(t, ty) {
    // A negative length means zero-terminated input, and the terminator is counted as part of it.
    if (length < 0) length = bytes ? int64_t(std::strlen(static_cast<const char*>(bytes))) + 1 : 0;
    if (!bytes || length == 0) return;
    if (ty == md::kAscii) {
        std::string_view text(static_cast<const char*>(bytes), size_t(length));
        // The text ends at its first zero or at the given length, and is stored with exactly one
        // terminator. An empty text leaves the entry with count 0.
        text = text.substr(0, text.find('\0'));
        if (!text.empty()) Assign(ty, std::string(text).c_str(), text.size() + 1);
        return;
    }
    const uint32_t unit = md::ExifTypeSize(ty);
    // Rounds down to whole values: 10 bytes of LONG store 8 and give count 2.
    if (unit) Assign(ty, bytes, size_t(length) / unit * unit);
}

// Makes a copy that owns its bytes. A raw entry of unknown type yields an empty one with tag 0 and
// type 0, since its size cannot be known.
ExifMetadataItem::ExifMetadataItem(const ExifRawEntry& raw) : ExifMetadataItem(0, 0) {
    if (md::ExifTypeSize(raw.type) == 0) return;
    tag = raw.tag;
    type = raw.type;
    Assign(raw.type, md::ExifValueBytes(raw), size_t(md::ExifValueSize(raw)));
}

ExifMetadataItem::~ExifMetadataItem() { FreeValue(); }

void ExifMetadataItem::FreeValue() {
    // Only a value of more than four bytes lives in an allocated block; for a shorter one the same
    // storage holds the value itself and must not be passed to free. The test needs the old type
    // and count, so it comes before they change.
    if (md::ExifValueSize(*this) > 4) std::free(value.block);
    value.block = nullptr;
    count = 0;
}

// Replaces type and value together. Null `bytes` means zeros. `bytes` must not point into this
// entry's own value, which is released first. `size` must be a multiple of the unit: 7 bytes of
// LONG would be allocated but counted as one value of 4, and FreeValue would then take it for an
// in-place value.
void ExifMetadataItem::Assign(uint16_t newType, const void* bytes, size_t size) {
    FreeValue();
    type = newType;
    const uint32_t unit = md::ExifTypeSize(newType);
    // Leaves an empty entry that already has the new type; an unknown type always ends here.
    if (unit == 0 || size == 0 || size / unit > UINT32_MAX) return;
    uint8_t* target = value.bytes;
    if (size > 4) {
        value.block = static_cast<uint8_t*>(std::malloc(size));
        // FreeValue has set the count to 0, so a failed allocation also leaves a consistent empty
        // entry.
        if (!value.block) return;
        target = value.block;
    }
    if (bytes) std::memcpy(target, bytes, size);
    else std::memset(target, 0, size);
    // Set last, once the bytes it describes are in place.
    count = uint32_t(size / unit);
}

// Gives write access to the stored bytes wherever they are. The pointer holds only until the next
// Assign or FreeValue.
uint8_t* ExifMetadataItem::Storage() { return const_cast<uint8_t*>(md::ExifValueBytes(*this)); }

// The setters without an index replace the whole entry: the type changes with the value and the
// count becomes 1.
void ExifMetadataItem::SetByte(uint8_t v) { Assign(md::kByte, &v, 1); }
void ExifMetadataItem::SetShort(uint16_t v) { Assign(md::kShort, &v, 2); }
void ExifMetadataItem::SetLong(uint32_t v) { Assign(md::kLong, &v, 4); }
void ExifMetadataItem::SetSByte(int8_t v) { Assign(md::kSByte, &v, 1); }
void ExifMetadataItem::SetSShort(int16_t v) { Assign(md::kSShort, &v, 2); }
void ExifMetadataItem::SetSLong(int32_t v) { Assign(md::kSLong, &v, 4); }
void ExifMetadataItem::SetFloat(float v) { Assign(md::kFloat, &v, 4); }
// Eight bytes do not fit in place, so this value, like the rationals below, is allocated and can
// fail, leaving count 0.
void ExifMetadataItem::SetDouble(double v) { Assign(md::kDouble, &v, 8); }

void ExifMetadataItem::SetRational(uint32_t n, uint32_t d) {
    const uint32_t v[2] = {n, d};
    Assign(md::kRational, v, 8);
}

void ExifMetadataItem::SetSRational(int32_t n, int32_t d) {
    const int32_t v[2] = {n, d};
    Assign(md::kSRational, v, 8);
}

void ExifMetadataItem::SetUndefined(const void* bytes, uint32_t n) { Assign(md::kUndefined, bytes, n); }

// With at most four bytes the value stays inside the entry and nothing is allocated.
bool ExifMetadataItem::SetSmallBytes(const void* bytes, uint32_t n) {
    if (n > 4) return false;
    Assign(md::kByte, bytes, n);
    return true;
}

// The count is in UTF-8 bytes with the terminator, not in characters: a single accented e gives
// count 3.
void ExifMetadataItem::SetAsciiFromWide(std::wstring_view text) {
    const std::string utf8 = win::WideToUtf8(text);
    Assign(md::kAscii, utf8.c_str(), utf8.size() + 1);
}

void ExifMetadataItem::SetGpsCoordinate(uint32_t d1, uint32_t d2, uint32_t m1, uint32_t m2, uint32_t s1, uint32_t s2,
                                        char letter) {
    // With the letter the entry claims four rationals, so it owns all 32 bytes they span.
    uint8_t block[32] = {};
    const uint32_t v[6] = {d1, d2, m1, m2, s1, s2};
    // Degrees, minutes and seconds fill bytes 0 to 23; the letter goes to byte 24, where
    // ExifMetadataItem::FormatValue looks for it. Without a letter the count is 3 instead of 4.
    std::memcpy(block, v, sizeof v);
    block[24] = uint8_t(letter);
    Assign(md::kRational, block, letter ? 32 : 24);
}

// Parses one value of the entry's type into `out`, which needs room for 8 bytes. The value is not
// stored: success only sets the count to 1, and the caller has to follow with Assign. The whole
// text must be a number in the type's range, so "300" fails for BYTE and "12 " fails for any type.
bool ExifMetadataItem::ParseNarrowValue(uint8_t* out, std::string_view text) {
    uint64_t u = 0;
    int64_t s = 0;
    switch (type) {
        case md::kByte:
            if (!ParseUnsigned(text, UINT8_MAX, u)) return false;
            out[0] = uint8_t(u);
            break;
        case md::kShort: {
            if (!ParseUnsigned(text, UINT16_MAX, u)) return false;
            const uint16_t v = uint16_t(u);
            std::memcpy(out, &v, 2);
            break;
        }
        case md::kLong: {
            if (!ParseUnsigned(text, UINT32_MAX, u)) return false;
            const uint32_t v = uint32_t(u);
            std::memcpy(out, &v, 4);
            break;
        }
        case md::kSByte:
            if (!ParseSigned(text, INT8_MIN, INT8_MAX, s)) return false;
            out[0] = uint8_t(int8_t(s));
            break;
        case md::kSShort: {
            if (!ParseSigned(text, INT16_MIN, INT16_MAX, s)) return false;
            const int16_t v = int16_t(s);
            std::memcpy(out, &v, 2);
            break;
        }
        case md::kSLong: {
            if (!ParseSigned(text, INT32_MIN, INT32_MAX, s)) return false;
            const int32_t v = int32_t(s);
            std::memcpy(out, &v, 4);
            break;
        }
        case md::kRational:
        case md::kSRational: {
            // Both parts are required: "1/250" gives 1 and 250, "5" fails, and "1/2/3" fails
            // because "2/3" is not a number. A zero denominator is accepted here and dealt with by
            // the readers.
            const size_t slash = text.find('/');
            if (slash == std::string_view::npos) return false;
            const std::string_view n = text.substr(0, slash), d = text.substr(slash + 1);
            uint32_t v[2];
            if (type == md::kRational) {
                uint64_t a = 0, b = 0;
                if (!ParseUnsigned(n, UINT32_MAX, a) || !ParseUnsigned(d, UINT32_MAX, b)) return false;
                v[0] = uint32_t(a);
                v[1] = uint32_t(b);
            } else {
                int64_t a = 0, b = 0;
                if (!ParseSigned(n, INT32_MIN, INT32_MAX, a) || !ParseSigned(d, INT32_MIN, INT32_MAX, b)) return false;
                v[0] = uint32_t(int32_t(a));
                v[1] = uint32_t(int32_t(b));
            }
            std::memcpy(out, v, 8);
            break;
        }
        case md::kUndefined:
            // Only tag 37121 has numeric UNDEFINED values here, each a single digit.
            if (tag != kComponentsConfiguration || text.size() != 1 || text[0] < '0' || text[0] > '9') return false;
            out[0] = uint8_t(text[0] - '0');
            break;
        case md::kFloat: {
            double d = 0;
            if (!ParseDecimal(text, d)) return false;
            const float f = float(d);
            std::memcpy(out, &f, 4);
            break;
        }
        case md::kDouble: {
            double d = 0;
            if (!ParseDecimal(text, d)) return false;
            std::memcpy(out, &d, 8);
            break;
        }
        // ASCII has no numeric form and ends here with the unknown types.
        default:
            return false;
    }
    count = 1;
    return true;
}

bool ExifMetadataItem::SetFromWideText(const wchar_t* text, size_t length) {
    if (!text) return false;
    const std::wstring_view wide(text, length);
    // Tested before the type, so a comment becomes UNDEFINED whatever the entry was. The
    // eight-byte prefix, with its zero, is the code DecodeUserComment compares against.
    if (tag == kUserComment) {
        std::vector<uint8_t> bytes{'U', 'N', 'I', 'C', 'O', 'D', 'E', 0};
        const std::vector<uint8_t> body = win::Utf16ToLEBytes(win::WideToUtf16(wide));
        bytes.insert(bytes.end(), body.begin(), body.end());
        Assign(md::kUndefined, bytes.data(), bytes.size());
        return true;
    }
    const std::string utf8 = win::WideToUtf8(wide);
    switch (type) {
        case md::kByte:
            // Takes the code of the first character, so "1" stores 49, whereas SetFromNarrowText
            // parses it as the number 1.
            SetByte(uint8_t(wide.empty() ? 0 : wide[0]));
            return true;
        case md::kAscii:
            Assign(md::kAscii, utf8.c_str(), utf8.size() + 1);
            return true;
        case md::kUndefined:
            // Unlike the ASCII case, the bytes are stored without a terminator.
            Assign(md::kUndefined, utf8.data(), utf8.size());
            return true;
        case md::kRational:
        case md::kSRational:
            return true;
        case md::kFloat:
        case md::kDouble: {
            double d = 0;
            if (!ParseDecimal(utf8, d)) return false;
            // The entry becomes DOUBLE even if it was FLOAT.
            SetDouble(d);
            return true;
        }
        case md::kShort: case md::kSShort: case md::kLong: case md::kSLong: case md::kSByte: {
            uint8_t v[8] = {};
            const uint16_t keepType = type;
            const uint32_t keepCount = count;
            if (!ParseNarrowValue(v, utf8)) {
                count = keepCount;
                return false;
            }
            Assign(keepType, v, md::ExifTypeSize(keepType));
            return true;
        }
        default:
            return false;
    }
}

// The old value is dropped before the text is looked at, so a failure leaves the entry empty.
// `text` must therefore not point into this entry. FreeValue keeps the type, which still selects
// the case below.
bool ExifMetadataItem::SetFromNarrowText(const char* text) {
    if (!text) return false;
    FreeValue();
    const std::string_view s(text);
    switch (type) {
        case md::kAscii:
            Assign(md::kAscii, text, s.size() + 1);
            return true;
        case md::kUndefined:
            if (tag == kUserComment) {
                std::vector<uint8_t> bytes{'U', 'N', 'I', 'C', 'O', 'D', 'E', 0};
                const std::vector<uint8_t> body = win::Utf16ToLEBytes(win::WideToUtf16(md::AnsiToWide(s)));
                bytes.insert(bytes.end(), body.begin(), body.end());
                Assign(md::kUndefined, bytes.data(), bytes.size());
                return true;
            }
            // These tags hold one byte, given as a decimal number: "3" stores the byte 3, not the
            // character.
            if (tag == kFileSource || tag == kSceneType) {
                uint64_t u = 0;
                if (!ParseUnsigned(s, UINT8_MAX, u)) return false;
                const uint8_t b = uint8_t(u);
                Assign(md::kUndefined, &b, 1);
                return true;
            }
            [[fallthrough]];
        default: {
            if (md::ExifTypeSize(type) == 0) return false;
            uint8_t v[8] = {};
            if (!ParseNarrowValue(v, s)) {
                count = 0;
                return false;
            }
            Assign(type, v, md::ExifTypeSize(type));
            return true;
        }
    }
}

// Joins the texts that parse into one value list and skips the rest: "1", "x", "3" for SHORT gives
// the two values 1 and 3 and returns true. False means that something was given but nothing could
// be used.
bool ExifMetadataItem::SetFromTextList(const std::vector<std::string>& texts) {
    const uint16_t keepType = type;
    // Must come before parsing: ParseNarrowValue sets the count to 1, and with the block already
    // null a later FreeValue has nothing to release.
    FreeValue();
    const uint32_t unit = md::ExifTypeSize(keepType);
    if (unit == 0 || keepType == md::kAscii) return texts.empty();
    std::vector<uint8_t> values;
    bool any = false;
    for (const std::string& t : texts) {
        if (t.empty()) continue;
        uint8_t v[8] = {};
        if (!ParseNarrowValue(v, t)) continue;
        // Only the unit's own bytes of the 8-byte buffer belong to the list.
        values.insert(values.end(), v, v + unit);
        any = true;
    }
    Assign(keepType, values.data(), values.size());
    bool empty = true;
    for (const std::string& t : texts) empty = empty && t.empty();
    // A list with nothing but empty texts clears the value and counts as success.
    return any || empty;
}

// Reads the first value only and leaves `out` alone on failure. A LONG above INT32_MAX keeps its
// bits, so 4294967295 gives -1; GetDouble returns it unchanged.
bool ExifMetadataItem::GetInt(int32_t& out) const {
    const uint8_t* p = Bytes();
    if (!p) return false;
    switch (type) {
        case md::kByte: case md::kUndefined: out = p[0]; return true;
        case md::kAscii: {
            int64_t v = 0;
            const char* text = GetAsciiText();
            if (!text || !ParseSigned(text, INT32_MIN, INT32_MAX, v)) return false;
            out = int32_t(v);
            return true;
        }
        case md::kShort: out = Load<uint16_t>(p); return true;
        case md::kLong: out = int32_t(Load<uint32_t>(p)); return true;
        case md::kSLong: out = Load<int32_t>(p); return true;
        case md::kSByte: out = int8_t(p[0]); return true;
        case md::kSShort: out = Load<int16_t>(p); return true;
        case md::kRational: {
            const uint32_t d = Load<uint32_t>(p, 1);
            if (d == 0) return false;
            // Integer division drops the fraction: 7/2 gives 3.
            out = int32_t(Load<uint32_t>(p) / d);
            return true;
        }
        case md::kSRational: {
            const int64_t d = Load<int32_t>(p, 1);
            if (d == 0) return false;
            // In 64 bits: INT_MIN / -1 does not fit an int and is clamped.
            const int64_t q = int64_t(Load<int32_t>(p)) / d;
            out = int32_t(std::clamp<int64_t>(q, INT32_MIN, INT32_MAX));
            return true;
        }
        case md::kFloat:
        case md::kDouble: {
            const double d = type == md::kFloat ? double(Load<float>(p)) : Load<double>(p);
            // Written as a negated range test so that NaN, for which both comparisons are false,
            // is refused before the cast.
            if (!(d >= double(INT32_MIN) && d <= double(INT32_MAX))) return false;
            out = int32_t(d);
            return true;
        }
        default: return false;
    }
}

// Like GetInt but without its range limits: 7/2 gives 3.5. A zero denominator is refused rather
// than returned as infinity.
bool ExifMetadataItem::GetDouble(double& out) const {
    const uint8_t* p = Bytes();
    if (!p) return false;
    switch (type) {
        case md::kByte: case md::kUndefined: out = p[0]; return true;
        case md::kAscii: {
            const char* text = GetAsciiText();
            return text && ParseDecimal(text, out);
        }
        case md::kShort: out = Load<uint16_t>(p); return true;
        case md::kLong: out = Load<uint32_t>(p); return true;
        case md::kSLong: out = Load<int32_t>(p); return true;
        case md::kSByte: out = int8_t(p[0]); return true;
        case md::kSShort: out = Load<int16_t>(p); return true;
        case md::kRational: {
            const uint32_t d = Load<uint32_t>(p, 1);
            if (d == 0) return false;
            out = double(Load<uint32_t>(p)) / d;
            return true;
        }
        case md::kSRational: {
            const int32_t d = Load<int32_t>(p, 1);
            if (d == 0) return false;
            out = double(Load<int32_t>(p)) / d;
            return true;
        }
        case md::kFloat: out = Load<float>(p); return true;
        case md::kDouble: out = Load<double>(p); return true;
        default: return false;
    }
}

bool ExifMetadataItem::GetDateTime(SYSTEMTIME& out) const {
    const char* text = GetAsciiText();
    if (!text) return false;
    const bool dateOnly = tag == kGpsDateStamp;
    // The count includes the terminator: "YYYY:MM:DD" is 10 characters and the form with a time is
    // 19.
    if (count < (dateOnly ? 11u : 20u)) return false;
    const std::string_view s(text, std::min<size_t>(std::strlen(text), 20));
    WORD fields[6] = {};
    const int wanted = dateOnly ? 3 : 6;
    size_t pos = 0;
    for (int i = 0; i < wanted; ++i) {
        while (pos < s.size() && (s[pos] == ':' || s[pos] == ' ')) ++pos;
        // Any run of colons and spaces may separate the fields, but each field must start with a
        // digit, so a blank date is refused.
        if (pos >= s.size() || s[pos] < '0' || s[pos] > '9') return false;
        unsigned v = 0;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9' && v < 100000) v = v * 10 + unsigned(s[pos++] - '0');
        // The loop above stops once the number reaches 100000, so it cannot overflow, and anything
        // too big for a WORD is refused here.
        if (v > 0xFFFF) return false;
        fields[i] = WORD(v);
    }
    // Written only after all fields have parsed, so a failure leaves the caller's time as it was.
    // The time fields of a date-only tag stay 0.
    out = SYSTEMTIME{};
    out.wYear = fields[0];
    out.wMonth = fields[1];
    out.wDay = fields[2];
    out.wHour = fields[3];
    out.wMinute = fields[4];
    out.wSecond = fields[5];
    return true;
}

// The pointer leads into the entry and holds only until its value changes. Callers rely on the
// terminator check to use strlen and string views without a length.
const char* ExifMetadataItem::GetAsciiText() const {
    if (type != md::kAscii || count == 0) return nullptr;
    const char* p = reinterpret_cast<const char*>(Bytes());
    // Only a text that ends inside its value; the readers always store the terminator.
    return p && std::memchr(p, 0, count) ? p : nullptr;
}

// Gives the raw value behind the texts that FormatValue shows, for a fixed set of tags. False
// means the tag is not in the set; a listed tag with an unexpected type or count returns true with
// an empty text.
bool ExifMetadataItem::GetValueText(wchar_t* buffer, size_t size) const {
    if (buffer && size) buffer[0] = 0;
    const uint8_t* p = Bytes();
    std::wstring text;
    switch (tag) {
        case 274: case 296: case 531: case 34850: case 37383: case 37384: case 37385: case 41488: case 41495:
        case 41985: case 41986: case 41987: case 41990: case 41991: case 41992: case 41993: case 41994: case 41996:
            if (type == md::kShort && count == 1) text = std::to_wstring(Load<int16_t>(p));
            break;
        case 40961:
            // Unsigned, unlike the group above: 0xFFFF is shown as 65535, not -1.
            if (type == md::kShort && count == 1) text = std::to_wstring(Load<uint16_t>(p));
            break;
        case 41728: case 41729:
            if (type == md::kUndefined && count == 1) text = std::to_wstring(p[0]);
            break;
        case 45061:
            if (type == md::kByte && count == 1) text = std::to_wstring(p[0]);
            break;
        case 45057: case 45059: case 45075: case 45077: case 45081:
            if (const char* t = GetAsciiText()) text = md::AnsiToWide(t);
            break;
        case 45065: case 45066: case 45068: case 45070: case 45072: case 45079:
            // Only the first letter counts, as in the letter table of FormatValue.
            if (const char* t = GetAsciiText(); t && t[0]) text = md::AnsiToWide(std::string_view(t, 1));
            break;
        default:
            return false;
    }
    CopyOut(text, buffer, size);
    return true;
}

// Writes one value in a form ParseNarrowValue can read, so a rational stays "1/250" instead of
// being divided. A text too long for the buffer is cut and still returns true.
bool ExifMetadataItem::FormatValueAt(char* buffer, size_t size, uint32_t index) const {
    if (!buffer || size == 0 || index >= count) return false;
    const uint8_t* p = Bytes();
    if (!p) return false;
    std::string text;
    auto put = [&](auto v) {
        // Enough for any 32-bit integer, and below for six significant digits with sign and
        // exponent, so the results of to_chars need no check.
        char digits[32];
        text.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
    };
    auto putG = [&](double v) {
        char digits[32];
        text.append(digits, std::to_chars(digits, digits + sizeof digits, v, std::chars_format::general, 6).ptr);
    };
    switch (type) {
        case md::kByte: put(unsigned(p[index])); break;
        case md::kShort: put(Load<uint16_t>(p, index)); break;
        case md::kLong: put(Load<uint32_t>(p, index)); break;
        case md::kSByte: put(int(int8_t(p[index]))); break;
        case md::kSShort: put(Load<int16_t>(p, index)); break;
        case md::kSLong: put(Load<int32_t>(p, index)); break;
        case md::kRational:
            put(Load<uint32_t>(p, 2 * index));
            text += '/';
            put(Load<uint32_t>(p, 2 * index + 1));
            break;
        case md::kSRational:
            put(Load<int32_t>(p, 2 * index));
            text += '/';
            put(Load<int32_t>(p, 2 * index + 1));
            break;
        case md::kUndefined:
            // Other UNDEFINED values are opaque bytes and are not shown as numbers.
            if (tag != kComponentsConfiguration && tag != kFileSource && tag != kSceneType) return false;
            put(unsigned(p[index]));
            break;
        case md::kFloat: putG(double(Load<float>(p, index))); break;
        case md::kDouble: putG(Load<double>(p, index)); break;
        default:
            return false;
    }
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return true;
}
