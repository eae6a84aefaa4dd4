/*
 * Previews the browser's current item as a picture or plug-in view, with an information pane
 * beside or below it. Frame notifications enter CPreviewOwner::Update, are handled on the window's
 * thread and set the current item; CPreviewCtrl::Update then notes that item and starts a timer
 * whose end runs Load. Load replaces the picture and starts a decode thread if needed, and the end
 * of decoding returns as an event that lays the view out and lets the owner pass the image to the
 * information pane. A control that is not on screen loads nothing, so the pane asks again when it
 * is shown.
 */
#include "BrowserUI/PreviewBar.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include "Browser/ColorManager.h"
#include "Browser/IBrowser.h"
#include "Browser/ViewCommands.h"
#include "BrowserUI/PreviewInfoCtrl.h"
#include "Chrome/UiColorScheme.h"
#include "ChromeUI/UiDrawing.h"
#include "Controls/menus/Menu.h"
#include "Controls/menus/MenuTemplate.h"
#include "ControlsUI/menus/TemplateMenu.h"
#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "Data/ImageCache.h"
#include "Data/Originals.h"
#include "Data/VirtualFolder.h"
#include "Foundation/TestEvents.h"
#include "ImageDocument/Image.h"
#include "Notify/UpdateKinds.h"
#include "Notify/ViewerUpdates.h"
#include "Options/BrowserOptions.h"
#include "Options/DisplayOptions.h"
#include "Options/Options.h"
#include "PreviewSettings.h"
#include "ViewerPanesUI/PlugInView.h"
#include "Win/TextCodec.h"

namespace {

// Two null items count as the same, which lets "still nothing" pass as no change. Different
// objects for one entry match by their unique id.
bool SameItem(const DirEntryRefCountPtr& a, const DirEntryRefCountPtr& b) {
    if (!a || !b) return !a && !b;
    return a == b || a->GetUniqueID() == b->GetUniqueID();
}

// Goes by path, and unlike SameItem it does not match null with null, so with no current item a
// notice about deleted or changed files has no effect.
bool SameFile(const DirEntryRefCountPtr& a, const DirEntryRefCountPtr& b) {
    return a && b && (a == b || a->GetPath() == b->GetPath());
}

bool IsImageItem(const DirEntryRefCountPtr& item) {
    return item && !item->IsFolder() && Image::IsSupportedImageFile(item->GetPath().c_str());
}

}  // namespace

// The callback runs while the options are locked. When the result is false it has not been called.
bool WriteBrowserOptions(IBrowser* frame, const std::function<void(CBrowserOptions&)>& write) {
    COptions* options = frame ? frame->GetOptions() : nullptr;
    if (!options) return false;
    auto group = options->GetBrowserOptions();
    auto lock = group.Lock();
    CBrowserOptions* values = lock.Get();
    if (!values) return false;
    write(*values);
    return true;
}

// Divides the client area from its arguments alone. Mode 1 gives it all to the information, mode 2
// shares it, and any other value gives it to the picture. The information has a fixed share of 100
// in height or 300 in width and is served first when space is short.
PreviewPaneLayout LayOutPreviewPane(int infoMode, bool below, const wxSize& client) {
    PreviewPaneLayout layout;
    const int width = std::max(0, client.x), height = std::max(0, client.y);
    switch (infoMode) {
    case 1:
        layout.control = wxRect(0, 0, 0, 0);
        layout.info = wxRect(0, 0, width, height);
        layout.infoShown = true;
        break;
    case 2:
        layout.infoShown = true;
        if (below) {
            // A height of 260 gives the picture 160 and the information 100; a height of 80 leaves
            // the picture 0 and the information 80.
            const int top = height > 100 ? height - 100 : 0;
            layout.control = wxRect(0, 0, width, top);
            layout.info = wxRect(0, top, width, std::min(height, 100));
        } else {
            // A width of 500 puts the information at 200 with a width of 300.
            const int left = width > 300 ? width - 300 : 0;
            layout.control = wxRect(0, 0, left, height);
            layout.info = wxRect(left, 0, std::min(width, 300), height);
        }
        break;
    default:
        layout.control = wxRect(0, 0, width, height);
        break;
    }
    return layout;
}

// Must fit the fixed shares in LayOutPreviewPane: at the smallest size the picture keeps 330 - 300
// = 30 in width beside the information, or 160 - 100 = 60 in height above it.
wxSize PreviewPaneMinSize(int infoMode, bool below) {
    if (infoMode == 1 || infoMode == 2) return below ? wxSize(190, 160) : wxSize(330, 160);
    return wxSize(110, 110);
}

wxRect PreviewImageRect(const wxSize& zoomed, int decodedHeight, const wxSize& client) {
    const int width = std::clamp(zoomed.x, 0, std::max(0, client.x));
    int height = std::clamp(zoomed.y, 0, std::max(0, client.y));
    // Takes off a single surplus row so that the window is no taller than the decoded picture. A
    // zoomed size of 400 × 301 with 300 decoded rows in a 500 × 400 client becomes 400 × 300 at
    // (50, 50).
    if (height == decodedHeight + 1) --height;
    return wxRect((client.x - width) / 2, (client.y - height) / 2, width, height);
}

// -- CPreviewOwner --

// A notification as plain copies of its data, to be handled on the window's thread.
struct CPreviewOwner::Notice {
    int32_t kind = 0;
    DirEntryRefCountPtr item;
    CDirRefTable items;
    uint32_t flags = 0;
};

CPreviewOwner::~CPreviewOwner() = default;

// Copies what the notice needs by its kind and passes it to Handle. The result is 1 on every path,
// also for kinds that are ignored.
int32_t CPreviewOwner::Update(Observable*, UpdateType* update) {
    if (!update) return 1;
    Notice notice;
    notice.kind = update->kind;
    switch (update->kind) {
    case kUpdateCurrentItemChanged:
    case kUpdateFolderChanged:
        // Both kinds share this cast, so they must go on carrying the same update type.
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
        // Option changes that touch none of the preview's flags stop here, which spares a reload.
        if (!(notice.flags & kPreviewOptionFlags)) return 1;
        break;
    case kUpdateKind46:
        break;
    default:
        return 1;
    }
    // The items and timers belong to the window's thread: a worker's notification is posted.
    if (wxIsMainThread()) {
        Handle(notice);
    } else if (wxWindow* window = NoticeWindow()) {
        // The notice is captured by value, as `update` belongs to the caller. With no window to
        // post to, a worker's notice is dropped.
        window->CallAfter([this, notice] { Handle(notice); });
    }
    return 1;
}

void CPreviewOwner::Handle(const Notice& n) {
    switch (n.kind) {
    case kUpdateCurrentItemChanged:
        m_remembered = n.item;
        SetCurrentItem(n.item, false);
        break;
    case kUpdateFolderChanged:
        // A folder notice may come without an item; the last one announced as current is then
        // used. m_remembered itself is not changed here.
        SetCurrentItem(n.item ? n.item : m_remembered, false);
        break;
    case kUpdateDirEntriesDeleted:
        OnDeleted(n.items);
        break;
    case kUpdateDirEntriesChanged:
        OnChanged(n.items);
        break;
    case kUpdateOptions:
        OnOptionsChanged(n.flags);
        break;
    case kUpdateKind46:
        // Files are about to change on disk: the views let go of the one they show.
        if (m_ctrl) m_ctrl->Empty(false);
        break;
    }
}

void CPreviewOwner::OnOptionsChanged(uint32_t) {
    if (!m_ctrl) return;
    m_ctrl->ApplySettings();
    // The item is still the same, so an unforced Update could see nothing to do; the new settings
    // need a fresh load.
    m_ctrl->Update(true, false);
    m_ctrl->Refresh();
}

void CPreviewOwner::OnItemSet(bool force) {
    if (m_ctrl) m_ctrl->Update(force, false);
}

// m_current is set before OnItemSet runs because the control asks its owner for the item instead
// of being handed it.
void CPreviewOwner::SetCurrentItem(const DirEntryRefCountPtr& item, bool force) {
    m_current = item;
    OnItemSet(force);
}

// Goes back to what the frame has in focus. Without a frame the item is null and the preview is
// emptied.
void CPreviewOwner::RefreshItem() {
    DirEntryRefCountPtr focused;
    if (m_frame) m_frame->GetFocusedItem(focused, kSourceFocusedPane);
    SetCurrentItem(focused, false);
}

void CPreviewOwner::LeavePrivateItem() {
    if (!m_current) return;
    const std::shared_ptr<CVirtualFolder> parent = m_current->GetParentFolder();
    constexpr int kPrivateKind = 8;
    if (parent && int(parent->GetKind()) == kPrivateKind) RefreshItem();
}

// Stops at the first match: RefreshItem replaces m_current, so further comparisons would be
// against another item.
void CPreviewOwner::OnDeleted(const CDirRefTable& items) {
    for (int i = 0; i < items.GetCount(); ++i)
        if (SameFile(items.GetAt(i), m_current)) {
            RefreshItem();
            return;
        }
}

void CPreviewOwner::OnChanged(const CDirRefTable& items) {
    for (int i = 0; i < items.GetCount(); ++i)
        if (SameFile(items.GetAt(i), m_current)) {
            // Takes the object from the notice and forces the load, since an item with the same
            // identity would otherwise pass as unchanged.
            SetCurrentItem(items.GetAt(i), true);
            return;
        }
}

// Shows the template's menu with the present preview mode ticked and the layout entries added,
// then sends the chosen command to the frame.
void CPreviewOwner::ShowContextMenu(wxWindow* window, const wxPoint& at) {
    if (!window) return;
    const int checked = PreviewModeCommand(ReadBrowserOption(m_frame, &CBrowserOptions::m_previewMode, 4));
    std::unique_ptr<wxMenu> menu = CheckMenuFromTemplate(nullptr, kPreviewContextMenu, [checked](int command) {
        return command == checked;
    });
    // Tested before the layout entries are added; afterwards the count could no longer be zero.
    if (menu->GetMenuItemCount() == 0) return;
    AppendPreviewLayoutItems(*menu, m_frame);
    // The frame carries the commands out.
    const int command = window->GetPopupMenuSelectionFromUser(*menu, at);
    if (command != wxID_NONE) SendToFrame(m_frame, command);
}

void AppendPreviewLayoutItems(wxMenu& menu, IBrowser* frame) {
    const int infoImage = ReadBrowserOption(frame, &CBrowserOptions::m_previewShowInfoImage, 2);
    const int position = ReadBrowserOption(frame, &CBrowserOptions::m_previewInfoPosition, 1);
    menu.AppendSeparator();
    const std::pair<int, const wchar_t*> shows[] = {{kPreviewPictureOnlyCommand, L"&Picture Only"},
                                                    {kPreviewInfoOnlyCommand, L"&Information Only"},
                                                    {kPreviewPictureAndInfoCommand, L"Picture a&nd Information"}};
    // The three commands must be consecutive and in the order of the stored values: with a value
    // of 2, the command two above kPreviewPictureOnlyCommand is ticked.
    for (const auto& [command, text] : shows)
        menu.AppendCheckItem(command, text)->Check(command - kPreviewPictureOnlyCommand == infoImage);
    menu.AppendSeparator();
    // Where the position does not apply, both entries are greyed and neither is ticked, whatever
    // position is stored.
    const bool placed = IsPreviewInfoPositionEnabled(infoImage);
    for (const auto& [command, text] : {std::pair{kPreviewInfoBesideCommand, L"Information &Beside"},
                                        std::pair{kPreviewInfoBelowCommand, L"Information Be&low"}}) {
        wxMenuItem* item = menu.AppendCheckItem(command, text);
        item->Check(placed && command - kPreviewInfoBesideCommand == position);
        item->Enable(placed);
    }
}

bool IsPreviewLayoutCommand(int command) {
    return (command >= kPreviewPictureOnlyCommand && command <= kPreviewPictureAndInfoCommand) ||
           command == kPreviewInfoBesideCommand || command == kPreviewInfoBelowCommand;
}

// The event is processed at once, not queued, so the frame's handler has run when this returns.
// Without a frame window nothing is sent.
void SendToFrame(IBrowser* frame, int command) {
    wxWindow* target = frame ? frame->GetFrameWnd() : nullptr;
    if (!target) return;
    wxCommandEvent event(wxEVT_MENU, command);
    event.SetEventObject(target);
    target->GetEventHandler()->ProcessEvent(event);
}

// -- CPreviewImageView --

CPreviewImageView::CPreviewImageView(wxWindow* parent, CLumvueColorManager* colors)
    : ImageView(parent), m_colors(colors) {}

void CPreviewImageView::PrepareColours() {
    Image* image = GetImage();
    if (!m_colors || !image || !m_colors->IsEnabledAndPreview()) {
        // Clears the transform so that one set for an earlier picture does not stay in use.
        SetDisplayTransform(nullptr);
        return;
    }
    // The manager must know this image's colour space before it is asked for the transform.
    m_colors->SetupSourceColorSpace(image);
    SetDisplayTransform(m_colors->ApplyToDC(true));
}

// -- CPreviewCtrl --

CPreviewCtrl::CPreviewCtrl(wxWindow* parent, IBrowser* frame, CPreviewOwner* owner)
    : wxWindow(parent, 101, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE | wxCLIP_CHILDREN,
               "PreviewCtrl"),
      m_frame(frame),
      m_owner(owner) {
    const wxColour back = UiColour(GetUiImageViewBackColor());
    SetBackgroundColour(back);
    m_view = std::make_unique<CPreviewImageView>(this, frame ? frame->GetColorManager() : nullptr);
    m_view->SetBackgroundColor(back);
    m_view->SetNotifyTarget(this, kPreviewDecodeEndedMessage);
    COptions* options = frame ? frame->GetOptions() : nullptr;
    m_plugIn = new CPlugInView(this, options ? options->GetBrowserOptions().GetPointer() : nullptr, true);
    m_plugIn->SetName(wxEmptyString);
    m_plugIn->Hide();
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
        inner->SetId(1);
        inner->Hide();
        // Mouse events do not travel up to the parent window in wxWidgets, so the double click is
        // bound on the inner window itself.
        inner->Bind(wxEVT_LEFT_DCLICK, &CPreviewCtrl::OnDoubleClick, this);
    }
    // Comes last because it uses both the image view and the plug-in view.
    ApplySettings();
}

CPreviewCtrl::~CPreviewCtrl() {
    // The timers stop first so that neither can start a load while the view is taken down.
    m_delayTimer.Stop();
    m_resizeTimer.Stop();
    // The view stops and joins its loader before the document goes.
    m_view.reset();
}

int CPreviewCtrl::PreviewMode() const { return ReadBrowserOption(m_frame, &CBrowserOptions::m_previewMode, 4); }

int CPreviewCtrl::PreviewDelay() const {
    // At least 1 ms: wxTimer takes an interval of -1 as "use the previous one".
    return std::max(1, ReadBrowserOption(m_frame, &CBrowserOptions::m_previewDelay, 10));
}

bool CPreviewCtrl::ShowPlaceholder() const {
    return ReadBrowserOption(m_frame, &CBrowserOptions::m_showPreviewPlaceHolder, 1) != 0;
}

// Passes the display options to the view, then renews colours, zoom and layout. It does not load
// the item again; callers that need that follow it with Update.
void CPreviewCtrl::ApplySettings() {
    if (COptions* options = m_frame ? m_frame->GetOptions() : nullptr) {
        double gamma = 1.0;
        bool animate = true;
        {
            // The inner block ends the lock before the view is changed.
            auto group = options->GetDisplayOptions();
            auto lock = group.Lock();
            if (CDisplayOptions* display = lock.Get()) {
                gamma = display->m_useGamma ? display->m_gammaVal : 1.0;
                animate = display->m_useImageAnimation != 0;
            }
        }
        // A stored gamma of zero or less counts as 1.0.
        m_view->SetGamma(gamma > 0 ? gamma : 1.0);
        m_view->SetAnimate(animate);
    }
    m_view->PrepareColours();
    ApplyZoom();
    LayoutViews();
}

// Schedules a load and says whether one was scheduled. With `immediate` it starts the 50 ms resize
// timer without looking at the item; otherwise it compares the owner's item with m_item, unless
// forced. Starting a running timer begins its wait anew, so stepping quickly through items loads
// just the last one.
bool CPreviewCtrl::Update(bool force, bool immediate) {
    if (immediate) {
        m_resizeTimer.Start(50, wxTIMER_ONE_SHOT);
        return true;
    }
    const DirEntryRefCountPtr item = m_owner ? m_owner->GetCurrentItem() : DirEntryRefCountPtr();
    if (!force) {
        if (!item && !m_item) return false;
        if (item && m_item && SameItem(item, m_item)) {
            if (m_plugIn->CanShowEntry(item)) {
                if (SameItem(m_plugIn->GetItem(), item)) return false;
            } else if (m_view->GetImage() || !IsImageItem(item)) {
                return false;
            }
        }
    }
    m_item = item;
    m_delayTimer.Start(PreviewDelay(), wxTIMER_ONE_SHOT);
    return true;
}

// Stops pending loads and clears both views. m_item is left alone, so the same item can be loaded
// again. `hide` decides whether the picture's window goes as well.
void CPreviewCtrl::Empty(bool hide) {
    m_delayTimer.Stop();
    m_resizeTimer.Stop();
    m_plugIn->Clear();
    m_plugIn->Hide();
    m_view->SetImage(nullptr, ImageView::kNoRepaint, -1);
    m_view->SetPlaceholder(CDIBPtr());
    if (hide)
        if (wxWindow* inner = m_view->GetWindow()) inner->Hide();
    // Lets the owner fetch the image again, now null, so that the information pane does not keep
    // the old one.
    if (m_owner) m_owner->OnImageLoaded();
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
        // In the fitting mode a picture decoded at full size just needs scaling, which OnSize has
        // done already. One decoded at a reduced size goes on to Load.
        if (PreviewMode() == 4 && image && image->IsPageDecodedFullSize()) {
            m_resizeTimer.Stop();
            return;
        }
    } else if (event.GetId() != kPreviewDelayTimer) {
        event.Skip();
        return;
    }
    Load();
}

// Shows m_item by the first way that fits: a plug-in, then the image view, else nothing. Both
// timers stop first, so a load already under way here is not repeated by the other timer.
void CPreviewCtrl::Load() {
    m_delayTimer.Stop();
    m_resizeTimer.Stop();
    // m_item is kept, so the Update sent when the pane is shown can still load it.
    if (!IsShownOnScreen()) return;
    if (!m_item) {
        Empty(true);
        return;
    }
    if (m_plugIn->CanShowEntry(m_item)) {
        Empty(true);
        // A result of 0 means the plug-in has taken the item; with any other the pane stays empty.
        if (m_plugIn->ShowEntry(m_item) == 0) {
            m_plugIn->SetSize(GetClientSize());
            m_plugIn->Show();
        }
        return;
    }
    if (!IsImageItem(m_item)) {
        Empty(true);
        return;
    }
    Empty(false);
    const std::wstring path = m_item->GetPath();
    auto* image = new Image(path.c_str());
    // The pane shows the picture as the viewer does: developed with the item's settings.
    GiveDocumentItemDevelopSettings(*image, m_item);
    // kOwnsImage hands the image to the view, which is why nothing here deletes it.
    m_view->SetImage(image, ImageView::kNoRepaint | ImageView::kOwnsImage, -1);
    // The frame's manager of the moment (a frame makes its manager once its options are there).
    m_view->SetColorManager(m_frame ? m_frame->GetColorManager() : nullptr);
    m_view->PrepareColours();
    ++m_loads;
    ApplyZoom();
    LayoutViews();
    if (!image->IsPageDecoded()) {
        if (ShowPlaceholder() && m_frame)
            if (CImageCache* cache = m_frame->GetImageCache()) {
                CDIBPtr thumbnail;
                if (cache->Lookup(m_item, 0, 0, thumbnail, false) && !thumbnail.IsNull()) {
                    m_view->SetPlaceholder(thumbnail);
                    LayoutViews();
                }
            }
        // Comes last, so zoom and placeholder are set before the thread runs. The owner hears of
        // the picture from OnDecodeEnded in this case, and directly below when it was decoded
        // already.
        m_view->StartDecodeThread();
    } else if (m_owner) {
        m_owner->OnImageLoaded();
    }
    if (wxWindow* inner = m_view->GetWindow()) inner->Refresh();
}

void CPreviewCtrl::ApplyZoom() {
    const int mode = PreviewMode();
    if (mode >= 0 && mode <= 3) {
        // Modes 0 to 3 halve the size step by step: 1, 1/2, 1/4, 1/8. Mode 3 gives 1 / (1 << 3) =
        // 0.125. Values outside 0 to 4 leave the zoom as it is.
        const double zoom = 1.0 / double(1 << mode);
        if (m_view->GetZoom() != zoom) m_view->SetZoom(zoom);
    } else if (mode == 4) {
        const wxSize client = GetClientSize();
        // A pane shrunk to nothing still gives a size of 1 × 1.
        m_view->SetFitSize(std::max(1, client.x), std::max(1, client.y));
    }
}

void CPreviewCtrl::LayoutViews() {
    const wxSize client = GetClientSize();
    if (m_plugIn->IsShown()) m_plugIn->SetSize(client);
    // The view shows its window once it has a picture; the control centres it.
    m_view->PositionImageWindow();
    wxWindow* inner = m_view->GetWindow();
    // PositionImageWindow has to run before this test, as it may be what shows the window.
    if (!inner || !inner->IsShown() || !m_view->GetImage()) return;
    const SIZE zoomed = m_view->GetZoomedPageSize();
    inner->SetSize(PreviewImageRect(wxSize(zoomed.cx, zoomed.cy), m_view->GetPictureHeight(), client));
}

void CPreviewCtrl::OnSize(wxSizeEvent& event) {
    event.Skip();
    ApplyZoom();
    LayoutViews();
    // The present picture is rescaled at once; the reload waits on the resize timer until the size
    // has settled.
    if (m_view->GetImage()) Update(false, true);
}

void CPreviewCtrl::OnDecodeEnded(wxCommandEvent&) {
    // The decoded size may differ from the file's (a reduced decode): lay the view out again.
    LayoutViews();
    if (wxWindow* inner = m_view->GetWindow()) inner->Refresh();
    // The owner is told again because Load emptied the view before decoding began, and the
    // information pane got a null image then.
    if (m_owner) m_owner->OnImageLoaded();
    const Image* image = m_view->GetImage();
    test_events::Event("preview decoded")
        .Add("item", m_item ? win::WideToUtf8(m_item->GetPath()) : std::string())
        .Add("developed", image && image->GetDevelopSettings() != nullptr);
}

void CPreviewCtrl::OnDoubleClick(wxMouseEvent&) {
    if (!m_frame || !IsImageItem(m_item)) return;
    CDirRefTable items;
    items.Add(m_item);
    // The viewer gets a list of this one item, at index 0.
    m_frame->OpenViewer(items, 0, false, 0, 0, 0, 0);
}

// -- CPreviewBar --

CPreviewBar::CPreviewBar(wxWindow* parent, IBrowser* frame)
    : CLumvueDockingControlBar(parent, "Preview"), CPreviewOwner(frame) {
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        LayoutPane();
    });
    // The control loads nothing while hidden: the item chosen meanwhile loads once the pane shows.
    Bind(wxEVT_SHOW, [this](wxShowEvent& e) {
        e.Skip();
        if (e.IsShown())
            CallAfter([this] {
                // m_ctrl is still null if the pane is shown before CreateContent has run; that
                // method then loads the current item itself.
                if (m_ctrl) m_ctrl->Update(false, false);
            });
    });
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) {
        wxPoint at = e.GetPosition();
        // A menu opened from the keyboard has no position, so it appears at the pane's top left
        // corner.
        at = at == wxDefaultPosition ? wxPoint(0, 0) : ScreenToClient(at);
        ShowContextMenu(this, at);
    });
    ReadInfoMode();
    SetMinSize(PreviewPaneMinSize(m_infoMode, m_infoBelow));
}

CPreviewBar::~CPreviewBar() = default;

void CPreviewBar::ReadInfoMode() {
    m_infoMode = ReadBrowserOption(m_frame, &CBrowserOptions::m_previewShowInfoImage, 2);
    m_infoBelow = ReadBrowserOption(m_frame, &CBrowserOptions::m_previewInfoPosition, 1) != 0;
}

// Makes the information pane once, when a mode first needs it and the picture control exists. It
// is kept afterwards; LayoutPane hides it when the mode no longer shows it.
void CPreviewBar::EnsureInfoCtrl() {
    if (m_info || !m_ctrl || (m_infoMode != 1 && m_infoMode != 2)) return;
    m_info = new CPreviewInfoCtrl(this, m_frame, this);
}

void CPreviewBar::CreateContent() {
    m_ctrl = new CPreviewCtrl(this, m_frame, this);
    // A right click on the picture asks the pane for its menu.
    if (wxWindow* inner = m_ctrl->GetImageView().GetWindow())
        inner->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) {
            wxPoint at = e.GetPosition();
            ShowContextMenu(this, at == wxDefaultPosition ? wxPoint(0, 0) : ScreenToClient(at));
        });
    m_ctrl->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) {
        wxPoint at = e.GetPosition();
        ShowContextMenu(this, at == wxDefaultPosition ? wxPoint(0, 0) : ScreenToClient(at));
    });
    EnsureInfoCtrl();
    LayoutPane();
    // The item chosen before the pane first showed.
    if (m_current) m_ctrl->Update(true, false);
}

void CPreviewBar::LayoutPane() {
    // The caption belongs to the frame's manager here: the pane's own height is what it needs.
    SetMinSize(PreviewPaneMinSize(m_infoMode, m_infoBelow));
    if (!m_ctrl) return;
    const PreviewPaneLayout layout = LayOutPreviewPane(m_infoMode, m_infoBelow, GetClientSize());
    // With information alone the control shrinks to 0 × 0 but is not hidden: Load refuses a
    // control that is off screen, and the information pane still needs the image it loads.
    m_ctrl->SetSize(layout.control);
    if (m_info) {
        m_info->SetBelow(m_infoBelow);
        if (layout.infoShown) {
            m_info->SetSize(layout.info);
            m_info->Show();
        } else {
            m_info->Hide();
        }
    }
}

// Passes on the image the view holds at the moment, which may be null. The view stays its owner.
void CPreviewBar::OnImageLoaded() {
    if (m_info && m_ctrl) m_info->SetImage(m_ctrl->GetImageView().GetImage());
}

void CPreviewBar::OnOptionsChanged(uint32_t mask) {
    CPreviewOwner::OnOptionsChanged(mask);
    // The mode is read before EnsureInfoCtrl and LayoutPane, which both work from m_infoMode.
    ReadInfoMode();
    EnsureInfoCtrl();
    LayoutPane();
    if (m_info) m_info->Refresh();
}

// The histogram is cleared when a load has been scheduled; if the item is unchanged, it stays.
void CPreviewBar::OnItemSet(bool force) {
    if (!m_ctrl || !m_ctrl->Update(force, false)) return;
    if (m_info) m_info->ClearHistogram();
}
