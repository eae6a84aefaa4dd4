// The written comparison of a file that a copy or move brings with the file of the same name
// already in the target folder: the size-and-date line of each, the image descriptions and the
// verdict that the replace question shows. Headless, so that it can be checked without windows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Win/WinTypes.h"

class Image;

// What the comparison reads of one file.
struct ComparedFile {
    uint64_t size = 0;
    int64_t writeTime = 0;  // seconds since 1970
    std::wstring dateText;  // the last-write time as date and time; empty when it has none
    bool isImage = false;
    uint32_t format = 0;
    std::wstring formatName;
    int width = 0, height = 0, depth = 0, pages = 0;
    // Per page, the formatted values of its EXIF items; no value for a page without EXIF.
    std::vector<std::optional<std::vector<std::wstring>>> exif;
};

// Label backgrounds, as COLORREF values.
inline constexpr COLORREF kCompareGreen = 0x00FF00, kCompareRed = 0x0000FF, kCompareDimension = 0xFFFF00;
inline constexpr COLORREF kCompareNoColour = 0xFFFFFFFF;

struct FileComparison {
    std::wstring newSizeText, existingSizeText;                // strings 1152 or 1157
    std::wstring newDescription, existingDescription;          // images only
    COLORREF sizeLabels = kCompareNoColour, descriptionLabels = kCompareNoColour;
    std::wstring verdict;
    std::vector<UINT> verdictTexts;  // the string ids the verdict is made of, in order
};

// Reads size, date and, when `image` is open, its pages' facts and EXIF items; `image` may be null.
ComparedFile DescribeComparedFile(const std::wstring& path, Image* image);
// Compares `incoming` with `existing`; `imageTemplate` when the dialog shows images.
FileComparison CompareFiles(const ComparedFile& incoming, const ComparedFile& existing, bool imageTemplate);
