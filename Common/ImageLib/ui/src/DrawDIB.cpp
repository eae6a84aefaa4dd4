/*
 * Draws pictures onto wxWidgets device contexts, whole, in part or through a chosen scaling path.
 * Sources without pixels are refused, and formats 48 and 80 are first converted to 24 bits. Most
 * drawing then goes to the EffectsUI functions, while a display transform takes a route of its
 * own: rows are scaled, transformed and only then put on the context. Vector pages are rendered
 * into a new 24-bit picture. The drawing functions return 1 when something was drawn and 0
 * otherwise.
 */
#include "ImageLibUI/DrawDIB.h"

#include "EffectsUI/DrawImage.h"
#include "EffectsUI/ScaledDrawingDC.h"
#include "Effects/DisplayRows.h"
#include "FoundationUI/SystemUI.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/DIBManager.h"
#include "ImageOps/DisplayOps.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <cstring>

namespace {

bool HasPixels(const CDIBPtr& image) { return !image.IsNull() && image->GetBitmapInfo() && image->GetBits(); }

// Devices take 8 bits a channel: wide images are drawn through a 24-bit copy.
CDIBPtr Drawable(const CDIBPtr& image) {
    // Other formats return the same picture without a copy. A conversion may yield null, so
    // callers check the result before touching its header or bits.
    switch (image->GetPixelFormat()) {
    case 48: return ConvertImage48To24(image);
    case 80: return ConvertGray16To24(image);
    default: return image;
    }
}

int DrawWhole(wxDC& dc, const CDIBPtr& image, int x, int y) {
    const int w = image->GetWidth(), h = image->GetHeight();
    return IP_DrawImage(dc, x, y, w, h, &image->GetBitmapInfo()->bmiHeader, image->GetBits(), 0, 0, w, h, 0) > 0;
}

// The rows of one paint path, through the transform, then onto the context.
int DrawTransformed(PaintPath path, wxDC& dc, int x, int y, int width, int height, const DrawSource& source,
                    const ExposureWarning& warning, const GammaTable* gamma, const DisplayTransform& transform,
                    ScaledRows* kept) {
    ScaledRows rows;
    int made = 0;
    switch (path) {
    case PaintPath::Replicate: made = DrawReplicated(rows, source, width, height, warning, gamma); break;
    case PaintPath::InterpolateA: made = DrawLinear(rows, source, width, height, gamma); break;
    case PaintPath::InterpolateB: made = DrawCubic(rows, source, width, height, gamma); break;
    // Any path other than the three above is drawn by reduction. Only this path and Replicate take
    // the exposure warning.
    default: made = DrawReduced(rows, source, width, height, warning, gamma); break;
    }
    if (!made)
        return 0;
    // The transform runs after scaling, so it works on the rows of the output size and leaves the
    // source picture unchanged.
    TransformRows(rows, transform);
    const int drawn = PutScaledRows(dc, x, y, rows);
    // The rows are moved out last because PutScaledRows still needs them. The caller receives them
    // already transformed, even when putting them on the context failed; when no rows were made,
    // kept is untouched.
    if (kept)
        *kept = std::move(rows);
    return drawn > 0;
}

}  // namespace

int DrawDIB(const CDIBPtr& image, wxDC& dc, const RECT& rect, int stretchMode) {
    if (!HasPixels(image))
        return 0;
    const CDIBPtr drawable = Drawable(image);
    if (drawable.IsNull())
        return 0;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    // An exact fit needs no scaling and skips the intermediate bitmap.
    if (width == drawable->GetWidth() && height == drawable->GetHeight())
        return DrawWhole(dc, drawable, rect.left, rect.top);
    if (width <= 0 || height <= 0)
        return 0;
    wxBitmap whole(drawable->GetWidth(), drawable->GetHeight(), 24);
    {
        // The scope ends the memory DC so that the bitmap is free again before ConvertToImage
        // reads it.
        wxMemoryDC memory(whole);
        if (!DrawWhole(memory, drawable, 0, 0))
            return 0;
    }
    // Only stretch mode 4 selects high quality scaling; other values, including those below it,
    // get normal quality.
    const wxImage stretched = whole.ConvertToImage().Scale(
        width, height, stretchMode == 4 ? wxIMAGE_QUALITY_HIGH : wxIMAGE_QUALITY_NORMAL);
    dc.DrawBitmap(wxBitmap(stretched, 24), rect.left, rect.top);
    return 1;
}

int DrawDIBResampled(const CDIBPtr& image, wxDC& dc, const RECT& rect) {
    // The zero source width and height make DrawDIBPart use the whole picture.
    return DrawDIBPart(image, dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, 0, 0, 0, 0, 1);
}

int DrawDIBPart(const CDIBPtr& image, wxDC& dc, int x, int y, int width, int height, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, int) {
    if (!HasPixels(image))
        return 0;
    const CDIBPtr drawable = Drawable(image);
    if (drawable.IsNull())
        return 0;
    // A source width or height of 0 stands for the full one, each on its own: width 0 with height
    // 50 takes 50 rows at full width.
    return IP_DrawImage(dc, x, y, width, height, &drawable->GetBitmapInfo()->bmiHeader, drawable->GetBits(), sourceX,
                        sourceY, sourceWidth ? sourceWidth : drawable->GetWidth(),
                        sourceHeight ? sourceHeight : drawable->GetHeight(), 0) > 0;
}

int DrawDIBPartBy(PaintPath path, const CDIBPtr& image, wxDC& dc, const RECT& dest, const RECT& source,
                  const ClippingMarks& marks, const GammaTable* gamma, ScaledRows* kept,
                  const DisplayTransform* transform) {
    const int width = dest.right - dest.left, height = dest.bottom - dest.top;
    const int sourceWidth = source.right - source.left, sourceHeight = source.bottom - source.top;
    if (path == PaintPath::Copy && transform)
        path = PaintPath::Replicate;  // the rows must pass through the transform
    // A plain copy ignores the marks and gamma and leaves kept unfilled.
    if (path == PaintPath::Copy)
        return DrawDIBPart(image, dc, dest.left, dest.top, width, height, source.left, source.top, sourceWidth,
                           sourceHeight);
    if (!HasPixels(image))
        return 0;
    const CDIBPtr drawable = Drawable(image);
    if (drawable.IsNull())
        return 0;
    const BITMAPINFOHEADER* header = &drawable->GetBitmapInfo()->bmiHeader;
    const uint8_t* bits = drawable->GetBits();
    // Indexed pictures draw through their colour table, completed to 256 entries.
    RGBQUAD palette[256] = {};
    // The colour table starts right behind the header, at biSize. Entries it does not supply stay
    // zero: with 16 colours, entries 16 to 255 are black. Deeper pictures pass an all-zero
    // palette.
    if (header->biBitCount <= 8)
        std::memcpy(palette, reinterpret_cast<const uint8_t*>(header) + header->biSize,
                    sizeof(RGBQUAD) * size_t(GetHeaderNumColors(header)));
    const int x = dest.left, y = dest.top, left = source.left, top = source.top;
    const int low = marks.shadows, high = marks.highlights;
    // With a transform, every path can fill kept. Without one, only the area average below does.
    if (transform)
        return DrawTransformed(path, dc, x, y, width, height,
                               DrawSource{header, bits, palette, left, top, sourceWidth, sourceHeight, 0},
                               ExposureWarning{low, high, marks.shadowThreshold, marks.highlightThreshold}, gamma,
                               *transform, kept);
    switch (path) {
    case PaintPath::Replicate:
        return DrawPixelReplicated(dc, x, y, width, height, header, bits, palette, left, top, sourceWidth,
                                   sourceHeight, 0, low, high, marks.shadowThreshold, marks.highlightThreshold,
                                   gamma) > 0;
    case PaintPath::InterpolateA:
        return DrawInterpolatedA(dc, x, y, width, height, header, bits, palette, left, top, sourceWidth, sourceHeight,
                                 0, gamma) > 0;
    case PaintPath::InterpolateB:
        return DrawInterpolatedB(dc, x, y, width, height, header, bits, palette, left, top, sourceWidth, sourceHeight,
                                 0, gamma) > 0;
    default:
        return DrawAreaAverage(dc, x, y, width, height, header, bits, palette, left, top, sourceWidth, sourceHeight,
                               0, low, high, marks.shadowThreshold, marks.highlightThreshold, gamma, kept,
                               kept ? 1 : 0) > 0;
    }
}

CImagePtr& MakeDisplayDIB(CImagePtr& result, const CDIBPtr& source, int fixedPalette, int reserved1, int reserved2) {
    // Calls the overload that takes a depth, passing the screen's current colour depth.
    return MakeDisplayDIB(result, source, fixedPalette, GetScreenColorDepth(), reserved1, reserved2);
}

CDIBPtr RenderVectorPage(HENHMETAFILE page, SIZE size) {
    CDIBManagerPtr manager = GetDIBManager();
    // A missing manager or page gives a null picture, as does a failed creation. The size is not
    // checked here, so the lens code tests it before calling.
    CDIBPtr picture = manager && page ? manager->CreateDIB(size.cx, size.cy, 24) : CDIBPtr();
    if (picture.IsNull())
        return picture;
    const wxColour paper = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    // The page is drawn over this background, so the fill has to come before Render. Pixels are
    // stored blue, green, red.
    for (int y = 0; y < size.cy; ++y) {
        uint8_t* row = picture->GetScanLine(y);
        for (int x = 0; x < size.cx; ++x)
            row[3 * x] = paper.Blue(), row[3 * x + 1] = paper.Green(), row[3 * x + 2] = paper.Red();
    }
    // A failed rendering drops the picture, so the caller gets null and not a blank or half-drawn
    // page.
    if (!page->Render(*picture))
        picture.Release();
    return picture;
}
