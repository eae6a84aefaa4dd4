#include "Edit/PageKeys.h"

namespace {

PageKeyRoute Consumed(PageKeyAction action) { return {action, true}; }

PageKeyAction ZoomKey(int key) {
    using namespace pagekey;
    switch (key) {
    case kMultiply: return PageKeyAction::Multiply;
    case kAdd:
    case kPlusEquals: return PageKeyAction::Plus;
    case kSubtract:
    case kMinusUnderscore: return PageKeyAction::Minus;
    case kDivide: return PageKeyAction::Divide;
    default: return PageKeyAction::None;
    }
}

}  // namespace

PageKeyRoute RouteZoomAndUndoKey(const PageKeyEvent& event, const PageKeyState& state) {
    using namespace pagekey;
    if (!state.host || event.kind != PageKeyEvent::Down) return {};
    if (!event.ctrl || event.shift) {
        // In a text field + and - are typed.
        const PageKeyAction zoom = ZoomKey(event.key);
        if (zoom != PageKeyAction::None && !state.focusInText) return Consumed(zoom);
    } else {
        // Ctrl+Z and Ctrl+Y are the page's even with nothing to undo or redo.
        if (event.key == kY) return Consumed(state.redoCount > 0 ? PageKeyAction::Redo : PageKeyAction::Swallow);
        if (event.key == kZ) return Consumed(state.undoCount > 0 ? PageKeyAction::Undo : PageKeyAction::Swallow);
    }
    return {};
}

PageKeyRoute RoutePageKey(const PageKeyEvent& event, const PageKeyState& state) {
    using namespace pagekey;
    // Without a host every key is the toolkit's.
    if (!state.host) return {};
    const bool plain = !event.ctrl && !event.shift;
    // Letters and spaces typed into a text field are the field's (the text page's box takes them).
    if (plain && state.focusInText && (event.key == kZ || event.key == kE || event.key == kSpace)) return {};
    if (event.kind == PageKeyEvent::Down) {
        if (plain) {
            if (event.key == kZ) return Consumed(PageKeyAction::ZDown);
            // Held E turns the host's state on once, not once per repeat.
            if (event.key == kE && state.handlesEKey)
                return Consumed(event.repeat ? PageKeyAction::Swallow : PageKeyAction::EDown);
            if (event.key == kSpace && state.hostCallback) {
                if (state.toolCaptured || !state.pointerInView) return Consumed(PageKeyAction::Swallow);
                return Consumed(PageKeyAction::SpaceDown);
            }
        }
        if (const PageKeyRoute route = RouteZoomAndUndoKey(event, state); route.consumed) return route;
    } else if (event.kind == PageKeyEvent::Up && plain) {
        if (event.key == kF11 || event.key == kZ) return Consumed(PageKeyAction::ZUp);
        if (event.key == kE || event.key == kNumpad5) return Consumed(PageKeyAction::EUp);
        if (event.key == kSpace) return Consumed(state.hostCallback ? PageKeyAction::SpaceUp : PageKeyAction::Swallow);
    }
    if (state.accelerators && !state.focusInText) return {PageKeyAction::Accelerator, false};
    return {};
}
