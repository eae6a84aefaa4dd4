// The print dialog's state without its window: the print request, the image and page tables,
// the page metrics of the target, the decoration images of the contact sheet, the layout page
// builder, and the measuring and output helpers (Print/PrintText.h, Print/PrintOutput.h). The
// print dialog derives from it, so that the records keep their names as
// CPrintDlg::PrintItemStruct and CPrintDlg::PrintPageStruct.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "Data/DirEntryRefCountPtr.h"
#include "Foundation/Table.h"
#include "Print/Layout.h"
#include "Print/PrintImage.h"
#include "Print/PrintOutput.h"
#include "Print/PrintSettings.h"
#include "Win/WinTypes.h"

class CDataManager;
class CDirRefTable;
class CICMCache;
class ICMProfileImage;
class ITextMeasure;
class Image;

// The print kinds, stored as CurPrintFormat.
enum PrintKind : int {
    kPrintFullPage = 1,
    kPrintContactSheet = 2,
    kPrintContactSheetOutput = 3,
    kPrintLayout = 4,
};

// Controls whose file the decoration images come from.
inline constexpr int kFrameImageControl = 13184;
inline constexpr int kBackgroundImageControl = 13207;
// The copies of each picture in the layout kind.
inline constexpr int kLayoutCopiesEdit = 13401;

// The colour settings a print request hands over; the preview and the job take their profiles
// from it (Print/PrintOutput.h).
struct PrintColorManagement {
    int32_t enabled = 0;
    int32_t proofing = 0;
    std::wstring sourceProfile;
    std::wstring displayProfile;
    std::wstring proofingProfile;
    std::wstring printerProfile;
    int32_t intent = 0;  // 0 perceptual, 1 relative colorimetric, 2 saturation, 3 absolute
    int32_t useEmbedded = 1;
};

// What the print component asks for; the setups copy it.
struct PrintRequest {
    int32_t leadingNumber = 0;
    void* ownerWindow = nullptr;  // the caller's window, for the dialog's window side
    std::wstring title;
    std::wstring settingsKey;
    double printScale = 1.0;
    int32_t keepImagesLoaded = 0;
    std::wstring extraText;  // the source path for the setup from decoded images
    PrintColorManagement colorManagement;
    RECT crop{};  // stored pixels; empty for the whole image
    int32_t show = 1;
    std::wstring helpFile;
    std::wstring launchText;
    int32_t colorManagementButton = 0;
};

// The target page in device pixels, measured from the paper's corner.
struct PrintPageMetrics {
    SIZE paper{};
    SIZE resolution{};  // pixels per inch
    POINT offset{};     // the unprintable edge at the left and the top
};

// The page of a printer that does not open: large enough that the preview still works.
inline constexpr PrintPageMetrics kUnopenedPrinterPage{{30000, 30000}, {300, 300}, {0, 0}};
// The page of a paper of `tenthsOfMm` (portrait sides) at the unopened page's resolution, turned
// for `landscape`, without offsets: the toolkit opens a printer's context only while it prints,
// so the preview takes the chosen paper. A paper without a side gives kUnopenedPrinterPage.
PrintPageMetrics PaperPageMetrics(SIZE tenthsOfMm, bool landscape);
// Contact sheets written to files are laid out at this resolution.
inline constexpr LONG kOutputPageResolution = 100;
// A picture's own resolution outside this range counts as missing.
inline constexpr double kMinImageResolution = 1.0, kMaxImageResolution = 100000.0;
// The resolution of a picture that gives none.
inline constexpr double kDefaultImageResolution = 72.0;
// The shown text of a contact sheet that does not fit the page.
inline constexpr UINT kNoPagesString = 13395;
// The reset command of the dialog.
inline constexpr int kResetDefaultsCommand = 13020;

class CPrintDlgCore : public CPrintDlgSettings {
public:
    // One image placed on one page, in device pixels of the target.
    struct PrintItemStruct {
        CPrintImage* image = nullptr;  // not owned
        // The source's path, held by the image: images live until after the last page goes.
        std::wstring_view path;
        int32_t sourceIndex = 0;  // in the image table
        int32_t filePage = 0;
        int32_t x = 0, y = 0;
        int32_t cellX = 0, cellY = 0;  // the cell with its frame (contact sheets)
        int32_t width = 0, height = 0;
        RECT captionRect{};
        RECT thumbnailBox{};
        std::wstring caption;
        int32_t captionFormat = 0;
        int32_t rotated = 0;  // drawn turned by 90 degrees
        double cropX = 0.0;   // of the width, on each side
        double cropY = 0.0;   // of the height, at the top and at the bottom
    };

    // One page: its items in order of placement, owned.
    class PrintPageStruct : public Table<PrintItemStruct, PrintItemStruct*> {
    public:
        PrintPageStruct();
    };

    class PageTable : public Table<PrintPageStruct, PrintPageStruct*> {
    public:
        PageTable();
    };

    CPrintDlgCore();
    ~CPrintDlgCore();
    CPrintDlgCore(const CPrintDlgCore&) = delete;
    CPrintDlgCore& operator=(const CPrintDlgCore&) = delete;

    // Copies the request and appends a print image for each image in order, kept by the caller,
    // with the request's extra text as its path. 1.
    int SetupFromImages(const PrintRequest& request, const Table<Image, Image*>& images);
    // Copies the request, keeps the data manager and the items (the caller keeps them until the
    // dialog ends) and appends a print image owning a new image of each item's file: empty
    // handles are skipped, a shortcut prints its target, one without a target is left out. 1.
    int SetupFromItems(const PrintRequest& request, CDataManager* dataManager, const CDirRefTable& items);
    // The same, each print image taking the caller's image at the item's position, kept by the
    // caller; an item past the table's end, or with no image there, is left out. 1.
    int SetupFromItemsAndImages(const PrintRequest& request, CDataManager* dataManager, const CDirRefTable& items,
                                const Table<Image, Image*>& images);
    // The request's fields as every setup copies them.
    void CopyRequest(const PrintRequest& request);
    // Appends a print image over `image` (none: nothing is appended); `owner` 1 hands it over.
    // The setups from file items call it per item. The new record, or null.
    CPrintImage* AddPrintImage(const std::wstring& path, Image* image, int owner);

    // The frame (13184) or background (13207) image from a file: kept while the path stays the
    // same (exactly: two names that differ in case are two files), else decoded anew at the
    // cell's or the paper's size. 1 while an image is loaded; 0 for a failed decode, which drops
    // it, and for another id.
    int SetDecorationImage(int controlId, const std::wstring& path);
    Image* FrameImage() const { return m_frameImage.get(); }
    Image* BackgroundImage() const { return m_backgroundImage.get(); }

    // The pages of the layout kind for `layout` (the layout list's selection). 1 when pages were
    // built; 0, and no pages, without a layout or for an image of unknown size.
    int BuildLayoutPages(const CLayout* layout);

    // Reads every picture's page information on `threads` threads (this one among them), each
    // picture under its lock, before a composition walks them in order; stops with
    // m_stopComposition. Only the composition worker calls it.
    void ReadPageInfo(unsigned threads);

    // The pages of the current kind, with `measure` over the printer (the screen for files) and
    // `layout` for the layout kind. False when stopped, or when a contact sheet does not fit
    // (m_noPages). Only the composition worker calls it; it polls m_stopComposition.
    bool ComposePages(ITextMeasure& measure, const CLayout* layout);
    // Kind 1: one picture a page, sized, turned and placed on the item area.
    bool ComposeFullPage(ITextMeasure& measure);
    // Kinds 2 and 3: a grid of thumbnails in framed cells with captions.
    bool ComposeContactSheet(ITextMeasure& measure);
    // The room a drop shadow takes beside a cell of the smaller minimum pitch `length`.
    static int ShadowAllowance(int length);
    // The page less the margins, in device pixels (the margins are pixels for files).
    RECT PrintableRect() const;
    // Kind 3 lays out on the output picture's pixels.
    void UseOutputPageSize();
    // Kind 3's paper becomes the output size when it differs (OnPageSizeChanged then runs); true
    // when it changed. The workers call it before a composition starts, while nothing runs, so
    // that the worker never writes the page the painters read.
    bool AdoptOutputPageSize();
    // A picture's own dots per inch from EXIF (282, 283 and the unit 296), else from the file's
    // information, else 72; values outside 1-100,000 dpi count as missing.
    void ImageResolution(CPrintImage& image, int filePage, double& x, double& y);

    // Puts the current kind's record back to its defaults as the reset command does (the full
    // page keeps its custom sizes, the contact sheet saves its default preset). False for the
    // layout kind, which has nothing to reset.
    bool ResetDefaults();

    // The decode request of the preview for the current kind: the screen's depth and palette,
    // the kind's gamma, decoder flags 2 and 4. The size is set per item.
    ImageLoadOptions PreviewDecodeOptions(int screenBitsPerPixel) const;
    // The size at which the preview decodes `item` for a page shown `preview` pixels large:
    // its share of the page, widened by its crop, turned, never above the stored size, and
    // scaled so that the request's crop gets that size.
    SIZE PreviewDecodeSize(const PrintItemStruct& item, SIZE preview, SIZE stored) const;
    // Decodes the item's page at preview size under its image's lock, dropping a decoded page
    // of another size unless the request keeps images loaded. `options` carries the stop
    // callback. False when `stop` was set before decoding.
    bool DecodePreviewItem(const PrintItemStruct& item, SIZE preview, ImageLoadOptions options,
                           const std::atomic<bool>& stop);
    // The item's rectangle on a preview page drawn at `preview`.
    RECT PreviewItemRect(const PrintItemStruct& item, const RECT& preview) const;
    // The decode progress callback of the workers: 0 (stop) once the flag it is given is set.
    static int32_t StopPolling(void* stopFlag, int32_t position, int32_t range);

    // The caption of the print image at `imageIndex` from the record's template. Pictures set up
    // from items expand the template's fields from each item's metadata; a test or a caller may
    // set another way. Without one the template is shown as it is.
    using CaptionExpander = std::function<std::wstring(const std::wstring& text, int imageIndex)>;
    void SetCaptionExpander(CaptionExpander expander) { m_captionExpander = std::move(expander); }

    // The room headers, footers and captions of the current kind take, measured through
    // `measure` (the printer's context; the screen's for files): the header moves the page's top
    // down and the footer its bottom up, both shrink `remaining`; the caption's height goes to
    // `captionHeight` and the contact-sheet record with the caption side. Leaves the drawing
    // flags. 1.
    int MeasureHeaderFooter(ITextMeasure& measure, RECT& page, int& remaining, int& captionHeight);
    // The text with the page number and page count placeholders replaced.
    std::wstring ExpandPageNumbers(const std::wstring& text, int page) const;

    // Colour management of one image drawn on a target: the source is the image's embedded or
    // named profile (with the request's use-embedded flag), else the request's source profile,
    // else sRGB; the target is the display profile for the preview, else the printer profile
    // (the source profile for files). A profile that does not open falls back to sRGB. 1 when
    // the target converts; 0 with colour management off, and for a file's image that brings no
    // profile of its own.
    int ApplyColorManagement(PrintColorTarget& target, Image* image, int finalOutput);
    int ApplyColorManagement(PrintColorTarget& target, ICMProfileImage* image, int finalOutput);
    void ReleaseColorManagement(PrintColorTarget& target);
    // The colour space over a profile file; false when it does not open as an RGB profile.
    bool CreateColorSpace(const std::wstring& profile, PrintColorSpace& space);
    void SelectColorSpace(PrintColorTarget& target, const PrintColorSpace* space, const std::wstring& targetProfile,
                          bool proofing);
    // The cache file of the image's embedded or named profile; empty without one.
    std::wstring GetEmbeddedProfilePath(Image& image);
    std::wstring GetEmbeddedProfilePath(ICMProfileImage& image);
    // The pixels as the target shows them: a converted copy, or the same image when the target
    // does not convert or the conversion fails.
    CDIBPtr ConvertForTarget(const PrintColorTarget& target, const CDIBPtr& pixels);
    // The HTML image map of page `page` (from 1) beside the output image `imagePath`, written
    // whole under `mapPath` (a page outside the table, or without items, links nothing). False,
    // with the last error set, when the file could not be written; the earlier file then stays.
    bool WriteImageMap(const std::wstring& mapPath, const std::wstring& imagePath, int page) const;
    // The caller's window edits the request's colour block; answers whether it changed.
    using ColorManagementEditor = std::function<bool(PrintColorManagement&)>;
    void SetColorManagementEditor(ColorManagementEditor editor) { m_colorEditor = std::move(editor); }
    bool EditColorManagement();

    CPrintImageTable m_images;
    PageTable m_pages;
    CDataManager* m_dataManager = nullptr;
    const CDirRefTable* m_items = nullptr;
    PrintRequest m_request;
    int m_printKind = kPrintFullPage;
    int m_currentPage = 1;
    int m_pageCount = 0;
    int m_copies = 1;  // of each picture, layout kind
    int m_printsPerImage = 1;  // full page and contact sheet
    bool m_noPages = false;
    // Set by the user-interface thread, polled by the workers before each item and by decodes.
    std::atomic<bool> m_stopComposition{false};
    std::atomic<bool> m_stopPreview{false};
    PrintPageMetrics m_page;
    SIZE m_screenResolution{96, 96};

    // The measured texts (Print/PrintText.h).
    UINT m_captionFormat = 0;
    UINT m_headerFormat = 0;
    UINT m_footerFormat = 0;
    int m_headerHeight = 0;
    int m_footerHeight = 0;

protected:
    // The page range the printer settings page offers after a composition. These hooks run on
    // the thread that composes (the worker's): an override keeps the values for its pages, which
    // read them when the composition's end reaches the user-interface thread.
    virtual void OnPageRangeChanged(int /*first*/, int /*last*/) {}
    // The column and row ranges the contact-sheet details page offers, with the current value.
    virtual void OnColumnRangeChanged(int /*maximum*/, int /*current*/) {}
    virtual void OnRowRangeChanged(int /*maximum*/, int /*current*/) {}
    // Kind 3's page took the output size: the preview lays itself out anew.
    virtual void OnPageSizeChanged() {}
    // A decoration image decoded at `size`; null when it does not decode.
    virtual std::unique_ptr<Image> LoadDecorationImage(const std::wstring& path, SIZE size);

    // The embedded-profile cache, made on first use (Print/PrintOutput.h).
    CICMCache& ProfileCache();

private:
    int SetupFromItems(const PrintRequest& request, CDataManager* dataManager, const CDirRefTable& items,
                       const Table<Image, Image*>* images);
    int SetDecoration(std::unique_ptr<Image>& image, std::wstring& path, const std::wstring& newPath, SIZE size);

    std::unique_ptr<Image> m_frameImage;
    std::wstring m_frameImagePath;
    std::unique_ptr<Image> m_backgroundImage;
    std::wstring m_backgroundImagePath;
    std::mutex m_profileCacheLock;
    std::unique_ptr<CICMCache> m_profileCache;
    ColorManagementEditor m_colorEditor;
    CaptionExpander m_captionExpander;
    // The item each print image came from, by image index (empty for pictures set up alone).
    std::vector<DirEntryRefCountPtr> m_imageItems;

    std::wstring ExpandCaption(const std::wstring& text, int imageIndex) const;
    // The columns or rows of `pitch` that fit `length`, kept in the record's maximum and count;
    // 0 when none fits.
    int FitCells(int length, int pitch, int spacing, int32_t& maximum, int16_t& count,
                 void (CPrintDlgCore::*rangeChanged)(int, int));

    int ApplyColorManagement(PrintColorTarget& target, const std::wstring& embedded, int finalOutput);
    std::wstring SrgbProfile();
};
