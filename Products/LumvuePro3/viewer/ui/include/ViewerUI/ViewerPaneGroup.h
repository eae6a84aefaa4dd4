// The viewer's five panes (histogram, navigator, magnifier, properties, page view): their toggle
// commands and enable rules, what each shown pane is given of the picture, the page view that
// follows the pages of the current image, and a pane's closing. The panes themselves are the
// frame's windows, made with its layout.
#pragma once

#include "ViewerUI/ViewerCommandGroup.h"

class IViewerCommandHost;
class wxCommandEvent;
class wxWindow;

class ViewerPaneGroup : public ViewerCommandGroup {
public:
    explicit ViewerPaneGroup(IViewerCommandHost& host) : m_host(host) {}

    const char* GroupName() const override { return "pane"; }
    std::vector<ViewerCommandRange> CommandRanges() const override;
    bool OnCommand(int command) override;
    bool OnUpdate(wxUpdateUIEvent& event) override;

    // The magnifier's power one step (0.1 times) up or down, while the magnifier shows.
    void StepMagnifierPower(bool up);
    // Shows or hides the pane of a pane command (2088, 2310, 2313, 2314, 2351).
    void TogglePane(int command);
    bool PaneShown(wxWindow* pane);
    // The histogram pane gets the page the view shows; the navigator the picture and the zoom.
    void FeedHistogram();
    void FeedSurvey();
    // Every shown pane that follows the picture gets it.
    void FeedPanes();
    // The page-view pane follows the pages of the current image.
    void SyncPageView();
    // A pane was shown or hidden (EVT_VIEWER_PANE_SHOWN): the panes get the picture on the next turn.
    void OnPaneShown(wxCommandEvent& event);
    // A floating pane's window closes: the tool bar's entry is cleared. Always true.
    bool OnPaneClosed(wxWindow* pane);

private:
    IViewerCommandHost& m_host;
};
