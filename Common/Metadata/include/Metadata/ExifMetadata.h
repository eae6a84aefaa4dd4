// The EXIF table: typed entries of EXIF, TIFF and GPS tags (GPS raised by 0xB000) with their
// conversions from and to numbers, dates and text, and the display texts of tags and values.
// Display texts come from the string table of a resource module (null: the program's own).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Metadata/MetadataTable.h"
#include "Metadata/RawChains.h"
#include "Win/WinTypes.h"

class ResourceModule;

// One entry, laid out as the raw chain entry. A value larger than 4 bytes lives in an owned
// block from the C heap. A GPS coordinate with its reference letter has count 4 and owns 32
// bytes: six 32-bit numbers, the letter at byte 24, zeros after it.
class ExifMetadataItem : public ExifRawEntry {
public:
    ExifMetadataItem(uint16_t tag, uint16_t type);
    // `length` bytes of values; -1 means a zero-terminated text. ASCII is kept with its
    // terminator (an empty text gives no value).
    ExifMetadataItem(uint16_t tag, uint16_t type, const void* bytes, int64_t length);
    // A deep copy; a raw entry of an unknown type becomes an empty entry with tag 0.
    explicit ExifMetadataItem(const ExifRawEntry& raw);
    ~ExifMetadataItem();
    ExifMetadataItem(const ExifMetadataItem&) = delete;
    ExifMetadataItem& operator=(const ExifMetadataItem&) = delete;

    void SetByte(uint8_t v);
    void SetShort(uint16_t v);
    void SetLong(uint32_t v);
    void SetRational(uint32_t n, uint32_t d);
    void SetSByte(int8_t v);
    void SetSShort(int16_t v);
    void SetSLong(int32_t v);
    void SetSRational(int32_t n, int32_t d);
    void SetFloat(float v);
    void SetDouble(double v);
    void SetUndefined(const void* bytes, uint32_t n);
    // Only for n of 4 or less: BYTE, count n.
    bool SetSmallBytes(const void* bytes, uint32_t n);
    void SetAsciiFromWide(std::wstring_view text);
    // Degrees, minutes and seconds as rationals; a non-zero letter makes count 4.
    void SetGpsCoordinate(uint32_t d1, uint32_t d2, uint32_t m1, uint32_t m2, uint32_t s1, uint32_t s2, char letter);

    // From text, by the entry's type; false (entry unchanged) when the text does not parse.
    bool SetFromWideText(const wchar_t* text, size_t length);
    // From UTF-8 text; the old value goes first, so a text that does not parse leaves no value.
    bool SetFromNarrowText(const char* text);
    // One value per non-empty text; true when one parsed or the list is empty.
    bool SetFromTextList(const std::vector<std::string>& texts);
    // One value of the entry's type from `text` into `out` (8 bytes); count becomes 1. Each
    // type takes only its own range ("70000" is no SHORT).
    bool ParseNarrowValue(uint8_t* out, std::string_view text);

    bool GetInt(int32_t& out) const;
    bool GetDouble(double& out) const;
    bool GetDateTime(SYSTEMTIME& out) const;
    // The text of an ASCII entry, else null.
    const char* GetAsciiText() const;
    // The plain value of the reference and enumeration tags; false for other tags.
    bool GetValueText(wchar_t* buffer, size_t size) const;
    // Value `index` as machine text ("%u", "%u/%u", "%g" in the C locale).
    bool FormatValueAt(char* buffer, size_t size, uint32_t index) const;
    // The display text of the value; false when it was cut or cannot be shown.
    bool FormatValue(wchar_t* buffer, size_t size, const ResourceModule* module = nullptr) const;
    std::wstring FormatValue(const ResourceModule* module = nullptr) const;

    int GetGroup() const;
    uint32_t GetFlags() const;
    bool IsBasicTag() const;

    const uint8_t* Bytes() const { return md::ExifValueBytes(*this); }

    // Typed access by index for the directory set (ExifItemValues.cpp). The setters answer 0 for
    // a wrong type or an index outside the count, else 1.
    // Type 1 to 12, count values (one more for ASCII), zeroed; 0 for another type.
    int SetType(uint16_t newTag, uint16_t newType, uint32_t newCount);
    void CopyFrom(const ExifRawEntry& item);
    // `n` values of the item's type; ASCII shorter than its count is set again at its length.
    int SetData(const void* values, uint32_t n);
    // Types 1, 2 and 6.
    int SetText(const char* text);
    // Value `index` of types 1, 2, 6 (bytes), 3, 8 (16 bits), 4, 9 (32 bits); 0 otherwise.
    uint32_t GetValue(uint32_t index) const;
    int GetRational(uint32_t index, uint32_t& numerator, uint32_t& denominator) const;
    double GetFloat(uint32_t index) const;
    int SetByte(uint32_t index, uint8_t v);
    int SetShort(uint32_t index, uint16_t v);
    int SetLong(uint32_t index, uint32_t v);
    int SetRational(uint32_t index, uint32_t numerator, uint32_t denominator);
    int SetFloat(uint32_t index, float v);
    int SetDouble(uint32_t index, double v);

private:
    void FreeValue();
    // Replaces the value with a copy of `size` bytes (count = size / type size).
    void Assign(uint16_t newType, const void* bytes, size_t size);
    uint8_t* Storage();
};

// The table, sorted by tag. Owns its entries.
class ExifMetadata : public MetadataTable<ExifMetadataItem, ExifRawEntry, uint16_t> {
public:
    using MetadataTable::MetadataTable;
    ExifMetadata* Clone() const;
    ExifMetadataItem* FindTag(uint16_t tag) const { return FindEntry(tag); }
};

// Tag names and groups.
UINT GetExifTagNameID(uint16_t tag);
bool GetExifTagGroup(uint16_t tag, int& group);
// The display name, or "%04X" of a tag the table lacks.
std::wstring GetExifTagName(const ResourceModule* module, uint16_t tag);
bool GetExifTagName(const ResourceModule* module, uint16_t tag, wchar_t* buffer, size_t size);
bool GetExifTypeName(const ResourceModule* module, uint16_t type, wchar_t* buffer, size_t size);

// A UserComment value (8-byte code prefix, then the text) as wide text; false when shorter
// than the prefix. A "UNICODE" body is little-endian, as the EXIF reader leaves it.
bool DecodeUserComment(const uint8_t* bytes, size_t count, std::wstring& out);

namespace md {
// Legacy narrow text: UTF-8 when valid, else Windows-1252.
std::wstring AnsiToWide(std::string_view text);
// The general display form of a value: an ASCII text (at most `asciiLimit` characters), or the
// prefix, "(" values separated by "," ")" and the suffix. False when it passes `room` characters.
bool FormatGeneralValue(const ExifRawEntry& e, std::wstring& text, size_t room, const ResourceModule* module,
                        const wchar_t* prefix, const wchar_t* suffix, size_t asciiLimit);
// Fuzz entry: chain -> table -> every display text.
int FuzzExifTable(const uint8_t* data, size_t size);
}  // namespace md
