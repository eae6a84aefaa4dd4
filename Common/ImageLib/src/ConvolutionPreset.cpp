#include "ImageLib/ConvolutionPreset.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Entry {
    const char* name;
    int stringId;
    int size;
    int divisor;
    int offset;
    int kernel[49];
};

#define ONES9 1, 1, 1, 1, 1, 1, 1, 1, 1
#define ONES25 ONES9, ONES9, 1, 1, 1, 1, 1, 1, 1
const Entry kPresets[kConvolutionPresetCount] = {
    {"Blur 3X3", 8102, 3, 1, 0, {ONES9}},
    {"Blur 5x5", 8103, 5, 1, 0, {ONES25}},
    {"Blur 7x7", 8101, 7, 1, 0, {ONES25, ONES9, ONES9, 1, 1, 1, 1, 1, 1}},
    {"Edge Detect 3x3", 8104, 3, 1, 0, {-1, -1, -1, -1, 8, -1, -1, -1, -1}},
    {"Edge Detect Horizontal 3x3", 8105, 3, 1, 0, {-1, -1, -1, 2, 2, 2, -1, -1, -1}},
    {"Edge Detect Vertical 3x3", 8106, 3, 1, 0, {-1, 2, -1, -1, 2, -1, -1, 2, -1}},
    {"Edge Detect Left Diagonal 3x3", 8107, 3, 1, 0, {2, -1, -1, -1, 2, -1, -1, -1, 2}},
    {"Edge Detect Right Diagonal 3x3", 8108, 3, 1, 0, {-1, -1, 2, -1, 2, -1, 2, -1, -1}},
    {"Sobel North 3x3", 8109, 3, 1, 0, {-1, -2, -1, 0, 0, 0, 1, 2, 1}},
    {"Sobel West 3x3", 8110, 3, 1, 0, {-1, 0, 1, -2, 0, 2, -1, 0, 1}},
    {"Sobel East 3x3", 8111, 3, 1, 0, {1, 0, -1, 2, 0, -2, 1, 0, -1}},
    {"Sobel South 3x3", 8112, 3, 1, 0, {1, 2, 1, 0, 0, 0, -1, -2, -1}},
    {"Sobel NorthEast 3x3", 8113, 3, 1, 0, {-1, -2, 1, 0, -1, 2, 1, 0, 0}},
    {"Sobel SouthWest 3x3", 8114, 3, 1, 0, {0, 1, 2, -1, 0, 1, -2, -1, 0}},
    {"Sobel NorthWest 3x3", 8115, 3, 1, 0, {-2, -1, 0, -1, 0, 1, 0, 1, 2}},
    {"Sobel SouthEast 3x3", 8116, 3, 1, 0, {2, 1, 0, 1, 0, -1, 0, -1, -2}},
    {"Laplacian 3x3", 8117, 3, 1, 0, {0, -1, 0, -1, 4, -1, 0, -1, 0}},
    {"Laplacian 5x5", 8118, 5, 1, 0, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 24, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {"Smooth 3x3", 8119, 3, 1, 0, {1, 2, 1, 2, 4, 2, 1, 2, 1}},
    {"Smooth 5x5", 8121, 5, 1, 0, {1, 1, 1, 1, 1, 1, 4, 4, 4, 1, 1, 4, 12, 4, 1, 1, 4, 4, 4, 1, 1, 1, 1, 1, 1}},
    {"High Pass 3x3", 8122, 3, 1, 0, {-1, -1, -1, -1, 9, -1, -1, -1, -1}},
    {"High Pass 5X5", 8123, 5, 1, 0, {0, -1, -1, -1, 0, -1, 2, -4, 2, -1, -1, -4, 13, -4, -1, -1, 2, -4, 2, -1, 0, -1, -1, -1, 0}},
    {"Gauss 3x3", 8120, 3, 1, 0, {1, 2, 1, 2, 4, 2, 1, 2, 1}},
    {"Gauss 5x5", 8124, 5, 1, 0, {2, 7, 12, 7, 2, 7, 31, 52, 31, 7, 15, 52, 127, 52, 15, 7, 31, 52, 31, 7, 2, 7, 12, 7, 2}},
    {"Gauss 7x7", 8125, 7, 1, 0, {1, 1, 2, 2, 2, 1, 1, 1, 2, 2, 4, 2, 2, 1, 2, 2, 4, 8, 4, 2, 2, 2, 4, 8, 16, 8, 4, 2, 2, 2, 4, 8, 4, 2, 2, 1, 2, 2, 4, 2, 2, 1, 1, 1, 2, 2, 2, 1, 1}},
    {"Outline Weak 3x3", 8126, 3, 1, 0, {1, 1, 1, 1, -7, 1, 1, 1, 1}},
    {"Outline Shift 7x7", 8127, 7, 1, 0, {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, -13, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}},
    {"Outline Strong 7x7", 8128, 7, 1, 0, {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1, 1, 0, 0, -23, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1}},
    {"OutlineTrace 5x5", 8129, 5, 1, 0, {1, 1, 1, 1, 1, 1, -3, -3, -3, 1, 1, -3, 10, 1, -3, 1, -3, -3, -3, 1, 1, 1, 1, 1, 1}},
    {"Crosshatch 5x5", 8130, 5, 1, 0, {1, 0, -1, 0, 1, 0, 0, 1, 0, 0, -1, 1, 1, 1, -1, 0, 0, 1, 0, 0, 1, 0, -1, 0, 1}},
    {"Emboss 3x3", 8131, 3, 1, 128, {-1, 0, 1, -1, 0, 1, -1, 0, 1}},
    {"Tint 3x3", 8132, 3, 30, 0, {ONES9}},
    {"Relief 3x3", 8133, 3, 1, 0, {-1, 0, 0, 0, 0, 0, 0, 0, -1}},
};
#undef ONES9
#undef ONES25

std::atomic<PresetNameLookup> g_lookup{nullptr};

// Lenient decimal: leading blanks, a sign, digits up to the first other character; else 0.
int ReadInt(const char16_t*& p, const char16_t* end) {
    while (p < end && (*p == u' ' || *p == u'\t' || *p == u'\n' || *p == u'\r'))
        ++p;
    bool negative = false;
    if (p < end && (*p == u'-' || *p == u'+'))
        negative = *p++ == u'-';
    int64_t v = 0;
    while (p < end && *p >= u'0' && *p <= u'9') {
        if (v < INT32_MAX)
            v = v * 10 + (*p - u'0');
        ++p;
    }
    if (v > INT32_MAX)
        v = INT32_MAX;
    return int(negative ? -v : v);
}

// A whole field as one decimal: an optional minus, digits only, within 32 bits.
bool ReadStrictInt(std::u16string_view field, int64_t& value) {
    const bool negative = !field.empty() && field.front() == u'-';
    if (negative)
        field.remove_prefix(1);
    if (field.empty() || field.size() > 10)
        return false;
    int64_t v = 0;
    for (char16_t c : field) {
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c - u'0');
    }
    value = negative ? -v : v;
    return value >= INT32_MIN && value <= INT32_MAX;
}

}  // namespace

void SetConvolutionPresetNameLookup(PresetNameLookup lookup) { g_lookup.store(lookup); }

int GetConvolutionPreset(ConvolutionPreset* preset, unsigned index) {
    if (!preset || index >= unsigned(kConvolutionPresetCount))
        return 0;
    const Entry& e = kPresets[index];
    ConvolutionPreset p;
    for (int i = 0; e.name[i] && i < 259; ++i)
        p.name[i] = char16_t(e.name[i]);
    std::memcpy(p.kernel, e.kernel, sizeof p.kernel);
    p.size = e.size;
    p.divisor = e.divisor;
    p.offset = e.offset;
    p.index = int32_t(index);
    if (PresetNameLookup lookup = g_lookup.load()) {
        char16_t localized[260] = {};
        if (lookup(e.stringId, localized, 260)) {
            localized[259] = 0;
            std::memcpy(p.name, localized, sizeof p.name);
        }
    }
    *preset = p;
    return 1;
}

int FormatConvolutionPreset(char16_t* buffer, ConvolutionPreset preset) {
    if (!buffer)
        return 0;
    std::u16string text;
    preset.name[259] = 0;
    text += preset.name;
    auto number = [&](int v, bool comma) {
        char digits[16];
        std::snprintf(digits, sizeof digits, comma ? "%d," : "%d", v);
        for (const char* c = digits; *c; ++c)
            text += char16_t(*c);
    };
    text += u',';
    const int size = preset.size < 0 ? 0 : preset.size > 7 ? 7 : preset.size;
    number(preset.size, true);
    for (int i = 0; i < size * size; ++i)
        number(preset.kernel[i], true);
    number(preset.divisor, true);
    number(preset.offset, false);
    if (text.size() > 1023)
        text.resize(1023);
    std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    return 1;
}

int ParseConvolutionPreset(const char16_t* text, ConvolutionPreset* preset) {
    if (!text || !preset)
        return 0;
    const char16_t* end = text;
    while (*end)
        ++end;
    const char16_t* p = text;
    // Name: up to the first comma, cut to 259 units.
    int n = 0;
    while (p < end && *p != u',') {
        if (n < 259)
            preset->name[n++] = *p;
        ++p;
    }
    preset->name[n] = 0;
    auto next = [&]() {
        if (p < end && *p == u',')
            ++p;
        const char16_t* token = p;
        while (p < end && *p != u',')
            ++p;
        const char16_t* t = token;
        return ReadInt(t, p);
    };
    const int asked = next();
    // The record holds 49 weights: a larger size is cut to 7 and its extra weights skipped.
    const int size = asked < 0 ? 0 : asked > 7 ? 7 : asked;
    preset->size = size;
    for (int i = 0; i < size * size; ++i)
        preset->kernel[i] = next();
    for (int64_t i = int64_t(size) * size; i < int64_t(asked) * asked && p < end; ++i)
        next();
    preset->divisor = next();
    preset->offset = next();
    return 1;
}

bool IsWellFormedConvolutionText(const char16_t* text) {
    if (!text)
        return false;
    std::vector<std::u16string_view> fields;
    const std::u16string_view whole(text);
    for (size_t start = 0;;) {
        const size_t comma = whole.find(u',', start);
        fields.push_back(whole.substr(start, comma == whole.npos ? whole.npos : comma - start));
        if (comma == whole.npos)
            break;
        start = comma + 1;
    }
    if (fields.size() < 4 || fields[0].size() > 259)
        return false;
    int64_t numbers[2] = {};
    for (size_t i = 1; i < fields.size(); ++i)
        if (!ReadStrictInt(fields[i], i == 1 ? numbers[0] : numbers[1]))
            return false;
    const int64_t size = numbers[0];
    return size >= 0 && size <= 7 && fields.size() == size_t(4 + size * size);
}
