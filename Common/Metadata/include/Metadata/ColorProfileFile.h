// A colour profile file as the profile a picture's metadata carries into a written file.
#pragma once

#include <filesystem>

class CMetadataList;

// The list's colour profile becomes the file's. Without a readable file the list keeps none: any
// other profile would describe other colours than the pixels have.
void SetColorProfileFile(CMetadataList* list, const std::filesystem::path& profile);
