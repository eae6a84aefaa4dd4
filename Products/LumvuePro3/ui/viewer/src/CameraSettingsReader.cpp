/*
 * Turns the text of an item's metadata fields into three tone numbers and a white-balance value.
 * Each getter tries its fields in a fixed order, and the first one with text decides, even when
 * that text is then not recognised. Texts are parsed as small integers or compared with words,
 * most of them from the string resources. Fields are read through m_source, which wraps an item or
 * is supplied by the caller; nothing is cached, and missing text ends in a default.
 */
#include "ViewerHelpers/CameraSettingsReader.h"

#include <algorithm>
#include <cwctype>

#include "Data/DirEntry.h"
#include "Data/MetadataValue.h"
#include "Foundation/ResourceModule.h"

namespace {

// The white-balance words in the order they are tried, with their codes.
struct WhiteBalanceWord {
    unsigned stringId;  // 0: `word` is the text
    const wchar_t* word;
    int32_t code;
};
// The first match wins, so if two ids load the same text the earlier row gives the code. Several
// rows may share a code, as 35266 and 35343 do.
constexpr WhiteBalanceWord kWhiteBalanceWords[] = {
    {35266, nullptr, 1},  {35268, nullptr, 2},  {35343, nullptr, 1},  {35370, nullptr, 3},  {35225, nullptr, 4},
    {35393, nullptr, 5},  {35483, nullptr, 6},  {35422, nullptr, 2},  {35566, nullptr, 7},  {35567, nullptr, 8},
    {35568, nullptr, 9},  {35385, nullptr, 10}, {35361, nullptr, 11}, {35485, nullptr, 12}, {35450, nullptr, 13},
    {35406, nullptr, 14}, {35392, nullptr, 15}, {35472, nullptr, 16}, {35371, nullptr, 17}, {35494, nullptr, 18},
    {35491, nullptr, 19}, {35369, nullptr, 20}, {35476, nullptr, 21}, {35569, nullptr, 22}, {35570, nullptr, 23},
    {0, L"Incandescent", 14}, {0, L"Preset1", 24},
};

// Indexed by code, so it needs an entry up to the highest code above, 24. Codes may share a value:
// 7, 8 and 9 all give 5.
constexpr int32_t kWhiteBalanceValues[25] = {9, 7, 9, 1, 3, 5, 4, 5, 5, 5, 6, 2, 9,
                                             9, 4, 9, 6, 5, 5, 5, 9, 1, 9, 9, 9};

// For text that is all blanks `first` is the end and `last` the beginning, hence the comparison
// before the range is used.
std::wstring Trimmed(const std::wstring& text) {
    const auto blank = [](wchar_t c) { return std::iswspace(wint_t(c)) != 0; };
    auto first = std::find_if_not(text.begin(), text.end(), blank);
    auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
    return first < last ? std::wstring(first, last) : std::wstring();
}

}  // namespace

// The lambda keeps its own copy of the handle. A null item fails for every field, so the getters
// return their defaults.
CCameraSettingsReader::CCameraSettingsReader(const DirEntryRefCountPtr& item, const ResourceModule* module)
    : m_module(module) {
    m_source = [item](int32_t fieldId, std::wstring& text) {
        if (item.IsNull()) return false;
        MetadataValue value;
        return item->GetMetadataValue(fieldId, value, 0, true) && value.GetText(text);
    };
}

CCameraSettingsReader::CCameraSettingsReader(FieldSource source, const ResourceModule* module)
    : m_source(std::move(source)), m_module(module) {}

// An empty text counts as a missing field, which lets FirstText go on to the next one. Whatever a
// failing source wrote is cleared.
bool CCameraSettingsReader::GetFieldText(int32_t fieldId, std::wstring& text) const {
    text.clear();
    if (!m_source || !m_source(fieldId, text)) {
        text.clear();
        return false;
    }
    return !text.empty();
}

bool CCameraSettingsReader::FirstText(std::initializer_list<int32_t> fields, std::wstring& text) const {
    for (int32_t field : fields)
        if (GetFieldText(field, text)) return true;
    return false;
}

// The comparison is exact, including case and blanks. A resource that loads as empty matches
// nothing.
bool CCameraSettingsReader::Is(const std::wstring& text, std::initializer_list<unsigned> ids) const {
    for (unsigned id : ids) {
        const std::wstring word = LoadResourceString(m_module, id);
        if (!word.empty() && word == text) return true;
    }
    return false;
}

// Reads a leading integer and ignores what follows it, so "3 x" gives 3. Without a digit it
// returns false and leaves `value` alone.
bool CCameraSettingsReader::ParseBoundedInt(const std::wstring& text, int64_t low, int64_t high, int64_t& value) {
    size_t i = 0;
    while (i < text.size() && std::iswspace(wint_t(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) negative = text[i++] == L'-';
    if (i >= text.size() || text[i] < L'0' || text[i] > L'9') return false;
    // Digits beyond the bounds only push further out: stop counting once past them.
    const int64_t limit = std::max(-low, high) + 1;
    // With bounds -4 and 4 the limit is 5: "12" goes 1, then min(5, 12) = 5, and is clamped to 4.
    // Long digit strings therefore cannot overflow.
    int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
        magnitude = std::min<int64_t>(limit, magnitude * 10 + (text[i] - L'0'));
    value = std::clamp(negative ? -magnitude : magnitude, low, high);
    return true;
}

// A number in field 188 counts 0.1 a step: "3" gives 0.3, and "9" is clamped to 4 and gives 0.4.
// Text there that is not a number gives 0 without trying the other fields.
double CCameraSettingsReader::GetToneA() const {
    std::wstring text;
    int64_t value = 0;
    if (GetFieldText(188, text)) return (ParseBoundedInt(text, -4, 4, value) ? double(value) : 0.0) * 0.25 * 0.4;
    if (FirstText({211, 322, 120}, text)) {
        if (Is(text, {35275, 35419})) return -0.25;
        if (Is(text, {35276, 35400})) return 0.25;
        return 0.0;
    }
    if (GetFieldText(239, text)) return text == L"LOW" ? -0.25 : text == L"ENHANCED" ? 0.25 : 0.0;
    return 0.0;
}

// Like GetToneA but with 0.15 a step, so "4" gives 0.6; "LOW" has no effect in field 242.
double CCameraSettingsReader::GetToneB() const {
    std::wstring text;
    int64_t value = 0;
    if (GetFieldText(189, text)) return (ParseBoundedInt(text, -4, 4, value) ? double(value) : 0.0) * 0.25 * 0.6;
    if (FirstText({212, 321, 121}, text)) {
        if (Is(text, {35278, 35419})) return -0.25;
        if (Is(text, {35279, 35400})) return 0.25;
        return 0.0;
    }
    if (GetFieldText(242, text)) return text == L"ENHANCED" ? 0.25 : 0.0;
    return 0.0;
}

double CCameraSettingsReader::GetToneC() const {
    std::wstring text;
    if (GetFieldText(190, text)) {
        // Parsed wide so that 8 and above (or below 0) are told apart from the range.
        int64_t value = -1;
        if (!ParseBoundedInt(text, -1, 8, value) || value < 0 || value > 7) return 0.0;
        // Comes to a tenth of the value: 0 gives 0, 4 gives 0.4 and 7 gives 0.7.
        return double(value - 4) * 0.1 + 0.4;
    }
    if (FirstText({210, 323, 246, 289, 122}, text)) {
        if (Is(text, {35239, 35419, 35469})) return 0.0;
        if (Is(text, {35240, 35400, 35399})) return 0.5;
        if (Is(text, {35238, 35434, 35485})) return 0.25;
        return 0.0;
    }
    return 0.0;
}

// No text gives 0 and unrecognised text 12; MapWhiteBalance turns both into 9. Trimming matters
// because Is compares exactly.
int32_t CCameraSettingsReader::GetWhiteBalanceCode() const {
    std::wstring text;
    if (!FirstText({318, 224, 208, 247, 195, 115}, text)) return 0;
    text = Trimmed(text);
    for (const WhiteBalanceWord& word : kWhiteBalanceWords) {
        if (word.stringId ? Is(text, {word.stringId}) : text == word.word) return word.code;
    }
    return 12;
}

// Code 14 gives 4; a code outside 0 to 24 gives 9, which also keeps the index inside the table.
int32_t CCameraSettingsReader::MapWhiteBalance(int32_t code) {
    return code >= 0 && code <= 24 ? kWhiteBalanceValues[code] : 9;
}

CameraSettingsRecord CCameraSettingsReader::Read() const {
    CameraSettingsRecord record;
    record.toneA = GetToneA();
    record.toneB = GetToneB();
    record.toneC = GetToneC();
    record.whiteBalance = MapWhiteBalance(GetWhiteBalanceCode());
    return record;
}
