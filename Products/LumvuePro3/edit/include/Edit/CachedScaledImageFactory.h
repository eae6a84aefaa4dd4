// The scaled copies of the image being edited that previews run on. A slider step on a zoomed-out
// view filters a copy of the view's size, not the whole image; the copy is kept, so that the next
// step at the same view size does not scale the source again. Two entries let the edit manager
// alternate between the view and its reduced preview without rescaling either.
#pragma once

#include "ImageLib/DIB.h"

#include <cstdint>
#include <functional>
#include <list>

struct ScaledImageEntry {
    CDIBPtr image;
    int32_t width = 0, height = 0;  // the size asked for
    int32_t converted = 0;          // reduced from 16 bits a channel (or 16-bit grey) to 24-bit first
};

class CCachedScaledImageFactory {
public:
    // Makes the copy on a miss: `converted` is set to 1 when the copy was reduced to 24 bits.
    // An empty result is a failure. MakeScaledImage by default; tests hand in a failing one.
    using Maker = std::function<CDIBPtr(const CDIBPtr& source, int width, int height, int reduceDepth,
                                        int highQuality, int32_t* converted)>;

    CCachedScaledImageFactory(CDIBPtr source, int capacity);
    virtual ~CCachedScaledImageFactory();
    CCachedScaledImageFactory(const CCachedScaledImageFactory&) = delete;
    CCachedScaledImageFactory& operator=(const CCachedScaledImageFactory&) = delete;

    // The source scaled to width x height. A kept copy of that size serves when it was not
    // converted or `reduceDepth` is set, and becomes the most recently used; otherwise a new copy
    // is made and kept in front, the least recently used one dropped when the cache is full. A
    // failure returns an empty reference and is not kept, so the next request tries again.
    CDIBPtr GetScaledImage(int width, int height, int reduceDepth);

    // The four ways of making a copy. With `reduceDepth`, a 16-bit-a-channel colour or 16-bit grey
    // source is reduced to 24-bit and then scaled by ScaleToRGB24 (converted). Otherwise a 24-bit
    // source is resampled (ResizeDIB method 2, kernel 5) in high quality, else scaled by
    // ScaleToRGB24; any other source goes through ResizeDIB with method 2 (kernel 5, single
    // precision) in high quality or nearest samples (method 3), keeping its depth.
    static CDIBPtr MakeScaledImage(const CDIBPtr& source, int width, int height, int reduceDepth, int highQuality,
                                   int32_t* converted);

    const std::list<ScaledImageEntry>& GetEntries() const { return m_cache; }
    const CDIBPtr& GetSource() const { return m_source; }
    int GetCapacity() const { return m_capacity; }
    // Null restores MakeScaledImage.
    void SetMaker(Maker maker);

    // 0 after construction; the edit manager sets 1 for the high-quality scaling method.
    int32_t m_highQuality = 0;

private:
    std::list<ScaledImageEntry> m_cache;  // most recently used first
    CDIBPtr m_source;
    int32_t m_capacity;
    Maker m_maker;
};
