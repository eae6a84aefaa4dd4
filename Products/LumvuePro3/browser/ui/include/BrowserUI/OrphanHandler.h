// The missing-file check of the frames: before an item opens, a catalogued file that is no
// longer on the disk is dealt with here (the disc asked for, or the item taken out of the
// catalog), so that nothing opens on a file that is not there.
#pragma once

#include "Data/DirEntryRefCountPtr.h"

class wxWindow;

class COrphanHandler {
public:
    // True when `item` was missing and dealt with (the caller opens nothing then): with `quiet`
    // it is only told (147); on the offline disc of a catalogued root the user is asked for the
    // disc (170, 171); otherwise asked whether the item leaves the catalog (146, Yes removes
    // it). A file that is there, one of a catalogued disc or an archive, and one the catalog
    // does not hold are not this handler's (false).
    static bool CheckItem(wxWindow* owner, const DirEntryRefCountPtr& item, int quiet);

    static constexpr unsigned kRemoveQuestion = 146, kMissingText = 147, kInsertDiscText = 170,
                              kInsertDiscCaption = 171, kMissingCaption = 10544;
};
