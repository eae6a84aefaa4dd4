// The pages of the main program's options dialog: which pages its tree holds, in which order and
// under which parent, the string that names each, the change bits each reports and the help
// context that each opens. The page windows are in ui/; this table needs none.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "Win/WinTypes.h"

// What a page is handed at construction beyond the options container.
enum OptionsPageExtra : unsigned {
    kPageTakesDataManager = 1,
    kPageTakesFrame = 2,         // the opener's IBrowser
    kPageTakesModeZero = 4,      // the colour management page's mode argument 0
    kPageTakesDialogParent = 8,  // its parent window is the options dialog itself
};

// Change bits that the pages OR into the dialog's change flags. The names say which page reports
// a bit; the conditional ones are reported only under the page's own condition.
enum OptionsChangeFlag : uint32_t {
    kChangeCalendar = 0x2,
    kChangeCategories = 0x4,
    kChangeDetails = 0x8,
    kChangeDither = 0x10,
    kChangeFolder = 0x20,
    kChangeBrowser = 0x40,  // the browser page and the quick search page
    kChangeBurnBasket = 0x80,
    kChangeDatabase = 0x200,
    kChangeDisplay = 0x501,
    kChangeFileManagement = 0x800,
    kChangeFileList = 0x1000,
    kChangeThumbnails = 0x2000,  // the thumbnail display and appearance pages
    kChangeUserInterface = 0x4000,
    kChangeViewer = 0x8000,
    kChangeViewerWindow = 0x10000,
    kChangeColorManagement = 0x20000,
    kChangeExcludedFolders = 0x40000,  // the excluded-folders dialog, outside the tree
    kChangeFileListConditional = 0x80000,
    kChangeDatabaseAlternative = 0x100000,  // reported by the catalog page instead of 0x200
    kChangeCompareColorPage = 0x200000,     // the compare colour-management page, outside the tree
    kChangeDisplayConditional2 = 0x400000,
    kChangeColorManagementConditional = 0x800000,
    kChangeDisplayConditional1 = 0x1000000,
    kChangePropertyPane = 0x2000000,
    kChangeOnline = 0x8000000,
};

// One row of the page table.
struct OptionsPageRow {
    const char* className;
    int pageNumber;    // the page's template number: its identity (initial, last page, help)
    UINT nameId;       // the string that names the page in the tree and the caption
    int parentRow;     // the row of the parent page; -1 for a root item
    unsigned extras;   // OptionsPageExtra bits
    uint32_t changeBits;
    DWORD helpContext;
    bool shallowScreensOnly;  // inserted only on screens of 16 bits per pixel or less
};

// The pages of the dialog in insertion order (20 rows).
std::span<const OptionsPageRow> OptionsPageTable();

// Page numbers the openers name.
inline constexpr int kBrowserOptionsPage = 126;
inline constexpr int kViewerOptionsPage = 129;
inline constexpr int kDitherOptionsPage = 132;

// The help context of every page number without a row, and of the help command without a page.
inline constexpr DWORD kDefaultOptionsHelpContext = 101000;
DWORD GetOptionsHelpContext(int pageNumber);

// Whether `row` belongs in the tree on a screen of `screenDepth` bits per pixel.
bool IsPageShownAtDepth(const OptionsPageRow& row, int screenDepth);

// The tree shows at most this many characters of a name (the tree's text buffer, terminator
// included); a longer name is cut.
inline constexpr int kOptionsTreeTextChars = 260;
std::wstring OptionsTreeText(const std::wstring& name, int bufferChars = kOptionsTreeTextChars);
