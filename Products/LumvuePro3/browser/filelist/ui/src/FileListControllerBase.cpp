/*
 * Feeds one list view with item texts, pictures, view settings and selection commands, taken from
 * the current item table and the shared options. A new table is indexed by id and handed as a
 * snapshot to the thumbnail fetcher, whose thread reports a finished picture by id through a
 * queued window event that ends in the redraw of that item if it is in view. Category selection
 * also leaves the main thread: asset IDs go to a worker, and its flags come back through the
 * application's event queue, to be applied only if the same items are still listed and no later
 * selection command has come. The browser, option and list pointers may each be null.
 */
#include "FileListUI/FileListControllerBase.h"

#include <algorithm>
#include <filesystem>
#include <unordered_set>

#include <wx/app.h>

#include "Chrome/UiColorScheme.h"
#include "Data/Asset.h"
#include "Data/AssetStore.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/ImageCache.h"
#include "Data/MetadataHandler.h"
#include "Data/VirtualFolder.h"
#include "FileList/CategoryMatchWorkers.h"
#include "FileList/FileListMessages.h"
#include "FileList/InsertMarker.h"
#include "Win/WidePath.h"

namespace {

// Colour-scheme entries of the thumbnail views.
constexpr int kFocusBackEntry = 5, kThumbnailBackEntry = 6, kTextEntry = 7, kFrameEntry = 8;
// Archives and private archives: folders whose items live inside one file.
bool IsContainerKind(int32_t kind) { return kind == FolderKindArchive || kind == FolderKindPrivateArchive; }

// Days from 1899-12-30 (the day count's origin) to 1970-01-01.
constexpr double kUnixEpochDays = 25569.0;

}  // namespace

CFileListControllerBase::CFileListControllerBase(IFileListFrame* browser, OptionsPtr<CFileListOptions> fileListOptions,
                                                 BOOL useDisplayThumbnail)
    : m_pBrowser(browser),
      m_pDataManager(browser ? browser->GetDataManager() : nullptr),
      m_pNotificationHandlers(browser ? browser->GetNotificationHandlers() : nullptr),
      m_pOptions(browser ? browser->GetOptions() : nullptr),
      m_fileListOptions(std::move(fileListOptions)),
      m_bUseDisplayThumbnail(useDisplayThumbnail),
      m_texts(m_fileListOptions, nullptr) {
    // MetadataHandler() reads m_pDataManager, so the texts start with a null handler in the
    // initialiser list and are replaced here, where the members are set.
    m_texts = FileListTexts(m_fileListOptions, MetadataHandler());
    // The order of the tests matters: the default tables are filled even without a browser, and
    // only a true result from that makes the browser sort by name in the stored direction.
    if (CMetadataHandler* handler = MetadataHandler();
        handler && FillDefaultFileListTables(m_fileListOptions, *handler) && m_pBrowser) {
        m_pBrowser->SortViewFilter(CDirEntry::kNameField, GetSortReverse());
    }
    // The fetcher keeps a raw pointer to this maker, so the maker is created first and has to
    // outlive it.
    m_maker = std::make_unique<CImageCacheThumbnailMaker>(m_pBrowser ? m_pBrowser->GetImageCache() : nullptr);
    // The hooks capture the controller itself and can run on the fetcher's thread, so the fetcher
    // has to end before the members they read are destroyed.
    ThumbnailFetcher::Hooks hooks;
    hooks.thumbSize = [this](bool fixed) { return ThumbCell(fixed); };
    // Not the virtual getter: the thread may still run while a derived controller is destroyed.
    hooks.useEmbedded = [this] {
        return Read(m_fileListOptions, [](CFileListOptions& o) { return o.m_useEmbeddedThumbnails; });
    };
    // A finished picture is only posted from here; the redraw has to happen on the window's own
    // thread.
    hooks.made = [this](int32_t id) { PostItemUpdated(id); };
    // Only for a controller that asked for the turns: the call reads the object's virtual table,
    // which must not change under the fetcher (that controller ends the fetcher first).
    hooks.turn = [this] {
        // Cleared before the turn is passed on, so a cell that misses its picture from now on can
        // ask for the page again.
        m_missAsked.store(false);
        if (m_wantsFetcherTurns.load()) OnFetcherTurn();
    };
    // Comes last because the fetcher takes over the filled hooks and needs the maker.
    m_fetcher = std::make_unique<ThumbnailFetcher>(m_maker.get(), std::move(hooks));
}

CFileListControllerBase::~CFileListControllerBase() {
    m_matchAlive.reset();  // an answer still queued finds the controller gone
    m_matchWorkers.JoinAll();
    HideInfoTip();
    // The time limit bounds only this wait and its result is ignored; the reset below is what
    // guarantees that no hook can still reach the controller.
    StopThumbnailThread(2000);
    m_fetcher.reset();  // waits for the thread whatever the limit above gave
    // Follows the end of the fetcher: the handler is unbound from the window, so an update event
    // still in its queue no longer arrives here.
    SetList(nullptr, nullptr);
    m_items.RemoveAll();
}

// Moves the update handler from the old window to the new one. Passing the same window again keeps
// its single binding, since a second Bind would handle each update twice; passing null detaches
// the controller.
void CFileListControllerBase::SetList(IFileListView* list, wxWindow* window) {
    if (m_listWindow && m_listWindow != window)
        m_listWindow->Unbind(wxEVT_THREAD, &CFileListControllerBase::OnItemUpdated, this, kItemUpdatedByIDMessage);
    if (window && window != m_listWindow)
        window->Bind(wxEVT_THREAD, &CFileListControllerBase::OnItemUpdated, this, kItemUpdatedByIDMessage);
    m_pList = list;
    m_listWindow = window;
    // m_postWindow repeats m_listWindow for the fetcher's thread and is touched only under this
    // lock; m_listWindow itself needs none because that thread does not read it.
    std::lock_guard guard(m_windowLock);
    m_postWindow = window;
}

// Called from the fetcher's thread. The lock is held until the event is queued, so SetList cannot
// switch the window between the null test and the post. The event carries an id and not a row,
// because rows may have moved by the time it is handled.
void CFileListControllerBase::PostItemUpdated(int32_t id) {
    std::lock_guard guard(m_windowLock);
    if (!m_postWindow) return;
    auto* event = new wxThreadEvent(wxEVT_THREAD, kItemUpdatedByIDMessage);
    event->SetInt(id);
    // wxQueueEvent takes ownership of the event, so it is not deleted here.
    wxQueueEvent(m_postWindow, event);
}

void CFileListControllerBase::OnItemUpdated(wxThreadEvent& event) { RedrawItemById(event.GetInt()); }

OptionsPtr<CThumbnailOptions> CFileListControllerBase::ThumbnailOptions() {
    return m_pOptions ? m_pOptions->GetThumbnailOptions() : OptionsPtr<CThumbnailOptions>();
}

CMetadataHandler* CFileListControllerBase::MetadataHandler() {
    return m_pDataManager ? m_pDataManager->GetMetadataHandler() : nullptr;
}

// Packs the cell into one word, width in the upper and height in the lower 32 bits: 160 by 120
// becomes 0xA0 shifted left by 32, plus 0x78. A width or height of zero or less stores 0, which no
// valid cell can give, and ThumbCell then falls back to the options.
void CFileListControllerBase::SetOwnThumbCell(SIZE cell) {
    const bool valid = cell.cx > 0 && cell.cy > 0;
    m_ownCell.store(valid ? uint64_t(uint32_t(cell.cx)) << 32 | uint32_t(cell.cy) : 0);
}

SIZE CFileListControllerBase::ThumbCell(bool fixed) {
    // Read on the fetcher's thread as well: one atomic word keeps width and height together.
    if (const uint64_t own = m_ownCell.load(); own != 0 && !fixed) return SIZE{LONG(own >> 32), LONG(own & 0xFFFFFFFFu)};
    // Reached when no own cell is set, or when the caller asks for the fixed size, which passes
    // over the own cell even if there is one.
    const ThumbSize size = Read(ThumbnailOptions(), [&](CThumbnailOptions& o) { return o.GetThumbSize(fixed ? 1 : 0); });
    return SIZE{size.cx, size.cy};
}

// IThumbnailInterface.

BOOL CFileListControllerBase::IsAnyOverlayShown() {
    return Read(ThumbnailOptions(), [](CThumbnailOptions& o) { return BOOL(o.IsAnyOverlayShown() != 0); });
}

BOOL CFileListControllerBase::GetThumbsModeItemText(int index, int i, std::wstring& out) {
    return m_texts.GetThumbsModeItemText(GetItem(index), i, out);
}

BOOL CFileListControllerBase::GetTilesModeItemText(int index, int i, std::wstring& out) {
    return m_texts.GetTilesModeItemText(GetItem(index), i, out);
}

// Answers -1 when there is no item at the index.
int CFileListControllerBase::GetItemIconIndex(int index) {
    const DirEntryRefCountPtr item = GetItem(index);
    return item ? item->GetIconIndex(false) : -1;
}

IconRef CFileListControllerBase::GetItemIcon(int index, BOOL large) {
    const DirEntryRefCountPtr item = GetItem(index);
    return item ? item->GetIcon(large != 0) : IconRef();
}

// Looks the picture up at the current cell size without ever loading it. An empty result can mean
// no item, no cache, a shortcut without its target, a folder while folder pictures are off, or a
// picture that is not made yet; only the last may start a request.
CDIBPtr CFileListControllerBase::CachedImage(DirEntryRefCountPtr item, bool resolve) {
    CImageCache* cache = m_pBrowser ? m_pBrowser->GetImageCache() : nullptr;
    if (!item || !cache) return {};
    if (resolve && item->IsShortcut()) {
        item = item->ResolveShortcut();
        if (!item) return {};
    }
    const BOOL folderThumbnails = Read(ThumbnailOptions(), [](CThumbnailOptions& o) { return o.m_showThumbOnFolder; });
    // Tested after the shortcut is resolved, so with resolve set a shortcut to a folder follows
    // the folder setting as well.
    if (!folderThumbnails && item->IsFolder(false, true)) return {};
    const SIZE size = ThumbCell(false);
    CDIBPtr image;
    // Cached only: a miss would load on the painting thread; the fetcher makes the picture. The
    // scan leaves a far cell's picture in the catalog alone, so a catalogued cell painted without
    // one asks the fetcher for the page, once for all the cells missed until it takes the request.
    if (!cache->Lookup(item, size.cx, size.cy, image, true)) {
        // exchange returns the previous value: if five cells miss in one paint, the first sees
        // false and posts the request, and the other four see true. The fetcher's turn hook sets
        // the flag back.
        if (CImageCache::KeptByCatalog(item) && !m_missAsked.exchange(true)) RequestVisibleThumbnails();
        return {};
    }
    return image;
}

// The two getters differ only in shortcuts: this one looks up the shortcut's own entry,
// GetThumbnail the entry it points to.
CDIBPtr CFileListControllerBase::GetDisplayThumbnail(int index, int) { return CachedImage(GetItem(index), false); }
CDIBPtr CFileListControllerBase::GetThumbnail(int index, int) { return CachedImage(GetItem(index), true); }

BOOL CFileListControllerBase::GetShowLabels() {
    return Read(ThumbnailOptions(), [](CThumbnailOptions& o) { return o.m_showLabels; });
}
BOOL CFileListControllerBase::GetShowDropShadow() {
    return Read(ThumbnailOptions(), [](CThumbnailOptions& o) { return o.GetShowDropShadow(); });
}
BOOL CFileListControllerBase::GetShowThumbBorder() {
    return Read(ThumbnailOptions(), [](CThumbnailOptions& o) { return o.GetShowThumbBorder(); });
}
BOOL CFileListControllerBase::GetShowThumbBackground() {
    return Read(ThumbnailOptions(), [](CThumbnailOptions& o) { return o.GetShowThumbBackground(); });
}
BOOL CFileListControllerBase::GetShowOuterBorder() {
    return Read(ThumbnailOptions(), [](CThumbnailOptions& o) { return o.GetShowOuterBorder(); });
}
BOOL CFileListControllerBase::GetThumbHighQualityScaling() {
    return Read(ThumbnailOptions(), [](CThumbnailOptions& o) { return o.GetThumbHighQualityScaling(); });
}

// Leaves the DC as it is and answers 0.
BOOL CFileListControllerBase::SetColorManagement(wxDC&, BOOL) { return 0; }

void CFileListControllerBase::GetOriginalImageSize(wxSize* size, int index) {
    if (!size) return;
    const SIZE original = OriginalSizeOf(GetItem(index));
    *size = wxSize(original.cx, original.cy);
}

// Both dimensions must be known; if either is missing the answer is 0 by 0, never half a size.
SIZE CFileListControllerBase::OriginalSizeOf(const DirEntryRefCountPtr& item) {
    int32_t width = 0, height = 0;
    if (item && item->GetWidth(width, 3) && item->GetHeight(height, 3)) return SIZE{width, height};
    return SIZE{0, 0};
}

COLORREF CFileListControllerBase::GetFocusBackColor() { return GetUiColorEntry(kFocusBackEntry); }
COLORREF CFileListControllerBase::GetItemFrameColor(int) { return GetUiColorEntry(kFrameEntry); }
COLORREF CFileListControllerBase::GetThumbnailBackColor() { return GetUiColorEntry(kThumbnailBackEntry); }
COLORREF CFileListControllerBase::GetInfoTextColor() { return GetUiColorEntry(kTextEntry); }
COLORREF CFileListControllerBase::GetLabelTextColor() { return GetUiColorEntry(kTextEntry); }

// An item without an asset, or whose tagged state cannot be read, counts as untagged.
BOOL CFileListControllerBase::IsItemTagged(int index) {
    const DirEntryRefCountPtr item = GetItem(index);
    const std::shared_ptr<CAsset> asset = item ? item->GetAsset() : nullptr;
    bool tagged = false;
    return asset && asset->GetTagged(tagged, 3) && tagged ? 1 : 0;
}

// Items.

int CFileListControllerBase::GetItemCount(BOOL includeFolders) {
    const int count = m_items.GetCount();
    if (includeFolders) return count;
    // Without folders the whole table is walked on each call: ten entries with three folders among
    // them give 7. A null entry is left out here, but is part of the full count above.
    int files = 0;
    for (int i = 0; i < count; ++i) {
        const DirEntryRefCountPtr item = m_items.GetAt(i);
        if (item && !item->IsFolder(false, false)) ++files;
    }
    return files;
}

BOOL CFileListControllerBase::GetColumnText(int index, int column, std::wstring& out) {
    if (column >= GetColumnCount()) return 0;  // the item is not read
    return m_texts.GetColumnText(GetItem(index), column, out);
}

BOOL CFileListControllerBase::GetFieldText(int index, int tag, std::wstring& out) {
    return m_texts.GetFieldText(GetItem(index), tag, out);
}

BOOL CFileListControllerBase::IsFolder(int index) {
    const DirEntryRefCountPtr item = GetItem(index);
    return item && item->IsFolder(true, true);
}

// With resolveShortcut the question is put to the target, and a missing target answers 0. An
// ordinary folder also answers 0; only the two archive kinds count.
BOOL CFileListControllerBase::IsContainerFolder(int index, BOOL resolveShortcut) {
    DirEntryRefCountPtr item = GetItem(index);
    if (item && resolveShortcut && item->IsShortcut()) item = item->ResolveShortcut();
    if (!item || !item->IsFolder(false, true)) return 0;
    return IsContainerKind(item->GetFolderKind());
}

// Tells whether the item itself lies inside an archive. With resolveShortcut the target's parent
// decides, so a shortcut on disk to an entry in an archive answers yes.
BOOL CFileListControllerBase::IsParentContainerFolder(int index, BOOL resolveShortcut) {
    DirEntryRefCountPtr item = GetItem(index);
    if (item && resolveShortcut && item->IsShortcut()) item = item->ResolveShortcut();
    const std::shared_ptr<CVirtualFolder> parent = item ? item->GetParentFolder() : nullptr;
    return parent && IsContainerKind(parent->GetKind());
}

BOOL CFileListControllerBase::IsImage(int index) { return IsImageItem(GetItem(index)); }

bool CFileListControllerBase::IsImageItem(const DirEntryRefCountPtr& item) {
    if (!item || item->IsFolder()) return false;
    // The manager of the item's own catalog has the first say on what is an image; the
    // controller's manager is the fallback for items without one. Either is given just the file
    // name.
    CDataManager* manager = item->GetCatalogManager();
    if (!manager) manager = m_pDataManager;
    return manager && manager->IsImageFile(item->GetName());
}

BOOL CFileListControllerBase::IsShortcut(int index) {
    const DirEntryRefCountPtr item = GetItem(index);
    return item && item->IsShortcut();
}

BOOL CFileListControllerBase::ItemExists(int index) {
    const DirEntryRefCountPtr item = GetItem(index);
    if (!item) return 0;
    std::error_code error;
    // symlink_status looks at the link and does not follow it, so a link whose target is gone
    // still exists for the list. This overload reports a failure through the error code instead of
    // throwing.
    return std::filesystem::exists(std::filesystem::symlink_status(win::PathOfWide(item->GetPath()), error));
}

void CFileListControllerBase::GetItemName(int index, std::wstring& out) {
    const DirEntryRefCountPtr item = GetItem(index);
    out = item ? item->GetDisplayName() : std::wstring();
}

void CFileListControllerBase::GetItemPath(int index, std::wstring& out) {
    const DirEntryRefCountPtr item = GetItem(index);
    out = item ? item->GetPath(false) : std::wstring();
}

// Turns seconds since the Unix epoch into days with a fraction. For 129600 seconds that is 25569 +
// 1.5 = 25570.5, noon of the second day; the cast to double before the division keeps the half
// day. No item gives 0.0.
double CFileListControllerBase::GetItemDate(int index) {
    const DirEntryRefCountPtr item = GetItem(index);
    return item ? kUnixEpochDays + double(item->GetModifiedTime()) / 86400.0 : 0.0;
}

BOOL CFileListControllerBase::CanRename(int index) {
    const DirEntryRefCountPtr item = GetItem(index);
    return item && item->CanRename();
}

void CFileListControllerBase::GetInfoTipText(int index, std::wstring& text, int size) {
    m_texts.GetInfoTipText(GetItem(index), text, size);
}

void CFileListControllerBase::ShowInfoTip(int index, const wchar_t*, int, int) {
    DirEntryRefCountPtr item = GetItem(index);
    if (item && item->IsShortcut()) item = item->ResolveShortcut();
    if (!item) return;  // a shortcut whose target is missing shows nothing
    // The tip window comes with its own library; until then there is no tip to show.
}

void CFileListControllerBase::HideInfoTip() {}

BOOL CFileListControllerBase::FindIndexOfId(int id, int* index) { return m_idIndex.FindIndexOfId(id, index); }

// Columns and view settings.

int CFileListControllerBase::GetColumnAlignment(int column) {
    int tag = -1;
    CMetadataHandler* handler = MetadataHandler();
    return GetColumnTag(column, &tag) && handler && handler->IsFieldRightAligned(tag) ? 1 : 0;
}

void CFileListControllerBase::GetColumnTitle(int column, std::wstring& out) {
    int tag = -1;
    CMetadataHandler* handler = MetadataHandler();
    out = GetColumnTag(column, &tag) && handler ? handler->GetFieldName(tag) : std::wstring();
}

BOOL CFileListControllerBase::IsFilmstripMode() {
    return Read(m_fileListOptions, [](CFileListOptions& o) { return o.m_filmStripMode; });
}

int CFileListControllerBase::GetViewStyle() {
    return Read(m_fileListOptions, [](CFileListOptions& o) { return o.m_flStyle; });
}

// In thumbs-plus mode the options hold the width without the picture: a stored 200 with a cell 96
// wide is reported as 296. The text part thus keeps its width when the cell size changes.
int CFileListControllerBase::GetColumnWidth(int column) {
    if (IsThumbsPlusMode()) {
        const int width = Read(m_fileListOptions, [&](CFileListOptions& o) { return o.GetTPColumnWidth(column); });
        return width + ThumbCell(false).cx;
    }
    return Read(m_fileListOptions, [&](CFileListOptions& o) { return o.GetColumnWidth(column); });
}

void CFileListControllerBase::SetColumnWidth(int column, int width) {
    if (IsThumbsPlusMode()) {
        // The reverse of GetColumnWidth: 296 with a cell 96 wide is stored as 200. The two must
        // stay in step, or a column would grow or shrink with each round trip.
        const int thumb = ThumbCell(false).cx;
        Write(m_fileListOptions, [&](CFileListOptions& o) { o.SetTPColumnWidth(column, width - thumb); });
        return;
    }
    Write(m_fileListOptions, [&](CFileListOptions& o) { o.SetColumnWidth(column, width); });
}

// Fails while m_bNoSortColumn is set or the options suppress the index; the column is written only
// on success, so the caller's value survives a failure.
BOOL CFileListControllerBase::GetSortColumn(int* column) {
    if (m_bNoSortColumn) return 0;
    int index = -1;
    const BOOL found = Read(m_fileListOptions, [&](CFileListOptions& o) {
        return BOOL(!o.m_sortIndexSuppressed && o.GetSortColumnIndex(index));
    });
    if (found && column) *column = index;
    return found;
}

std::vector<int> CFileListControllerBase::GetColumnOrder() {
    return Read(m_fileListOptions, [](CFileListOptions& o) {
        // The order is a bare pointer into the options, so it is copied while they are being read;
        // a null pointer gives an empty vector.
        const int* order = o.GetColumnOrder();
        return order ? std::vector<int>(order, order + o.GetColumnCount()) : std::vector<int>();
    });
}

void CFileListControllerBase::SetColumnOrder(const int* order) {
    Write(m_fileListOptions, [&](CFileListOptions& o) { o.SetColumnOrder(order); });
}

BOOL CFileListControllerBase::GetHotTracking() {
    if (!m_pOptions) return 0;
    return Read(m_pOptions->GetBrowserOptions(), [](CBrowserOptions& o) { return o.m_hotTracking; });
}

// Choosing a column also brings the sort mark back after m_bNoSortColumn. A column without a tag
// leaves the sort field unchanged.
void CFileListControllerBase::SetSortColumn(int column) {
    m_bNoSortColumn = 0;
    int tag = -1;
    if (!GetColumnTag(column, &tag)) return;
    if (m_pBrowser) m_pBrowser->SortViewFilter(tag, GetSortReverse());
    Write(m_fileListOptions, [&](CFileListOptions& o) { o.SetSortFieldTag(tag); });
}

void CFileListControllerBase::GetThumbSpacing(wxSize* size) {
    if (!size) return;
    *size = Read(ThumbnailOptions(), [](CThumbnailOptions& o) { return wxSize(o.m_thumbSpacingX, o.m_thumbSpacingY); });
}

void CFileListControllerBase::GetThumbSize(wxSize* size) {
    if (!size) return;
    const SIZE cell = ThumbCell(false);
    *size = wxSize(cell.cx, cell.cy);
}

BOOL CFileListControllerBase::GetSortReverse() {
    return Read(m_fileListOptions, [](CFileListOptions& o) { return o.m_sortReverse; });
}

// Like SetSortColumn this ends the state without a sort column. The direction is stored in this
// list's own options before the browser is told to sort; without shared options the sort falls
// back to the name field.
void CFileListControllerBase::SetSortReverse(BOOL reverse) {
    m_bNoSortColumn = 0;
    Write(m_fileListOptions, [&](CFileListOptions& o) { o.m_sortReverse = reverse; });
    // The main list's sort field, whichever list this is.
    int32_t tag = CDirEntry::kNameField;
    if (m_pOptions)
        tag = Read(m_pOptions->GetFileListOptions(), [](CFileListOptions& o) { return o.m_sortFieldTag; });
    if (m_pBrowser) m_pBrowser->SortViewFilter(tag, reverse);
}

BOOL CFileListControllerBase::GetFullRowSelect() {
    return Read(m_fileListOptions, [](CFileListOptions& o) { return o.m_fullRowSelect; });
}
BOOL CFileListControllerBase::GetShowGrid() {
    return Read(m_fileListOptions, [](CFileListOptions& o) { return o.m_showGrid; });
}
BOOL CFileListControllerBase::GetShowInfoTips() {
    return Read(m_fileListOptions, [](CFileListOptions& o) { return o.m_showInfoTips; });
}
BOOL CFileListControllerBase::GetShowPopupsWithShift() {
    return Read(m_fileListOptions, [](CFileListOptions& o) { return o.m_showPopupsWithShift; });
}
int CFileListControllerBase::GetHighlightStyle() {
    return Read(m_fileListOptions, [](CFileListOptions& o) { return o.m_highlightStyle; });
}
BOOL CFileListControllerBase::GetColumnAutoWidth() {
    return Read(m_fileListOptions, [](CFileListOptions& o) { return o.m_columnAutoWidth; });
}
BOOL CFileListControllerBase::GetHighlightSortColumn() {
    return Read(m_fileListOptions, [](CFileListOptions& o) { return o.m_highlightSortColumn; });
}
BOOL CFileListControllerBase::GetClickToRename() {
    return Read(m_fileListOptions, [](CFileListOptions& o) { return o.m_clickToRename; });
}
BOOL CFileListControllerBase::GetUseEmbeddedThumbnails() {
    return Read(m_fileListOptions, [](CFileListOptions& o) { return o.m_useEmbeddedThumbnails; });
}

double CFileListControllerBase::GetDisplayGamma() {
    if (!m_pOptions) return 1.0;
    // Gamma that is switched off, like missing options, gives the neutral 1.0.
    return Read(m_pOptions->GetDisplayOptions(),
                [](CDisplayOptions& o) { return o.m_useGamma ? o.m_gammaVal : 1.0; });
}

int CFileListControllerBase::GetPreviewDelay() {
    if (!m_pOptions) return 0;
    return Read(m_pOptions->GetBrowserOptions(), [](CBrowserOptions& o) { return o.m_previewDelay; });
}

// An id may be out of date when its update arrives: one that is no longer found, or a row out of
// view, costs no painting.
void CFileListControllerBase::RedrawItemById(int id) {
    int index = -1;
    if (!FindIndexOfId(id, &index) || !m_pList) return;
    RECT rect{};
    if (!m_pList->GetItemRect(index, &rect)) return;
    const RECT client = m_pList->GetClientRect();
    // The right and bottom edges lie outside a rectangle, so mere contact is not overlap: in a
    // client area from 0 to 600 a row with its top at 600 is skipped and one at 599 is redrawn.
    if (rect.right <= client.left || rect.left >= client.right || rect.bottom <= client.top || rect.top >= client.bottom)
        return;
    if (IsThumbnailsMode() || IsTilesMode())
        m_pList->RedrawItemNow(index);
    else
        m_pList->RedrawItems(index, index);
}

void CFileListControllerBase::SetEmptyText(int stringID, BOOL redraw) {
    m_emptyTextID = stringID;
    // A list with rows is not redrawn, as the new text concerns only the empty list.
    if (redraw && m_pList && m_pList->GetItemCount() == 0) m_pList->RedrawAll();
}

// Appends to the table without emptying it first, and returns how many items this call added.
// Selected rows without an item are passed over, so the result can be smaller than the number of
// selected rows.
int CFileListControllerBase::GetSelectedItems(CDirRefTable* out) {
    if (!out || !m_pList) return 0;
    std::lock_guard guard(m_lock);
    int added = 0;
    // Passing -1 starts the walk before the first row, and a negative answer ends it.
    for (int i = m_pList->GetNextSelected(-1); i >= 0; i = m_pList->GetNextSelected(i)) {
        const DirEntryRefCountPtr item = GetItem(i);
        if (!item) continue;
        out->Add(item);
        ++added;
    }
    return added;
}

DirEntryRefCountPtr CFileListControllerBase::GetFocusedItem() { return GetItem(FocusedIndex()); }

// FindIndexOfId answers from this index and not from m_items, so it knows the rows as they stood
// at the last rebuild.
void CFileListControllerBase::RebuildIdMap() { m_idIndex.Rebuild(m_items); }

void CFileListControllerBase::GetRequiredMetadata(ScanMetadataNeeds* needs) {
    m_texts.GetRequiredMetadata(GetViewStyle(), ThumbnailOptions(), needs);
}

// Thumbnail fetching.

int CFileListControllerBase::GetTopIndex() {
    if (!m_pList) return 0;
    if (m_pList->GetView() == IFileListView::kDetailsView) return m_pList->GetTopIndex();
    // Views other than details begin one item before the one nearest the client corner, held at 0:
    // nearest 12 gives 11, while 0 and -1 both give 0.
    const int nearest = m_pList->FindNearestItem(POINT{0, 0});
    return nearest - 1 >= 0 ? nearest - 1 : 0;
}

// Appends a single range that runs from the top item to the last item of the list, not to the last
// one on screen: top 40 among 500 items gives 40 to 499. In an empty list the end is held at 0
// instead of becoming -1.
int CFileListControllerBase::GetVisibleRanges(CVisibleRangeArray* ranges, BOOL refresh) {
    const int top = GetTopIndexCached(refresh);
    if (ranges) ranges->push_back(Range_Tag{top, std::max(0, GetItemCount(1) - 1)});
    return 1;
}

void CFileListControllerBase::RequestVisibleThumbnails(int) {
    if (!m_pList) return;
    const int perRow = m_pList->GetItemsPerRow();
    const int rows = m_pList->GetRowsPerPage();
    // Passing 1 asks the list afresh, because the stored top index may date from before a scroll.
    const int top = GetTopIndexCached(1);
    // The second request differs from the first, so the queue keeps it even when the first
    // equals the last one taken: the page is fetched again.
    PostThumbnailRange(top, top + perRow * rows, perRow, rows);
    // With five items a row, four rows and top item 20, the two requests are 20 to 40 and 20 to
    // 41.
    PostThumbnailRange(top, top + perRow * rows + 1, perRow, rows);
}

void CFileListControllerBase::PostThumbnailRange(int first, int last, int perRow, int rows) {
    if (m_fetcher) m_fetcher->Queue().PostRange(first, last, perRow, rows);
}

void CFileListControllerBase::ResetThumbnailQueue() {
    if (m_fetcher) m_fetcher->Queue().Reset();
}

// A refresh asks the list window and so belongs on its thread; without it only the atomic value
// from the last refresh is read, which any thread may do.
int CFileListControllerBase::GetTopIndexCached(BOOL refresh) {
    if (refresh) m_topIndex.store(GetTopIndex());
    return m_topIndex.load();
}

BOOL CFileListControllerBase::IsGroupItemFolder(int group, int index) {
    const DirEntryRefCountPtr item = GetGroupItem(group, index);
    return item && item->IsFolder(true, true);
}

BOOL CFileListControllerBase::GetGroupItemFieldText(int group, int index, int tag, std::wstring& out) {
    return m_texts.GetFieldText(GetGroupItem(group, index), tag, out);
}

BOOL CFileListControllerBase::GetGroupColumnText(int group, int index, int column, std::wstring& out) {
    if (column >= GetColumnCount()) return 0;
    return m_texts.GetColumnText(GetGroupItem(group, index), column, out);
}

void CFileListControllerBase::AppendGroupItemName(int group, int index, std::wstring& out) {
    const DirEntryRefCountPtr item = GetGroupItem(group, index);
    if (item) out += item->GetDisplayName();
}

// The tag is written only on success, so a caller that starts with -1 keeps it for an unknown
// column. A null tag just asks whether the column has one.
BOOL CFileListControllerBase::GetColumnTag(int column, int* tag) {
    int32_t value = -1;
    if (!m_texts.GetColumnTag(column, &value)) return 0;
    if (tag) *tag = value;
    return 1;
}

// Both branches append to what the table already holds. The selection comes from the list view, so
// without a view it adds nothing, while the full set needs no view.
void CFileListControllerBase::GetItems(CDirRefTable* out, BOOL all) {
    if (!out) return;
    if (!all) {
        GetSelectedItems(out);
        return;
    }
    for (int i = 0; i < m_items.GetCount(); ++i) out->Add(m_items.GetAt(i));
}

void CFileListControllerBase::ClearItems() {
    m_items.RemoveAll();
    m_groups.RemoveAll();
    // The fetcher works from its own snapshot, so the empty tables have to be published before it
    // lets go of the old items.
    PublishItems();
}

// For a derived controller that takes fetcher turns: it calls this while it is still whole, since
// the turn hook makes a virtual call. Afterwards m_fetcher is null, so posting, publishing and
// stopping do nothing, and a second call is harmless.
void CFileListControllerBase::EndThumbnailFetcher() {
    StopThumbnailThread(2000);
    m_fetcher.reset();  // the join, whatever the limit gave
}

BOOL CFileListControllerBase::StopThumbnailThread(uint32_t timeoutMs) {
    // With no fetcher there is nothing to wait for, which counts as stopped.
    return m_fetcher ? m_fetcher->Stop(timeoutMs) : 1;
}

// Has to follow a change to the items or groups, because the fetcher sees only the last snapshot
// it was given.
void CFileListControllerBase::PublishItems() {
    if (m_fetcher) m_fetcher->Publish(ItemSnapshot::Make(m_items, &m_groups));
}

void CFileListControllerBase::SetItems(const CDirRefTable& items) {
    m_items = items;
    // The old groups refer to the previous items, so they are dropped and the new list becomes one
    // block. Publishing comes last, when items and groups agree again.
    m_groups.RemoveAll();
    m_groups.AddItemsAsBlock(items);
    RebuildIdMap();
    PublishItems();
}

// ---------------------------------------------------------------- selection and stepping

void CFileListControllerBase::SelectNone() {
    if (!m_pList) return;
    // Marks a new selection command, so that a category answer still on its way does not overwrite
    // this one.
    NoteSelectionCommand();
    // The walk goes on from the row just cleared, so changing its state does not disturb the
    // search for the next.
    for (int i = m_pList->GetNextSelected(-1); i >= 0; i = m_pList->GetNextSelected(i))
        m_pList->SetItemState(i, 0, IFileListView::kSelected);
}

// Replaces the selection with the rows of the given ids and skips ids not in the list. A focusId
// of -1 puts the focus on the first id that is found: for 7, 9, 12 with 7 missing, that is the row
// of 9. Any other focusId need not be among the selected ids.
void CFileListControllerBase::SelectItemsById(const std::vector<int32_t>& ids, int32_t focusId) {
    if (!m_pList) return;
    SelectNone();
    int focus = -1;
    for (int32_t id : ids) {
        int index = -1;
        if (!FindIndexOfId(id, &index)) continue;
        m_pList->SetItemState(index, IFileListView::kSelected, IFileListView::kSelected);
        if (focus < 0 && focusId == -1) focus = index;
    }
    // A focus id that is not found leaves focus, anchor and scroll position alone.
    if (focusId != -1 && !FindIndexOfId(focusId, &focus)) focus = -1;
    if (focus >= 0) {
        m_pList->SetItemState(focus, IFileListView::kFocused, IFileListView::kFocused);
        m_pList->EnsureVisible(focus);
        // The anchor goes along with the focus, so a later extended step starts from this row.
        m_pList->SetSelectionAnchor(focus);
        m_pList->SetSelectionMark(focus);
    }
    if (m_items.GetCount() == 0) OnListReset();
    else m_pList->RedrawAll();
}

void CFileListControllerBase::SelectInCategories(const std::vector<int64_t>& categories, int32_t mode) {
    constexpr int32_t kUncategorised = 0x8;
    std::vector<DirEntryRefCountPtr> items = CategoryMatchItems();
    // An empty category list is a valid request only if the mode asks for uncategorised items;
    // otherwise the current selection stays as it is.
    if (!m_pList || !m_pDataManager || items.empty() || (categories.empty() && !(mode & kUncategorised))) return;
    // The IDs the items already know: nothing here asks the catalog.
    std::vector<int64_t> assets;
    assets.reserve(items.size());
    // A null item still takes a place, with asset ID 0, because the flags are matched to the items
    // by position.
    for (const DirEntryRefCountPtr& item : items) assets.push_back(item ? item->GetAssetID(false) : 0);
    // Comes before the round is captured below; the answer would otherwise carry the earlier round
    // and be taken for an outdated one.
    NoteSelectionCommand();
    // Balanced by the first line of OnCategoryMatch.
    ++m_pendingMatches;
    // The items go back with the answer: moved, never copied, on the worker's thread.
    m_matchWorkers.Start(m_pDataManager, std::move(assets), categories, mode,
                         [this, alive = std::weak_ptr<int>(m_matchAlive), round = m_selectionRound,
                          items = std::move(items)](std::vector<int32_t> flags) mutable {
                             // This runs on the worker, which may finish when the application
                             // object is already gone; there is no event queue left to post to.
                             if (!wxTheApp) return;
                             // List and controller are touched only from the main event loop, so
                             // the answer is handed over to it here.
                             wxTheApp->CallAfter([this, alive, round, items = std::move(items), flags = std::move(flags)] {
                                 // Tested in the event loop and not on the worker: there, a
                                 // controller destroyed on the main thread cannot vanish between
                                 // the test and the call.
                                 if (!alive.expired()) OnCategoryMatch(round, items, flags);
                             });
                         });
}

void CFileListControllerBase::OnCategoryMatch(uint64_t round, const std::vector<DirEntryRefCountPtr>& items,
                                              const std::vector<int32_t>& flags) {
    // Counted down before any early return, so a rejected answer does not stay pending.
    --m_pendingMatches;
    // A failed request, a newer selection command or a new listing: the selection stays.
    if (flags.size() != items.size() || round != m_selectionRound || !m_pList) return;
    const std::vector<DirEntryRefCountPtr> now = CategoryMatchItems();
    // Entries are compared by identity, not by name or id: a reload that made new entry objects
    // for the same files counts as a different list.
    const auto same = [](const DirEntryRefCountPtr& a, const DirEntryRefCountPtr& b) { return a.GetPointer() == b.GetPointer(); };
    // The four-iterator form also compares the lengths, so a list that has grown or shrunk fails
    // without reading past either end.
    if (!std::equal(now.begin(), now.end(), items.begin(), items.end(), same)) return;
    ApplyCategoryMatch(items, flags);
}

// The position in the result is the row number, so null entries are kept; ApplyCategoryMatch
// relies on that.
std::vector<DirEntryRefCountPtr> CFileListControllerBase::CategoryMatchItems() {
    std::vector<DirEntryRefCountPtr> items;
    for (int i = 0; i < m_items.GetCount(); ++i) items.push_back(m_items.GetAt(i));
    return items;
}

// Sets every flagged row and clears every other one, so the match replaces the selection instead
// of adding to it. The caller has already made sure that there is a list and that the flags fit
// its rows.
void CFileListControllerBase::ApplyCategoryMatch(const std::vector<DirEntryRefCountPtr>&,
                                                 const std::vector<int32_t>& flags) {
    for (size_t i = 0; i < flags.size(); ++i)
        m_pList->SetItemState(int(i), flags[i] ? IFileListView::kSelected : 0, IFileListView::kSelected);
    m_pList->RedrawAll();
}

// Carries the selection over a reload by unique id, since rows may move. Selected items that are
// gone afterwards simply drop out.
void CFileListControllerBase::ReloadKeepingSelection() {
    CDirRefTable selected;
    GetSelectedItems(&selected);
    std::unordered_set<int32_t> ids;
    for (int i = 0; i < selected.GetCount(); ++i) ids.insert(selected.GetAt(i)->GetUniqueID());
    // The ids must be collected before this call, which may replace both items and rows.
    ReloadKeepingFocus();
    if (!m_pList) return;
    for (int i = 0; i < m_items.GetCount(); ++i)
        if (ids.count(m_items.GetAt(i)->GetUniqueID()))
            m_pList->SetItemState(i, IFileListView::kSelected, IFileListView::kSelected);
}

// Makes one row the focus and rebuilds the selection around it. It tests neither the list nor the
// index, so callers must pass a valid row of an existing list.
int CFileListControllerBase::FocusIndex(int index, BOOL extend) {
    SelectNone();
    m_pList->EnsureVisible(index);
    constexpr uint32_t kBoth = IFileListView::kSelected | IFileListView::kFocused;
    m_pList->SetItemState(index, kBoth, kBoth);
    const int anchor = m_pList->GetSelectionAnchor();
    // While extending, the anchor stays put and the range is built anew each time: anchor 3 and
    // row 6 select 3 to 6, and a step back to 5 leaves 3 to 5. An anchor outside the list is
    // replaced by the new row.
    if (extend && anchor >= 0 && anchor < m_pList->GetItemCount()) {
        for (int i = std::min(anchor, index); i <= std::max(anchor, index); ++i)
            m_pList->SetItemState(i, IFileListView::kSelected, IFileListView::kSelected);
    } else {
        m_pList->SetSelectionAnchor(index);
    }
    return index;
}

int CFileListControllerBase::FocusNext(BOOL extend) {
    if (!m_pList) return -1;
    const int focused = FocusedIndex(), count = m_pList->GetItemCount();
    // On the last row nothing changes and that row is returned; an empty list gives -1.
    if (focused + 1 >= count) return count - 1;
    return FocusIndex(focused + 1, extend);
}

int CFileListControllerBase::FocusPrevious(BOOL extend) {
    const int focused = FocusedIndex();
    if (!m_pList || focused <= 0) return 0;
    // The focus may lie beyond the end of a list that has shrunk: focus 10 with five rows goes to
    // row 4.
    return FocusIndex(std::min(focused, m_pList->GetItemCount()) - 1, extend);
}

// Adds row 0 to the selection and gives it the focus; rows already selected stay selected, unlike
// in FocusIndex.
void CFileListControllerBase::FocusFirst() {
    if (!m_pList || m_pList->GetItemCount() == 0) return;
    NoteSelectionCommand();
    m_pList->SetSelectionMark(0);
    constexpr uint32_t kBoth = IFileListView::kSelected | IFileListView::kFocused;
    m_pList->SetItemState(0, kBoth, kBoth);
}

void CFileListControllerBase::DrawInsertMarker(int index, BOOL erase) {
    if (!m_pList) return;
    const int count = m_pList->GetItemCount();
    RECT item{};
    // The index names a gap, from 0 before the first item to count after the last. The last gap
    // has no item of its own: with five items, gap 5 measures item 4, while the layout below still
    // receives 5.
    if (index < 0 || index > count || count == 0 || !m_pList->GetItemRect(index == count ? index - 1 : index, &item))
        return;
    const int style = GetViewStyle();
    // Views that list items in lines share one marker form, tiles have their own, and the
    // remaining styles use the icon form.
    const InsertMarkerLayout layout = style == kDetails || style == kList || style == kThumbsPlus ? InsertMarkerLayout::lines
                                      : style == kTiles                                           ? InsertMarkerLayout::tiles
                                                                                                  : InsertMarkerLayout::icons;
    m_pList->ShowMarker(InsertMarkerRects(layout, index, count, item, m_pList->GetItemSpacing()), !erase);
}
