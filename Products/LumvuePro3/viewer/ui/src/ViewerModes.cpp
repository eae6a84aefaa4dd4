// The frame's working modes: edit and develop mode in the frame's own window, the question about
// unsaved edits, the develop image and its return, and the hand-over to the other frames.
#include "ViewerUI/Viewer.h"
#include "ViewerUI/ViewerChromeGroup.h"

#include <unistd.h>

#include <wx/msgdlg.h>
#include <wx/utils.h>
#include <wx/wupdlock.h>

#include "ChromeUI/ChromeState.h"
#include "FoundationUI/WindowPlacement.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "ChromeUI/LumvueStatusBar.h"
#include "Data/DirEntry.h"
#include "Data/ItemQueries.h"
#include "Edit/FilterGroupKeys.h"
#include "Foundation/DeltaTimer.h"
#include "Foundation/ResourceModule.h"
#include "ImageDocument/Image.h"
#include "ImageLibUI/ImageView.h"
#include "Options/Options.h"
#include "Viewer/EditManager.h"
#include "Viewer/Filmstrip.h"
#include "Viewer/HostCallbacks.h"
#include "ViewerHelpers/BackgroundDecoder.h"
#include "ViewerHelpersUI/SaveChangesDlg.h"
#include "ViewerHelpersUI/ViewerHelperEvents.h"
#include "ViewerPanesUI/EditPanes.h"
#include "ViewerPanesUI/HistogramBar.h"
#include "ViewerPanesUI/ImageViewWnd.h"
#include "ViewerUI/ViewerEditor.h"
#include "ViewerUI/ViewerHostCallbacks.h"
#include "ViewerUI/ViewerModeGroup.h"
#include "ViewerUI/ViewModeToolbar.h"

namespace {

constexpr const wchar_t* kEditModeChrome = L"EditMode";
// The names are written into the saved layout and are how LoadEditPanes finds each pane again; a
// changed name leaves that pane's stored place unused.
constexpr const char* kEditPanelName = "EditPanel";
constexpr const char* kPreviewName = "EditPreview";
constexpr const char* kEditHistogramName = "EditHistogram";
constexpr unsigned kEditPanelCaption = 21865, kPreviewCaption = 765;
constexpr int kEditPanelHeight = 525;
constexpr int kEditPanelId = 251, kPreviewId = 252, kEditHistogramId = 2800;

// The fallback is used when the resource gives an empty text, so a dialog or caption is not left
// blank.
wxString Text(unsigned id, const wchar_t* fallback) {
    const std::wstring text = LoadResourceString(nullptr, id);
    return text.empty() ? wxString(fallback) : wxString(text);
}

// The edit panes' places as the manager writes them, one per line.
wxString SaveEditPanes(wxAuiManager& manager, std::initializer_list<wxWindow*> panes) {
    wxString text;
    for (wxWindow* pane : panes)
        if (pane) text += manager.SavePaneInfo(manager.GetPane(pane)) + "\n";
    return text;
}

// Puts stored places back on panes that already exist and creates none. A line that names an
// unknown pane is skipped.
void LoadEditPanes(wxAuiManager& manager, const wxString& text) {
    // The escape character 0 turns off wxSplit's own handling of backslashes, which would
    // otherwise alter the escapes in the manager's text. The newline after the last pane gives an
    // empty line, skipped below.
    for (const wxString& line : wxSplit(text, '\n', 0)) {
        if (line.empty()) continue;
        wxAuiPaneInfo loaded;
        // The line is read twice: first into a temporary just to learn the pane's name, then into
        // the pane itself. Reading straight into a pane found by a wrong name would write to
        // wxAUI's shared null pane.
        manager.LoadPaneInfo(line, loaded);
        wxAuiPaneInfo& pane = manager.GetPane(loaded.name);
        if (!pane.IsOk()) continue;
        wxWindow* window = pane.window;
        manager.LoadPaneInfo(line, pane);
        pane.window = window;  // the text names the pane; the window stays the live one
    }
}

}  // namespace

// The dialogs and saves that the question about unsaved edits asks for.
class ViewerSaveQuery : public ISaveQueryHost {
public:
    // The item is held from the start of the question, so all answers and the save check speak of
    // the same one.
    explicit ViewerSaveQuery(Viewer& viewer) : m_viewer(viewer), m_item(viewer.GetCurrentDirEntry()) {}
    bool CurrentIsRaw() override { return m_item && itemquery::IsRaw(*m_item.GetPointer()); }
    int StorageModel() override { return m_item ? itemquery::StorageModelQuery(*m_item.GetPointer()) : 0; }
    // Asks the file system, not the catalog. A file that cannot be found also fails the test and
    // counts as read-only; no item at all does not.
    bool IsReadOnly() override { return m_item && ::access(wxString(m_item->GetPath()).utf8_str(), W_OK) != 0; }
    int AskRaw() override {
        const int answer = wxMessageBox(Text(721, L"Save the changes to this picture?"), Text(722, L"Lumvue Pro"),
                                        wxYES_NO | wxCANCEL | wxICON_QUESTION, &m_viewer);
        // Yes gives 23, No gives 24, and anything else, such as closing the box, gives 25.
        return answer == wxYES ? 23 : answer == wxNO ? 24 : 25;
    }
    // Returns 2 for saving a copy, 1 for discarding the edits and 0 for staying. The answer given
    // without a dialog is therefore the same as Discard.
    int AskStorageModel(bool copySaving) override {
        // A kept original: the edits go to a copy, are dropped, or the leave is cancelled;
        // nothing is asked when only a copy could be saved.
        if (copySaving) return 1;
        wxMessageDialog dialog(&m_viewer, Text(285, L"The original of this picture is kept. Save the edits as a copy?"),
                               Text(722, L"Lumvue Pro"), wxYES_NO | wxCANCEL | wxICON_WARNING);
        dialog.SetYesNoCancelLabels(_("Save a &Copy"), _("&Discard"), _("Cancel"));
        const int answer = dialog.ShowModal();
        return answer == wxID_YES ? 2 : answer == wxID_NO ? 1 : 0;
    }
    int AskSaveChanges() override {
        // No item counts as a format that cannot be saved, and the dialog is told so.
        const bool savable = m_item && itemquery::IsSavableFormat(*m_item.GetPointer());
        CSaveChangesDlg dialog(&m_viewer, m_viewer.m_bEditMode ? 1 : 0, !savable);
        return dialog.ShowModal();
    }
    void ShowReadOnly() override {
        wxMessageBox(Text(141, L"The file is read-only."), Text(2, L"Lumvue Pro"), wxOK | wxICON_INFORMATION, &m_viewer);
    }
    void ApplyOpenFilter() override {
        if (m_viewer.m_pEditMgr) m_viewer.m_pEditMgr->ApplyOpenFilter();
    }
    bool SaveImage(bool useDefaults, bool addSavedCopy) override {
        // The host callback's number is reduced to success or failure: anything but 0 is success.
        return m_viewer.GetHostCallbacks()->SaveImage(useDefaults, L"", nullptr, 0, 0, addSavedCopy, 0) != 0;
    }
    void ReopenIfOtherFile() override {}
    void InsertSavedCopy() override {}
    // This is the same list that undo and redo walk through, so clearing it also takes away the
    // steps back.
    int HistoryCount() override { return m_viewer.m_imageCommands->QuickEdits().GetCount(); }
    void ClearHistory() override { m_viewer.m_imageCommands->QuickEdits().Clear(); }

private:
    Viewer& m_viewer;
    DirEntryRefCountPtr m_item;
};

// The frame's side of taking the developed image back.
class ViewerDevelopDone : public IDevelopDoneHost {
public:
    // The timer starts with the host, so each Trace measures from the beginning of the hand-back.
    explicit ViewerDevelopDone(Viewer& viewer) : m_viewer(viewer), m_timer(L"Viewer::OnDoneDevelopMode") {}
    bool OpenFilterChangedSettings() override { return !m_viewer.m_pEditMgr || m_viewer.m_pEditMgr->OpenFilterChangedSettings(); }
    // The result goes to the editor as its working image, not directly to the view. A null image
    // leaves the working image as it was.
    void ShowResultImage(const CImagePtr& image) override {
        if (m_viewer.m_pEditMgr && !image.IsNull()) m_viewer.m_pEditMgr->SetWorkingImage(image);
    }
    void SetUndoLabel(const std::wstring&) override {}
    bool GetDevelopSettingsText(std::wstring& text) override {
        return m_viewer.m_pEditMgr && m_viewer.m_pEditMgr->GetDevelopSettingsText(text);
    }
    void StoreRawParameters(const std::wstring& settings) override {
        if (IViewerDocument* document = m_viewer.m_documents->m_pImage) document->SetDevelopSettings(settings);
    }
    int MaxDisplayThumbSize() override { return 320; }
    CImagePtr GetDevelopedImage() override {
        // The developed image is asked for at the size of the image window's client area; without
        // a window that size is 0 by 0.
        const wxSize area = m_viewer.m_wndImageView ? m_viewer.m_wndImageView->GetClientSize() : wxSize();
        return m_viewer.m_pEditMgr ? m_viewer.m_pEditMgr->GetDevelopedImage(area.x, area.y) : CImagePtr();
    }
    bool RenderingExcluded() override { return true; }
    // The catalog's rendering store comes with the data manager's rendering records.
    void StoreRendering(const CImagePtr&, const std::wstring&, int) override {}
    void RecordChangedItem() override {
        if (const DirEntryRefCountPtr item = m_viewer.GetCurrentDirEntry()) m_viewer.RecordChangedItem(item, itemquery::IsSavableFormat(*item.GetPointer()));
    }
    bool HasDocument() override { return m_viewer.m_pImageView && m_viewer.m_pImageView->GetImage(); }
    // HasDocument must have answered true before this call, since the view and its image are used
    // without a test. The page is exchanged inside the image already shown, and setting that image
    // again tells the view about it.
    void ReplaceDocumentPage(const CImagePtr& image) override {
        Image* shown = m_viewer.m_pImageView->GetImage();
        shown->SetFromDIB(image.GetDIB());
        m_viewer.m_pImageView->SetImage(shown, 0);
    }
    void ReplaceCatalogPreview(const CImagePtr&) override {}
    void StampFileTimes() override {}
    // This is how the mode can end in the middle of CloseOpenFilter; its callers test editMode
    // again for that reason.
    void LeaveEditMode() override { m_viewer.LeaveEditMode(); }
    void Trace(const wchar_t* label) override { m_timer.Trace(label, true, true); }

private:
    Viewer& m_viewer;
    DeltaTimer m_timer;
};

// The surface is made first because the editor holds a reference to it. Both are made once, while
// the editor is set as the current one on each call.
void Viewer::UseOwnEditor() {
    if (!m_ownEditor) {
        m_editSurface = std::make_unique<ViewerEditSurface>(*this);
        m_ownEditor = std::make_unique<CViewerEditor>(*m_editSurface);
    }
    SetEditManager(m_ownEditor.get());
}

// Shows what the editor works on. The item's own page leads back to the document's image, and any
// other picture is shown as an edit.
void ViewerEditSurface::ShowPicture(const CImagePtr& picture) {
    ImageView* view = m_viewer.m_pImageView;
    if (!view || picture.IsNull()) return;
    const Image* shown = view->GetImage();
    // Compares the page buffers by address, not by content: the same buffer is already on screen,
    // so nothing needs drawing.
    if (shown && shown->GetPageDIB().Get() == picture.GetDIB().Get()) return;
    IViewerDocument* document = m_viewer.m_documents->m_pImage;
    const Image* own = document ? document->GetImage() : nullptr;
    if (own && own->GetPageDIB().Get() == picture.GetDIB().Get())
        ShowItemPicture();
    else
        m_viewer.m_imageCommands->ShowEditedPicture(picture.GetDIB());
}

void ViewerEditSurface::ShowItemPicture() {
    ImageView* view = m_viewer.m_pImageView;
    IViewerDocument* document = m_viewer.m_documents->m_pImage;
    // Nothing to do when the view already holds the document's own image; no reload is made then,
    // even after a save.
    if (!view || !document || !document->GetImage() || view->GetImage() == document->GetImage()) return;
    // A picture saved over the item is read again; otherwise the document still holds it.
    if (m_viewer.m_imageCommands->SavedBefore()) {
        m_viewer.ReloadCurrent(true, true);
        return;
    }
    // Read before the image is exchanged and set again after it, so going back to the item's
    // picture keeps the magnification.
    const double zoom = view->GetZoom();
    view->SetImage(document->GetImage(), 0, -1);
    SetPictureZoom(zoom);
}

void ViewerEditSurface::SetPictureZoom(double zoom) {
    ImageView* view = m_viewer.m_pImageView;
    // A zoom of 0 or below is ignored and the current one stays.
    if (!view || zoom <= 0) return;
    view->SetZoom(zoom);
    view->PositionImageWindow();
}

double ViewerEditSurface::PictureZoom() { return m_viewer.m_pImageView ? m_viewer.m_pImageView->GetZoom() : 1.0; }

wxSize ViewerEditSurface::PictureArea() { return m_viewer.GetImageArea(); }

// Prefers the file's dimensions with rotation applied, because the page on screen may be a smaller
// decode. Without a document the shown page counts, and with neither the size is 0 by 0.
wxSize ViewerEditSurface::PictureSize() {
    if (IViewerDocument* document = m_viewer.m_documents->m_pImage) {
        const SIZE page = ShownPageSize(document->GetFileWidth(), document->GetFileHeight(), document->GetRotation());
        return {int(page.cx), int(page.cy)};
    }
    const Image* shown = m_viewer.m_pImageView ? m_viewer.m_pImageView->GetImage() : nullptr;
    const CDIBPtr page = shown ? shown->GetPageDIB() : CDIBPtr();
    return page.Get() ? wxSize(page->GetWidth(), page->GetHeight()) : wxSize();
}

wxWindow* ViewerEditSurface::EditPage() { return m_viewer.m_wndEditPanel ? &m_viewer.m_wndEditPanel->GetDialog() : nullptr; }

// Lets the editor trigger a menu command as the user would. Both events are handled before this
// returns, so the mode may have changed by then.
void ViewerEditSurface::RunCommand(int command) {
    // The menu's own rule decides, as it does for the menu item.
    wxUpdateUIEvent state(command);
    state.SetEventObject(&m_viewer);
    m_viewer.ProcessWindowEvent(state);
    // Only an explicit disable stops the command. If no handler set the enabled state, the command
    // still goes out.
    if (state.GetSetEnabled() && !state.GetEnabled()) return;
    wxCommandEvent event(wxEVT_MENU, command);
    event.SetEventObject(&m_viewer);
    m_viewer.ProcessWindowEvent(event);
}

IHostAppCB* Viewer::GetHostCallbacks() {
    if (!m_hostCallbacks) m_hostCallbacks = std::make_unique<ViewerHostCallbacks>(*this);
    return m_hostCallbacks.get();
}

// The first call is there to create the object. The pointer is then taken from the member, because
// the one object serves both interfaces and the returned IHostAppCB pointer does not convert to
// this one.
IDrawingToolHostApp* Viewer::GetDrawingToolHost() {
    GetHostCallbacks();
    return m_hostCallbacks.get();
}

// What the window shows now, which may be an edit; ItemPicture gives the document's own page
// instead.
CImagePtr Viewer::CurrentDisplayImage() const {
    Image* image = m_pImageView ? m_pImageView->GetImage() : nullptr;
    return image ? CImagePtr(image->GetPageDIB()) : CImagePtr();
}

// Used when undo reaches the start, so it looks at the document first. Only without a document
// image does it fall back to what is shown.
CImagePtr Viewer::ItemPicture() const {
    IViewerDocument* document = m_documents->m_pImage;
    Image* image = document ? document->GetImage() : nullptr;
    return image ? CImagePtr(image->GetPageDIB()) : CurrentDisplayImage();
}

// A flag, not a counter: EnterDevelopMode pauses and EnterEditMode pauses again, but the owner is
// told once, and a single call with false lets the engine run.
void Viewer::PauseEngine(bool pause) {
    if (m_modes.enginePaused == pause) return;
    m_modes.enginePaused = pause;
    if (m_owner) m_owner->SetBackgroundEnginePaused(pause);
}

void Viewer::StopWorkForTransition() {
    m_advance->StopAutoAdvance();
    // The decoder's late events carry the old generation and are dropped.
    if (m_pBackgroundDecoder) m_pBackgroundDecoder->Cancel();
}

// The windows are made on the first entry and kept afterwards; leaving edit mode only hides them.
// The edit panel's pointer stands for all three.
void Viewer::CreateEditWindows() {
    if (m_wndEditPanel) return;
    // The width comes from the stored value, adjusted for the display; 96 dots per inch is used
    // when the window reports none.
    const int width = EditPanelWidth(ReadStoredEditPanelWidth(m_keyPath), GetDPI().x > 0 ? GetDPI().x : 96);
    m_wndEditPanel = new CEditPanel(this);
    m_wndEditPanel->SetId(kEditPanelId);
    // The width serves as both best and minimum size, so the panel can be widened but not made
    // narrower. The pane starts hidden, and EnterEditMode shows it.
    m_manager.AddPane(m_wndEditPanel, m_wndEditPanel->MakePaneInfo(Text(kEditPanelCaption, L"Edit"))
                                          .Name(kEditPanelName).Left().Layer(0).Position(0).LeftDockable().RightDockable()
                                          .TopDockable(false).BottomDockable(false).BestSize(width, kEditPanelHeight)
                                          .MinSize(width, 200).Hide());
    m_wndPreview = new CPreviewWnd(this);
    m_wndPreview->SetId(kPreviewId);
    // It floats at the frame's right, left of the edit panel's width; it shows with a filter.
    const wxPoint origin = ClientToScreen(wxPoint(GetClientSize().x - width - 200, 200));
    m_manager.AddPane(m_wndPreview, wxAuiPaneInfo().Name(kPreviewName).Caption(Text(kPreviewCaption, L"Preview"))
                                        .Float().Dockable(false).FloatingPosition(origin).FloatingSize(200, 300).Hide());
    m_pEditHistogramBar = new CHistogramBar(this, true);
    m_pEditHistogramBar->SetId(kEditHistogramId);
    m_pEditHistogramBar->SetViewerOptions(m_pOptions ? m_pOptions->GetViewerOptions().GetPointer() : nullptr);
    m_manager.AddPane(m_pEditHistogramBar, m_pEditHistogramBar->MakePaneInfo(wxEmptyString).Name(kEditHistogramName).Float()
                                               .FloatingPosition(ClientToScreen(wxPoint(100, 100))).FloatingSize(200, 200)
                                               .Hide());
}

// Returns 1 once the mode is entered and 0 when there is no editor or the frame is closing. On 0
// nothing here has changed, and EnterDevelopMode undoes its own preparations.
int Viewer::EnterEditMode() {
    if (!m_pEditMgr || m_closing) return 0;
    PauseEngine(true);
    m_modes.documentReplaced = false;
    StopWorkForTransition();
    const bool develop = m_modes.developMode;
    m_modes.EnterEdit(develop);
    m_wndMenuBar->SetMode(m_modes.ModeBarButton());
    // Has to be read before CreateEditWindows, which makes the panel. On the first entry the panes
    // keep the places they were just given.
    const bool first = !m_wndEditPanel;
    CreateEditWindows();
    m_editFromFullScreen = IsFullScreen();
    // Full screen ends before the layout is recorded, so the layout LeaveEditMode brings back is
    // the windowed one.
    if (m_editFromFullScreen) m_chrome->SetFullScreen(false, false);
    // Taken after the edit panes were added as hidden and before the view panes are hidden. Any
    // later and the view panes would come back hidden; any earlier and the edit panes would be
    // missing from it.
    m_viewPerspective = m_manager.SavePerspective();
    m_pEditMgr->Prepare(GetHostCallbacks(), !m_modes.oneShot);
    m_pEditMgr->SetDisplayFlags(0, 1);

    // View mode's bars and panes make room for the edit windows.
    m_manager.GetPane(m_wndViewModeToolbar).Hide();
    // The view panes are hidden only when the user came from view mode.
    if (m_modes.returnMode == kModeView)
        for (const PaneCommand& pane : kPaneCommands)
            if (wxWindow* window = PaneWindow(pane.command)) m_manager.GetPane(window).Hide();
    SetModeMenu();
    if (!first) {
        const ChromeState saved = LoadChromeState(m_keyPath, kEditModeChrome);
        if (!saved.layout.empty()) LoadEditPanes(m_manager, saved.layout);
    }
    // A loaded layout also carries whether a pane was visible, so panel and histogram are set
    // explicitly after it.
    m_manager.GetPane(m_wndEditPanel).Show();
    m_manager.GetPane(m_pEditHistogramBar).Hide();
    if (m_pStatusBar) m_pStatusBar->Show();
    // The pane changes above only take effect here, in one layout pass.
    m_manager.Update();
    // The strip lists what the mode takes, with develop mode's selection and menu.
    m_chrome->UpdateFilmstrip(develop ? filmstrip::kModeDevelop : filmstrip::kModeEdit);
    m_modes.editWindowsCreated = true;
    if (m_pStatusBar) m_pStatusBar->SetPaneProgress(kPaneLoadTime, 10000, false);
    if (develop) {
        // Kept for LeaveEditMode and CloseInEditMode, since develop mode works with the whole
        // picture fitted. The image is not loaded here in this case; EnterDevelopMode does that
        // once its filter group is open.
        m_modes.savedZoom = SavedZoomState{m_zoomCommands->State().mode, m_zoomCommands->State().fixedZoom, m_zoomCommands->LastZoom(), 0};
        m_zoomCommands->State().ChooseFit(kFitWhole);
    } else {
        LoadEditImage();
    }
    return 1;
}

// Returns 0 only when there is no picture to edit. Outside edit mode there is nothing to do, and
// that counts as success.
int Viewer::LoadEditImage() {
    if (!m_modes.editMode) return 1;
    const CImagePtr image = CurrentDisplayImage();
    if (image.IsNull()) return 0;
    IViewerDocument* document = m_documents->m_pImage;
    // The shown page can serve as the full develop source only if it is unmodified and matches the
    // size of the document's file. Otherwise the flag stays false and a decode can still be
    // requested.
    m_modes.developImageArrived = document && !m_modes.pageModified &&
                                  m_documents->IsSameSize(document, image->GetWidth(), image->GetHeight());
    // When edits exist, the newest one is the editor's starting point, not the page on screen.
    m_pEditMgr->SetWorkingImage(m_imageCommands->QuickEdits().GetCount() ? m_imageCommands->QuickEdits().Current() : image);
    return 1;
}

// Runs when another item comes up in edit mode. The history must be cleared first, because
// LoadEditImage would otherwise give the editor the last edit of the previous item.
void Viewer::OnEditItemShown() {
    m_imageCommands->QuickEdits().Clear();
    m_modes.developImageArrived = false;
    LoadEditImage();
    if (m_modes.developMode) RequestDevelopImage();
}

void Viewer::SetModeMenu() {
    LoadModeMenu(m_modes.Menu());
}

// Returns 1 when the frame is out of edit mode, also if it was not in it, and 0 when the user
// chose to stay. Up to the answer nothing has been taken down, so a refusal leaves the mode
// intact.
int Viewer::LeaveEditMode() {
    if (!m_modes.editMode) return 1;
    // The question is modal but menu updates keep running, and this flag disables the browse and
    // edit buttons until it is answered.
    m_modes.queryInProgress = true;
    bool cancelled = false;
    const bool go = QuerySaveChanges(&cancelled, false);
    m_modes.queryInProgress = false;
    if (!go) return 0;
    // Return mode and saved zoom are copied out because the mode state is reset below, while both
    // are still needed after it.
    const int returnMode = m_modes.returnMode;
    PauseEngine(false);
    if (m_modes.developMode && m_pBackgroundDecoder) m_pBackgroundDecoder->Cancel();
    // Must come before the view layout is loaded, since it stores the edit panes at their present
    // places.
    TearDownEditMode();
    const std::optional<SavedZoomState> zoom = m_modes.savedZoom;
    m_modes.LeaveEdit();
    m_modes.savedZoom.reset();
    {
        // One layout and one paint for the menu, the bars and the panes.
        wxWindowUpdateLocker frozen(this);
        SetModeMenu();
        m_wndMenuBar->SetMode(m_modes.ModeBarButton());
        // View mode's layout comes back as it was left (the edit panes hide with it).
        if (!m_viewPerspective.empty()) m_manager.LoadPerspective(m_viewPerspective, false);
        m_manager.GetPane(m_wndEditPanel).Hide();
        m_manager.Update();
    }
    if (returnMode == kModeView) m_chrome->UpdateFilmstrip(filmstrip::kModeView);
    // Only entering through develop mode saves a zoom, so a plain edit keeps the one in use.
    if (zoom) {
        // Develop mode's fit gives way to view mode's zoom again.
        m_zoomCommands->State().ChooseFit(zoom->fitMode);
        // A fixed zoom gets its exact factor back, while a fit is worked out again for the present
        // window. With no image there is nothing to fit.
        m_zoomCommands->State().fixedZoom = zoom->fixedZoom;
        if (zoom->fixedZoom)
            m_zoomCommands->SetZoom(zoom->zoom);
        else if (m_pImageView && m_pImageView->GetImage())
            m_zoomCommands->ApplyFit();
    }
    switch (returnMode) {
        case kModeManage:
            m_modes.leaving = true;
            // Set by OnModeBar when the user asked for the browser. ReturnFromViewer stores the
            // bars itself, so only the direct way does it here.
            if (m_modes.leavingToManage) {
                SaveBarState();
                m_modeGroup->SwitchToManageMode();
            } else {
                m_modeGroup->ReturnFromViewer();
            }
            m_modes.leaving = false;
            break;
        case kModeOnline:
            m_modes.leaving = true;
            m_modeGroup->SwitchToOnlineMode();
            m_modes.leaving = false;
            break;
        default:
            // Full screen comes back only when the user stays in the viewer; the other return
            // modes hand over to another frame.
            if (m_editFromFullScreen) m_chrome->SetFullScreen(true, true);
            break;
    }
    m_editFromFullScreen = false;
    return 1;
}

// Shared by LeaveEditMode and CloseInEditMode. The edit panel itself is not hidden here;
// LeaveEditMode does that together with the layout.
void Viewer::TearDownEditMode() {
    if (m_pEditMgr) m_pEditMgr->ClearImages();
    if (!m_wndEditPanel) return;
    // Layout and floating states are recorded before the panes are hidden, otherwise the store
    // would hold them as hidden.
    SaveChromeState(m_keyPath, kEditModeChrome,
                    ChromeState{SaveEditPanes(m_manager, {m_wndEditPanel, m_wndPreview, m_pEditHistogramBar}), {}, {}});
    m_modes.editPanelFloating = m_manager.GetPane(m_wndEditPanel).IsFloating();
    m_modes.previewFloating = m_manager.GetPane(m_wndPreview).IsFloating();
    m_manager.GetPane(m_wndPreview).Hide();
    m_manager.GetPane(m_pEditHistogramBar).Hide();
}

// Asks about unsaved edits, enters edit mode with the develop flag, then opens the develop group
// and gives it a source. The order matters: the group has to be open before images are set on it.
void Viewer::EnterDevelopMode(int entryValue) {
    if (!m_pEditMgr) return;
    DeltaTimer timer(L"Viewer::EnterDevelopMode");
    if (m_imageCommands->QuickEdits().GetCount()) {
        bool cancelled = false;
        if (!QuerySaveChanges(&cancelled, true)) {
            // OnModeBar has already set developMode, so a cancelled question must take it back;
            // otherwise the viewer would count as developing outside edit mode.
            m_modes.developSession = m_modes.developMode = false;
            return;
        }
    }
    PauseEngine(true);
    if (m_pBackgroundDecoder) m_pBackgroundDecoder->Cancel();
    m_modes.BeginDevelop(entryValue);
    // The edits were dealt with by the question above, and LoadEditImage must not pick up an old
    // one.
    m_imageCommands->QuickEdits().Clear();
    if (!EnterEditMode()) {
        // Undoes BeginDevelop and the pause when the mode could not be entered.
        m_modes.LeaveEdit();
        m_modes.developSession = false;
        PauseEngine(false);
        return;
    }
    // Holds drawing while flags, group and source change, so that half-prepared states are not
    // shown. The matching call with false must follow.
    m_pEditMgr->HoldRedraw(true);
    m_pEditMgr->SetDisplayFlags(1, 1);
    m_pEditMgr->OpenFilterGroup(TypeToKey(kGroupDevelop), -1, 0, 1);
    LoadEditImage();
    // The second argument is true when the page is not the full-size source, so the editor knows a
    // better image may follow.
    if (const CImagePtr image = CurrentDisplayImage(); !image.IsNull()) m_pEditMgr->DevelopModeSetSourceDIB(image, !m_modes.developImageArrived);
    m_pEditMgr->HoldRedraw(false);
    RequestDevelopImage();
    // If the shown page was already the full source, it is announced here. The delivered flag
    // keeps OnDevelopImageDecoded from announcing a second time.
    if (m_modes.developImageArrived && !m_modes.developImageDelivered) {
        m_pEditMgr->DevelopModeNewImageArrived();
        m_modes.developImageDelivered = true;
    }
}

// The edit windows already exist here, so unlike EnterDevelopMode this neither enters the mode
// again nor touches the saved view layout.
void Viewer::SwitchEditToDevelop() {
    if (!m_modes.editMode || m_modes.developMode) return;
    bool cancelled = false;
    // Cancelling leaves the plain edit and its history untouched, since nothing has been changed
    // yet.
    if (!QuerySaveChanges(&cancelled, true)) return;
    PauseEngine(true);
    m_modes.BeginDevelop(1);
    m_imageCommands->QuickEdits().Clear();
    m_modes.documentReplaced = false;
    wxBusyCursor wait;
    m_pEditMgr->HoldRedraw(true);
    m_pEditMgr->SetDisplayFlags(1, 1);
    m_pEditMgr->OpenFilterGroup(TypeToKey(kGroupDevelop), -1, 0, 1);
    LoadEditImage();
    m_pEditMgr->HoldRedraw(false);
    RequestDevelopImage();
    SetModeMenu();
    m_manager.Update();
}

// Carries the develop result into a plain edit without leaving edit mode. The source and settings
// are read first, because ClearImages later empties the editor.
void Viewer::SwitchDevelopToEdit() {
    if (!m_modes.developMode || !GetCurrentDirEntry()) return;
    if (m_pBackgroundDecoder) m_pBackgroundDecoder->Cancel();
    // Only a full-size source is worth taking; a reduced one would become the edit's image at the
    // wrong size.
    const CImagePtr source = m_modes.developImageArrived ? m_pEditMgr->GetDevelopSource() : CImagePtr();
    if (m_pEditMgr->IsBusy()) {
        // The switch happens on a later call, once the editor is done.
        m_pEditMgr->RearmSwitchTimer();
        return;
    }
    m_pEditMgr->DropPreview();
    wxBusyCursor wait;
    const DirEntryRefCountPtr item = GetCurrentDirEntry();
    const bool changed = m_pEditMgr->HasChangedDevelopSettings();
    std::wstring settings;
    // The settings are kept with the document only when they were changed and the editor could
    // supply them.
    if (changed && m_pEditMgr->GetDevelopSettingsText(settings))
        if (IViewerDocument* document = m_documents->m_pImage) document->SetDevelopSettings(settings);
    // The develop processor renders the source with the settings once it comes with the develop
    // page; until then the editor's image or the one shown is the edit's first image.
    const bool savable = itemquery::IsSavableFormat(*item.GetPointer());
    // The develop source is taken if the settings changed or the format cannot be saved. For a
    // savable format with unchanged settings, the newest quick edit or the shown page is used
    // instead.
    CImagePtr result = !source.IsNull() && (!savable || changed) ? source : CImagePtr();
    if (result.IsNull()) result = m_imageCommands->QuickEdits().GetCount() ? m_imageCommands->QuickEdits().Current() : CurrentDisplayImage();
    // Without any picture, develop mode stays on and the editor keeps its images.
    if (result.IsNull()) return;
    m_pEditMgr->ClearImages();
    m_modes.DevelopToEdit();
    m_pEditMgr->SetDisplayFlags(0, 1);
    m_pEditMgr->SetWorkingImage(result);
    SetModeMenu();
    m_manager.Update();
}

// Chooses and starts the next background decode. OnDevelopImageDecoded calls it again after each
// image, so a decode can be followed by another until ChooseDevelopRequest has nothing more to
// send.
void Viewer::RequestDevelopImage() {
    const DirEntryRefCountPtr item = GetCurrentDirEntry();
    Image* shown = m_pImageView ? m_pImageView->GetImage() : nullptr;
    if (!item || !m_pEditMgr) return;
    DevelopRequestFacts facts;
    facts.arrived = m_modes.developImageArrived;
    facts.raw = itemquery::IsRaw(*item.GetPointer());
    facts.storedSettings = m_documents->m_pImage && m_documents->m_pImage->HasDevelopSettings();
    facts.developQuery = m_pEditMgr->WantsSizedDevelopDecode();
    facts.newDocument = shown != nullptr;
    const wxSize area = GetImageArea();
    facts.areaWidth = area.x, facts.areaHeight = area.y;
    const DevelopRequest request = ChooseDevelopRequest(facts);
    if (!request.send) return;
    // Remembered even when no decoder is there or no image is shown to start it with.
    m_lastDevelopRequest = request;
    // The decode reads the file of the image it is given: the shown one names the current item.
    if (shown && m_pBackgroundDecoder)
        m_pBackgroundDecoder->Start(request.code, shown, BackgroundDecodeSink(), request.width, request.height);
}

// Takes both kinds of decoder event: a finished one fetches its image from the decoder, the others
// bring it along.
void Viewer::OnDevelopDecoderEvent(CViewerHelperEvent& event) {
    // The image is moved out, so the event holds none afterwards.
    std::shared_ptr<Image> image = std::move(event.image);
    if (event.GetId() == kDecodeFinishedEvent) {
        // A finished event can arrive while the decoder is not done, for example after a new
        // start; it is ignored then.
        if (!m_pBackgroundDecoder->IsDone()) return;
        image = m_pBackgroundDecoder->TakeImage();
        // The page comes fresh from the file, so the size test below may treat it as a full source
        // again.
        m_modes.pageModified = false;
    }
    if (!image) return;
    const CImagePtr page(image->GetPageDIB());
    if (page.IsNull()) return;
    // A new source must not replace the one a running operation works on, so the editor keeps it
    // for later.
    if (m_pEditMgr->IsBusy()) {
        m_pEditMgr->KeepPendingImage(page);
        return;
    }
    IViewerDocument* document = m_documents->m_pImage;
    OnDevelopImageDecoded(page, document && !m_modes.pageModified &&
                                    m_documents->IsSameSize(document, page->GetWidth(), page->GetHeight()));
}

// Returns 0 without touching anything when the editor is missing, the image is null or the editor
// refuses a new source.
int Viewer::OnDevelopImageDecoded(const CImagePtr& image, bool fullSize) {
    if (!m_pEditMgr || image.IsNull() || m_pEditMgr->RefusesNewSource()) return 0;
    m_modes.developImageArrived = fullSize;
    m_pEditMgr->DevelopModeSetSourceDIB(image, !fullSize);
    // The editor hears of the first image only; later, better ones replace the source without
    // another announcement.
    if (!m_modes.developImageDelivered) {
        m_pEditMgr->DevelopModeNewImageArrived();
        m_modes.developImageDelivered = true;
    }
    // The decoder is cleared of its present work before the next request is chosen and started.
    if (m_pBackgroundDecoder) m_pBackgroundDecoder->Cancel();
    RequestDevelopImage();
    return 1;
}

// The host lives only for this call. TakeDevelopedImageBack can leave edit mode through it, so the
// mode may be over on return.
void Viewer::OnDoneDevelopMode(DevelopDoneResult& result) {
    ViewerDevelopDone host(*this);
    TakeDevelopedImageBack(m_modes, result, host);
}

void Viewer::OnEditNotify(int kind, const void* record) {
    switch (kind) {
        case 1:
        case 2:
            if (m_pStatusBar && m_pStatusBar->IsShown()) m_pStatusBar->Refresh();
            break;
        case 3:
            // Kind 3 ends the develop session only; the mode flags stay as they are.
            m_modes.developSession = false;
            break;
        case 4: m_zoomCommands->ZoomStep(true); break;
        case 5: m_zoomCommands->ZoomStep(false); break;
        case 6:
            m_zoomCommands->State().ChooseFit(kFitWhole);
            // In develop mode the fixed flag is left alone here, while in plain edit the fit
            // replaces a fixed zoom.
            if (!m_modes.developMode) m_zoomCommands->State().fixedZoom = false;
            m_zoomCommands->ApplyFit();
            break;
        case 7:
            m_zoomCommands->State().ChooseFit(kFitActualSize);
            // A factor of 1.0 shows one picture pixel per screen pixel.
            m_zoomCommands->SetZoom(1.0, true);
            break;
        default: break;
    }
    (void)record;
}

// A null image adds no edit, but the progress, the preview and the end of the filter are still
// handled.
void Viewer::OnFilterApplied(const CImagePtr& image, const std::wstring& description, bool keepOpen) {
    if (!image.IsNull()) {
        // Pushed before a possible leave below, so the save question counts this edit.
        m_imageCommands->QuickEdits().Push(image, description.c_str());
        if (m_pEditMgr) {
            m_pEditMgr->SetWorkingImage(image);
            m_pEditMgr->Refresh();
        }
        m_modes.imageModified = true;
    }
    if (m_pStatusBar && m_pStatusBar->IsShown()) m_pStatusBar->SetPaneProgressPos(0);
    if (!keepOpen && m_wndPreview) {
        m_manager.GetPane(m_wndPreview).Hide();
        m_manager.Update();
    }
    // FilterEnded tells whether a leave was waiting for the filter. It comes last because leaving
    // takes down the panes used above.
    if (m_modes.FilterEnded(keepOpen)) LeaveEditMode();
}

// Applied or cancelled makes no difference here: the preview goes, and a waiting leave is carried
// out.
int Viewer::OnFilterEnded(bool cancelled) {
    (void)cancelled;
    if (m_wndPreview) {
        m_manager.GetPane(m_wndPreview).Hide();
        m_manager.Update();
    }
    if (m_modes.FilterEnded(false)) LeaveEditMode();
    return 1;
}

int Viewer::RequestLeaveEditMode() {
    if (!m_modes.editMode) return 1;
    if (!LeaveEditMode()) return 0;
    // The focus moves to the frame only after a real leave, not when the user stayed or no edit
    // mode was active.
    SetFocus();
    return 1;
}

bool Viewer::QuerySaveChanges(bool* cancelled, bool warnStorage) {
    ViewerSaveQuery host(*this);
    // The scope operator picks the free function; the member of the same name would hide it.
    return ::QuerySaveChanges(m_modes, host, cancelled, warnStorage);
}

// For a frame that is going away: no save question is asked here and no view layout is put back.
// False means that the editor does not allow the end, and then nothing has changed.
bool Viewer::CloseInEditMode() {
    if (m_pEditMgr && !m_pEditMgr->MayEndEditMode()) return false;
    if (m_modes.developMode && m_pBackgroundDecoder) m_pBackgroundDecoder->Cancel();
    if (m_modes.savedZoom) {
        // Only the zoom settings are put back; nothing is drawn with them as in LeaveEditMode.
        m_zoomCommands->State().ChooseFit(m_modes.savedZoom->fitMode);
        m_zoomCommands->State().fixedZoom = m_modes.savedZoom->fixedZoom;
    }
    m_modes.developImageArrived = false;
    // Stores the edit panes' places for the next edit session.
    TearDownEditMode();
    // A frame closed in edit mode lets the engine run again.
    PauseEngine(false);
    return true;
}
