// The browser frame's close-time save: what it runs, in order, before its window goes when the
// application closes its record.
#include "BrowserUI/Browser.h"
#include "BrowserUI/BrowserChrome.h"
#include "BrowserUI/BrowserListing.h"
#include "BrowserUI/BrowserPaneLayout.h"

#include "AppInterface/ILumvueApp.h"
#include "Browser/NavigationRules.h"
#include "BrowserUI/ImageBasket.h"
#include "ChromeUI/DockingPanes.h"
#include "Data/BrowseAndScanManager.h"
#include "FileListUI/FileListController.h"
#include "LumvueApp/CategoryAccelUpdater.h"
#include "Options/BrowserOptions.h"
#include "Options/Options.h"
#include "PropertiesUI/PropertyBar2.h"

// No pane extension docks in this frame yet, so the steps that close, hide and remove them
// have nothing to do; nor does the background engine keep a listener of the frame.
void CBrowser::CloseTimeSave() {
    m_closeSteps.clear();
    listing_->CancelBrowsing();
    m_closeSteps.push_back(CloseStep::kCancelWork);

    ILumvueApp* app = GetLumvueApp();
    const int dontShowEmbed = options_->GetBrowserOptions().Lock()->m_dontShowEmbedVykInfo;
    if (EmbedsCatalogInfoAtClose(app ? app->GetBrowserFrameCount() : 1, dontShowEmbed) && m_embedCatalogInfo) {
        m_embedCatalogInfo();
        m_closeSteps.push_back(CloseStep::kEmbedCatalogInfo);
    }

    // The category keys leave the key table; the private folder is no longer shown.
    chrome_->SetShortcuts(chrome_->UserShortcuts());
    for (const DockingPaneSpec& pane : DockingPanes())
        if (std::string_view(pane.name) == "PrivateFolders" && layout_->FindDockingPane(pane.name))
            layout_->ShowPaneQuietly(pane, false, false);
    m_closeSteps.push_back(CloseStep::kKeysAndPanes);

    m_taskPaneTimer.Stop();
    m_viewerFrameTimer.Stop();
    listing_->StopWatchingShownFolders();
    m_closeSteps.push_back(CloseStep::kTimersAndWatchers);

    if (layout_->IsFileListMaximized()) {
        layout_->MaximizeFileList(false);
        m_closeSteps.push_back(CloseStep::kFileListRestored);
    }

    // The layout saved while minimised stays the last real one.
    m_closedWithLayout = !m_bLayoutSavedMinimized;
    chrome_->Save(m_closedWithLayout);
    m_closeSteps.push_back(CloseStep::kChrome);

    if (propertyBar_) propertyBar_->SaveState();
    options_->SaveAll();
    m_closeSteps.push_back(CloseStep::kStates);

    // The workers end before the basket writes what they may still have touched. A basket never
    // shown this run leaves the stored one as it was.
    if (browseManager_) browseManager_->CancelAllAndWait();
    if (auto* basket = dynamic_cast<CImageBasketBar*>(layout_->FindDockingPane("ImageBasket")); basket && basket->GetBasket())
        basket->GetBasket()->SaveBasket();
    m_closeSteps.push_back(CloseStep::kWorkersAndBasket);
}
