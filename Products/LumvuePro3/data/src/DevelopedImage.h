// Encoding a developed version. Apart from the keepers' own file because the image saver's
// header declares a class of the same name as the keeper of originals.
#pragma once

#include <cstdint>
#include <string>

#include "ImageLib/DIB.h"
#include "PlugInABI/PlugInCommon.h"

// The format of a developed version of a file the program cannot write.
inline constexpr uint32_t kDevelopedFormat = PI_FORMAT_ID('J', 'P', 'G', 0);

// Writes the image whole into `path` (0 on success), through a file beside it when one exists.
int EncodeDevelopedImage(const CDIBPtr& image, uint32_t formatId, const std::wstring& path);
