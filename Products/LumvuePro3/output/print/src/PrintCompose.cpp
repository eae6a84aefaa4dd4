// The page builders of the full page and the contact sheet, their page arithmetic and the reset
// of a kind's record. They run on the composition worker and poll its stop flag before each item.
#include <algorithm>
#include <cmath>
#include <memory>

#include "Metadata/ExifMetadata.h"
#include "Print/PrintDlgCore.h"
#include "Print/PrintText.h"
#include "Win/MulDiv.h"

namespace {

// Every thumbnail cell is at least this much wider and higher than its spacing and frame.
constexpr int kMinimumCellPitch = 32;
constexpr uint16_t kExifXResolution = 282, kExifYResolution = 283, kExifResolutionUnit = 296;
constexpr int kUnitCentimetre = 3;

bool IsResolution(double dpi) { return dpi >= kMinImageResolution && dpi <= kMaxImageResolution; }

// Sizes of the full page's size options 2 to 5, in inches.
struct PrintSize {
    double width, height;
};
// Indexed by the size option minus 2, so option 2 is 5 by 3.5 and option 5 is 8 by 10. Only the
// last is portrait, which is why the automatic rotation has a case of its own for option 5.
constexpr PrintSize kFixedSizes[] = {{5, 3.5}, {6, 4}, {7, 5}, {8, 10}};
enum FullPageSize { kActualSize = 1, kFitToPage = 6, kCustomSize = 7 };

UINT AlignmentFlags(int align) {
    switch (align) {
    case 1: return kDrawCenter;
    case 2: return kDrawRight;
    default: return kDrawLeft;
    }
}


// The pages of each print image, its prints per image times the file's pages, in order.
template <class Place>
bool ForEachPrint(CPrintImageTable& images, int prints, const std::atomic<bool>& stop, Place&& place) {
    // Two prints of a three-page file come as pages 0, 1, 2, 0, 1, 2. False means either a stop or
    // an item that `place` refused; a caller that must tell them apart keeps its own flag, as
    // ComposeContactSheet does with `fits`.
    for (int i = 0; i < images.GetCount(); ++i) {
        CPrintImage* image = images.GetAt(i);
        // A null entry is passed over but keeps its number, so `i` stays the index into the image
        // table.
        if (!image) continue;
        CPrintImageLock lock(*image);
        if (!image->IsPageInfoComplete()) image->ReadAllPageInfo();
        const int filePages = image->GetPageCount();
        for (int copy = 0; copy < prints; ++copy) {
            for (int filePage = 0; filePage < filePages; ++filePage) {
                if (stop.load(std::memory_order_acquire)) return false;
                if (!place(*image, i, filePage)) return false;
            }
        }
    }
    return true;
}

}  // namespace

// Five percent of the length, kept between 6 and 100, plus a seventh of that: 400 gives 20 + 2 =
// 22, and the result lies between 6 and 114.
int CPrintDlgCore::ShadowAllowance(int length) {
    const int c = std::clamp(int(std::floor(0.05 * length)), 6, 100);
    return c + c / 7;
}

// In pixels from the paper's top left corner. With paper 5100 wide at 600 dpi and side margins of
// 0.5 inch, left is 300 and right is 300 + 5100 - 600 = 4800. Layouts share the margins of the
// full page.
RECT CPrintDlgCore::PrintableRect() const {
    const PageSettingsHead& s = m_printKind == kPrintFullPage || m_printKind == kPrintLayout
                                    ? static_cast<const PageSettingsHead&>(m_fullPageSettings)
                                    : m_contactSheetSettings;
    // Files take their margins as pixels.
    const double dx = m_printKind == kPrintContactSheetOutput ? 1.0 : m_page.resolution.cx;
    const double dy = m_printKind == kPrintContactSheetOutput ? 1.0 : m_page.resolution.cy;
    RECT r;
    r.left = LONG(s.MarginLeft * dx);
    r.top = LONG(s.MarginTop * dy);
    r.right = r.left + m_page.paper.cx - LONG((s.MarginLeft + s.MarginRight) * dx);
    r.bottom = r.top + m_page.paper.cy - LONG((s.MarginTop + s.MarginBottom) * dy);
    return r;
}

void CPrintDlgCore::UseOutputPageSize() {
    m_page.paper = m_contactSheetSettings.siOutputPage;
    m_page.resolution = {kOutputPageResolution, kOutputPageResolution};
}

// Returns true only when the paper size really changed, and OnPageSizeChanged runs only then. The
// resolution stays as it is, unlike in UseOutputPageSize.
bool CPrintDlgCore::AdoptOutputPageSize() {
    const SIZE output = m_contactSheetSettings.siOutputPage;
    if (m_printKind != kPrintContactSheetOutput || (output.cx == m_page.paper.cx && output.cy == m_page.paper.cy))
        return false;
    m_page.paper = output;
    OnPageSizeChanged();
    return true;
}

// Always sets both values: from the Exif tags, else from the image, else the default. A pair is
// taken whole or not at all, so x and y never come from different sources.
void CPrintDlgCore::ImageResolution(CPrintImage& image, int filePage, double& x, double& y) {
    x = y = kDefaultImageResolution;
    if (ExifMetadata* exif = image.GetExifMetadata(filePage)) {
        const ExifMetadataItem* tx = exif->FindTag(kExifXResolution);
        const ExifMetadataItem* ty = exif->FindTag(kExifYResolution);
        const ExifMetadataItem* unit = exif->FindTag(kExifResolutionUnit);
        double ex = 0, ey = 0;
        int32_t u = 0;
        if (tx && ty && unit && tx->GetDouble(ex) && ty->GetDouble(ey) && unit->GetInt(u)) {
            if (u == kUnitCentimetre) {
                // Per centimetre to per inch, with the fraction cut off: 118 becomes 299.72 and
                // then 299.
                ex = std::trunc(ex * 2.54);
                ey = std::trunc(ey * 2.54);
            }
            if (IsResolution(ex) && IsResolution(ey)) {
                x = ex;
                y = ey;
                return;
            }
        }
    }
    double fx = 0, fy = 0;
    if (image.GetResolution(filePage, fx, fy) && fx > 1 && fy > 1 && IsResolution(fx) && IsResolution(fy)) {
        x = fx;
        y = fy;
    }
}

std::wstring CPrintDlgCore::ExpandCaption(const std::wstring& text, int imageIndex) const {
    return m_captionExpander ? m_captionExpander(text, imageIndex) : text;
}

bool CPrintDlgCore::ComposePages(ITextMeasure& measure, const CLayout* layout) {
    switch (m_printKind) {
    case kPrintFullPage: return ComposeFullPage(measure);
    case kPrintContactSheet:
    case kPrintContactSheetOutput: return ComposeContactSheet(measure);
    case kPrintLayout: return BuildLayoutPages(layout) != 0;
    default: return false;
    }
}

// Gives each print a page of its own and works out caption height, source area, rotation, size,
// aspect and position in that order, since each step uses what the earlier ones left. After a stop
// it returns false with the pages made so far still in the table, and OnPageRangeChanged is not
// called.
bool CPrintDlgCore::ComposeFullPage(ITextMeasure& measure) {
    m_noPages = false;
    m_pages.RemoveAll();
    m_pageCount = 0;
    const FullPageSettingsStruct& s = m_fullPageSettings;
    const RECT printable = PrintableRect();
    RECT area = printable;
    int remaining = area.bottom - area.top, ignored = 0;
    m_headerHeight = m_footerHeight = 0;
    MeasureHeaderFooter(measure, area, remaining, ignored);
    const int areaWidth = area.right - area.left, areaHeight = area.bottom - area.top;
    const SIZE dpi = m_page.resolution;
    const bool withCaption = !s.strCaptionText.empty() && s.fUseCaption;
    // Counted row by row: the remainder by 3 gives the column and the quotient the row, so 4 is
    // the centre and 5 the right edge at half height.
    const int position = std::clamp(int(s.nPosition), 0, 8);

    const bool done = ForEachPrint(m_images, m_printsPerImage, m_stopComposition,
                                   [&](CPrintImage& image, int index, int filePage) {
        auto placed = std::make_unique<PrintItemStruct>();
        PrintItemStruct& item = *placed;
        item.image = &image;
        item.path = image.m_path;
        item.sourceIndex = index;
        item.filePage = filePage;

        int captionHeight = 0;
        if (withCaption) {
            item.caption = ExpandCaption(s.strCaptionText, index);
            UINT format = AlignmentFlags(s.capAlign) | kDrawNoPrefix;
            // The font comes first: the line height and the wrapped height are both measured in
            // it.
            measure.SelectFont(PrintTextFont::kCaption);
            captionHeight = s.bCaptionNumLines ? s.CaptionNumLines * measure.LineHeight()
                                               : WrappedTextHeight(measure, item.caption, areaWidth, false);
            item.captionFormat = int(format | kDrawWordBreak | kDrawExternalLeading);
            m_captionFormat = UINT(item.captionFormat);
        }

        // The source: the file's page, or the request's crop within it.
        const int fileWidth = image.GetFileWidth(filePage), fileHeight = image.GetFileHeight(filePage);
        RECT source{0, 0, fileWidth, fileHeight};
        const RECT& crop = m_request.crop;
        // An empty crop means the whole page. A crop that lies outside the page ends up with a
        // width or height below 1 here and is skipped by the check that follows.
        if (crop.right > crop.left && crop.bottom > crop.top) {
            source = {std::max<LONG>(crop.left, 0), std::max<LONG>(crop.top, 0), std::min<LONG>(crop.right, fileWidth),
                      std::min<LONG>(crop.bottom, fileHeight)};
        }
        int sourceWidth = source.right - source.left, sourceHeight = source.bottom - source.top;
        // A picture that gives no size makes no page.
        if (sourceWidth < 1 || sourceHeight < 1) return true;

        // Turns the picture when its orientation differs from that of its target. The source sides
        // are swapped at once, so the sizing below works with the picture as it will stand on the
        // page. Options 2 to 4 are landscape sizes and keep `portrait` false.
        if (s.fIsAutoRotate) {
            bool portrait = false;
            switch (s.nSize) {
            case kActualSize: portrait = areaHeight > areaWidth; break;
            case 5: portrait = true; break;
            case kFitToPage: portrait = areaHeight - captionHeight > areaWidth; break;
            case kCustomSize: portrait = s.ySize > 0 && s.xSize / s.ySize < 1; break;
            default: break;
            }
            const bool tall = sourceHeight - sourceWidth >= 1;
            if (portrait != tall) {
                item.rotated = 1;
                std::swap(sourceWidth, sourceHeight);
            }
        }

        int w = 0, h = 0;
        switch (s.nSize) {
        case kActualSize: {
            double rx = 0, ry = 0;
            ImageResolution(image, filePage, rx, ry);
            // At scale 1 the image's own resolution rules: 3000 pixels at 300 dpi on a 600 dpi
            // printer become 6000. Any other scale starts from the screen's resolution: 960 pixels
            // at 96 dpi give 6000, and a scale of 0.5 makes that 3000.
            if (m_request.printScale == 1.0) {
                w = MulDiv(sourceWidth, dpi.cx, int(rx));
                h = MulDiv(sourceHeight, dpi.cy, int(ry));
            } else {
                w = int(MulDiv(sourceWidth, dpi.cx, m_screenResolution.cx) * m_request.printScale);
                h = int(MulDiv(sourceHeight, dpi.cy, m_screenResolution.cy) * m_request.printScale);
            }
            break;
        }
        case 2:
        case 3:
        case 4:
        case 5:
            w = int(kFixedSizes[s.nSize - 2].width * dpi.cx);
            h = int(kFixedSizes[s.nSize - 2].height * dpi.cy);
            break;
        case kCustomSize:
            w = int(s.xSize * dpi.cx);
            h = int(s.ySize * dpi.cy);
            break;
        default:
            w = areaWidth;
            h = areaHeight - captionHeight;
            break;
        }

        // Example: a 3000 by 2000 source in a 2400 by 1800 box has scales 0.8 and 0.9. Without
        // cropping the smaller wins and the height shrinks to 1600. With cropping the box stays
        // and the larger wins: the width scales to 2700, and cropX is 300 / 2700 / 2, about 0.056.
        // Actual size is left out, as both its sides already follow from the source.
        if (s.fMaintainAspect && s.nSize != kActualSize) {
            const double sx = double(w) / sourceWidth, sy = double(h) / sourceHeight;
            if (!s.fIsCropToFit) {
                if (sy > sx) h = int(sourceHeight * sx);
                else w = int(sourceWidth * sy);
            } else if (sy < sx) {
                const int scaled = int(sourceHeight * sx);
                if (scaled > 0) item.cropY = double(scaled - h) / scaled / 2;
            } else {
                const int scaled = int(sourceWidth * sy);
                if (scaled > 0) item.cropX = double(scaled - w) / scaled / 2;
            }
        }

        switch (position % 3) {
        case 0: item.x = area.left; break;
        case 1: item.x = area.left + (areaWidth - w) / 2; break;
        default: item.x = area.right - w; break;
        }
        switch (position / 3) {
        case 0: item.y = area.top; break;
        case 1: item.y = area.top + (areaHeight - h) / 2; break;
        default: item.y = printable.bottom - h; break;
        }
        item.width = w;
        item.height = h;
        if (withCaption) item.captionRect = {area.left, item.y + h, area.right, item.y + h + captionHeight};
        auto* page = new PrintPageStruct;
        // The page owns the item from here on, and m_pages owns the page.
        page->Add(placed.release());
        m_pages.Add(page);
        return true;
    });

    m_pageCount = m_pages.GetCount();
    if (!done) return false;
    OnPageRangeChanged(1, m_pageCount);
    return true;
}

// Stores the largest number of cells in `maximum`, lowers `count` to it where needed and returns
// `count`, the number to lay out. With pitch 110 and spacing 10, a length of 1089 holds 9 cells
// and 1090 holds 10. `rangeChanged` is called only when the maximum or the count changes.
int CPrintDlgCore::FitCells(int length, int pitch, int spacing, int32_t& maximum, int16_t& count,
                            void (CPrintDlgCore::*rangeChanged)(int, int)) {
    // The last cell needs no spacing after it.
    int n = length / pitch;
    if (n < 1) return 0;
    if (length >= (n + 1) * pitch - spacing) ++n;
    // Fewer cells lower the count; more never raise it.
    if (n != maximum || count > n) {
        maximum = n;
        count = int16_t(std::min<int>(count, n));
        (this->*rangeChanged)(n, count);
    }
    return count;
}

// Settles the columns first, then the header, footer and caption heights, then the rows: a
// caption's height depends on the cell's width, and the room for rows on those heights. The cell
// and thumbnail sizes are written back into the settings, where SetDecorationImage finds the size
// for the frame picture.
bool CPrintDlgCore::ComposeContactSheet(ITextMeasure& measure) {
    m_noPages = false;
    ContactSheetSettingsStruct& s = m_contactSheetSettings;
    const bool toFiles = m_printKind == kPrintContactSheetOutput;
    if (toFiles) AdoptOutputPageSize();
    m_pages.RemoveAll();
    m_pageCount = 0;
    // m_noPages sets a sheet that cannot be laid out apart from a stopped run, since both return
    // false.
    auto fail = [this] {
        m_noPages = true;
        return false;
    };

    // Inches to device pixels on paper; files keep their pixels.
    const double dpiX = toFiles ? 1.0 : m_page.resolution.cx, dpiY = toFiles ? 1.0 : m_page.resolution.cy;
    const int sx = int(s.xThumbSpacing * dpiX), sy = int(s.yThumbSpacing * dpiY);
    const int fx = int(s.xFrameThickness * dpiX), fy = int(s.yFrameThickness * dpiY);
    const bool frame = s.fUseFrame != 0;
    const int frameX = frame ? 2 * fx : 0, frameY = frame ? 2 * fy : 0;
    int px = sx + frameX + kMinimumCellPitch, py = sy + frameY + kMinimumCellPitch;
    // Taken from the smallest pitch, as the final cell is not yet known, and used again for the
    // thumbnail size below. With spacing 10 and a frame of 10 the pitch is 10 + 20 + 32 = 62, and
    // the shadow adds 6.
    const int shadow = s.fUseDropShadow ? ShadowAllowance(std::min(px, py)) : 0;
    px += shadow;
    py += shadow;

    const RECT printable = PrintableRect();
    const int printableWidth = printable.right - printable.left;
    const int c =
        FitCells(printableWidth, px, sx, s.iMaxColumns, s.iThumbColumns, &CPrintDlgCore::OnColumnRangeChanged);
    if (c < 1) return fail();
    // Gaps lie only between cells: 1000 pixels with 3 columns and spacing 10 give (1000 - 20) / 3
    // = 326, and the 2 pixels over stay at the right.
    const int cw = (printableWidth - sx * (c - 1)) / c;
    s.siThumbFrame.cx = cw;

    // The header and footer strips, and the captions measured in the cell's width.
    RECT area = printable;
    int remaining = area.bottom - area.top, k = 0;
    m_headerHeight = m_footerHeight = 0;
    MeasureHeaderFooter(measure, area, remaining, k);
    const int printableHeight = area.bottom - area.top;

    const int r = FitCells(printableHeight, py, sy, s.iMaxRows, s.iThumbRows, &CPrintDlgCore::OnRowRangeChanged);
    if (r < 1) return fail();
    const bool captions = s.fUseCaption != 0;
    const int kc = captions ? k : 0;
    // Each row pays for its own caption: 1000 pixels, 3 rows, spacing 10 and captions of 30 leave
    // (1000 - 20 - 90) / 3 = 296 for the cell.
    const int ch = (printableHeight - (r - 1) * sy - kc * r) / r;
    const int tw = cw - frameX - shadow, th = ch - frameY - shadow;
    s.siThumbFrame.cy = ch;
    s.siThumbnail = {tw, th};

    int column = 0, row = 0;
    PrintPageStruct* page = nullptr;
    bool fits = true;
    const bool done = ForEachPrint(m_images, m_printsPerImage, m_stopComposition,
                                   [&](CPrintImage& image, int index, int filePage) {
        // A null page means that the next item opens a new one. It goes back to null only after a
        // full sheet, so 9 prints on 3 by 3 cells make one page and no empty second.
        if (!page) m_pages.Add(page = new PrintPageStruct);
        auto item = std::make_unique<PrintItemStruct>();
        item->image = &image;
        item->path = image.m_path;
        item->sourceIndex = index;
        item->filePage = filePage;
        int x0 = printable.left + column * (cw + sx), y0 = area.top + row * (ch + kc + sy);
        if (captions) {
            item->caption = ExpandCaption(s.strCaptionText, index);
            item->captionFormat = int(m_captionFormat);
            // Side 0 puts the caption on top and pushes the cell down past it; any other value
            // puts it below, one pixel away.
            if (s.captionSide == 0) {
                item->captionRect = {x0, y0, x0 + cw, y0 + k};
                y0 += k + 1;
            } else {
                item->captionRect = {x0, y0 + ch + 1, x0 + cw, y0 + ch + 1 + k};
            }
        }
        item->cellX = x0;
        item->cellY = y0;
        const int ix = x0 + (frame ? fx : 0), iy = y0 + (frame ? fy : 0);
        item->thumbnailBox = {ix, iy, ix + tw, iy + th};
        const bool decoded = image.IsPageDecoded(filePage);
        int w = decoded ? image.GetWidth(filePage) : image.GetFileWidth(filePage);
        int h = decoded ? image.GetHeight(filePage) : image.GetFileHeight(filePage);
        FitSize(w, h, tw, th);
        // One picture without a size, or a cell with no room inside, ends the whole sheet, whereas
        // the full page only skips a picture without a size.
        if (w < 1 || h < 1 || tw < 1 || th < 1) return fits = false;
        item->width = w;
        item->height = h;
        item->x = ix + (tw - w) / 2;
        item->y = iy + (th - h) / 2;
        page->Add(item.release());
        if (++column == c) {
            column = 0;
            if (++row == r) {
                row = 0;
                page = nullptr;
            }
        }
        return true;
    });

    if (!fits) {
        m_pages.RemoveAll();
        return fail();
    }
    m_pageCount = m_pages.GetCount();
    if (!done) return false;
    OnPageRangeChanged(1, m_pageCount);
    return true;
}

bool CPrintDlgCore::ResetDefaults() {
    switch (m_printKind) {
    case kPrintFullPage: {
        // The custom sizes are the user's list, not a setting: they survive.
        std::wstring customFormats = std::move(m_fullPageSettings.CustomFormats);
        m_fullPageSettings = FullPageSettingsStruct();
        m_fullPageSettings.CustomFormats = std::move(customFormats);
        m_printsPerImage = 1;
        SaveFullPageSettings();
        return true;
    }
    case kPrintContactSheet:
    case kPrintContactSheetOutput: {
        ContactSheetSettingsStruct defaults;
        if (m_printKind == kPrintContactSheetOutput) {
            // Files measure in pixels.
            defaults.xThumbSpacing = defaults.yThumbSpacing = 10;
            defaults.xFrameThickness = defaults.yFrameThickness = 10;
        } else {
            // Only the paper sheet resets the prints per image; the sheet for files leaves them.
            m_printsPerImage = 1;
        }
        m_contactSheetSettings = defaults;
        SaveContactSheetPreset(m_contactSheetSettings, true);
        return true;
    }
    default: return false;
    }
}
