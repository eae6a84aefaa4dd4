// The viewer frame's title and the panes' closing and visibility (the status bar is
// ViewerStatus's) ; full screen, the bars and the background are ViewerChromeGroup's.
#include <algorithm>
#include <array>
#include <filesystem>

#include <wx/artprov.h>
#include <wx/dcclient.h>
#include <wx/display.h>

#include "Chrome/UiColorScheme.h"
#include "ChromeUI/DockingPanes.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "ChromeUI/LumvueStatusBar.h"
#include "ChromeUI/UiDrawing.h"
#include "Data/DirEntry.h"
#include "Data/IconRef.h"
#include "Data/ItemQueries.h"
#include "Foundation/NumberFormat.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowPlacement.h"
#include "ImageDocument/Image.h"
#include "ImageLibUI/ImageView.h"
#include "Notify/ViewerUpdates.h"
#include "Options/BrowserOptions.h"
#include "Options/Options.h"
#include "Options/ViewerOptions.h"
#include "PropertiesUI/PropertyBar2.h"
#include "ViewerPanes/PaneRules.h"
#include "ViewerPanesUI/HistogramBar.h"
#include "ViewerPanesUI/ImageViewWnd.h"
#include "ViewerPanesUI/MagnifyBar.h"
#include "ViewerPanesUI/PageView.h"
#include "ViewerPanesUI/PlugInView.h"
#include "ViewerPanesUI/SurveyBar.h"
#include "ViewerUI/ViewModeToolbar.h"
#include "ViewerUI/RawProcessFileList.h"
#include "ViewerUI/ViewerThumbnailListWrapper.h"
#include "ViewerUI/Viewer.h"
#include "ImageLib/DIB.h"
#include "Win/WinTime.h"
#include "Win/WidePath.h"

// ---- Bars ------------------------------------------------------------------------------------

bool Viewer::PaneShown(wxWindow* pane) const {
    return pane && const_cast<wxAuiManager&>(m_manager).GetPane(pane).IsOk() &&
           const_cast<wxAuiManager&>(m_manager).GetPane(pane).IsShown();
}

bool Viewer::OnPaneClosed(wxWindow* pane) {
    if (pane && pane == m_wndViewModeToolbar && m_pOptions) m_pOptions->GetViewerOptions().Lock()->SetPaneVisible(kBarToolbar, 0);
    if (pane && pane == m_wndPageView) m_wndPageView->OnPaneClosed();
    return true;
}

void Viewer::ReleaseImageCache() {
    if (m_wndFilmstrip) m_wndFilmstrip->DeleteStrip();
    m_pImageCache = nullptr;
}

// ---- The keys ------------------------------------------------

void Viewer::OnFrameKeyUp(wxKeyEvent& event) {
    if (!IsShown()) {
        event.Skip();
        return;
    }
    switch (event.GetKeyCode()) {
        case WXK_SHIFT: m_status->UpdateLoadProgress(); break;
        case WXK_CONTROL: break;  // the view updates its pointer on its own key handling
        case 'P': m_status->SetPathKeyHeld(false); break;
        default: event.Skip(); break;
    }
}

// ---- Title --------------------------------------------------------------------

void Viewer::UpdateTitle() { SetTitle(m_status->Title()); }

// ---- Panes -----------------------------------------------------------------------------------

void Viewer::SyncPageView() {
    if (!m_wndPageView) return;
    const DirEntryRefCountPtr item = GetCurrentDirEntry();
    Image* image = m_pImageView ? m_pImageView->GetImage() : nullptr;
    PageViewFacts facts;
    facts.showsCurrentItem = item && m_wndPageView->IsShowingItem(item);
    facts.autoAdvanceRunning = m_advance->IsRunning();
    facts.pageCount = image ? image->GetPageCount() : 0;
    facts.animation = image && image->IsAnimated();
    facts.plugInViewShowsItem = PlugInViewShowsItem();
    facts.editMode = m_bEditMode;
    switch (SyncPageViewRule(facts)) {
        case PageViewSync::selectPage:
            if (m_pImageView) m_wndPageView->SelectPage(m_pImageView->GetShownPage());
            return;
        case PageViewSync::fillAndShowByOption: {
            m_wndPageView->ClearPages();
            const bool show = m_pOptions && m_pOptions->GetViewerOptions().Lock()->GetPaneVisible(kBarPageView) != 0;
            wxAuiPaneInfo& pane = m_manager.GetPane(m_wndPageView);
            pane.Show(show);
            if (pane.IsFloating()) pane.Dock();
            m_manager.Update();
            m_wndPageView->LoadPages(item);
            if (m_pImageView) m_wndPageView->SelectPage(m_pImageView->GetShownPage());
            return;
        }
        case PageViewSync::hide:
            m_wndPageView->ClearPages();
            if (PaneShown(m_wndPageView)) {
                m_manager.GetPane(m_wndPageView).Hide();
                m_manager.Update();
            }
            return;
    }
}
