// The viewer's edit and develop modes over the edit manager. The manager (CViewerEditMgr, a
// CEditMgr) keeps the working picture and the step history; CViewerEditor is its view of the frame:
// the edit canvas is the frame's canvas in the image window's place, and the edit panel's edit-mode
// page, driven by the manager, lists the editing tools with undo, redo and the way back (the
// frame's quick edits are on its Image menu). Develop mode opens the manager's group "DEVELOP";
// while its develop page is not there, the group shows the develop source and hands it back
// unchanged. Until the selection tools have their own page, the edit page's "Select" toggle draws
// rectangles on the canvas and keeps the selection mask that the canvas hands over.
#pragma once

#include <memory>

#include <wx/weakref.h>
#include <wx/window.h>

#include "EditManager/EditMgr.h"
#include "EditManagerUI/FilterHostWindow.h"
#include "EditUI/EditPreviewBar.h"
#include "EditUI/EditViewTools.h"
#include "Viewer/EditManager.h"

class CEditDIBView;
class CEditPanelDlg;
class CEditPreviewBar;
class CEditViewCanvas;
class CFilterDlg;
class CLayerView;
class CViewTabManager;
class wxCommandEvent;
class wxToggleButton;
struct EditMaskBuffer;

// What the editor works on: the frame's image window and edit panel.
class IEditSurface {
public:
    virtual ~IEditSurface() = default;
    // The working picture on the edit view; the item's own picture when it is that one.
    // `fullWidth` is the width of the picture it stands for (0: its own): a smaller one shows at
    // that picture's scale, so the zoom the frame asked is what the user sees.
    virtual void ShowPicture(const CImagePtr& picture, int fullWidth) = 0;
    // The item's own picture again, at the zoom shown; nothing when the window shows it.
    virtual void ShowItemPicture() = 0;
    virtual void SetPictureZoom(double zoom) = 0;
    virtual double PictureZoom() = 0;
    virtual wxSize PictureArea() = 0;
    // The picture's size at zoom 1 (the item's page as the file holds it, whatever was decoded).
    virtual wxSize PictureSize() = 0;
    // The edit panel's page, the editor's controls' parent (the edit-mode page where the panel
    // has one).
    virtual wxWindow* EditPage() = 0;
    // A command of the frame's menu, as if chosen there.
    virtual void RunCommand(int command) = 0;
    // The edit canvas while it shows the picture in the main pane; null otherwise.
    virtual CLayerView* Canvas() = 0;
    // The edit panel that holds the filter host dialog and the edit page; null without one.
    virtual CEditPanelDlg* Panel() { return nullptr; }
    // The view tabs around the canvas while it shows the picture; null otherwise.
    virtual CViewTabManager* ViewTabs() { return nullptr; }
    // The preview bar of the frame's "Preview" pane, the group's before and after views; null
    // without one.
    virtual CEditPreviewBar* PreviewBar() { return nullptr; }
    // The canvas shows the picture as being in `profile` (develop settings' output profile; null:
    // none), through colour management's display transform. 0 when the profile does not open:
    // the canvas keeps its transform.
    virtual int SetCanvasColorProfile(const wchar_t* /*profile*/) { return 1; }
};

// The manager's canvas, panel pages and filter host over the surface.
class CViewerEditor : public IEditCanvas, public IEditPanelPages, public IFilterHostDialog {
public:
    CViewerEditor(IEditSurface& surface, CEditMgr& manager);
    ~CViewerEditor() override;

    // IEditCanvas: the develop page shows the develop source; what arrives while held shows once
    // the hold ends.
    void ShowImage(const CDIBPtr& image) override;
    CDIBPtr GetImage() override;
    // The canvas window's size: develop mode's geometry shows a picture larger than it reduced first.
    SIZE GetClientSize() override;
    void SetPreviewImage(const CDIBPtr& preview) override;
    CDIBPtr GetPreviewImage() override { return m_preview; }
    // The edited view's zoom and visible part, so that a preview runs on what shows; develop mode
    // and a surface without the canvas report the whole picture at 1/1.
    void GetZoom(int* num, int* den) override;
    RECT GetVisibleImageRect() override;
    // A preview of part of the picture, or reduced, is drawn over the edited view at its scale;
    // the picture itself stays the working one, so what is applied never comes from a preview.
    void ShowPreview(const CDIBPtr& preview, int fullWidth, int fullHeight, int num, int den) override;
    // The dialogs' tool and grid live on the canvas while it shows the picture.
    void* CreateTool(const ToolGuid& id, IFilterCB* manager) override;
    void* GetTool() override { return m_tools.Get(); }
    void DeleteTool() override { m_tools.Delete(); }
    void ShowFilterGrid(CFilterGrid* grid) override;
    void ShowToolInfo(const ToolInfo* info) override;
    // The view tabs' zoom controls, and their fit of the whole picture (made with the controls
    // off too); without the tabs the surface's fit.
    int AreZoomControlsEnabled() override;
    void EnableZoomControls(int enable) override;
    void FitWholeImage() override;
    // The canvas draws pictures shown below 100 % averaged, in view and develop mode alike.
    void SetScaledDrawing(int on) override;
    // IEditPanelPages: 0 (the open dialog's page) is the filter host dialog with the open group's
    // sheet; the develop page while "DEVELOP" is open; else the edit page.
    void ShowPage(int page) override;
    // IFilterHostDialog: the edit panel's filter host dialog, which owns the manager's timers
    // (a timer window of its own stands in where the surface has no panel).
    void SetTimer(int id, int milliseconds) override;
    void KillTimer(int id) override;
    void HoldRedraw(bool hold) override;
    void Attach(IFilterBase* dialog, const wchar_t* name) override;
    void Detach() override;
    void SetHostsDevelop(int develop) override;
    void RefreshButtons() override;
    void SetOptions(int first, int second) override;
    void SavePreviewBarState() override;
    void RestorePreviewBarState() override;
    int CheckPreviewBar(int checked) override;
    int IsDevelopLayout() override;
    // The filter host dialog the manager works with; null without the edit panel.
    CFilterDlg* FilterDialog() const { return m_dialog.get(); }

    bool DevelopPageOpen() const;
    // The open group's sheet takes the keys (after a question that kept it open).
    void FocusOpenGroup();
    // The picture the edit view shows (the working one, or the develop source).
    CImagePtr ShownPicture() const;
    // The bar's before and after views show `picture` (the working one); the preview bar of the
    // surface, null without one.
    void ShowOnPreviewBar(const CDIBPtr& picture);
    CEditPreviewBar* PreviewBar() const;
    // The shown picture again (after the images changed underneath).
    void ShowAgain();

    // The "Select" toggle: the canvas's rectangle tool (3) on, or its panning (tool 1) back; the
    // selection stays shown either way. A press of the toggle does the same.
    void SetSelecting(bool on);
    bool IsSelecting() const;
    // The selection the canvas shows, the last mask it handed over; null before the first use of
    // the toggle and after edit mode or the picture's size changed.
    const EditMaskBuffer* SelectionMask() const { return m_mask.get(); }
    // The canvas lets the mask go and pans again; the mask is freed.
    void EndSelection();
    // A drawing tool's new selection (the magic wand's): a copy is shown with its outline.
    void TakeSelection(const EditMaskBuffer& mask);
    // A selection tool of the selections page: the canvas keeps a selection of its picture and
    // shows its outline, and its own gesture is `canvasTool` (3 rectangle, 4 lasso, 8 ellipse,
    // 1 none: the magic wand's clicks go to the drawing tool).
    void UseSelectionTool(int canvasTool);

private:
    void BuildPage();
    void NoteDevelopDone();
    // The edit-mode page's undo and redo buttons follow the history.
    void RefreshPageButtons();
    void Show(const CImagePtr& picture);
    // The edited view a preview is drawn over; null in develop mode or without the canvas.
    CEditDIBView* PreviewView() const;
    // The preview bar's after view becomes the manager's second view, filtered while its pane
    // shows; it goes with the bar's window.
    void BindPreviewBar();
    void OnBarDestroyed(wxWindowDestroyEvent& event);
    // The canvas's selection of the canvas's picture: an empty mask of the picture's size when
    // there is none or it has another size.
    void FitSelection(CLayerView& canvas);
    void OnCanvasMessage(wxCommandEvent& event);
    // The canvas shows `mask`, of the kept mask's size, in its place.
    void ReplaceSelection(CLayerView& canvas, std::unique_ptr<EditMaskBuffer> mask);

    // How many pixels of the picture it stands for each pixel of the working image (and of the
    // preview made of it) covers: above 1 while develop mode shows its view-sized geometry.
    double StandInScale(const CDIBPtr& working) const;

    IEditSurface& m_surface;
    CEditMgr& m_manager;
    CDIBPtr m_preview;
    double m_workingScale = 1.0, m_previewScale = 1.0;
    int m_holdRedraw = 0;  // the frame's hold and the manager's own nest
    wxWindow* m_page = nullptr;
    wxToggleButton* m_select = nullptr;
    std::unique_ptr<EditMaskBuffer> m_mask;
    // The canvas that shows m_mask and the page that gets its new masks, and the manager's timer
    // window: the frame destroys its windows before the editor.
    wxWeakRef<wxWindow> m_maskCanvas, m_maskTarget;
    wxWeakRef<CFilterHostWindow> m_timers;
    wxWeakRef<CFilterDlg> m_dialog;
    CEditViewToolSlot m_tools;
    wxWeakRef<CEditPreviewBar> m_bar;
    std::unique_ptr<CEditViewCanvas> m_barView;
    CDIBPtr m_barPicture;
};

// The frame's edit manager: the edit view's zoom and fit are the surface's, and the end of
// develop mode hands the develop source back to the frame.
class CViewerEditMgr : public CEditMgr {
public:
    explicit CViewerEditMgr(IEditSurface& surface);
    ~CViewerEditMgr() override;

    void Prepare(IHostAppCB* host, bool runsToEnd) override;
    void CloseOpenFilter(int commit, int flag) override;
    bool OpenFilterChangedSettings() override;
    void ClearImages() override;
    void DevelopModeSetSourceDIB(const CImagePtr& image, bool reduced) override;
    void SetEditViewZoom(double factor) override { m_surface.SetPictureZoom(factor); }
    int GetEditViewZoomPercent() override { return int(m_surface.PictureZoom() * 100 + 0.5); }
    void ApplyEditViewFit(int mode) override;
    // The develop page's: its messages over the picture, its Done and Cancel in the filter host
    // dialog (develop mode ends, with or without the settings), its button to edit mode.
    void ShowStatusMessage(const wchar_t* text, double seconds) override;
    void HideStatusMessage() override;
    void ScheduleApply(int second) override;
    void CancelDevelop() override;
    void HostButtonCommand() override;
    // The manager's own selection, else the one the canvas shows (none while it selects nothing).
    CDIBPtr UserSelection() override;
    // The program's help book, which the groups' Help button opens.
    const wchar_t* GetHelpFilePath() override { return m_helpFile.c_str(); }
    // The develop keys F and F11: the developed picture alone on the canvas's monitor.
    void ShowFullScreenPreview() override;
    int CopyDevelopedImageToClipboard() override;
    // The "Preview" pane shown is filtered at once; its zoom level is the bar's.
    int ShowPreviewBar(int show) override;
    int GetPreviewBarZoom() override;
    void SetPreviewBarZoom(int level) override;
    // The develop page's output profile reaches the canvas's display transform.
    int SetViewColorProfile(const wchar_t* profile) override { return m_surface.SetCanvasColorProfile(profile); }

    CViewerEditor& Editor() { return *m_editor; }
    bool DevelopOpen() const;

private:
    // Develop mode ends: the frame takes the result (the settings when `keep`) before the group goes.
    void EndDevelop(bool keep);

    IEditSurface& m_surface;
    std::unique_ptr<CViewerEditor> m_editor;
    std::wstring m_helpFile;
    bool m_initialized = false;
    bool m_discardDevelop = false;
};

class IViewerCommandHost;
class ViewerEditMode;

// The frame's side of the surface (in the frame's edit mode code).
class ViewerEditSurface : public IEditSurface {
public:
    ViewerEditSurface(IViewerCommandHost& host, ViewerEditMode& mode) : m_host(host), m_mode(mode) {}
    void ShowPicture(const CImagePtr& picture, int fullWidth) override;
    void ShowItemPicture() override;
    void SetPictureZoom(double zoom) override;
    double PictureZoom() override;
    wxSize PictureArea() override;
    wxSize PictureSize() override;
    wxWindow* EditPage() override;
    void RunCommand(int command) override;
    CLayerView* Canvas() override;
    CEditPanelDlg* Panel() override;
    CViewTabManager* ViewTabs() override;
    CEditPreviewBar* PreviewBar() override;
    int SetCanvasColorProfile(const wchar_t* profile) override;

private:
    IViewerCommandHost& m_host;
    ViewerEditMode& m_mode;
};

// The test event log's line `name` for a picture: its size, bit count and the colour at its
// centre (-1 each for a layout other than 8 or 24 bits).
void NotePictureEvent(const char* name, const CDIBPtr& picture);
