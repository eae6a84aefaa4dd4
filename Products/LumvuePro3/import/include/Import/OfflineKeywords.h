// The keywords of one list field (22, the catalog's, or 358, the IPTC list) that the offline
// keyword picker gives the files being imported, without windows: which keywords the records
// carry, the picker's two lists, and the list that OK sets into every record. Records only:
// no catalog item is read or written, though a keyword the lookup list lacks is added to it.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Properties/MultiValueAssignment.h"

class CDataManager;
class CImportFileMetadata;

class OfflineKeywords {
public:
    using Files = std::vector<CImportFileMetadata*>;

    // Reloads the owner's lookup list, then one entry per keyword the records' values of the
    // field name (their texts split at "," and ";"), in the order they first appear, told apart
    // by item ID, counted once a record; partial when fewer records than all carry it. A name
    // the list lacks is added to the catalog's lookup list.
    static AssignedMultiValues Count(const Files& files, int32_t fieldId, CMultiValueOwner& owner,
                                     CDataManager* manager);
    // The picker's lists: the counted keywords the lookup list knows, in count order (held by
    // some or all), and the list's other entries in its own order.
    static void Fill(const AssignedMultiValues& counted, const CMultiValueOwner& owner, MultiValueRows& assigned,
                     MultiValueRows& available);
    // Every record's value of the field becomes the list of the values' lookup entries (IDs
    // the list lacks left out), a partial value included. False, and no record changed, when
    // the field takes no list.
    static bool SetAll(const Files& files, int32_t fieldId, const AssignedMultiValues& values,
                       const CMultiValueOwner& owner, CDataManager* manager);
};
