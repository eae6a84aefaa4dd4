// Writing changed metadata fields back into a file: the suite's own fields go into the file's
// own-field block, or into its ".xmp" sidecar where the file cannot hold them.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "Win/WinTypes.h"

class CMetadataHandler;
class MetadataValue;

// Why an own-field write did not happen.
enum OwnFieldWriteCode : int32_t {
    kOwnFieldsWritten = 0,
    kOwnFieldsNotWritten = 1,    // a field without an own record, a value that does not convert, a failed write
    kOwnFieldsNoFile = 2,        // the image file does not exist
    kOwnFieldsRefused = 5,       // the caller forbade the write
    kOwnFieldsNoPlace = 6,       // the format cannot hold them and no sidecar is allowed
    kOwnFieldsFileReadOnly = 7,  // the user marked the file read-only (no write bits)
    kOwnFieldsSidecarReadOnly = 8,
};

// Writes the own fields (17 to 38; field 26 is never written) into the file, or into `sidecar`
// (the file item's sidecar path) when the format cannot hold them and `sidecarAllowed`, or
// always with `sidecarForced`. Nothing is written unless every field converts. A write into
// the file keeps its modification time. True when written; else `error` says why.
bool WriteVykFields(const std::wstring& path, std::span<const int32_t> fields, std::span<const MetadataValue> values,
                    CMetadataHandler& handler, bool sidecarAllowed, bool refused, int32_t& error, bool sidecarForced,
                    const std::wstring& sidecar);

// Writes the IPTC fields (352 to 377) into the file's IPTC block (made when the file has none
// and its format can hold one). Fields 359 and 361 set their date and time pair, in the zone
// offset of that date. Nothing is written unless every field converts; true when the block
// was rewritten.
bool WriteIptcFields(const std::wstring& path, std::span<const int32_t> fields, std::span<const MetadataValue> values,
                     CMetadataHandler& handler);

// Writes the EXIF fields (53 to 156, 181 to 349) into the file's EXIF block (made when the file
// has none and its format can hold one). A tag the file lacks is made only for the text tags,
// 37510 and 40962/40963. Values are set from their plain text (integers, C-locale numbers),
// never from the display text; rational, yes/no and list values are left as they are. Nothing
// is written unless every field sets; true when the block was rewritten.
bool WriteExifFields(const std::wstring& path, std::span<const int32_t> fields, std::span<const MetadataValue> values,
                     CMetadataHandler& handler);

// Writes `local` (a local time, years 1601 to 9999) as the EXIF DateTimeOriginal of the file (the
// block made when the file has none and its format can hold one). A SubSecTimeOriginal the file
// has takes the time's fraction when it has one, in as many digits; a time of whole seconds
// leaves it, as those seconds moved whole. The file keeps its modification time, as the other
// metadata writers leave it. True when the block was rewritten; otherwise the file is unchanged.
bool WriteExifDateTimeOriginal(const std::wstring& path, const FILETIME& local);

// The IPTC and EXIF fields of a file under the RAW sidecar rule, which is itself never written:
// merged into its ".xmp" sidecar `sidecar` (the item's sidecar path, made when there is none;
// the atomic writer replaces it whole), every other property there kept. Only the given fields
// go in, by the rules of WriteIptcFields and WriteExifFields. Nothing is written unless every
// field converts; true when the sidecar took at least one field.
bool WriteSidecarFields(const std::wstring& path, std::span<const int32_t> fields, std::span<const MetadataValue> values,
                        CMetadataHandler& handler, const std::wstring& sidecar);
