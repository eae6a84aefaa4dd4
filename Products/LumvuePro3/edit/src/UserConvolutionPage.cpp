/*
 * Converts a user-defined convolution between its three forms: the grid of cells on the page, the
 * packed kernel record and the settings text. The grid is trimmed to its smallest centred square
 * on the way to the kernel and centred again on the way back. Rendering hands the kernel to the
 * convolution filter.
 */
#include "Edit/UserConvolutionPage.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Develop/CommandListDocument.h"
#include "Edit/PageFilterRun.h"
#include "ImageLib/Convolve.h"
#include "ImageLib/DIBManager.h"
#include "Win/CaseFold.h"

namespace {

constexpr const wchar_t* kCommand = L"UserDefinedConvolution";
constexpr const wchar_t* kFilterId = L"Filter";
// The settings text's "Filter" is read into this many characters, terminator included.
constexpr int kFilterTextLength = 1024;
constexpr int kCentre = kConvolutionGridSide / 2;

// The kernel's first cell row and column in the grid.
int GridOrigin(int size) { return (kConvolutionGridSide - size) / 2; }

std::wstring Wide(const char16_t* text) { return std::wstring(text, text + std::char_traits<char16_t>::length(text)); }

// A wchar_t can be wider than 16 bits, and a character that doesn't fit becomes a question mark
// instead of being cut to an unrelated one.
std::u16string Narrow(const wchar_t* text) {
    std::u16string out;
    for (; *text; ++text) out += *text <= 0xFFFF ? char16_t(*text) : u'?';
    return out;
}

}  // namespace

int ConvolutionCellNumber(const std::wstring& text) {
    // Like the runtime's _wtoi: leading blanks, a sign, the digits up to anything else.
    size_t i = text.find_first_not_of(L" \t");
    if (i == std::wstring::npos) return 0;
    bool negative = false;
    if (text[i] == L'-' || text[i] == L'+') negative = text[i++] == L'-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - L'0'), int64_t(INT32_MAX) + 1);
    // The digits are capped one above INT32_MAX so that the negated value can still reach
    // INT32_MIN; the clamp takes that one off again for positive numbers.
    value = negative ? -value : value;
    return int(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Finds the smallest odd square around the centre that holds every nonzero cell. The centre cell
// alone gives 1, a single cell two columns away gives 5, and an empty grid gives 0.
int ConvolutionGridSize(const ConvolutionGrid& grid) {
    int reach = -1;
    for (int r = 0; r < kConvolutionGridSide; ++r)
        for (int c = 0; c < kConvolutionGridSide; ++c)
            if (grid.cells[size_t(r * kConvolutionGridSide + c)] != 0)
                reach = std::max({reach, std::abs(r - kCentre), std::abs(c - kCentre)});
    return reach < 0 ? 0 : 2 * reach + 1;
}

// The kernel is packed by its own size, not by the grid's side: with size 3, row 1 starts at index
// 3. It is cleared first so that nothing of a larger former kernel remains behind the new one. An
// empty grid gives size 0, which RenderUserConvolution answers with a plain copy.
void ReadConvolutionGrid(const ConvolutionGrid& grid, ConvolutionPreset& kernel) {
    const int size = ConvolutionGridSize(grid);
    const int origin = GridOrigin(size);
    std::fill(std::begin(kernel.kernel), std::end(kernel.kernel), 0);
    for (int i = 0; i < size; ++i)
        for (int j = 0; j < size; ++j)
            kernel.kernel[i * size + j] = grid.cells[size_t((origin + i) * kConvolutionGridSide + origin + j)];
    kernel.size = size;
    kernel.divisor = grid.divisor;
    kernel.offset = grid.offset;
}

// Places the kernel in the middle of the grid. Reading it back may give a smaller size, as zero
// rims are trimmed: a 5x5 kernel with a zero border returns as 3x3.
ConvolutionGrid GridOfConvolution(const ConvolutionPreset& kernel) {
    ConvolutionGrid grid;
    // The record may come from outside: a size beyond the grid shows nothing rather than reading past it.
    const int size = kernel.size >= 0 && kernel.size <= kConvolutionGridSide ? kernel.size : 0;
    const int origin = GridOrigin(size);
    for (int i = 0; i < size; ++i)
        for (int j = 0; j < size; ++j)
            grid.cells[size_t((origin + i) * kConvolutionGridSide + origin + j)] = kernel.kernel[i * size + j];
    grid.divisor = kernel.divisor;
    grid.offset = kernel.offset;
    return grid;
}

std::wstring ConvolutionSizeText(int size) {
    wchar_t text[32];
    std::swprintf(text, 32, L"%dx%d", size, size);
    return text;
}

// The array is indexed by list position, which kConvolutionListPresets maps to the number
// GetConvolutionPreset expects. ConvolutionListPositionOfName returns such a position, not a
// preset number.
std::array<ConvolutionPreset, kConvolutionListCount> ConvolutionListRecords() {
    std::array<ConvolutionPreset, kConvolutionListCount> list{};
    for (size_t i = 0; i < list.size(); ++i) GetConvolutionPreset(&list[i], unsigned(kConvolutionListPresets[i]));
    return list;
}

int ConvolutionListPositionOfName(const std::array<ConvolutionPreset, kConvolutionListCount>& list,
                                  const char16_t* name) {
    const std::wstring wanted = Wide(name);
    for (size_t i = 0; i < list.size(); ++i)
        if (win::EqualsNoCase(Wide(list[i].name), wanted)) return int(i);
    return -1;
}

std::wstring WriteUserConvolutionSettings(const ConvolutionPreset& kernel) {
    char16_t filter[kFilterTextLength];
    FormatConvolutionPreset(filter, kernel);
    CEITCCXMLParser doc;
    doc.CreateCommand(kCommand);
    doc.SetString(kFilterId, Wide(filter).c_str());
    std::wstring text;
    doc.GetXML(text);
    return text;
}

// The text must parse, hold a command and carry a well-formed kernel; otherwise the result is
// false and the caller's kernel is unchanged.
bool ReadUserConvolutionSettings(const std::wstring& text, ConvolutionPreset& kernel) {
    CEITCCXMLParser doc;
    if (!doc.Parse(text.c_str()) || !doc.GetCommand()) return false;
    // Zeroed so that the buffer is a terminated string even if nothing is written to it.
    wchar_t filter[kFilterTextLength] = {};
    doc.GetString(kFilterId, filter, kFilterTextLength);
    const std::u16string kernelText = Narrow(filter);
    if (!IsWellFormedConvolutionText(kernelText.c_str())) return false;
    // Starts from the caller's kernel, so whatever the parse doesn't set keeps its value.
    ConvolutionPreset read = kernel;
    ParseConvolutionPreset(kernelText.c_str(), &read);
    kernel = read;
    return true;
}

// Uses the same writer as the user's own kernels, so the default has the form that
// ReadUserConvolutionSettings expects.
std::wstring DefaultUserConvolutionPreset() {
    ConvolutionPreset sobelNorth;
    GetConvolutionPreset(&sobelNorth, 8);
    return WriteUserConvolutionSettings(sobelNorth);
}

CDIBPtr RenderUserConvolution(const CDIBPtr& source, const ConvolutionPreset& kernel, FilterProgressFunc progress,
                              void* context) {
    if (source.IsNull()) return {};
    // A kernel without cells, or one larger than the grid, leaves the picture unfiltered; the
    // caller still gets a copy, not the source itself.
    if (kernel.size <= 0 || kernel.size > kConvolutionGridSide) return GetDIBManager()->CopyDIB(source);
    CConvolve filter;
    CConvolveParams params;
    params.kernel = kernel.kernel;
    params.kernelSize = kernel.size;
    params.divisor = kernel.divisor;
    params.bias = kernel.offset;
    return RunPageFilter(filter, source, params, progress, context);
}
