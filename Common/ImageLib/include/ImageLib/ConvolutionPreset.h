// The catalogue of 33 named convolution kernels (3x3, 5x5 or 7x7) and their text form.
#pragma once

#include <cstdint>

struct ConvolutionPreset {
    char16_t name[260] = {};
    int32_t kernel[49] = {};
    int32_t size = 0;
    int32_t divisor = 0;
    int32_t offset = 0;
    int32_t index = 0;
};

inline constexpr int kConvolutionPresetCount = 33;

// Looks up the localized name of a string id; returns false to keep the English name.
using PresetNameLookup = bool (*)(int stringId, char16_t* buffer, int size);
void SetConvolutionPresetNameLookup(PresetNameLookup lookup);

// 1 and the whole record for 0..32; 0 and the record untouched otherwise.
int GetConvolutionPreset(ConvolutionPreset* preset, unsigned index);
// "name,size,w1,...,wn,divisor,offset" into a buffer of at least 1024 units.
int FormatConvolutionPreset(char16_t* buffer, ConvolutionPreset preset);
// Reads the text form; missing numbers read 0. A size outside 1..7 is limited to 7 weights a row.
int ParseConvolutionPreset(const char16_t* text, ConvolutionPreset* preset);
// The strict check of a text from outside (a preset, a catalog, the clipboard) before it is read:
// exactly the fields the writer gives for its size (4 + size x size), a size of 0..7, a name under
// 260 units, and every number a plain decimal within 32 bits.
bool IsWellFormedConvolutionText(const char16_t* text);
