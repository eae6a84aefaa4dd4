// The strip's decoded thumbnails: a result of the background decoder (`ImageInfo`), the request
// that asks for one (`ThumbDecodeRequest` with its `ThumbRequestContext`), and the cache that
// keeps them under their files' paths within a byte budget, the oldest going first.
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "ImageDocument/Image.h"
#include "ImageLib/DIB.h"

class ThumbResultTarget;

// Which item asked, and the file it showed then: after a removal or a drag the index may name
// another item, so a result is filed under the path.
struct ThumbRequestContext {
    int itemIndex = 0;
    std::wstring path;
};

// One decoded thumbnail: empty when the file could not be decoded.
struct ImageInfo {
    CDIBPtr thumbnail;
    std::unique_ptr<Image> source;
    std::unique_ptr<ThumbRequestContext> context;

    ImageInfo();
    ImageInfo(CDIBPtr thumbnail, std::unique_ptr<Image> source, std::unique_ptr<ThumbRequestContext> context);
    ~ImageInfo();
    ImageInfo(ImageInfo&&) noexcept;
    ImageInfo& operator=(ImageInfo&&) noexcept;
    // The thumbnail's bytes (CDIB::GetImageSize), 0 when it is empty.
    size_t ByteSize() const;
};

// What the view asks the decoder for; the decoder takes it over, the image and the context
// coming back in the result.
struct ThumbDecodeRequest {
    std::unique_ptr<Image> source;
    int width = 0, height = 0;  // the box
    int colorDepth = 24;
    int decodeOption = 0;
    double scale = 1.0;
    // Where the result goes (the view's window).
    std::shared_ptr<ThumbResultTarget> target;
    std::unique_ptr<ThumbRequestContext> context;

    ThumbDecodeRequest();
    ~ThumbDecodeRequest();
    ThumbDecodeRequest(ThumbDecodeRequest&&) noexcept;
    ThumbDecodeRequest& operator=(ThumbDecodeRequest&&) noexcept;
};

// The size a page of `width` x `height` is reduced to so that it fits the box, keeping its
// aspect; a page that fits stays as it is.
SIZE ThumbnailReduceTarget(int width, int height, int boxWidth, int boxHeight);

class ImageInfoCache {
public:
    static constexpr size_t kDefaultBudget = 10u * 1024 * 1024;

    ImageInfoCache() = default;
    ~ImageInfoCache() { Clear(); }
    ImageInfoCache(const ImageInfoCache&) = delete;
    ImageInfoCache& operator=(const ImageInfoCache&) = delete;

    // True when the path is known; `out` is then its entry, or null for a placeholder (a request
    // in flight or a failed decode).
    bool Lookup(const std::wstring& path, const ImageInfo*& out) const;
    // Files `entry` (null: a placeholder) under `path` after making room for it; what the path
    // held before is released first, so that the total stays the sum of the listed entries.
    void Add(const std::wstring& path, std::unique_ptr<ImageInfo> entry);
    // Evicts the oldest entries until `size` more bytes fit (or nothing is left to evict).
    void MakeRoom(size_t size);
    // Drops the path's entry; a placeholder stays.
    void Remove(const std::wstring& path);
    void Clear();
    void SetBudget(size_t bytes);

    size_t GetTotal() const { return m_total; }
    size_t GetBudget() const { return m_budget; }
    size_t GetCount() const { return m_order.size(); }
    size_t GetPathCount() const { return m_map.size(); }

private:
    struct Entry {
        std::wstring path;
        std::unique_ptr<ImageInfo> info;
    };
    using Order = std::list<Entry>;
    // A path's place in the order, or the end for a placeholder.
    std::unordered_map<std::wstring, Order::iterator> m_map;
    Order m_order;  // oldest first
    size_t m_budget = kDefaultBudget;
    size_t m_total = 0;
};
