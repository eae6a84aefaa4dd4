/*
 * Scales one source picture to the sizes asked for and keeps the results in a list ordered by last
 * use. GetScaledImage searches that list first and calls the replaceable maker only on a miss. The
 * default maker picks the resampling by quality and can bring deep samples down to 24 bits. It
 * reports that reduction, because the cache must not hand a reduced image to a caller who wants
 * full depth.
 */
#include "Edit/CachedScaledImageFactory.h"

#include "Effects/ScaledDrawing.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/PixelFormat.h"
#include "ImageOps/GeometryOps.h"

namespace {

constexpr int kHighQualityMethod = 2;  // the resampling filter
constexpr int kFastMethod = 3;         // nearest rows and samples
constexpr int kResampleKernel = 5;

CDIBPtr Resize(const CDIBPtr& source, int width, int height, int method, int option) {
    CImagePtr result;
    ResizeDIB(result, source, width, height, method, nullptr, nullptr, kResampleKernel, option);
    return result.GetDIB();
}

CDIBPtr ScaleTo24(const CDIBPtr& source, int width, int height) {
    CDIBPtr result;
    return source.IsNull() ? CDIBPtr() : ScaleToRGB24(source, result, width, height);
}

}  // namespace

CCachedScaledImageFactory::CCachedScaledImageFactory(CDIBPtr source, int capacity)
    : m_source(std::move(source)), m_capacity(capacity), m_maker(&CCachedScaledImageFactory::MakeScaledImage) {}

CCachedScaledImageFactory::~CCachedScaledImageFactory() = default;

void CCachedScaledImageFactory::SetMaker(Maker maker) {
    m_maker = maker ? std::move(maker) : Maker(&CCachedScaledImageFactory::MakeScaledImage);
}

CDIBPtr CCachedScaledImageFactory::MakeScaledImage(const CDIBPtr& source, int width, int height, int reduceDepth,
                                                   int highQuality, int32_t* converted) {
    *converted = 0;
    if (source.IsNull())
        return {};
    const int method = highQuality ? kHighQualityMethod : kFastMethod;
    // The depth is reduced before scaling, so the scaler handles 8-bit samples. Both reducing
    // branches go through ScaleTo24, where the quality setting has no effect.
    if (reduceDepth && source->GetBitCount() == 64) {
        *converted = 1;
        return ScaleTo24(ConvertImage48To24(source), width, height);
    }
    if (reduceDepth && source->GetPixelFormat() == PF_GRAY16) {
        *converted = 1;
        return ScaleTo24(ConvertGray16To24(source), width, height);
    }
    if (source->GetPixelFormat() == PF_RGB24)
        return method == kHighQualityMethod ? Resize(source, width, height, method, 1)
                                            : ScaleTo24(source, width, height);
    return Resize(source, width, height, method, method == kHighQualityMethod ? 1 : 0);
}

CDIBPtr CCachedScaledImageFactory::GetScaledImage(int width, int height, int reduceDepth) {
    // A full-depth entry serves either kind of request, while a reduced one matches only when
    // reduceDepth is set.
    for (auto it = m_cache.begin(); it != m_cache.end(); ++it)
        if (it->width == width && it->height == height && (!it->converted || reduceDepth)) {
            // Splicing relinks the node without copying its image, which marks the entry as the
            // last used.
            m_cache.splice(m_cache.begin(), m_cache, it);
            return m_cache.front().image;
        }

    ScaledImageEntry entry{{}, width, height, 0};
    entry.image = m_maker(m_source, width, height, reduceDepth, m_highQuality, &entry.converted);
    // A failure (memory pressure, most likely) is not kept: kept, it would blank every later
    // preview of this size until the view's size changed.
    if (entry.image.IsNull() || m_capacity < 1)
        return entry.image;
    // Room is made before the insertion, so the list never exceeds the capacity: with a capacity
    // of 1 the old entry goes first. The return above guarantees at least 1 here; with 0 this loop
    // would pop an empty list.
    while (int(m_cache.size()) >= m_capacity)
        m_cache.pop_back();
    m_cache.push_front(std::move(entry));
    return m_cache.front().image;
}
