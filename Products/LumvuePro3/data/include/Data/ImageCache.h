// Decoded pictures of file items (thumbnails and previews), kept in memory so that views
// need not decode or read the catalog again for an item shown a moment ago. A
// least-recently-used cache bounded by a share of the machine's memory.
// Pictures it decodes or is given to store are converted for display through its data
// manager's colour settings (CDataManager::ApplyColorManagement) before they are kept.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <unordered_map>

#include "Data/DirRefTable.h"
#include "ImageLib/DIB.h"

class CAssetStore;
class CDataManager;
class Image;

class CImageCache {
public:
    // Reads an item's stored thumbnail for a size in place of the catalog; empty when there is none.
    using Loader = std::function<CDIBPtr(const DirEntryRefCountPtr& item, int32_t width, int32_t height)>;

    // `totalMemory` 0 takes the machine's (SystemMemory); tests pass their own.
    explicit CImageCache(CDataManager* manager, uint64_t totalMemory = 0);
    ~CImageCache();
    CImageCache(const CImageCache&) = delete;
    CImageCache& operator=(const CImageCache&) = delete;

    // Physical memory, capped by the control group's "memory.max" where one is set.
    static uint64_t SystemMemory();
    // The share of memory a cache may use: 2.4 / sqrt(MiB), between 0.07 and 0.32.
    static double MemoryShare(uint64_t totalMemory);

    double GetBudget() const { return m_budget; }
    int32_t GetCapacity();
    int32_t GetCount();
    void SetLoader(Loader loader);

    // Items past the start of a scan's visible range whose pictures the scan hands to the cache:
    // the read-ahead of a view that scrolls on.
    static constexpr int32_t kReadAhead = 300;
    // The pictures a view needs kept: two screens of cells (the one shown and the one scrolled
    // back from) and the scan's read-ahead. Without a screen size (0), no bound but the memory's.
    static int32_t ScreenBound(int32_t screenWidth, int32_t screenHeight, int32_t width, int32_t height);
    // The screen the views show the pictures on; the next SetBudget holds the cache to it.
    void SetScreen(int32_t width, int32_t height);
    // Capacity for pictures of this size (24-bit rows): the memory's share, held to what the
    // screen and the read-ahead need; `empty` also drops every entry.
    void SetBudget(int32_t width, int32_t height, bool empty);
    void SetCapacity(int32_t count);
    void RemoveAll();
    bool Remove(const DirEntryRefCountPtr& item);
    // 0 not cached; 2 cached smaller than asked and than the image itself (the size asked
    // becomes at most the image's); 1 otherwise.
    int32_t CheckCached(const DirEntryRefCountPtr& item, int32_t& width, int32_t& height);
    // A hit moves the entry to the newest end. A miss (unless `cachedOnly`) loads the
    // stored thumbnail (LoadCatalogThumbnail, unfitted) and keeps it.
    bool Lookup(const DirEntryRefCountPtr& item, int32_t width, int32_t height, CDIBPtr& image,
                bool cachedOnly);
    // `replace` updates a cached entry; `evict` makes room in a full cache.
    bool Store(const DirEntryRefCountPtr& item, const CDIBPtr& image, bool replace, bool evict);

    // Whether a picture made for PrepareImage replaces the cached one and is fitted into the
    // size asked: `cached` is CheckCached's answer. A cached picture smaller than asked (2) is
    // replaced when the caller asks to fit or the item is unavailable; without one (0) only an
    // unavailable item whose least size is below the size asked both ways.
    static bool ChooseFitMode(int32_t cached, bool fit, bool unavailable, int32_t minWidth, int32_t minHeight,
                              int32_t width, int32_t height);
    // Whether the item's cached picture is larger both ways than `picture`.
    bool HoldsLarger(const DirEntryRefCountPtr& item, const CDIBPtr& picture);
    // Whether a picture reaches neither side of (width, height).
    static bool IsSmallerBothWays(const CDIBPtr& picture, int32_t width, int32_t height);
    // Makes sure the item's picture is cached for (width, height): 1 when it already was, 2
    // when the catalog's thumbnail (or with `decode` the file, in the fast mode with
    // `fastDecode`) was stored, 0 otherwise. A cached picture smaller than asked whose stored
    // one is smaller both ways too is made again from the file (with `decode`) at the size asked. Once `cancel` is set, a decode gives up at its next
    // progress step (and one waiting for its turn does not start): 0.
    int32_t PrepareImage(const DirEntryRefCountPtr& item, int32_t width, int32_t height, int32_t minWidth,
                         int32_t minHeight, bool fastDecode, bool decode, bool fit,
                         const std::atomic<bool>* cancel = nullptr);
    // Stores a picture decoded for a largest display size: first reduced into a square of
    // `largest` where it is bigger, then fitted into the thumbnail size; a catalogued item's
    // catalog keeps both (`value` marks a picture made from an embedded thumbnail). With `store`
    // the thumbnail-sized picture goes into the cache; the answer is Store's (false without).
    bool StoreScaledImage(const DirEntryRefCountPtr& item, int32_t thumbWidth, int32_t thumbHeight, int32_t largest,
                          const CDIBPtr& image, bool store, int32_t value, bool replace, bool evict);
    // Whether the item's catalog keeps its pictures (a catalogued item outside an excluded folder).
    static bool KeptByCatalog(const DirEntryRefCountPtr& item);
    // The thumbnail and reduced picture StoreScaledImage makes of `image`, handed to a catalogued
    // item's catalog (`kept` tells whether it took them); the thumbnail is returned, empty when
    // the picture could not be fitted. Nothing is cached.
    static CDIBPtr StoreScaledInCatalog(CDataManager* manager, const DirEntryRefCountPtr& item, int32_t thumbWidth,
                                        int32_t thumbHeight, int32_t largest, const CDIBPtr& image, int32_t value,
                                        bool* kept = nullptr);
    // A picture already at the thumbnail size: a catalogued item's catalog keeps it as its
    // thumbnail (`value` as above); with `store` it goes into the cache, and the answer is Store's.
    bool StoreImage(const DirEntryRefCountPtr& item, const CDIBPtr& image, bool store, int32_t value, bool replace,
                    bool evict);
    // StoreScaledImage and StoreImage with the decoded page of `source`; false when it holds none.
    bool StoreScaledFromSource(const DirEntryRefCountPtr& item, int32_t thumbWidth, int32_t thumbHeight,
                               int32_t largest, Image& source, bool store, bool replace, bool evict);
    bool StoreFromSource(const DirEntryRefCountPtr& item, Image& source, bool store, bool replace, bool evict);

private:
    struct Entry {
        int32_t key;
        CDIBPtr image;
        CDirRefTable items;  // the items that asked for this picture, each once
    };
    using List = std::list<Entry>;

    static int32_t KeyOf(const DirEntryRefCountPtr& item);
    // The size of the item's picture: the item's own answer, else its asset's.
    static bool ImageSize(const DirEntryRefCountPtr& item, int32_t& width, int32_t& height);
    // A size asked that reaches the item's picture either way becomes the picture's own: no
    // picture made of it can be larger.
    static void LimitToImageSize(const DirEntryRefCountPtr& item, int32_t& width, int32_t& height);
    static CDIBPtr DecodedPicture(Image& source);
    // 1 when the decoder made the page from the file's embedded thumbnail.
    static int32_t EmbeddedValue(Image& source);
    // The asset store of a catalogued item with its asset ID; null for an item the catalog keeps no record of.
    static CAssetStore* CatalogOf(const DirEntryRefCountPtr& item, int64_t& assetID);
    static void AddItem(Entry& entry, const DirEntryRefCountPtr& item);
    void Touch(List::iterator entry);
    void RemoveOldest();
    // Enters a new entry, or reuses the one another thread entered meanwhile. Under the lock.
    List::iterator Insert(int32_t key, const DirEntryRefCountPtr& item, const CDIBPtr& image);

    // The item's stored thumbnail: the installed loader's, else the catalog's; with `fit`
    // reduced into the size asked.
    CDIBPtr LoadCatalogThumbnail(const DirEntryRefCountPtr& item, int32_t width, int32_t height, bool fit);
    // The item's file decoded into the size asked; empty for folders and files of no image format.
    CDIBPtr DecodeImage(const DirEntryRefCountPtr& item, int32_t width, int32_t height, bool fast,
                        const std::atomic<bool>* cancel);

    CDataManager* m_manager;  // colour-manages the pictures it makes; may be null
    double m_budget;
    std::mutex m_loadLock;  // one file decode at a time
    std::mutex m_lock;  // the map, the list, the capacity and the entries
    List m_recency;     // oldest first
    std::unordered_map<int32_t, List::iterator> m_map;
    int32_t m_capacity;
    int32_t m_screenWidth = 0, m_screenHeight = 0;
    Loader m_loader;
};
