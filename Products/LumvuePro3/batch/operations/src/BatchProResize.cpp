/*
 * Works out, for one source image, the size of a canvas and of the image placed on it from the
 * resize settings of a batch profile, and moves those settings to and from the profile's XML.
 * Choices such as type, fit and resampling are held as integer codes, and the name table filled by
 * the constructor links them to the words used in the XML. ReadSettings fills the object through
 * its setters, GetXML writes the same attributes back, and GetTargetSize reads the fields without
 * changing them. The arithmetic stays in double until Usable has accepted both results.
 */
#include "BatchOperations/BatchProResize.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "BatchElementText.h"
#include "BatchProfiles/BatchParser.h"
#include "BatchProfiles/BatchText.h"
#include "ImageLib/DIB.h"

using batch::Attribute;
using batch::BoolToText;
using batch::DoubleToText;
using batch::IntToText;
using batch::Spaces;
using batch::StoreByName;

namespace {

// The sizes are worked out in double: every number a profile can hold then gives a number here,
// perhaps an infinity or NaN, and only a result that is a usable image size becomes an int.
struct Size2 {
    double cx, cy;
};

// x + 0.5 truncated toward zero, as the sizes have always been rounded.
double Nearest(double x) { return std::trunc(x + 0.5); }

// Whether the box is wider than the source, as tw ÷ th > W ÷ H compares in floating point, without
// dividing by a box height of 0 (which compares as an infinity of the width's sign).
bool Wider(double W, double H, double tw, double th) { return th != 0 ? tw / th > W / H : tw > 0; }

// One side is taken from the box as it is and the other follows from the source's proportions, so
// W and H must be positive. The box side that is not used has no influence on the result.
Size2 FitSize(double W, double H, int32_t fit, double tw, double th) {
    switch (fit) {
    case CBatchProResize::kFitWidthAndHeight:
        // The largest size that stays inside the box. A 4000 × 3000 source and an 800 × 500 box
        // compare as 1.6 > 1.33, so the height decides: 500 × 4000 ÷ 3000 is 666.67, giving 667 ×
        // 500.
        return Wider(W, H, tw, th) ? Size2{Nearest(th * W / H), th} : Size2{tw, Nearest(tw * H / W)};
    case CBatchProResize::kFitWidthOrHeight:
        // The opposite choice, which covers the box and may reach beyond it: the same source and
        // box give 800 × 600.
        return Wider(W, H, tw, th) ? Size2{tw, Nearest(tw * H / W)} : Size2{Nearest(th * W / H), th};
    case CBatchProResize::kFitWidth: return {tw, Nearest(tw * H / W)};
    case CBatchProResize::kFitHeight: return {Nearest(th * W / H), th};
    // An unknown fit gives 0 × 0, a size that Usable refuses.
    default: return {0, 0};
    }
}

// At least 1 × 1, and no larger than an image of the widest pixels a run holds (48-bit RGB, 64
// bits a pixel) can be; NaN fails every comparison.
bool Usable(const Size2& size) {
    // The accepted range is spelled out and then negated as a whole, so that NaN is refused.
    // Testing for the bad ranges one by one would let NaN through.
    if (!(size.cx >= 1 && size.cy >= 1 && size.cx <= INT32_MAX && size.cy <= INT32_MAX)) return false;
    // First in double: the 64-bit product of stride and height wraps for the largest sides
    // (2^31 - 1 by 2^30 + 1 at 8 bytes a pixel is 2^64 and 8.6 GB), and a wrapped size would pass.
    if (size.cx * size.cy * 8 > double(kMaxDibImageBytes)) return false;
    // The range test above makes both casts exact for these whole numbers. A byte count of 0 is
    // refused just like one above the limit.
    const uint64_t bytes = DibImageSize(int64_t(size.cx), int64_t(size.cy), 64);
    return bytes != 0 && bytes <= kMaxDibImageBytes;
}

// Call this only on a size that Usable has accepted, since converting a double outside the range
// of int32_t is undefined in C++.
SIZE ToSize(const Size2& size) { return SIZE{int32_t(size.cx), int32_t(size.cy)}; }

}  // namespace

// All settings share one name table, and GetName is given nothing but the code, so a code must not
// be used by two different settings.
CBatchProResize::CBatchProResize() {
    SetDefaults();
    static constexpr struct {
        const wchar_t* name;
        int32_t value;
    } kNames[] = {
        {L"megapixels", kMegapixels},
        {L"percent", kPercent},
        {L"pixel dimensions", kPixelDimensions},
        {L"print dimensions", kPrintDimensions},
        {L"inches", kInches},
        {L"mm", kMillimetres},
        {L"cm", kCentimetres},
        {L"width", kFitWidth},
        {L"height", kFitHeight},
        {L"width and height", kFitWidthAndHeight},
        {L"width or height", kFitWidthOrHeight},
        {L"box", kBox},
        {L"triangle", kTriangle},
        {L"bicubic", kBicubic},
        {L"bell", kBell},
        {L"b-spline", kBSpline},
        {L"lanczos", kLanczos},
        {L"mitchell", kMitchell},
        {L"vavirire", kVavirire},
        {L"reduce", kReduceOnly},
        {L"enlarge", kEnlargeOnly},
        {L"reduce or enlarge", kReduceOrEnlarge},
        {L"original", kOriginal},
        {L"add bars", kAddBars},
        {L"stretch", kStretch},
    };
    // GetXML writes these same words, so renaming one means that profiles saved with the old word
    // no longer match the table.
    for (const auto& entry : kNames) AddName(entry.name, entry.value);
}

CBatchProResize& CBatchProResize::operator=(const CBatchProResize& source) {
    CopyFrom(&source);
    return *this;
}

// Resets the sizes and choices but leaves the activated flag alone.
void CBatchProResize::SetDefaults() {
    m_nType = kMegapixels;
    m_dMegapixels = 1.0;
    m_nPixelWidth = 800;
    m_nPixelHeight = 600;
    m_dPercentWidth = m_dPercentHeight = 100.0;
    m_dPrintWidth = 6.0;
    m_dPrintHeight = 4.0;
    // With the 6 × 4 inches above, this makes a print box of 600 × 400 pixels.
    m_nPrintResolution = 100;
    m_nPrintUnit = kInches;
    m_nFit = kFitWidthAndHeight;
    m_nReduceEnlarge = kReduceOrEnlarge;
    m_nAspectHandling = kOriginal;
    // Carried along with the settings; GetTargetSize does not consult it.
    m_nResampling = kLanczos;
    m_barRed = m_barGreen = m_barBlue = 255;
}

// A null source or the object itself leaves everything as it is. Assignment and Clone both rely on
// this list, so a new field has to be added here or copies will keep its default or old value.
void CBatchProResize::CopyFrom(const CBatchProResize* source) {
    if (!source || source == this) return;
    CBatchProOperation::CopyFrom(source);
    m_nType = source->m_nType;
    m_dMegapixels = source->m_dMegapixels;
    m_nPixelWidth = source->m_nPixelWidth;
    m_nPixelHeight = source->m_nPixelHeight;
    m_dPercentWidth = source->m_dPercentWidth;
    m_dPercentHeight = source->m_dPercentHeight;
    m_dPrintWidth = source->m_dPrintWidth;
    m_dPrintHeight = source->m_dPrintHeight;
    m_nPrintResolution = source->m_nPrintResolution;
    m_nPrintUnit = source->m_nPrintUnit;
    m_nFit = source->m_nFit;
    m_nReduceEnlarge = source->m_nReduceEnlarge;
    m_nAspectHandling = source->m_nAspectHandling;
    m_nResampling = source->m_nResampling;
    m_barRed = source->m_barRed;
    m_barGreen = source->m_barGreen;
    m_barBlue = source->m_barBlue;
}

std::unique_ptr<CBatchProResize> CBatchProResize::Clone() const {
    // If the object cannot be allocated the result is an empty pointer, not an exception from new,
    // so callers have to test it.
    std::unique_ptr<CBatchProResize> copy(new (std::nothrow) CBatchProResize);
    if (copy) copy->CopyFrom(this);
    return copy;
}

// Returns false when the settings give no usable size, and then writes neither output. The canvas
// is the outer size and the image the inner one; they differ when bars are added. Either pointer
// may be null if the caller does not need that size.
bool CBatchProResize::GetTargetSize(int32_t width, int32_t height, SIZE* canvas, SIZE* image) const {
    // The divisions by H and by W further down rely on both sides being positive.
    if (width <= 0 || height <= 0) return false;
    const double W = width, H = height;
    Size2 outer{}, inner{};
    double tw = 0, th = 0;
    switch (m_nType) {
    case kMegapixels: {
        // Solves width × height = P for the source's proportions. For 4000 × 3000 and 1 megapixel,
        // 1000000 ÷ 1.3333 is 750000, its root gives a height of 866.03, and P ÷ h gives a width
        // of 1154.70, so the target is 1155 × 866.
        const double P = m_dMegapixels * 1000000.0;
        // No height for 0 megapixels or fewer (the root of a negative number is NaN).
        const double h = std::sqrt(P / (W / H));
        if (!(h > 0)) return false;
        const Size2 target{Nearest(P / h), Nearest(h)};
        const Size2 source{W, H};
        switch (m_nReduceEnlarge) {
        // One side past the source is enough to keep the source size. For an 800 × 600 source and
        // 1 megapixel the target is again 1155 × 866, so "reduce" keeps 800 × 600 while "enlarge"
        // takes the target.
        case kReduceOnly: outer = target.cx > W || target.cy > H ? source : target; break;
        case kEnlargeOnly: outer = target.cx < W || target.cy < H ? source : target; break;
        case kReduceOrEnlarge: outer = target; break;
        default: return false;
        }
        // The target already has the source's proportions up to rounding, so the fit and the
        // aspect handling are not consulted for megapixels.
        inner = outer;
        break;
    }
    case kPercent:
        // Percentages are applied directly: neither the fit nor the choice between reduce and
        // enlarge plays a part here.
        outer = {Nearest(W * m_dPercentWidth / 100), Nearest(H * m_dPercentHeight / 100)};
        if (m_nAspectHandling == kAddBars) {
            // The smaller percentage scales both sides of the image, which keeps its proportions
            // and keeps it within the canvas. A 1000 × 800 source at 50 and 100 percent gets a 500
            // × 800 canvas and a 500 × 400 image.
            const double m = std::min(m_dPercentWidth, m_dPercentHeight);
            inner = {Nearest(W * m / 100), Nearest(H * m / 100)};
        } else {
            // Without bars the image fills the canvas, so unequal percentages change its
            // proportions.
            inner = outer;
        }
        break;
    case kPixelDimensions:
    case kPrintDimensions: {
        if (m_nType == kPixelDimensions) {
            tw = m_nPixelWidth, th = m_nPixelHeight;
        } else {
            double inches;
            switch (m_nPrintUnit) {
            case kInches: inches = 1; break;
            case kMillimetres: inches = 0.03937008; break;
            case kCentimetres: inches = 0.3937008; break;
            default: return false;
            }
            // The unit factor converts to inches and the resolution converts inches to pixels: 100
            // mm at 300 dots per inch is 100 × 0.03937008 × 300 = 1181.1, so 1181 pixels.
            tw = Nearest(m_dPrintWidth * inches * m_nPrintResolution);
            th = Nearest(m_dPrintHeight * inches * m_nPrintResolution);
        }
        // Each dimension is limited on its own.
        switch (m_nReduceEnlarge) {
        // With both box sides at or below the source, FitSize cannot enlarge, whichever fit is
        // chosen; the next case is the mirror image. For a 1000 × 500 source an 800 × 600 box
        // becomes 800 × 500, and "width and height" then gives 800 × 400.
        case kReduceOnly: tw = std::min(tw, W), th = std::min(th, H); break;
        case kEnlargeOnly: tw = std::max(tw, W), th = std::max(th, H); break;
        case kReduceOrEnlarge: break;
        default: return false;
        }
        const Size2 F = FitSize(W, H, m_nFit, tw, th);
        switch (m_nAspectHandling) {
        // The canvas takes the fitted size too, so no part of the box is left over.
        case kOriginal: outer = inner = F; break;
        case kAddBars:
            // Only "width and height" leaves room for bars.
            inner = F;
            switch (m_nFit) {
            // The canvas keeps the full box. The 4000 × 3000 source in an 800 × 500 box leaves 800
            // - 667 = 133 columns for bars.
            case kFitWidthAndHeight: outer = {tw, th}; break;
            case kFitWidthOrHeight: outer = F; break;
            case kFitWidth: outer = {tw, F.cy}; break;
            case kFitHeight: outer = {F.cx, th}; break;
            default: return false;
            }
            break;
        case kStretch:
            // A width-only or height-only stretch keeps the source's other dimension.
            switch (m_nFit) {
            case kFitWidthAndHeight: outer = {tw, th}; break;
            // This fit is not stretched: it gives the same result as with the original aspect.
            case kFitWidthOrHeight: outer = F; break;
            case kFitWidth: outer = {tw, H}; break;
            case kFitHeight: outer = {W, th}; break;
            default: return false;
            }
            inner = outer;
            break;
        default: return false;
        }
        break;
    }
    default: return false;
    }
    // Both sizes are checked before either is written. The image can fail alone: a 1000 × 1 source
    // in a 100 × 100 box has a height of 0.1, which rounds to 0, although the canvas would be
    // fine.
    if (!Usable(outer) || !Usable(inner)) return false;
    if (canvas) *canvas = ToSize(outer);
    if (image) *image = ToSize(inner);
    return true;
}

COLORREF CBatchProResize::GetBarColor() const { return RGB(m_barRed, m_barGreen, m_barBlue); }

// Takes a packed colour apart into the three fields that GetBarColor joins again; each ends up
// between 0 and 255.
void CBatchProResize::SetBarColor(COLORREF color) {
    m_barRed = GetRValue(color);
    m_barGreen = GetGValue(color);
    m_barBlue = GetBValue(color);
}

// In this and the following setters the last argument equals the value SetDefaults gives the same
// field, so change the two together.
bool CBatchProResize::SetTypeByName(std::wstring_view text) { return StoreByName(*this, text, m_nType, kMegapixels); }
bool CBatchProResize::SetPrintUnitByName(std::wstring_view text) {
    return StoreByName(*this, text, m_nPrintUnit, kInches);
}
bool CBatchProResize::SetFitByName(std::wstring_view text) {
    return StoreByName(*this, text, m_nFit, kFitWidthAndHeight);
}
bool CBatchProResize::SetReduceEnlargeByName(std::wstring_view text) {
    return StoreByName(*this, text, m_nReduceEnlarge, kReduceOrEnlarge);
}
bool CBatchProResize::SetAspectHandlingByName(std::wstring_view text) {
    return StoreByName(*this, text, m_nAspectHandling, kOriginal);
}
bool CBatchProResize::SetResamplingByName(std::wstring_view text) {
    return StoreByName(*this, text, m_nResampling, kLanczos);
}

// Writes the values of each resize type, not just the selected one, so that switching the type
// later finds its old numbers. Element and attribute names must agree with the keys in
// ReadSettings.
std::wstring CBatchProResize::GetXML(int indent) {
    const std::wstring n = Spaces(indent), n4 = Spaces(indent + 4);
    // "activated" in lower case, unlike every other operation's element.
    return n + L"<Resize" + Attribute(L"activated", BoolToText(IsEnabled())) + Attribute(L"type", GetName(m_nType)) +
           Attribute(L"resampling", GetName(m_nResampling)) + Attribute(L"reduce-enlarge", GetName(m_nReduceEnlarge)) +
           Attribute(L"aspect-handling", GetName(m_nAspectHandling)) + Attribute(L"fit", GetName(m_nFit)) + L">\n" +
           n4 + L"<BarColor" + Attribute(L"red", IntToText(m_barRed)) + Attribute(L"green", IntToText(m_barGreen)) +
           Attribute(L"blue", IntToText(m_barBlue)) + L"/>\n" + n4 + L"<MegaPixels" +
           Attribute(L"megapixels", DoubleToText(m_dMegapixels)) + L"/>\n" + n4 + L"<Percent" +
           Attribute(L"width", DoubleToText(m_dPercentWidth)) + Attribute(L"height", DoubleToText(m_dPercentHeight)) +
           L"/>\n" + n4 + L"<PixelDimensions" + Attribute(L"width", IntToText(m_nPixelWidth)) +
           Attribute(L"height", IntToText(m_nPixelHeight)) + L"/>\n" + n4 + L"<PrintDimensions" +
           Attribute(L"width", DoubleToText(m_dPrintWidth)) + Attribute(L"height", DoubleToText(m_dPrintHeight)) +
           Attribute(L"unit", GetName(m_nPrintUnit)) + Attribute(L"dpi", IntToText(m_nPrintResolution)) + L"/>\n" + n +
           L"</Resize>\n";
}

void CBatchProResize::Dump() {
    batch::TraceLine(L"[BatchProResize] Batch ProResize :");
    batch::Trace(L"[BatchProResize] Activated = %d", IsEnabled());
    // The temporary string from GetName lives until the end of the full statement, so its pointer
    // is valid throughout the call.
    batch::Trace(L"[BatchProResize] Type = %ls", GetName(m_nType).c_str());
    batch::Trace(L"[BatchProResize] Megapixels = %f", m_dMegapixels);
    batch::Trace(L"[BatchProResize] Pixel width = %d", m_nPixelWidth);
    batch::Trace(L"[BatchProResize] Pixel height = %d", m_nPixelHeight);
    batch::Trace(L"[BatchProResize] Percent width = %f", m_dPercentWidth);
    batch::Trace(L"[BatchProResize] Percent height = %f", m_dPercentHeight);
    batch::Trace(L"[BatchProResize] Print width = %f", m_dPrintWidth);
    batch::Trace(L"[BatchProResize] Print height = %f", m_dPrintHeight);
    batch::Trace(L"[BatchProResize] Print resolution = %d", m_nPrintResolution);
    batch::Trace(L"[BatchProResize] Print unit = %ls", GetName(m_nPrintUnit).c_str());
    batch::Trace(L"[BatchProResize] Fit = %ls", GetName(m_nFit).c_str());
    batch::Trace(L"[BatchProResize] Reduce or enlarge = %ls", GetName(m_nReduceEnlarge).c_str());
    batch::Trace(L"[BatchProResize] Aspect handling = %ls", GetName(m_nAspectHandling).c_str());
    batch::Trace(L"[BatchProResize] Resampling = %ls", GetName(m_nResampling).c_str());
    batch::Trace(L"[BatchProResize] Bar color = %d, %d, %d", m_barRed, m_barGreen, m_barBlue);
}

BatchProResizeImpl::BatchProResizeImpl()
    : CBatchOperationReader(L"BatchProResizeImpl", std::wstring(kBatchProcessKeyPath) + L".Resize") {}

void BatchProResizeImpl::ReadSettings() {
    // The cast is unchecked, so this reader must be bound to a CBatchProResize.
    auto& r = *static_cast<CBatchProResize*>(Target());
    // Read by its own key because this element spells the attribute in lower case; the rotate and
    // text overlay readers call ReadActivated instead.
    ReadBool(L"@activated", [&r](int32_t v) { r.SetEnabled(v); });
    ReadString(L"@type", [&r](const std::wstring& v) { return r.SetTypeByName(v); });
    ReadString(L"@resampling", [&r](const std::wstring& v) { return r.SetResamplingByName(v); });
    ReadString(L"@reduce-enlarge", [&r](const std::wstring& v) { return r.SetReduceEnlargeByName(v); });
    ReadString(L"@aspect-handling", [&r](const std::wstring& v) { return r.SetAspectHandlingByName(v); });
    ReadString(L"@fit", [&r](const std::wstring& v) { return r.SetFitByName(v); });
    // In these keys a dot leads to a child element and the at sign names an attribute, matching
    // the nesting that GetXML writes.
    ReadDouble(L".MegaPixels@megapixels", [&r](double v) { r.SetMegapixels(v); });
    ReadDouble(L".Percent@width", [&r](double v) { r.SetPercentWidth(v); });
    ReadDouble(L".Percent@height", [&r](double v) { r.SetPercentHeight(v); });
    ReadInt(L".PixelDimensions@width", [&r](int32_t v) { r.SetPixelWidth(v); });
    ReadInt(L".PixelDimensions@height", [&r](int32_t v) { r.SetPixelHeight(v); });
    ReadDouble(L".PrintDimensions@width", [&r](double v) { r.SetPrintWidth(v); });
    ReadDouble(L".PrintDimensions@height", [&r](double v) { r.SetPrintHeight(v); });
    ReadString(L".PrintDimensions@unit", [&r](const std::wstring& v) { return r.SetPrintUnitByName(v); });
    ReadInt(L".PrintDimensions@dpi", [&r](int32_t v) { r.SetPrintResolution(v); });
    ReadInt(L".BarColor@red", [&r](int32_t v) { r.SetBarRed(v); });
    ReadInt(L".BarColor@green", [&r](int32_t v) { r.SetBarGreen(v); });
    ReadInt(L".BarColor@blue", [&r](int32_t v) { r.SetBarBlue(v); });
}

// Links the element name to the factory for this reader; the name has to equal the tag written by
// GetXML.
bool RegisterBatchProResizeReader() { return RegisterBatchReader(L"Resize", &BatchProResizeImpl::Make); }
