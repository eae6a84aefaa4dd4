// What the helpers' tests share: a scratch folder with its own registry hives, the language bundle
// and the codec plug-ins as the image documents' manager.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "Foundation/ResourceModule.h"
#include "ImageLib/DIB.h"

class CPlugInManager;

namespace viewertest {

// Made once per test program; removed when it ends.
const std::filesystem::path& Scratch();
// A fresh empty folder below the scratch folder.
std::filesystem::path NewFolder(const std::string& name);
// Resources/1033 with its string table and the metadata model's texts.
const ResourceModule& Bundle();
// IDE_VykStd and the other codecs, installed for image documents.
CPlugInManager& Codecs();
// A zeroed picture of the size and depth.
CDIBPtr Picture(int width, int height, int bits = 24);
// Runs a shell command; its exit code.
int Shell(const std::string& command);
std::string Quote(const std::filesystem::path& path);

}  // namespace viewertest
