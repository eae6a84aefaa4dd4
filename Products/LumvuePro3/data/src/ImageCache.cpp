/*
 * Keeps thumbnails in memory, keyed by the item's unique ID, and drops the least recently used
 * when room is needed. m_recency holds the entries from oldest to newest and m_map points into it,
 * so the two change together under m_lock. PrepareImage fills the cache: it looks for a cached
 * picture, then a catalog thumbnail, then decodes the file. The StoreScaled and StoreImage
 * families take a picture already decoded and offer it to the catalog before the cache. Loading
 * and decoding run outside m_lock, so another thread may insert the same key meanwhile.
 */
#include "Data/ImageCache.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <fstream>
#include <string>

#include "Data/Asset.h"
#include "Data/AssetStore.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/ItemNames.h"
#include "ImageDocument/Image.h"
#include "ImageDocument/ImageLoadOptions.h"

// Gives the smaller of the physical memory and the control group's limit, so that a container is
// not sized by its host. The result is 0 when neither can be read.
uint64_t CImageCache::SystemMemory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    uint64_t total = pages > 0 && pageSize > 0 ? uint64_t(pages) * uint64_t(pageSize) : 0;
    std::ifstream limitFile("/sys/fs/cgroup/memory.max");
    std::string limit;
    if (limitFile >> limit && limit != "max") {
        try {
            const uint64_t cap = std::stoull(limit);
            if (cap > 0 && (total == 0 || cap < total)) total = cap;
        } catch (const std::exception&) {
            // An unreadable limit leaves the physical size.
        }
    }
    return total;
}

// The share falls with the square root of the memory: 256 MiB gives 2.4 / 16 = 0.15. From about
// 1176 MiB upwards the floor of 0.07 holds, so the budget then grows in proportion to the memory.
double CImageCache::MemoryShare(uint64_t totalMemory) {
    const double mebibytes = double(totalMemory) / 1048576.0;
    if (mebibytes <= 0) return 0.32;
    return std::clamp(2.4 / std::sqrt(mebibytes), 0.07, 0.32);
}

// A totalMemory of 0 means that the machine is measured. The capacity chosen here is only a
// starting count, which stands until SetCapacity or SetBudget replaces it.
CImageCache::CImageCache(CDataManager* manager, uint64_t totalMemory) : m_manager(manager) {
    const uint64_t total = totalMemory ? totalMemory : SystemMemory();
    m_budget = MemoryShare(total) * double(total);
    m_capacity = m_budget < 50'000'000 ? 35933 : m_budget < 65'000'000 ? 50821 : m_budget < 90'000'000 ? 71861 : 143719;
    m_map.reserve(size_t(m_capacity));
}

CImageCache::~CImageCache() { RemoveAll(); }

int32_t CImageCache::GetCapacity() {
    std::lock_guard guard(m_lock);
    return m_capacity;
}

int32_t CImageCache::GetCount() {
    std::lock_guard guard(m_lock);
    return static_cast<int32_t>(m_recency.size());
}

void CImageCache::SetLoader(Loader loader) {
    std::lock_guard guard(m_lock);
    m_loader = std::move(loader);
}

// Allows two screens full of cells plus kReadAhead. A 1920 by 1080 screen with 200 by 200 cells
// has 10 across and 6 down, so the bound is 120 plus kReadAhead. Until a screen size is known
// there is no bound and the memory budget alone decides.
int32_t CImageCache::ScreenBound(int32_t screenWidth, int32_t screenHeight, int32_t width, int32_t height) {
    if (screenWidth <= 0 || screenHeight <= 0) return INT32_MAX;
    // A cell smaller than a pixel counts as one; a part-shown cell is a cell.
    const int64_t across = (int64_t(screenWidth) + std::max(width, 1) - 1) / std::max(width, 1);
    const int64_t down = (int64_t(screenHeight) + std::max(height, 1) - 1) / std::max(height, 1);
    return int32_t(std::min<int64_t>(2 * across * down + kReadAhead, INT32_MAX));
}

void CImageCache::SetScreen(int32_t width, int32_t height) {
    std::lock_guard guard(m_lock);
    m_screenWidth = width;
    m_screenHeight = height;
}

void CImageCache::SetBudget(int32_t width, int32_t height, bool empty) {
    // A zero or negative size would divide by zero: a pixel is the least.
    const double row = double(((int64_t(std::max(width, 1)) * 3 + 3) / 4) * 4);
    // A row takes three bytes a pixel, padded to a multiple of four: width 101 gives 303, rounded
    // up to 304, and at height 100 the picture counts as 30400 bytes.
    const double picture = row * double(std::max(height, 1));
    int32_t screenWidth = 0, screenHeight = 0;
    {
        // The size is copied in its own scope because SetCapacity below takes the same lock.
        std::lock_guard guard(m_lock);
        screenWidth = m_screenWidth, screenHeight = m_screenHeight;
    }
    const double bound = double(ScreenBound(screenWidth, screenHeight, width, height));
    // The fraction is cut off, so a budget smaller than one picture gives capacity 0 and nothing
    // is kept.
    SetCapacity(static_cast<int32_t>(std::min({m_budget / picture, bound, double(INT32_MAX)})));
    if (empty) RemoveAll();
}

// A negative count becomes 0. Lowering the capacity evicts the oldest entries at once; raising it
// only makes room.
void CImageCache::SetCapacity(int32_t count) {
    std::lock_guard guard(m_lock);
    count = std::max(count, 0);
    while (int32_t(m_recency.size()) > count) RemoveOldest();
    m_capacity = count;
}

void CImageCache::RemoveAll() {
    // Declared before the guard, so it is destroyed after the lock is released and the pictures
    // are freed without holding up other threads.
    List gone;
    std::lock_guard guard(m_lock);
    m_map.clear();
    gone.swap(m_recency);
}

// A null item gives -1; the callers treat any negative key as an item that cannot be cached.
int32_t CImageCache::KeyOf(const DirEntryRefCountPtr& item) { return item ? item->GetUniqueID() : -1; }

// Several item objects can share one ID and so one entry. They are compared by pointer, so the
// same object is listed once.
void CImageCache::AddItem(Entry& entry, const DirEntryRefCountPtr& item) {
    for (int32_t i = 0; i < entry.items.GetCount(); ++i)
        if (entry.items.GetAt(i).GetPointer() == item.GetPointer()) return;
    entry.items.Add(item);
}

// Splicing moves the node without invalidating iterators, so those held in m_map stay good.
void CImageCache::Touch(List::iterator entry) { m_recency.splice(m_recency.end(), m_recency, entry); }

void CImageCache::RemoveOldest() {
    if (m_recency.empty()) return;
    // The map goes first, because the key is read from the entry that is about to be destroyed.
    m_map.erase(m_recency.front().key);
    m_recency.pop_front();
}

// The caller must hold m_lock and have checked that the capacity is above 0, since one entry is
// added in any case. If the key is already present its picture is kept and the one passed in is
// ignored; Store does its own replacing.
CImageCache::List::iterator CImageCache::Insert(int32_t key, const DirEntryRefCountPtr& item, const CDIBPtr& image) {
    if (const auto found = m_map.find(key); found != m_map.end()) {
        AddItem(*found->second, item);
        Touch(found->second);
        return found->second;
    }
    while (!m_recency.empty() && int32_t(m_recency.size()) >= m_capacity) RemoveOldest();
    m_recency.push_back(Entry{key, image, {}});
    auto entry = std::prev(m_recency.end());
    AddItem(*entry, item);
    m_map.emplace(key, entry);
    return entry;
}

// Drops the picture for every item sharing the ID, not just for the one passed.
bool CImageCache::Remove(const DirEntryRefCountPtr& item) {
    const int32_t key = KeyOf(item);
    if (key < 0) return false;
    std::lock_guard guard(m_lock);
    const auto found = m_map.find(key);
    if (found == m_map.end()) return false;
    m_recency.erase(found->second);
    m_map.erase(found);
    return true;
}

bool CImageCache::ImageSize(const DirEntryRefCountPtr& item, int32_t& width, int32_t& height) {
    if (item->GetWidth(width, 0) && item->GetHeight(height, 0)) return true;
    // A file item knows its picture's size through its asset (the scan's decode keeps it there).
    const std::shared_ptr<CAsset> asset = item->GetAsset();
    return asset && asset->GetWidth(width, 0) && asset->GetHeight(height, 0) && width > 0 && height > 0;
}

// Returns 0 when nothing is cached, 1 when the entry will do and 2 when it is too small both ways
// and the item has more to give. With 160 by 120 cached from a 4000 by 3000 file, asking for 320
// by 240 gives 2, but 320 by 120 gives 1. On 2 the size asked for is also limited to the item's
// own. The entry is not moved in the recency order.
int32_t CImageCache::CheckCached(const DirEntryRefCountPtr& item, int32_t& width, int32_t& height) {
    const int32_t key = KeyOf(item);
    if (key < 0) return 0;
    int32_t cachedWidth = 0, cachedHeight = 0;
    {
        std::lock_guard guard(m_lock);
        const auto found = m_map.find(key);
        if (found == m_map.end()) return 0;
        AddItem(*found->second, item);
        if (!found->second->image.IsNull()) {
            // An entry without a picture stays at 0 by 0 and so counts as too small once the
            // item's size is known.
            cachedWidth = found->second->image->GetWidth();
            cachedHeight = found->second->image->GetHeight();
        }
    }
    int32_t itemWidth = 0, itemHeight = 0;
    if (!item->IsFolder() && ImageSize(item, itemWidth, itemHeight) &&
        (cachedWidth != itemWidth || cachedHeight != itemHeight) && cachedWidth < width && cachedHeight < height) {
        LimitToImageSize(item, width, height);
        return 2;
    }
    return 1;
}

// Reaching the item's size in one direction is enough to set both: for a 300 by 200 item, 400 by
// 150 becomes 300 by 200. Folders and items of unknown size leave the request as it was.
void CImageCache::LimitToImageSize(const DirEntryRefCountPtr& item, int32_t& width, int32_t& height) {
    int32_t itemWidth = 0, itemHeight = 0;
    if (item->IsFolder() || !ImageSize(item, itemWidth, itemHeight)) return;
    if (width >= itemWidth || height >= itemHeight) {
        width = itemWidth;
        height = itemHeight;
    }
}

// A hit returns the picture at whatever size it is cached and marks it as newest. A miss goes to
// the loader or the catalog, and the file itself is not decoded here.
bool CImageCache::Lookup(const DirEntryRefCountPtr& item, int32_t width, int32_t height, CDIBPtr& image,
                         bool cachedOnly) {
    const int32_t key = KeyOf(item);
    if (key < 0) return false;
    {
        std::lock_guard guard(m_lock);
        if (const auto found = m_map.find(key); found != m_map.end()) {
            AddItem(*found->second, item);
            image = found->second->image;
            Touch(found->second);
            return true;
        }
    }
    image = CDIBPtr();
    if (cachedOnly) return false;
    const CDIBPtr loaded = LoadCatalogThumbnail(item, width, height, false);
    if (loaded.IsNull()) return false;
    std::lock_guard guard(m_lock);
    // If another thread stored the key during the load, Insert returns that entry and its picture
    // is handed out. With capacity 0 the loaded picture is returned but not kept.
    image = m_capacity > 0 ? Insert(key, item, loaded)->image : loaded;
    return true;
}

// replace matters only when the key is present, evict only when it is new and the cache is full. A
// null picture never replaces an existing one.
bool CImageCache::Store(const DirEntryRefCountPtr& item, const CDIBPtr& image, bool replace, bool evict) {
    const int32_t key = KeyOf(item);
    if (key < 0) return false;
    std::lock_guard guard(m_lock);
    if (const auto found = m_map.find(key); found != m_map.end()) {
        if (!replace || image.IsNull()) return false;
        AddItem(*found->second, item);
        found->second->image = image;
        Touch(found->second);
        return true;
    }
    if (m_capacity <= 0 || (int32_t(m_recency.size()) >= m_capacity && !evict)) return false;
    Insert(key, item, image);
    return true;
}

CDIBPtr CImageCache::LoadCatalogThumbnail(const DirEntryRefCountPtr& item, int32_t width, int32_t height, bool fit) {
    Loader loader;
    {
        std::lock_guard guard(m_lock);
        // The loader is copied under the lock and called outside it, so a slow one does not block
        // the cache. When set, it takes the place of the catalog read.
        loader = m_loader;
    }
    CDIBPtr picture;
    if (loader) {
        picture = loader(item, width, height);
    } else if (!item->GetCatalogThumbnail(picture, 0, 0)) {
        return {};
    }
    CDIBPtr fitted;
    // If the fitting fails, the picture is returned at its own size.
    if (fit && !picture.IsNull() && FitImageInBox(picture, std::max(1, width), std::max(1, height), 0, false, fitted))
        return fitted;
    return picture;
}

CDIBPtr CImageCache::DecodeImage(const DirEntryRefCountPtr& item, int32_t width, int32_t height, bool fast,
                                 const std::atomic<bool>* cancel) {
    CDataManager* manager = item->GetCatalogManager();
    if (item->IsFolder(false, true) || !manager || !manager->IsImageFile(item->GetName())) return {};
    const std::wstring path = item->GetPath();
    // Decodes run one at a time for each cache, under a lock of their own, so lookups go on
    // meanwhile.
    std::lock_guard decoding(m_loadLock);
    // Asked only once the lock is held, because the wait for another decode may have been long.
    if (cancel && cancel->load()) return {};
    Image image(path.c_str());
    ImageLoadOptions options;
    options.width = std::max(1, width);
    options.height = std::max(1, height);
    options.decodeMode = fast ? 3 : 1;
    if (cancel) {
        // The decoder asks at each step whether to go on (0 stops it).
        options.progress = [](void* context, int32_t, int32_t) -> int32_t {
            return static_cast<const std::atomic<bool>*>(context)->load() ? 0 : 1;
        };
        // The context pointer is not const, so the cast is needed; the callback only reads the
        // flag.
        options.progressContext = const_cast<std::atomic<bool>*>(cancel);
    }
    // A decode that finished just as the cancel came is dropped too.
    if (!image.Decode(options) || (cancel && cancel->load())) return {};
    return image.GetPageDIB();
}

// Both sides must be larger. Heights are compared without their sign, since a bitmap stored
// top-down has a negative one.
bool CImageCache::HoldsLarger(const DirEntryRefCountPtr& item, const CDIBPtr& picture) {
    const int32_t key = KeyOf(item);
    if (key < 0 || picture.IsNull()) return false;
    std::lock_guard guard(m_lock);
    const auto found = m_map.find(key);
    if (found == m_map.end() || found->second->image.IsNull()) return false;
    const CDIBPtr& cached = found->second->image;
    return cached->GetWidth() > picture->GetWidth() && std::abs(cached->GetHeight()) > std::abs(picture->GetHeight());
}

bool CImageCache::IsSmallerBothWays(const CDIBPtr& picture, int32_t width, int32_t height) {
    return picture->GetWidth() < width && std::abs(picture->GetHeight()) < height;
}

// Decides whether a catalog thumbnail is fitted to the box and may replace a cached picture. With
// nothing cached, fit is ignored: an unavailable item with a minimum of 96 by 96, asked for at 256
// by 256, gives true, while an available one gives false.
bool CImageCache::ChooseFitMode(int32_t cached, bool fit, bool unavailable, int32_t minWidth, int32_t minHeight,
                                int32_t width, int32_t height) {
    if (cached == 2) return fit || unavailable;
    return cached == 0 && unavailable && minWidth < width && minHeight < height;
}

// Returns 1 when the cache already serves the request, 2 when a picture was stored now and 0 when
// none was. A shortcut is resolved first, so its picture is kept under the target's key.
int32_t CImageCache::PrepareImage(const DirEntryRefCountPtr& item, int32_t width, int32_t height, int32_t minWidth,
                                  int32_t minHeight, bool fastDecode, bool decode, bool fit,
                                  const std::atomic<bool>* cancel) {
    if (!item) return 0;
    const DirEntryRefCountPtr target = item->IsShortcut() ? item->ResolveShortcut() : item;
    if (!target) return 0;
    // CheckCached may rewrite width and height, while ChooseFitMode needs the size first asked
    // for.
    const int32_t askedWidth = width, askedHeight = height;
    const int32_t cached = CheckCached(target, width, height);
    if (cached == 1) return 1;
    bool fitMode = ChooseFitMode(cached, fit, target->IsUnavailable(), minWidth, minHeight, askedWidth, askedHeight);
    CDIBPtr picture;
    // An excluded item skips this step and gets a picture only by decoding.
    if (!target->IsExcluded()) picture = LoadCatalogThumbnail(target, width, height, fitMode);
    // The cells grew past what is cached and stored (the catalog keeps the pictures at the size
    // they were first made): the picture is made again from the file at the size shown. An item
    // no longer cached (evicted, or not shown since the size changed) is no exception.
    if (cached == 0) LimitToImageSize(target, width, height);
    // The limit set before keeps small files from being decoded in vain: a 160 by 120 file asked
    // for at 320 by 240 is limited to 160 by 120, so its stored thumbnail of that size passes. A
    // 4000 by 3000 file with the same thumbnail is decoded again.
    if (decode && !target->IsUnavailable() && !picture.IsNull() && IsSmallerBothWays(picture, width, height))
        picture = CDIBPtr();
    if (picture.IsNull()) {
        if (!decode) return 0;
        picture = DecodeImage(target, width, height, fastDecode, cancel);
        if (picture.IsNull()) return 0;
        if (m_manager) m_manager->ApplyColorManagement(picture, target, true);
        // A fresh decode must be able to replace the smaller picture that led to it.
        fitMode = true;
    }
    return Store(target, picture, fitMode, true) ? 2 : 0;
}

// The catalog is offered the picture even when store is false. The result tells only whether the
// cache took it.
bool CImageCache::StoreScaledImage(const DirEntryRefCountPtr& item, int32_t thumbWidth, int32_t thumbHeight,
                                   int32_t largest, const CDIBPtr& image, bool store, int32_t value, bool replace,
                                   bool evict) {
    const CDIBPtr scaled = StoreScaledInCatalog(m_manager, item, thumbWidth, thumbHeight, largest, image, value);
    return !scaled.IsNull() && store && Store(item, scaled, replace, evict);
}

// Scales in two steps, first down to largest if the picture exceeds it, then from that to the
// thumbnail. A null result means missing input or a failed scaling; a picture the catalog did not
// take is still returned, and kept tells the difference.
CDIBPtr CImageCache::StoreScaledInCatalog(CDataManager* manager, const DirEntryRefCountPtr& item, int32_t thumbWidth,
                                          int32_t thumbHeight, int32_t largest, const CDIBPtr& image, int32_t value,
                                          bool* kept) {
    if (kept) *kept = false;
    if (!item || image.IsNull()) return {};
    CDIBPtr reduced = image;
    if (largest > 0 && (image->GetWidth() > largest || image->GetHeight() > largest) &&
        !FitImageInBox(image, 0, 0, largest, true, reduced))
        return {};
    CDIBPtr scaled;
    if (!FitImageInBox(reduced, std::max(1, thumbWidth), std::max(1, thumbHeight), 0, false, scaled)) return {};
    // The reduced picture stays as decoded; the thumbnail is shown as the display wants it.
    if (manager) manager->ApplyColorManagement(scaled, item, true);
    // The catalog keeps both sizes, so that a later browse of the unavailable files finds them.
    int64_t assetID = 0;
    if (CAssetStore* catalog = CatalogOf(item, assetID)) {
        const bool stored = catalog->StoreThumbnails(assetID, scaled, value, reduced);
        if (kept) *kept = stored;
    }
    return scaled;
}

// Works like StoreScaledImage but without scaling, so the picture should already have the size to
// be shown.
bool CImageCache::StoreImage(const DirEntryRefCountPtr& item, const CDIBPtr& image, bool store, int32_t value,
                             bool replace, bool evict) {
    if (!item || image.IsNull()) return false;
    CDIBPtr picture = image;
    if (m_manager) m_manager->ApplyColorManagement(picture, item, true);
    // The catalog has it first: a picture the cache has no room for is read from there later. The
    // catalog's scan check asks for the colour-managed thumbnail as well, so a picture at the cell
    // size is both; without it every later scan would decode the file again.
    int64_t assetID = 0;
    if (CAssetStore* catalog = CatalogOf(item, assetID)) catalog->StoreThumbnails(assetID, picture, value, picture);
    return store && Store(item, picture, replace, evict);
}

bool CImageCache::StoreScaledFromSource(const DirEntryRefCountPtr& item, int32_t thumbWidth, int32_t thumbHeight,
                                        int32_t largest, Image& source, bool store, bool replace, bool evict) {
    const CDIBPtr picture = DecodedPicture(source);
    if (picture.IsNull()) return false;
    return StoreScaledImage(item, thumbWidth, thumbHeight, largest, picture, store, EmbeddedValue(source), replace,
                            evict);
}

bool CImageCache::StoreFromSource(const DirEntryRefCountPtr& item, Image& source, bool store, bool replace,
                                  bool evict) {
    const CDIBPtr picture = DecodedPicture(source);
    if (picture.IsNull()) return false;
    return StoreImage(item, picture, store, EmbeddedValue(source), replace, evict);
}

// Starts no decode: a source whose page is not yet decoded gives null, and the two callers above
// then return false.
CDIBPtr CImageCache::DecodedPicture(Image& source) { return source.IsPageDecoded() ? source.GetPageDIB() : CDIBPtr(); }

int32_t CImageCache::EmbeddedValue(Image& source) { return source.HasPageProperty2() ? 1 : 0; }

// Tells that the catalog has a place for the item, not that a thumbnail is stored there.
bool CImageCache::KeptByCatalog(const DirEntryRefCountPtr& item) {
    int64_t assetID = 0;
    return item && CatalogOf(item, assetID);
}

// The item must not be null. The asset ID is asked for only once a store is found, and without a
// positive ID there is no catalog to write to.
CAssetStore* CImageCache::CatalogOf(const DirEntryRefCountPtr& item, int64_t& assetID) {
    assetID = 0;
    if (item->IsExcluded()) return nullptr;
    CDataManager* manager = item->GetCatalogManager();
    CAssetStore* catalog = manager ? manager->GetAssetStore() : nullptr;
    if (!catalog) return nullptr;
    assetID = item->GetAssetID(true);
    return assetID > 0 ? catalog : nullptr;
}
