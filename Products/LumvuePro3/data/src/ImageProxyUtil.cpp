/*
 * Makes a developed version of an item by decoding its file with the item's settings and saving
 * the result in the developed store. MakeProxy keeps its arguments in members and picks the
 * settings and path; WriteProxy reads those members, so it depends on MakeProxy having run and one
 * object handles one item at a time.
 */
#include "Data/ImageProxyUtil.h"

#include <memory>

#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "ImageDocument/Image.h"
#include "ImageDocument/ImageLoadOptions.h"

bool CImageProxyUtil::MakeProxy(DirEntryRefCountPtr item, int32_t width, int32_t value2, int32_t value3,
                                int32_t value4, PI_ProgressCallback progress, void* context) {
    m_item = std::move(item);
    m_width = width;
    m_value2 = value2;
    m_value3 = value3;
    m_value4 = value4;
    CDevelopedStore* store = m_manager ? m_manager->GetDevelopedStore() : nullptr;
    if (!m_item || !store) return false;

    // Without settings the file as it is is the picture: no developed version is made of it at any
    // size, so that the viewer's full-size proxy and the browser's scaled one agree.
    bool developed = false;
    if (store->IsEditableFormat(m_item)) {
        const std::wstring settings = store->GetDevelopSettings(m_item);
        if (settings.empty()) return false;
        const std::wstring original = store->GetOriginalPath(m_item);
        // Editable formats are decoded from the original when the store knows one, otherwise from
        // the item's own path.
        const std::wstring path = original.empty() ? m_item->GetPath() : original;
        auto image = std::make_unique<Image>(path.c_str());
        developed = WriteProxy(settings, image.get(), true, progress, context);
    } else {
        const std::wstring parameters = store->GetProcessingParameters(m_item);
        if (parameters.empty()) return false;
        const std::wstring path = m_item->GetPath();
        auto image = std::make_unique<Image>(path.c_str());
        developed = WriteProxy(parameters, image.get(), false, progress, context);
    }
    CDirRefTable items;
    items.Add(m_item);
    // The hook is told after each attempt, saved or not, but not after the early returns above.
    if (const auto added = GetDataManagerHooks().OnItemsAdded) added(&items);
    return developed;
}

// Relies on MakeProxy having found a manager and a store, so neither is tested again.
bool CImageProxyUtil::WriteProxy(const std::wstring& settings, Image* image, bool editable,
                                 PI_ProgressCallback progress, void* context) {
    if (!image) return false;
    try {
        image->SetDevelopSettings(settings.empty() ? nullptr : settings.c_str(), int(settings.size()));
        ImageLoadOptions options;
        options.bitsPerPixel = 64;
        options.highBitDepth = 1;
        options.progress = progress;
        options.progressContext = context;
        if (!image->Decode(options)) return false;
        const CDIBPtr picture = image->GetPageBestDIB();
        if (picture.IsNull()) return false;
        CDevelopedStore* store = m_manager->GetDevelopedStore();
        // A width of 0 asks for the picture to be saved without scaling, and the three values then
        // go unused.
        const bool saved = m_width != 0
                               ? store->SaveScaled(picture, settings, m_item, m_width, m_value4, m_value3, m_value2, 1)
                               : store->Save(m_item, picture, 1);
        // Only the editable formats need the refresh, and only once something was saved.
        if (saved && editable) store->Refresh(m_item);
        return saved;
    } catch (...) {
        return false;  // the decoder's or the store's failure is this proxy's failure
    }
}
