#include "GlimvexFramework/MenuBarKeys.h"

namespace glimvex {

namespace {

POINT PointOf(LPARAM l) { return {int16_t(l & 0xFFFF), int16_t((l >> 16) & 0xFFFF)}; }

}  // namespace

void MenuBarKeys::Hot(BarStep& step, int item) {
    hotItem_ = item;
    step.actions.push_back({BarAction::SetHot, item});
}

void MenuBarKeys::TakeFocus(BarStep& step) {
    if (focused_) return;
    focused_ = true;
    step.actions.push_back({BarAction::TakeFocus});
}

void MenuBarKeys::Restore(BarStep& step) {
    focused_ = false;
    step.actions.push_back({BarAction::RestoreFocus});
}

BarStep MenuBarKeys::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, int mapped, int controlHot) {
    BarStep step;
    switch (message) {
    case kBarKeyDown:
        switch (wParam) {
        case kVkReturn:
        case kVkUp:
        case kVkDown:
            if (keyboardMode_) step.actions.push_back({BarAction::OpenHot});
            return step;
        case kVkLeft:
            if (keyboardMode_) Hot(step, Previous());
            return step;
        case kVkRight:
            if (keyboardMode_) Hot(step, Next());
            return step;
        default: step.toControl = true; return step;
        }
    case kBarKillFocus:
        keyboardMode_ = altArmed_ = false;
        focused_ = false;
        step.toControl = true;
        return step;
    case kBarLButtonDown:
        if (!focused_ && controlHot >= 0) TakeFocus(step);
        // A click leaves the focus where it was.
        if (controlHot < 0 || focused_) Restore(step);
        if (keyboardMode_) step.actions.push_back({BarAction::SendMouseMoveAtCursor});
        keyboardMode_ = altArmed_ = false;
        step.toControl = true;
        return step;
    case kBarChar:
        if (wParam == kVkEscape) {
            keyboardMode_ = altArmed_ = false;
            Restore(step);
            step.actions.push_back({BarAction::MouseMoveAtCursor});
        } else if (wParam == kVkSpace) {
            // No window menu can be opened from here: the frame ends keyboard mode with it.
            altArmed_ = keyboardMode_ = false;
            Hot(step, -1);
            step.actions.push_back({BarAction::SystemMenu});
            step.actions.push_back({BarAction::PostKeyDown, int(kVkEscape)});
            step.actions.push_back({BarAction::PostKeyUp, int(kVkEscape)});
        } else if (keyboardMode_ && mapped >= 0) {
            Hot(step, mapped);
            step.actions.push_back({BarAction::OpenHot});
            step.result = 1;
        }
        return step;
    case kBarSysKeyDown:
        if (wParam == kVkMenu) {
            if (lParam & (LPARAM(1) << 30)) return step;  // auto-repeat
            keyboardMode_ = !altArmed_;
            if (altArmed_) {
                Hot(step, -1);
                Restore(step);
                step.actions.push_back({BarAction::PostKeyUp, int(kVkEscape)});
            } else {
                TakeFocus(step);
            }
            return step;
        }
        if (wParam == kVkF10) {
            if (keyboardMode_) {
                keyboardMode_ = altArmed_ = false;
                Hot(step, -1);
                Restore(step);
                step.actions.push_back({BarAction::PostKeyUp, int(kVkEscape)});
            } else {
                TakeFocus(step);
                keyboardMode_ = altArmed_ = true;
                Hot(step, 0);
            }
            return step;
        }
        step.toControl = true;
        return step;
    case kBarSysKeyUp:
        if (wParam == kVkMenu || wParam == kVkF10) {
            altArmed_ = keyboardMode_;
            Hot(step, altArmed_ ? 0 : -1);
            return step;
        }
        step.toControl = true;
        return step;
    case kBarSysChar:
        if (mapped >= 0) {
            Hot(step, mapped);
            step.actions.push_back({BarAction::OpenHot});
        }
        return step;
    default: step.toControl = true; return step;
    }
}

BarStep MenuBarKeys::BeginPopup(LPARAM popup, POINT cursor) {
    BarStep step;
    if (keyboardMode_) {
        // The menu then opens with its first item selected.
        step.actions.push_back({BarAction::PostKeyDown, int(kVkDown)});
        keyboardMode_ = false;
    }
    lastCursor_ = cursor;
    openPopup_ = popup;
    itemHasSubmenu_ = false;
    selectedMenu_ = 0;
    menuOpen_ = true;
    return step;
}

BarStep MenuBarKeys::OnMenuInput(UINT message, WPARAM wParam, LPARAM lParam) {
    BarStep step;
    switch (message) {
    case kBarMouseMove: {
        const POINT p = PointOf(lParam);
        if (p.x == lastCursor_.x && p.y == lastCursor_.y) return step;
        lastCursor_ = p;
        BarAction move{BarAction::SendMouseMove};
        move.point = p;
        step.actions.push_back(move);
        return step;
    }
    case kBarLButtonDown: {
        BarAction move{BarAction::SendMouseMove}, press{BarAction::SendLButtonDown};
        move.point = press.point = PointOf(lParam);
        step.actions = {move, press, {BarAction::ReleaseHotButton}};
        return step;
    }
    case kBarKeyDown:
        switch (wParam) {
        case kVkReturn:
            menuOpen_ = keyboardMode_ = altArmed_ = false;
            step.actions.push_back({BarAction::MouseMoveAtCursor});
            return step;
        case kVkEscape:
            if (SubmenuOpen()) return step;  // the menu closes the submenu only
            menuOpen_ = false;
            keyboardMode_ = true;
            step.actions.push_back({BarAction::CancelMenu});
            step.actions.push_back({BarAction::ShowHot, hotItem_});
            escapeClosed_ = true;
            return step;
        case kVkLeft:
        case kVkRight:
            if (wParam == kVkLeft ? SubmenuOpen() : itemHasSubmenu_) return step;
            step.actions.push_back({BarAction::ReleaseHotButton});
            Hot(step, wParam == kVkLeft ? Previous() : Next());
            step.actions.push_back({BarAction::CancelMenu});
            step.actions.push_back({BarAction::OpenHot});
            step.actions.push_back({BarAction::PostKeyDown, int(kVkDown)});
            return step;
        default: return step;
        }
    case kBarMenuSelect:
        selectedMenu_ = lParam;
        itemHasSubmenu_ = ((wParam >> 16) & kMenuPopupFlag) != 0;
        step.actions.push_back({BarAction::ForwardMenuSelect});
        step.result = 1;
        return step;
    default: return step;
    }
}

BarStep MenuBarKeys::OnHotItemChange(int oldItem, int newItem, DWORD flags) {
    BarStep step;
    if ((flags & (kHotMouse | kHotEntering)) && !(flags & kHotLeaving)) {
        // The drop-down follows the mouse from item to item.
        if (menuOpen_ && newItem != hotItem_) {
            step.actions.push_back({BarAction::ReleaseHotButton});
            Hot(step, newItem);
            step.actions.push_back({BarAction::CancelMenu});
            step.actions.push_back({BarAction::OpenHot});
        }
        if (!escapeClosed_) hotItem_ = newItem;
    }
    if ((flags & kHotLeaving) && keyboardMode_) {
        hotItem_ = oldItem;
        step.actions.push_back({BarAction::ShowHot, oldItem});
        step.result = -1;
    } else if (escapeClosed_) {
        escapeClosed_ = false;
        if (flags == kHotMouse) step.actions.push_back({BarAction::ShowHot, hotItem_});
        step.result = -1;
    }
    return step;
}

BarStep MenuBarKeys::OnDropDown() {
    BarStep step;
    if (!menuOpen_) step.actions.push_back({BarAction::OpenHot});
    return step;
}

}  // namespace glimvex
