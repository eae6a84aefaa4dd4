#include "Print/PrintDlgCore.h"

#include <algorithm>

#include "Data/ICMCache.h"
#include "ImageDocument/Image.h"
#include "ImageDocument/ImageLoadOptions.h"

namespace {

void DeleteItem(CPrintDlgCore::PrintItemStruct* item) { delete item; }
void DeletePage(CPrintDlgCore::PrintPageStruct* page) { delete page; }

int Round(double value) { return int(value + 0.5); }

// Layouts 1 and 2 print one picture on the whole printable area.
bool FillsPrintableArea(int32_t id) { return id == 1 || id == 2; }

// The caption of the layout that prints names under its pictures.
constexpr int32_t kCaptionedLayout = 3;
constexpr int kCaptionGap = 10, kCaptionHeight = 100;

}  // namespace

CPrintDlgCore::PrintPageStruct::PrintPageStruct() : Table(DeleteItem) { m_owner = 1; }

CPrintDlgCore::PageTable::PageTable() : Table(DeletePage) { m_owner = 1; }

CPrintDlgCore::CPrintDlgCore() = default;

CPrintDlgCore::~CPrintDlgCore() {
    // The pages point into the images: they go first.
    m_pages.RemoveAll();
    m_images.RemoveAll();
}

void CPrintDlgCore::CopyRequest(const PrintRequest& request) { m_request = request; }

CPrintImage* CPrintDlgCore::AddPrintImage(const std::wstring& path, Image* image, int owner) {
    if (!image) return nullptr;
    auto record = std::make_unique<CPrintImage>();
    record->m_owner = owner;
    record->m_path = path;
    record->m_image = image;
    m_images.Add(record.get());
    return record.release();
}

int CPrintDlgCore::SetupFromImages(const PrintRequest& request, const Table<Image, Image*>& images) {
    CopyRequest(request);
    m_images.m_owner = 1;
    for (int i = 0; i < images.GetCount(); ++i) AddPrintImage(m_request.extraText, images.GetAt(i), 0);
    return 1;
}

std::unique_ptr<Image> CPrintDlgCore::LoadDecorationImage(const std::wstring& path, SIZE size) {
    auto image = std::make_unique<Image>(path.c_str());
    ImageLoadOptions options;
    options.width = size.cx;
    options.height = size.cy;
    if (!image->Decode(options)) return nullptr;
    return image;
}

int CPrintDlgCore::SetDecoration(std::unique_ptr<Image>& image, std::wstring& path, const std::wstring& newPath,
                                 SIZE size) {
    if (newPath != path) {
        path = newPath;
        if (image) image->Reset(true);
        image.reset();
    }
    if (image) return 1;
    if (path.empty()) return 0;
    image = LoadDecorationImage(path, size);
    return image ? 1 : 0;
}

int CPrintDlgCore::SetDecorationImage(int controlId, const std::wstring& path) {
    switch (controlId) {
    case kFrameImageControl:
        return SetDecoration(m_frameImage, m_frameImagePath, path, m_contactSheetSettings.siThumbFrame);
    case kBackgroundImageControl: return SetDecoration(m_backgroundImage, m_backgroundImagePath, path, m_page.paper);
    default: return 0;
    }
}

CICMCache& CPrintDlgCore::ProfileCache() {
    // The job thread may be the first to convert.
    std::lock_guard lock(m_profileCacheLock);
    if (!m_profileCache) {
        const PrintColorManagement& c = m_request.colorManagement;
        m_profileCache = std::make_unique<CICMCache>();
        m_profileCache->SetProfiles(c.sourceProfile, c.printerProfile, c.intent, c.enabled != 0, c.useEmbedded != 0);
    }
    return *m_profileCache;
}

int CPrintDlgCore::BuildLayoutPages(const CLayout* layout) {
    m_noPages = false;
    m_pages.RemoveAll();
    m_pageCount = 0;
    if (!layout) return 0;
    const int cells = layout->portraitCells.GetCount();
    if (cells <= 0) return 0;

    int64_t placements = 0;
    for (int i = 0; i < m_images.GetCount(); ++i) {
        CPrintImage& image = *m_images.GetAt(i);
        CPrintImageLock lock(image);
        if (!image.IsPageInfoComplete()) image.ReadAllPageInfo();
        placements += int64_t(m_copies) * std::max(1, image.GetPageCount());
    }
    if (placements == 0 || placements > INT32_MAX) return 0;

    const double sx = m_page.resolution.cx / double(kLayoutUnitsPerInch);
    const double sy = m_page.resolution.cy / double(kLayoutUnitsPerInch);
    const bool landscape = m_page.paper.cy < m_page.paper.cx;
    const double blockWidth = landscape ? layout->height : layout->width;
    const double blockHeight = landscape ? layout->width : layout->height;
    const int blockLeft = Round((m_page.paper.cx - sx * blockWidth) / 2);
    const int blockTop = Round((m_page.paper.cy - sy * blockHeight) / 2);
    const Table<RECT, RECT*>& table = landscape ? layout->landscapeCells : layout->portraitCells;

    const int pages = int((placements + cells - 1) / cells);
    for (int p = 0; p < pages; ++p) {
        auto page = std::make_unique<PrintPageStruct>();
        for (int c = 0; c < cells; ++c) {
            auto item = std::make_unique<PrintItemStruct>();
            if (FillsPrintableArea(layout->id)) {
                item->x = m_page.offset.x;
                item->y = m_page.offset.y;
                item->width = m_page.paper.cx - 2 * m_page.offset.x;
                item->height = m_page.paper.cy - 2 * m_page.offset.y;
            } else if (const RECT* cell = table.GetAt(c)) {
                item->x = Round(cell->left * sx + blockLeft);
                item->y = Round(cell->top * sy + blockTop);
                item->width = Round((cell->right - cell->left) * sx);
                item->height = Round((cell->bottom - cell->top) * sy);
            }
            page->Add(item.release());
        }
        m_pages.Add(page.release());
    }

    int pageIndex = 0, cellIndex = 0;
    for (int i = 0; i < m_images.GetCount(); ++i) {
        CPrintImage& image = *m_images.GetAt(i);
        CPrintImageLock lock(image);
        const int filePages = std::max(1, image.GetPageCount());
        for (int copy = 0; copy < m_copies; ++copy) {
            for (int filePage = 0; filePage < filePages; ++filePage) {
                PrintItemStruct& item = *m_pages.GetAt(pageIndex)->GetAt(cellIndex);
                item.image = &image;
                item.filePage = filePage;
                item.path = image.m_path;
                item.sourceIndex = i;
                item.rotated = 0;
                double imageWidth = image.GetFileWidth();
                double imageHeight = image.GetFileHeight();
                if (imageWidth < 1 || imageHeight < 1) {
                    m_pages.RemoveAll();
                    return 0;
                }
                const double cellWidth = item.width, cellHeight = item.height;
                if (layout->autoRotate &&
                    ((imageWidth > imageHeight && cellHeight > cellWidth) ||
                     (imageHeight > imageWidth && cellWidth > cellHeight))) {
                    item.rotated = 1;
                    std::swap(imageWidth, imageHeight);
                }
                if (layout->id == kCaptionedLayout) {
                    item.caption = image.m_path;
                    item.captionRect.left = item.x;
                    item.captionRect.right = item.x + item.width;
                    item.captionRect.top = item.y + item.height + kCaptionGap;
                    item.captionRect.bottom = item.captionRect.top + kCaptionHeight;
                }
                if (layout->fitInCell) {
                    if (cellHeight / imageHeight <= cellWidth / imageWidth) {
                        item.width = Round(imageWidth * cellHeight / imageHeight);
                        item.x += Round((cellWidth - item.width) / 2);
                    } else {
                        item.height = Round(imageHeight * cellWidth / imageWidth);
                        item.y += Round((cellHeight - item.height) / 2);
                    }
                    item.cropX = item.cropY = 0.0;
                } else if (cellWidth / imageWidth <= cellHeight / imageHeight) {
                    const double scaled = imageWidth * cellHeight / imageHeight;
                    item.cropX = (scaled - cellWidth) * 0.5 / scaled;
                    item.cropY = 0.0;
                } else {
                    const double scaled = imageHeight * cellWidth / imageWidth;
                    item.cropY = (scaled - cellHeight) * 0.5 / scaled;
                    item.cropX = 0.0;
                }
                if (++cellIndex == cells) {
                    cellIndex = 0;
                    ++pageIndex;
                }
            }
        }
    }

    if (cellIndex > 0) {
        PrintPageStruct& last = *m_pages.GetAt(pageIndex);
        while (last.GetCount() > cellIndex) last.DeleteAt(last.GetCount() - 1);
    }
    m_pageCount = m_pages.GetCount();
    OnPageRangeChanged(1, m_pageCount);
    return 1;
}
