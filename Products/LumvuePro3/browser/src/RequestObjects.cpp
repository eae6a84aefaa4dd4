/*
 * Answers a request identified by GUID with a new object for the focused entry or the selected
 * entries, or with null when the GUID is neither or nothing is selected.
 */
#include "Browser/RequestObjects.h"

#include <cstring>

bool SameGuid(const PI_GUID& a, const PI_GUID& b) {
    return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 &&
           std::memcmp(a.data4, b.data4, sizeof a.data4) == 0;
}

RequestObjectBase* AnswerItemRequest(const PI_GUID& id, const DirEntryRefCountPtr& focused,
                                     const CDirRefTable& selected, bool convert) {
    if (SameGuid(id, kRequestFocusedItem)) {
        auto* answer = new RequestObjectIDirEntry;
        // With no focused entry, or with convert false, the caller still gets an object, just
        // without an entry assigned here.
        if (focused && convert) answer->entry = CIDirEntryRefCountPtr(focused, focused->GetPath(), nullptr);
        return answer;
    }
    if (SameGuid(id, kRequestSelectedItems)) {
        if (selected.GetCount() < 1) return nullptr;
        auto* answer = new RequestObjectIDirRefTable;
        if (convert) answer->SetTable(new CIDirRefTable(selected));
        return answer;
    }
    return nullptr;
}
