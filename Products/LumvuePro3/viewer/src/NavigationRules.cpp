/*
 * Holds the rules that turn keys and wheel turns into viewer commands and decide which navigation
 * commands are enabled. Input is first mapped to a command or a scroll direction, and the enabled
 * state is a separate question answered from a NavigationState, so a mapped command may still be
 * unavailable. The functions keep no state between calls. A last rule picks where the picture for
 * an index comes from.
 */
#include "Viewer/NavigationRules.h"

namespace {
bool PagesUsable(const NavigationState& s) {
    return s.hasDocument && s.pageCount >= 2 && !s.animated && !s.plugInViewShowsItem;
}

// Outside edit mode only the position in the list counts. In edit mode an unapplied edit blocks
// both directions unless develop mode is on, and otherwise the caller's search for a qualifying
// item on that side decides.
bool MoveEnabled(const NavigationState& s, bool next) {
    if (s.count <= 0) return false;
    if (!s.editMode) return next ? s.current < s.count - 1 : s.current >= 1;
    if (s.unappliedEdit && !s.developMode) return false;
    return next ? s.qualifyingAfter : s.qualifyingBefore;
}
}  // namespace

// Going forwards passes the mode through. Going back swaps 0 and 1, and gives 3 for every other
// mode.
int OrderStepDirection(int sequenceMode, bool previous) {
    if (!previous) return sequenceMode;
    switch (sequenceMode) {
        case 0: return 1;
        case 1: return 0;
        default: return 3;
    }
}

bool IsNavigationCommandEnabled(int command, const NavigationState& s) {
    const int last = s.count - 1;
    switch (command) {
        case kNavigateNextCommand: return MoveEnabled(s, true);
        case kNavigatePreviousCommand: return MoveEnabled(s, false);
        // An empty list has nothing to go to, whatever its current index says.
        case kNavigateFirstCommand: return s.count > 0 && s.current != 0 && s.current != -1;
        case kNavigateLastCommand: return s.count > 0 && s.current != last && s.current != -1;
        case kFirstPageCommandId:
        case kPreviousPageCommandId: return PagesUsable(s) && s.page > 0;
        case kNextPageCommandId:
        case kLastPageCommandId: return PagesUsable(s) && s.page < s.pageCount - 1;
        case kOrderNextCommand:
            if (s.count <= 0) return false;
            // Without wrapping, a random order ends at its last step, but one not built yet may
            // still be started. Going back is stricter: it also needs the order to be built
            // already.
            if (s.sequenceMode == kSequenceRandom && s.orderBuilt && s.orderStep == s.orderLastStep && !s.wrap)
                return false;
            return s.orderNextTarget != s.current;
        case kOrderPreviousCommand:
            if (s.count <= 0) return false;
            if (s.sequenceMode == kSequenceRandom && !s.wrap && (!s.orderBuilt || s.orderStep == 0)) return false;
            return s.orderPreviousTarget != s.current;
        case kPasteCommand: return s.clipboardFiles || s.clipboardImage;
        default: return false;
    }
}

KeyAction MapViewerKey(ViewerKey key, bool imageLargerThanWindow, bool filmstripDriven) {
    KeyAction action;
    const bool scrolls = imageLargerThanWindow && !filmstripDriven;
    // Fills in either the scroll direction or the command, never both, and marks the key as
    // handled in both cases. When a key scrolls, its command stays at the default.
    auto move = [&](int command, ScrollFlag flag) {
        action.handled = true;
        if (scrolls)
            action.scroll = flag;
        else
            action.command = command;
    };
    switch (key) {
        case ViewerKey::left:
        case ViewerKey::keypad4: move(kNavigatePreviousCommand, ScrollFlag::left); break;
        case ViewerKey::up:
        case ViewerKey::keypad8: move(kNavigateNextCommand, ScrollFlag::up); break;
        case ViewerKey::right:
        case ViewerKey::keypad6: move(kNavigateNextCommand, ScrollFlag::right); break;
        case ViewerKey::down:
        case ViewerKey::keypad2: move(kNavigatePreviousCommand, ScrollFlag::down); break;
        case ViewerKey::letterL: action.togglePanLock = action.handled = true; break;
        case ViewerKey::letterP: action.showFullPath = action.handled = true; break;
        // The keys zoom as the wheel with Ctrl does, whatever the picture's size.
        case ViewerKey::plus: action.command = kWheelZoomAwayCommand, action.handled = true; break;
        case ViewerKey::minus: action.command = kWheelZoomTowardsCommand, action.handled = true; break;
        case ViewerKey::other: break;
    }
    return action;
}

// Ctrl is tested before Shift, so holding both zooms. Edit and develop mode block only the plain
// wheel, and 0 means that there is no command to send.
int MapViewerWheel(const WheelState& wheel) {
    if (wheel.ctrl) return wheel.plugInViewShowsItem ? 0 : wheel.towardsUser ? kWheelZoomTowardsCommand : kWheelZoomAwayCommand;
    if (wheel.shift) return wheel.plugInViewShowsItem ? 0 : wheel.towardsUser ? kNextPageCommandId : kPreviousPageCommandId;
    if (wheel.editMode || wheel.developMode) return 0;
    return wheel.towardsUser ? kNavigateNextCommand : kNavigatePreviousCommand;
}

ShowSource ChooseShowSource(int index, int readAheadIndex, bool hasReadAhead, int keptIndex, bool hasKept) {
    // The read-ahead picture wins when both it and the kept one match the index. The flags are
    // needed because an index alone does not prove that a picture is there.
    if (hasReadAhead && index == readAheadIndex) return ShowSource::readAhead;
    if (hasKept && index == keptIndex) return ShowSource::kept;
    return ShowSource::open;
}
