// Reads the metadata an opened image carries (EXIF with its maker note, media keys, IPTC, the
// suite's own fields, an ".xmp" sidecar, a plain-text comment) into the metadata fields of its
// file item, through the scheme tables. Every routine takes the same leading arguments: the
// image, the item, the requested field (-1 for all), the metadata handler, the request mode
// (0 and 4 clear a requested field the file no longer has) and the write mode for the item.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "Data/DirEntryRefCountPtr.h"

class Image;
class CMetadataHandler;
class MetadataField;
class MetadataValue;
class ExifMetadataItem;
class MediaMetadataItem;
class IptcMetadataItem;
class VykMetadataItem;
class CVykMetadataItem;
template <class Item, class Raw, class Key>
class MetadataTable;
struct IptcRawRecord;
using IptcMetadata = MetadataTable<IptcMetadataItem, IptcRawRecord, uint32_t>;

bool ImportExifMetadata(Image* image, DirEntryRefCountPtr item, int32_t requested, CMetadataHandler* handler,
                        int32_t requestMode, int32_t writeMode);
bool ImportMediaMetadata(Image* image, DirEntryRefCountPtr item, int32_t requested, CMetadataHandler* handler,
                         int32_t requestMode, int32_t writeMode);
bool ImportIptcMetadata(Image* image, DirEntryRefCountPtr item, int32_t requested, CMetadataHandler* handler,
                        int32_t requestMode, int32_t writeMode);
// The file's own record and XMP packet, with the item's sidecar over them. `categories` lets the
// keyword, category and tagged fields through; `sidecarOnly` reads the sidecar alone (0 without
// one). 1 otherwise.
int32_t ImportOwnMetadata(Image* image, DirEntryRefCountPtr item, int32_t requested, CMetadataHandler* handler,
                          int32_t requestMode, int32_t writeMode, bool categories, bool sidecarOnly);
// The plain-text comment into field 52; true when one was stored.
bool ImportCommentText(Image* image, DirEntryRefCountPtr item, CMetadataHandler* handler, int32_t writeMode);
// Writes the value's text as the file's plain-text comment; true when the file took it.
bool WriteCommentText(const std::wstring& path, const MetadataValue& value);

// The metadata scan: the gatherers in turn (EXIF, IPTC, own fields with the sidecar over them,
// media, the plain-text comment); a scan of every field (-1) first forgets the item's values.
// `categories` as for ImportOwnMetadata. The OR of the gatherers' answers.
int32_t ScanFileMetadata(Image* image, DirEntryRefCountPtr item, int32_t requested, CMetadataHandler* handler,
                         int32_t requestMode, int32_t writeMode, bool categories);

// The converters: each stores what its item gives for the field's kind, or nothing. The list
// rule (open lists) needs the handler to add names the catalog does not know yet.
void SetFieldFromExifItem(const ExifMetadataItem* source, const DirEntryRefCountPtr& item, int32_t field,
                          const MetadataField* definition, int32_t writeMode);
void SetFieldFromMediaItem(const MediaMetadataItem* source, const DirEntryRefCountPtr& item, int32_t field,
                           const MetadataField* definition, int32_t writeMode);
void SetFieldFromIptcItem(const IptcMetadataItem* source, const DirEntryRefCountPtr& item, int32_t field,
                          const MetadataField* definition, int32_t writeMode, CMetadataHandler* handler);
void SetFieldFromOwnItem(const VykMetadataItem* source, const DirEntryRefCountPtr& item, int32_t field,
                         const MetadataField* definition, int32_t writeMode, CMetadataHandler* handler);

// An IPTC date and time pair (either may be missing) as one local date of `field`: a time
// written in another zone is moved to the local time of that instant, by the zone rules of
// that date.
void SetDateFromIptcItems(const IptcMetadataItem* date, const IptcMetadataItem* time, const DirEntryRefCountPtr& item,
                          int32_t field, const MetadataField* definition, int32_t writeMode);
// The date of `value` (field 359 or 361) as an IPTC pair in the local zone of that date; a
// missing item of the pair is made and added to `list`. True when both were set.
bool SetIptcItemsFromDate(const MetadataValue& value, IptcMetadataItem*& date, IptcMetadataItem*& time,
                          IptcMetadata& list);

// Where a maker note's bytes lie in the TIFF block of a file's bytes (a JPEG's EXIF segment, or a
// TIFF file), and that block's byte order: decoders count the note's value offsets from there.
bool FindMakerNoteInFile(std::span<const uint8_t> file, std::span<const uint8_t> note, int64_t& offset, bool& little);

// Sidecars above this size are not read.
inline constexpr uint64_t kMaxXmpSidecarBytes = 16u << 20;
// The item's ".xmp" sidecar, whole; false (text empty) when it has none, when the file keeps
// its XMP inside, when it is one itself, or when the sidecar is too large or unreadable.
bool ReadXmpSidecar(const DirEntryRefCountPtr& item, std::string& text);
// Merges the own properties of an XMP packet into `item` (a new item when null); a packet
// that does not parse leaves it as it was. Answers the item (null when none was given or made).
CVykMetadataItem* ParseXmpPacket(std::string_view text, CVykMetadataItem* item);
