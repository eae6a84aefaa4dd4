/*
 * Answers lookups over one constant table of option pages: the table itself as a span, the help
 * context for a page number, and whether a page is offered at a given screen depth. Nothing
 * changes the table after compile time, so the functions can be called in any order. A separate
 * helper cuts a page name to fit a text buffer.
 */
#include "OptionsDialog/OptionsPageTable.h"

#include <array>

namespace {

// Row positions matter: where the fourth column isn't -1 it equals the index of another row (2
// browser, 4 file list, 17 viewer). Inserting or moving a row means adjusting that column too.
constexpr std::array<OptionsPageRow, 20> kRows = {{
    {"COptionsNewDisplayDlg", 136, 1016, -1, 0, kChangeDisplay, 101000, false},
    {"COptionsDisplayDitherDlg", kDitherOptionsPage, 1021, -1, 0, kChangeDither, 101000, true},
    {"COptionsNewBrowserDlg", kBrowserOptionsPage, 1014, -1, 0, kChangeBrowser, 102000, false},
    {"COptionsQuickSearchDlg", 10543, 143, 2, 0, kChangeBrowser, 102100, false},
    {"COptionsNewFilelistDlg", 135, 1027, -1, kPageTakesDataManager, kChangeFileList, 103000, false},
    {"COptionsNewThumbnailDisplayDlg", 124, 1029, 4, kPageTakesDataManager, kChangeThumbnails, 103100, false},
    {"COptionsThumbnailAppearance", 176, 1434, 4, 0, kChangeThumbnails, 103200, false},
    {"COptionsDetailsDlg", 138, 1031, 4, kPageTakesDataManager | kPageTakesDialogParent, kChangeDetails, 103300,
     false},
    {"COptionsNewUIDlg", 134, 1030, -1, kPageTakesFrame, kChangeUserInterface, 104000, false},
    {"COptionsFolderDlg", 151, 984, -1, 0, kChangeFolder, 105000, false},
    {"COptionsCategoriesDlg", 130, 1013, -1, 0, kChangeCategories, 106000, false},
    {"COptionsCalendarDlg", 131, 1012, -1, 0, kChangeCalendar, 107000, false},
    {"COptionsBurnBasketDlg", 10532, 103, -1, 0, kChangeBurnBasket, 109000, false},
    {"COptionsPropertyPaneDlg", 10546, 1033, -1, kPageTakesDataManager, kChangePropertyPane, 113000, false},
    {"COptionsNewFileMgmtDlg", 125, 1026, -1, 0, kChangeFileManagement, 108000, false},
    {"COptionsColorMgtDlg", 172, 1032, -1, kPageTakesModeZero, kChangeColorManagement, 111000, false},
    {"COptionsNewDatabaseDlg", 127, 1053, -1, kPageTakesFrame, kChangeDatabase, 110000, false},
    {"COptionsNewViewerDlg", kViewerOptionsPage, 1022, -1, 0, kChangeViewer, 112000, false},
    {"COptionsNewViewerWndDlg", 128, 1023, 17, 0, kChangeViewerWindow, 112100, false},
    {"COptionsLumvueOnlineDlg", 21908, 21905, -1, 0, kChangeOnline, 101000, false},
}};

}  // namespace

std::span<const OptionsPageRow> OptionsPageTable() { return kRows; }

DWORD GetOptionsHelpContext(int pageNumber) {
    for (const OptionsPageRow& row : kRows)
        if (row.pageNumber == pageNumber) return row.helpContext;
    return kDefaultOptionsHelpContext;
}

// A shallow-only row passes at 16 bits and below, so the dither page shows at 16 but not at 24.
bool IsPageShownAtDepth(const OptionsPageRow& row, int screenDepth) {
    return !row.shallowScreensOnly || screenDepth <= 16;
}

std::wstring OptionsTreeText(const std::wstring& name, int bufferChars) {
    // A size of 0 would make the room below -1, a huge size_t that lets the full name through. A
    // size of 5 leaves 4 characters plus the terminator.
    if (bufferChars <= 0) return {};
    const size_t room = size_t(bufferChars - 1);
    return name.size() > room ? name.substr(0, room) : name;
}
