// What the operation tests share: the standard image plug-in loaded once for the program, the
// program's own texts as the default resources, a registry of the run's own, and small JPEGs.
#pragma once

#include <filesystem>
#include <string>

#include "PlugIns/PlugInManager.h"

namespace batchtest {

// The plug-in manager with IDE_VykStd loaded, and the run's scratch folder.
CPlugInManager& PlugIns();
const std::filesystem::path& Scratch();

// A 32 × 24 JPEG written by libjpeg.
void WriteJpeg(const std::filesystem::path& path);
// Runs exiftool over the file with the arguments; false when it fails.
bool Exiftool(const std::string& arguments, const std::filesystem::path& path);
// What exiftool reads back for one tag.
std::string ExiftoolRead(const std::filesystem::path& path, const std::string& tag);

}  // namespace batchtest
