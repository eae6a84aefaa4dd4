// The frame's working modes: edit and develop mode in the frame's own window, the question about
// unsaved edits, the develop image and its return, and the hand-over to the other frames.
#include "ViewerUI/ViewerEditMode.h"

#include "ViewerUI/Viewer.h"
#include "ViewerUI/ViewerChromeGroup.h"
#include "ViewerUI/ViewerCommandHost.h"
#include "ViewerUI/ViewerImageGroup.h"
#include "ViewerUI/ViewerZoomGroup.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include <wx/msgdlg.h>
#include <wx/utils.h>
#include <wx/wupdlock.h>

#include "Browser/ColorManager.h"
#include "ChromeUI/ChromeState.h"
#include "FoundationUI/WindowPlacement.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "ChromeUI/LumvueStatusBar.h"
#include "Data/Asset.h"
#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "Data/ImageCache.h"
#include "Data/ItemQueries.h"
#include "Data/Originals.h"
#include "Edit/FilterGroupKeys.h"
#include "Edit/ViewTabIndex.h"
#include "Edit/ZoomLevels.h"
#include "EditUI/EditSlotView.h"
#include "EditUI/LayerView.h"
#include "EditUI/ViewTabManager.h"
#include "Foundation/DeltaTimer.h"
#include "Foundation/TestEvents.h"
#include "Win/TextCodec.h"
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
#include "ViewerUI/ViewerDevelopCommands.h"
#include "ViewerUI/ViewerEditor.h"
#include "ViewerUI/ViewerHostCallbacks.h"
#include "ViewerUI/ViewerModeGroup.h"
#include "ViewerUI/ViewModeToolbar.h"
#include "ViewerUI/ViewerThumbnailListWrapper.h"

namespace {

constexpr const wchar_t* kEditModeChrome = L"EditMode";
constexpr const char* kEditPanelName = "EditPanel";
constexpr const char* kPreviewName = "EditPreview";
constexpr const char* kEditHistogramName = "EditHistogram";
constexpr const char* kEditCanvasName = "EditCanvas";
constexpr unsigned kEditPanelCaption = 21865, kPreviewCaption = 765;
constexpr int kEditPanelHeight = 525;
constexpr int kEditPanelId = 251, kPreviewId = 252, kEditHistogramId = 2800;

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

void LoadEditPanes(wxAuiManager& manager, const wxString& text) {
    for (const wxString& line : wxSplit(text, '\n', 0)) {
        if (line.empty()) continue;
        wxAuiPaneInfo loaded;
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
    ViewerSaveQuery(IViewerCommandHost& host, ViewerEditMode& mode) : m_host(host), m_mode(mode), m_item(host.CurrentItem()) {}
    bool CurrentIsRaw() override { return m_item && itemquery::IsRaw(*m_item.GetPointer()); }
    int StorageModel() override { return m_item ? itemquery::StorageModelQuery(*m_item.GetPointer()) : 0; }
    bool IsReadOnly() override { return m_item && ::access(wxString(m_item->GetPath()).utf8_str(), W_OK) != 0; }
    int AskRaw() override {
        const int answer = wxMessageBox(Text(721, L"Save the changes to this picture?"), Text(722, L"Lumvue Pro"),
                                        wxYES_NO | wxCANCEL | wxICON_QUESTION, &m_host.Frame());
        return answer == wxYES ? 23 : answer == wxNO ? 24 : 25;
    }
    int AskStorageModel(bool copySaving) override {
        // A kept original: the edits go to a copy, are dropped, or the leave is cancelled;
        // nothing is asked when only a copy could be saved.
        if (copySaving) return 1;
        wxMessageDialog dialog(&m_host.Frame(), Text(285, L"The original of this picture is kept. Save the edits as a copy?"),
                               Text(722, L"Lumvue Pro"), wxYES_NO | wxCANCEL | wxICON_WARNING);
        dialog.SetYesNoCancelLabels(_("Save a &Copy"), _("&Discard"), _("Cancel"));
        const int answer = dialog.ShowModal();
        return answer == wxID_YES ? 2 : answer == wxID_NO ? 1 : 0;
    }
    int AskSaveChanges() override {
        const bool savable = m_item && itemquery::IsSavableFormat(*m_item.GetPointer());
        CSaveChangesDlg dialog(&m_host.Frame(), m_host.Modes().editMode ? 1 : 0, !savable);
        const int answer = dialog.ShowModal();
        // A cancelled leave (2) goes on in the open group: its sheet has the keys again.
        if (answer == 2)
            if (CViewerEditor* editor = m_mode.OwnEditor()) editor->FocusOpenGroup();
        return answer;
    }
    void ShowReadOnly() override {
        wxMessageBox(Text(141, L"The file is read-only."), Text(2, L"Lumvue Pro"), wxOK | wxICON_INFORMATION, &m_host.Frame());
    }
    void ApplyOpenFilter() override {
        if (m_mode.GetEditManager()) m_mode.GetEditManager()->ApplyOpenFilter();
    }
    bool SaveImage(bool useDefaults, bool addSavedCopy) override {
        return m_mode.GetHostCallbacks()->SaveImage(useDefaults, L"", nullptr, 0, 0, addSavedCopy, 0) != 0;
    }
    void ReopenIfOtherFile() override {}
    void InsertSavedCopy() override {}
    int HistoryCount() override { return m_host.ImageCommands().QuickEdits().GetCount(); }
    void ClearHistory() override { m_host.ImageCommands().QuickEdits().Clear(); }

private:
    IViewerCommandHost& m_host;
    ViewerEditMode& m_mode;
    DirEntryRefCountPtr m_item;
};

// The frame's side of taking the developed image back.
// The test event log's line for the developed picture: its size and the colour at its centre.
void NoteDevelopedImage(const CImagePtr& image) {
    if (!image.IsNull()) NotePictureEvent("developed image", image.GetDIB());
}

class ViewerDevelopDone : public IDevelopDoneHost {
public:
    ViewerDevelopDone(IViewerCommandHost& host, ViewerEditMode& mode)
        : m_host(host), m_mode(mode), m_timer(L"Viewer::OnDoneDevelopMode") {}
    bool OpenFilterChangedSettings() override { return !m_mode.GetEditManager() || m_mode.GetEditManager()->OpenFilterChangedSettings(); }
    void ShowResultImage(const CImagePtr& image) override {
        if (m_mode.GetEditManager() && !image.IsNull()) m_mode.GetEditManager()->SetWorkingImage(image);
    }
    void SetUndoLabel(const std::wstring&) override {}
    bool GetDevelopSettingsText(std::wstring& text) override {
        return m_mode.GetEditManager() && m_mode.GetEditManager()->GetDevelopSettingsText(text);
    }
    void StoreRawParameters(const std::wstring& settings) override {
        if (IViewerDocument* document = m_host.ShownDocument()) document->SetDevelopSettings(settings);
        const bool stored = StoreItemDevelopSettings(m_host.DataManager(), m_host.ImageCache(), m_host.CurrentItem(), settings);
        test_events::Event("develop settings stored").Add("chars", int(settings.size())).Add("item", stored);
    }
    int MaxDisplayThumbSize() override {
        COptions* options = m_host.Options();
        if (!options) return 320;
        auto thumbnails = options->GetThumbnailOptions();
        auto locked = thumbnails.Lock();
        return locked.Get() ? locked->m_maxDisplayThumbSize : 320;
    }
    // The whole picture: what Done stores is the item's developed version, which Save As, the
    // catalog's store and the thumbnails are made from, so it keeps the picture's resolution
    // (asked at the window's size it would shrink to it).
    CImagePtr GetDevelopedImage() override {
        const CImagePtr developed = m_mode.GetEditManager() ? m_mode.GetEditManager()->GetDevelopedImage(nullptr, nullptr) : CImagePtr();
        NoteDevelopedImage(developed);
        return developed;
    }
    // An item outside the catalog keeps no rendering.
    bool RenderingExcluded() override {
        const DirEntryRefCountPtr item = m_host.CurrentItem();
        return !item || !m_host.DataManager() || item->IsExcluded();
    }
    // The developed version goes beside the file, with its settings; the catalog's thumbnail
    // follows in ReplaceCatalogPreview.
    void StoreRendering(const CImagePtr& image, const std::wstring& settings, int) override {
        DevelopResult result;
        result.image = image.GetDIB();
        result.settings = settings;
        result.item = m_host.CurrentItem();
        result.keepMetadata = true;
        const bool stored = CDevelopedController(m_host.DataManager()).StoreDevelopResult(result);
        std::wstring path;
        if (stored) CDevelopedController(m_host.DataManager()).GetDevelopedPathOfTarget(result.item, path);
        test_events::Event("develop rendering stored").Add("stored", stored).Add("path", win::WideToUtf8(path));
    }
    void RecordChangedItem() override {
        if (const DirEntryRefCountPtr item = m_host.CurrentItem()) m_host.RecordChangedItem(item, itemquery::IsSavableFormat(*item.GetPointer()));
    }
    bool HasDocument() override { return m_host.GetImageView() && m_host.GetImageView()->GetImage(); }
    void ReplaceDocumentPage(const CImagePtr& image) override {
        Image* shown = m_host.GetImageView()->GetImage();
        shown->SetFromDIB(image.GetDIB());
        m_host.GetImageView()->SetImage(shown, 0);
    }
    // The catalog's thumbnail and reduced picture become the developed ones, and the item's cells
    // show them.
    void ReplaceCatalogPreview(const CImagePtr& image) override {
        ThumbSize cell;
        const bool stored = m_host.ImageCommands().ReplaceItemThumbnail(image.GetDIB(), &cell);
        test_events::Event("develop thumbnail replaced").Add("stored", stored).Add("width", cell.cx).Add("height", cell.cy);
    }
    // The file (and its sidecar) were written: the item's times are the disk's again, for this
    // frame's views and the others'.
    void StampFileTimes() override {
        const DirEntryRefCountPtr item = m_host.CurrentItem();
        if (!item) return;
        CDirRefTable changed;
        for (const DirEntryRefCountPtr& entry : {item, SidecarOf(item)}) {
            if (!entry || !entry->RefreshFindData()) continue;
            if (const std::shared_ptr<CAsset> asset = entry->GetAsset()) asset->RefreshFromFileSystem();
            changed.Add(entry);
        }
        if (changed.GetCount() && m_host.Owner()) m_host.Owner()->PostItemsToFrames(changed);
    }
    // The develop panel held the focus and is gone: the picture takes it, so that the frame's keys
    // (the menus' Alt letters among them) work again.
    void LeaveEditMode() override {
        m_mode.LeaveEditMode();
        if (m_host.ImageWindow()) m_host.ImageWindow()->SetFocus();
    }
    void Trace(const wchar_t* label) override { m_timer.Trace(label, true, true); }

private:
    static DirEntryRefCountPtr SidecarOf(const DirEntryRefCountPtr& item) {
        const std::shared_ptr<CAsset> asset = item->GetAsset();
        return asset && asset->XmpSidecarExists(true) ? asset->GetXmpSidecarItem() : DirEntryRefCountPtr();
    }

    IViewerCommandHost& m_host;
    ViewerEditMode& m_mode;
    DeltaTimer m_timer;
};

ViewerEditMode::ViewerEditMode(IViewerCommandHost& host) : m_host(host) {}

ViewerEditMode::~ViewerEditMode() = default;

void ViewerEditMode::UseOwnEditor() {
    if (!m_ownEditor) {
        m_editSurface = std::make_unique<ViewerEditSurface>(m_host, *this);
        m_ownEditor = std::make_unique<CViewerEditMgr>(*m_editSurface);
    }
    SetEditManager(m_ownEditor.get());
}

CViewerEditor* ViewerEditMode::OwnEditor() const { return m_ownEditor ? &m_ownEditor->Editor() : nullptr; }

void ViewerEditSurface::ShowPicture(const CImagePtr& picture, int fullWidth) {
    if (picture.IsNull()) return;
    if (CViewTabManager* tabs = m_mode.ViewTabs()) {
        // The original tab keeps the item's own picture; the edited one shows the edit at the
        // scale of the picture it stands for.
        const CImagePtr own = m_mode.ItemPicture();
        if (tabs->GetView(0)->GetImage().Get() != own.GetDIB().Get()) tabs->SetOriginalImage(own.GetDIB());
        CEditSlotView* edited = tabs->GetEditedView();
        const int width = fullWidth > 0 ? fullWidth : picture->GetWidth();
        const double scale = double(picture->GetWidth()) / width;
        const double before = tabs->GetViewScale();
        if (edited->GetImage().Get() == picture.GetDIB().Get() && std::abs(before - scale) < 1e-9) return;
        const double shown = PictureZoom();
        tabs->SetEditedImage(picture.GetDIB(), width);
        // The view's own zoom follows the new scale; what the user sees keeps its size, so no
        // zoom change is told.
        if (std::abs(before - scale) >= 1e-9 && tabs->GetCurrentView() == edited && shown > 0)
            edited->SetZoomLevel(std::max(1, int(std::lround(shown / scale * 10000))), 10000, FALSE);
        return;
    }
    ImageView* view = m_host.GetImageView();
    if (!view) return;
    const Image* shown = view->GetImage();
    if (shown && shown->GetPageDIB().Get() == picture.GetDIB().Get()) return;
    IViewerDocument* document = m_host.ShownDocument();
    const Image* own = document ? document->GetImage() : nullptr;
    if (own && own->GetPageDIB().Get() == picture.GetDIB().Get())
        ShowItemPicture();
    else
        m_host.ImageCommands().ShowEditedPicture(picture.GetDIB());
}

void ViewerEditSurface::ShowItemPicture() {
    // The canvas lets its picture go; the image window gets the item's own again where an edit
    // of the frame's was put into it.
    if (CLayerView* canvas = m_mode.Canvas()) canvas->SetImage(CDIBPtr());
    ImageView* view = m_host.GetImageView();
    IViewerDocument* document = m_host.ShownDocument();
    if (!view || !document || !document->GetImage() || view->GetImage() == document->GetImage()) return;
    // A picture saved over the item is read again; otherwise the document still holds it.
    if (m_host.ImageCommands().SavedBefore()) {
        m_host.ReloadCurrent(true, true);
        return;
    }
    const double zoom = view->GetZoom();
    view->SetImage(document->GetImage(), 0, -1);
    view->SetZoom(zoom);
    view->PositionImageWindow();
}

void ViewerEditSurface::SetPictureZoom(double zoom) {
    if (zoom <= 0) return;
    if (CViewTabManager* tabs = m_mode.ViewTabs()) {
        // The views' zoom comes in levels: the nearest one not above the zoom asked.
        const ZoomLevel level = GetZoomLevel(ZoomLevelNotAbove(zoom + 1e-9));
        tabs->SetZoom(level.num, level.den, TRUE, TRUE, FALSE);
        return;
    }
    ImageView* view = m_host.GetImageView();
    if (!view) return;
    view->SetZoom(zoom);
    view->PositionImageWindow();
}

double ViewerEditSurface::PictureZoom() {
    if (CViewTabManager* tabs = m_mode.ViewTabs()) {
        const CLayerView* current = tabs->GetCurrentView();
        return current->GetZoomFactor() * (current == tabs->GetEditedView() ? tabs->GetViewScale() : 1.0);
    }
    return m_host.GetImageView() ? m_host.GetImageView()->GetZoom() : 1.0;
}

wxSize ViewerEditSurface::PictureArea() {
    if (CLayerView* canvas = m_mode.Canvas()) return canvas->GetClientSize();
    return m_host.ImageArea();
}

wxSize ViewerEditSurface::PictureSize() {
    if (IViewerDocument* document = m_host.ShownDocument()) {
        const SIZE page = ShownPageSize(document->GetFileWidth(), document->GetFileHeight(), document->GetRotation());
        return {int(page.cx), int(page.cy)};
    }
    const Image* shown = m_host.GetImageView() ? m_host.GetImageView()->GetImage() : nullptr;
    const CDIBPtr page = shown ? shown->GetPageDIB() : CDIBPtr();
    return page.Get() ? wxSize(page->GetWidth(), page->GetHeight()) : wxSize();
}

CEditPanelDlg* ViewerEditSurface::Panel() { return m_mode.EditPanel() ? &m_mode.EditPanel()->GetDialog() : nullptr; }

CViewTabManager* ViewerEditSurface::ViewTabs() { return m_mode.ViewTabs(); }

CEditPreviewBar* ViewerEditSurface::PreviewBar() { return m_mode.PreviewWindow() ? &m_mode.PreviewWindow()->GetBar() : nullptr; }

wxWindow* ViewerEditSurface::EditPage() { return m_mode.EditPanel() ? m_mode.EditPanel()->GetDialog().GetEditModePage() : nullptr; }

void ViewerEditSurface::RunCommand(int command) {
    // The menu's own rule decides, as it does for the menu item.
    wxUpdateUIEvent state(command);
    state.SetEventObject(&m_host.Frame());
    m_host.Frame().ProcessWindowEvent(state);
    if (state.GetSetEnabled() && !state.GetEnabled()) return;
    wxCommandEvent event(wxEVT_MENU, command);
    event.SetEventObject(&m_host.Frame());
    m_host.Frame().ProcessWindowEvent(event);
}

CLayerView* ViewerEditSurface::Canvas() { return m_mode.Canvas(); }

int ViewerEditSurface::SetCanvasColorProfile(const wchar_t* profile) {
    CLumvueColorManager* colours = m_host.ColorManager();
    if (!colours || !colours->SetupDevelopOutputSource(profile ? profile : L"")) return 0;
    const std::shared_ptr<const DisplayTransform> transform = colours->ApplyToDC(true);
    if (CLayerView* canvas = Canvas()) {
        canvas->SetDisplayTransform(transform);
        canvas->Refresh(false);
    }
    test_events::Event("canvas colour profile")
        .Add("profile", win::WideToUtf8(profile ? profile : L""))
        .Add("transform", transform != nullptr);
    return 1;
}

CLayerView* ViewerEditMode::Canvas() const { return m_canvasShown ? m_tabs->GetEditedView() : nullptr; }

CViewTabManager* ViewerEditMode::ViewTabs() const { return m_canvasShown ? m_tabs : nullptr; }

void ViewerEditMode::ShowCanvas(bool show) {
    // Only the own editor draws on the views; another edit manager keeps the image window.
    if (show && (!m_ownEditor || m_editor != m_ownEditor.get())) return;
    if (show && !m_tabs) {
        // The main pane's place; wxWidgets refuses the pane's number (59648) as an id, so the
        // tabs take a toolkit id as the compare window's slots do.
        m_tabs = new CViewTabManager;
        m_tabs->Create(&m_host.Frame());
        m_tabs->CreateControls(1);
        m_tabs->SetZoomNotifyWindow(&m_host.Frame());
        m_tabs->SetHost(GetHostCallbacks());
        // The views ask the own editor for previews after scrolls and for their navigation.
        for (int code = 0; code < 3; ++code) m_tabs->GetView(code)->SetEditMgr(m_ownEditor.get());
        // The split compare shows the histogram pane, which the viewer does not toggle yet.
        if (wxWindow* split = m_tabs->FindWindow(CViewTabManager::kSplitId)) split->Disable();
        // A zoom change of the views shows in the status bar, and the open group's preview is made
        // again for the new zoom and visible part.
        m_host.Frame().Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent&) {
            m_host.UpdateStatusBar();
            if (m_ownEditor && m_ownEditor->GetOpenFilter()) m_ownEditor->RequestPreview(1, 0, 0, 0);
        }, kZoomChangedMessage);
        // A brush pressed before its source was picked says how to pick one.
        m_host.Frame().Bind(EVT_CANVAS_MESSAGE, [this](wxCommandEvent&) {
            wxMessageBox(LoadResourceString(nullptr, 26954), LoadResourceString(nullptr, 26955), wxOK | wxICON_INFORMATION,
                         &m_host.Frame());
        }, kCanvasNeedSourcePointMessage);
        m_host.Manager().AddPane(m_tabs, wxAuiPaneInfo().Name(kEditCanvasName).CenterPane().Hide());
    }
    if (!m_tabs || m_canvasShown == show) return;
    m_canvasShown = show;
    m_host.Manager().GetPane(m_tabs).Show(show);
    if (m_host.ImageWindow()) m_host.Manager().GetPane(m_host.ImageWindow()).Show(!show);
    if (show) m_tabs->SelectTab(EditedTabIndex(), TRUE);
}

IHostAppCB* ViewerEditMode::GetHostCallbacks() { return &m_host.HostCallbacks(); }

IDrawingToolHostApp* ViewerEditMode::GetDrawingToolHost() { return &m_host.HostCallbacks(); }

CImagePtr ViewerEditMode::CurrentDisplayImage() const {
    Image* image = m_host.GetImageView() ? m_host.GetImageView()->GetImage() : nullptr;
    return image ? CImagePtr(image->GetPageDIB()) : CImagePtr();
}

CImagePtr ViewerEditMode::ItemPicture() const {
    IViewerDocument* document = m_host.ShownDocument();
    Image* image = document ? document->GetImage() : nullptr;
    return image ? CImagePtr(image->GetPageDIB()) : CurrentDisplayImage();
}

void ViewerEditMode::PauseEngine(bool pause) {
    if (m_host.Modes().enginePaused == pause) return;
    m_host.Modes().enginePaused = pause;
    if (m_host.Owner()) m_host.Owner()->SetBackgroundEnginePaused(pause);
}

void ViewerEditMode::StopWorkForTransition() {
    m_host.Advance().StopAutoAdvance();
    // The decoder's late events carry the old generation and are dropped.
    if (m_host.BackgroundDecoder()) m_host.BackgroundDecoder()->Cancel();
}

void ViewerEditMode::CreateEditWindows() {
    if (m_editPanel) return;
    const int width = EditPanelWidth(ReadStoredEditPanelWidth(m_host.KeyPath()), m_host.Frame().GetDPI().x > 0 ? m_host.Frame().GetDPI().x : 96);
    m_editPanel = new CEditPanel(&m_host.Frame(), m_host.Resources());
    m_editPanel->SetId(kEditPanelId);
    m_host.Manager().AddPane(m_editPanel, m_editPanel->MakePaneInfo(Text(kEditPanelCaption, L"Edit"))
                                          .Name(kEditPanelName).Left().Layer(0).Position(0).LeftDockable().RightDockable()
                                          .TopDockable(false).BottomDockable(false).BestSize(width, kEditPanelHeight)
                                          .MinSize(width, 200).Hide());
    m_preview = new CPreviewWnd(&m_host.Frame());
    m_preview->SetId(kPreviewId);
    // It floats at the frame's right, left of the edit panel's width; it shows with a filter.
    const wxPoint origin = m_host.Frame().ClientToScreen(wxPoint(m_host.Frame().GetClientSize().x - width - 200, 200));
    m_host.Manager().AddPane(m_preview, wxAuiPaneInfo().Name(kPreviewName).Caption(Text(kPreviewCaption, L"Preview"))
                                        .Float().Dockable(false).FloatingPosition(origin).FloatingSize(200, 300).Hide());
    m_histogram = new CHistogramBar(&m_host.Frame(), true);
    m_histogram->SetId(kEditHistogramId);
    m_histogram->SetViewerOptions(m_host.Options() ? m_host.Options()->GetViewerOptions().GetPointer() : nullptr);
    m_host.Manager().AddPane(m_histogram, m_histogram->MakePaneInfo(wxEmptyString).Name(kEditHistogramName).Float()
                                               .FloatingPosition(m_host.Frame().ClientToScreen(wxPoint(100, 100))).FloatingSize(200, 200)
                                               .Hide());
}

int ViewerEditMode::EnterEditMode() {
    if (!m_editor || m_host.IsClosing()) return 0;
    PauseEngine(true);
    m_host.Modes().documentReplaced = false;
    StopWorkForTransition();
    const bool develop = m_host.Modes().developMode;
    m_host.Modes().EnterEdit(develop);
    m_host.MenuStrip()->SetMode(m_host.Modes().ModeBarButton());
    const bool first = !m_editPanel;
    CreateEditWindows();
    m_editFromFullScreen = m_host.Frame().IsFullScreen();
    if (m_editFromFullScreen) m_host.Chrome().SetFullScreen(false, false);
    m_viewPerspective = m_host.Manager().SavePerspective();
    m_editor->Prepare(GetHostCallbacks(), !m_host.Modes().oneShot);
    m_editor->SetDisplayFlags(0, 1);

    // View mode's bars and panes make room for the edit windows.
    m_host.Manager().GetPane(m_host.ViewModeToolbar()).Hide();
    if (m_host.Modes().returnMode == kModeView)
        for (int command : {kViewerHistogramCommand, kViewerSurveyCommand, kViewerMagnifierCommand,
                            kViewerPropertiesCommand, kViewerPageViewCommand})
            if (wxWindow* window = m_host.PaneWindow(command)) m_host.Manager().GetPane(window).Hide();
    SetModeMenu();
    if (!first) {
        const ChromeState saved = LoadChromeState(m_host.KeyPath(), kEditModeChrome);
        if (!saved.layout.empty()) LoadEditPanes(m_host.Manager(), saved.layout);
    }
    m_host.Manager().GetPane(m_editPanel).Show();
    m_editPanel->GetDialog().ShowPage(1);
    m_host.Manager().GetPane(m_histogram).Hide();
    ShowCanvas(true);
    if (m_host.StatusBar()) m_host.StatusBar()->Show();
    m_host.Manager().Update();
    if (m_canvasShown) {
        // The canvas starts at view mode's zoom, as near as its levels come, and shows the whole
        // picture at 1:1: a page decoded for the screen is decoded again at the file's size (its
        // finish shows the item's picture, which the editor takes).
        if (m_host.GetImageView()) m_editSurface->SetPictureZoom(m_host.GetImageView()->GetZoom());
        if (IViewerDocument* document = m_host.ShownDocument(); document && !document->IsPageDecodedFullSize())
            m_host.Documents().PrepareDocument(document, PrepareArgs{});
    }
    // The strip lists what the mode takes, with develop mode's selection and menu.
    m_host.Chrome().UpdateFilmstrip(develop ? filmstrip::kModeDevelop : filmstrip::kModeEdit);
    m_host.Modes().editWindowsCreated = true;
    if (m_host.StatusBar()) m_host.StatusBar()->SetPaneProgress(kPaneLoadTime, 10000, false);
    if (develop) {
        m_host.Modes().savedZoom = SavedZoomState{m_host.Zoom().State().mode, m_host.Zoom().State().fixedZoom, m_host.Zoom().LastZoom(), 0};
        m_host.Zoom().State().ChooseFit(kFitWhole);
    } else {
        LoadEditImage();
    }
    return 1;
}

int ViewerEditMode::LoadEditImage() {
    if (!m_host.Modes().editMode) return 1;
    const CImagePtr image = CurrentDisplayImage();
    if (image.IsNull()) return 0;
    IViewerDocument* document = m_host.ShownDocument();
    m_host.Modes().developImageArrived = document && !m_host.Modes().pageModified &&
                                  m_host.Documents().IsSameSize(document, image->GetWidth(), image->GetHeight());
    m_editor->SetWorkingImage(m_host.ImageCommands().QuickEdits().GetCount() ? m_host.ImageCommands().QuickEdits().Current() : image);
    if (m_openWithPicture) std::exchange(m_openWithPicture, nullptr)();
    return 1;
}

void ViewerEditMode::OpenWithThePicture(std::function<void()> open) {
    m_openWithPicture = nullptr;
    if (!m_host.Modes().editMode) return;
    if (CurrentDisplayImage().IsNull())
        m_openWithPicture = std::move(open);
    else
        open();
}

void ViewerEditMode::OnEditItemShown() {
    m_host.ImageCommands().QuickEdits().Clear();
    m_host.Modes().developImageArrived = false;
    LoadEditImage();
    if (!m_host.Modes().developMode) return;
    // The develop page opens the new item's settings; its develop image arrives anew.
    PrepareDevelopPage();
    m_host.Modes().developImageDelivered = false;
    // The canvas covers the image window: until the develop decode of the new item arrives, the
    // develop source is the picture the step showed.
    SetDevelopSourceFromDisplay();
    RequestDevelopImage();
}

void ViewerEditMode::PrepareDevelopPage() {
    const DirEntryRefCountPtr item = m_host.CurrentItem();
    IViewerDocument* document = m_host.ShownDocument();
    const bool raw = item && itemquery::IsRaw(*item.GetPointer());
    m_editor->DevelopModePrepareForNewImage(document ? document->GetDevelopSettings() : std::wstring(), raw);
    // Read once per item: each develop decode of it hands the same profile in again.
    m_rawProfile = raw ? m_host.DefaultRawProfile() : std::wstring();
    m_rawRecord.reset();
    m_rawMultipliers.reset();
    m_cameraRecordRead = false;
    // The white-balance list names the camera's setting before any develop decode has come: read
    // from a document of the file's own, never from the shown one that a loader may be decoding.
    m_asShotWhiteBalance.reset();
    if (document && !document->GetFilePath().empty()) {
        Image metadata(document->GetFilePath().c_str());
        m_asShotWhiteBalance = CameraWhiteBalanceOf(metadata);
    }
    if (raw) m_editor->DevelopModeSetRAWDecodeData(nullptr, nullptr, m_rawProfile);
}

void ViewerEditMode::SetDevelopSourceFromDisplay() {
    if (const CImagePtr image = CurrentDisplayImage(); !image.IsNull())
        m_editor->DevelopModeSetSourceDIB(image, !m_host.Modes().developImageArrived);
}

void ViewerEditMode::SetModeMenu() {
    m_host.LoadModeMenu(m_host.Modes().Menu());
}

int ViewerEditMode::LeaveEditMode() {
    if (!m_host.Modes().editMode) return 1;
    m_host.Modes().queryInProgress = true;
    bool cancelled = false;
    const bool go = QuerySaveChanges(&cancelled, false);
    m_host.Modes().queryInProgress = false;
    if (!go) return 0;
    const int returnMode = m_host.Modes().returnMode;
    PauseEngine(false);
    if (m_host.Modes().developMode && m_host.BackgroundDecoder()) m_host.BackgroundDecoder()->Cancel();
    TearDownEditMode();
    const std::optional<SavedZoomState> zoom = m_host.Modes().savedZoom;
    m_host.Modes().LeaveEdit();
    m_host.Modes().savedZoom.reset();
    {
        // One layout and one paint for the menu, the bars and the panes.
        wxWindowUpdateLocker frozen(&m_host.Frame());
        SetModeMenu();
        m_host.MenuStrip()->SetMode(m_host.Modes().ModeBarButton());
        // View mode's layout comes back as it was left (the edit panes hide with it).
        if (!m_viewPerspective.empty()) m_host.Manager().LoadPerspective(m_viewPerspective, false);
        m_host.Manager().GetPane(m_editPanel).Hide();
        // The layout was saved with the image window shown; the canvas hides again whatever it says.
        m_host.Manager().GetPane(m_host.ImageWindow()).Show();
        if (m_tabs) m_host.Manager().GetPane(m_tabs).Hide();
        m_host.Manager().Update();
    }
    if (returnMode == kModeView) m_host.Chrome().UpdateFilmstrip(filmstrip::kModeView);
    // A save wrote over the shown file: its picture, size and facts are read from it again.
    if (m_host.ImageCommands().TakeRewrittenInEdit()) m_host.ReloadCurrent(true, true);
    if (zoom) {
        // Develop mode's fit gives way to view mode's zoom again.
        m_host.Zoom().State().ChooseFit(zoom->fitMode);
        m_host.Zoom().State().fixedZoom = zoom->fixedZoom;
        if (zoom->fixedZoom)
            m_host.Zoom().SetZoom(zoom->zoom);
        else if (m_host.GetImageView() && m_host.GetImageView()->GetImage())
            m_host.Zoom().ApplyFit();
    }
    switch (returnMode) {
        case kModeManage:
            m_host.Modes().leaving = true;
            if (m_host.Modes().leavingToManage) {
                m_host.SaveBarState();
                m_host.ModeCommands().SwitchToManageMode();
            } else {
                m_host.ModeCommands().ReturnFromViewer();
            }
            m_host.Modes().leaving = false;
            break;
        case kModeOnline:
            m_host.Modes().leaving = true;
            m_host.ModeCommands().SwitchToOnlineMode();
            m_host.Modes().leaving = false;
            break;
        default:
            if (m_editFromFullScreen) m_host.Chrome().SetFullScreen(true, true);
            // The keys had been in the edit panel, now hidden: the picture takes them again, or
            // the frame's menus and keys would wait for a click on it.
            if (m_host.ImageWindow()) m_host.ImageWindow()->SetFocus();
            break;
    }
    m_editFromFullScreen = false;
    return 1;
}

void ViewerEditMode::TearDownEditMode() {
    m_openWithPicture = nullptr;
    if (m_editor) m_editor->ClearImages();
    // A develop output profile's transform was develop mode's: edit mode shows the pixels as they are.
    if (m_tabs && m_tabs->GetEditedView()) m_tabs->GetEditedView()->SetDisplayTransform(nullptr);
    if (!m_editPanel) return;
    SaveChromeState(m_host.KeyPath(), kEditModeChrome,
                    ChromeState{SaveEditPanes(m_host.Manager(), {m_editPanel, m_preview, m_histogram}), {}, {}});
    m_host.Modes().editPanelFloating = m_host.Manager().GetPane(m_editPanel).IsFloating();
    m_host.Modes().previewFloating = m_host.Manager().GetPane(m_preview).IsFloating();
    m_host.Manager().GetPane(m_preview).Hide();
    m_host.Manager().GetPane(m_histogram).Hide();
    ShowCanvas(false);
}

void ViewerEditMode::EnterDevelopMode(int entryValue) {
    if (!m_editor) return;
    DeltaTimer timer(L"ViewerEditMode::EnterDevelopMode");
    if (m_host.ImageCommands().QuickEdits().GetCount()) {
        bool cancelled = false;
        if (!QuerySaveChanges(&cancelled, true)) {
            m_host.Modes().developSession = m_host.Modes().developMode = false;
            return;
        }
    }
    PauseEngine(true);
    if (m_host.BackgroundDecoder()) m_host.BackgroundDecoder()->Cancel();
    m_host.Modes().BeginDevelop(entryValue);
    m_host.ImageCommands().QuickEdits().Clear();
    if (!EnterEditMode()) {
        m_host.Modes().LeaveEdit();
        m_host.Modes().developSession = false;
        PauseEngine(false);
        return;
    }
    m_editor->HoldRedraw(true);
    m_editor->SetDisplayFlags(1, 1);
    m_editor->OpenFilterGroup(TypeToKey(kGroupDevelop), -1, 0, 1);
    LoadEditImage();
    PrepareDevelopPage();
    SetDevelopSourceFromDisplay();
    m_editor->HoldRedraw(false);
    RequestDevelopImage();
    if (m_host.Modes().developImageArrived && !m_host.Modes().developImageDelivered) {
        m_editor->DevelopModeNewImageArrived();
        m_host.Modes().developImageDelivered = true;
    }
}

void ViewerEditMode::SwitchEditToDevelop() {
    if (!m_host.Modes().editMode || m_host.Modes().developMode) return;
    bool cancelled = false;
    if (!QuerySaveChanges(&cancelled, true)) return;
    PauseEngine(true);
    m_host.Modes().BeginDevelop(1);
    m_host.ImageCommands().QuickEdits().Clear();
    m_host.Modes().documentReplaced = false;
    wxBusyCursor wait;
    m_editor->HoldRedraw(true);
    m_editor->SetDisplayFlags(1, 1);
    m_editor->OpenFilterGroup(TypeToKey(kGroupDevelop), -1, 0, 1);
    LoadEditImage();
    PrepareDevelopPage();
    m_editor->HoldRedraw(false);
    RequestDevelopImage();
    SetModeMenu();
    m_host.Manager().Update();
}

void ViewerEditMode::SwitchDevelopToEdit() {
    if (!m_host.Modes().developMode || !m_host.CurrentItem()) return;
    if (m_host.BackgroundDecoder()) m_host.BackgroundDecoder()->Cancel();
    const CImagePtr source = m_host.Modes().developImageArrived ? m_editor->GetDevelopSource() : CImagePtr();
    if (m_editor->IsBusy()) {
        // The switch happens on a later call, once the editor is done.
        m_editor->RearmSwitchTimer();
        return;
    }
    m_editor->DropPreview();
    wxBusyCursor wait;
    const DirEntryRefCountPtr item = m_host.CurrentItem();
    const bool changed = m_editor->HasChangedDevelopSettings();
    std::wstring settings;
    if (changed && m_editor->GetDevelopSettingsText(settings))
        if (IViewerDocument* document = m_host.ShownDocument()) document->SetDevelopSettings(settings);
    // The develop processor renders the source with the settings once it comes with the develop
    // page; until then the editor's image or the one shown is the edit's first image.
    const bool savable = itemquery::IsSavableFormat(*item.GetPointer());
    CImagePtr result = !source.IsNull() && (!savable || changed) ? source : CImagePtr();
    if (result.IsNull()) result = m_host.ImageCommands().QuickEdits().GetCount() ? m_host.ImageCommands().QuickEdits().Current() : CurrentDisplayImage();
    if (result.IsNull()) return;
    m_editor->ClearImages();
    m_host.Modes().DevelopToEdit();
    m_editor->SetDisplayFlags(0, 1);
    m_editor->SetWorkingImage(result);
    SetModeMenu();
    m_host.Manager().Update();
}

void ViewerEditMode::RequestDevelopImage() {
    const DirEntryRefCountPtr item = m_host.CurrentItem();
    Image* shown = m_host.GetImageView() ? m_host.GetImageView()->GetImage() : nullptr;
    if (!item || !m_editor) return;
    DevelopRequestFacts facts;
    facts.arrived = m_host.Modes().developImageArrived;
    facts.raw = itemquery::IsRaw(*item.GetPointer());
    facts.storedSettings = m_host.ShownDocument() && m_host.ShownDocument()->HasDevelopSettings();
    facts.developQuery = m_editor->WantsSizedDevelopDecode();
    facts.newDocument = shown != nullptr;
    const wxSize area = m_host.ImageArea();
    facts.areaWidth = area.x, facts.areaHeight = area.y;
    const DevelopRequest request = ChooseDevelopRequest(facts);
    // The screen's picture already is the develop image: no decode brings the camera's record.
    if (!request.send && facts.raw && !m_rawRecord && !m_cameraRecordRead) ReadCameraRecordOfItem();
    if (!request.send) return;
    m_lastDevelopRequest = request;
    // The decode reads the file of the image it is given: the shown one names the current item.
    // A RAW file's decode also brings the camera's record and multipliers, which the develop
    // page's white balance starts from.
    const uint32_t flags = request.code | (facts.raw ? kDecodeDevelopInformation : 0u);
    if (shown && m_host.BackgroundDecoder())
        m_host.BackgroundDecoder()->Start(flags, shown, m_host.BackgroundDecodeSink(), request.width, request.height);
}

void ViewerEditMode::OnDevelopDecoderEvent(CViewerHelperEvent& event) {
    std::shared_ptr<Image> image = std::move(event.image);
    if (event.GetId() == kDecodeFinishedEvent) {
        if (!m_host.BackgroundDecoder()->IsDone()) return;
        image = m_host.BackgroundDecoder()->TakeImage();
        m_host.Modes().pageModified = false;
    }
    if (!image) return;
    // A RAW decode at 16 bits a channel may have no 8-bit page: its deep page is the develop image.
    CImagePtr page(image->GetPageDIB());
    if (page.IsNull()) page = CImagePtr(image->GetPageBestDIB());
    if (page.IsNull()) return;
    KeepDevelopInformation(*image);
    if (m_editor->IsBusy()) {
        m_editor->KeepPendingImage(page);
        return;
    }
    IViewerDocument* document = m_host.ShownDocument();
    OnDevelopImageDecoded(page, document && !m_host.Modes().pageModified &&
                                    m_host.Documents().IsSameSize(document, page->GetWidth(), page->GetHeight()));
}

void ViewerEditMode::ReadCameraRecordOfItem() {
    m_cameraRecordRead = true;
    IViewerDocument* document = m_host.ShownDocument();
    if (!document || document->GetFilePath().empty()) return;
    Image file(document->GetFilePath().c_str());
    auto record = std::make_unique<IDP_RawInfo>();
    std::array<float, 4> multipliers{};
    if (!ReadCameraRecord(file, *record, multipliers.data())) return;
    m_rawRecord = std::move(record);
    m_rawMultipliers = multipliers;
    NoteCameraRecord();
    m_editor->DevelopModeSetRAWDecodeData(m_rawRecord.get(), m_rawMultipliers->data(), m_rawProfile);
}

void ViewerEditMode::NoteCameraRecord() const {
    if (!m_rawRecord || !m_rawMultipliers) return;
    // The multipliers in thousandths.
    auto thousandths = [](float value) { return int(std::lround(double(value) * 1000)); };
    test_events::Event("develop camera record")
        .Add("colours", m_rawRecord->values[2])
        .Add("red", thousandths((*m_rawMultipliers)[0]))
        .Add("green", thousandths((*m_rawMultipliers)[1]))
        .Add("blue", thousandths((*m_rawMultipliers)[2]));
}

void ViewerEditMode::KeepDevelopInformation(const Image& decoded) {
    // Each decode replaces what the last one brought; one without a develop information request
    // (not a RAW file) brings none.
    m_rawRecord.reset();
    m_rawMultipliers.reset();
    std::array<float, 4> multipliers{};
    if (!decoded.GetRawInfo() || !decoded.GetDevelopFactors(multipliers.data())) return;
    m_rawRecord = std::make_unique<IDP_RawInfo>(*decoded.GetRawInfo());
    m_rawMultipliers = multipliers;
    NoteCameraRecord();
}

int ViewerEditMode::OnDevelopImageDecoded(const CImagePtr& image, bool fullSize) {
    if (!m_editor || image.IsNull() || m_editor->RefusesNewSource()) return 0;
    m_host.Modes().developImageArrived = fullSize;
    if (const DirEntryRefCountPtr item = m_host.CurrentItem(); item && itemquery::IsRaw(*item.GetPointer()))
        m_editor->DevelopModeSetRAWDecodeData(m_rawRecord.get(), m_rawMultipliers ? m_rawMultipliers->data() : nullptr,
                                              m_rawProfile);
    m_editor->DevelopModeSetSourceDIB(image, !fullSize);
    if (!m_host.Modes().developImageDelivered) {
        m_editor->DevelopModeNewImageArrived();
        m_host.Modes().developImageDelivered = true;
    }
    if (m_host.BackgroundDecoder()) m_host.BackgroundDecoder()->Cancel();
    RequestDevelopImage();
    return 1;
}

void ViewerEditMode::OnDoneDevelopMode(DevelopDoneResult& result) {
    ViewerDevelopDone host(m_host, *this);
    TakeDevelopedImageBack(m_host.Modes(), result, host);
}

void ViewerEditMode::OnEditNotify(int kind, const void* record) {
    switch (kind) {
        case 1:
        case 2:
            if (m_host.StatusBar() && m_host.StatusBar()->IsShown()) m_host.StatusBar()->Refresh();
            break;
        case 3:
            m_host.Modes().developSession = false;
            break;
        case 4: m_host.Zoom().ZoomStep(true); break;
        case 5: m_host.Zoom().ZoomStep(false); break;
        case 6:
            m_host.Zoom().State().ChooseFit(kFitWhole);
            if (!m_host.Modes().developMode) m_host.Zoom().State().fixedZoom = false;
            m_host.Zoom().ApplyFit();
            break;
        case 7:
            m_host.Zoom().State().ChooseFit(kFitActualSize);
            m_host.Zoom().SetZoom(1.0, true);
            break;
        default: break;
    }
    (void)record;
}

void ViewerEditMode::OnFilterApplied(const CImagePtr& image, const std::wstring& description, bool keepOpen) {
    if (!image.IsNull()) {
        m_host.ImageCommands().QuickEdits().Push(image, description.c_str());
        if (m_editor) {
            m_editor->SetWorkingImage(image);
            m_editor->Refresh();
        }
        m_host.Modes().imageModified = true;
    }
    if (m_host.StatusBar() && m_host.StatusBar()->IsShown()) m_host.StatusBar()->SetPaneProgressPos(0);
    if (!keepOpen && m_preview) {
        m_host.Manager().GetPane(m_preview).Hide();
        m_host.Manager().Update();
    }
    if (m_host.Modes().FilterEnded(keepOpen)) LeaveEditMode();
}

int ViewerEditMode::OnFilterEnded(bool cancelled) {
    (void)cancelled;
    if (m_preview) {
        m_host.Manager().GetPane(m_preview).Hide();
        m_host.Manager().Update();
    }
    if (m_host.Modes().FilterEnded(false)) LeaveEditMode();
    return 1;
}

int ViewerEditMode::RequestLeaveEditMode() {
    if (!m_host.Modes().editMode) return 1;
    if (!LeaveEditMode()) return 0;
    m_host.Frame().SetFocus();
    return 1;
}

bool ViewerEditMode::QuerySaveChanges(bool* cancelled, bool warnStorage) {
    ViewerSaveQuery host(m_host, *this);
    return ::QuerySaveChanges(m_host.Modes(), host, cancelled, warnStorage);
}

bool ViewerEditMode::CloseInEditMode() {
    if (m_editor && !m_editor->MayEndEditMode()) return false;
    if (m_host.Modes().developMode && m_host.BackgroundDecoder()) m_host.BackgroundDecoder()->Cancel();
    if (m_host.Modes().savedZoom) {
        m_host.Zoom().State().ChooseFit(m_host.Modes().savedZoom->fitMode);
        m_host.Zoom().State().fixedZoom = m_host.Modes().savedZoom->fixedZoom;
    }
    m_host.Modes().developImageArrived = false;
    TearDownEditMode();
    // A frame closed in edit mode lets the engine run again.
    PauseEngine(false);
    return true;
}
