// Result codes of the request layer. The catalog's own codes (Catalog/records/DBStatus.h)
// pass through unchanged, except its success 1013, which the layer answers as 513.
#pragma once

#include "Catalog/records/DBStatus.h"

enum CDBRequestCode : int {
    CDBR_REFUSED = 0,             // an asynchronous request that was not accepted
    CDBR_NO_HANDLE = 512,         // no handle; not supported; no such service interface
    CDBR_SUCCESS = 513,
    CDBR_WRONG_MODE = 613,        // the catalog is not in the mode the call expects
    CDBR_NO_MEMORY = 614,         // the pool could not create an entry, waiter or connection
    CDBR_NO_MEMORY_RESULTS = 615, // results could not be copied out
    CDBR_NOT_HELD = 617,          // not the catalog's hold, or no bound hold where one is needed
    CDBR_BUSY = 618,              // waiter queue full, or the catalog already is in a mode
    CDBR_SHUTTING_DOWN = 619,
    CDBR_OPTIMIZING = 620,        // fields cannot be added while optimisation mode is on
    CDBR_NO_CONVERTER_IDS = 621,
    CDBR_CATALOG_EXISTS = 622,
};

// The frame's translation: the catalog's success becomes the layer's.
inline int ToRequestCode(int code) {
    return code == CDBS_SUCCESS ? CDBR_SUCCESS : code;
}
