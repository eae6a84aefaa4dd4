/*
 * Decides what the main frame does when it changes full screen mode or first appears, and which
 * panes may be switched. The plan functions carry out nothing: they turn a snapshot of facts into
 * an ordered list of steps for the caller to run. The order matters, since later steps build on
 * what earlier ones recorded or changed.
 */
#include "Viewer/FrameChrome.h"

namespace {
constexpr int kHistogramCommand = 2088, kSurveyCommand = 2314, kMagnifierCommand = 2313, kPropertiesCommand = 2351,
              kPageViewCommand = 2310;

bool IsFitMode(int mode) { return mode >= 1 && mode <= 3; }
}  // namespace

std::vector<ChromeStep> PlanSetFullScreen(bool enter, const FullScreenFacts& f) {
    using S = ChromeStep;
    std::vector<S> steps;
    // Re-entering with the mode already remembered keeps the bars recorded the first time.
    if (enter && f.arrangeBars && f.storedMode == 0) steps.push_back(S::recordBars);
    // No fade step is given when the window is already in the wanted state. Entering without
    // autoFade turns fading off.
    if (enter != f.fullScreenNow) steps.push_back(enter && f.autoFade ? S::fadeOn : S::fadeOff);
    steps.push_back(S::writeMode);
    // Saved before the caption goes and the window is enlarged. A window that is already full
    // screen is left out, as its present placement would replace the one to return to.
    if (enter && !f.fullScreenNow) steps.push_back(S::savePlacement);
    // The changes from here to thaw happen while the frame is frozen; showing the image and the
    // pointer follows after.
    steps.push_back(S::freeze);
    steps.push_back(S::setBackground);
    steps.push_back(enter ? S::dropCaption : S::restoreCaption);
    if (enter) {
        if (f.arrangeBars) {
            steps.push_back(S::hideBars);
            steps.push_back(S::showPanesByEntries);
        }
        if (f.blankCursor) steps.push_back(S::startPointerTimer);
        steps.push_back(S::placeOverMonitor);
    } else {
        steps.push_back(S::restorePlacement);
        steps.push_back(S::showMenuBar);
        steps.push_back(S::showBarsByEntries);
        steps.push_back(S::updateFilmstrip);
        steps.push_back(S::relayout);
    }
    steps.push_back(S::thaw);
    if (enter)
        steps.push_back(S::repaintImage);
    else if (f.pointerHidden)
        steps.push_back(S::showPointer);
    steps.push_back(S::invalidate);
    return steps;
}

std::vector<ChromeStep> PlanPrepareShow(const PrepareShowFacts& f) {
    using S = ChromeStep;
    // This case stands alone and outranks a stored full screen mode.
    if (f.hideToolbarOnly) return {S::hideToolbar};
    std::vector<S> steps;
    if (f.storedMode) steps.push_back(S::showWindow);
    steps.push_back(S::showFloatingPanes);
    if (f.storedMode) {
        steps.push_back(S::enterFullScreen);
        if (!f.barStateLoaded) steps.push_back(S::startReapplyTimer);
    } else {
        steps.push_back(S::showMenuBar);
        steps.push_back(S::showBarsByEntries);
    }
    return steps;
}

std::vector<ChromeStep> PlanRestoreWindowAndShow(const FirstShowFacts& f) {
    using S = ChromeStep;
    std::vector<S> steps{S::updateTitle, S::loadPlacement};
    if (!f.panLock) steps.push_back(S::resetScroll);
    // Without an image the plan ends here, so neither the stored show command nor the full screen
    // steps are included.
    if (!f.imageLoaded) return steps;
    if (f.minimised) steps.push_back(S::restoreMinimised);
    // A pending reapply comes first and replaces the switch. Otherwise a switch is planned only if
    // the window and the stored mode disagree: a stored mode of 0 with a full screen window leads
    // to one.
    if (f.reapplyFlag && f.storedMode)
        steps.push_back(S::reapplyFullScreen);
    else if (f.fullScreenNow != (f.storedMode != 0))
        steps.push_back(S::switchFullScreen);
    steps.push_back(S::clearReapply);
    steps.push_back(S::applyAlwaysOnTop);
    // The fit comes after the full screen steps, which can change the area it has to fill.
    if (!f.panLock && IsFitMode(f.fitMode)) steps.push_back(S::applyFit);
    steps.push_back(S::showWithStoredCommand);
    steps.push_back(S::resetProgress);
    steps.push_back(S::notifyFolderChanged);
    return steps;
}

// Edit mode gives the default answer; outside it the bar's shown state is flipped, and the last
// value is true only outside full screen.
BarToggle ToggleBar(bool editMode, bool fullScreen, bool shownNow) {
    if (editMode) return {};
    return {true, !shownNow, !fullScreen};
}

CommandState PaneCommandState(int command, const PaneCommandFacts& f) {
    switch (command) {
        case kHistogramCommand:
            // In edit mode the command stands for the edit view's own histogram and not for the
            // pane.
            if (f.editMode) return {true, f.editViewHasHistogram, f.editHistogramShown};
            return {true, !f.plugInViewShowsItem, f.paneShown};
        case kSurveyCommand:
        case kMagnifierCommand: return {true, !f.plugInViewShowsItem, !f.editMode && f.paneShown};
        case kPropertiesCommand: return {true, f.hasCurrentItem, f.paneShown};
        case kPageViewCommand:
            // No image gives the same answer as an unknown command, whereas a single page, a
            // running auto advance or a plug-in view below gives a disabled one.
            if (!f.hasCurrentImage) return {false, false, false};
            if (f.pageCount < 2 || f.autoAdvanceRunning || f.plugInViewShowsItem) return {true, false, false};
            return {true, true, f.paneShown};
        default: return {false, false, false};
    }
}

// Edit mode lets just the histogram toggle through, and the page view waits until auto advance has
// stopped.
bool PaneToggleActs(int command, bool editMode, bool autoAdvanceRunning) {
    if (editMode) return command == kHistogramCommand;
    if (command == kPageViewCommand) return !autoAdvanceRunning;
    return true;
}

PageViewSync SyncPageViewRule(const PageViewFacts& f) {
    // Tested first, so a view that already shows the item just selects the page, even in edit mode
    // or during auto advance.
    if (f.showsCurrentItem) return PageViewSync::selectPage;
    if (!f.autoAdvanceRunning && f.pageCount > 1 && !f.animation && !f.plugInViewShowsItem && !f.editMode)
        return PageViewSync::fillAndShowByOption;
    return PageViewSync::hide;
}
