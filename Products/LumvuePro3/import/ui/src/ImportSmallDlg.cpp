/*
 * Runs one import as a background task and shows its preview, count and final state in a small
 * window that can shrink into the status bar. StartImport hands the task to the engine; the
 * worker's notices arrive in Update, which stores a preview under m_previewLock and posts the rest
 * to the user-interface thread. A completion event leads to OnImportComplete, which waits for the
 * task and then closes the window or turns it into the "done" state, where the same two buttons
 * mean browse and close. The window owns the session and deletes it unless a task still in
 * progress adopts it.
 */
#include "ImportUI/ImportSmallDlg.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/thread.h>

#include "BatchBackground/BackgroundEngine.h"
#include "Browser/IBrowser.h"
#include "BrowserNavigation/ViewFilter.h"
#include "ChromeUI/LumvueStatusBar.h"
#include "ControlsUI/VykProgress.h"
#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/DirEntry.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/WindowHelpers.h"
#include "ImageLibUI/DrawDIB.h"
#include "Import/ImportFileListModel.h"
#include "LayeredWindowUI/LayeredWindow.h"

wxDEFINE_EVENT(IMPORT_IMPORT_COMPLETE, wxCommandEvent);

namespace {

constexpr int kPictureWidth = 160, kPictureHeight = 120;
constexpr unsigned char kFrameGrey = 0x40;

wxString Text(unsigned id, const wchar_t* fallback) { return LoadResourceStringOr(nullptr, id, fallback); }

// The picture box: draws the window's preview in its own paint.
class PreviewBox : public wxPanel {
public:
    PreviewBox(wxWindow* parent, std::function<void(wxDC&)> paint)
        : wxPanel(parent, CImportSmallDlg::kPictureId, wxDefaultPosition, wxSize(kPictureWidth, kPictureHeight)),
          m_paint(std::move(paint)) {
        // wxAutoBufferedPaintDC needs this style. The handler clears the box itself, so a paint
        // callback that draws nothing leaves plain background.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxAutoBufferedPaintDC dc(this);
            dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
            dc.Clear();
            m_paint(dc);
        });
    }

private:
    std::function<void(wxDC&)> m_paint;
};

}  // namespace

void CImportSmallDlg::AssertUiThread() { wxASSERT_MSG(wxIsMainThread(), "an import window touched off its thread"); }

CImportSmallDlg::CImportSmallDlg(CImportSession* session, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, Text(kTitleText, L"Importing"), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      m_session(session),
      m_errorDialog(this),
      m_timer(this, 1) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_picture = new PreviewBox(this, [this](wxDC& dc) { PaintPicture(dc); });
    sizer->Add(m_picture, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxTOP, 10);
    auto* doneTitle = new wxStaticText(this, kDoneTitleId, Text(kDoneTitleText, L"Import complete"));
    sizer->Add(doneTitle, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    sizer->Add(new wxStaticText(this, kDoneTextId, Text(kDoneText, L"Choose Browse to see the imported files.")), 0,
               wxLEFT | wxRIGHT | wxTOP, 10);
    m_progressText = new wxStaticText(this, kProgressTextId, wxEmptyString, wxDefaultPosition, wxSize(240, -1));
    sizer->Add(m_progressText, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    // Only reserves the room for the progress bar: Open reads its rectangle and puts the bar in
    // its place.
    auto* place = new wxWindow(this, kBarPlaceId, wxDefaultPosition, wxSize(240, 10));
    sizer->Add(place, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, kMinimiseId, Text(kMinimiseText, L"&Minimize")), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, Text(kStopText, L"&Stop")));
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);
    // Clicks anywhere move the window.
    for (wxWindow* window : {static_cast<wxWindow*>(this), m_picture, static_cast<wxWindow*>(m_progressText)})
    {
        window->Bind(wxEVT_LEFT_DOWN, &CImportSmallDlg::OnLeftDown, this);
        window->Bind(wxEVT_MOTION, &CImportSmallDlg::OnDrag, this);
        window->Bind(wxEVT_LEFT_UP, &CImportSmallDlg::OnLeftUp, this);
        // wx requires a window that captures the mouse to handle the loss of it. The drag just
        // ends, since there is no capture left to release.
        window->Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_dragging = nullptr; });
    }
    Bind(wxEVT_BUTTON, &CImportSmallDlg::OnMinimise, this, kMinimiseId);
    Bind(wxEVT_BUTTON, &CImportSmallDlg::OnStop, this, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, &CImportSmallDlg::OnClose, this);
    Bind(wxEVT_TIMER, &CImportSmallDlg::OnTimer, this, 1);
    Bind(IMPORT_IMPORT_COMPLETE, &CImportSmallDlg::OnImportComplete, this);
    // The count shows from the first showing on (it stays hidden while the window is).
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        // UpdateProgress does nothing while the window is hidden, so the current count is written
        // when it appears.
        if (event.IsShown() && !m_done) UpdateProgress(m_counter);
        if (event.IsShown() && !m_animating && test_events::Enabled()) CallAfter([this] { Tell("import window shown"); });
        event.Skip();
    });
    // m_observing remembers the registration, so that Destroy and the destructor together remove
    // the observer only once.
    if (m_session) {
        m_session->AddObserver(this);
        m_observing = true;
    }
    Open();
}

CImportSmallDlg::~CImportSmallDlg() {
    m_timer.Stop();
    if (m_observing && m_session) m_session->RemoveObserver(this);
    if (m_layered) m_layered->Destroy();
    if (m_session) m_session->SetTask(nullptr);
    // The task has normally left the engine by now (WaitForTaskEnd); a worker that outlived the
    // wait keeps the session until it lets the task go.
    if (m_task && !IsTaskEndStatus(m_task->GetStatus())) {
        // Ownership of the session moves to the task. The pointer is cleared so that the delete
        // below does nothing.
        m_task->AdoptSession(std::unique_ptr<CImportSession>(m_session));
        m_session = nullptr;
    }
    // This window's share in the task is dropped before the session that the task was working on
    // is deleted.
    m_task.reset();
    delete m_session;
}

// Ends the notices at once, while wx deletes a top-level window later. Handlers that call this
// return straight after it.
bool CImportSmallDlg::Destroy() {
    AssertUiThread();
    // No notice is under way once this returns: the worker posts nothing more.
    if (m_observing && m_session) m_session->RemoveObserver(this);
    m_observing = false;
    return wxDialog::Destroy();
}

void CImportSmallDlg::Open() {
    // OnImportComplete resumes the watching, on the path where no frame is waiting to close.
    if (m_session && m_session->GetFrame()) m_session->GetFrame()->SuspendFolderWatching();
    for (int id : {kProgressTextId, kDoneTextId, kDoneTitleId})
        if (wxWindow* window = FindWindow(id)) window->Hide();
    m_boldFont = wxNORMAL_FONT->Bold();
    if (wxWindow* title = FindWindow(kDoneTitleId)) title->SetFont(m_boldFont);
    wxWindow* place = FindWindow(kBarPlaceId);
    if (!place) return;
    // The placeholder has its real rectangle only after a layout without the texts hidden above.
    Layout();
    wxRect rect = place->GetRect();
    rect.height = 10;
    auto* bar = new CVykProgress;
    // If the bar cannot be made, m_bar stays null and the import runs without one; this is why its
    // users test the pointer.
    if (!bar->Create(rect, this, kBarId)) {
        delete bar;
        return;
    }
    m_bar = bar;
    // The swap keeps the placeholder's slot, with its borders and flags. Destroying the
    // placeholder first would lose that slot.
    GetSizer()->Replace(place, bar);
    place->Destroy();
    bar->SetMinSize(rect.GetSize());
    if (!m_session) return;
    m_counter = 0;
    auto* list = dynamic_cast<CImportFileListModel*>(m_session->GetFileListController());
    // The bar counts files: its end is the number of checked ones, the same total UpdateProgress
    // puts in the text.
    m_bar->SetRange(0, list ? list->GetCheckedCount() : 0);
    m_bar->Show();
    UpdateProgress(0);
    Layout();
}

void CImportSmallDlg::SetStatusBarPane(CLumvueStatusBar* statusBar, int paneId) {
    m_statusBar = statusBar;
    m_paneId = paneId;
}

// Prefers the engine set on this window and falls back to the application's hook. The result can
// be null, and the cast is unchecked, so the hook has to return a CBackgroundEngine.
CBackgroundEngine* CImportSmallDlg::Engine() const {
    if (m_engine) return m_engine;
    const auto hook = GetDataManagerHooks().GetBackgroundEngine;
    return hook ? static_cast<CBackgroundEngine*>(hook()) : nullptr;
}

// Returns false when there is no session or engine, or when the engine refuses the task. In the
// last case the session's task pointer and m_task are cleared again, as if nothing had been
// started.
bool CImportSmallDlg::StartImport() {
    AssertUiThread();
    CBackgroundEngine* engine = Engine();
    if (!m_session || !engine) return false;
    m_task = std::make_shared<CImportBackgroundTask>(engine, this);
    // The session knows its task before the engine receives it, so there is no moment when the
    // task is queued but the session has none.
    m_session->SetTask(m_task.get());
    if (engine->AddTask(m_task)) return true;
    m_session->SetTask(nullptr);
    m_task.reset();
    return false;
}

// ---- the worker's notices ----

int32_t CImportSmallDlg::Update(Observable* source, UpdateType* update) {
    if (source != m_session || !update) return 0;
    if (update->kind == kImportUpdateFinished) {
        QueueEvent(new wxCommandEvent(IMPORT_IMPORT_COMPLETE));
    } else if (update->kind == kImportUpdateCurrentItem) {
        RefreshPreview();
        ++m_counter;
        CallAfter(&CImportSmallDlg::OnPreviewPosted);
    }
    return 0;
}

// A run that was skipped ends through the same event as a finished one, so the window is closed or
// completed in one place.
void CImportSmallDlg::OnRunSkipped() { QueueEvent(new wxCommandEvent(IMPORT_IMPORT_COMPLETE)); }

// Tries the current item first, by a separate route for a camera source, then the item imported
// last.
void CImportSmallDlg::RefreshPreview() {
    // Off the user-interface thread: the box's size is the fixed one it was made with.
    const DirEntryRefCountPtr item = m_session->GetCurrentItem();
    CDIBPtr picture = m_session->GetSourceKind() == CImportFileListModel::kCameraSource
                          ? CameraImportPreview(item)
                          : LoadImportPreview(item, kPictureWidth, kPictureHeight);
    if (picture.IsNull()) picture = LoadImportPreview(m_session->GetLastImportedItem(), kPictureWidth, kPictureHeight);
    // The last picture stays while neither decodes.
    if (picture.IsNull()) return;
    // Decoding is done before the lock is taken, so a slow picture never holds up painting; only
    // the swap is guarded.
    std::lock_guard guard(m_previewLock);
    m_preview = std::move(picture);
}

void CImportSmallDlg::OnPreviewPosted() {
    // Reads the counter as it is now: when several notices have piled up, the first one handled
    // already shows the newest count.
    UpdateProgress(m_counter);
    DrawPreview();
}

// ---- the user-interface thread ----

void CImportSmallDlg::UpdateProgress(int n) {
    AssertUiThread();
    // A hidden window is brought up to date when it is shown again. After the session has finished
    // the text is left alone.
    if (!IsShown() || !m_session || m_session->IsFinished()) return;
    if (!m_progressText->IsShown()) {
        m_progressText->Show();
        Layout();
    }
    auto* list = dynamic_cast<CImportFileListModel*>(m_session->GetFileListController());
    const unsigned total = list ? unsigned(list->GetCheckedCount()) : 0u;
    if (m_bar) m_bar->SetPos(n);
    // No marked file: 0 %, never a division by zero.
    const double percent = total == 0 ? 0.0 : double(n) / double(total) * 100.0;
    m_progressText->SetLabel(wxString::Format(Text(kProgressText, L"%d of %u (%.0f%%)"), n, total, percent));
}

ImportPreviewPlace CImportSmallDlg::GetLastDrawn() const {
    std::lock_guard guard(m_previewLock);
    return m_lastDrawn;
}

bool CImportSmallDlg::HasPreview() const {
    std::lock_guard guard(m_previewLock);
    return !m_preview.IsNull();
}

wxRect CImportSmallDlg::PictureBox() const { return m_picture->GetRect(); }

// Draws nothing itself: it requests a paint, and PaintPicture does the drawing. Refresh only
// schedules that paint, so the lock held here is free again when PaintPicture takes it.
void CImportSmallDlg::DrawPreview() {
    AssertUiThread();
    if (!m_picture->IsShown() || !IsShown()) return;
    std::lock_guard guard(m_previewLock);
    if (m_preview.IsNull()) return;
    const wxSize box = m_picture->GetClientSize();
    const ImportPreviewPlace place =
        FitImportPreview(m_preview->GetWidth(), m_preview->GetHeight(), 0, 0, box.GetWidth(), box.GetHeight());
    // The paint clears the whole box: a smaller picture leaves nothing of the larger one.
    const bool smaller = place.width < m_lastDrawn.width || place.height < m_lastDrawn.height;
    m_picture->Refresh(smaller);
}

void CImportSmallDlg::PaintPicture(wxDC& dc) {
    if (m_session && m_session->IsFinished() && m_done) return;
    // Held for the whole drawing, so the worker cannot replace the picture halfway through.
    std::lock_guard guard(m_previewLock);
    if (m_preview.IsNull()) return;
    const wxSize box = m_picture->GetClientSize();
    const ImportPreviewPlace place =
        FitImportPreview(m_preview->GetWidth(), m_preview->GetHeight(), 0, 0, box.GetWidth(), box.GetHeight());
    const RECT rect{place.x, place.y, place.x + place.width, place.y + place.height};
    DrawDIB(m_preview, dc, rect, 4);
    // Recorded only after a real drawing, so DrawPreview compares with what is on the screen, not
    // with a picture that was never painted.
    m_lastDrawn = place;
}

void CImportSmallDlg::OnLeftDown(wxMouseEvent& event) {
    AssertUiThread();
    // A click anywhere starts a move of the window, as on its title bar.
    auto* window = static_cast<wxWindow*>(event.GetEventObject());
    // The offset is from the window's corner to the mouse, in screen coordinates. With the window
    // at (100, 100) and a press at (150, 130) it is (50, 30); moving the mouse to (170, 130) puts
    // the window at (120, 100).
    m_dragOffset = window->ClientToScreen(event.GetPosition()) - GetPosition();
    m_dragging = window;
    // With the capture, moves keep arriving when the mouse runs ahead of the window. Capturing
    // twice is an error in wx, hence the test.
    if (!window->HasCapture()) window->CaptureMouse();
}

void CImportSmallDlg::OnDrag(wxMouseEvent& event) {
    auto* window = static_cast<wxWindow*>(event.GetEventObject());
    if (m_dragging == window && event.LeftIsDown()) Move(window->ClientToScreen(event.GetPosition()) - m_dragOffset);
    event.Skip();
}

void CImportSmallDlg::OnLeftUp(wxMouseEvent& event) {
    auto* window = static_cast<wxWindow*>(event.GetEventObject());
    if (m_dragging == window && window->HasCapture()) window->ReleaseMouse();
    m_dragging = nullptr;
    event.Skip();
}

// Before the end it shrinks the window; in the done state the same button browses the results and
// closes the window.
void CImportSmallDlg::OnMinimise(wxCommandEvent&) {
    AssertUiThread();
    if (m_done) {
        BrowseResults();
        Destroy();
        return;
    }
    AnimateHide();
    if (m_session) m_session->SetDialogShown(0);
}

// Only starts the animation: the window itself appears later, when the timer reaches EndAnimation.
// Without a capture from an earlier minimising nothing is animated.
void CImportSmallDlg::Restore() {
    AssertUiThread();
    AnimateRestore();
    if (m_session) m_session->SetDialogShown(1);
}

void CImportSmallDlg::OnStop(wxCommandEvent&) {
    AssertUiThread();
    if (m_done) {
        Destroy();
        return;
    }
    if (!m_session || m_session->IsCancelled()) return;
    // The import stands still while the question is open, so the answer applies to what the user
    // sees.
    m_session->Pause();
    const int answer = ShowMessageBox(this, Text(kStopQuestionText, L"Do you want to stop the import?").ToStdWstring(),
                                      Text(kCaptionText, L"Lumvue Pro").ToStdWstring(), MB_ICONQUESTION | MB_YESNO);
    // The cancel comes before the resume, so the worker wakes up to find it already set. The
    // window stays until the completion event arrives.
    if (answer == IDYES) m_session->Cancel();
    m_session->Resume();
}

void CImportSmallDlg::OnClose(wxCloseEvent& event) {
    // The window's close box is the stop button.
    if (!event.CanVeto()) {
        Destroy();
        return;
    }
    event.Veto();
    wxCommandEvent stop(wxEVT_BUTTON, wxID_CANCEL);
    OnStop(stop);
}

// Asks on behalf of a frame that wants to close. Returns 0 if the user keeps the import, and 1 if
// it is being stopped or there is nothing to ask: no session, no task, or a stop already agreed.
int CImportSmallDlg::ConfirmStop(wxWindow* frameWindow) {
    AssertUiThread();
    if (!m_session || !m_session->GetTask() || m_closeWindow) return 1;
    m_session->Pause();
    // The question belongs to this window while the user has it up, else to the session's frame.
    wxWindow* owner = m_session->GetFrame() ? m_session->GetFrame()->GetFrameWnd() : nullptr;
    if (m_session->GetDialogShown() == 1) {
        Restore();
        owner = this;
    }
    const int answer = ShowMessageBox(owner, Text(kStopQuestionText, L"Do you want to stop the import?").ToStdWstring(),
                                      Text(kCaptionText, L"Lumvue Pro").ToStdWstring(), MB_ICONQUESTION | MB_YESNO);
    if (answer != IDYES) {
        m_session->Resume();
        return 0;
    }
    m_session->Cancel();
    // Remembered for OnImportComplete, which closes this frame once the worker has reported. With
    // a null frame the import ends like any cancelled one.
    m_closeWindow = frameWindow;
    m_session->Resume();
    return 1;
}

// Takes the task out of the engine and returns whether the session was cancelled, as read before
// the task is stopped here.
int CImportSmallDlg::WaitForTaskEnd() {
    AssertUiThread();
    if (!m_session) return 0;
    const int cancelled = m_session->IsCancelled();
    m_session->SetTask(nullptr);
    CBackgroundEngine* engine = Engine();
    if (engine && m_task) {
        // This window's own task: the first import of the engine may be another window's.
        const int id = m_task->GetId();
        if (engine->HasTask(id)) {
            engine->CancelTask(id);
            // The loop leaves as soon as the engine no longer has the task. The limit caps the
            // time the user-interface thread is blocked at kTaskEndPolls times kTaskEndPollMs.
            for (int poll = 0; poll < kTaskEndPolls && engine->HasTask(id); ++poll)
                std::this_thread::sleep_for(std::chrono::milliseconds(kTaskEndPollMs));
        } else if (m_task->GetStatus() == 0) {
            engine->CancelTask(id);  // still waiting: it never starts
        }
    }
    m_task.reset();
    return cancelled;
}

void CImportSmallDlg::OnImportComplete(wxCommandEvent&) {
    AssertUiThread();
    if (m_closeWindow) {
        WaitForTaskEnd();
        wxWindow* frame = m_closeWindow;
        // The close is queued on the frame, so it runs after this handler has returned. The lambda
        // holds only the frame, because this window is being destroyed.
        frame->GetEventHandler()->CallAfter([frame] { frame->Close(); });
        Destroy();
        return;
    }
    if (!IsShown()) Restore();
    // The task has to be out of the engine before the results are read and the folders are watched
    // again.
    const int cancelled = WaitForTaskEnd();
    test_events::Event("import finished").Add("cancelled", cancelled).Add("errors", int(m_session->GetErrors().size()));
    if (IBrowser* frame = m_session->GetFrame()) {
        frame->ResumeFolderWatching();
        frame->RefreshView();
    }
    // Cancelled, or nothing imported: there are no results to browse, so the window goes without a
    // done state.
    const bool closeNow = cancelled || !m_session->GetLastImportedItem();
    const bool errors = !m_session->GetErrors().empty();
    if (closeNow) {
        if (errors) {
            // The error list is modal, so the window is destroyed only after the user has closed
            // it; until then it is hidden.
            Hide();
            m_errorDialog.SetMessages(m_session->GetErrors());
            m_errorDialog.ShowModal();
        }
        Destroy();
        return;
    }
    if (errors) {
        m_errorDialog.SetMessages(m_session->GetErrors());
        m_errorDialog.ShowModal();
    }
    // From here on the buttons take their other meaning and PaintPicture draws nothing once the
    // session is finished. It is set before the controls change, so no handler sees new labels
    // with the old behaviour.
    m_done = 1;
    for (int id : {kProgressTextId, kPictureId}) FindWindow(id)->Hide();
    if (m_bar) m_bar->Hide();
    FindWindow(kMinimiseId)->SetLabel(Text(kBrowseText, L"&Browse"));
    FindWindow(wxID_CANCEL)->SetLabel(Text(kCloseText, L"&Close"));
    for (int id : {kDoneTextId, kDoneTitleId}) FindWindow(id)->Show();
    // The final state is smaller: the first fitting's minimum size goes with the running state.
    SetMinSize(wxDefaultSize);
    // Sets the sizer's minimum as the window's own and fits the window to what is still visible.
    GetSizer()->SetSizeHints(this);
    // Tests find the browse button where the smaller window put it.
    if (test_events::Enabled()) CallAfter([this] { Tell("import window done"); });
    if (wxWindow* frame = m_session->GetFrame() ? m_session->GetFrame()->GetFrameWnd() : nullptr)
        if (auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(frame)))
            RequestAttentionLater(*top, wxUSER_ATTENTION_INFO);
}

// Brings the session's frame to the front even when there is nothing to show, then opens the
// destination folder or a list of the folders written to.
void CImportSmallDlg::BrowseResults() {
    IBrowser* frame = m_session ? m_session->GetFrame() : nullptr;
    if (!frame) return;
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(frame->GetFrameWnd())) {
        if (top->IsIconized()) top->Iconize(false);
        top->Raise();
    }
    const std::vector<std::wstring>& folders = m_session->GetDestinationFolders();
    CDataManager* data = m_session->GetDataManager();
    if (folders.empty() || !data) return;
    // Under a copy of the source's folders: the destination itself, as a step of the history.
    if (m_session->GetSubfolderMode() == CImportSession::kSubfolderSourcePath) {
        CViewFilter* filter = frame->GetViewFilter();
        if (DirEntryRefCountPtr folder = data->GetDirEntry(m_session->GetDestinationFolder()); folder && filter)
            filter->ShowFolder(folder, 1);
        return;
    }
    CDirRefTable items;
    // Folders without an entry are left out; if none has one, the view stays as it was.
    for (const std::wstring& folder : folders)
        if (DirEntryRefCountPtr item = data->GetDirEntry(folder)) items.Add(item);
    if (items.GetCount() > 0) frame->BrowseItems(items, 1, 1);
}

// ---- the animation ----

wxPoint CImportSmallDlg::AnimationPosition(wxPoint start, wxPoint target, int step) {
    return {start.x + (target.x - start.x + 1) * step / kAnimationSteps,
            start.y + (target.y - start.y + 1) * step / kAnimationSteps};
}

// Paints the background, preview, progress text and bar, each only if shown; the buttons are not
// part of the picture.
wxBitmap CImportSmallDlg::CaptureClient() const {
    // The client area as this window draws it, composed in memory.
    const wxSize size = GetClientSize();
    wxBitmap bitmap(size, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    {
        std::lock_guard guard(m_previewLock);
        if (!m_preview.IsNull() && m_picture->IsShown()) {
            const wxRect box = m_picture->GetRect();
            // The fit takes right and bottom edges that lie just outside the box, but GetRight and
            // GetBottom name the last pixel inside. For a box at x 10 and 160 wide, GetRight is
            // 169 and the edge is 170.
            const ImportPreviewPlace place =
                FitImportPreview(m_preview->GetWidth(), m_preview->GetHeight(), box.GetLeft(), box.GetTop(),
                                 box.GetRight() + 1, box.GetBottom() + 1);
            DrawDIB(m_preview, dc, RECT{place.x, place.y, place.x + place.width, place.y + place.height}, 4);
        }
    }
    if (m_progressText->IsShown()) {
        dc.SetFont(m_progressText->GetFont());
        dc.SetTextForeground(m_progressText->GetForegroundColour());
        dc.DrawText(m_progressText->GetLabel(), m_progressText->GetPosition());
    }
    if (m_bar && m_bar->IsShown()) {
        // The bar draws from its own corner, so the origin is moved to where it sits in the
        // window.
        dc.SetDeviceOrigin(m_bar->GetPosition().x, m_bar->GetPosition().y);
        m_bar->Draw(dc, m_bar->GetSize(), GetBackgroundColour());
    }
    // The bitmap must leave the drawing context before others can use it.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

// Waits at most kAnimationLockMs and returns false after that, in which case the caller starts no
// animation. EndAnimation releases the lock, many timer ticks later.
bool CImportSmallDlg::TakeAnimationLock() {
    // Against the system clock: a steady-clock wait becomes pthread_mutex_clocklock, which the
    // thread sanitizer of this toolchain does not see, so that every unlock would look unpaired.
    return m_animationLock.try_lock_until(std::chrono::system_clock::now() +
                                          std::chrono::milliseconds(kAnimationLockMs));
}

void CImportSmallDlg::AnimateHide() {
    AssertUiThread();
    // m_animating is tested first, so a request during this window's own animation is turned down
    // at once without waiting for the lock.
    if (m_animating || !TakeAnimationLock()) return;
    m_animating = 1;
    // Taken before Hide. The picture and m_start are kept for AnimateRestore, which plays the same
    // frames backwards from them.
    m_capture = CaptureClient();
    m_start = GetScreenPosition() + GetClientAreaOrigin();
    m_step = 0;
    m_shrinking = 1;
    StartAnimation();
    Hide();
    if (wxWindow* parent = GetParent()) parent->Raise();
}

void CImportSmallDlg::AnimateRestore() {
    AssertUiThread();
    if (IsShown() || !m_capture.IsOk() || m_animating || !TakeAnimationLock()) return;
    m_animating = 1;
    if (wxWindow* parent = GetParent()) parent->Raise();
    // Starts at the small end: OnTimer counts down to 0, where the frame has full size at the old
    // position.
    m_step = kAnimationSteps;
    m_shrinking = 0;
    StartAnimation();
}

// Looks up the target anew for each animation, as the status bar may have moved since the last
// one. Without a status bar the target is the start, and the window shrinks on the spot.
void CImportSmallDlg::StartAnimation() {
    wxRect pane;
    if (m_statusBar && m_statusBar->GetPaneScreenRect(m_paneId, pane)) {
        m_target = pane.GetTopLeft();
    } else if (m_statusBar) {
        // No such pane: the bar's own corner.
        m_target = m_statusBar->GetScreenPosition();
    } else {
        m_target = m_start;
    }
    if (!m_layered) {
        m_layered = layered::LayeredWindow::Create(this, wxEmptyString);
        m_layered->SetName(kLayeredWindowName);
    }
    // Nothing shows before the first step.
    ShowFrame(wxSize(0, 0));
    m_timer.Start(kAnimationMs);
}

void CImportSmallDlg::ShowFrame(wxSize size) {
    const wxPoint at = AnimationPosition(m_start, m_target, m_step);
    if (m_stepHook) m_stepHook(m_step, at, size);
    // The capture cut (not scaled) to the frame's size, in its 2-pixel grey border.
    std::vector<uint8_t> rows(size_t(std::max(size.x, 1)) * size_t(std::max(size.y, 1)) * 4, 0);
    if (size.x > 0 && size.y > 0) {
        const wxImage capture = m_capture.ConvertToImage();
        for (int y = 0; y < size.y; ++y) {
            for (int x = 0; x < size.x; ++x) {
                uint8_t* pixel = &rows[(size_t(y) * size_t(size.x) + size_t(x)) * 4];
                // In a frame 100 pixels wide, columns 0, 1, 98 and 99 are border.
                const bool border = x < 2 || y < 2 || x >= size.x - 2 || y >= size.y - 2;
                // wxImage may not be read outside its bounds, so a pixel beyond the capture
                // becomes black.
                const bool inside = x < capture.GetWidth() && y < capture.GetHeight();
                // The bytes go in the order blue, green, red, alpha, while wxImage is read by
                // colour name.
                pixel[0] = border ? kFrameGrey : inside ? capture.GetBlue(x, y) : 0;
                pixel[1] = border ? kFrameGrey : inside ? capture.GetGreen(x, y) : 0;
                pixel[2] = border ? kFrameGrey : inside ? capture.GetRed(x, y) : 0;
                pixel[3] = 255;
            }
        }
    }
    layered::LayeredWindow::Update(m_layered, at, size, rows.data(), ptrdiff_t(std::max(size.x, 1)) * 4, 255);
}

void CImportSmallDlg::OnTimer(wxTimerEvent& event) {
    AssertUiThread();
    // Shrinking counts up to kAnimationSteps and restoring counts down to 0. The tick after the
    // last frame ends the animation, so that frame stays up for one interval.
    if ((m_shrinking && m_step < kAnimationSteps) || (!m_shrinking && m_step > 0)) {
        m_step += m_shrinking ? 1 : -1;
        const wxSize full = m_capture.GetSize();
        // The size falls as the step rises: a quarter of the way, a capture 200 pixels wide is
        // shown 150 wide, and at the last step its size is 0.
        ShowFrame(wxSize((kAnimationSteps - m_step) * full.x / kAnimationSteps,
                         (kAnimationSteps - m_step) * full.y / kAnimationSteps));
        return;
    }
    EndAnimation();
}

// The timer stops first, so no further tick can draw into the layered window or unlock a second
// time.
void CImportSmallDlg::EndAnimation() {
    m_timer.Stop();
    if (m_layered) {
        m_layered->Destroy();
        // Cleared so that the next animation makes a new one and the destructor does not destroy
        // this one again.
        m_layered = nullptr;
    }
    m_animationLock.unlock();
    // Cleared before Show, because the show handler tests it.
    m_animating = 0;
    if (!m_shrinking) {
        Show();
        // Notices that came while the window was hidden changed no control, so count and picture
        // are caught up here.
        UpdateProgress(m_counter);
        DrawPreview();
    }
    Tell(m_shrinking ? "import window minimised" : "import window restored");
}

void CImportSmallDlg::Tell(const char* event) {
    if (!test_events::Enabled()) return;
    const wxWindow* minimise = FindWindow(kMinimiseId);
    // The centre of the button in client coordinates: a corner at (170, 200) and a size of 80 x 26
    // give (210, 213).
    const wxPoint at = minimise ? ScreenToClient(minimise->GetScreenRect().GetPosition()) + minimise->GetSize() / 2
                                : wxPoint();
    test_events::Event(event)
        .Add("shown", IsShown())
        .Add("progress", m_progressText ? m_progressText->GetLabel().utf8_string() : std::string())
        .Add("minimise_x", at.x)
        .Add("minimise_y", at.y)
        .Add("target_x", m_target.x)
        .Add("target_y", m_target.y);
}
