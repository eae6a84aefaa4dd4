// What the viewer asks of a file item beyond its own accessors: whether it is a RAW file, whether
// an encoder writes its format again, whether it is a sound or a film, and whether a kept
// original makes the storage-model warning apply. Shortcut-aware callers pass the target.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

class CDirEntry;
class CPlugInManager;

namespace itemquery {

// The media marks of a file type: 4 a sound, 8 a film.
inline constexpr uint32_t kMediaSound = 4, kMediaFilm = 8;

// A RAW file: its decoder marks the format as camera RAW (or is the RAW decoder), or the data
// manager applies the RAW sidecar rule to it. `plugIns` null: the image plug-in manager.
bool IsRaw(const CDirEntry& item, const CPlugInManager* plugIns = nullptr);
// Not RAW, and an encoder plug-in writes its extension.
bool IsSavableFormat(const CDirEntry& item, const CPlugInManager* plugIns = nullptr);
// The media marks of the item's type, from its content type; 0 for a picture or a folder.
uint32_t MediaFlags(const CDirEntry& item);
inline bool IsMediaFile(const CDirEntry& item) { return (MediaFlags(item) & kMediaFilm) != 0; }
inline bool HasMediaType(const CDirEntry& item) { return MediaFlags(item) != 0; }
// Non-zero when the storage-model warning applies: an original of the file is kept.
int32_t StorageModelQuery(const CDirEntry& item);

// The EXIF date and time of capture that the scan gave the item (field 76), as FILETIME ticks of
// the camera's clock (local time, no zone); 0 when it has none.
uint64_t CaptureTime(CDirEntry& item);
// The date the picture was taken as the status bars and thumbnail lines show it: its capture time,
// else the file's modified time in local time, as the catalog date falls back; 0 when neither is
// known.
uint64_t DateTaken(CDirEntry& item);
// The five dates the status bars choose from, in their order: taken (above), modified, created,
// added and accessed, in seconds since 1970 (UTC); 0 for a date the item does not know.
std::array<int64_t, 5> StatusDates(CDirEntry& item);

// A stored orientation read as a decimal number: digits only (blanks around them allowed), at
// most nine of them; anything else has no value.
std::optional<int> ParseOrientation(std::wstring_view text);
// The item's EXIF orientation (field 56) as its number, through GetMetadataValue's `readMode` and
// `resolve`: the field is an enumerated one whose entry carries the number as its key and a name
// ("Right top") as its text; a plain number or digits as text are taken too. None without a value.
std::optional<int> Orientation(CDirEntry& item, int32_t readMode, bool resolve);

}  // namespace itemquery
