// A stand-in for a maker's editor program: nothing but its version data, product version
// EDITOR_MAJOR.EDITOR_MINOR.EDITOR_BUILD and the description EDITOR_DESCRIPTION, so that the
// editor list reads them as it reads an installed editor's.
#include "Foundation/FileVersion.h"

namespace {

const LumvueVersionString kStrings[] = {{L"FileDescription", EDITOR_DESCRIPTION}};
const LumvueVersionTranslation kTranslations[] = {{0x0409, 1200, kStrings, 1}};

const LumvueVersionData kData = {
    sizeof(LumvueVersionData),
    {VS_FFI_SIGNATURE, 0x10000, (EDITOR_MAJOR << 16) | EDITOR_MINOR, EDITOR_BUILD << 16,
     (EDITOR_MAJOR << 16) | EDITOR_MINOR, EDITOR_BUILD << 16, 0x3F, 0, 0x40004, 1, 0, 0, 0},
    kTranslations,
    1};

}  // namespace

LUMVUE_EXPORT_VERSION(kData)
