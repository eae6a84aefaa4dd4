// The viewer's five panes: their toggle commands, what each shown pane is given of the picture,
// the page view's pages and a pane's closing.
#include "ViewerUI/ViewerPaneGroup.h"

#include <wx/aui/framemanager.h>

#include "Data/DirEntry.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIB.h"
#include "ImageLibUI/ImageView.h"
#include "Options/Options.h"
#include "Options/ViewerOptions.h"
#include "Viewer/AutoAdvance.h"
#include "Viewer/ViewerModes.h"
#include "Viewer/ViewerRules.h"
#include "Viewer/ZoomSteps.h"
#include "ViewerPanes/PaneRules.h"
#include "Foundation/TestEvents.h"
#include "ViewerPanesUI/HistogramBar.h"
#include "ViewerPanesUI/MagnifyBar.h"
#include "ViewerPanesUI/PageView.h"
#include "ViewerPanesUI/SurveyBar.h"
#include "ViewerUI/Viewer.h"
#include "ViewerUI/ViewerCommandHost.h"
#include "ViewerUI/ViewModeToolbar.h"

std::vector<ViewerCommandRange> ViewerPaneGroup::CommandRanges() const {
    return SingleCommands({kViewerHistogramCommand, kViewerSurveyCommand, kViewerMagnifierCommand,
                           kViewerPropertiesCommand, kViewerPageViewCommand, kViewerMagnifierPowerDownCommand,
                           kViewerMagnifierPowerUpCommand});
}

bool ViewerPaneGroup::OnCommand(int command) {
    if (command == kViewerMagnifierPowerDownCommand || command == kViewerMagnifierPowerUpCommand) {
        StepMagnifierPower(command == kViewerMagnifierPowerUpCommand);
        return true;
    }
    TogglePane(command);
    return true;
}

void ViewerPaneGroup::StepMagnifierPower(bool up) {
    // The power belongs to the glass on the screen: a hidden magnifier keeps its own.
    auto* magnifier = dynamic_cast<CMagnifyBar*>(m_host.PaneWindow(kViewerMagnifierCommand));
    if (!magnifier || !PaneShown(magnifier) || !magnifier->GetSettings()) return;
    up ? magnifier->ZoomIn() : magnifier->ZoomOut();
    test_events::Event("magnifier power").Add("power", magnifier->GetSettings()->Slider()->GetValue());
}

bool ViewerPaneGroup::OnUpdate(wxUpdateUIEvent& event) {
    const int command = event.GetId();
    switch (command) {
        case kViewerHistogramCommand:
        case kViewerSurveyCommand:
        case kViewerMagnifierCommand:
        case kViewerPropertiesCommand:
        case kViewerPageViewCommand: {
            PaneCommandFacts facts;
            facts.editMode = m_host.Modes().editMode;
            facts.plugInViewShowsItem = m_host.PlugInViewShowsItem();
            facts.hasCurrentItem = m_host.CurrentItem() != nullptr;
            Image* image = m_host.GetImageView() ? m_host.GetImageView()->GetImage() : nullptr;
            facts.hasCurrentImage = image != nullptr;
            facts.pageCount = image ? image->GetPageCount() : 0;
            facts.autoAdvanceRunning = m_host.Advance().IsRunning();
            facts.paneShown = PaneShown(m_host.PaneWindow(command));
            const CommandState state = PaneCommandState(command, facts);
            // Without a picture the page view has nothing to show: disabled rather than left as it was.
            event.Enable(state.update && state.enabled);
            event.Check(state.update && state.checked);
            break;
        }
        // The steps have no rule of their own: without a shown magnifier they do nothing.
        case kViewerMagnifierPowerDownCommand:
        case kViewerMagnifierPowerUpCommand: event.Enable(true); break;
        default: return false;
    }
    return true;
}

bool ViewerPaneGroup::PaneShown(wxWindow* pane) {
    return pane && m_host.Manager().GetPane(pane).IsOk() && m_host.Manager().GetPane(pane).IsShown();
}

bool ViewerPaneGroup::OnPaneClosed(wxWindow* pane) {
    if (pane && pane == m_host.ViewModeToolbar() && m_host.Options()) m_host.Options()->GetViewerOptions().Lock()->SetPaneVisible(kBarToolbar, 0);
    if (pane && pane == m_host.PageView()) m_host.PageView()->OnPaneClosed();
    return true;
}

void ViewerPaneGroup::SyncPageView() {
    if (!m_host.PageView()) return;
    const DirEntryRefCountPtr item = m_host.CurrentItem();
    Image* image = m_host.GetImageView() ? m_host.GetImageView()->GetImage() : nullptr;
    PageViewFacts facts;
    facts.showsCurrentItem = item && m_host.PageView()->IsShowingItem(item);
    facts.autoAdvanceRunning = m_host.Advance().IsRunning();
    facts.pageCount = image ? image->GetPageCount() : 0;
    facts.animation = image && image->IsAnimated();
    facts.plugInViewShowsItem = m_host.PlugInViewShowsItem();
    facts.editMode = m_host.Modes().editMode;
    switch (SyncPageViewRule(facts)) {
        case PageViewSync::selectPage:
            if (m_host.GetImageView()) m_host.PageView()->SelectPage(m_host.GetImageView()->GetShownPage());
            return;
        case PageViewSync::fillAndShowByOption: {
            m_host.PageView()->ClearPages();
            const bool show = m_host.Options() && m_host.Options()->GetViewerOptions().Lock()->GetPaneVisible(kBarPageView) != 0;
            wxAuiPaneInfo& pane = m_host.Manager().GetPane(m_host.PageView());
            pane.Show(show);
            if (pane.IsFloating()) pane.Dock();
            m_host.Manager().Update();
            m_host.PageView()->LoadPages(item);
            if (m_host.GetImageView()) m_host.PageView()->SelectPage(m_host.GetImageView()->GetShownPage());
            return;
        }
        case PageViewSync::hide:
            m_host.PageView()->ClearPages();
            if (PaneShown(m_host.PageView())) {
                m_host.Manager().GetPane(m_host.PageView()).Hide();
                m_host.Manager().Update();
            }
            return;
    }
}

void ViewerPaneGroup::TogglePane(int command) {
    wxWindow* window = m_host.PaneWindow(command);
    if (!window || !PaneToggleActs(command, m_host.Modes().editMode, m_host.Advance().IsRunning())) return;
    // The magnifier needs a picture in the view.
    if (command == kViewerMagnifierCommand && !(m_host.GetImageView() && m_host.GetImageView()->GetImage())) return;
    wxAuiPaneInfo& pane = m_host.Manager().GetPane(window);
    const bool show = !pane.IsShown();
    const int bar = command == kViewerHistogramCommand    ? kBarHistogram
                    : command == kViewerSurveyCommand     ? kBarSurvey
                    : command == kViewerMagnifierCommand  ? kBarMagnifier
                    : command == kViewerPropertiesCommand ? kBarProperties
                                                          : kBarPageView;
    if (m_host.Options()) m_host.Options()->GetViewerOptions().Lock()->SetPaneVisible(bar, show ? 1 : 0);
    pane.Show(show);
    m_host.Manager().Update();
    if (!show) return;
    if (command == kViewerHistogramCommand) FeedHistogram();
    if (command == kViewerSurveyCommand) FeedSurvey();
    if (command == kViewerPageViewCommand) SyncPageView();
}

void ViewerPaneGroup::FeedHistogram() {
    CHistogramBar* histogram = m_host.ShownHistogramBar();
    if (!histogram || !m_host.GetImageView()) return;
    Image* image = m_host.GetImageView()->GetImage();
    // The page the view shows, once the view's decode no longer writes into it.
    if (!image || m_host.GetImageView()->IsDecodeThreadRunning()) return;
    const CDIBPtr page = image->GetPageDIB(m_host.GetImageView()->GetShownPage());
    if (!page.IsNull()) histogram->SetImage(page);
}

void ViewerPaneGroup::FeedSurvey() {
    CSurveyBar* survey = m_host.ShownSurveyBar();
    if (!survey || !m_host.GetImageView()) return;
    // Like the histogram, the navigator takes the picture once the decode no longer writes into it.
    if (m_host.GetImageView()->GetImage() && !m_host.GetImageView()->IsDecodeThreadRunning()) survey->UpdateSurvey();
    survey->SetZoom(ZoomPercentOf(m_host.GetImageView()->GetZoom()));
    survey->Refresh();
}

void ViewerPaneGroup::FeedPanes() {
    FeedHistogram();
    FeedSurvey();
}

void ViewerPaneGroup::OnPaneShown(wxCommandEvent& event) {
    // The histogram pane was shown or hidden (the layout is being updated: never update it from
    // here): the pane gets the shown page on the next turn.
    if (event.GetInt()) m_host.Frame().CallAfter([this] { FeedPanes(); });
    event.Skip();
}
