// What the operation tests and the benchmark share: the program's own texts as the default
// resources, small JPEGs that the tools tag, and items and tokens of the camera-model field.
#pragma once

#include <filesystem>
#include <string>

#include "Data/DirEntryRefCountPtr.h"
#include "Data/MetadataHandler.h"
#include "Foundation/ResourceModule.h"

namespace batchtest {

// The field of the camera model, which the scan of a file's EXIF data fills.
inline constexpr int32_t kModelField = 55;

// LumvuePro3's strings.txt and the metadata names, installed as the default module while it lives.
struct ProgramTexts {
    ProgramTexts();
    ~ProgramTexts();
    ResourceModule texts;
};

// A folder of its own, removed with everything in it.
struct ScratchFolder {
    ScratchFolder();
    ~ScratchFolder();
    std::filesystem::path path;
};

// A 32 × 24 grey JPEG made by ImageMagick, and exiftool's arguments applied to it; false when
// either tool failed.
bool WriteTaggedJpeg(const std::filesystem::path& path, const std::string& exiftoolArguments);
// What exiftool reads back for one tag.
std::string ExiftoolRead(const std::filesystem::path& path, const std::string& tag);

// "<Group:Field>" of a field, in the group that lists it under its name; "" for none.
std::wstring TokenOf(CMetadataHandler& handler, int32_t field);
// An item whose scan kept this camera model.
DirEntryRefCountPtr ItemWithModel(CMetadataHandler& handler, const std::wstring& path, const std::wstring& model);

}  // namespace batchtest
