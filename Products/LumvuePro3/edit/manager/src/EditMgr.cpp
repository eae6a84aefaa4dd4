#include "EditManager/EditMgr.h"

CEditMgr::~CEditMgr() {
    // The thread goes before anything it was made from; the dialog next, since it may still call
    // back into every part while it closes.
    StopGeometryThread();
    CloseOpenDialogForGood();
}
