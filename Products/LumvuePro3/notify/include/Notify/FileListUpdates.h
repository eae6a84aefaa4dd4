// The update records of the file lists' own kinds: one item standing for another, and the
// results of a search (a batch while it runs, the whole result at its end). Each record owns its
// handles and tables; observers copy what they keep.
#pragma once

#include "Data/DirEntryRefCountPtr.h"
#include "Data/DirRefTable.h"
#include "Foundation/Observer.h"
#include "Notify/UpdateKinds.h"
#include "Notify/ViewerUpdates.h"

// Kind 16: `newItem` now stands where `oldItem` was listed.
struct DirEntrySwappedUT : UpdateType {
    DirEntryRefCountPtr oldItem;
    DirEntryRefCountPtr newItem;
};

// Kinds 31 (a batch) and 33 (the complete result).
struct SearchResultsUT : UpdateType {
    CDirRefTable results;
};

template <> struct RecordKinds<DirEntrySwappedUT> { static constexpr const char* name = "DirEntrySwappedUT"; };
template <> struct RecordKinds<SearchResultsUT> { static constexpr const char* name = "SearchResultsUT"; };
static_assert(KindNamesRecord<DirEntrySwappedUT>(kUpdateDirEntrySwapped));
static_assert(KindNamesRecord<SearchResultsUT>(kUpdateSearchResults));
static_assert(KindNamesRecord<SearchResultsUT>(kUpdateSearchFinished));
