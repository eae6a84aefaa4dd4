// The develop step of page decoding. The develop pipeline installs the real processor at
// start-up; until then the picture passes unchanged.
#pragma once

#include "ImageLib/DIB.h"
#include "PlugInABI/DecoderPlugIn.h"

using DevelopProcessingFn = void (*)(CDIBPtr& result, const CDIBPtr& picture, int isRaw, const float factors[4],
                                     const IDP_RawInfo* raw, const wchar_t* decoderDevelopText,
                                     const wchar_t* developSettings, PI_ProgressCallback progress, void* context);

// Installs the processor (null: the default again).
void SetDevelopProcessing(DevelopProcessingFn fn);
// The developed picture in `result`, or an empty one on failure.
void ApplyDevelopProcessing(CDIBPtr& result, const CDIBPtr& picture, int isRaw, const float factors[4],
                            const IDP_RawInfo* raw, const wchar_t* decoderDevelopText, const wchar_t* developSettings,
                            PI_ProgressCallback progress, void* context);
