// The comparison window's rules without windows: the commands it shows and when they are enabled
// or checked, its title, and where it opens.
#pragma once

#include <string>
#include <vector>

// The window's own commands (the slot tool bars share the zoom ids).
inline constexpr int kCompareSinglePaneCommand = 2164, kCompareTwoPanesCommand = 2165, kCompareThreePanesCommand = 2166,
                     kCompareFourPanesCommand = 2167;
inline constexpr int kCompareZoomInCommand = 2238, kCompareZoomOutCommand = 2239;
inline constexpr int kCompareActualSizeCommand = 2254, kCompareFitWidthCommand = 2300,
                     kCompareFitHeightCommand = 2301, kCompareFitPaneCommand = 2253;
inline constexpr int kCompareZoomLockCommand = 2277, kComparePanLockCommand = 2160;
inline constexpr int kCompareNextCommand = 1992, kComparePreviousCommand = 1993;
inline constexpr int kCompareRemoveCommand = 2255, kCompareCloseCommand = 2326;
inline constexpr int kCompareHistogramCommand = 2088, kCompareUnderExposureCommand = 2093,
                     kCompareOverExposureCommand = 2095;
// The histograms' channels, in the order the histograms take them: grey, red, green, blue.
inline constexpr int kCompareHistGreyCommand = 2089, kCompareHistRedCommand = 2090, kCompareHistGreenCommand = 2091,
                     kCompareHistBlueCommand = 2092;
inline constexpr int kComparePrevNextButtonsCommand = 10385, kCompareColorManagementCommand = 10387;
inline constexpr int kCompareFirstRatingCommand = 2114, kCompareLastRatingCommand = 2119;
inline constexpr int kCompareToggleTickCommand = 2489, kCompareToggleStripTagCommand = 12210;
inline constexpr int kCompareTextStripsCommand = 2351;
inline constexpr int kCompareDeleteCommand = 2261, kCompareZoomToCommand = 2302, kCompareDifferenceCommand = 10419;
inline constexpr int kComparePropertiesPanelCommand = 10422, kCompareDisplayFieldsCommand = 2490;
// The zoom commands stop at 1 % and 10000 %.
inline constexpr double kCompareMinZoomPercent = 1.0, kCompareMaxZoomPercent = 10000.0;

// What the update rules look at.
struct ComparatorState {
    int itemCount = 0;
    int paneCount = 0;
    bool singlePane = false;
    int activePane = -1;      // -1: none (or outside the shown panes)
    int activeItem = -1;      // the item the active pane shows; -1: none
    double activeZoom = 0.0;  // percent
    int zoomMode = 3;
    bool zoomLock = true, panLock = false;
    bool hasNext = false, hasPrevious = false;  // the active pane can step
    bool histogram = false, underExposureWarning = false, overExposureWarning = false;
    bool histGrey = true, histRed = false, histGreen = false, histBlue = false;
    bool prevNextButtons = true;  // the panes show their previous/next button bars
    bool textStrips = false;  // the panes show their text strips
    bool activeLocked = false;  // the active pane's item is in a read-only place
    int activeRating = 0;
    bool activeTicked = false;  // the active pane's item is ticked in the strip
    bool differenceReady = false;  // two panes hold decoded 24-bit pictures of one size
    bool propertiesPanel = false;  // the properties panel is shown
};

struct CommandUpdate {
    bool enabled = true;
    int checked = -1;  // -1: the command is not a check item
    bool operator==(const CommandUpdate&) const = default;
};

// The enable and check state of `command`; unknown commands are enabled.
CommandUpdate UpdateComparatorCommand(int command, const ComparatorState& state);

// The window's title: `base`, then " - name (zoom%)" while a pane shows an item; "*" follows the
// name of an item with a saved original, and `offline` the name of an item that is offline.
std::wstring ComparatorTitle(const std::wstring& base, const std::wstring& name, bool savedOriginal, bool offline,
                             const std::wstring& offlineText, double zoomPercent);

// The item of a slot once `removed` left the list: later items move down one, the removed one
// leaves its slot empty (-1).
int ItemAfterRemoval(int item, int removed);

// The window's keys: a key code (letters in upper case, digits as characters, or the toolkit's
// codes the caller passes in), whether Ctrl or Shift is held, and the command.
struct CompareKey {
    int key;
    bool ctrl = false, shift = false;
    int command;
};
// The caller gives the toolkit's codes of Delete, Escape, Page Up and Page Down.
std::vector<CompareKey> ComparatorKeys(int deleteKey, int escapeKey, int pageUpKey, int pageDownKey);

// What the zoom dialog's OK does: the zoom mode it leaves (choices 0 to 3 are the modes) and the
// percentage it gives the panes (0: none). A custom percentage of 0 changes no zoom.
struct ZoomDialogOutcome {
    int zoomMode = 3;
    double percent = 0.0;
    bool operator==(const ZoomDialogOutcome&) const = default;
};
ZoomDialogOutcome ZoomFromDialog(int choice, double factor);

// The items a finish keeps, in order: the ticked ones.
std::vector<int> ItemsKeptByFinish(const std::vector<bool>& ticked);

// The flags of a delete request (bypass the trash 2, no question 4, no read-only question 16).
// A permanent delete always asks: Ctrl spares the question only when the file goes to the trash.
inline constexpr int kDeletePermanent = 2, kDeleteNoConfirm = 4, kDeleteNoConfirmReadOnly = 16;
int CompareDeleteFlags(bool useRecycleBin, bool confirmDelete, bool confirmReadOnly, bool shift, bool ctrl);

struct PlacementRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const PlacementRect&) const = default;
    bool IsEmpty() const { return right <= left || bottom <= top; }
};
// The stored rectangle is used when it is not empty and ends inside the virtual screen's right
// edge; otherwise the window opens maximised over a 700 x 525 rectangle centred on the display.
bool IsPlacementUsable(const PlacementRect& stored, int virtualScreenRight);
PlacementRect DefaultPlacement(int centreX, int centreY);
