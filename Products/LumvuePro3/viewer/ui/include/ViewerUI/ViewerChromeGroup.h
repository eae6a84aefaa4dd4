// The viewer's chrome commands and state: full screen and its steps, the bars (status bar, tool
// bar) and the filmstrip with their commands, the picture's background and its commands, and the
// pointer hidden in full screen.
#pragma once

#include <memory>
#include <vector>

#include <wx/gdicmn.h>

#include "Viewer/FrameChrome.h"
#include "ViewerUI/ViewerCommandGroup.h"

class IViewerCommandHost;
class Image;
class wxDisplayChangedEvent;
class wxMouseEvent;
class wxWindow;

class ViewerChromeGroup : public ViewerCommandGroup {
public:
    explicit ViewerChromeGroup(IViewerCommandHost& host);
    ~ViewerChromeGroup() override;

    const char* GroupName() const override { return "chrome"; }
    std::vector<ViewerCommandRange> CommandRanges() const override;
    bool OnCommand(int command) override;
    bool OnUpdate(wxUpdateUIEvent& event) override;

    // Enters or leaves full screen on the frame's monitor; `arrangeBars` records and hides the
    // bars on entry (0 re-applies the state and leaves the bars as they are).
    void SetFullScreen(bool on, bool arrangeBars = true);
    void OnToggleFullScreen();
    // Before the browser hands its items over: the bars, or full screen when it was left so.
    void PrepareShow(bool hideToolbarOnly);
    // Shows the frame for its first picture: the stored placement, full screen, the fit.
    void RestoreWindowAndShow();
    // A display change: the background is read again and full screen applied again.
    void OnDisplayChanged(wxDisplayChangedEvent& event);
    // The middle button toggles full screen.
    void OnMiddleDown(wxMouseEvent& event);

    bool IsBarShown(int bar) const;
    void ShowBar(int bar, bool show);
    // The filmstrip follows the list and the mode; it never shows in full screen.
    void UpdateFilmstrip(int selectMode);
    void SetFilmstripExpanded(bool expanded);
    bool IsFilmstripExpanded() const { return m_filmstripExpanded; }
    // The strip selects the current item, centred, without showing it again.
    void SelectInFilmstrip();

    void ApplyBackground(bool fullScreen);
    Image* BackgroundImage() const { return m_pBackgroundImage.get(); }

    // The pointer over the picture in full screen: hidden by timer 102, back on a move.
    void HidePointer();
    void ShowPointer();
    bool IsPointerHidden() const { return m_pointerHidden; }
    void OnViewerMouseMove(const wxPoint& point, bool shift);

private:
    void OnExitFullScreen();
    void OnToggleBar(int bar);
    void OnToggleFilmstrip();
    // `frozen` is set while the frame's redraw is off (the caller's guard thaws it).
    void RunChromeStep(ChromeStep step, bool enter, bool& frozen);
    void LoadBackgroundImage();
    void UseAsBackground();
    void RemoveBackground();

    IViewerCommandHost& m_host;
    // Full screen: the pointer hidden and where it was; the re-apply flag of a display change;
    // the last pointer seen during the automatic advance.
    bool m_pointerHidden = false;
    wxPoint m_hiddenAt;
    wxPoint m_lastAdvancePointer{-1, -1};
    bool m_reapplyFullScreen = false;
    bool m_filmstripExpanded = true;
    std::unique_ptr<Image> m_pBackgroundImage;
    std::vector<wxWindow*> m_listObjects;  // floating windows hidden when the viewer was left
};
