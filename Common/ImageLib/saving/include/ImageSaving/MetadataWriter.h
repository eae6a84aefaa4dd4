// Writing one metadata item into an existing image file without re-encoding it: the file's whole
// metadata list, with the item added or replaced, goes to the encoder plug-in of the file's type
// (IEP_SetMetadataList). A RAW file is never written: its plug-in puts the metadata into the
// ".xmp" sidecar beside it. Other files are rewritten in a copy beside them, which replaces the
// file through the atomic writer only when the plug-in succeeded.
//
// Results of the writes: 0 written; 1 the plug-in failed otherwise; -1 the file does not exist;
// -2 the file (or the RAW file's sidecar) cannot be opened for writing, or the plug-in said -5;
// -3 no extension, no encoder or no format information; -5 the encoder does not take the kind;
// -7 null path; -9 the plug-in said -13.
#pragma once

#include <cstdint>

#include "Metadata/ExifMetadata.h"
#include "Metadata/IptcMetadata.h"
#include "Metadata/MetadataKinds.h"
#include "PlugInABI/PlugInCommon.h"

class CMetadataList;
class IE_PlugIn;
class MD_MetadataItem;
namespace saving {
class TargetWriter;
}

// 1 when the encoder for the file's type takes the kind and the file opens for writing; 0
// otherwise; -3 for a path without extension.
int CanWriteMetadataKind(const wchar_t* path, const MetadataKind& kind);
int CanWriteExif(const wchar_t* path);
int CanWriteIptc(const wchar_t* path);
int CanWriteVykFields(const wchar_t* path);
// Whether the encoder for the file's type takes the suite's own fields, asked of the name alone
// (no look at the file): for callers that already hold what the file system says of it.
bool FormatHoldsVykFields(const wchar_t* path);
int CanWriteAudio(const wchar_t* path);
int CanWriteTextItem(const wchar_t* path);

int WriteMetadataItem(const wchar_t* path, int32_t value, MD_MetadataItem* item, PI_ProgressCallback progress,
                      void* context);
// The same over the file's metadata list as the caller has just read it (its current page's; an
// empty list for none), which is then not read a second time; `read` stays as it was. With
// `keepTime` the rewritten file keeps the access and modification times the file had.
int WriteMetadataItemOver(const wchar_t* path, int32_t value, MD_MetadataItem* item, const CMetadataList* read,
                          PI_ProgressCallback progress, void* context, bool keepTime = false);
// Removes every item of the kind (same results).
int RemoveMetadataKind(const wchar_t* path, int32_t value, const MetadataKind& kind, PI_ProgressCallback progress,
                       void* context);
int WriteExifMetadata(const wchar_t* path, int32_t value, const ExifMetadata& table, PI_ProgressCallback progress,
                      void* context);
int WriteIptcMetadata(const wchar_t* path, int32_t value, const IptcMetadata& table, PI_ProgressCallback progress,
                      void* context);
int WriteVykMetadata(const wchar_t* path, int32_t value, const VykMetadata& table, PI_ProgressCallback progress,
                     void* context);

// The audio file's bytes as the audio annotation.
int WriteAudioFileMetadata(const wchar_t* path, int32_t value, const wchar_t* audioPath, PI_ProgressCallback progress,
                           void* context);
// The text (UTF-8, the system code page here) as a text item.
int WriteTextMetadata(const wchar_t* path, int32_t value, const wchar_t* text, PI_ProgressCallback progress,
                      void* context);

// When the CR2 decoder reads the file, the encoder for extension "cr2" (and its format index)
// replaces the caller's.
void FindEncoderForTiffFile(const wchar_t* path, int* formatIndex, IE_PlugIn** encoder);

// The names other parts of the suite use, with their own results.
inline int EmbedMetadataItem(const wchar_t* path, int32_t page, MD_MetadataItem* item, PI_ProgressCallback progress,
                             void* context) {
    return WriteMetadataItem(path, page, item, progress, context);
}
inline int EmbedExifMetadata(const wchar_t* path, int32_t page, const ExifMetadata& table,
                             PI_ProgressCallback progress, void* context) {
    return WriteExifMetadata(path, page, table, progress, context);
}
inline int EmbedIptcMetadata(const wchar_t* path, int32_t page, const IptcMetadata& table,
                             PI_ProgressCallback progress, void* context) {
    return WriteIptcMetadata(path, page, table, progress, context);
}
inline int EmbedVykMetadata(const wchar_t* path, int32_t page, const VykMetadata& table,
                            PI_ProgressCallback progress, void* context) {
    return WriteVykMetadata(path, page, table, progress, context);
}
inline int CanWriteMetadataInPlace(const wchar_t* path, const MetadataKind& kind) {
    return CanWriteMetadataKind(path, kind);
}
inline int CanEmbedAudio(const wchar_t* path) { return CanWriteAudio(path); }
inline int EmbedAudio(const wchar_t* path, int32_t flags, const wchar_t* wavPath, PI_ProgressCallback progress,
                      void* context) {
    return WriteAudioFileMetadata(path, flags, wavPath, progress, context);
}
// 0, or a negative code (a failed write, 1 above, is -8 here).
int WriteExifMetadataToFile(const wchar_t* path, int32_t page, const ExifMetadata& table,
                            PI_ProgressCallback progress = nullptr, void* context = nullptr);
// The same into the file a target writer holds, before it replaces its target: the encoder of
// `formatId` rewrites it in place, whatever its name. -3 no encoder for the format (or a RAW
// one), -5 the encoder does not take EXIF, -7 nothing open.
int WriteExifMetadataToTarget(saving::TargetWriter& file, uint32_t formatId, int32_t page, const ExifMetadata& table,
                              PI_ProgressCallback progress = nullptr, void* context = nullptr);
// A null sound path removes the sound. 0 on success.
int WriteFileSoundItem(const wchar_t* path, int32_t flags, const wchar_t* soundPath, PI_ProgressCallback progress,
                       void* context);
// 0 on success.
int WritePlainTextItem(const wchar_t* path, const wchar_t* text);
// Removes the colour profile block; 0 on success.
int RemoveICCProfileBlock(const wchar_t* path);
