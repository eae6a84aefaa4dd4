/*
 * Works out the comparison window's command states, keys, zoom choice, deletion flags, title and
 * placement from the values passed in. Nothing here keeps state or calls a window, so the
 * functions can be called in any order. The key table yields the same command numbers that the
 * command switch tests, so a new command usually concerns both.
 */
#include "Compare/ComparatorRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Most commands follow one state flag. Those that act on the active picture also need `shows`,
// which requires both an active pane and an item in it, since a pane can be active while empty.
CommandUpdate UpdateComparatorCommand(int command, const ComparatorState& s) {
    const bool shows = s.activePane >= 0 && s.activeItem >= 0;
    const auto check = [](bool on, bool enabled = true) { return CommandUpdate{enabled, on ? 1 : 0}; };
    switch (command) {
        case kCompareSinglePaneCommand: return check(s.singlePane, s.itemCount > 0);
        case kCompareTwoPanesCommand:
        case kCompareThreePanesCommand:
        case kCompareFourPanesCommand: {
            // The count comes from the command's distance to the single-pane command, so the four
            // pane commands must stay consecutive. A distance of 2 means three panes, which needs
            // at least 3 items.
            const int count = command - kCompareSinglePaneCommand + 1;
            return check(!s.singlePane && s.paneCount == count, s.itemCount > count - 1);
        }
        // The zoom is rounded before it is compared, so a value less than half a percent below a
        // whole-number maximum already disables zooming in. Zooming out compares the exact value.
        case kCompareZoomInCommand: return {shows && std::lround(s.activeZoom) < kCompareMaxZoomPercent};
        case kCompareZoomOutCommand: return {shows && s.activeZoom > kCompareMinZoomPercent};
        case kCompareActualSizeCommand: return check(s.zoomMode == 0);
        case kCompareFitWidthCommand: return check(s.zoomMode == 1);
        case kCompareFitHeightCommand: return check(s.zoomMode == 2);
        case kCompareFitPaneCommand: return check(s.zoomMode == 3);
        case kCompareZoomLockCommand: return check(s.zoomLock);
        case kComparePanLockCommand: return check(s.panLock);
        case kCompareNextCommand: return {s.activePane >= 0 && s.hasNext};
        case kComparePreviousCommand: return {s.activePane >= 0 && s.hasPrevious};
        case kCompareRemoveCommand: return {shows};
        case kCompareHistogramCommand: return check(s.histogram);
        case kCompareHistGreyCommand: return check(s.histGrey);
        case kCompareHistRedCommand: return check(s.histRed);
        case kCompareHistGreenCommand: return check(s.histGreen);
        case kCompareHistBlueCommand: return check(s.histBlue);
        case kComparePrevNextButtonsCommand: return check(s.prevNextButtons);
        case kCompareTextStripsCommand: return check(s.textStrips);
        case kCompareUnderExposureCommand: return check(s.underExposureWarning, s.paneCount > 0);
        case kCompareOverExposureCommand: return check(s.overExposureWarning, s.paneCount > 0);
        case kCompareToggleTickCommand: return check(s.activeTicked, shows);
        case kCompareDeleteCommand: return {shows && !s.activeLocked};
        case kCompareDifferenceCommand: return {!s.singlePane && s.paneCount == 2 && s.differenceReady};
        case kComparePropertiesPanelCommand: return check(s.propertiesPanel, s.singlePane);
        default:
            // Ratings are a range of command numbers, and the offset from the first is the rating.
            // A locked picture still shows its rating checked, but the command is disabled.
            if (command >= kCompareFirstRatingCommand && command <= kCompareLastRatingCommand)
                return check(shows && s.activeRating == command - kCompareFirstRatingCommand, shows && !s.activeLocked);
            return {};
    }
}

std::vector<CompareKey> ComparatorKeys(int deleteKey, int escapeKey, int pageUpKey, int pageDownKey) {
    // Delete is listed under all four modifier combinations because Shift and Ctrl change what
    // CompareDeleteFlags returns; an unlisted combination would not reach the command. Both '+'
    // and '=' zoom in.
    std::vector<CompareKey> keys = {
        {'1', false, false, kCompareSinglePaneCommand}, {'2', false, false, kCompareTwoPanesCommand},
        {'3', false, false, kCompareThreePanesCommand}, {'4', false, false, kCompareFourPanesCommand},
        {pageDownKey, false, false, kCompareNextCommand}, {pageUpKey, false, false, kComparePreviousCommand},
        {'+', false, false, kCompareZoomInCommand},     {'=', false, false, kCompareZoomInCommand},
        {'-', false, false, kCompareZoomOutCommand},    {'A', false, false, kCompareActualSizeCommand},
        {'W', false, false, kCompareFitWidthCommand},   {'H', false, false, kCompareFitHeightCommand},
        {'F', false, false, kCompareFitPaneCommand},    {'Z', false, false, kCompareZoomToCommand},
        {'L', false, false, kCompareZoomLockCommand},   {'P', false, false, kComparePanLockCommand},
        {'R', false, false, kCompareRemoveCommand},     {deleteKey, false, false, kCompareDeleteCommand},
        {deleteKey, false, true, kCompareDeleteCommand}, {deleteKey, true, false, kCompareDeleteCommand},
        {deleteKey, true, true, kCompareDeleteCommand}, {'T', false, false, kCompareToggleTickCommand},
        {'T', true, false, kCompareToggleStripTagCommand}, {'G', false, false, kCompareHistogramCommand},
        {'D', false, false, kCompareDifferenceCommand}, {'I', false, false, kComparePropertiesPanelCommand},
        {escapeKey, false, false, kCompareCloseCommand}, {'W', true, false, kCompareCloseCommand},
    };
    // Ctrl+0 to Ctrl+5 rate, as in the browser.
    for (int rating = 0; rating <= 5; ++rating) keys.push_back({'0' + rating, true, false, kCompareFirstRatingCommand + rating});
    return keys;
}

// Choices 0 to 3 are returned unchanged as the mode, with no explicit percentage (0.0). Choice 5
// carries a factor that becomes a percentage within the zoom limits, so 1.5 gives 150. Any other
// choice, or a factor of zero or less, falls back to mode 3.
ZoomDialogOutcome ZoomFromDialog(int choice, double factor) {
    if (choice >= 0 && choice <= 3) return {choice, 0.0};
    if (choice == 5 && factor > 0.0)
        return {3, std::clamp(factor * 100.0, kCompareMinZoomPercent, kCompareMaxZoomPercent)};
    return {3, 0.0};
}

// Returns the indices of the ticked items in ascending order; the result is empty when none is
// ticked.
std::vector<int> ItemsKeptByFinish(const std::vector<bool>& ticked) {
    std::vector<int> kept;
    for (size_t i = 0; i < ticked.size(); ++i)
        if (ticked[i]) kept.push_back(int(i));
    return kept;
}

// Shift makes a deletion permanent even when the recycle bin is in use. Ctrl skips the
// confirmation only for a deletion that goes to the bin: with the bin and confirmation both on,
// Ctrl alone sets kDeleteNoConfirm, while Ctrl+Shift sets only kDeletePermanent and still asks.
// The read-only confirmation is independent of both keys.
int CompareDeleteFlags(bool useRecycleBin, bool confirmDelete, bool confirmReadOnly, bool shift, bool ctrl) {
    const bool permanent = !useRecycleBin || shift;
    int flags = permanent ? kDeletePermanent : 0;
    if (!confirmDelete || (ctrl && !permanent)) flags |= kDeleteNoConfirm;
    if (!confirmReadOnly) flags |= kDeleteNoConfirmReadOnly;
    return flags;
}

// Without a name the base title stands alone, with no zoom. Otherwise the parts follow in a fixed
// order: name, star, offline text, zoom. A zoom of 66.66 is appended as " (66.7%)".
std::wstring ComparatorTitle(const std::wstring& base, const std::wstring& name, bool savedOriginal, bool offline,
                             const std::wstring& offlineText, double zoomPercent) {
    if (name.empty()) return base;
    wchar_t zoom[32];
    std::swprintf(zoom, 32, L" (%3.1lf%%)", zoomPercent);
    return base + L" - " + name + (savedOriginal ? L"*" : L"") + (offline ? offlineText : L"") + zoom;
}

// Keeps an index pointing at the same item after another leaves the list. With item 2 removed, 5
// becomes 4, 1 stays 1, and 2 itself becomes -1, as does an index that was already negative.
int ItemAfterRemoval(int item, int removed) {
    if (item < 0 || item == removed) return -1;
    return item > removed ? item - 1 : item;
}

// An empty rectangle counts as nothing stored. A right edge exactly on the screen's limit is still
// accepted.
bool IsPlacementUsable(const PlacementRect& stored, int virtualScreenRight) {
    return !stored.IsEmpty() && stored.right <= virtualScreenRight;
}

// The window is 700 by 525. The odd height cannot be halved evenly, so the lower half gets the
// extra unit: a centre of (960, 540) gives 610, 278, 1310, 803.
PlacementRect DefaultPlacement(int centreX, int centreY) {
    return {centreX - 350, centreY - 262, centreX + 350, centreY + 263};
}
