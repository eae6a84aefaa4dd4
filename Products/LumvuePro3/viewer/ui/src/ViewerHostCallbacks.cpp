/*
 * Answers an editor component's calls on its host by passing them to the viewer's parts: edit
 * mode, quick edit history, navigation, panes and status bar. Little state lives here: the last
 * painted progress position, and the chosen tool with its cursor and brush slot. SelectEditTool
 * sets the tool up first, and the mouse callbacks then feed the drawing tool driver with the
 * canvas of the moment. Canvas, editor, preview and status bar may be absent, so the callbacks
 * look them up on each call and test for null instead of keeping pointers. Progress runs as
 * BeginProgress, repeated StepProgress, then EndProgress.
 */
#include "ViewerUI/ViewerHostCallbacks.h"

#include <wx/gdicmn.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/thread.h>

#include "ChromeUI/LumvueStatusBar.h"
#include "Data/DirEntry.h"
#include "Data/ItemQueries.h"
#include "Edit/ViewTabIndex.h"
#include "EditUI/DrawingTool.h"
#include "EditUI/EditDIBView.h"
#include "EditUI/ViewTabManager.h"
#include "Foundation/ResourceModule.h"
#include "Viewer/EditManager.h"
#include "Viewer/StatusBarModel.h"
#include "ViewerPanesUI/EditPanes.h"
#include "ViewerPanesUI/HistogramBar.h"
#include "ViewerUI/Viewer.h"
#include "ViewerUI/ViewerEditor.h"
#include "ViewerUI/ViewerEditMode.h"
#include "ViewerUI/ViewerModeGroup.h"
#include "Win/MulDiv.h"

namespace {
// The pane counts in ten-thousandths of the work, and a forced repaint waits for more than a tenth
// of that range.
constexpr int kProgressRange = 10000, kProgressRepaintStep = 1000;

// Every callback runs on the UI thread; a component's worker reaches the frame through
// RunOnUiThreadAndWait.
void AssertUiThread() { wxASSERT_MSG(wxThread::IsMain(), "a host callback ran off the UI thread"); }
}  // namespace

// The driver receives this object while it is still being constructed, and calls back through it
// later.
ViewerHostCallbacks::ViewerHostCallbacks(Viewer& viewer)
    : m_viewer(viewer),
      m_drawingTools(std::make_unique<CDrawingToolDriver>(this)),
      m_drawSettings(MakeViewerDrawingToolSettings(CurrentSystemFontFacts())) {}

// Defined here, where CDrawingToolDriver is a complete type, because destroying the unique_ptr
// needs its destructor.
ViewerHostCallbacks::~ViewerHostCallbacks() = default;

// Turns done out of total into a pane position and decides whether it is worth an immediate
// repaint. 3 of 8 gives 3750. After a repaint at 2000, 3000 is too close but 3001 repaints. Zero
// and values from 9000 up to 9999 repaint regardless of the distance, while the full 10000 does
// not.
ProgressStep StepProgressPane(int done, int total, int lastShown) {
    // The product is formed in 64 bits, since a done above 214748 times 10000 would overflow an
    // int. A total of zero or less counts as no progress instead of dividing by it.
    const int value = total <= 0 ? 0 : int(int64_t(done) * kProgressRange / total);
    const bool moved = value - lastShown > kProgressRepaintStep || value == 0 ||
                       value >= kProgressRange - kProgressRepaintStep;
    return {value, moved && value <= kProgressRange - 1};
}

// Moves the pane on every step but forces a paint only when StepProgressPane asks for one. The
// constant 1 is the same answer for every step.
int ViewerHostCallbacks::StepProgress(int done, int total) {
    AssertUiThread();
    const ProgressStep step = StepProgressPane(done, total, m_shownProgress);
    CLumvueStatusBar* bar = m_viewer.Windows().statusBar;
    if (bar) bar->SetPaneProgressPos(step.value);
    if (step.repaint) {
        // Only a repaint step moves the mark, so small steps add up until together they pass the
        // threshold. It moves even when the paint below is left out.
        m_shownProgress = step.value;
        if (bar && !m_viewer.m_modes.unappliedEdit) bar->Update();
    }
    return 1;
}

void ViewerHostCallbacks::BeginProgress(int dialogMode, const wchar_t*) {
    AssertUiThread();
    m_progressDialog = dialogMode;
    // Forgets the previous run. A mark left near 10000 would make the differences negative and
    // hold back repaints until the new run reached 0 or 9000.
    m_shownProgress = -1;
    if (CLumvueStatusBar* bar = m_viewer.Windows().statusBar; bar && bar->IsShown())
        bar->SetPaneProgress(kPaneLoadTime, kProgressRange, false);
    // Marks the progress as a filter's only while an edit is waiting to be applied; EndProgress
    // clears the mark in either case.
    if (m_viewer.m_modes.unappliedEdit) m_viewer.m_modes.filterProgress = true;
}

void ViewerHostCallbacks::EndProgress() {
    AssertUiThread();
    if (CLumvueStatusBar* bar = m_viewer.Windows().statusBar) bar->SetPaneProgress(kPaneLoadTime, -1, false);
    m_viewer.m_modes.filterProgress = false;
}

// The first image wins and the second stands in only when the first is null.
void ViewerHostCallbacks::OnFilterApplied(const CImagePtr& image, const CImagePtr& second, const std::wstring& description,
                                          int keepOpen) {
    AssertUiThread();
    // A result with neither image is void.
    if (image.IsNull() && second.IsNull()) return;
    m_viewer.m_editMode->OnFilterApplied(image.IsNull() ? second : image, description, keepOpen != 0);
}

// Cancelling and closing end the filter by the same route and differ only in the flag, true for a
// cancel.
int ViewerHostCallbacks::OnFilterCancelled() { return AssertUiThread(), m_viewer.m_editMode->OnFilterEnded(true); }
int ViewerHostCallbacks::OnFilterClosed() { return AssertUiThread(), m_viewer.m_editMode->OnFilterEnded(false); }
void ViewerHostCallbacks::OnDoneDevelopMode(DevelopDoneResult& result) { AssertUiThread(), m_viewer.m_editMode->OnDoneDevelopMode(result); }

// Undo and redo travel as mode commands, while the queries below read the quick edit history
// directly.
void ViewerHostCallbacks::Undo() { m_viewer.ModeCommands().OnModeCommand(kCommandUndo); }
void ViewerHostCallbacks::Redo() { m_viewer.ModeCommands().OnModeCommand(kCommandRedo); }
int ViewerHostCallbacks::GetUndoPosition() { return m_viewer.m_imageCommands->QuickEdits().GetCount(); }
int ViewerHostCallbacks::CanRedo() { return m_viewer.m_imageCommands->QuickEdits().CanRedo() ? 1 : 0; }
const wchar_t* ViewerHostCallbacks::GetUndoName() {
    return m_viewer.m_imageCommands->QuickEdits().GetCount() ? m_viewer.m_imageCommands->QuickEdits().GetUndoText() : nullptr;
}
const wchar_t* ViewerHostCallbacks::GetRedoName() { return m_viewer.m_imageCommands->QuickEdits().GetRedoText(); }

int ViewerHostCallbacks::ExportDevelopedImage(std::wstring settings) {
    AssertUiThread();
    // A busy editor takes the request itself; the export dialog comes with the batch RAW export.
    if (m_viewer.m_modes.editMode && m_viewer.m_editMode->GetEditManager() && m_viewer.m_editMode->GetEditManager()->IsBusy()) return 0;
    (void)settings;
    return 0;
}

// The answer is inverted from what the name suggests: 0 lets the caller leave, 1 keeps the item.
// OK gives 0, Cancel gives 1, and with no current item nothing is asked and the answer is 0.
int ViewerHostCallbacks::ConfirmLeaveItem() {
    AssertUiThread();
    if (!m_viewer.GetCurrentDirEntry()) return 0;
    std::wstring text = LoadResourceString(nullptr, 205);
    if (text.empty()) text = L"Leave this picture with its changes unapplied?";
    return wxMessageBox(text, m_viewer.GetTitle(), wxOK | wxCANCEL, &m_viewer) == wxOK ? 0 : 1;
}

// Returns 1 whenever the preview window exists, even if it stays hidden for want of an image.
int ViewerHostCallbacks::ShowPreviewWindow(int show) {
    AssertUiThread();
    CPreviewWnd* preview = m_viewer.m_editMode->PreviewWindow();
    if (!preview) return 0;
    // An empty bar would stand as an unpainted black window over the canvas.
    m_viewer.Manager().GetPane(preview).Show(show != 0 && preview->GetBar().HasImage());
    // The pane manager applies a changed pane only on Update.
    m_viewer.Manager().Update();
    return 1;
}

// Same effect as the quiet form; the null handle tells the caller there is no window to use.
HostWindowHandle ViewerHostCallbacks::SetEditViewState(const wchar_t* text, int flag) {
    SetEditViewStateQuiet(text, flag);
    return nullptr;
}

void ViewerHostCallbacks::SetEditViewStateQuiet(const wchar_t*, int) {
    AssertUiThread();
    // Develop mode's own page opens with the mode: it is no edit waiting to be applied, and
    // Done Developing stays the way back.
    if (!m_viewer.m_modes.developMode) m_viewer.m_modes.unappliedEdit = true;
}

void ViewerHostCallbacks::RebuildEditPreview(int) {
    if (!m_viewer.m_modes.developMode) ShowPreviewWindow(0);
}

// A 9 point font at 96 dpi gives 9 * 96 / 72 = 12, stored as -12.
SystemFontFacts CurrentSystemFontFacts() {
    const wxFont font = wxSystemSettings::GetFont(wxSYS_SYSTEM_FONT);
    SystemFontFacts facts;
    facts.face = font.GetFaceName().ToStdWstring();
    // A display that reports no resolution counts as 96 dpi, as zero would give the font a height
    // of 0.
    facts.screenDpi = wxGetDisplayPPI().y > 0 ? wxGetDisplayPPI().y : 96;
    // A LOGFONT's height: the character height in pixels, negative.
    facts.logfontHeight = -MulDiv(font.GetPointSize(), facts.screenDpi, 72);
    return facts;
}

int ViewerHostCallbacks::RequestLeaveEditMode() { return AssertUiThread(), m_viewer.m_editMode->RequestLeaveEditMode(); }

// Refused with 0 unless SelectEditTool left a tool active. Only switching the cursor off chooses
// the brush slot again.
int ViewerHostCallbacks::ShowToolCursor(int on) {
    if (!m_toolActive) return 0;
    m_editCursor = on;
    if (!on) UpdateBrushCursor();
    return 1;
}

void ViewerHostCallbacks::SelectWorkingTab() {
    if (CViewTabManager* tabs = m_viewer.m_editMode->ViewTabs()) tabs->SelectTab(EditedTabIndex(), FALSE);
}

void ViewerHostCallbacks::SelectOtherTab() {
    // Develop mode compares nothing yet: its picture stays.
    if (CViewTabManager* tabs = m_viewer.m_editMode->ViewTabs())
        tabs->SelectTab(m_viewer.m_modes.developMode ? EditedTabIndex() : OriginalTabIndex(), FALSE);
}

int ViewerHostCallbacks::GetEditViewValue() { return m_viewer.IsEnabled() ? 0 : 999999; }
void ViewerHostCallbacks::ZoomIn() { m_viewer.m_editMode->OnEditNotify(4, nullptr); }
void ViewerHostCallbacks::ZoomOut() { m_viewer.m_editMode->OnEditNotify(5, nullptr); }

void ViewerHostCallbacks::SetFixedZoom(int value) {
    if (!m_viewer.m_modes.developMode) m_viewer.m_zoomCommands->State().fixedZoom = value != 0;
}

// In develop mode every tool counts as active, elsewhere only 19 and 24, and ShowToolCursor relies
// on that. The steps depend on their order.
int ViewerHostCallbacks::SelectEditTool(int tool, int flags) {
    m_toolActive = m_viewer.m_modes.developMode ? 1 : 0;
    m_toolKind = tool;
    if (tool == 19 || tool == 24) m_toolActive = 1;
    m_editCursor = 0;
    // Reads m_toolKind, so it has to come after the new kind is stored.
    UpdateBrushCursor();
    // Must precede the forwarding decision below, which asks the driver whether it now holds a
    // tool.
    m_drawingTools->SetDrawingTool(tool, GetDrawSettings());
    if (CLayerView* canvas = m_viewer.m_editMode->Canvas()) {
        // The edit view hands its mouse to the tool; the rectangle and free-hand tools are the
        // view's own selection gestures.
        if (auto* view = dynamic_cast<CEditDIBView*>(canvas)) view->SetForwardToHost(m_drawingTools->GetTool() && tool != 0);
    }
    // The selection tools draw into the editor's selection; the rectangle's option 1 is its
    // ellipse form.
    CViewerEditor* editor = m_viewer.m_editMode->OwnEditor();
    if (editor && tool == CDrawingTool::kRectSelect) editor->UseSelectionTool(flags == 1 ? 8 : 3);
    if (editor && tool == CDrawingTool::kFreeSelect) editor->UseSelectionTool(4);
    if (editor && tool == CDrawingTool::kMagicWand) editor->UseSelectionTool(1);
    return 0;
}

int ViewerHostCallbacks::OnToolButtonDown(int flags, int x, int y) {
    CLayerView* canvas = m_viewer.m_editMode->Canvas();
    return canvas ? m_drawingTools->ButtonDown(*canvas, flags, x, y) : 0;
}

// Unlike press and release, which return the driver's answer, a move returns 0 in every case.
int ViewerHostCallbacks::OnToolMouseMove(int, int x, int y) {
    if (CLayerView* canvas = m_viewer.m_editMode->Canvas()) m_drawingTools->MouseMove(*canvas, x, y);
    return 0;
}

int ViewerHostCallbacks::OnToolButtonUp(int flags, int x, int y) {
    CLayerView* canvas = m_viewer.m_editMode->Canvas();
    return canvas ? m_drawingTools->ButtonUp(*canvas, flags, x, y) : 0;
}

int ViewerHostCallbacks::IsForwardCaptured() { return m_drawingTools->IsCaptured(); }

HostWindowHandle ViewerHostCallbacks::GetEditView() { return static_cast<wxWindow*>(m_viewer.m_editMode->Canvas()); }

void ViewerHostCallbacks::SetToolSelection(const EditMaskBuffer& mask, const wchar_t*) {
    if (CViewerEditor* editor = m_viewer.m_editMode->OwnEditor()) editor->TakeSelection(mask);
}

void ViewerHostCallbacks::UpdateBrushCursor() {
    // The brush outline itself is drawn by the edit view once it comes; the size slot is chosen here.
    m_brushSlot = BrushSizeSlotForToolKind(m_toolKind);
}

void ViewerHostCallbacks::SetHistogramMode(int mode) {
    CHistogramBar* bar = m_viewer.m_editMode->EditHistogramBar();
    if (!bar) return;
    // Mode 1 has separate titles for develop and edit mode, mode 2 has its own, and any other
    // value falls to the last.
    const unsigned title = mode == 1 ? (m_viewer.m_modes.developMode ? 10944 : 10945) : mode == 2 ? 987 : 10946;
    const std::wstring text = LoadResourceString(nullptr, title);
    m_viewer.Manager().GetPane(bar).Caption(text.empty() ? wxString(L"Histogram") : wxString(text));
}

int ViewerHostCallbacks::IsHistogramPaneVisible() {
    CHistogramBar* bar = m_viewer.m_editMode->EditHistogramBar();
    return bar && m_viewer.Manager().GetPane(bar).IsShown() ? 1 : 0;
}

void ViewerHostCallbacks::OnEditNotify(int kind, const void* record) { AssertUiThread(), m_viewer.m_editMode->OnEditNotify(kind, record); }
// The editor's steps to other items: unsaved edits of the item left are asked about first.
bool ViewerHostCallbacks::MayLeaveItem() {
    bool cancelled = false;
    return m_viewer.m_editMode->QuerySaveChanges(&cancelled, false);
}

// Neither step checks the ends of the list; GoTo does. At index 4 of 5 items Next asks for 5,
// which is refused.
void ViewerHostCallbacks::Next() { GoTo(m_viewer.Images().Current() + 1); }
void ViewerHostCallbacks::Previous() { GoTo(m_viewer.Images().Current() - 1); }

void ViewerHostCallbacks::GoTo(int index) {
    AssertUiThread();
    // MayLeaveItem stands last because it can question the user: a target out of range or already
    // current returns before that. An empty list refuses every index.
    if (index < 0 || index >= m_viewer.Images().GetCount() || index == m_viewer.Images().Current() || !MayLeaveItem()) return;
    // A refused storage-model warning leaves the current item as it was.
    if (!m_viewer.Navigation().CheckTarget(index)) return;
    // An item that cannot be shown leaves the position; the editor redraws what it holds.
    if (!m_viewer.Navigation().ShowItemAt(index) && m_viewer.m_editMode->GetEditManager()) m_viewer.m_editMode->GetEditManager()->Refresh();
}

void ViewerHostCallbacks::OnDevelopImageDecoded(const CImagePtr& image) {
    AssertUiThread();
    // While the editor is busy the image is handed over to be kept, null or not; otherwise a null
    // image is passed on as a failed decode.
    if (m_viewer.m_editMode->GetEditManager() && m_viewer.m_editMode->GetEditManager()->IsBusy()) {
        m_viewer.m_editMode->GetEditManager()->KeepPendingImage(image);
        return;
    }
    m_viewer.m_editMode->OnDevelopImageDecoded(image, !image.IsNull());
}

// On 0 the record is left untouched.
int ViewerHostCallbacks::GetAsShotWhiteBalance(AsShotWhiteBalance* record) {
    AssertUiThread();
    const std::optional<AsShotWhiteBalance>& camera = m_viewer.m_editMode->AsShotWhiteBalanceOfItem();
    if (!record || !camera) return 0;
    *record = *camera;
    return 1;
}

void ViewerHostCallbacks::SwitchDevelopToEdit() { AssertUiThread(), m_viewer.m_editMode->SwitchDevelopToEdit(); }
void ViewerHostCallbacks::SwitchEditToDevelop() { AssertUiThread(), m_viewer.m_editMode->SwitchEditToDevelop(); }

// The return value only says that there is an item; whether it can be saved goes to out, which may
// be null.
int ViewerHostCallbacks::IsCurrentItemSavable(int* out) {
    const DirEntryRefCountPtr item = m_viewer.GetCurrentDirEntry();
    if (!item) return 0;
    if (out) *out = itemquery::IsSavableFormat(*item.GetPointer()) ? 1 : 0;
    return 1;
}

IEditManager* ViewerHostCallbacks::GetEditManager() { return m_viewer.m_editMode->GetEditManager(); }

// Outside develop mode the newest quick edit comes first; with no edits, or in develop mode, the
// picture on display is used.
CImagePtr* ViewerHostCallbacks::GetToolImage(CImagePtr* out) {
    if (!out) return out;
    *out = m_viewer.m_imageCommands->QuickEdits().GetCount() && !m_viewer.m_modes.developMode ? m_viewer.m_imageCommands->QuickEdits().Current()
                                                                               : m_viewer.m_editMode->CurrentDisplayImage();
    return out;
}

// Here value takes the place of keepOpen, and a null image is dropped by OnFilterApplied though
// the answer is still 1.
int ViewerHostCallbacks::ApplyToolImage(const CImagePtr& image, int, int value, int) {
    OnFilterApplied(image, image, L"", value);
    return 1;
}

HostWindowHandle ViewerHostCallbacks::GetToolFrame() { return static_cast<wxWindow*>(&m_viewer); }

// An empty fileName makes ViewerImageGroup::SaveImage start from the item's own name. It returns 0
// when nothing was saved, leaving the edit history as it was.
int ViewerHostCallbacks::SaveImage(int useDefaults, std::wstring fileName, const SaveDevelopData* develop, int value1,
                                   int value2, int addSavedCopy, int) {
    return m_viewer.m_imageCommands->SaveImage(useDefaults, fileName, develop, value1, value2, addSavedCopy);
}
