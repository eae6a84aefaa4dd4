// The viewer's own editor: the least edit manager that runs edit and develop mode in the frame.
// Its edit view is the frame's image window, which shows the working picture at the edit view's
// zoom; its page in the edit panel runs the frame's quick edits, undo and the way back. The
// develop page shows the develop source and hands it back unchanged: the develop controls and
// the processor's rendering come with the develop page itself.
#pragma once

#include <wx/window.h>

#include "Viewer/EditManager.h"

class wxButton;
class wxStaticText;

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
};

class CViewerEditor : public IEditManager {
public:
    // The commands the edit page's buttons run (their menu items' ids), in the page's order.
    static constexpr int kPageCommands[] = {2097, 2672, 2311, 2195};

    explicit CViewerEditor(IEditSurface& surface) : m_surface(surface) {}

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

private:
    void BuildPage();
    void ShowPage();
    void Show(const CImagePtr& picture);

    IEditSurface& m_surface;
    IHostAppCB* m_host = nullptr;
    CImagePtr m_working, m_source;
    bool m_developOpen = false, m_holdRedraw = false;
    wxWindow* m_page = nullptr;
    wxStaticText* m_title = nullptr;
    wxButton* m_buttons[std::size(kPageCommands)]{};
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

private:
    IViewerCommandHost& m_host;
    ViewerEditMode& m_mode;
};
