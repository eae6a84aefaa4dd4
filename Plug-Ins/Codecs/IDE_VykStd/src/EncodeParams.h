// Option blocks of the encoders: the first word is the block's size, the second its flags
// (bit 0: store as the default). Shared by the plug-in and its options dialog.
#pragma once

#include <cstdint>

#include "PlugInABI/EncoderPlugIn.h"

namespace vyk {

struct JpegParams { uint32_t size, flags; int32_t quality, subsampling, progressive, reserved; };
struct PngParams { uint32_t size, flags; int32_t compression, interlace; };
struct TiffParams { uint32_t size, flags; int32_t compression, jpegQuality; };
struct GifParams { uint32_t size, flags; int32_t delay, loop; };
struct BmpParams { uint32_t size, flags; };
struct WebpParams { uint32_t size, flags; int32_t quality, lossless; };
enum JpegSubsampling { k444 = 0, k422 = 1, k420 = 2 };
enum TiffCompression { kTiffNone = 1, kTiffLzw = 5, kTiffJpeg = 7, kTiffDeflate = 8 };

// The options dialog's library, beside the plug-in, and its one entry point.
inline constexpr char kDialogLibrary[] = "IDE_VykStd_ui.so";
inline constexpr char kDialogEntry[] = "VykStdUI_ShowEncodeParamsDialog";
using ShowDialogFn = int32_t (*)(uint32_t formatId, PI_HWND parent, void* block);

}  // namespace vyk
