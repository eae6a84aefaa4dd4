// Turning the picture of an image file in place: JPEG files without recompression through an
// encoder plug-in's lossless transform, every other file (and a JPEG no plug-in transforms)
// decoded, rotated and encoded again in its own format. The file's name always names a complete
// file: the new version is written beside it and takes its name by one rename.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Data/DirEntryRefCountPtr.h"
#include "PlugInABI/PlugInCommon.h"

class ExifMetadata;

// Catalog values an image write leaves for its item, set only once the file was replaced.
class CPendingFieldValues {
public:
    void SetText(int32_t field, std::wstring text) { values_.push_back({field, Kind::Text, std::move(text), 0}); }
    void SetInt(int32_t field, int32_t value) { values_.push_back({field, Kind::Int, {}, uint64_t(uint32_t(value))}); }
    void SetInt64(int32_t field, uint64_t value) { values_.push_back({field, Kind::Int64, {}, value}); }
    // Writes them to the item through its data manager's field registry; a field the registry does
    // not define is passed over.
    void ApplyTo(const DirEntryRefCountPtr& item) const;
    bool IsEmpty() const { return values_.empty(); }

private:
    enum class Kind { Text, Int, Int64 };
    struct Value {
        int32_t field;
        Kind kind;
        std::wstring text;
        uint64_t number;
    };
    std::vector<Value> values_;
};

class CRotate {
public:
    // Catalog fields a rotation brings up to date.
    static constexpr int32_t kOrientationField = 56;
    static constexpr int32_t kSoftwareField = 60;
    static constexpr int32_t kDateTimeField = 61;
    static constexpr int32_t kSubSecTimeField = 92;
    static constexpr int32_t kWidthField = 97;
    static constexpr int32_t kHeightField = 98;
    // The text written as the Software tag after a lossless rotation.
    static constexpr unsigned kSoftwareTextID = 1535;

    // The lossless transform (TransformFile's code) that brings a picture stored with this EXIF
    // orientation upright; 0 for none.
    static int32_t UprightTransformCode(int32_t orientation);

    // Rotates the item's file clockwise by `angle` degrees (0: upright by its stored orientation); 1 when the file was rotated and
    // replaced, 0 on any failure (the file then stays as it was). Shows nothing.
    static int RotateFile(DirEntryRefCountPtr item, unsigned angle, uint32_t fillColor, int allowLossless,
                          PI_ProgressCallback progress, void* context, int keepHighBitDepth, int keepOriginal);

    // Where a lossless transform goes and how.
    struct TransformTarget {
        // Empty: the item's own file.
        std::wstring path;
        // The result gets the source's modification time.
        bool keepTime = false;
        // The EXIF update and the stamps go into the result.
        bool saveMetadata = true;
        // A result that is the source (the same file, by device and inode) is kept by the
        // originals controller first.
        bool keepOriginal = true;
    };
    // Transforms the item's JPEG losslessly by `code` (1 to 7, the plug-ins' flips, transpose,
    // transverse and turns) into the target, through the same plug-in call, temporary file and
    // replace as RotateFile. 1 done; 0 failed (the result's file as it was, no temporary left; the
    // plug-in's text in `errorText` when it said one); -1 it cannot be done losslessly here: not a
    // JPEG, no plug-in transforms, or a side not a multiple of 16 without `force` (with it, the
    // plug-in trims the partial edge blocks).
    static int TransformFile(DirEntryRefCountPtr item, int32_t code, int force, const TransformTarget& target,
                             PI_ProgressCallback progress, void* context, std::wstring* errorText = nullptr);

    // The EXIF of a rotated picture: Orientation becomes 1 (upright), and PixelXDimension and
    // PixelYDimension the new size when both tags are there and the size is known. Missing tags are
    // not added. The matching catalog values go to `fields`.
    static void UpdateExif(ExifMetadata& table, int width, int height, CPendingFieldValues& fields);
    // The marks of a file rewritten without recompression: Software, DateTime (local time) and
    // SubSecTime, added as ASCII where missing.
    static void StampExif(ExifMetadata& table, CPendingFieldValues& fields);
};
