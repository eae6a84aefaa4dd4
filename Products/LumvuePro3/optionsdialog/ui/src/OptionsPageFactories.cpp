/*
 * Connects page numbers with the functions that create the option pages. FindOptionsPageFactory
 * looks a number up in kPageFactories and returns a function; the page comes into being when the
 * caller calls that function with an OptionsPageContext. Each function picks from the context what
 * its page's constructor needs, and some also ask the application object for the global options.
 * Nothing is cached, so every call makes a new page.
 */
#include "AppInterface/ILumvueApp.h"
#include "OptionsDialogUI/OptionsBurnBasketDlg.h"
#include "OptionsDialogUI/OptionsCalendarDlg.h"
#include "OptionsDialogUI/OptionsColorMgtDlg.h"
#include "OptionsDialogUI/OptionsDetailsDlg.h"
#include "OptionsDialogUI/OptionsDisplayDitherDlg.h"
#include "OptionsDialogUI/OptionsDlg.h"
#include "OptionsDialogUI/OptionsFolderDlg.h"
#include "OptionsDialogUI/OptionsLumvueOnlineDlg.h"
#include "OptionsDialogUI/OptionsNewBrowserDlg.h"
#include "OptionsDialogUI/OptionsNewDatabaseDlg.h"
#include "OptionsDialogUI/OptionsNewUIDlg.h"
#include "OptionsDialogUI/OptionsNewDisplayDlg.h"
#include "OptionsDialogUI/OptionsNewFileMgmtDlg.h"
#include "OptionsDialogUI/OptionsNewFilelistDlg.h"
#include "OptionsDialogUI/OptionsNewThumbnailDisplayDlg.h"
#include "OptionsDialogUI/OptionsNewViewerDlg.h"
#include "OptionsDialogUI/OptionsNewViewerWndDlg.h"
#include "OptionsDialogUI/OptionsPropertyPaneDlg.h"
#include "OptionsDialogUI/OptionsThumbnailAppearance.h"

namespace {

// The program's pages by number. A page that lands puts its factory on its line; a page without
// one is left out of the tree.
struct PageFactoryEntry {
    int pageNumber;
    // A plain function pointer, so an entry carries no state: whatever a page needs must come
    // through the context or the application object. The result is a raw pointer to a page made
    // with new.
    COptionsDlgTemplate* (*make)(const OptionsPageContext&);
};
COptionsDlgTemplate* MakeFileListPage(const OptionsPageContext& c) {
    return new COptionsNewFilelistDlg(c.options, c.dataManager);
}
COptionsDlgTemplate* MakeThumbnailDisplayPage(const OptionsPageContext& c) {
    return new COptionsNewThumbnailDisplayDlg(c.options, c.dataManager);
}
COptionsDlgTemplate* MakeThumbnailAppearancePage(const OptionsPageContext& c) {
    return new COptionsThumbnailAppearance(c.options);
}
// The global options are not part of the context but come from the application object. When there
// is none, the page is still made and receives null for them.
COptionsDlgTemplate* MakeDisplayPage(const OptionsPageContext& c) {
    ILumvueApp* app = GetLumvueApp();
    return new COptionsNewDisplayDlg(c.options, app ? app->GetGlobalOptions() : nullptr);
}
COptionsDlgTemplate* MakeDitherPage(const OptionsPageContext& c) { return new COptionsDisplayDitherDlg(c.options); }
COptionsDlgTemplate* MakeViewerPage(const OptionsPageContext& c) { return new COptionsNewViewerDlg(c.options); }
COptionsDlgTemplate* MakeViewerWindowPage(const OptionsPageContext& c) {
    return new COptionsNewViewerWndDlg(c.options);
}
// The one factory that hands the dialog itself to its page.
COptionsDlgTemplate* MakeColorMgtPage(const OptionsPageContext& c) {
    return new COptionsColorMgtDlg(c.dialog, c.options, 0);
}
COptionsDlgTemplate* MakeBrowserPage(const OptionsPageContext& c) {
    ILumvueApp* app = GetLumvueApp();
    return new COptionsNewBrowserDlg(c.options, app ? app->GetGlobalOptions() : nullptr);
}
COptionsDlgTemplate* MakeDetailsPage(const OptionsPageContext& c) {
    return new COptionsDetailsDlg(c.options, c.dataManager);
}
COptionsDlgTemplate* MakeUIPage(const OptionsPageContext& c) { return new COptionsNewUIDlg(c.options, c.frame); }
COptionsDlgTemplate* MakeFolderPage(const OptionsPageContext& c) { return new COptionsFolderDlg(c.options); }
// This page's class is implemented next to COptionsPropertyPaneDlg, in OptionsPropertyPaneDlg.cpp.
COptionsDlgTemplate* MakeQuickSearchPage(const OptionsPageContext& c) { return new COptionsQuickSearchDlg(c.options); }
COptionsDlgTemplate* MakeFileMgmtPage(const OptionsPageContext& c) { return new COptionsNewFileMgmtDlg(c.options); }
COptionsDlgTemplate* MakePropertyPanePage(const OptionsPageContext& c) {
    return new COptionsPropertyPaneDlg(c.options, c.dataManager);
}
COptionsDlgTemplate* MakeCategoriesPage(const OptionsPageContext& c) { return new COptionsCategoriesDlg(c.options); }
COptionsDlgTemplate* MakeCalendarPage(const OptionsPageContext& c) { return new COptionsCalendarDlg(c.options); }
COptionsDlgTemplate* MakeBurnBasketPage(const OptionsPageContext& c) { return new COptionsBurnBasketDlg(c.options); }
// Needs the most of all the pages here: the options, the global options, which may be null, and
// the frame.
COptionsDlgTemplate* MakeDatabasePage(const OptionsPageContext& c) {
    ILumvueApp* app = GetLumvueApp();
    return new COptionsNewDatabaseDlg(c.options, app ? app->GetGlobalOptions() : nullptr, c.frame);
}
COptionsDlgTemplate* MakeOnlinePage(const OptionsPageContext& c) { return new COptionsLumvueOnlineDlg(c.options); }
// The order has no meaning for the lookup, which goes by number: 128 finds MakeViewerWindowPage
// wherever it stands. Numbers should stay unique, because the first match with a factory wins and
// a later one would never be reached.
const PageFactoryEntry kPageFactories[] = {
    {136, MakeDisplayPage},   {132, MakeDitherPage}, {126, MakeBrowserPage}, {10543, MakeQuickSearchPage}, {135, MakeFileListPage},
    {124, MakeThumbnailDisplayPage},   {176, MakeThumbnailAppearancePage}, {138, MakeDetailsPage}, {134, MakeUIPage},   {151, MakeFolderPage},
    {130, MakeCategoriesPage},   {131, MakeCalendarPage}, {10532, MakeBurnBasketPage}, {10546, MakePropertyPanePage}, {125, MakeFileMgmtPage},
    {172, MakeColorMgtPage},   {127, MakeDatabasePage}, {129, MakeViewerPage}, {128, MakeViewerWindowPage},   {21908, MakeOnlinePage},
};

}  // namespace

// Walks the table from the start and skips entries whose factory is null, so such a page looks the
// same to the caller as one that is not listed.
OptionsPageFactory FindOptionsPageFactory(int pageNumber) {
    for (const PageFactoryEntry& entry : kPageFactories)
        if (entry.pageNumber == pageNumber && entry.make) return entry.make;
    // An unknown number is an ordinary result and not an error; the caller has to test for null
    // before calling.
    return nullptr;
}
