// Maker notes: the camera maker's private directory inside the EXIF MakerNote tag, decoded into
// pairs of display texts (label, value). Notes are outside bytes: every offset and count is
// checked against the note's size in 64-bit arithmetic.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Metadata/ExifMetadata.h"

class ResourceModule;

namespace md {

enum MakerCode { kMakerCanon = 13, kMakerCasio = 14, kMakerOlympus = 15, kMakerNikon = 16, kMakerFujifilm = 17,
                 kMakerMinolta = 18, kMakerPentax = 19, kMakerEpson = 20 };

// Reads the directory at `start` of `note` into `out` in directory order. `littleEndian` is the
// order to try first and comes back as the order used. Value offsets count from the note's start
// plus `adjust`. Out-of-line values come out in this machine's order; a value held in place keeps
// the quirk of the 32-bit conversion (a big-endian SHORT stands in the second 16-bit half).
// A strict parse fails on any value outside the note; a lenient one skips that entry.
bool ParseMakerNoteIfd(const uint8_t* note, int64_t adjust, uint64_t start, size_t size, ExifMetadata& out,
                       bool& littleEndian, bool strict);

// Decodes the MakerNote of `exif` by its Make; appends one label and one value per entry it
// knows. Answers the maker code, or 0 when no decoder ran.
int DecodeMakerNote(const ExifMetadata& exif, int64_t adjust, std::vector<std::wstring>& labels,
                    std::vector<std::wstring>& values, const ResourceModule* module, bool littleEndian);

std::wstring GetMinoltaImageSizeText(int size, bool dimage5);

// A second Olympus decoder over a parsed note, appending its pairs directly (the dispatcher does
// not call it).
void DecodeOlympusPairs(const ExifMetadata& note, std::vector<std::wstring>& labels, std::vector<std::wstring>& values,
                        const ResourceModule* module, bool littleEndian);

// Fuzz entry: the first bytes up to a zero are the Make, the rest the note.
int FuzzMakerNote(const uint8_t* data, size_t size);

}  // namespace md
