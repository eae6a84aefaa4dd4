// The image operations that the editor, the batch and develop mode share, as data: per operation
// its key, the command its settings text carries, the pixel formats its render takes without a
// working copy, and where each host shows it (the editor's filter group type and position, the
// batch exposure tab's mode or the batch tab of its own, or none). A module's header names its row; a host that needs another
// format converts to a working copy first.
#pragma once

#include "ImageLib/PixelFormat.h"

namespace operation_table {

inline constexpr int kNoHost = -1;

struct FormatList {
    int count = 0;
    int codes[4] = {};
    constexpr bool Takes(int code) const {
        for (int i = 0; i < count; ++i)
            if (codes[i] == code) return true;
        return false;
    }
};

template <class... Codes>
constexpr FormatList Formats(Codes... codes) {
    return {int(sizeof...(codes)), {codes...}};
}

enum OperationId : int { kLevels = 0, kBrightness, kCurves, kSharpen, kUnsharpMask, kBlur, kOperationCount };

// The batch tab of an operation that is not one of the exposure tab's modes but has a tab and a
// profile element of its own (the unsharp mask's "Sharpness").
inline constexpr int kOwnBatchTab = -2;

struct OperationRow {
    OperationId id;
    const wchar_t* key;
    const wchar_t* command;
    FormatList formats;
    int editorType, editorPosition;
    int batchExposureTab;  // the exposure tab's mode, kOwnBatchTab or kNoHost
    int developGroup;
};

// The layouts the tone routine maps: 8, 24 and 48 bits (an indexed picture's indexes, its palette
// kept, as the batch filter always has).
inline constexpr FormatList kToneFormats = Formats(PF_GRAY8, PF_INDEXED8, PF_RGB24, PF_RGB48);

// In id order. The editor's levels page offers RGB only; the curve routine maps RGB alone, so the
// batch filter gives it an RGB working copy of any other picture.
inline constexpr OperationRow kOperations[kOperationCount] = {
    {kLevels, L"Levels", L"ExposureLevels", kToneFormats, 2, 2, 12, kNoHost},
    {kBrightness, L"Brightness", L"ExposureBrightness", kToneFormats, 2, 1, 11, kNoHost},
    {kCurves, L"Curves", L"Curves", Formats(PF_RGB24, PF_RGB48), 2, 3, 14, kNoHost},
    // The sharpness group: the editor's three pages; the batch sharpness tab is the unsharp mask.
    // Develop mode's sharpening is a block of the develop settings that the develop processor
    // renders in its own pipeline, so none of the three has a develop group.
    {kSharpen, L"Sharpen", L"SharpSimple", Formats(PF_RGB24, PF_RGB48, PF_GRAY16), 3, 0, kNoHost, kNoHost},
    // The unsharp mask reads 8- and 16-bit grey and colour; the editor's page is offered on every
    // format, and the filter run makes a working copy of the others in one of these.
    {kUnsharpMask, L"UnsharpMask", L"Unsharp", Formats(PF_RGB24, PF_RGB48, PF_GRAY8, PF_GRAY16), 3, 1, kOwnBatchTab,
     kNoHost},
    {kBlur, L"Blur", L"SharpBlur", Formats(PF_RGB24, PF_RGB48, PF_GRAY16, PF_GRAY8), 3, 2, kNoHost, kNoHost},
};

constexpr const OperationRow& Row(OperationId id) { return kOperations[id]; }

constexpr bool RowsInIdOrder() {
    for (int i = 0; i < kOperationCount; ++i)
        if (kOperations[i].id != i || kOperations[i].formats.count == 0) return false;
    return true;
}
static_assert(RowsInIdOrder());

}  // namespace operation_table
