/*
 * Gathers the pictures of a print job and arranges them on pages. A Setup call copies the request
 * and fills the image table; ReadPageInfo can then read page data ahead on several threads, and
 * BuildLayoutPages turns images and layout cells into pages of placed items. The items hold plain
 * pointers to the image records, so the images must outlive the pages. Threads share the images
 * under a lock per image and the making of the colour profile cache under another.
 */
#include "Print/PrintDlgCore.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

#include "Data/DirEntry.h"
#include "Data/DataManager.h"
#include "Data/DirRefTable.h"
#include "Data/ICMCache.h"
#include "Data/MetadataHandler.h"
#include "Data/MetadataUtility.h"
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

// A side of 2540 tenths of a millimetre is ten inches, so ten times the dpi in pixels. Sizes of
// zero or less, or too small for one pixel, give the default page instead. A computed page has no
// offset, so the whole paper counts as printable.
PrintPageMetrics PaperPageMetrics(SIZE tenthsOfMm, bool landscape) {
    if (tenthsOfMm.cx <= 0 || tenthsOfMm.cy <= 0) return kUnopenedPrinterPage;
    constexpr LONG dpi = kUnopenedPrinterPage.resolution.cy;
    // Whole pixels of the paper, as a printer's context reports them.
    const auto pixels = [](LONG tenths) { return LONG(int64_t(tenths) * dpi / 254); };
    SIZE paper{pixels(tenthsOfMm.cx), pixels(tenthsOfMm.cy)};
    if (landscape) std::swap(paper.cx, paper.cy);
    if (paper.cx <= 0 || paper.cy <= 0) return kUnopenedPrinterPage;
    return {paper, kUnopenedPrinterPage.resolution, {0, 0}};
}

// A page owns its items and frees them through DeleteItem; the builders hand them over as plain
// pointers.
CPrintDlgCore::PrintPageStruct::PrintPageStruct() : Table(DeleteItem) { m_owner = 1; }

CPrintDlgCore::PageTable::PageTable() : Table(DeletePage) { m_owner = 1; }

CPrintDlgCore::CPrintDlgCore() = default;

CPrintDlgCore::~CPrintDlgCore() {
    // The pages point into the images: they go first.
    m_pages.RemoveAll();
    m_images.RemoveAll();
}

void CPrintDlgCore::CopyRequest(const PrintRequest& request) { m_request = request; }

// Without an image it returns null and adds nothing. The table owns the record, so the returned
// pointer is only borrowed; `owner` 1 gives the record the image as well, 0 leaves it with the
// caller.
CPrintImage* CPrintDlgCore::AddPrintImage(const std::wstring& path, Image* image, int owner) {
    if (!image) return nullptr;
    auto record = std::make_unique<CPrintImage>();
    record->m_owner = owner;
    record->m_path = path;
    record->m_image = image;
    m_images.Add(record.get());
    return record.release();
}

// The images stay the caller's and must outlive their use here. Each record gets the request's
// extraText as its path.
int CPrintDlgCore::SetupFromImages(const PrintRequest& request, const Table<Image, Image*>& images) {
    CopyRequest(request);
    m_images.m_owner = 1;
    for (int i = 0; i < images.GetCount(); ++i) AddPrintImage(m_request.extraText, images.GetAt(i), 0);
    return 1;
}

int CPrintDlgCore::SetupFromItems(const PrintRequest& request, CDataManager* dataManager, const CDirRefTable& items) {
    return SetupFromItems(request, dataManager, items, nullptr);
}

int CPrintDlgCore::SetupFromItemsAndImages(const PrintRequest& request, CDataManager* dataManager,
                                           const CDirRefTable& items, const Table<Image, Image*>& images) {
    return SetupFromItems(request, dataManager, items, &images);
}

// Keeps a pointer to `items`, which must outlive its use here. An item enters m_imageItems only
// when its image record was added, so both lists share one index even after entries were skipped
// for being null, an unresolved shortcut, without a path or without an image.
int CPrintDlgCore::SetupFromItems(const PrintRequest& request, CDataManager* dataManager, const CDirRefTable& items,
                                  const Table<Image, Image*>* images) {
    CopyRequest(request);
    m_dataManager = dataManager;
    m_items = &items;
    m_images.m_owner = 1;
    for (int i = 0; i < items.GetCount(); ++i) {
        DirEntryRefCountPtr item = items.GetAt(i);
        if (!item) continue;
        if (item->IsShortcut()) item = item->ResolveShortcut();
        if (!item) continue;
        const std::wstring path = item->GetPath();
        if (path.empty()) continue;
        if (images) {
            // Matched by the position in `items`, not by the number of records added, so a skipped
            // item also skips its image.
            if (AddPrintImage(path, i < images->GetCount() ? images->GetAt(i) : nullptr, 0)) m_imageItems.push_back(item);
        } else {
            auto image = std::make_unique<Image>(path.c_str());
            if (AddPrintImage(path, image.get(), 1)) {
                image.release();
                m_imageItems.push_back(item);
            }
        }
    }
    CMetadataHandler* handler = dataManager ? dataManager->GetMetadataHandler() : nullptr;
    if (!m_captionExpander && handler) {
        // The composition worker asks; the items and the handler outlive the dialog's workers.
        m_captionExpander = [this, handler](const std::wstring& text, int imageIndex) {
            // An index without an item gives the template text back unexpanded.
            if (imageIndex < 0 || size_t(imageIndex) >= m_imageItems.size()) return text;
            std::wstring caption;
            CMetadataUtility::ExpandMetadataTemplate(*handler, text, caption, m_imageItems[size_t(imageIndex)], nullptr,
                                                     false, false, {}, {});
            return caption;
        };
    }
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

// A picture already loaded for the same path is kept, whatever `size` says; one that failed to
// load is tried again at each call. An empty path drops the picture and returns 0.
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

// Made at first use from the request's settings of that moment. Later changes to them reach the
// cache only after it is dropped, as EditColorManagement does.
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

// Threads draw the next index from one counter, so no two take the same image. The calling thread
// works too: with 8 threads and 3 images 2 helpers start, and with 0 or 1 threads it reads alone.
void CPrintDlgCore::ReadPageInfo(unsigned threads) {
    std::atomic<int> next{0};
    const int count = m_images.GetCount();
    const auto read = [&] {
        for (int i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
            if (m_stopComposition.load(std::memory_order_acquire)) return;
            CPrintImage* image = m_images.GetAt(i);
            if (!image) continue;
            CPrintImageLock lock(*image);
            if (!image->IsPageInfoComplete()) image->ReadAllPageInfo();
        }
    };
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < threads && int(t) < count; ++t) helpers.emplace_back(read);
    read();
    // Joined even after a stop, as the helpers use locals of this call.
    for (std::thread& helper : helpers) helper.join();
}

// Returns 1 with at least one page, else 0 with none.
int CPrintDlgCore::BuildLayoutPages(const CLayout* layout) {
    m_noPages = false;
    m_pages.RemoveAll();
    m_pageCount = 0;
    if (!layout) return 0;
    const int cells = layout->portraitCells.GetCount();
    if (cells <= 0) return 0;

    const double sx = m_page.resolution.cx / double(kLayoutUnitsPerInch);
    const double sy = m_page.resolution.cy / double(kLayoutUnitsPerInch);
    const bool landscape = m_page.paper.cy < m_page.paper.cx;
    // On landscape paper the layout's sides change places; the block is then centred on the paper.
    const double blockWidth = landscape ? layout->height : layout->width;
    const double blockHeight = landscape ? layout->width : layout->height;
    const int blockLeft = Round((m_page.paper.cx - sx * blockWidth) / 2);
    const int blockTop = Round((m_page.paper.cy - sy * blockHeight) / 2);
    const Table<RECT, RECT*>& table = landscape ? layout->landscapeCells : layout->portraitCells;

    // Every page has the same cells: x, y, width and height in device pixels.
    std::vector<std::array<int, 4>> cellRects(size_t(cells), std::array<int, 4>{});
    for (int c = 0; c < cells; ++c) {
        if (FillsPrintableArea(layout->id)) {
            // These layouts ignore the cell table. The offset is taken off twice, so the far
            // margin is as wide as the near one.
            cellRects[c] = {m_page.offset.x, m_page.offset.y, m_page.paper.cx - 2 * m_page.offset.x,
                            m_page.paper.cy - 2 * m_page.offset.y};
        } else if (const RECT* cell = table.GetAt(c)) {
            cellRects[c] = {Round(cell->left * sx + blockLeft), Round(cell->top * sy + blockTop),
                            Round((cell->right - cell->left) * sx), Round((cell->bottom - cell->top) * sy)};
        }
    }

    // Pictures in table order, each copy, each page of the file, cell by cell; a page is made
    // when its first cell is filled, so the last page holds only the cells it uses.
    PrintPageStruct* page = nullptr;
    int cellIndex = 0;
    for (int i = 0; i < m_images.GetCount(); ++i) {
        CPrintImage& image = *m_images.GetAt(i);
        CPrintImageLock lock(image);
        if (!image.IsPageInfoComplete()) image.ReadAllPageInfo();
        // A file that reports no pages still gets a cell.
        const int filePages = std::max(1, image.GetPageCount());
        const double fileWidth = image.GetFileWidth(), fileHeight = image.GetFileHeight();
        // One picture without a size cancels the whole job, including the pages already built for
        // those before it.
        if (fileWidth < 1 || fileHeight < 1) {
            m_pages.RemoveAll();
            return 0;
        }
        for (int copy = 0; copy < m_copies; ++copy) {
            for (int filePage = 0; filePage < filePages; ++filePage) {
                if (cellIndex == 0) m_pages.Add(page = new PrintPageStruct);
                auto* placed = new PrintItemStruct;
                page->Add(placed);
                PrintItemStruct& item = *placed;
                const std::array<int, 4>& cell = cellRects[size_t(cellIndex)];
                item.x = cell[0];
                item.y = cell[1];
                item.width = cell[2];
                item.height = cell[3];
                item.image = &image;
                item.filePage = filePage;
                item.path = image.m_path;
                item.sourceIndex = i;
                double imageWidth = fileWidth, imageHeight = fileHeight;
                const double cellWidth = item.width, cellHeight = item.height;
                // Turned only when picture and cell are both longer on one side and disagree on
                // which; a square picture or a square cell never causes a turn.
                if (layout->autoRotate &&
                    ((imageWidth > imageHeight && cellHeight > cellWidth) ||
                     (imageHeight > imageWidth && cellWidth > cellHeight))) {
                    item.rotated = 1;
                    std::swap(imageWidth, imageHeight);
                }
                // Set before the fitting below changes the item, so the caption lines up with the
                // cell and not with the picture.
                if (layout->id == kCaptionedLayout) {
                    item.caption = image.m_path;
                    item.captionRect.left = item.x;
                    item.captionRect.right = item.x + item.width;
                    item.captionRect.top = item.y + item.height + kCaptionGap;
                    item.captionRect.bottom = item.captionRect.top + kCaptionHeight;
                }
                // Example: a 4000 by 3000 picture in a 1200 by 1200 cell. Fitted, it becomes 1200
                // by 900 and moves down by 150. Otherwise it fills the cell: the width scales to
                // 1600, and cropX is 400 * 0.5 / 1600 = 0.125.
                if (layout->fitInCell) {
                    if (cellHeight / imageHeight <= cellWidth / imageWidth) {
                        item.width = Round(imageWidth * cellHeight / imageHeight);
                        item.x += Round((cellWidth - item.width) / 2);
                    } else {
                        item.height = Round(imageHeight * cellWidth / imageWidth);
                        item.y += Round((cellHeight - item.height) / 2);
                    }
                } else if (cellWidth / imageWidth <= cellHeight / imageHeight) {
                    const double scaled = imageWidth * cellHeight / imageHeight;
                    item.cropX = (scaled - cellWidth) * 0.5 / scaled;
                } else {
                    const double scaled = imageHeight * cellWidth / imageWidth;
                    item.cropY = (scaled - cellHeight) * 0.5 / scaled;
                }
                // Back at zero, the next item opens a new page.
                if (++cellIndex == cells) cellIndex = 0;
            }
        }
    }

    m_pageCount = m_pages.GetCount();
    if (m_pageCount == 0) return 0;
    OnPageRangeChanged(1, m_pageCount);
    return 1;
}
