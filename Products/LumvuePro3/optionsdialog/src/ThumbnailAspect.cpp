/*
 * Turns a thumbnail aspect, one float, into a ratio label, a preset choice, a slider position and
 * a preview rectangle, and loads and saves the thumbnail appearance settings. The aspect is height
 * over width up to 1; above 1 it is 2 minus width over height, so 0.75 is 4:3 and 1.25 is 3:4. The
 * label and the preview both rely on that folding. Load fills each value together with a loaded
 * copy, and Save writes where the two differ.
 */
#include "OptionsDialog/ThumbnailAspect.h"

#include <cwchar>
#include <type_traits>

#include "Options/Options.h"

// Splits off the whole part and closes in on the rest from both sides. For 0.75 the bounds 0/1 and
// 1/1 become 3/4 and 4/5 in one step; the lower one then fits, giving p = 3 and q = 4.
void ApproximateAspectFraction(float x, int* p, int* q) {
    const int n = int(x);
    const float fr = float(x - float(n));
    // Lower bound d/e, upper bound f/g; the answer is the upper bound unless the lower one is
    // already within the tolerance.
    long d = 0, e = 1, f = 1, g = 1;
    for (int i = 0; i < 100; ++i) {
        // These two checks also protect the divisions below: past them both differences are above
        // zero.
        if (f - g * fr < 0.005f * g) break;
        if (e * fr - d < 0.005f * e) {
            f = d;
            g = e;
            break;
        }
        // Even steps add the upper bound to the lower one k times, as often as the result stays at
        // or below fr; one more addition overshoots and becomes the new upper bound. Odd steps do
        // the mirror image.
        if (i % 2 == 0) {
            const long k = long((e * fr - d) / (f - g * fr));
            const long nf = d + (k + 1) * f, ng = e + (k + 1) * g;
            // Leaves before anything is assigned, so the upper bound from the previous step is the
            // answer.
            if (nf > 65536 || ng > 65536) break;
            d += k * f;
            e += k * g;
            f = nf;
            g = ng;
        } else {
            const long k = long((f - g * fr) / (e * fr - d));
            const long nd = f + (k + 1) * d, ne = g + (k + 1) * e;
            if (nd > 32768 || ne > 65536) break;
            f += k * d;
            g += k * e;
            d = nd;
            e = ne;
        }
    }
    *p = int(f + n * g);
    *q = int(g);
}

std::wstring AspectRatioLabel(float aspect) {
    int p = 0, q = 1;
    const bool portrait = aspect > 1.0f;
    // Unfolds a portrait aspect first: 1.25 becomes 0.75, so p:q prints 3:4, while a plain 0.75
    // prints q:p, 4:3.
    ApproximateAspectFraction(portrait ? 2.0f - aspect : aspect, &p, &q);
    wchar_t text[32];
    std::swprintf(text, 32, L"%d:%d", portrait ? p : q, portrait ? q : p);
    return text;
}

int AspectRatioChoice(float aspect) {
    if (IsNearAspect(aspect, kPortraitAspect)) return 1;
    if (IsNearAspect(aspect, kLandscapeAspect)) return 2;
    return 0;
}

int AspectSliderPosition(float aspect) { return int(double(aspect) * 100.0); }

// The rectangle's width alone sets the size; its height only serves to centre the cell. In a 100
// by 100 square at the origin, 0.75 gives a 100 by 75 cell at (1, 14), and 1.25 gives one 75 wide
// and 100 high.
PreviewCell PreviewCellIn(int left, int top, int right, int bottom, float aspect) {
    const int w0 = right - left;
    const int w = aspect <= 1.0f ? w0 : int((2.0f - aspect) * w0);
    const int h = aspect <= 1.0f ? int(w0 * aspect) : w0;
    const int cx = (left + right) / 2, cy = (top + bottom) / 2;
    return {cx - w / 2 + 1, cy - h / 2 + 1, w, h};
}

namespace {

template <class T>
void WriteIfChanged(OptionsPtr<CThumbnailOptions>& group, T current, T loaded, T CThumbnailOptions::*member,
                    bool& written) {
    if (current == loaded) return;
    auto lock = group.Lock();
    if (CThumbnailOptions* thumbs = lock.Get()) thumbs->*member = current;
    written = true;
}

}  // namespace

void CThumbnailAppearanceValues::Load(COptions& options) {
    OptionsPtr<CThumbnailOptions> group = options.GetThumbnailOptions();
    // Takes the lock anew for each member and yields that member type's zero value when there is
    // no group.
    auto read = [&](auto member) {
        auto lock = group.Lock();
        CThumbnailOptions* thumbs = lock.Get();
        return thumbs ? thumbs->*member : std::remove_reference_t<decltype(thumbs->*member)>{};
    };
    loadedAspect = aspect = read(&CThumbnailOptions::m_thumbAspect);
    loadedStyle = style = read(&CThumbnailOptions::m_showThumbStyle);
    loadedShadow = shadow = read(&CThumbnailOptions::m_showDropShadow);
    loadedBorder = border = read(&CThumbnailOptions::m_showThumbBorder);
    loadedBackground = background = read(&CThumbnailOptions::m_showThumbBackground);
    loadedOuterBorder = outerBorder = read(&CThumbnailOptions::m_showOuterBorder);
    loadedSpacingX = spacingX = read(&CThumbnailOptions::m_thumbSpacingX);
    loadedSpacingY = spacingY = read(&CThumbnailOptions::m_thumbSpacingY);
    loadedHighQuality = highQuality = read(&CThumbnailOptions::m_thumbHighQualityScaling);
}

// The loaded copies aren't refreshed here, so a second Save without a Load between them repeats
// the same writes.
bool CThumbnailAppearanceValues::Save(COptions& options) {
    OptionsPtr<CThumbnailOptions> group = options.GetThumbnailOptions();
    bool written = false;
    WriteIfChanged(group, aspect, loadedAspect, &CThumbnailOptions::m_thumbAspect, written);
    WriteIfChanged(group, style, loadedStyle, &CThumbnailOptions::m_showThumbStyle, written);
    WriteIfChanged(group, border, loadedBorder, &CThumbnailOptions::m_showThumbBorder, written);
    WriteIfChanged(group, background, loadedBackground, &CThumbnailOptions::m_showThumbBackground, written);
    WriteIfChanged(group, outerBorder, loadedOuterBorder, &CThumbnailOptions::m_showOuterBorder, written);
    WriteIfChanged(group, shadow, loadedShadow, &CThumbnailOptions::m_showDropShadow, written);
    WriteIfChanged(group, highQuality, loadedHighQuality, &CThumbnailOptions::m_thumbHighQualityScaling, written);
    if (spacingY != loadedSpacingY) {
        // One slider sets both: both are written, and only on a change of Y.
        auto lock = group.Lock();
        if (CThumbnailOptions* thumbs = lock.Get()) {
            thumbs->m_thumbSpacingX = spacingX;
            thumbs->m_thumbSpacingY = spacingY;
        }
        written = true;
    }
    return written;
}
