// The browser frame's preview pane: the frame's current item, loaded once the user has stayed on
// it for the preview delay (so that moving quickly through the list decodes only the item the user
// stops on), decoded on the image view's loader thread while the item's thumbnail stands in, with
// an info area of the picture's histogram and a few of its photo fields.
#pragma once

#include <memory>

#include <wx/gdicmn.h>
#include <wx/timer.h>
#include <wx/window.h>

#include "Browser/ViewCommands.h"
#include "ChromeUI/DockingPanes.h"
#include "Data/DirEntryRefCountPtr.h"
#include "Foundation/Observer.h"
#include "ImageLibUI/ImageView.h"

class CDirRefTable;
class CLumvueColorManager;
class CPlugInView;
class CPreviewCtrl;
class CPreviewInfoCtrl;
class IBrowser;

// The control's timers and its image view's decode-ended message.
inline constexpr int kPreviewDelayTimer = 1025;
inline constexpr int kPreviewResizeTimer = 1026;
inline constexpr int kPreviewDecodeEndedMessage = 1123;
// The pane's menus in the bundle: its context menu and the info area's.
inline constexpr int kPreviewContextMenu = 404;
inline constexpr int kPreviewInfoMenu = 21288;
// The option groups whose change makes the preview read its settings again.
inline constexpr uint32_t kPreviewOptionFlags = 0x24400u | 0x50u;
// The one of them the frame sends after a change of the preview's own settings.
inline constexpr uint32_t kPreviewSettingsChanged = 0x4000u;

// Where the pane puts its control and its info area. `infoMode` is "PreviewShowInfoImage" (0 image
// only, 1 info only, 2 both); `below` is "PreviewInfoPosition" 1.
struct PreviewPaneLayout {
    wxRect control;
    wxRect info;
    bool infoShown = false;
};
PreviewPaneLayout LayOutPreviewPane(int infoMode, bool below, const wxSize& client);
wxSize PreviewPaneMinSize(int infoMode, bool below);
// The image window centred in the control: the zoomed size clipped to the client area, one pixel
// lower when its height is the decoded height plus one (a rounding that would show a blank row).
wxRect PreviewImageRect(const wxSize& zoomed, int decodedHeight, const wxSize& client);

// Follows the frame's current item for a preview control; the frame adds it to its observers.
// Notifications may come from any thread: one from another thread is copied and handled on the
// control's thread, one on the user-interface thread acts at once (so that the views let go of a
// file before the frame's file operation goes on).
class CPreviewOwner : public Observer {
public:
    explicit CPreviewOwner(IBrowser* frame) : m_frame(frame) {}
    virtual ~CPreviewOwner();
    CPreviewOwner(const CPreviewOwner&) = delete;
    CPreviewOwner& operator=(const CPreviewOwner&) = delete;

    int32_t Update(Observable* source, UpdateType* update) override;
    // The decode of the control's image ended (or the image went).
    virtual void OnImageLoaded() {}
    // The option groups in `mask` changed.
    virtual void OnOptionsChanged(uint32_t mask);
    // The current item was set; the control schedules its load.
    virtual void OnItemSet(bool force);

    // Stores the item, then OnItemSet.
    void SetCurrentItem(const DirEntryRefCountPtr& item, bool force);
    const DirEntryRefCountPtr& GetCurrentItem() const { return m_current; }
    // The frame's current item for the focused pane, without force.
    void RefreshItem();
    // The private folder closed: an item shown from it gives way to the frame's current item.
    void LeavePrivateItem();
    // Menu 404 at `at` (in `window`'s coordinates) with the "PreviewMode" entry checked; its
    // commands go to the frame window.
    void ShowContextMenu(wxWindow* window, const wxPoint& at);
    IBrowser* GetFrame() const { return m_frame; }
    CPreviewCtrl* GetPreviewCtrl() const { return m_ctrl; }

protected:
    // The window that hands notifications from other threads over to the user-interface thread.
    virtual wxWindow* NoticeWindow() const = 0;

    IBrowser* m_frame;
    CPreviewCtrl* m_ctrl = nullptr;  // a child window of the owner's window: goes with it
    DirEntryRefCountPtr m_current;
    DirEntryRefCountPtr m_remembered;  // the last item a selection change carried

private:
    struct Notice;
    void Handle(const Notice& notice);
    void OnDeleted(const CDirRefTable& items);
    void OnChanged(const CDirRefTable& items);
};

// The control's image view: paints through the display transform of the frame's colour manager
// while colour management of previews is on.
class CPreviewImageView : public ImageView {
public:
    CPreviewImageView(wxWindow* parent, CLumvueColorManager* colors);
    void SetColorManager(CLumvueColorManager* colors) { m_colors = colors; }
    // Prepares the shown image's source colour space and takes the manager's display transform,
    // or paints unmanaged when previews are not colour managed.
    void PrepareColours();

private:
    CLumvueColorManager* m_colors;
};

// The image view and the plug-in view of the pane with its load timers.
class CPreviewCtrl : public wxWindow {
public:
    // `frame` (may be null) gives the options, the thumbnails and the viewer; `owner` the item.
    CPreviewCtrl(wxWindow* parent, IBrowser* frame, CPreviewOwner* owner);
    ~CPreviewCtrl() override;

    // Schedules a load of the owner's current item: without `force` the item already shown
    // changes nothing; else the delay timer starts and the item loads when it fires. `immediate`
    // only restarts the short timer that reloads the shown item at the control's new size. True
    // when a load was scheduled.
    bool Update(bool force, bool immediate);
    const DirEntryRefCountPtr& GetItem() const { return m_item; }
    // Drops the image and the plug-in's item (no file stays open) and stops the timers; `hide`
    // hides the image view.
    void Empty(bool hide);
    CPreviewImageView& GetImageView() { return *m_view; }
    CPlugInView* GetPlugInView() const { return m_plugIn; }
    // The loads begun so far (each a document opened for the view).
    int LoadCount() const { return m_loads; }
    // The settings again: display options, zoom, layout.
    void ApplySettings();
    // The "PreviewMode" zoom: 0 to 3 fixed factors 1, 1/2, 1/4, 1/8; 4 fits the client area.
    void ApplyZoom();
    // Centres the image view's window (PreviewImageRect); the plug-in view covers the client area.
    void LayoutViews();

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
    CPreviewOwner* m_owner;
    std::unique_ptr<CPreviewImageView> m_view;
    CPlugInView* m_plugIn = nullptr;
    DirEntryRefCountPtr m_item;
    int m_loads = 0;
    wxTimer m_delayTimer{this, kPreviewDelayTimer};
    wxTimer m_resizeTimer{this, kPreviewResizeTimer};
};

// The docking pane: the control and, by "PreviewShowInfoImage", the info area beside or below it.
class CPreviewBar : public CLumvueDockingControlBar, public CPreviewOwner {
public:
    CPreviewBar(wxWindow* parent, IBrowser* frame);
    ~CPreviewBar() override;
    // Both the notification and the window's repaint.
    using CPreviewOwner::Update;
    using CLumvueDockingControlBar::Update;

    void OnImageLoaded() override;
    void OnOptionsChanged(uint32_t mask) override;
    void OnItemSet(bool force) override;

    // Null until the pane was first shown (the info area also until the info mode asks for it).
    CPreviewInfoCtrl* GetInfoCtrl() const { return m_info; }
    int GetInfoMode() const { return m_infoMode; }
    bool IsInfoBelow() const { return m_infoBelow; }
    // Places the control and the info area by the info mode (and sets the minimum size).
    void LayoutPane();

protected:
    void CreateContent() override;
    wxWindow* NoticeWindow() const override { return const_cast<CPreviewBar*>(this); }

private:
    void ReadInfoMode();
    void EnsureInfoCtrl();

    CPreviewInfoCtrl* m_info = nullptr;
    int m_infoMode = 2;
    bool m_infoBelow = true;
};
