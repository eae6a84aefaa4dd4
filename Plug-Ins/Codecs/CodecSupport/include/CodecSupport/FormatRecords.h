// The format records that a plug-in's information lists, filled from its own format table.
#pragma once

#include <cstdint>

#include "PlugInABI/DecoderPlugIn.h"
#include "PlugInABI/EncoderPlugIn.h"

namespace codec {

struct FormatEntry {
    uint32_t id;
    const char* shortName;
    const char* description;
    const char* extensions;  // NUL-separated, ended by an empty one; the first is the default
};

// Texts are cut to their fields; extensions that do not fit whole are left out.
void FillDecoderFormat(IDP_FormatInfo& record, const FormatEntry& entry, uint32_t flags, int32_t iconIndex);
void FillEncoderFormat(IEP_FormatInfo& record, const FormatEntry& entry, uint32_t flags, int32_t iconIndex);

}  // namespace codec
