// Requests of components (plug-in panes and other consumers) to a frame: a 128-bit id names what
// is wanted, and the frame's IRequestHandler answers with a request object carrying it. The
// requester owns the object and frees it with Release; nothing else frees it.
#pragma once

#include <cstdint>
#include <list>

#include "Data/DirEntryRefCountPtr.h"
#include "Data/DirRefTable.h"
#include "Data/IDirEntryRefCountPtr.h"
#include "PlugIns/ComponentManager.h"

// The metadata field ID of a tag.
using METADATA_TAG = int32_t;

// The ids of the requests a frame answers.
inline constexpr PI_GUID kRequestMetadataTagList = {0x2CBA8902, 0x1E0C, 0x491A, {0xA8, 0x89, 0x1A, 0xD0, 0x5F, 0x4B, 0xCA, 0xB6}};
inline constexpr PI_GUID kRequestHostItemTable = {0xEA00716E, 0xCFB2, 0x4D24, {0xA3, 0xEB, 0x38, 0xEF, 0x44, 0xBF, 0xF0, 0x21}};
inline constexpr PI_GUID kRequestFocusedItem = {0xFBB6D064, 0xC5D7, 0x4F2A, {0x86, 0x59, 0xBF, 0xB8, 0x4E, 0xB3, 0xF8, 0x8A}};
inline constexpr PI_GUID kRequestSelectedItems = {0x06457E5F, 0x5753, 0x4D24, {0x94, 0x8A, 0xC0, 0x41, 0xB4, 0xDD, 0xB3, 0xEF}};

bool SameGuid(const PI_GUID& a, const PI_GUID& b);

// The item table handed to components: freed through its virtual destructor.
class CIDirRefTable {
public:
    CIDirRefTable() = default;
    explicit CIDirRefTable(const CDirRefTable& items) : items(items) {}
    virtual ~CIDirRefTable() = default;
    CDirRefTable items;
};

class RequestObjectBase {
public:
    RequestObjectBase() = default;
    RequestObjectBase(const RequestObjectBase&) = delete;
    RequestObjectBase& operator=(const RequestObjectBase&) = delete;
    // Frees the payload and the object.
    virtual void Release() = 0;

    int32_t flag = 1;

protected:
    virtual ~RequestObjectBase() = default;
};

// The metadata tags of the browser options; the list is the object's.
class RequestObjectMetadataTagList : public RequestObjectBase {
public:
    RequestObjectMetadataTagList() : tags(new std::list<METADATA_TAG>) {}
    void Release() override {
        delete tags;
        delete this;
    }
    std::list<METADATA_TAG>* tags;
};

// An item table (the component host's, or the selected items); the table is the object's.
class RequestObjectIDirRefTable : public RequestObjectBase {
public:
    void Release() override {
        delete table;
        delete this;
    }
    void SetTable(CIDirRefTable* newTable) { table = newTable; }
    CIDirRefTable* table = nullptr;
};

// The focused item; empty when there is none.
class RequestObjectIDirEntry : public RequestObjectBase {
public:
    void Release() override {
        entry.Release();
        delete this;
    }
    CIDirEntryRefCountPtr entry;
};

// What a frame (or the file list) answers to a component's request: a new request object, or
// null when it has nothing for the id. Registered with a consumer as an IComponentProvider, so
// that QueryInterface gives the object.
class IRequestHandler : public IComponentProvider {
public:
    virtual RequestObjectBase* HandleRequest(const PI_GUID& id) = 0;
    void* Request(const PI_GUID& id) final { return HandleRequest(id); }
};

// The answers every list gives about its items: the focused item (an empty handle when none) for
// kRequestFocusedItem, the selection (null when nothing is selected) for kRequestSelectedItems,
// null for any other id. Without `convert` (no data manager to hand the items over) the objects
// come without their items.
RequestObjectBase* AnswerItemRequest(const PI_GUID& id, const DirEntryRefCountPtr& focused,
                                     const CDirRefTable& selected, bool convert = true);
