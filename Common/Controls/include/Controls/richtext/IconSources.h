// Where the rich-text drawer's icons come from: an icon group of the resources or an `.ico` file,
// at the requested size. Both give an icon whose colour section holds the 32-bit image with its
// alpha and whose mask is the image's own; the caller destroys it.
#pragma once

#include "Controls/Icon.h"

#include <filesystem>

class ResourceModule;

// Null when the group (module null: the default module) has no 32-bit image of the size.
HICON LoadIconFromResource(const ResourceModule* module, UINT id, int width, int height);
// Null when the file cannot be read, is larger than 16 MiB or has no 32-bit image of the size.
HICON LoadIconFromFile(const std::filesystem::path& path, int width, int height);
