// Renders the developed version of one item (its picture decoded with its develop settings or
// its RAW processing parameters) and hands it to the catalog's developed-versions store.
// Callers make one on the stack per item, call MakeProxy and let it go.
#pragma once

#include <cstdint>
#include <string>

#include "Data/DirEntryRefCountPtr.h"
#include "ImageLib/DIB.h"
#include "PlugInABI/PlugInCommon.h"

class CDataManager;
class Image;

// The developed-versions store: what it knows of an item's develop data, and where developed
// pictures are saved. The catalog's own store comes with the catalog; tests give their own.
class CDevelopedStore {
public:
    virtual ~CDevelopedStore() = default;
    // Whether the item's format can be written with its develop settings applied.
    virtual bool IsEditableFormat(const DirEntryRefCountPtr& item) = 0;
    // The develop-settings text of an editable item; empty when it has none.
    virtual std::wstring GetDevelopSettings(const DirEntryRefCountPtr& item) = 0;
    // The saved original of an edited item; empty when there is none.
    virtual std::wstring GetOriginalPath(const DirEntryRefCountPtr& item) = 0;
    // The RAW processing parameters of any other item.
    virtual std::wstring GetProcessingParameters(const DirEntryRefCountPtr& item) = 0;
    virtual bool SaveScaled(const CDIBPtr& picture, const std::wstring& settings, const DirEntryRefCountPtr& item,
                            int32_t width, int32_t value4, int32_t value3, int32_t value2, int32_t flag) = 0;
    virtual bool Save(const DirEntryRefCountPtr& item, const CDIBPtr& picture, int32_t flag) = 0;
    // The item's developed state follows a new developed version.
    virtual void Refresh(const DirEntryRefCountPtr& item) = 0;
};

class CImageProxyUtil {
public:
    explicit CImageProxyUtil(CDataManager* manager) : m_manager(manager) {}
    virtual ~CImageProxyUtil() = default;
    CImageProxyUtil(const CImageProxyUtil&) = delete;
    CImageProxyUtil& operator=(const CImageProxyUtil&) = delete;

    // Develops `item` and saves the result: scaled to `width` (with the three values passed
    // through to the store) or, with width 0, as it comes. False on any failure, without a
    // message; the item is announced (items added) either way once it was tried.
    bool MakeProxy(DirEntryRefCountPtr item, int32_t width, int32_t value2, int32_t value3, int32_t value4,
                   PI_ProgressCallback progress, void* context);

private:
    bool WriteProxy(const std::wstring& settings, Image* image, bool editable, PI_ProgressCallback progress,
                    void* context);

    DirEntryRefCountPtr m_item;
    CDataManager* m_manager;
    int32_t m_width = 0;
    int32_t m_value2 = 0;
    int32_t m_value3 = 0;
    int32_t m_value4 = 0;
};
