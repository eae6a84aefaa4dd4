// The user-defined convolution page without its window: the 7 x 7 grid of whole numbers and the
// kernel it gives (its size follows from the non-zero cells), the 33 built-in kernels of its list,
// the "UserDefinedConvolution" settings text whose "Filter" is the kernel's text form, and the
// render through CConvolve.
#pragma once

#include <array>
#include <string>

#include "ImageLib/ConvolutionPreset.h"
#include "ImageLib/DIB.h"
#include "ImageLib/FilterParams.h"

inline constexpr int kConvolutionGridSide = 7;
inline constexpr int kConvolutionGridCells = kConvolutionGridSide * kConvolutionGridSide;
inline constexpr int kConvolutionListCount = 33;
// The list's entries in order: the preset number of each and the string of the name it shows.
inline constexpr std::array<int, kConvolutionListCount> kConvolutionListPresets = {
    0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 22, 23, 25, 26, 27, 29, 30, 31, 8, 9, 10, 11, 12, 20, 21, 13, 14, 15, 24, 28, 32};
inline constexpr std::array<unsigned, kConvolutionListCount> kConvolutionListNames = {
    8102, 8103, 8101, 8104, 8105, 8106, 8107, 8108, 8117, 8118, 8119, 8121, 8120, 8124, 8126, 8127, 8128,
    8130, 8131, 8132, 8109, 8110, 8111, 8112, 8113, 8122, 8123, 8114, 8115, 8116, 8125, 8129, 8133};

// What the page's edits hold: the cells row by row (cell r, c at 7 r + c), divisor and offset.
struct ConvolutionGrid {
    std::array<int, kConvolutionGridCells> cells{};
    int divisor = 1;
    int offset = 0;
    bool operator==(const ConvolutionGrid&) const = default;
};

// An edit's text as the page reads it: a leading whole number (a sign and digits, held to 32
// bits), anything that does not start as one 0.
int ConvolutionCellNumber(const std::wstring& text);
// 2 d + 1 for the farthest non-zero cell from the centre (d in rows or columns), 0 when all are 0.
int ConvolutionGridSize(const ConvolutionGrid& grid);
// The kernel the grid gives: its size, the centred size x size cells, divisor and offset. The name
// and preset number stay the kernel's (editing keeps the name of the kernel loaded last).
void ReadConvolutionGrid(const ConvolutionGrid& grid, ConvolutionPreset& kernel);
// The grid showing `kernel` centred, zeros around it.
ConvolutionGrid GridOfConvolution(const ConvolutionPreset& kernel);
// The size label: "NxN".
std::wstring ConvolutionSizeText(int size);

// The list's records, the names as GetConvolutionPreset gives them (localized when it can).
std::array<ConvolutionPreset, kConvolutionListCount> ConvolutionListRecords();
// The entry whose name equals `name` ignoring case, or -1.
int ConvolutionListPositionOfName(const std::array<ConvolutionPreset, kConvolutionListCount>& list,
                                  const char16_t* name);

// "UserDefinedConvolution" with the string "Filter", the kernel's text form.
std::wstring WriteUserConvolutionSettings(const ConvolutionPreset& kernel);
// The "Filter" of a settings text into `kernel` (its preset number kept). The kernel text comes
// from outside: one that the strict check refuses, or a text that is no command, gives false and
// leaves the kernel as it was.
bool ReadUserConvolutionSettings(const std::wstring& text, ConvolutionPreset& kernel);
// The built-in preset, named by string 26765: Sobel North.
inline constexpr unsigned kUserConvolutionPresetName = 26765;
std::wstring DefaultUserConvolutionPreset();

// The render: a copy of the source for a kernel of size 0, else CConvolve with the kernel, size,
// divisor (0 passed on as it is) and offset. Empty when the filter refused or was cancelled.
CDIBPtr RenderUserConvolution(const CDIBPtr& source, const ConvolutionPreset& kernel, FilterProgressFunc progress,
                              void* context);
