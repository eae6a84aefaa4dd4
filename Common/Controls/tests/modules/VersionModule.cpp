// A module whose only content is version data: product version 3.0.1234.56, file version
// 3.0.1234.7, for the version texts of dialog items.
#include "Foundation/FileVersion.h"

namespace {

const LumvueVersionData kData = {
    sizeof(LumvueVersionData),
    {VS_FFI_SIGNATURE, 0x10000, 0x00030000, (1234u << 16) | 7, 0x00030000, (1234u << 16) | 56, 0x3F, 0, 0x40004, 2, 0,
     0, 0},
    nullptr,
    0};

}  // namespace

LUMVUE_EXPORT_VERSION(kData)
