// The viewer's own editor: the least edit manager that runs edit and develop mode in the frame.
// Its edit view is the frame's image window, which shows the working picture at the edit view's
// zoom; its page in the edit panel runs the frame's quick edits, undo and the way back. The
// develop page shows the develop source and hands it back unchanged: the develop controls and
// the processor's rendering come with the develop page itself. Until the selection tools have
// their own page, the edit page's "Select" toggle draws rectangles on the canvas and keeps the
// selection mask that the canvas hands over.
#pragma once

#include <memory>

#include <wx/weakref.h>
#include <wx/window.h>

#include "Viewer/EditManager.h"

class CLayerView;
class wxButton;
class wxCommandEvent;
class wxStaticText;
class wxToggleButton;
struct EditMaskBuffer;

// What the editor works on: the frame's image window and edit panel.
class IEditSurface {
public:
    virtual ~IEditSurface() = default;
    // The working picture on the edit view; the item's own picture when it is that one.
    virtual void ShowPicture(const CImagePtr& picture) = 0;
    // The item's own picture again, at the zoom shown; nothing when the window shows it.
    virtual void ShowItemPicture() = 0;
    virtual void SetPictureZoom(double zoom) = 0;
    virtual double PictureZoom() = 0;
    virtual wxSize PictureArea() = 0;
    // The picture's size at zoom 1 (the item's page as the file holds it, whatever was decoded).
    virtual wxSize PictureSize() = 0;
    // The edit panel's page, the editor's controls' parent.
    virtual wxWindow* EditPage() = 0;
    // A command of the frame's menu, as if chosen there.
    virtual void RunCommand(int command) = 0;
    // The edit canvas while it shows the picture in the main pane; null otherwise.
    virtual CLayerView* Canvas() = 0;
};

class CViewerEditor : public IEditManager {
public:
    // The commands the edit page's buttons run (their menu items' ids), in the page's order.
    static constexpr int kPageCommands[] = {2097, 2672, 2311, 2195};

    explicit CViewerEditor(IEditSurface& surface);
    ~CViewerEditor() override;

    void Prepare(IHostAppCB* host, bool runsToEnd) override;
    void SetDisplayFlags(int, int) override {}
    // What arrived while held shows once the hold ends.
    void HoldRedraw(bool hold) override;
    bool OpenFilterGroup(const std::wstring& group, int page, int flag, int force) override;
    void CloseOpenFilter(int commit, int flag) override;

    bool IsBusy() override { return false; }
    bool RefusesNewSource() override { return false; }
    bool WantsSizedDevelopDecode() override { return false; }
    // The develop page has no controls yet: nothing it shows changes the settings.
    bool OpenFilterChangedSettings() override { return false; }
    bool HasChangedSettings() override { return false; }
    bool HasChangedDevelopSettings() override { return false; }
    bool MayEndEditMode() override { return true; }
    bool GetDevelopSettingsText(std::wstring&) override { return false; }

    void SetWorkingImage(const CImagePtr& image) override;
    void ClearImages() override;
    void DevelopModeSetSourceDIB(const CImagePtr& image, bool reduced) override;
    void DevelopModeNewImageArrived() override {}
    CImagePtr GetDevelopSource() override { return m_source; }
    CImagePtr GetDevelopedImage(int, int) override { return m_source; }
    void KeepPendingImage(const CImagePtr& image) override { DevelopModeSetSourceDIB(image, false); }
    void RearmSwitchTimer() override {}

    void SetEditViewZoom(double factor) override { m_surface.SetPictureZoom(factor); }
    int GetEditViewZoomPercent() override { return int(m_surface.PictureZoom() * 100 + 0.5); }
    double GetEditViewScale() override { return 1.0; }
    void ApplyEditViewFit(int mode) override;

    void ApplyOpenFilter() override {}
    void DropPreview() override {}
    void Refresh() override;

    bool DevelopPageOpen() const { return m_developOpen; }
    // The picture the edit view shows (the working one, or the develop source).
    const CImagePtr& ShownPicture() const { return m_developOpen ? m_source : m_working; }

    // The "Select" toggle: the canvas's rectangle tool (3) on, or its panning (tool 1) back; the
    // selection stays shown either way. A press of the toggle does the same.
    void SetSelecting(bool on);
    bool IsSelecting() const;
    // The selection the canvas shows, the last mask it handed over; null before the first use of
    // the toggle and after edit mode or the picture's size changed.
    const EditMaskBuffer* SelectionMask() const { return m_mask.get(); }

private:
    void BuildPage();
    void ShowPage();
    void Show(const CImagePtr& picture);
    // The canvas's selection of the canvas's picture: an empty mask of the picture's size when
    // there is none or it has another size.
    void FitSelection(CLayerView& canvas);
    // The canvas lets the mask go and pans again; the mask is freed.
    void EndSelection();
    void OnCanvasMessage(wxCommandEvent& event);

    IEditSurface& m_surface;
    IHostAppCB* m_host = nullptr;
    CImagePtr m_working, m_source;
    bool m_developOpen = false, m_holdRedraw = false;
    wxWindow* m_page = nullptr;
    wxStaticText* m_title = nullptr;
    wxButton* m_buttons[std::size(kPageCommands)]{};
    wxToggleButton* m_select = nullptr;
    std::unique_ptr<EditMaskBuffer> m_mask;
    // The canvas that shows m_mask and the page that gets its new masks: the frame destroys its
    // windows before the editor.
    wxWeakRef<wxWindow> m_maskCanvas, m_maskTarget;
};

class IViewerCommandHost;
class ViewerEditMode;

// The frame's side of the surface (in the frame's edit mode code).
class ViewerEditSurface : public IEditSurface {
public:
    ViewerEditSurface(IViewerCommandHost& host, ViewerEditMode& mode) : m_host(host), m_mode(mode) {}
    void ShowPicture(const CImagePtr& picture) override;
    void ShowItemPicture() override;
    void SetPictureZoom(double zoom) override;
    double PictureZoom() override;
    wxSize PictureArea() override;
    wxSize PictureSize() override;
    wxWindow* EditPage() override;
    void RunCommand(int command) override;
    CLayerView* Canvas() override;

private:
    IViewerCommandHost& m_host;
    ViewerEditMode& m_mode;
};
