// The manage-mode list controller's overlays, overlay clicks and hover tips, and the hooks on its
// list window's pointer that reach them.
#include <array>
#include <filesystem>
#include <memory>
#include <utility>

#include <wx/dcmemory.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "Browser/IBrowser.h"
#include "Controls/AlphaBitmapHelper.h"
#include "ControlsUI/AlphaBitmap.h"
#include "Data/Asset.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/ItemQueries.h"
#include "Data/MetadataHandler.h"
#include "Data/MetadataValue.h"
#include "DataUI/IconBitmaps.h"
#include "FileList/AdvancedFileListLayout.h"
#include "FileListUI/AdvancedFileListCtrl.h"
#include "Foundation/ResourceModule.h"
#include "FileListUI/FileListController.h"
#include "FileListUI/ThumbnailInfoTips.h"
#include "ImageDocument/Image.h"
#include "ImageDocument/ImageLoadOptions.h"
#include "ImageLibUI/DrawDIB.h"
#include "Options/Options.h"
#include "Win/WidePath.h"

namespace {

constexpr int kIconSize = 16;
// The most characters an item's tip text holds.
constexpr int kTipTextLimit = 1000;
// Metadata fields the overlays read: the edited and developed marks (the pending turn's orientation
// through itemquery::Orientation).
constexpr int32_t kEditedField = CMetadataHandler::kEditedField, kDevelopedField = CMetadataHandler::kDevelopedField;
constexpr int32_t kCdRomDrive = 5;
// How long the pointer rests on an item or a header before its tip opens.
constexpr int kHoverMs = 400;

// The overlay pictures, loaded from the bundle once per bundle, at full opacity and with the
// dimmed alpha already applied (scaling the alpha at every paint would convert each icon each
// time); a missing one stays invalid and is skipped. User-interface thread only.
struct OverlayBitmapSet {
    std::array<wxBitmap, kOverlayIconCount> full, dimmed;
    const ResourceModule* module = nullptr;
    bool loaded = false;
};
const OverlayBitmapSet& OverlayBitmaps() {
    static OverlayBitmapSet icons;
    const ResourceModule* module = GetDefaultResourceModule();
    if (icons.loaded && icons.module == module) return icons;
    icons = OverlayBitmapSet();
    icons.module = module;
    icons.loaded = true;
    CAlphaBitmapHelper helper;
    for (int i = 0; i < kOverlayIconCount; ++i) {
        HBITMAP section = helper.LoadIconBitmap(nullptr, kOverlayIconIds[i], kIconSize, kIconSize, false);
        if (!section) continue;
        icons.full[size_t(i)] = AlphaBitmapFromSection(section);
        DeleteObject(section);
        wxImage image = icons.full[size_t(i)].ConvertToImage();
        if (!image.HasAlpha()) continue;
        unsigned char* alpha = image.GetAlpha();
        for (size_t p = 0, n = size_t(image.GetWidth()) * size_t(image.GetHeight()); p < n; ++p)
            alpha[p] = uint8_t(alpha[p] * kDimmedOverlayAlpha / 255);
        icons.dimmed[size_t(i)] = wxBitmap(image, 32);
    }
    return icons;
}

int IntField(const DirEntryRefCountPtr& item, int32_t field) {
    MetadataValue value;
    int32_t number = 0;
    if (!item->GetMetadataValue(field, value, 3, false) || !value.GetInt(&number)) return 0;
    return number;
}

// An orientation that asks for a turn (0, 1, 5 and 9 leave the picture as it is).
bool IsTurnPending(int orientation) {
    return orientation != 0 && orientation != 1 && orientation != 5 && orientation != 9;
}

wxImage ImageOfDib(const CDIBPtr& dib) {
    if (dib.IsNull() || dib->GetWidth() <= 0 || dib->GetHeight() <= 0) return {};
    wxBitmap bitmap(dib->GetWidth(), dib->GetHeight(), 24);
    {
        wxMemoryDC dc(bitmap);
        DrawDIB(dib, dc, dib->GetRect());
    }
    return bitmap.ConvertToImage();
}

}  // namespace

// The pointer over the list window: a resting pointer opens the item's or the group's tip, a
// click on a picture tries its overlays, a double click its tag box.
class FileListPointerHooks {
public:
    FileListPointerHooks(CFileListController* controller, CAdvancedFileListCtrl* list)
        : m_controller(controller), m_list(list) {
        m_list->Bind(wxEVT_MOTION, &FileListPointerHooks::OnMotion, this);
        m_list->Bind(wxEVT_LEAVE_WINDOW, &FileListPointerHooks::OnLeave, this);
        m_list->Bind(wxEVT_LEFT_DOWN, &FileListPointerHooks::OnLeftDown, this);
        m_list->Bind(wxEVT_LEFT_UP, &FileListPointerHooks::OnLeftUp, this);
        m_list->Bind(wxEVT_LEFT_DCLICK, &FileListPointerHooks::OnDoubleClick, this);
        m_list->Bind(wxEVT_MOUSEWHEEL, &FileListPointerHooks::OnWheel, this);
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ShowTip(); });
    }
    ~FileListPointerHooks() {
        m_timer.Stop();
        m_list->Unbind(wxEVT_MOTION, &FileListPointerHooks::OnMotion, this);
        m_list->Unbind(wxEVT_LEAVE_WINDOW, &FileListPointerHooks::OnLeave, this);
        m_list->Unbind(wxEVT_LEFT_DOWN, &FileListPointerHooks::OnLeftDown, this);
        m_list->Unbind(wxEVT_LEFT_UP, &FileListPointerHooks::OnLeftUp, this);
        m_list->Unbind(wxEVT_LEFT_DCLICK, &FileListPointerHooks::OnDoubleClick, this);
        m_list->Unbind(wxEVT_MOUSEWHEEL, &FileListPointerHooks::OnWheel, this);
    }
    wxWindow* Window() const { return m_list; }

private:
    // The row under the point, -1 for none.
    int RowAt(wxPoint point) {
        POINT pt{point.x, point.y};
        int row = -1, type = 0, part = 0;
        m_list->HitTest(pt, &row, &type, &part, false);
        return row;
    }

    void OnMotion(wxMouseEvent& event) {
        event.Skip();
        const int row = RowAt(event.GetPosition());
        m_point = event.GetPosition();
        if (row != m_row) {
            m_row = row;
            m_tipAsked = false;
            m_controller->HideInfoTip();
            m_timer.Stop();
        }
        // The rest begins again with every move until the row's tip has been asked for.
        if (row >= 0 && !m_tipAsked && TipsWanted(event.ShiftDown())) m_timer.StartOnce(kHoverMs);
    }

    // Tips always, or only while Shift is held when the options say so.
    bool TipsWanted(bool shiftDown) {
        return m_controller->GetShowInfoTips() || (shiftDown && m_controller->GetShowPopupsWithShift());
    }

    void OnLeave(wxMouseEvent& event) {
        event.Skip();
        m_row = -1;
        m_tipAsked = false;
        m_timer.Stop();
        m_controller->HideInfoTip();
    }

    // Ctrl with the wheel zooms the thumbnails (away from the user: larger) instead of scrolling.
    void OnWheel(wxMouseEvent& event) {
        OnLeave(event);
        if (!event.ControlDown() || event.GetWheelRotation() == 0) return;
        event.Skip(false);
        m_controller->ZoomThumbnails(event.GetWheelRotation() > 0);
    }

    void ShowTip() {
        if (m_row < 0 || !m_list->IsShownOnScreen() || !m_list->Model().IsValidRow(m_row)) return;
        if (!TipsWanted(wxGetKeyState(WXK_SHIFT))) return;
        m_tipAsked = true;
        // Never over a drag, a band being drawn or a name being edited.
        if (m_list->HasCapture() || wxGetMouseState().LeftIsDown() || m_list->IsEditingLabel()) return;
        int group = 0, position = 0;
        const wxPoint anchor = m_list->ClientToScreen(m_point);
        const Item_Tag& row = m_list->Model().Row(m_row);
        if (row.type == 2) {
            // A collapsed group shows what it holds; an expanded one shows it already.
            if (!row.expanded) m_controller->ShowGroupInfoTip(m_list->GetGroupOfRow(m_row), anchor, m_list);
            return;
        }
        if (!m_list->GetItemAtRow(m_row, &group, &position)) return;
        std::wstring text;
        m_controller->GetInfoTipText(group, position, text, kTipTextLimit);
        m_controller->ShowItemInfoTip(group, position, text, anchor, m_list);
    }

    // The item row under the point whose picture holds it.
    bool PictureAt(wxPoint point, int* row, int* group, int* position, wxRect* picture) {
        *row = RowAt(point);
        return *row >= 0 && m_list->GetItemAtRow(*row, group, position) && *position >= 0 &&
               m_list->GetRowImageRect(*row, picture) && picture->Contains(point);
    }

    void OnLeftDown(wxMouseEvent& event) {
        // The hover ends with the press, before the frame hears of a click: no tip opens over it.
        m_timer.Stop();
        m_row = -1;
        m_tipAsked = false;
        m_controller->HideInfoTip();
        int row = -1, group = 0, position = 0;
        wxRect picture;
        m_pressTaken = PictureAt(event.GetPosition(), &row, &group, &position, &picture) &&
                       m_controller->OverlayClick(group, position, picture.GetTopLeft(), event.GetPosition(),
                                                  m_list->IsRowSelected(row)) != 0;
        if (!m_pressTaken) event.Skip();  // else the frame took it
    }

    // The release of a press the frame took is its too: the list never saw the press, and would
    // otherwise take the release for a click on a selected row, which keeps that row alone.
    void OnLeftUp(wxMouseEvent& event) {
        if (!std::exchange(m_pressTaken, false)) event.Skip();
    }

    void OnDoubleClick(wxMouseEvent& event) {
        int row = -1, group = 0, position = 0;
        wxRect picture;
        if (PictureAt(event.GetPosition(), &row, &group, &position, &picture) &&
            m_controller->TagBoxActivate(picture.GetTopLeft(), event.GetPosition(), group, position))
            return;  // the tag box's, the item stays closed
        event.Skip();
    }

    CFileListController* m_controller;
    CAdvancedFileListCtrl* m_list;
    wxTimer m_timer;
    int m_row = -1;
    bool m_tipAsked = false;  // the tip of this row was asked for: no new rest until the pointer leaves it
    bool m_pressTaken = false;  // the last press was an overlay's
    wxPoint m_point;
};

void CFileListController::AttachPointerHooks(wxWindow* window) {
    if (m_pointer && m_pointer->Window() == window) return;
    m_pointer.reset();
    if (auto* list = dynamic_cast<CAdvancedFileListCtrl*>(window)) m_pointer = std::make_shared<FileListPointerHooks>(this, list);
    LayoutHotSpots();
}

// -- Overlays --

OverlaySwitches CFileListController::CurrentOverlaySwitches() {
    OverlaySwitches switches{};
    auto lock = ThumbnailOptions().Lock();
    if (const CThumbnailOptions* o = lock.Get())
        for (int i = 0; i < kOverlaySwitchCount; ++i) switches[size_t(i)] = o->GetOverlay(i) != 0;
    return switches;
}

void CFileListController::LayoutHotSpots() {
    wxSize thumb(0, 0);
    GetThumbSize(&thumb);
    m_hotSpots = ::LayoutHotSpots(thumb.x, thumb.y);
}

OverlayItemState CFileListController::OverlayStateOf(const DirEntryRefCountPtr& item) {
    OverlayItemState s;
    if (!item) return s;
    s.isFile = !item->IsFolder(false, false);
    s.offline = item->IsUnavailable();
    s.excluded = item->IsExcluded();
    s.hasOwnIcon = item->GetIconIndex(false) >= 0;
    const int playing = m_pFrame ? m_pFrame->GetPlayingSoundItem() : 0;
    s.playingAudio = playing != 0 && playing == item->GetUniqueID();
    if (const std::shared_ptr<CAsset> asset = item->GetAsset()) {
        bool categorized = false;
        s.hasCategories = asset->HasCategories(categorized) && categorized;
        s.hasAudio = asset->HasSound(true, false);
        int32_t rating = 0;
        if (asset->GetRating(rating, 3)) s.rating = rating;
        bool tagged = false;
        s.tagged = asset->GetTagged(tagged, 3) && tagged;
        s.rotationShownOnly = asset->IsRawFile();
    }
    bool present = false;
    s.hasMetadata = (item->HasExif(present, 3) && present) || (item->HasIptc(present, 3) && present) ||
                    (item->HasTextMetadata(present, 3) && present);
    s.edited = IntField(item, kEditedField) != 0;
    s.developed = IntField(item, kDevelopedField) != 0;
    s.rotationPending = s.isFile && IsTurnPending(itemquery::Orientation(*item.GetPointer(), 3, false).value_or(0));
    if (s.rotationPending) {
        const std::shared_ptr<CVirtualFolder> parent = item->GetParentFolder();
        DirEntryRefCountPtr parentItem =
            m_pDataManager ? m_pDataManager->GetDirEntry(win::WideOfPath(win::PathOfWide(item->GetPath()).parent_path()))
                           : DirEntryRefCountPtr();
        s.rotationShownOnly = s.rotationShownOnly || s.offline || !parent ||
                              (parentItem && parentItem->GetDriveType() == kCdRomDrive);
    }
    return s;
}

void CFileListController::DrawOverlays(int group, int item, wxDC& dc, const wxRect& image, BOOL fullOpacity) {
    const DirEntryRefCountPtr entry = GetGroupItem(group, item);
    if (!entry) return;
    const OverlaySwitches switches = CurrentOverlaySwitches();
    if (!AnyOverlayOn(switches)) return;
    const OverlayHotSpots spots = ::LayoutHotSpots(image.width, image.height);
    const OverlayBitmapSet& icons = OverlayBitmaps();
    for (const OverlayStamp& stamp : PlanOverlays(spots, switches, OverlayStateOf(entry), fullOpacity != 0)) {
        const int x = image.x + stamp.x, y = image.y + stamp.y;
        if (stamp.icon == kOwnIcon) {
            if (const wxBitmap& own = SystemIconBitmap(entry->GetIconIndex(false), kIconSize); own.IsOk())
                dc.DrawBitmap(own, x, y, true);
            continue;
        }
        const wxBitmap& icon = (stamp.alpha == 255 ? icons.full : icons.dimmed)[size_t(stamp.icon)];
        if (icon.IsOk()) DrawAlphaBitmap(dc, 0, 0, 0, 0, x, y, icon, Normal, 255);
    }
}

int CFileListController::OverlayClick(int group, int index, wxPoint origin, wxPoint point, bool rowSelected) {
    const DirEntryRefCountPtr item = GetGroupItem(group, index);
    if (!item) return 0;
    LayoutHotSpots();
    const OverlaySwitches switches = CurrentOverlaySwitches();
    const bool tagged = OverlayStateOf(item).tagged;
    const int hit = HitOverlay(m_hotSpots, switches, {origin.x, origin.y}, {point.x, point.y}, IsPictureMode() != 0,
                               tagged);
    if (!IsOverlayHitForwarded(hit, rowSelected) || !m_pFrame) return 0;
    const wxPoint screen = m_window ? m_window->ClientToScreen(point) : point;
    return m_pFrame->OnOverlayClicked(item, screen.x, screen.y, hit, rowSelected ? 1 : 0) ? 1 : 0;
}

bool CFileListController::TagBoxActivate(wxPoint origin, wxPoint point, int group, int index) {
    const DirEntryRefCountPtr item = GetGroupItem(group, index);
    if (!item) return false;
    LayoutHotSpots();
    return IsTagBoxDoubleClick(m_hotSpots, CurrentOverlaySwitches(), {origin.x, origin.y}, {point.x, point.y},
                               IsPictureMode() != 0, OverlayStateOf(item).tagged);
}

// -- Tips --

void CFileListController::GetInfoTipText(int group, int index, std::wstring& text, int size) {
    if (const DirEntryRefCountPtr item = GetGroupItem(group, index)) m_texts.GetInfoTipText(item, text, size);
}

void CFileListController::SetInfoTips(CThumbnailInfoTips* tips) {
    if (m_tips) m_tips->Hide();
    m_tips = tips;
}

CThumbnailInfoTips* CFileListController::GetInfoTips() {
    if (!m_tips) {
        m_ownTips = std::make_shared<CThumbnailInfoTips>();
        m_tips = m_ownTips.get();
    }
    return m_tips;
}

void CFileListController::HideInfoTip() {
    if (m_tips) m_tips->Hide();
}

wxImage CFileListController::TipPicture(const DirEntryRefCountPtr& item) {
    const bool stored = Read(ThumbnailOptions(), [](CThumbnailOptions& o) { return o.m_storeMaxThumbSize != 0; });
    CDIBPtr picture;
    // The catalog's stored large thumbnail is read for the tip only, never while painting.
    if (stored && !item->GetCatalogThumbnail(picture, kTipPictureBox, kTipPictureBox)) picture = CDIBPtr();
    if (picture.IsNull()) {
        // Decoded here, on the user-interface thread, for the 320-pixel box: JPEGs scale while
        // they decode and RAW files give their embedded preview. The decoder runs isolated, so a
        // file that breaks it only leaves the tip without a picture.
        Image image(item->GetPath().c_str());
        ImageLoadOptions options;
        options.width = kTipPictureBox;
        options.height = kTipPictureBox;
        options.bitsPerPixel = wxDisplayDepth() >= 24 ? 24 : wxDisplayDepth();
        options.decodeMode = 1;
        if (image.Decode(options)) picture = image.GetPageDIB();
    }
    return ImageOfDib(picture);
}

bool CFileListController::ShowItemInfoTip(int group, int index, const std::wstring& text, wxPoint anchor,
                                          wxWindow* list) {
    DirEntryRefCountPtr item = GetGroupItem(group, index);
    if (item && item->IsShortcut())
        if (DirEntryRefCountPtr target = item->ResolveShortcut()) item = target;
    const auto options = Read(m_fileListOptions, [](CFileListOptions& o) {
        return std::array<bool, 4>{o.m_autoHideInfoTips != 0, o.m_showTextInfoTips != 0, o.m_showTipThumbs != 0,
                                   o.m_useAnimations != 0};
    });
    const int thumbWidth = Read(ThumbnailOptions(), [](CThumbnailOptions& o) { return o.m_thumbWidth; });
    const auto [autoHide, showText, showThumbs, animate] = options;
    const InfoTipChoice choice =
        ChooseInfoTip(item != nullptr, item && item->IsFolder(false, false), showText, showThumbs,
                      IsThumbnailsMode() || IsTilesMode() || IsThumbsPlusMode(), thumbWidth);
    if (!choice.show) return false;
    wxImage picture;
    if (choice.picture) picture = TipPicture(item);
    return GetInfoTips()->ShowTip(text, item, anchor, autoHide, choice.picture, showText, animate, list, picture) != 0;
}

bool CFileListController::ShowGroupInfoTip(int group, wxPoint anchor, wxWindow* list) {
    if (group < 0 || group >= m_groups.GetGroupCount()) return false;
    const auto [autoHide, animate] = Read(m_fileListOptions, [](CFileListOptions& o) {
        return std::pair<bool, bool>{o.m_autoHideInfoTips != 0, o.m_useAnimations != 0};
    });
    CDirRefTable items;
    std::vector<wxBitmap> pictures;
    const int count = m_groups.GetItemCount(group, true);
    for (int i = 0; i < count; ++i) {
        const DirEntryRefCountPtr item = m_groups.GetItem(group, i);
        items.Add(item);
        if (int(pictures.size()) >= CThumbnailInfoTips::kMaxGroupBoxes) continue;
        const wxImage picture = ImageOfDib(CachedImage(item, true));
        if (picture.IsOk())
            pictures.emplace_back(picture);
        else if (item)
            pictures.push_back(SystemIconBitmap(item->GetIconIndex(true), 32));
        else
            pictures.emplace_back();
    }
    std::wstring title;
    GetGroupName(group, title);
    // The count as the group's header words it ("(%d items)", "(%d item)").
    return GetInfoTips()->ShowGroupTip(title, AdvancedFileList::GroupCountText(count, 0), items, pictures, anchor,
                                       autoHide, animate, list) != 0;
}
