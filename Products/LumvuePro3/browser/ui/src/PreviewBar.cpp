#include "BrowserUI/PreviewBar.h"

#include <algorithm>
#include <utility>

#include <wx/app.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include "Browser/ColorManager.h"
#include "Browser/IBrowser.h"
#include "Chrome/UiColorScheme.h"
#include "ChromeUI/UiDrawing.h"
#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "Data/ImageCache.h"
#include "ImageDocument/Image.h"
#include "ImageLibUI/ImageView.h"
#include "Notify/UpdateKinds.h"
#include "Notify/ViewerUpdates.h"
#include "Options/BrowserOptions.h"
#include "Options/Options.h"
#include "Win/TextCodec.h"

namespace {

// One value of the browser options, read under their lock; `fallback` without options.
template <class F>
auto ReadBrowserOption(IBrowser* frame, F read, decltype(read(std::declval<CBrowserOptions&>())) fallback) {
    COptions* options = frame ? frame->GetOptions() : nullptr;
    if (!options) return fallback;
    auto group = options->GetBrowserOptions();
    auto lock = group.Lock();
    CBrowserOptions* values = lock.Get();
    return values ? read(*values) : fallback;
}

bool SameItem(const DirEntryRefCountPtr& a, const DirEntryRefCountPtr& b) {
    if (!a || !b) return !a && !b;
    return a == b || a->GetUniqueID() == b->GetUniqueID();
}

bool SameFile(const DirEntryRefCountPtr& a, const DirEntryRefCountPtr& b) {
    return a && b && (a == b || a->GetPath() == b->GetPath());
}

bool IsImageItem(const DirEntryRefCountPtr& item) {
    return item && !item->IsFolder() && Image::IsSupportedImageFile(item->GetPath().c_str());
}

// Observer notifications reach the pane as plain copies of their data.
struct PaneNotice {
    int32_t kind = 0;
    DirEntryRefCountPtr item;
    CDirRefTable items;
    uint32_t flags = 0;
};

}  // namespace

// -- CPreviewCtrl --

CPreviewCtrl::CPreviewCtrl(wxWindow* parent, IBrowser* frame)
    : wxWindow(parent, 101, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE, "PreviewCtrl"),
      m_frame(frame) {
    const wxColour back = UiColour(GetUiImageViewBackColor());
    SetBackgroundColour(back);
    m_view = std::make_unique<ImageView>(this);
    m_view->SetBackgroundColor(back);
    m_view->SetNotifyTarget(this, kPreviewDecodeEndedMessage);
    Bind(EVT_IMAGEVIEW_DECODE_ENDED, &CPreviewCtrl::OnDecodeEnded, this, kPreviewDecodeEndedMessage);
    Bind(wxEVT_TIMER, &CPreviewCtrl::OnTimer, this);
    Bind(wxEVT_SIZE, &CPreviewCtrl::OnSize, this);
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& e) {
        const wxColour colour = UiColour(GetUiImageViewBackColor());
        SetBackgroundColour(colour);
        m_view->SetBackgroundColor(colour);
        Refresh();
        e.Skip();
    });
    if (wxWindow* inner = m_view->GetWindow()) {
        inner->Hide();
        inner->Bind(wxEVT_LEFT_DCLICK, &CPreviewCtrl::OnDoubleClick, this);
    }
}

CPreviewCtrl::~CPreviewCtrl() {
    m_delayTimer.Stop();
    m_resizeTimer.Stop();
    // The view stops and joins its loader before the document goes.
    m_view.reset();
}

int CPreviewCtrl::PreviewMode() const {
    return ReadBrowserOption(m_frame, [](CBrowserOptions& o) { return o.m_previewMode; }, 4);
}

int CPreviewCtrl::PreviewDelay() const {
    return std::max(1, ReadBrowserOption(m_frame, [](CBrowserOptions& o) { return o.m_previewDelay; }, 10));
}

bool CPreviewCtrl::ShowPlaceholder() const {
    return ReadBrowserOption(m_frame, [](CBrowserOptions& o) { return o.m_showPreviewPlaceHolder != 0; }, true);
}

bool CPreviewCtrl::Update(const DirEntryRefCountPtr& item, bool force, bool immediate) {
    if (immediate) {
        m_resizeTimer.Start(50, wxTIMER_ONE_SHOT);
        return true;
    }
    if (!force) {
        if (!item && !m_item) return false;
        // The item shown already: nothing to load unless its image is missing.
        if (SameItem(item, m_item) && (m_loaded || !IsImageItem(item))) return false;
    }
    m_item = item;
    m_delayTimer.Start(PreviewDelay(), wxTIMER_ONE_SHOT);
    return true;
}

void CPreviewCtrl::Empty(bool hide) {
    m_delayTimer.Stop();
    m_resizeTimer.Stop();
    m_view->SetImage(nullptr, ImageView::kNoRepaint, -1);
    m_view->SetPlaceholder(CDIBPtr());
    m_loaded = false;
    if (hide)
        if (wxWindow* inner = m_view->GetWindow()) inner->Hide();
    Refresh();
}

void CPreviewCtrl::OnTimer(wxTimerEvent& event) {
    if (event.GetId() == kPreviewResizeTimer) {
        // A pane being resized reloads once the button is let go.
        if (wxGetMouseState().LeftIsDown()) {
            m_resizeTimer.Start(50, wxTIMER_ONE_SHOT);
            return;
        }
        Image* image = m_view->GetImage();
        if (PreviewMode() == 4 && image && image->IsPageDecodedFullSize()) return;
    } else if (event.GetId() != kPreviewDelayTimer) {
        event.Skip();
        return;
    }
    Load();
}

void CPreviewCtrl::Load() {
    m_delayTimer.Stop();
    m_resizeTimer.Stop();
    if (!IsShownOnScreen()) return;
    if (!IsImageItem(m_item)) {
        Empty(true);
        return;
    }
    Empty(false);
    const std::wstring path = m_item->GetPath();
    auto* image = new Image(path.c_str());
    m_view->SetImage(image, ImageView::kNoRepaint | ImageView::kOwnsImage, -1);
    ApplyColorManagement();
    m_loaded = true;
    ++m_loads;
    ApplyZoom();
    LayoutViews();
    if (!image->IsPageDecoded()) {
        if (ShowPlaceholder() && m_frame)
            if (CImageCache* cache = m_frame->GetImageCache()) {
                CDIBPtr thumbnail;
                if (cache->Lookup(m_item, 0, 0, thumbnail, true) && !thumbnail.IsNull()) m_view->SetPlaceholder(thumbnail);
            }
        m_view->StartDecodeThread();
    }
    if (wxWindow* inner = m_view->GetWindow()) inner->Refresh();
}

void CPreviewCtrl::ApplyColorManagement() {
    CLumvueColorManager* manager = m_frame ? m_frame->GetColorManager() : nullptr;
    Image* image = m_view->GetImage();
    if (!manager || !image || !manager->IsEnabledAndPreview()) {
        m_view->SetDisplayTransform(nullptr);
        return;
    }
    manager->SetupSourceColorSpace(image);
    m_view->SetDisplayTransform(manager->ApplyToDC(true));
}

void CPreviewCtrl::ApplyZoom() {
    const int mode = PreviewMode();
    if (mode >= 0 && mode <= 3) {
        const double zoom = 1.0 / double(1 << mode);
        if (m_view->GetZoom() != zoom) m_view->SetZoom(zoom);
    } else if (mode == 4) {
        const wxSize client = GetClientSize();
        m_view->SetFitSize(std::max(1, client.x), std::max(1, client.y));
    }
}

void CPreviewCtrl::LayoutViews() {
    // The view centres its window at the zoomed page's size, clipped to the client area.
    m_view->PositionImageWindow();
}

void CPreviewCtrl::OnSize(wxSizeEvent& event) {
    event.Skip();
    if (!m_view->GetImage()) return;
    ApplyZoom();
    LayoutViews();
    Update(m_item, false, true);
}

void CPreviewCtrl::OnDecodeEnded(wxCommandEvent&) {
    // The decoded size may differ from the file's (a reduced decode): lay the view out again.
    LayoutViews();
    if (wxWindow* inner = m_view->GetWindow()) inner->Refresh();
}

void CPreviewCtrl::OnDoubleClick(wxMouseEvent&) {
    if (!m_frame || !m_item) return;
    CDirRefTable items;
    items.Add(m_item);
    m_frame->OpenViewer(items, 0, false, 0, 0, 0, 0);
}

// -- CPreviewBar --

CPreviewBar::CPreviewBar(wxWindow* parent, IBrowser* frame) : CLumvueDockingControlBar(parent, "Preview"), m_frame(frame) {
    // The control loads nothing while hidden: the item chosen meanwhile loads once it shows.
    Bind(wxEVT_SHOW, [this](wxShowEvent& e) {
        e.Skip();
        if (e.IsShown())
            CallAfter([this] {
                if (m_ctrl && m_current) m_ctrl->Update(m_current, false, false);
            });
    });
}

CPreviewBar::~CPreviewBar() = default;

void CPreviewBar::CreateContent() {
    m_ctrl = new CPreviewCtrl(this, m_frame);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_ctrl, 1, wxEXPAND);
    SetSizer(sizer);
    Layout();
    if (m_current) m_ctrl->Update(m_current, true, false);
}

void CPreviewBar::SetCurrentItem(const DirEntryRefCountPtr& item, bool force) {
    m_current = item;
    if (m_ctrl) m_ctrl->Update(m_current, force, false);
}

int32_t CPreviewBar::Update(Observable*, UpdateType* update) {
    if (!update) return 1;
    PaneNotice notice;
    notice.kind = update->kind;
    switch (update->kind) {
    case kUpdateCurrentItemChanged:
    case kUpdateFolderChanged:
        notice.item = static_cast<FolderChangedUT*>(update)->entry;
        break;
    case kUpdateDirEntriesDeleted:
        notice.items = static_cast<DirEntriesDeletedUT*>(update)->entries;
        break;
    case kUpdateDirEntriesChanged:
        notice.items = static_cast<DirEntriesChangedUT*>(update)->entries;
        break;
    case kUpdateOptions:
        notice.flags = static_cast<OptionsUpdatedUT*>(update)->changedFlags;
        break;
    case kUpdateKind46:
        break;
    default:
        return 1;
    }
    auto handle = [this](const PaneNotice& n) {
        switch (n.kind) {
        case kUpdateCurrentItemChanged:
        case kUpdateFolderChanged:
            SetCurrentItem(n.item, false);
            break;
        case kUpdateDirEntriesDeleted:
            OnDeleted(n.items);
            break;
        case kUpdateDirEntriesChanged:
            OnChanged(n.items);
            break;
        case kUpdateOptions:
            if ((n.flags & 0x24400u) || (n.flags & 0x50u))
                if (m_ctrl) m_ctrl->Update(m_current, true, false);
            break;
        case kUpdateKind46:
            // Files are about to change on disk: the view lets go of the one it shows.
            if (m_ctrl) m_ctrl->Empty(false);
            break;
        }
    };
    if (wxIsMainThread())
        handle(notice);
    else
        CallAfter([handle, notice] { handle(notice); });
    return 1;
}

void CPreviewBar::OnDeleted(const CDirRefTable& items) {
    for (int i = 0; i < items.GetCount(); ++i)
        if (SameFile(items.GetAt(i), m_current)) {
            DirEntryRefCountPtr focused;
            if (m_frame) m_frame->GetFocusedItem(focused, kSourceFocusedPane);
            SetCurrentItem(focused, false);
            return;
        }
}

void CPreviewBar::OnChanged(const CDirRefTable& items) {
    for (int i = 0; i < items.GetCount(); ++i)
        if (SameFile(items.GetAt(i), m_current)) {
            SetCurrentItem(items.GetAt(i), true);
            return;
        }
}
