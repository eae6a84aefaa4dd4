#include "ViewerUI/ViewerEditor.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <wx/app.h>
#include <wx/utils.h>
#include <wx/tglbtn.h>

#include "Edit/CanvasGeometry.h"
#include "Edit/EditMaskBuffer.h"
#include "Edit/EditViewArithmetic.h"
#include "Edit/FilterGroupKeys.h"
#include "Edit/FilterHostLayout.h"
#include "EditUI/EditDIBView.h"
#include "EditUI/EditModePage.h"
#include "EditUI/EditPanelDlg.h"
#include "EditUI/EditPreviewBar.h"
#include "EditUI/EditSlotView.h"
#include "EditUI/EditViewCanvas.h"
#include "EditUI/FilterDlg.h"
#include "EditUI/FilterGroupDialogs.h"
#include "EditUI/FullScreenPreview.h"
#include "EditUI/LayerView.h"
#include "EditUI/ScreenMessage.h"
#include "EditUI/ViewTabManager.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/WindowHelpers.h"
#include "Edit/FilterBase.h"
#include "ImageLibUI/Clipboard.h"
#include "ImageOps/GeometryOps.h"
#include "Viewer/HostCallbacks.h"
#include "Viewer/ViewerModes.h"
#include "ViewerUI/ViewerHandOffGroup.h"

namespace {

constexpr unsigned kSelectLabel = 22117;
constexpr unsigned kCopyingDevelopedMessage = 27269, kDevelopedCopiedMessage = 27270, kCopyFailedMessage = 605;
// The developed picture goes to the clipboard at most this many pixels a side.
constexpr int kClipboardSide = 1024;
// The canvas's tools: 1 pans with a left drag, 3 draws a rectangle into the selection.
constexpr int kPanTool = 1, kRectangleTool = 3;

wxString Text(unsigned id, const wchar_t* fallback) {
    const std::wstring text = LoadResourceString(nullptr, id);
    return text.empty() ? wxString(fallback) : wxString(text);
}

// The test event log's line for the selection the canvas shows: its bounds (none when empty) and
// how many pixels it selects.
void NoteSelection(const EditMaskBuffer* mask) {
    if (!test_events::Enabled()) return;
    RECT bounds{};
    long long selected = 0;
    if (mask) {
        mask->GetBounds(&bounds);
        const CDIBPtr& bits = mask->MaskImage();
        for (int y = 0; !bits.IsNull() && y < bits->GetHeight(); ++y) {
            const uint8_t* row = bits->GetScanLine(y);
            selected += std::count_if(row, row + bits->GetWidth(), [](uint8_t v) { return v != 0; });
        }
    }
    test_events::Event("selection changed")
        .Add("empty", !mask || mask->IsEmpty())
        .Add("selected", selected)
        .Add("left", int(bounds.left))
        .Add("top", int(bounds.top))
        .Add("right", int(bounds.right))
        .Add("bottom", int(bounds.bottom));
}

bool IsDevelopGroup(const IFilterBase* dialog) { return dialog && dialog->GetGroup() == TypeToKey(kGroupDevelop); }

// The picture reduced to fit into `limit`, never enlarged; the picture itself when it fits or
// cannot be reduced.
CDIBPtr FittedInto(const CDIBPtr& picture, const wxSize& limit) {
    if (picture.IsNull() || limit.x <= 0 || limit.y <= 0) return picture;
    const double scale = std::min({1.0, double(limit.x) / picture->GetWidth(), double(limit.y) / picture->GetHeight()});
    if (scale >= 1.0) return picture;
    CImagePtr fitted;
    ResampleDIB(fitted, picture, std::clamp(int(std::lround(picture->GetWidth() * scale)), 1, limit.x),
                std::clamp(int(std::lround(picture->GetHeight() * scale)), 1, limit.y), 5);
    return fitted.IsNull() ? picture : fitted.GetDIB();
}

}  // namespace

CViewerEditor::CViewerEditor(IEditSurface& surface, CEditMgr& manager) : m_surface(surface), m_manager(manager) {}

CViewerEditor::~CViewerEditor() {
    // A canvas or page that outlives the editor no longer reaches it, nor do the manager's timers.
    if (auto* canvas = static_cast<CLayerView*>(m_maskCanvas.get())) canvas->SetSelectionMask(nullptr);
    if (m_maskTarget) m_maskTarget->Unbind(EVT_CANVAS_MESSAGE, &CViewerEditor::OnCanvasMessage, this, kCanvasNewMaskMessage);
    delete m_timers.get();
    if (CEditPreviewBar* bar = m_bar.get()) bar->Unbind(wxEVT_DESTROY, &CViewerEditor::OnBarDestroyed, this);
    m_manager.SetPreviewBarView(nullptr);
    if (CFilterDlg* dialog = m_dialog.get()) {
        for (int id = 1; id < 20; ++id) dialog->KillTimer(id);
        dialog->ReleaseFilter();
        dialog->SetHost(nullptr);
    }
}

void CViewerEditor::BuildPage() {
    wxWindow* parent = m_surface.EditPage();
    if (m_page || !parent) return;
    m_page = parent;
    // The manager's timers tick on the edit panel's filter host dialog, or without a panel on a
    // hidden window of the page.
    if (CEditPanelDlg* panel = m_surface.Panel(); panel && panel->GetFilterDialog()) {
        m_dialog = panel->GetFilterDialog();
        m_dialog->SetHost(&m_manager);
    } else {
        m_timers = new CFilterHostWindow(parent, m_manager);
    }
    // The edit-mode page answers the manager from here on: its links open the groups, its buttons
    // step through the manager's history and leave through the frame.
    auto* page = dynamic_cast<CEditModePage*>(parent);
    if (page) page->SetEditManager(&m_manager);
    // The tool row's toggle draws rectangles on the canvas at once; the other selection tools
    // are on the Selections page.
    m_select = new wxToggleButton(parent, wxID_ANY, Text(kSelectLabel, L"Select"));
    m_select->Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent& event) { SetSelecting(event.IsChecked()); });
    if (page) page->SetToolRowWindow(m_select);
    // The canvas hands its new masks to the page (its message target).
    parent->Bind(EVT_CANVAS_MESSAGE, &CViewerEditor::OnCanvasMessage, this, kCanvasNewMaskMessage);
    m_maskTarget = parent;
    BindPreviewBar();
}

void CViewerEditor::BindPreviewBar() {
    CEditPreviewBar* bar = m_surface.PreviewBar();
    if (m_bar || !bar || !bar->LowerView()) return;
    m_bar = bar;
    // The after view counts as shown while its floating pane is on the screen.
    m_barView = std::make_unique<CEditViewCanvas>(*bar->LowerView());
    m_manager.SetPreviewBarView(m_barView.get());
    bar->SetController(&m_manager);
    bar->Bind(wxEVT_DESTROY, &CViewerEditor::OnBarDestroyed, this);
}

void CViewerEditor::OnBarDestroyed(wxWindowDestroyEvent& event) {
    event.Skip();
    if (event.GetEventObject() != m_bar.get()) return;
    // The frame takes its panes down before the editor: the manager no longer reaches the views.
    m_manager.SetPreviewBarView(nullptr);
    m_barView.reset();
    m_barPicture = {};
    m_bar = nullptr;
}

void CViewerEditor::ShowOnPreviewBar(const CDIBPtr& picture) {
    BindPreviewBar();
    CEditPreviewBar* bar = m_bar.get();
    if (!bar || picture.Get() == m_barPicture.Get()) return;
    m_barPicture = picture;
    bar->SetBeforeImage(picture);
    bar->SetAfterImage(picture);
    // A new picture is fitted again, or shown at the level the group asked for.
    bar->SetZoomLevel(bar->IsFitting() ? kFitZoomRequest : bar->GetZoomLevel());
}

CEditPreviewBar* CViewerEditor::PreviewBar() const { return m_bar.get(); }

bool CViewerEditor::DevelopPageOpen() const { return IsDevelopGroup(m_manager.GetOpenFilter()); }

void CViewerEditor::FocusOpenGroup() {
    if (m_dialog && m_dialog->IsShownOnScreen() && m_manager.GetOpenFilter()) m_dialog->FocusGroup();
}

CImagePtr CViewerEditor::ShownPicture() const {
    // In develop mode the working image is the source after the geometry; the untransformed
    // source stands in until the first one is made.
    const CDIBPtr working = m_manager.GetWorkingImage();
    return DevelopPageOpen() && working.IsNull() ? m_manager.GetDevelopSource() : CImagePtr(working);
}

void CViewerEditor::ShowPage(int page) {
    BuildPage();
    if (!m_page) return;
    const bool develop = DevelopPageOpen();
    // An open group's sheet shows in the filter host dialog; develop mode's too once its develop
    // page is there (until then the edit page stands for it).
    const bool developPage = develop && m_manager.GetDevelopPage();
    const bool filterPage = (page == 0 || developPage) && m_dialog && m_manager.GetOpenFilter() && (!develop || developPage);
    if (CEditPanelDlg* panel = m_surface.Panel()) {
        const bool wasShown = m_dialog && m_dialog->IsShown();
        panel->ShowPage(filterPage ? 0 : 1);
        // A group that comes up finds its preview bar as it was left, and takes the keys (the
        // page that opened it is hidden, and with it the focus).
        if (filterPage && !wasShown) m_dialog->RestorePreviewBar();
        if (filterPage && !m_dialog->IsDescendant(wxWindow::FindFocus())) m_dialog->FocusGroup();
    }
    if (developPage) NoteDevelopDone();
    // The develop source is another picture: the selection of the working one goes.
    if (develop) EndSelection();
    m_select->Show(!develop);
    if (auto* editPage = dynamic_cast<CEditModePage*>(m_page)) editPage->SetToolRowWindow(develop ? nullptr : m_select);
}

void CViewerEditor::NoteDevelopDone() {
    if (!test_events::Enabled() || !m_dialog) return;
    // Where a program test finds develop mode's Done, once the panel has its layout.
    wxWeakRef<CFilterDlg> dialog = m_dialog;
    m_dialog->CallAfter([dialog] {
        wxWindow* done = dialog ? dialog->FindWindow(filterhost::kDevelopApply) : nullptr;
        wxWindow* menu = dialog ? dialog->FindWindow(filterhost::kDevelopMenu) : nullptr;
        if (!done || !done->IsShownOnScreen() || !menu) return;
        wxWindow* frame = wxGetTopLevelParent(done);
        const auto middle = [frame](wxWindow* button) {
            return frame->ScreenToClient(button->GetScreenRect().GetPosition()) + button->GetSize() / 2;
        };
        const wxPoint at = middle(done), menuAt = middle(menu);
        test_events::Event("develop done button").Add("x", at.x).Add("y", at.y).Add("menuX", menuAt.x).Add("menuY", menuAt.y);
    });
}

double CViewerEditor::StandInScale(const CDIBPtr& working) const {
    if (!DevelopPageOpen() || working.IsNull() || m_manager.IsFullSize()) return 1.0;
    const SIZE output = m_manager.GetDevelopOutputSize();
    return output.cx > working->GetWidth() ? double(output.cx) / working->GetWidth() : 1.0;
}

void CViewerEditor::ShowImage(const CDIBPtr& image) {
    // The preview on the view was made of the working image before: it keeps that one's scale
    // until the next preview replaces it.
    m_workingScale = StandInScale(image);
    if (DevelopPageOpen()) return;
    ShowOnPreviewBar(image);
    Show(m_preview.IsNull() ? CImagePtr(image) : CImagePtr(m_preview));
}

CDIBPtr CViewerEditor::GetImage() { return ShownPicture().GetDIB(); }

SIZE CViewerEditor::GetClientSize() {
    CLayerView* canvas = m_surface.Canvas();
    if (!canvas) return {};
    const wxSize size = canvas->GetClientSize();
    return {size.x, size.y};
}

void CViewerEditor::SetPreviewImage(const CDIBPtr& preview) {
    // A whole picture replaces the shown one; the drawn-over preview goes either way.
    if (CEditDIBView* view = PreviewView(); view && !view->GetPreviewImage().IsNull()) view->SetPreviewImage({}, 1, 1, 1);
    m_preview = preview;
    m_previewScale = m_workingScale;
    ShowAgain();
}

void CViewerEditor::SetScaledDrawing(int on) {
    if (CLayerView* canvas = m_surface.Canvas()) canvas->SetHighQualityZoomOut(on);
}

CEditDIBView* CViewerEditor::PreviewView() const {
    return DevelopPageOpen() ? nullptr : dynamic_cast<CEditDIBView*>(m_surface.Canvas());
}

void CViewerEditor::GetZoom(int* num, int* den) {
    if (CEditDIBView* view = PreviewView()) return view->GetZoom(num, den);
    IEditCanvas::GetZoom(num, den);
}

RECT CViewerEditor::GetVisibleImageRect() {
    CEditDIBView* view = PreviewView();
    if (!view) return IEditCanvas::GetVisibleImageRect();
    RECT rect{};
    view->GetVisibleImageRect(&rect);
    return rect;
}

void CViewerEditor::ShowPreview(const CDIBPtr& preview, int fullWidth, int fullHeight, int num, int den) {
    CEditDIBView* view = PreviewView();
    if (!view || preview.IsNull()) return SetPreviewImage(preview);
    if (!m_preview.IsNull()) {
        m_preview = {};
        ShowAgain();
    }
    view->SetPreviewZoom(num, den);
    view->SetPreviewImage(preview, fullWidth, fullHeight, 0);
}

void* CViewerEditor::CreateTool(const ToolGuid& id, IFilterCB* manager) {
    return m_tools.Create(dynamic_cast<CEditDIBView*>(m_surface.Canvas()), id, manager);
}

void CViewerEditor::ShowToolInfo(const ToolInfo* info) {
    CViewTabManager* tabs = m_surface.ViewTabs();
    if (!tabs) return;
    if (!info) return tabs->SetToolInfo(nullptr);
    const ViewToolInfoRecord record{info->nameId, info->hintId, info->iconId};
    tabs->SetToolInfo(&record);
}

int CViewerEditor::AreZoomControlsEnabled() {
    CViewTabManager* tabs = m_surface.ViewTabs();
    return tabs ? tabs->IsZoomEnabled() : 1;
}

void CViewerEditor::EnableZoomControls(int enable) {
    if (CViewTabManager* tabs = m_surface.ViewTabs()) tabs->EnableZoomControls(enable);
}

void CViewerEditor::FitWholeImage() {
    if (CViewTabManager* tabs = m_surface.ViewTabs())
        tabs->ZoomToFit(3, FALSE);
    else
        m_manager.ApplyEditViewFit(3);
}

void CViewerEditor::ShowFilterGrid(CFilterGrid* grid) {
    m_tools.ShowGrid(dynamic_cast<CEditDIBView*>(m_surface.Canvas()), grid);
}

void CViewerEditor::SetTimer(int id, int milliseconds) {
    if (m_dialog)
        m_dialog->SetTimer(id, milliseconds);
    else if (m_timers)
        m_timers->SetTimer(id, milliseconds);
}

void CViewerEditor::KillTimer(int id) {
    if (m_dialog)
        m_dialog->KillTimer(id);
    else if (m_timers)
        m_timers->KillTimer(id);
}

void CViewerEditor::Attach(IFilterBase* dialog, const wchar_t* name) {
    if (m_dialog) m_dialog->Attach(dialog, name);
}

void CViewerEditor::Detach() {
    if (m_dialog) m_dialog->Detach();
}

void CViewerEditor::SetHostsDevelop(int develop) {
    if (m_dialog) m_dialog->SetHostsDevelop(develop);
}

void CViewerEditor::RefreshButtons() {
    if (m_dialog) m_dialog->RefreshButtons();
    RefreshPageButtons();
}

void CViewerEditor::RefreshPageButtons() {
    if (auto* editPage = dynamic_cast<CEditModePage*>(m_page)) editPage->RefreshUndoButtons();
}

void CViewerEditor::SetOptions(int first, int second) {
    if (m_dialog) m_dialog->SetOptions(first, second);
}

void CViewerEditor::SavePreviewBarState() {
    if (m_dialog) m_dialog->SavePreviewBarState();
}

int CViewerEditor::CheckPreviewBar(int checked) { return m_dialog ? m_dialog->CheckPreviewBar(checked) : 0; }

void CViewerEditor::RestorePreviewBarState() {
    if (m_dialog) m_dialog->RestorePreviewBarState();
}

int CViewerEditor::IsDevelopLayout() { return m_dialog ? m_dialog->IsDevelopLayout() : 0; }

void CViewerEditor::HoldRedraw(bool hold) {
    m_holdRedraw = hold ? m_holdRedraw + 1 : std::max(0, m_holdRedraw - 1);
    if (!m_holdRedraw) ShowAgain();
}

void CViewerEditor::ShowAgain() {
    // The develop page's preview is the developed source; the edit page has none.
    const bool developPreview = DevelopPageOpen() && m_manager.GetDevelopPage();
    if ((!DevelopPageOpen() || developPreview) && !m_preview.IsNull())
        Show(CImagePtr(m_preview));
    else
        Show(ShownPicture());
}

void CViewerEditor::Show(const CImagePtr& picture) {
    if (picture.IsNull() || m_holdRedraw) return;
    const double scale = picture.GetDIB() == m_preview ? m_previewScale : m_workingScale;
    m_surface.ShowPicture(picture, scale > 1.0 ? int(std::lround(picture->GetWidth() * scale)) : 0);
    // Every new picture is a step of the history, the frame's quick edits' too.
    RefreshPageButtons();
    // A kept selection follows the picture: one of another size starts without one.
    if (CLayerView* canvas = m_surface.Canvas(); canvas && m_mask) FitSelection(*canvas);
}

CViewerEditMgr::CViewerEditMgr(IEditSurface& surface)
    : m_surface(surface), m_editor(std::make_unique<CViewerEditor>(surface, *this)), m_helpFile(ProgramHelpFile()) {
    SetDialogFactory(&MakeFilterGroupDialog);
}

CViewerEditMgr::~CViewerEditMgr() {
    // The open dialog closes while the editor it reaches is still there; the timers stop before
    // the manager they tick into goes.
    DestroyFilterDialog();
    m_editor.reset();
}

bool CViewerEditMgr::DevelopOpen() const { return IsDevelopGroup(GetOpenFilter()); }

void CViewerEditMgr::Prepare(IHostAppCB* host, bool runsToEnd) {
    if (!m_initialized) {
        m_initialized = true;
        Initialize(m_editor.get(), m_editor.get(), m_editor.get(), host, 0, nullptr);
        BindEditManagerToToolkit(*this, m_surface.EditPage());
    }
    CEditMgr::Prepare(host, runsToEnd);
    // Each session starts on the edit page.
    if (GetOpenFilter()) DestroyFilterDialog();
    m_editor->ShowPage(1);
}

void CViewerEditMgr::CloseOpenFilter(int commit, int flag) {
    if (!DevelopOpen()) return CEditMgr::CloseOpenFilter(commit, flag);
    EndDevelop(true);
}

void CViewerEditMgr::EndDevelop(bool keep) {
    // Develop mode ends with its result: the frame asks the page for its settings and the
    // developed picture before the group goes. Without a page the source goes back as it was.
    m_discardDevelop = !keep;
    DevelopDoneResult result;
    result.image = GetDevelopSource();
    result.closing = 1;
    if (IHostAppCB* host = GetHost()) host->OnDoneDevelopMode(result);
    m_discardDevelop = false;
    DestroyFilterDialog();
    ClearDevelopSources();
    m_editor->SetPreviewImage({});
    m_editor->ShowPage(1);
}

bool CViewerEditMgr::OpenFilterChangedSettings() { return !m_discardDevelop && CEditMgr::OpenFilterChangedSettings(); }

void CViewerEditMgr::ShowStatusMessage(const wchar_t* text, double seconds) {
    test_events::Event("status message").Add("text", wxString(text ? text : L"").utf8_string());
    wxWindow* over = m_surface.Canvas() ? static_cast<wxWindow*>(m_surface.Canvas()) : m_surface.EditPage();
    if (over && text) ShowScreenMessage(over, text, seconds);
}

void CViewerEditMgr::HideStatusMessage() { HideScreenMessage(); }

void CViewerEditMgr::ShowFullScreenPreview() {
    wxWindow* over = m_surface.Canvas() ? static_cast<wxWindow*>(m_surface.Canvas()) : m_surface.EditPage();
    if (!over || !m_editor) return;
    CDIBPtr picture;
    {
        wxBusyCursor busy;
        // The developed picture fitted into the monitor; without a develop page the preview
        // shown, else the canvas's.
        const wxSize monitor = GetMonitorSize(over);
        const SIZE screen{monitor.x, monitor.y};
        picture = GetDevelopedImage(&screen, &screen).GetDIB();
        if (picture.IsNull()) picture = m_editor->GetPreviewImage();
        if (picture.IsNull()) picture = m_editor->GetImage();
        if (picture.IsNull()) return;
        picture = FittedInto(picture, monitor);
    }
    NotePictureEvent("full screen preview", picture);
    RunFullScreenPreview(over, picture);
    test_events::Event("full screen preview ended");
}

int CViewerEditMgr::CopyDevelopedImageToClipboard() {
    if (!m_editor || !GetDevelopPage()) return 0;
    CDIBPtr picture;
    {
        ShowStatusMessage(Text(kCopyingDevelopedMessage, L"Copying the developed picture...").wc_str(), 0);
        wxBusyCursor busy;
        // Fitted again afterwards: the page develops a RAW picture from the decoder's record,
        // whatever size of picture it is handed.
        const SIZE side{kClipboardSide, kClipboardSide};
        picture = GetDevelopedImage(nullptr, &side).GetDIB();
        if (picture.IsNull()) picture = m_editor->GetPreviewImage();
        picture = FittedInto(ToDisplayDepth(CImagePtr(picture)).GetDIB(), wxSize(kClipboardSide, kClipboardSide));
        HideStatusMessage();
    }
    wxWindow* owner = m_surface.Canvas() ? static_cast<wxWindow*>(m_surface.Canvas()) : m_surface.EditPage();
    if (picture.IsNull() || !CopyImageToClipboard(picture)) {
        const std::wstring text = Text(kCopyFailedMessage, L"The picture could not be put on the clipboard.").ToStdWstring();
        ShowMessageBox(owner ? wxGetTopLevelParent(owner) : nullptr, text, text, MB_OK);
        return 0;
    }
    NotePictureEvent("developed picture copied", picture);
    ShowStatusMessage(Text(kDevelopedCopiedMessage, L"The developed picture is on the clipboard.").wc_str(), 2.0);
    return 1;
}

void CViewerEditMgr::ScheduleApply(int second) {
    if (!DevelopOpen()) return CEditMgr::ScheduleApply(second);
    // Done of the filter host dialog: after its button's handler, since the group's page goes.
    wxTheApp->CallAfter([this] {
        if (DevelopOpen()) EndDevelop(true);
    });
}

void CViewerEditMgr::CancelDevelop() {
    wxTheApp->CallAfter([this] {
        if (DevelopOpen()) EndDevelop(false);
    });
}

void CViewerEditMgr::HostButtonCommand() {
    // The develop page's button of the other mode: edit mode with the developed picture.
    if (IHostAppCB* host = GetHost()) host->SwitchDevelopToEdit();
}

void CViewerEditMgr::ClearImages() {
    m_editor->EndSelection();
    // The frame's switch from develop to edit mode clears the images before it hands in the
    // working picture: the develop page gives way to the edit page, which shows that picture.
    if (DevelopOpen()) DestroyFilterDialog();
    CEditMgr::ClearImages();
    m_editor->ShowPage(1);
    // The image window is view mode's again: it shows the item's own picture (the frame's quick
    // edits show theirs in it too).
    m_surface.ShowItemPicture();
}

void CViewerEditMgr::DevelopModeSetSourceDIB(const CImagePtr& image, bool reduced) {
    CEditMgr::DevelopModeSetSourceDIB(image, reduced);
    if (!DevelopOpen()) return;
    // The preview of the source before goes; the page renders the new one.
    m_editor->SetPreviewImage({});
    if (GetDevelopPage()) UpdatePreview(1);
}

CDIBPtr CViewerEditMgr::UserSelection() {
    CDIBPtr own = CEditMgr::UserSelection();
    if (!own.IsNull() || !m_editor) return own;
    const EditMaskBuffer* mask = m_editor->SelectionMask();
    return mask && !mask->IsEmpty() ? mask->MaskImage() : CDIBPtr();
}

int CViewerEditMgr::ShowPreviewBar(int show) {
    // The pane shows the working picture as it is until its first run.
    if (show) m_editor->ShowOnPreviewBar(GetWorkingImage());
    const int shown = CEditMgr::ShowPreviewBar(show);
    if (show && shown) RefreshPreview(0, 1);
    return shown;
}

int CViewerEditMgr::GetPreviewBarZoom() {
    const CEditPreviewBar* bar = m_editor->PreviewBar();
    if (!bar) return 0;
    return bar->IsFitting() ? kFitZoomRequest : bar->GetZoomLevel();
}

void CViewerEditMgr::SetPreviewBarZoom(int level) {
    if (CEditPreviewBar* bar = m_editor->PreviewBar()) bar->SetZoomLevel(level);
}

void CViewerEditMgr::ApplyEditViewFit(int mode) {
    const wxSize area = m_surface.PictureArea(), size = m_surface.PictureSize();
    if (size.x <= 0 || size.y <= 0 || area.x <= 0 || area.y <= 0 || mode < 1 || mode > 3) return;
    const double across = double(area.x) / size.x, down = double(area.y) / size.y;
    // A fit shrinks a large picture and leaves a small one at its own size.
    const double zoom = mode == 1 ? across : mode == 2 ? down : std::min(across, down);
    m_surface.SetPictureZoom(std::min(zoom, 1.0));
}

bool CViewerEditor::IsSelecting() const { return m_select && m_select->GetValue(); }

void CViewerEditor::SetSelecting(bool on) {
    CLayerView* canvas = m_surface.Canvas();
    // Without the canvas (another edit view, develop mode) there is nothing to select on.
    if (!canvas || DevelopPageOpen() || canvas->GetImage().IsNull()) on = false;
    if (m_select) m_select->SetValue(on);
    if (!canvas) return;
    if (on) FitSelection(*canvas);
    CanvasSettings settings;
    canvas->GetViewSettings(&settings);
    settings.selectionTool = on ? kRectangleTool : kPanTool;
    settings.showOutline = m_mask ? 1 : 0;
    canvas->SetViewSettings(settings);
    test_events::Event("edit tool").Add("tool", settings.selectionTool);
}

void CViewerEditor::FitSelection(CLayerView& canvas) {
    const CDIBPtr& picture = canvas.GetImage();
    if (picture.IsNull()) return EndSelection();
    const bool fits = m_mask && m_mask->GetWidth() == picture->GetWidth() && m_mask->GetHeight() == picture->GetHeight();
    if (fits && m_maskCanvas.get() == &canvas) return;
    if (!fits) m_mask = std::make_unique<EditMaskBuffer>(picture->GetWidth(), picture->GetHeight());
    // The canvas draws from a mask of its own picture's size only, and tells the page of each new one.
    canvas.SetSelectionMask(m_mask.get());
    canvas.SetMessageTarget(m_page);
    canvas.SetNotify(TRUE);
    m_maskCanvas = &canvas;
    NoteSelection(m_mask.get());
}

void CViewerEditor::EndSelection() {
    if (auto* canvas = static_cast<CLayerView*>(m_maskCanvas.get())) {
        CanvasSettings settings;
        canvas->GetViewSettings(&settings);
        settings.selectionTool = kPanTool;
        settings.showOutline = 0;
        canvas->SetViewSettings(settings);
        canvas->SetSelectionMask(nullptr);
    }
    m_maskCanvas = nullptr;
    if (m_select) m_select->SetValue(false);
    if (m_mask) NoteSelection(nullptr);
    const bool had = m_mask != nullptr;
    m_mask.reset();
    if (had) m_manager.SelectionChanged();
}

void CViewerEditor::OnCanvasMessage(wxCommandEvent& event) {
    // The event owns the mask until it is taken; one not kept here is freed with it.
    std::unique_ptr<EditMaskBuffer> mask = CanvasMaskEvent::TakeMask(event);
    auto* canvas = static_cast<CLayerView*>(m_maskCanvas.get());
    if (!mask || !canvas || event.GetEventObject() != canvas || !m_mask || mask->GetWidth() != m_mask->GetWidth() ||
        mask->GetHeight() != m_mask->GetHeight())
        return;
    ReplaceSelection(*canvas, std::move(mask));
}

void CViewerEditor::ReplaceSelection(CLayerView& canvas, std::unique_ptr<EditMaskBuffer> mask) {
    // The canvas shows the new mask before the old one goes; the manager hands the replaced one
    // to the selections page, which keeps it to swap back to, or frees it.
    canvas.SetSelectionMask(mask.get());
    std::unique_ptr<EditMaskBuffer> replaced = std::exchange(m_mask, std::move(mask));
    NoteSelection(m_mask.get());
    if (replaced) m_manager.FreeMaskBuffer(replaced.release());
    m_manager.SelectionChanged();
}

void CViewerEditor::UseSelectionTool(int canvasTool) {
    CLayerView* canvas = m_surface.Canvas();
    if (!canvas || DevelopPageOpen() || canvas->GetImage().IsNull()) return;
    FitSelection(*canvas);
    CanvasSettings settings;
    canvas->GetViewSettings(&settings);
    settings.selectionTool = canvasTool;
    settings.showOutline = 1;
    canvas->SetViewSettings(settings);
    test_events::Event("edit tool").Add("tool", settings.selectionTool);
}

void CViewerEditor::TakeSelection(const EditMaskBuffer& mask) {
    CLayerView* canvas = m_surface.Canvas();
    if (!canvas || DevelopPageOpen()) return;
    FitSelection(*canvas);
    if (!m_mask || mask.GetWidth() != m_mask->GetWidth() || mask.GetHeight() != m_mask->GetHeight()) return;
    ReplaceSelection(*canvas, std::make_unique<EditMaskBuffer>(mask));
    CanvasSettings settings;
    canvas->GetViewSettings(&settings);
    settings.showOutline = 1;
    canvas->SetViewSettings(settings);
}

void NotePictureEvent(const char* name, const CDIBPtr& dib) {
    if (!test_events::Enabled() || dib.IsNull()) return;
    const int x = dib->GetWidth() / 2, y = dib->GetHeight() / 2;
    const uint8_t* row = dib->GetScanLine(dib->MemoryRowOf(y));
    int rgb[3] = {-1, -1, -1};
    if (dib->GetBitCount() == 24) {
        rgb[0] = row[3 * x + 2], rgb[1] = row[3 * x + 1], rgb[2] = row[3 * x];
    } else if (dib->GetBitCount() == 8) {
        const RGBQUAD* palette = dib->GetNumColors() > row[x] ? dib->GetPalette() : nullptr;
        rgb[0] = palette ? palette[row[x]].rgbRed : row[x];
        rgb[1] = palette ? palette[row[x]].rgbGreen : row[x];
        rgb[2] = palette ? palette[row[x]].rgbBlue : row[x];
    }
    test_events::Event(name)
        .Add("width", dib->GetWidth())
        .Add("height", dib->GetHeight())
        .Add("bits", dib->GetBitCount())
        .Add("red", rgb[0])
        .Add("green", rgb[1])
        .Add("blue", rgb[2]);
}
