// The mapping of a metadata list onto XMP (over exempi): IPTC datasets, the suite's own fields
// and EXIF tags become properties of a packet; the own fields are read back from one. Sidecars
// are merged in place and never lost: a sidecar that cannot be read or parsed is left alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "Metadata/RawChains.h"
#include "Win/WinTypes.h"

class MD_MetadataList;
class CVykMetadataItem;
typedef struct _Xmp* XmpPtr;

namespace md {

// The namespace of the own properties ("lumvue:"). Stored sidecars depend on it: never change it.
inline constexpr char kLumvueNamespace[] = "http://ns.lumvue.org/iptc/1.0/";

// Sidecars larger than this are not read (and so never rewritten).
inline constexpr uint64_t kMaxSidecarBytes = 16u << 20;

// Starts exempi and registers the "lumvue" prefix, once per process (later calls do nothing).
// False when exempi cannot start.
bool RegisterXmpNamespaces();
void TerminateXmp();

// Merges the IPTC, own-field and EXIF items of `list` into `oldPacket` (UTF-8, may be null).
// PI_OK with `newPacket` the serialised packet (free with std::free), or null when the list
// sets no property; PI_E_CORRUPT when the old packet does not parse (nothing is dropped);
// PI_E_FAILED when exempi fails.
int32_t MergeMetadataIntoXmp(const MD_MetadataList* list, const char* oldPacket, char** newPacket);

// Merges `list` into the sidecar at `sidecar` (empty: `file` with ".xmp" appended). 1 on success
// (also when there was nothing to do), 0 when the sidecar was left as it was because it cannot
// be read, is larger than kMaxSidecarBytes, does not parse, is read-only or cannot be written.
// An empty sidecar with nothing to merge is deleted.
int WriteXmpSidecar(const std::filesystem::path& file, const MD_MetadataList* list,
                    const std::filesystem::path& sidecar = {});

// The mappings; each adds one to `counter` per property set. False when exempi fails.
bool MapIptcToXmp(const IptcRawRecord* chain, XmpPtr xmp, int& counter);
bool MapVykToXmp(const IptcRawRecord* chain, XmpPtr xmp, int& counter);
bool MapExifToXmp(const ExifRawEntry* chain, XmpPtr xmp, int& counter);

// Reads the own properties of `xmp` into `*item`, creating the item at the first one found.
void ReadVykFromXmp(XmpPtr xmp, CVykMetadataItem** item);
// Sets record `id` of `*item` to the non-empty texts (one text: a single value), creating the
// record or the item as needed.
bool SetVykRecord(CVykMetadataItem** item, uint32_t id, const std::vector<std::string>& texts);

// For the plug-ins: the own-field item of a packet (null when it has no own property or does not
// parse; the caller releases it), and the own-field records merged into `packet` in place, every
// other property kept (PI_E_CORRUPT, packet unchanged, when it does not parse).
CVykMetadataItem* ReadVykFromPacket(std::string_view packet);
int32_t MergeVykIntoPacket(const IptcRawRecord* records, std::string& packet);

// An XMP date-time ("2008-01-15T14:30:05.5-05:00"). `zoneMinutes` is what to add to the local
// time to reach UTC. False unless year, month and day were read and every field is in range.
bool ParseXmpDate(const char* text, SYSTEMTIME& out, int& zoneMinutes);

// The zone designator of a local date-time ("+01:00", "Z") by the machine's rule for that date.
std::string MachineZoneDesignator(const SYSTEMTIME& local);

int FuzzXmpMerge(const uint8_t* data, size_t size);

}  // namespace md
