// The browser frame's preview pane: the frame's current item, loaded once the user has stayed on
// it for the preview delay (so that moving quickly through the list decodes only the item the user
// stops on), decoded on the image view's loader thread while the item's thumbnail stands in.
#pragma once

#include <memory>

#include <wx/timer.h>
#include <wx/window.h>

#include "ChromeUI/DockingPanes.h"
#include "Data/DirEntryRefCountPtr.h"
#include "Foundation/Observer.h"

class IBrowser;
class ImageView;

// The control's timers and its image view's decode-ended message.
inline constexpr int kPreviewDelayTimer = 1025;
inline constexpr int kPreviewResizeTimer = 1026;
inline constexpr int kPreviewDecodeEndedMessage = 1123;

// The image view of the pane with its load timers.
class CPreviewCtrl : public wxWindow {
public:
    // `frame` (may be null) gives the options, the thumbnails and the viewer.
    CPreviewCtrl(wxWindow* parent, IBrowser* frame);
    ~CPreviewCtrl() override;

    // The item to show: without `force` the item already shown changes nothing; else the delay
    // timer starts and the item loads when it fires. `immediate` only restarts the short timer
    // that reloads the shown item at the control's new size. True when a load was scheduled.
    bool Update(const DirEntryRefCountPtr& item, bool force, bool immediate);
    const DirEntryRefCountPtr& GetItem() const { return m_item; }
    // Drops the image (no file stays open) and stops the timers; `hide` hides the image view.
    void Empty(bool hide);
    ImageView& GetImageView() { return *m_view; }
    // The loads begun so far (each a document opened for the view).
    int LoadCount() const { return m_loads; }
    // The "PreviewMode" zoom: 0 to 3 fixed factors 1, 1/2, 1/4, 1/8; 4 fits the client area.
    void ApplyZoom();
    // Centres the image view's window at the zoomed image's size within the client area.
    void LayoutViews();
    // The frame's colour manager prepares the shown image when colour management of previews is
    // on: the view then paints through its display transform.
    void ApplyColorManagement();

private:
    void Load();
    void OnTimer(wxTimerEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnDecodeEnded(wxCommandEvent& event);
    void OnDoubleClick(wxMouseEvent& event);
    int PreviewMode() const;
    int PreviewDelay() const;
    bool ShowPlaceholder() const;

    IBrowser* m_frame;
    std::unique_ptr<ImageView> m_view;
    DirEntryRefCountPtr m_item;
    bool m_loaded = false;  // the image view holds the item's image
    int m_loads = 0;
    wxTimer m_delayTimer{this, kPreviewDelayTimer};
    wxTimer m_resizeTimer{this, kPreviewResizeTimer};
};

// The docking pane: follows the frame's current item (the frame adds it to its observers).
// Notifications may come from any thread; one from another thread is copied and handled on the
// pane's own thread.
class CPreviewBar : public CLumvueDockingControlBar, public Observer {
public:
    CPreviewBar(wxWindow* parent, IBrowser* frame);
    ~CPreviewBar() override;

    int32_t Update(Observable* source, UpdateType* update) override;
    // The frame's current item for the pane; it loads after the delay.
    void SetCurrentItem(const DirEntryRefCountPtr& item, bool force);
    const DirEntryRefCountPtr& GetCurrentItem() const { return m_current; }
    // Null until the pane was first shown.
    CPreviewCtrl* GetPreviewCtrl() const { return m_ctrl; }

protected:
    void CreateContent() override;

private:
    void OnCurrentItem(const DirEntryRefCountPtr& item);
    void OnDeleted(const class CDirRefTable& items);
    void OnChanged(const class CDirRefTable& items);

    IBrowser* m_frame;
    CPreviewCtrl* m_ctrl = nullptr;
    DirEntryRefCountPtr m_current;
};
