/*
 * Shows one entry of a folder's file table and carries out the frame's commands on it. A change of
 * picture runs from ShowImageAt through LoadEntry and ShowCurrent to StartDecodeOrNotify, which
 * either starts the image view's loader or reports at once that the page is ready. That report
 * goes to the frame as a posted message, and StartReadAhead does nothing while the loader still
 * runs. The table, the current index and the entries' pictures are shared with the listing and the
 * read-ahead under one lock, while image_ only borrows the current entry's picture. The loader and
 * the read-ahead must therefore be stopped before a picture is exchanged.
 */
#include "GlimvexViewerUI/PView.h"

#include "PViewShared.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <vector>

#include <wx/brush.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/dc.h>
#include <wx/display.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "Controls/menus/BCMenu.h"
#include "Foundation/ResourceModule.h"
#include "GlimvexApp/FileSysEntry.h"
#include "GlimvexApp/MainProgramLink.h"
#include "GlimvexApp/ViewerSettings.h"
#include "GlimvexFramework/App.h"
#include "GlimvexFramework/ColorScheme.h"
#include "GlimvexFramework/StatusBar.h"
#include "GlimvexFramework/WinClass.h"
#include "GlimvexViewerUI/PVImageView.h"
#include "GlimvexViewerUI/ThemedMenus.h"
#include "FoundationUI/AssociationQuestion.h"
#include "FoundationUI/WindowHelpers.h"
#include "GlimvexApp/StartDecision.h"
#include "GlimvexViewer/ImageCommandRules.h"
#include "ImageLibUI/Clipboard.h"
#include "ImageLibUI/SaveAsDialog.h"
#include "ImageOps/GeometryOps.h"
#include "ImageSaving/SaveAs.h"
#include "ImageSaving/Wallpaper.h"
#include "Metadata/MetadataList.h"
#include "Metadata/RawChains.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/Registry.h"
#include "Shell/AssociationCheck.h"
#include "Shell/FileOperations.h"
#include "ImageDocument/Image.h"
#include "ImageDocument/ImageSource.h"
#include "Win/TextCodec.h"

using glimvex::CFileSysEntry;
using glimvex::ViewerSettings;
namespace cmd = glimvex::view_command;
using pview::AssociationFile;
using pview::Format300;
using pview::TopOf;

namespace {

constexpr const wchar_t* kClassName = L"PView";

// Printing does nothing in the viewer.
constexpr UINT kNotOffered[] = {cmd::kPrint};
// The wallpaper commands need a desktop that takes a background.
constexpr UINT kWallpaperCommands[] = {cmd::kWallpaperCentred, cmd::kWallpaperTiled, cmd::kWallpaperRestore,
                                       cmd::kWallpaperScaled};

// Anything stat can reach counts, a folder as well as a file. A path that cannot be examined, for
// instance for want of rights, counts as absent.
bool FileExists(const std::wstring& path) {
    struct stat status {};
    return ::stat(win::WideToUtf8(path).c_str(), &status) == 0;
}

}  // namespace

// The table begins with the one file the viewer was opened on; the folder's listing is started
// separately by StartDiscovery. If the window cannot be created, imageView_ stays null, which is
// why many methods test it.
PView::PView(CViewFrame& frame, const std::wstring& path, int index)
    : frame_(frame), table_(32), current_(index), currentPath_(path) {
    table_.Add(new CFileSysEntry(path.c_str()));
    readAhead_ = std::make_unique<glimvex::CRACBImageCachingManager>(*this);
    {
        std::lock_guard lock(lock_);
        if (CFileSysEntry* entry = table_.GetAt(current_)) image_ = entry->GetImage();
    }
    // The class belongs to the application, not to the view: a later view finds it registered and
    // skips this.
    if (!GetApp()->FindClass(kClassName)) {
        CWinClass viewClass(kClassName);
        viewClass.SetWndClass(48, CS_DBLCLKS, nullptr, 0, 0, GetApp()->GetInstanceHandle(), nullptr, wxCURSOR_ARROW,
                              nullptr, nullptr, kClassName, nullptr);
        viewClass.Register();
    }
    // The window starts with an empty rectangle and gets its real place through MoveWindow.
    CreateEx(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, frame.FrameWindow().GetHwnd(), 0,
             this);
    HWND window = GetHwnd();
    if (window) {
        // The frame keeps the focus: keys reach the view through it.
        window->SetCanFocus(false);
        window->SetBackgroundStyle(wxBG_STYLE_PAINT);
        window->SetMinSize(wxSize(200, 100));
        imageView_ = new PVImageView(*this, window, window);
        imageView_->SetBackgroundColor(SchemeColour(ViewerSettings::Instance().GetBackgroundColor()));
        // The inner window's double click opens the file in the main program, its middle button
        // switches full screen; its wheel works as the view's.
        window->Bind(wxEVT_COMMAND_LEFT_DCLICK, [this](wxCommandEvent&) {
            // A changed picture is settled first; a refusal leaves the viewer as it is.
            if (ConfirmLeaveImage()) OpenInMainProgram();
        });
        wxWindow* inner = imageView_->GetImageWindow();
        inner->Bind(wxEVT_MIDDLE_DOWN, [this](wxMouseEvent&) { ToggleFullScreen(); });
        inner->Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
            // Rescales the toolkit's wheel units to the 120 per notch that WM_MOUSEWHEEL uses: a
            // rotation of 20 with a delta of 10 is two notches and gives 240. The lower bound of 1
            // prevents a division by zero.
            const int delta = e.GetWheelRotation() * 120 / std::max(1, e.GetWheelDelta());
            const WPARAM keys = (e.ControlDown() ? MK_CONTROL : 0) | (e.ShiftDown() ? MK_SHIFT : 0);
            WndProc(WM_MOUSEWHEEL, MAKEWPARAM(int(keys), delta), 0);
        });
        inner->Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
            frame_.OnCursorMoved();
            // Skipping lets the inner window's own motion handling run as well.
            e.Skip();
        });
        inner->Bind(wxEVT_SET_CURSOR, [this](wxSetCursorEvent& e) {
            if (frame_.IsBusy()) e.SetCursor(wxCursor(wxCURSOR_WAIT));
            else e.Skip();
        });
        // The decode of the shown page ended: the frame starts the read-ahead.
        window->Bind(EVT_IMAGEVIEW_DECODE_ENDED, [this](wxCommandEvent& e) {
            // The decode has read what the probe did not know (a TIFF's page count).
            UpdateStatus(0);
            ::PostMessage(frame_.FrameWindow().GetHwnd(), kDecodeEndedMessage, WPARAM(e.GetInt()), 0);
        }, int(kDecodeEndedMessage));
    }
    discovery_ = std::make_unique<glimvex::CFolderDiscovery>(*this);
    // The timer is set on the frame's window, so its ticks arrive there and not in this view's
    // WndProc.
    frame.FrameWindow().SetTimer(kDiscoveryTimer, 300);
    // Saving asks where through the save-as dialog over the frame.
    if (HWND owner = frame.FrameWindow().GetHwnd()) InstallSaveAsDialog(owner);
}

// The order matters: the loader is stopped and the image view removed while the picture still
// exists, then the read-ahead and the listing go, and only then is the table emptied. Emptying it
// earlier would leave them with pictures and entries that are gone.
PView::~PView() {
    if (imageView_) {
        imageView_->StopDecodeThread();
        // Runs after the loader has been stopped, so this thread is the one that ends a decode
        // left open.
        if (Image* shown = imageView_->GetImage(); shown && shown->IsDecoding()) shown->FinishDecode(1);
        // The view lets go of the picture first: the entries own it.
        imageView_->SetImage(nullptr, ImageView::kKeepPages | ImageView::kNoRepaint);
        delete imageView_;
        imageView_ = nullptr;
    }
    // Both objects were built with a reference to this view and reach the table and its lock
    // through it, so they go before the entries do.
    readAhead_.reset();
    discovery_.reset();
    {
        std::lock_guard lock(lock_);
        image_ = nullptr;
        table_.DeleteAll();
    }
    if (GetHwnd()) Destroy();
}

std::wstring PView::Text(UINT id) const { return LoadResourceString(CApp::GetLanguageModule(), id); }

// Brings the cached path up to date from the table under the lock. Without a current entry the
// last known path is returned. The reference is to the member, so its text can change with a later
// call; copy it if it must last.
const std::wstring& PView::GetCurrentPath() const {
    auto& self = const_cast<PView&>(*this);
    std::lock_guard lock(self.lock_);
    if (const CFileSysEntry* entry = self.table_.GetAt(current_)) self.currentPath_ = entry->GetPath();
    return currentPath_;
}

// Wallpaper commands depend on a desktop backend and the association set-up on its description
// file. Every other command is offered unless it is listed in kNotOffered.
bool PView::Offers(UINT command) const {
    if (std::find(std::begin(kWallpaperCommands), std::end(kWallpaperCommands), command) != std::end(kWallpaperCommands))
        return HaveWallpaperBackend();
    if (command == cmd::kAssociations) {
        // With an error code the check does not throw: a path that cannot be examined simply means
        // the command is not offered.
        std::error_code error;
        return std::filesystem::is_regular_file(AssociationFile(programFolder), error);
    }
    return std::find(std::begin(kNotOffered), std::end(kNotOffered), command) == std::end(kNotOffered);
}

BOOL PView::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    return CFrameView::MoveWindow(x, y, width, height, repaint);
}

// ---- Posting ---------------------------------------------------------------------------------

void PView::PostCommand(UINT command) {
    ::PostMessage(frame_.FrameWindow().GetHwnd(), WM_COMMAND, MAKEWPARAM(int(command), 0), 0);
}

// Posting returns at once and leaves the work to WndProc on the UI thread, so a worker can call
// this without touching a window itself.
void PView::PostToView(UINT message, WPARAM wParam, LPARAM lParam) { ::PostMessage(GetHwnd(), message, wParam, lParam); }

// A message without text goes out with a zero lParam; the other branch attaches the text.
void PView::PostToFrame(UINT message, WPARAM wParam, const std::wstring& text) {
    HWND frame = frame_.FrameWindow().GetHwnd();
    if (text.empty()) ::PostMessage(frame, message, wParam, 0);
    else PostMessageWithText(frame, message, wParam, text);
}

void PView::PostStatusUpdate() { ::PostMessage(GetHwnd(), kStatusMessage, 0, 0); }
void PView::PostFolderEmpty() { ::PostMessage(GetHwnd(), kFolderEmptyMessage, 0, 0); }
// The folder is watched again a moment after a listing.
void PView::StartStatusTimer() { frame_.FrameWindow().SetTimer(kWatchTimer, 1000); }

// The message type is not used: the box has a warning sign and an OK button whatever is passed. A
// non-empty argument is formatted into the text first.
void PView::ShowMessage(UINT textId, UINT captionId, UINT, const std::wstring& arg) {
    std::wstring text = Text(textId);
    if (!arg.empty()) text = Format300(text, arg, L"");
    wxMessageBox(wxString(text), wxString(Text(captionId)), wxOK | wxICON_WARNING, frame_.FrameWindow().GetHwnd());
}

void PView::StopFolderWatch() { frame_.StopFolderWatch(); }

// The image view lets go of the picture before image_ is cleared, and SetImage is called without
// holding the lock. The entry keeps its picture.
void PView::ClearImage() {
    if (imageView_) imageView_->SetImage(nullptr, ImageView::kKeepPages);
    std::lock_guard lock(lock_);
    image_ = nullptr;
}

void PView::ShowNoImage() {
    ClearImage();
    if (HWND frame = frame_.FrameWindow().GetHwnd())
        frame->SetLabel(wxString(Format300(L"%s - %s", Text(kNoImageText), Text(kProgramName))));
    CStatusBar& status = frame_.GetStatusBar();
    status.SetPaneText(0, L"0/0");
    status.SetPaneText(1, Text(kNoImageText));
    // Panes 0 and 1 were filled above; clearing 2 to 5 removes the size, format, date and zoom of
    // the picture shown before.
    for (int pane = 2; pane < 6; ++pane) status.SetPaneText(pane, L"");
    status.SetPaneCount(7);
    // The argument means "disable": true greys the image commands.
    frame_.EnableImageCommands(true);
}

glimvex::IViewTable::Display PView::GetDisplay() const {
    Display d;
    const int index = GetHwnd() ? wxDisplay::GetFromWindow(GetHwnd()) : wxNOT_FOUND;
    // A window that lies on no display, or does not exist yet, is given the measures of display 0.
    const wxRect r = wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetGeometry();
    d.width = r.width;
    d.height = r.height;
    d.depth = wxDisplayDepth();
    return d;
}

// ---- Threads ---------------------------------------------------------------------------------

void PView::StartDiscovery() {
    if (!discovery_ || discovery_->IsDiscovering()) return;
    // Must be set before the start: StartReadAhead turns requests away as long as the first
    // listing is flagged.
    discovery_->SetFirstListing(true);
    discovery_->StartDiscovery();
}

void PView::StopDiscovery(PendingAction action) {
    if (discovery_) discovery_->StopDiscovery(std::move(action));
}

void PView::OnFolderChanged() {
    // Changes are passed on only while no listing is running.
    if (discovery_ && !discovery_->IsDiscovering()) discovery_->OnFolderChanged();
}

void PView::StopReadAhead() {
    if (readAhead_) readAhead_->Stop();
}

void PView::StartReadAhead() {
    if (!readAhead_ || (discovery_ && discovery_->IsFirstListing())) return;
    // The shown picture's own decode comes first; its end asks again. While the view's loader
    // runs, the picture is the loader's (a request posted before its decode began arrives then):
    // it is read only once the view has joined the loader.
    if (imageView_ && imageView_->IsDecodeThreadRunning()) return;
    if (image_ && image_->IsDecoding()) return;
    // From here on the shown picture is no longer decoding, so the busy state and the wait cursor
    // can end.
    frame_.SetBusy(false);
    if (GetHwnd()) GetHwnd()->SetCursor(wxCursor(wxCURSOR_ARROW));
    int index = 0, count = 0;
    {
        // The position and the count are copied together so that they belong to the same state of
        // the table. The lock is released before ReadAhead is called, as a std::mutex must not be
        // taken twice by one thread.
        std::lock_guard lock(lock_);
        index = current_;
        count = table_.GetCount();
    }
    readAhead_->ReadAhead(index, count, direction_, wrap_ != 0);
}

// ---- Making an entry current -----------------------------------------------------------------

bool PView::CanOpenImage(Image* image) {
    // The last answer is kept because UpdateStatus asks on each call, and a fresh probe goes to
    // the file. A null picture is answered with false and leaves the kept answer alone.
    if (!image) return false;
    // The source's own name: the descriptor is filled only once the picture was opened.
    int notAFile = 0;
    const wchar_t* name = image->GetSource() ? image->GetSource()->GetName(&notAFile) : nullptr;
    const IDP_SourceDescriptorW* source = image->GetSourceDescriptor();
    // The source's name is preferred, then the descriptor's; with neither the path is empty.
    const std::wstring path = name ? name : source && source->name ? source->name : L"";
    // Both the address and the path must match: a new picture can be allocated where a deleted one
    // lay, and the address alone would then bring back the old file's answer.
    if (image == probed_ && path == probedPath_) return probedResult_;
    // A picture of its own: the shown one may be decoding on the loader.
    Image probe(path.c_str());
    probed_ = image;
    probedPath_ = path;
    probedResult_ = probe.CanOpen();
    return probedResult_;
}

void PView::ApplyViewOptions() {
    const ViewerSettings& s = ViewerSettings::Instance();
    imageView_->SetPaletteOptions(s.DitherMode8, s.DitherMode16);
    // With gamma switched off a factor of 1.0 is set, which leaves the values unchanged, so a
    // factor set earlier does not linger.
    imageView_->SetGamma(s.GammaEnable ? s.GammaFactor : 1.0);
    imageView_->SetAnimate(!s.DisableAnim);
}

void PView::SetTopmost() {
    if (wxTopLevelWindow* top = TopOf(frame_.FrameWindow())) {
        const long style = top->GetWindowStyleFlag();
        // Only the stay-on-top bit is changed, the window's other styles are kept. The style is
        // written back only when it differs.
        const long wanted = ViewerSettings::Instance().AlwaysOnTop ? style | wxSTAY_ON_TOP : style & ~long(wxSTAY_ON_TOP);
        if (wanted != style) top->SetWindowStyleFlag(wanted);
    }
}

void PView::StartDecodeOrNotify() {
    if (!image_ || !imageView_) return;
    // There are two ways to the same end. A page decoded already has no loader to report it, so
    // the decode-ended message is posted here with 1; otherwise the loader is started and its end
    // brings the message. A loader that is running already is not started twice.
    const bool decoded = image_->IsPageDecoded(-1);
    if (onShowPage) onShowPage(decoded);
    if (decoded) ::PostMessage(frame_.FrameWindow().GetHwnd(), kDecodeEndedMessage, 1, 0);
    else if (!imageView_->IsDecodeThreadRunning()) imageView_->StartDecodeThread(0, -1);
}

// Needs image_ and imageView_ set, and the lock free, since UpdateStatus takes it. With `refresh`
// the picture starts over from its first state; with `setImage` false the image view keeps its
// picture and only the page is set. The entry may be null.
void PView::ShowCurrent(CFileSysEntry* entry, bool refresh, bool setImage) {
    // 3: the read-ahead makes way for the shown picture.
    StopReadAhead();
    // 4, 5: how the picture is decoded and drawn.
    const ViewerSettings& s = ViewerSettings::Instance();
    bool embedded = false;
    if (s.UseEmbeddedJPEGInRAW && entry) embedded = entry->IsRawFile() && entry->IsRawExtension();
    (void)embedded;  // the view decodes the whole RAW; the read-ahead takes its embedded preview
    ApplyViewOptions();
    // -1 names no particular page. A still picture gets its current page, an animation starts
    // again at 0 on a refresh only.
    int page = -1;
    if (!image_->IsAnimated()) page = image_->GetCurrentPage();
    else if (refresh) page = 0;
    // 6: a picture already decoded keeps its pages.
    if (setImage) {
        // A refresh resets the picture. Otherwise the pages are kept when a turned copy is held,
        // when the image view is empty, or when the picture it holds is decoded; in the remaining
        // case no flag is passed. After ShowImageAt has moved to another entry the image view is
        // empty, so the pages the read-ahead decoded survive.
        const int flags = refresh ? ImageView::kResetFirst
                          : (!rotated_.IsNull() || !imageView_->GetImage() ||
                             imageView_->GetImage()->IsPageDecoded(-1))
                              ? ImageView::kKeepPages
                              : 0;
        imageView_->SetImage(image_, flags, page);
    } else if (page >= 0) {
        imageView_->SetPage(page);
    }
    // 7, 8.
    SetTopmost();
    // Fit mode computes the zoom anew. Otherwise a refresh goes through the actual-size command,
    // and a newly shown picture simply starts at 1.0.
    if (frame_.GetFitMode() == 3) ComputeFitZoom();
    else if (refresh) ActualSize();
    else SetZoom(1.0);
    imageView_->ScrollTo(POINT{0, 0});
    // 9: the page decodes on the image view's loader, never here.
    StartDecodeOrNotify();
    // 10.
    imageView_->GetImageWindow()->Refresh(false);
    if (GetHwnd()) GetHwnd()->Refresh();
    PlaceImageWindow();
    // Paints at once, and only after PlaceImageWindow, so that the picture appears in its final
    // place.
    imageView_->GetImageWindow()->Update();
    UpdateStatus(0);
}

// Answers 1 only when the picture can be opened. The other ways out empty the image view and
// answer 0. The caller must not hold the lock.
int PView::LoadEntry(int index) {
    if (!imageView_) return 0;
    CFileSysEntry* entry = nullptr;
    {
        // The entry and its picture are fetched in one step. The block ends before UpdateStatus,
        // which locks the same mutex and would otherwise wait for itself.
        std::lock_guard lock(lock_);
        entry = table_.GetAt(index);
        image_ = entry ? entry->GetImage() : nullptr;
    }
    if (!entry) {
        imageView_->SetImage(nullptr, ImageView::kKeepPages);
        imageView_->GetImageWindow()->Refresh();
        return 0;
    }
    // The decode-ended message is posted with 0 here, so the frame hears of an entry that could
    // not be shown as well.
    if (!CanOpenImage(image_)) {
        image_ = nullptr;
        imageView_->SetImage(nullptr, ImageView::kKeepPages);
        PlaceImageWindow();
        // The entry's texts with the loading text in the size pane.
        UpdateStatus(1);
        ::PostMessage(frame_.FrameWindow().GetHwnd(), kDecodeEndedMessage, 0, 0);
        return 0;
    }
    ShowCurrent(entry, false, true);
    return 1;
}

// Works in a fixed order: stop the read-ahead, take the old picture out of the image view, then
// move current_, then load. It takes the lock several times, so callers must have released it.
void PView::ShowImageAt(int index) {
    // The picture shown so far belongs to its entry, which the read-ahead may fill once it is no
    // longer the current one: the image view lets go of it while it still is.
    StopReadAhead();
    bool same = false;
    {
        std::lock_guard lock(lock_);
        const CFileSysEntry* entry = table_.GetAt(index);
        // True when the entry is already the current one, needs no reload and its picture is in
        // the image view. Such a call, as Reload can make, keeps the picture, its decoded pages
        // and a turned copy.
        same = index == current_ && entry && !entry->NeedsReload() && imageView_ &&
               imageView_->GetImage() == image_ && image_;
    }
    // A turn belongs to the picture it was made on.
    if (!same) rotated_.Release();
    if (imageView_ && !same) {
        imageView_->StopDecodeThread();
        Image* old = imageView_->GetImage();
        // The loader has been stopped, so an old picture whose page is not decoded can be reset
        // without the loader working on it.
        if (old && !old->IsPageDecoded(-1)) old->Reset(false);
        imageView_->SetImage(nullptr, ImageView::kKeepPages | ImageView::kNoRepaint);
    }
    std::wstring path;
    bool reload = false;
    {
        // The index moves only now, after the image view has let go. The path and the reload flag
        // are read under the same lock, so they belong to this entry.
        std::lock_guard lock(lock_);
        current_ = index;
        CFileSysEntry* entry = table_.GetAt(index);
        if (entry) {
            path = entry->GetPath();
            reload = entry->NeedsReload();
        }
    }
    // An index outside the table leaves the path empty and ends here too.
    if (path.empty()) {
        ClearImage();
        UpdateStatus(1);
        return;
    }
    if (!FileExists(path)) {
        const std::wstring text = Format300(Text(glimvex::kFileGoneText), path, L"");
        const bool ok = askFileGone ? askFileGone(text, Text(glimvex::kFileGoneCaption))
                                    : wxMessageBox(wxString(text), wxString(Text(glimvex::kFileGoneCaption)),
                                                   wxOK | wxCANCEL | wxICON_QUESTION,
                                                   frame_.FrameWindow().GetHwnd()) == wxOK;
        // OK closes the viewer through a posted command, so this method returns first. Cancel goes
        // on with the load.
        if (ok) {
            PostCommand(cmd::kClose);
            return;
        }
    }
    frame_.SetBusy(true);
    if (GetHwnd()) GetHwnd()->SetCursor(wxCursor(wxCURSOR_WAIT));
    if (reload) {
        // Fetched before LoadEntry, which then asks the same entry for its picture again and
        // probes it.
        std::lock_guard lock(lock_);
        // The reload flag makes the entry build its picture anew.
        if (CFileSysEntry* entry = table_.GetAt(index)) image_ = entry->GetImage();
    }
    LoadEntry(index);
    PlaceImageWindow();
    frame_.SetBusy(false);
    if (GetHwnd()) GetHwnd()->SetCursor(wxCursor(wxCURSOR_ARROW));
}

// Goes through ShowImageAt with the unchanged index: an entry flagged for reload is built anew,
// while an unflagged one already in the image view stays there.
void PView::Reload() {
    int index = 0;
    {
        std::lock_guard lock(lock_);
        index = current_;
    }
    ShowImageAt(index);
    if (imageView_) imageView_->GetImageWindow()->Update();
    UpdateStatus(0);
}

void PView::Refresh() {
    // Clearing the remembered picture makes CanOpenImage look at the file again even though
    // address and path are unchanged.
    probed_ = nullptr;  // the file may have changed
    if (!CanOpenImage(image_)) return;
    CFileSysEntry* entry = nullptr;
    {
        std::lock_guard lock(lock_);
        entry = table_.GetAt(current_);
    }
    if (!entry) {
        ClearImage();
        UpdateStatus(1);
        return;
    }
    if (entry->NeedsReload()) {
        // A discarded or saved turn: the file is read again.
        int index = 0;
        {
            std::lock_guard lock(lock_);
            index = current_;
        }
        ShowImageAt(index);
        UpdateStatus(0);
        return;
    }
    // Applies to one decode only, so it has to be set before ShowCurrent starts that decode.
    imageView_->SetDecodeAtFileSizeOnce(ViewerSettings::Instance().ViewRescaleFlag != 0);
    ShowCurrent(entry, true, true);
}

void PView::GoPage(UINT command) {
    // Animations have frames, not pages to turn, and are left alone.
    if (!CanOpenImage(image_) || image_->IsAnimated()) return;
    const int count = image_->GetPageCount();
    const int page = imageView_->GetShownPage();
    int target = page;
    switch (command) {
    case cmd::kPagePrevious: target = page - 1; break;
    case cmd::kPageNext: target = page + 1; break;
    case cmd::kPageFirst: target = 0; break;
    case cmd::kPageLast: target = count - 1; break;
    default: return;
    }
    // With three pages, "next" on page 2 asks for 3 and is held at 2, so the next line returns
    // without a decode. The inner maximum keeps the range valid when no page is counted.
    target = std::clamp(target, 0, std::max(count - 1, 0));
    if (target == page) return;
    // The read-ahead and the loader stop before the target page is released, as either could be
    // working on the picture.
    StopReadAhead();
    imageView_->StopDecodeThread();
    image_->ReleasePage(target);
    imageView_->SetPage(target);
    imageView_->ScrollTo(POINT{0, 0});
    CFileSysEntry* entry = nullptr;
    {
        std::lock_guard lock(lock_);
        entry = table_.GetAt(current_);
    }
    // `refresh` resets the zoom for the new page, and `setImage` false keeps the other pages from
    // being reset.
    ShowCurrent(entry, true, false);
}

// ---- Navigation ------------------------------------------------------------------------------

void PView::GoNext() {
    // 0 stands for forwards and 1 for backwards; StartReadAhead passes the value on to choose the
    // next picture.
    direction_ = 0;
    if (!ConfirmLeaveImage()) return;
    int index = 0, count = 0;
    {
        std::lock_guard lock(lock_);
        index = current_;
        count = table_.GetCount();
    }
    // Stops at the end: in a folder of five, index 4 stays where it is. Going round is left to
    // StepForward.
    if (index + 1 < count) ShowImageAt(index + 1);
}

// The counterpart of GoNext: it notes direction 1 for the read-ahead and stops at index 0.
void PView::GoPrevious() {
    direction_ = 1;
    if (!ConfirmLeaveImage()) return;
    int index = 0;
    {
        std::lock_guard lock(lock_);
        index = current_;
    }
    if (index > 0) ShowImageAt(index - 1);
}

void PView::GoFirst() {
    if (!ConfirmLeaveImage()) return;
    int index = 0;
    {
        std::lock_guard lock(lock_);
        index = current_;
    }
    // On the first entry already nothing is loaded again.
    if (index > 0) ShowImageAt(0);
}

void PView::GoLast() {
    if (!ConfirmLeaveImage()) return;
    int index = 0, count = 0;
    {
        std::lock_guard lock(lock_);
        index = current_;
        count = table_.GetCount();
    }
    // Does nothing on the last entry or in an empty table, where count - 1 would be no valid
    // index.
    if (index + 1 < count) ShowImageAt(count - 1);
}

// Goes round at the start: from index 0 it posts the command for the last entry. The move itself
// happens when the frame handles the command, after the lock here is released.
void PView::StepBack() {
    std::lock_guard lock(lock_);
    PostCommand(current_ == 0 ? cmd::kLast : cmd::kPrevious);
}

// Goes round at the end: with five entries, index 4 posts the command for the first one.
void PView::StepForward() {
    std::lock_guard lock(lock_);
    PostCommand(current_ == table_.GetCount() - 1 ? cmd::kFirst : cmd::kNext);
}

// ---- Full screen, options ------------------------------------------------------------------

bool PView::IsFullScreen() const { return ViewerSettings::Instance().FullScreen != 0; }

// The view is frozen while the frame changes its layout and the picture is placed, so the steps
// between are not painted. Each Freeze needs its Thaw.
void PView::SetFullScreen(bool on) {
    if (imageView_) imageView_->SetHideCursor(on && ViewerSettings::Instance().HideCursorInFullScreen);
    HWND window = GetHwnd();
    if (window) window->Freeze();
    frame_.SetFullScreen(on);
    PlaceImageWindow();
    if (window) window->Thaw();
}

// Takes the state from the settings, not from a member, so it follows changes made elsewhere.
void PView::ToggleFullScreen() { SetFullScreen(!IsFullScreen()); }

void PView::ApplyBackground() {
    if (imageView_) imageView_->SetBackgroundColor(SchemeColour(ViewerSettings::Instance().GetBackgroundColor()));
    if (GetHwnd()) GetHwnd()->Refresh();
}

// Reached through the options-changed message in WndProc. Window settings are applied even without
// a picture; the picture is then reset so that it is decoded with the new palette and gamma
// options.
void PView::ApplyOptions() {
    std::fprintf(stderr, "Glimvex: options applied\n");
    ViewerSettings& s = ViewerSettings::Instance();
    frame_.ApplyFrameOptions();
    SetFullScreen(s.FullScreen != 0);
    if (wxTopLevelWindow* top = TopOf(frame_.FrameWindow())) top->Raise();
    SetTopmost();
    ApplyBackground();
    if (!image_ || !imageView_) return;
    StopReadAhead();
    ApplyViewOptions();
    int page = image_->GetCurrentPage();
    // Switching animation off stops a running one and goes back to its first frame.
    if (image_->IsAnimated() && s.DisableAnim) {
        imageView_->StopAnimation();
        page = 0;
    }
    // Posted, so the zoom is set after this method has finished.
    PostCommand(s.AutoFitWindow ? cmd::kFit : cmd::kActualSize);
    imageView_->SetImage(image_, ImageView::kResetFirst, page);
    StartDecodeOrNotify();
    imageView_->GetImageWindow()->Refresh(false);
    if (GetHwnd()) GetHwnd()->Refresh();
    PlaceImageWindow();
    UpdateStatus(0);
}

// Passes this view as the owner that is told when the dialog was confirmed.
void PView::ShowOptions() { frame_.ShowOptionsDialog(*this); }

// ---- Status ----------------------------------------------------------------------------------

void PView::UpdateStatus(int loading) {
    CMenu* menu = frame_.GetMenu();
    const int mode = frame_.GetFitMode();
    int index = 0, count = 0;
    std::wstring name, size, date;
    {
        // The texts are copied under the lock, so the windows can be updated without holding up
        // the worker threads.
        std::lock_guard lock(lock_);
        index = current_;
        count = table_.GetCount();
        if (CFileSysEntry* entry = table_.GetAt(index)) {
            name = entry->GetDisplayName();
            size = entry->GetSizeText();
            date = entry->GetDateText();
        }
    }
    const bool canOpen = CanOpenImage(image_);
    // A picture that cannot be opened is treated as loading whatever the caller passed, which also
    // keeps the format branch below away from a null image_.
    if (!canOpen) loading = 1;
    // The tool bar for the loading state first: it enables what the view offers.
    frame_.EnableImageCommands(loading != 0);
    // Sets the menu item and the tool button together, so that they cannot disagree.
    auto enable = [&](UINT command, bool on) {
        if (menu) menu->EnableMenuItem(command, on ? 0 : MF_GRAYED);
        on ? frame_.EnableToolButton(command) : frame_.DisableToolButton(command);
    };
    if (menu) {
        menu->CheckMenuItem(cmd::kActualSize, mode == 2 ? MF_CHECKED : 0);
        menu->CheckMenuItem(cmd::kFit, mode == 3 ? MF_CHECKED : 0);
    }
    // In an empty table, index 0 and count 0, both are true and the four navigation commands are
    // greyed.
    const bool last = index >= count - 1, first = index <= 0;
    enable(cmd::kNext, !last);
    enable(cmd::kLast, !last);
    enable(cmd::kPrevious, !first);
    enable(cmd::kFirst, !first);
    int page = 0, pages = 1;
    if (canOpen) {
        page = imageView_ ? imageView_->GetShownPage() : 0;
        pages = image_->GetPageCount();
    }
    // Page commands need more than one page and no animation. With three pages, page 0 allows only
    // next and last, page 1 all four, page 2 only previous and first.
    const bool paged = canOpen && pages > 1 && !image_->IsAnimated();
    enable(cmd::kPagePrevious, paged && page > 0);
    enable(cmd::kPageFirst, paged && page > 0);
    enable(cmd::kPageNext, paged && page < pages - 1);
    enable(cmd::kPageLast, paged && page < pages - 1);
    if (loading) {
        frame_.SetBusy(false);
        if (GetHwnd()) GetHwnd()->SetCursor(wxCursor(wxCURSOR_ARROW));
    }
    if (HWND frame = frame_.FrameWindow().GetHwnd()) {
        const wxString title(Format300(L"%s - %s", name, Text(kProgramName)));
        // Setting the label only when it differs saves the title bar a needless update.
        if (frame->GetLabel() != title) frame->SetLabel(title);
    }
    // The bar is painted again only when a text changed.
    CStatusBar& status = frame_.GetStatusBar();
    std::vector<std::wstring> before;
    for (int pane = 0; pane < 6; ++pane) before.emplace_back(status.GetPaneBuffer(pane));
    wchar_t text[300];
    // Positions are shown from one: index 4 of 12 entries reads "5/12".
    std::swprintf(text, 300, L"%d/%d", index + 1, count);
    status.SetPaneText(0, text);
    status.SetPaneText(1, name);
    status.SetPaneText(2, size);
    if (loading) {
        status.SetPaneText(3, Text(kLoadingText));
    } else {
        wchar_t format[64] = {};
        image_->GetFormatName(format, 64);
        std::swprintf(text, 300, L"%dx%dx%db %ls", GetImageWidth(), GetImageHeight(), image_->GetPageBitDepth(-1),
                      format);
        status.SetPaneText(3, text);
    }
    status.SetPaneText(4, date);
    // The percentage is cut off, not rounded: a zoom of 0.666 shows 66%.
    std::swprintf(text, 300, L"%d%%", int(zoom_ * 100));
    status.SetPaneText(5, text);
    bool changed = status.GetPaneCount() != 7;
    for (int pane = 0; pane < 6 && !changed; ++pane) changed = before[size_t(pane)] != status.GetPaneBuffer(pane);
    if (changed) status.SetPaneCount(7);
}

// ---- Input -----------------------------------------------------------------------------------

void PView::RestartCursorTimer() {
    const ViewerSettings& s = ViewerSettings::Instance();
    // The timer runs on the frame and is started only in full screen with cursor hiding switched
    // on.
    if (s.FullScreen && s.HideCursorInFullScreen) frame_.FrameWindow().SetTimer(kCursorTimer, 1000);
}

void PView::ShowContextMenu(POINT screen) {
    ViewerSettings& s = ViewerSettings::Instance();
    frame_.FrameWindow().KillTimer(kCursorTimer);
    // Hiding is switched off in the settings while the menu is open, so that the pointer stays
    // visible. The old value is put back before RestartCursorTimer, which reads it.
    const int hide = s.HideCursorInFullScreen;
    s.HideCursorInFullScreen = 0;
    if (imageView_) imageView_->SetHideCursor(false);
    frame_.OnCursorMoved();
    BCMenu menu;
    if (menu.LoadMenu(kPopupMenu)) {
        if (CMenu* popup = menu.GetSubMenu(0)) {
            int index = 0, count = 0;
            {
                std::lock_guard lock(lock_);
                index = current_;
                count = table_.GetCount();
            }
            popup->CheckMenuItem(cmd::kFullScreen, IsFullScreen() ? MF_CHECKED : 0);
            const bool last = index >= count - 1, first = index <= 0;
            popup->EnableMenuItem(cmd::kNext, last ? MF_GRAYED : 0);
            popup->EnableMenuItem(cmd::kLast, last ? MF_GRAYED : 0);
            popup->EnableMenuItem(cmd::kPrevious, first ? MF_GRAYED : 0);
            popup->EnableMenuItem(cmd::kFirst, first ? MF_GRAYED : 0);
            // What the frame greys (not offered, or no picture) is grey here too.
            if (CMenu* frameMenu = frame_.GetMenu())
                for (int i = 0; i < popup->GetMenuItemCount(); ++i) {
                    const UINT id = popup->GetMenuItemID(i);
                    // Separators have id 0 and submenus answer -1, so neither has a command to
                    // look up. Closing always stays available.
                    if (id == 0 || id == UINT(-1) || id == cmd::kClose) continue;
                    const UINT state = frameMenu->GetMenuState(id, MF_BYCOMMAND);
                    // The frame's menu decides first; Offers is asked for commands that it does
                    // not hold or does not grey.
                    if (state != UINT(-1) && (state & MF_GRAYED)) popup->EnableMenuItem(id, MF_GRAYED);
                    else if (!Offers(id)) popup->EnableMenuItem(id, MF_GRAYED);
                }
            menuOpen_ = true;
            if (trackMenu) trackMenu(popup, screen);
            else TrackThemedPopupMenu(popup, screen.x, screen.y, frame_.FrameWindow().GetHwnd());
            menuOpen_ = false;
        }
        menu.DestroyMenu();
    }
    s.HideCursorInFullScreen = hide;
    RestartCursorTimer();
}

void PView::OnKey(UINT message, WPARAM key) {
    glimvex::ViewKeyInput in;
    in.key = key;
    in.shift = IsKeyDown(WXK_SHIFT);
    in.ctrl = IsKeyDown(WXK_CONTROL);
    // WM_SYSKEYDOWN is counted as Alt even if the key state no longer shows it pressed.
    in.alt = IsKeyDown(WXK_ALT) || message == WM_SYSKEYDOWN;
    in.system = message == WM_SYSKEYDOWN;
    in.fullScreen = IsFullScreen();
    in.scrolls = Scrolls();
    if (HWND frame = frame_.FrameWindow().GetHwnd()) {
        const wxSize client = frame->GetClientSize();
        in.frameClient = SIZE{client.x, client.y};
    }
    // MapViewKey chooses the action; this method only gathers the state and carries the action
    // out. Keys without an action fall through to the default.
    const glimvex::ViewKeyAction action = glimvex::MapViewKey(in);
    switch (action.kind) {
    case glimvex::ViewKeyAction::kPost: PostCommand(action.command); break;
    case glimvex::ViewKeyAction::kStepBack: StepBack(); break;
    case glimvex::ViewKeyAction::kStepForward: StepForward(); break;
    case glimvex::ViewKeyAction::kFit: FitImage(); break;
    case glimvex::ViewKeyAction::kActualSize: ActualSize(); break;
    case glimvex::ViewKeyAction::kScroll:
        if (imageView_) imageView_->ScrollBy(action.dx, action.dy);
        break;
    case glimvex::ViewKeyAction::kCloseFrame: ::PostMessage(frame_.FrameWindow().GetHwnd(), WM_DESTROY, 0, 0); break;
    default: break;
    }
}

LRESULT PView::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        if (!paintedOnce_) {
            paintedOnce_ = true;
            if (GetHwnd()) GetHwnd()->Refresh(true);
            // The start-up benchmark: the clock once the first paint has completed, then the end.
            if (std::getenv("LUMVUE_EXIT_AT_IDLE")) {
                GetApp()->CallAfter([] {
                    const auto at = std::chrono::steady_clock::now().time_since_epoch();
                    std::fprintf(stderr, "startup: painted at %lld ns\n",
                                 static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(at).count()));
                    ::PostQuitMessage(0);
                });
            }
        }
        if (wxDC* dc = GetPaintDC()) {
            // The view's own area around the picture: the options' background.
            dc->SetBackground(wxBrush(SchemeColour(ViewerSettings::Instance().GetBackgroundColor())));
            dc->Clear();
        }
        return 0;
    case WM_ERASEBKGND:
        // Until the first paint the background is left alone and 0 says it was not erased;
        // afterwards 1 reports that the clearing was done here.
        if (!paintedOnce_) return 0;
        if (auto* dc = reinterpret_cast<wxDC*>(wParam)) {
            dc->SetBackground(wxBrush(SchemeColour(ViewerSettings::Instance().GetBackgroundColor())));
            dc->Clear();
        }
        return 1;
    case WM_SIZE:
        // A minimised window has no useful area, so the layout from before is kept.
        if (wParam != SIZE_MINIMIZED) OnSize(wParam);
        return 0;
    case WM_SETFOCUS:
        if (HWND frame = frame_.FrameWindow().GetHwnd()) frame->SetFocus();
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: return 0;  // the frame keeps the focus
    case WM_LBUTTONDBLCLK:
        if (ConfirmLeaveImage()) OpenInMainProgram();
        return 0;
    case WM_MBUTTONDOWN: ToggleFullScreen(); return 0;
    case WM_RBUTTONUP: {
        const wxPoint at = wxGetMousePosition();
        ShowContextMenu(POINT{at.x, at.y});
        return 0;
    }
    case WM_CONTEXTMENU: {
        // A keyboard request carries -1 as its position. Where LPARAM has 64 bits, a 32-bit -1
        // that was not sign-extended arrives as 0xFFFFFFFF, so both forms are tested.
        if (lParam == LPARAM(-1) || lParam == LPARAM(0xFFFFFFFF)) {
            // From the keyboard: the middle of the view.
            const wxSize client = GetHwnd() ? GetHwnd()->GetClientSize() : wxSize();
            // A view of 800 by 600 opens the menu at its point 400, 300, turned into screen
            // coordinates.
            const wxPoint centre = GetHwnd() ? GetHwnd()->ClientToScreen(wxPoint(client.x / 2, client.y / 2)) : wxPoint();
            ShowContextMenu(POINT{centre.x, centre.y});
        } else {
            ShowContextMenu(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        }
        return 0;
    }
    case WM_MOUSEMOVE: frame_.OnCursorMoved(); return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: OnKey(message, wParam); return 0;
    case WM_MOUSEWHEEL: {
        const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
        // The low word holds the key flags and the high word the signed rotation, packed the same
        // way by the inner window's wheel handler.
        const WPARAM keys = wParam & 0xFFFF;
        if (UINT command = glimvex::WheelCommand(delta, (keys & MK_CONTROL) != 0, (keys & MK_SHIFT) != 0))
            PostCommand(command);
        return 0;
    }
    case kListingEndedMessage:
        // The listing's result is taken over here, on the UI thread.
        if (discovery_) discovery_->OnListingEnded(lParam);
        return 0;
    case glimvex::kOptionsChangedMessage: ApplyOptions(); return 0;
    case kIgnoredMessage: return 0;
    case kStatusMessage: UpdateStatus(0); return 0;
    case kFolderEmptyMessage:
        if (discovery_) discovery_->OnFolderEmpty();
        return 0;
    case WM_TIMER:
    case WM_COMMAND: return 0;
    default: return 0;
    }
}
