// The steps of full screen, of preparing and first showing the frame, the bar toggles over the
// viewer options and the pane commands' update rules.
#include <gtest/gtest.h>

#include "Options/ViewerOptions.h"
#include "Viewer/FrameChrome.h"
#include "WinTesting/ScratchRegistry.h"

namespace FrameChromeTest_cpp {
namespace {
namespace {
using S = ChromeStep;

// The plan is a plain function from facts to a list of steps, so the order can be tested without a
// window. Whole lists are compared: a missing, extra or swapped step fails the case.
TEST(FullScreenPlan, StepsComeInTheirOrder) {
    struct Case {
        const char* name;
        bool enter;
        // Facts not named in a case keep their defaults, so a row lists what matters to it.
        FullScreenFacts facts;
        std::vector<S> steps;
    };
    // Each optional step follows from a fact. The bars are recorded when the stored mode is 0, the
    // placement is saved when coming from a window, and the pointer timer needs blankCursor. The
    // fade changes when the state really switches, so neither re-applying nor leaving while
    // windowed touches it. In every list the layout changes stand between freeze and thaw.
    const Case cases[] = {
        {"enter arranging the bars",
         true,
         {.fullScreenNow = false, .arrangeBars = true, .storedMode = 0, .blankCursor = true},
         {S::recordBars, S::fadeOff, S::writeMode, S::savePlacement, S::freeze, S::setBackground, S::dropCaption,
          S::hideBars, S::showPanesByEntries, S::startPointerTimer, S::placeOverMonitor, S::thaw, S::repaintImage, S::invalidate}},
        {"enter with the mode remembered: the bars are not recorded again",
         true,
         {.fullScreenNow = false, .arrangeBars = true, .storedMode = 1, .blankCursor = true, .autoFade = true},
         {S::fadeOn, S::writeMode, S::savePlacement, S::freeze, S::setBackground, S::dropCaption, S::hideBars,
          S::showPanesByEntries, S::startPointerTimer, S::placeOverMonitor, S::thaw, S::repaintImage, S::invalidate}},
        {"re-apply without arranging and without a blank pointer",
         true,
         {.fullScreenNow = true, .arrangeBars = false, .storedMode = 1, .blankCursor = false},
         {S::writeMode, S::freeze, S::setBackground, S::dropCaption, S::placeOverMonitor, S::thaw, S::repaintImage, S::invalidate}},
        {"leave with the pointer hidden",
         false,
         {.fullScreenNow = true, .arrangeBars = true, .storedMode = 1, .autoFade = true, .pointerHidden = true},
         {S::fadeOff, S::writeMode, S::freeze, S::setBackground, S::restoreCaption, S::restorePlacement,
          S::showMenuBar, S::showBarsByEntries, S::updateFilmstrip, S::relayout, S::thaw, S::showPointer,
          S::invalidate}},
        {"leave while windowed: no fade change",
         false,
         {.fullScreenNow = false},
         {S::writeMode, S::freeze, S::setBackground, S::restoreCaption, S::restorePlacement, S::showMenuBar,
          S::showBarsByEntries, S::updateFilmstrip, S::relayout, S::thaw, S::invalidate}},
    };
    // The case's name is printed on failure, since the step lists alone do not say which row they
    // belong to.
    for (const Case& c : cases) EXPECT_EQ(PlanSetFullScreen(c.enter, c.facts), c.steps) << c.name;
}

TEST(FullScreenPlan, PrepareShowAndFirstShow) {
    // hideToolbarOnly wins over the stored mode: although mode 1 is set, hiding the toolbar is the
    // whole plan.
    EXPECT_EQ(PlanPrepareShow({.hideToolbarOnly = true, .storedMode = 1}), std::vector<S>{S::hideToolbar});
    EXPECT_EQ(PlanPrepareShow({.storedMode = 0}), (std::vector<S>{S::showFloatingPanes, S::showMenuBar, S::showBarsByEntries}));
    // With full screen remembered, the window is shown before full screen is entered. The two
    // calls differ in one fact: the timer that applies full screen again is started when the bar
    // state was not loaded.
    EXPECT_EQ(PlanPrepareShow({.storedMode = 1, .barStateLoaded = false}),
              (std::vector<S>{S::showWindow, S::showFloatingPanes, S::enterFullScreen, S::startReapplyTimer}));
    EXPECT_EQ(PlanPrepareShow({.storedMode = 1, .barStateLoaded = true}),
              (std::vector<S>{S::showWindow, S::showFloatingPanes, S::enterFullScreen}));

    // Without a picture it stops after the scroll reset.
    EXPECT_EQ(PlanRestoreWindowAndShow({.imageLoaded = false}),
              (std::vector<S>{S::updateTitle, S::loadPlacement, S::resetScroll}));
    // The window is already full screen as stored, so the raised reapplyFlag leads to
    // reapplyFullScreen and not to a switch. The flag is cleared straight after, and the fit is
    // applied before the window is shown.
    EXPECT_EQ(PlanRestoreWindowAndShow({.panLock = false, .imageLoaded = true, .minimised = true, .reapplyFlag = true,
                                        .storedMode = 1, .fullScreenNow = true, .fitMode = 3}),
              (std::vector<S>{S::updateTitle, S::loadPlacement, S::resetScroll, S::restoreMinimised,
                              S::reapplyFullScreen, S::clearReapply, S::applyAlwaysOnTop, S::applyFit,
                              S::showWithStoredCommand, S::resetProgress, S::notifyFolderChanged}));
    // Pan lock keeps the position and the zoom; a state that differs from the option switches.
    EXPECT_EQ(PlanRestoreWindowAndShow({.panLock = true, .imageLoaded = true, .storedMode = 1, .fitMode = 3}),
              (std::vector<S>{S::updateTitle, S::loadPlacement, S::switchFullScreen, S::clearReapply,
                              S::applyAlwaysOnTop, S::showWithStoredCommand, S::resetProgress,
                              S::notifyFolderChanged}));
}

// The toggles applied to the options as the frame applies them.
TEST(BarVisibility, TogglesOverTheViewerOptions) {
    // Declared ahead of the options, so it is built before them and destroyed after them, and is
    // in place for as long as they exist.
    wintest::ScratchRegistry registry;
    CViewerOptions options(L"Software\\Vyk Systems\\FrameChromeTest");
    options.SetDefaults();
    // Carries out one toggle: ToggleBar decides, and this applies the decision. act false changes
    // nothing. writeEntry false changes what is on screen but not the stored option. shown is
    // passed by reference, so successive calls continue from the last state.
    auto apply = [&](int entry, bool edit, bool fullScreen, bool& shown) {
        const BarToggle t = ToggleBar(edit, fullScreen, shown);
        if (!t.act) return;
        if (t.writeEntry) options.SetPaneVisible(entry, t.show ? 1 : 0);
        shown = t.show;
    };
    bool status = options.GetPaneVisible(kBarStatusbar) != 0, toolbar = options.GetPaneVisible(kBarToolbar) != 0;
    // Both bars must start visible: the later checks read a change from 1 to 0, which would mean
    // nothing from another start.
    ASSERT_TRUE(status && toolbar);
    // Edit mode: nothing for either bar.
    apply(kBarStatusbar, true, false, status);
    apply(kBarToolbar, true, false, toolbar);
    EXPECT_TRUE(status && toolbar);
    EXPECT_EQ(options.GetPaneVisible(kBarStatusbar), 1);
    // Full screen: the bar shows, the windowed entry stays.
    bool fsStatus = false;
    apply(kBarStatusbar, false, true, fsStatus);
    EXPECT_TRUE(fsStatus);
    EXPECT_EQ(options.GetPaneVisible(kBarStatusbar), 1);
    fsStatus = true;
    // The call that tells the difference. Showing the bar would have written 1 over 1, but this
    // one hides it, so a write to the windowed entry would now read 0.
    apply(kBarStatusbar, false, true, fsStatus);
    EXPECT_EQ(options.GetPaneVisible(kBarStatusbar), 1);
    // Windowed: the entry follows.
    apply(kBarToolbar, false, false, toolbar);
    EXPECT_FALSE(toolbar);
    EXPECT_EQ(options.GetPaneVisible(kBarToolbar), 0);
    // The filmstrip never shows in full screen.
    EXPECT_FALSE(FilmstripVisible(1, true));
    // The first argument is the stored entry and the second is full screen. The entry decides
    // while windowed, and full screen overrides an entry of 1.
    EXPECT_TRUE(FilmstripVisible(1, false));
    EXPECT_FALSE(FilmstripVisible(0, false));
    // Other entries read 0 and take nothing.
    options.SetPaneVisible(8, 1);
    EXPECT_EQ(options.GetPaneVisible(8), 0);
}

// The rules turn a command and the facts into three answers: whether to touch the command's state
// at all, whether it is enabled and whether it is ticked.
TEST(PaneCommands, UpdateRules) {
    struct Case {
        const char* name;
        int command;
        PaneCommandFacts facts;
        CommandState state;
    };
    // Being disabled and being ticked are separate. The magnifier under a plug-in view is disabled
    // but keeps its tick, while the pages command of a single page loses its tick although the
    // pane is shown. In edit mode the histogram follows editHistogramShown, so it is ticked with
    // paneShown false.
    const Case cases[] = {
        {"histogram shown", 2088, {.paneShown = true}, {true, true, true}},
        {"histogram under a plug-in view", 2088, {.plugInViewShowsItem = true}, {true, false, false}},
        {"histogram in edit mode without one", 2088, {.editMode = true, .editViewHasHistogram = false}, {true, false, false}},
        {"edit histogram shown", 2088, {.editMode = true, .editHistogramShown = true, .paneShown = false}, {true, true, true}},
        {"survey shown", 2314, {.paneShown = true}, {true, true, true}},
        {"magnifier under a plug-in view", 2313, {.plugInViewShowsItem = true, .paneShown = true}, {true, false, true}},
        {"properties without item", 2351, {.hasCurrentItem = false}, {true, false, false}},
        {"properties with item", 2351, {.hasCurrentItem = true, .paneShown = true}, {true, true, true}},
        {"pages without image: left as it is", 2310, {.hasCurrentImage = false}, {false, false, false}},
        {"pages of a single page", 2310, {.hasCurrentImage = true, .pageCount = 1, .paneShown = true}, {true, false, false}},
        {"pages during the advance", 2310, {.hasCurrentImage = true, .pageCount = 3, .autoAdvanceRunning = true}, {true, false, false}},
        {"pages of three", 2310, {.hasCurrentImage = true, .pageCount = 3, .paneShown = true}, {true, true, true}},
    };
    for (const Case& c : cases) {
        const CommandState s = PaneCommandState(c.command, c.facts);
        EXPECT_EQ(s.update, c.state.update) << c.name;
        // With update false the command is left as it is, so the other two answers have no meaning
        // and are not compared.
        if (s.update) {
            EXPECT_EQ(s.enabled, c.state.enabled) << c.name;
            EXPECT_EQ(s.checked, c.state.checked) << c.name;
        }
    }
    // The two flags stop different commands. The first stops 2314 but not 2088, and the second
    // stops 2310, which acts when both are clear.
    EXPECT_TRUE(PaneToggleActs(2088, true, false));
    EXPECT_FALSE(PaneToggleActs(2314, true, false));
    EXPECT_FALSE(PaneToggleActs(2310, false, true));
    EXPECT_TRUE(PaneToggleActs(2310, false, false));

    // A view that already shows the current item needs its page selected and no new fill.
    // Otherwise it takes more than one page, no animation and no running advance to fill it; three
    // pages with either of those still hide it.
    EXPECT_EQ(SyncPageViewRule({.showsCurrentItem = true}), PageViewSync::selectPage);
    EXPECT_EQ(SyncPageViewRule({.pageCount = 3}), PageViewSync::fillAndShowByOption);
    EXPECT_EQ(SyncPageViewRule({.pageCount = 1}), PageViewSync::hide);
    EXPECT_EQ(SyncPageViewRule({.pageCount = 3, .animation = true}), PageViewSync::hide);
    EXPECT_EQ(SyncPageViewRule({.autoAdvanceRunning = true, .pageCount = 3}), PageViewSync::hide);
}

}  // namespace
}  // namespace
}  // namespace FrameChromeTest_cpp
