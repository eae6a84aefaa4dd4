#include "Compare/ComparatorRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

CommandUpdate UpdateComparatorCommand(int command, const ComparatorState& s) {
    const bool shows = s.activePane >= 0 && s.activeItem >= 0;
    const auto check = [](bool on, bool enabled = true) { return CommandUpdate{enabled, on ? 1 : 0}; };
    switch (command) {
        case kCompareSinglePaneCommand: return check(s.singlePane, s.itemCount > 0);
        case kCompareTwoPanesCommand:
        case kCompareThreePanesCommand:
        case kCompareFourPanesCommand: {
            const int count = command - kCompareSinglePaneCommand + 1;
            return check(!s.singlePane && s.paneCount == count, s.itemCount > count - 1);
        }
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
        case kCompareUnderExposureCommand: return check(s.underExposureWarning, s.paneCount > 0);
        case kCompareOverExposureCommand: return check(s.overExposureWarning, s.paneCount > 0);
        case kCompareToggleTickCommand: return check(s.activeTicked, shows);
        case kCompareDeleteCommand: return {shows && !s.activeLocked};
        default:
            if (command >= kCompareFirstRatingCommand && command <= kCompareLastRatingCommand)
                return check(shows && s.activeRating == command - kCompareFirstRatingCommand, shows && !s.activeLocked);
            return {};
    }
}

ZoomDialogOutcome ZoomFromDialog(int choice, double factor) {
    if (choice >= 0 && choice <= 3) return {choice, 0.0};
    if (choice == 5 && factor > 0.0)
        return {3, std::clamp(factor * 100.0, kCompareMinZoomPercent, kCompareMaxZoomPercent)};
    return {3, 0.0};
}

std::vector<int> ItemsKeptByFinish(const std::vector<bool>& ticked) {
    std::vector<int> kept;
    for (size_t i = 0; i < ticked.size(); ++i)
        if (ticked[i]) kept.push_back(int(i));
    return kept;
}

int CompareDeleteFlags(bool useRecycleBin, bool confirmDelete, bool confirmReadOnly, bool shift, bool ctrl) {
    const bool permanent = !useRecycleBin || shift;
    int flags = permanent ? kDeletePermanent : 0;
    if (!confirmDelete || (ctrl && !permanent)) flags |= kDeleteNoConfirm;
    if (!confirmReadOnly) flags |= kDeleteNoConfirmReadOnly;
    return flags;
}

std::wstring ComparatorTitle(const std::wstring& base, const std::wstring& name, bool savedOriginal, bool offline,
                             const std::wstring& offlineText, double zoomPercent) {
    if (name.empty()) return base;
    wchar_t zoom[32];
    std::swprintf(zoom, 32, L" (%3.1lf%%)", zoomPercent);
    return base + L" - " + name + (savedOriginal ? L"*" : L"") + (offline ? offlineText : L"") + zoom;
}

int ItemAfterRemoval(int item, int removed) {
    if (item < 0 || item == removed) return -1;
    return item > removed ? item - 1 : item;
}

bool IsPlacementUsable(const PlacementRect& stored, int virtualScreenRight) {
    return !stored.IsEmpty() && stored.right <= virtualScreenRight;
}

PlacementRect DefaultPlacement(int centreX, int centreY) {
    return {centreX - 350, centreY - 262, centreX + 350, centreY + 263};
}
