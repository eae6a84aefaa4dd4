// Readers of the resource kinds the controls load by number (docs/resources.md). Every reader
// checks the bytes through the bounds-checked cursor and gives null or false for a broken file.
#pragma once

#include "Controls/IconImage.h"
#include "Foundation/ResourceModule.h"
#include "ImageLib/DIB.h"

#include <optional>
#include <span>
#include <vector>

// The 32-bit image of exactly this size from icon group `id` of `module` (null: the default
// module); `file` receives the group's bytes, into which the image points.
std::optional<IconImageInfo> LoadIconGroupImage(const ResourceModule* module, UINT id, int width, int height,
                                                std::vector<uint8_t>& file);
std::optional<CursorImageInfo> LoadCursorImage(const ResourceModule* module, UINT id, int width, int height,
                                               std::vector<uint8_t>& file);

// An image from the bytes of a `.bmp` file: an information header of 40 bytes or a later version
// without compression, 1 to 32 bits per pixel. Empty when the file is broken.
CDIBPtr ReadBitmapFile(std::span<const uint8_t> file);
CDIBPtr LoadBitmapResource(const ResourceModule* module, UINT id);

// A tool-bar resource: the size of its images and the command of each button (0 a separator).
struct ToolBarResource {
    int imageWidth = 0;
    int imageHeight = 0;
    std::vector<UINT> commands;
};
// Version 1 only: four words (version, image width, image height, button count), then the words.
std::optional<ToolBarResource> ParseToolBarResource(std::span<const uint8_t> bytes);
std::optional<ToolBarResource> LoadToolBarResource(const ResourceModule* module, UINT id);

// A sound is a RIFF WAVE file whose chunks all lie inside it, with a format and a data chunk.
bool IsWaveSound(std::span<const uint8_t> bytes);
bool LoadSoundResource(const ResourceModule* module, UINT id, std::vector<uint8_t>& bytes);

// The resource's bytes from `module`, or from the default module when it is null.
bool LoadResourceBytes(const ResourceModule* module, ResourceModule::Kind kind, UINT id, std::vector<uint8_t>& bytes);
