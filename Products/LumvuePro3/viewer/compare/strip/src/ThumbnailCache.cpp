/*
 * Holds thumbnails by path within a byte budget and gives up the earliest added first; a lookup
 * does not renew an entry. The list owns the entries in order of adding, and the map points into
 * it. A path stored without info maps to the list's end, which tells it apart from an unknown
 * path. Nothing here locks.
 */
#include "CompareStrip/ThumbnailCache.h"

#include "ImageDocument/Image.h"

ImageInfo::ImageInfo() = default;
ImageInfo::ImageInfo(CDIBPtr thumbnail, std::unique_ptr<Image> source, std::unique_ptr<ThumbRequestContext> context)
    : thumbnail(std::move(thumbnail)), source(std::move(source)), context(std::move(context)) {}
// Destroying the unique_ptr to Image needs the complete type, which is included here.
ImageInfo::~ImageInfo() = default;
ImageInfo::ImageInfo(ImageInfo&&) noexcept = default;
ImageInfo& ImageInfo::operator=(ImageInfo&&) noexcept = default;

size_t ImageInfo::ByteSize() const { return thumbnail.IsNull() ? 0 : size_t(thumbnail->GetImageSize()); }

ThumbDecodeRequest::ThumbDecodeRequest() = default;
ThumbDecodeRequest::~ThumbDecodeRequest() = default;
ThumbDecodeRequest::ThumbDecodeRequest(ThumbDecodeRequest&&) noexcept = default;
ThumbDecodeRequest& ThumbDecodeRequest::operator=(ThumbDecodeRequest&&) noexcept = default;

SIZE ThumbnailReduceTarget(int width, int height, int boxWidth, int boxHeight) {
    if (width <= 0 || height <= 0 || (boxWidth >= width && boxHeight >= height)) return SIZE{width, height};
    // The longer side fills the box: 4000 x 3000 in 100 x 100 gives 100 x 75.
    if (height < width) return SIZE{boxWidth, LONG(int64_t(boxWidth) * height / width)};
    if (width < height) return SIZE{LONG(int64_t(boxHeight) * width / height), boxHeight};
    return SIZE{boxWidth, boxHeight};
}

bool ImageInfoCache::Lookup(const std::wstring& path, const ImageInfo*& out) const {
    const auto found = m_map.find(path);
    if (found == m_map.end()) return false;
    // True with a null out means the path was stored without info; on false, out is left as it
    // was.
    out = found->second == m_order.end() ? nullptr : found->second->info.get();
    return true;
}

void ImageInfoCache::Add(const std::wstring& path, std::unique_ptr<ImageInfo> entry) {
    Remove(path);
    const size_t size = entry ? entry->ByteSize() : 0;
    // An entry larger than the whole budget empties the list and is still added.
    MakeRoom(size);
    if (!entry) {
        // The end iterator of a std::list stays valid through insertions and erasures, so it can
        // serve as a lasting marker.
        m_map.insert_or_assign(path, m_order.end());
        return;
    }
    m_total += size;
    m_order.push_back(Entry{path, std::move(entry)});
    m_map.insert_or_assign(path, std::prev(m_order.end()));
}

void ImageInfoCache::MakeRoom(size_t size) {
    while (m_total + size > m_budget && !m_order.empty()) {
        Entry& oldest = m_order.front();
        m_total -= oldest.info->ByteSize();
        // The path belongs to the list entry, so the map is cleared before the entry is popped.
        m_map.erase(oldest.path);
        m_order.pop_front();
    }
}

void ImageInfoCache::Remove(const std::wstring& path) {
    const auto found = m_map.find(path);
    if (found == m_map.end() || found->second == m_order.end()) return;
    m_total -= found->second->info->ByteSize();
    // The list goes first, as its iterator is stored in the map element erased next.
    m_order.erase(found->second);
    m_map.erase(found);
}

void ImageInfoCache::Clear() {
    m_map.clear();
    m_order.clear();
    m_total = 0;
}

void ImageInfoCache::SetBudget(size_t bytes) {
    m_budget = bytes;
    MakeRoom(0);
}
