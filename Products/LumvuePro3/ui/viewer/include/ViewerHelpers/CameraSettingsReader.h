// The camera's own tone and white-balance settings, derived from a file's metadata fields (the
// maker's values, as numbers or words) for plug-ins that work on the viewer's image. Field texts
// come from files: numbers are parsed with bounds and words are only compared.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Data/DirEntryRefCountPtr.h"

class ResourceModule;

// The record a plug-in gets through the host callback.
struct CameraSettingsRecord {
    double toneA = 0.0;
    double toneB = 0.0;
    double toneC = 0.0;
    double reserved = 0.0;
    int32_t whiteBalance = 0;
};
static_assert(sizeof(CameraSettingsRecord) == 40, "the plug-in record is 40 bytes");

class CCameraSettingsReader {
public:
    // The text of a metadata field; false when the field has none.
    using FieldSource = std::function<bool(int32_t fieldId, std::wstring& text)>;

    // Reads the item's fields; an empty handle has none. Words come from `module` (null: the
    // program's language module).
    CCameraSettingsReader(const DirEntryRefCountPtr& item, const ResourceModule* module = nullptr);
    CCameraSettingsReader(FieldSource source, const ResourceModule* module);

    // True only when the field has a value whose text is not empty.
    bool GetFieldText(int32_t fieldId, std::wstring& text) const;
    double GetToneA() const;
    double GetToneB() const;
    double GetToneC() const;
    // 0 for no field, 1..24 for a known word, 12 for any other.
    int32_t GetWhiteBalanceCode() const;
    // The record's value of a white-balance code (codes outside 0..24 give 9).
    static int32_t MapWhiteBalance(int32_t code);
    CameraSettingsRecord Read() const;

    // A decimal integer at the start of `text` (after blanks), clamped to [low, high];
    // false when there is none.
    static bool ParseBoundedInt(const std::wstring& text, int64_t low, int64_t high, int64_t& value);

private:
    bool FirstText(std::initializer_list<int32_t> fields, std::wstring& text) const;
    bool Is(const std::wstring& text, std::initializer_list<unsigned> ids) const;

    FieldSource m_source;
    const ResourceModule* m_module;
};
