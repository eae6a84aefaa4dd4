// Rendering a picture with its stored develop settings document, and the older extended curves
// that RAW decoding hands to develop mode. They sit with the processor because they fill its run
// state; the documents themselves are in Develop/DevelopSettingsDocument.h.
#pragma once

#include "DevelopProcessor/DevelopRunState.h"

#include "ImageLib/DevelopParams.h"
#include "ImageLib/DIB.h"
#include "PlugInABI/DecoderPlugIn.h"

// The older extended curves ("CurveControlWidthEx", "NumRGBNodesEx", "RGBNodesExX0", ...) into the
// run state's camera tone block and/or a block of four curves laid out like the record's (its
// on flag in `blockOn`); either target may be null. Both flags are cleared first. True when the
// curves were read: false for text that is not a document, a control size below 1, or a node
// count below 2 or above 256.
bool ReadRawCurvesXml(const wchar_t* text, CDevelopRunState* state, int32_t* blockOn, DevelopCurve* block);

// Renders `source` with the develop document `developText` (none: the defaults) into `result`;
// for a RAW picture with the decoder's coefficients, record and extended curves. Many threads may
// run it at once. An empty result is the failure; it writes a debug line, nothing else.
void DevelopWithStoredSettings(CDIBPtr& result, const CDIBPtr& source, int isRaw, const float factors[4],
                               const IDP_RawInfo* raw, const wchar_t* rawCurvesText, const wchar_t* developText,
                               PI_ProgressCallback progress, void* context);

// Makes image loading and saving develop pictures that carry settings (ApplyDevelopProcessing).
void InstallDevelopProcessing();
