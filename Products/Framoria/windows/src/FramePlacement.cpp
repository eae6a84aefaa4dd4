/*
 * Works out where frame windows and their buttons go, how fade levels and slide periods step, and
 * what the owner of the frames does on a command. The functions take their input as arguments and
 * keep no state between calls, so the caller supplies monitors, frames and counts and carries out
 * the answer. ClampToMonitors and SnapToEdges move a rectangle without changing its size.
 * Rectangles are half-open: the left and top edges belong to them, the right and bottom edges do
 * not.
 */
#include "FramoriaWindows/FramePlacement.h"

#include <algorithm>
#include <climits>
#include <cwctype>

namespace framoria {
namespace {

// The runtime's `_wtoi`: blanks, a sign, then digits up to the first other character; 0 without
// digits. A value past the 32-bit range is held at its end.
int LeadingInt(const std::wstring& text) {
    size_t i = 0;
    while (i < text.size() && std::iswspace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    int64_t value = 0;
    // The cap is one past INT_MAX so that the sign can still be applied: -2147483648 survives,
    // while +2147483648 ends as 2147483647. Capping at each digit also keeps a long run from
    // overflowing 64 bits.
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - L'0'), int64_t(INT_MAX) + 1);
    if (negative) value = -value;
    return int(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

POINT ClosePosition(const RECT& pictureArea, int frameWidth, int closeWidth) {
    const int top = std::max(kButtonMargin, int(pictureArea.top) + kButtonInset);
    // The smaller x wins, so the button stays kCloseMargin inside the frame even when the picture
    // area reaches further right.
    return {std::min(frameWidth - closeWidth - kCloseMargin, int(pictureArea.right) - kButtonInset - closeWidth), top};
}

std::array<POINT, 5> ButtonPositions(const RECT& pictureArea, int frameWidth, const std::array<int, 5>& widths) {
    const int left = std::max(kButtonMargin, int(pictureArea.left) + kButtonInset);
    const int top = std::max(kButtonMargin, int(pictureArea.top) + kButtonInset);
    // The second and third buttons share one place, and the fourth is spaced by the second one's
    // width.
    const int pause = left + widths[0] + kButtonGap;
    return {POINT{left, top}, POINT{pause, top}, POINT{pause, top}, POINT{pause + widths[1] + kButtonGap, top},
            ClosePosition(pictureArea, frameWidth, widths[4])};
}

// On false the two outputs keep what they held, which ChooseNewFrameCorner relies on for its
// default. "12,34" gives 12 and 34, "12," gives 12 and 0, and ",34" is refused.
bool ParsePosition(const std::wstring& text, int* x, int* y) {
    const size_t comma = text.find(L',');
    if (text.empty() || comma == std::wstring::npos || comma == 0) return false;
    *x = LeadingInt(text.substr(0, comma));
    *y = LeadingInt(text.substr(comma + 1));
    return true;
}

// Tests the new frame's four corners against each frame. The far corners are the exclusive ones,
// so a frame that starts exactly at the new right edge can count as touched.
bool OverlapsFrame(POINT topLeft, int width, int height, const std::vector<RECT>& frames) {
    const POINT corners[] = {topLeft,
                             {topLeft.x + width, topLeft.y},
                             {topLeft.x + width, topLeft.y + height},
                             {topLeft.x, topLeft.y + height}};
    return std::any_of(frames.begin(), frames.end(), [&](const RECT& frame) {
        return std::any_of(std::begin(corners), std::end(corners), [&](POINT p) { return Contains(frame, p); });
    });
}

POINT ChooseNewFrameCorner(const NewFrameCornerInput& input) {
    // (10, 10) is the default and also the mark for the side-by-side placement below; a saved text
    // that does not parse leaves it in place.
    POINT corner{10, 10};
    if (input.everSaved)
        ParsePosition(input.storedTopLeft, &corner.x, &corner.y);
    else
        corner = {input.firstMonitor.right - input.width - kFirstFrameMargin, kFirstFrameMargin};
    if (corner.x == 10 && corner.y == 10 && !input.frames.empty() &&
        OverlapsFrame(corner, input.width, input.height, input.frames)) {
        const RECT& last = input.frames.back();
        // With the last frame at {10, 10, 210, 160} and a width of 200, the corner becomes (212,
        // 10). If the screen is 400 wide, 412 does not fit and the frame goes below instead, to
        // (10, 162).
        corner = {last.right + 2, last.top};
        if (input.screenBaseWidth < corner.x + input.width) corner = {10, last.bottom + 2};
    }
    return corner;
}

// Keeps the size, and moves the window only when at least one of the two corners is off the
// monitors. With both off it goes to the first monitor's top left; with one on, it shifts sideways
// alone, to an edge of the monitor that holds that corner.
void ClampToMonitors(RECT* r, const std::vector<RECT>& monitors) {
    if (!r || monitors.empty()) return;
    const int w = r->right - r->left, h = r->bottom - r->top;
    const RECT* topLeft = nullptr;
    const RECT* bottomRight = nullptr;
    for (const RECT& m : monitors) {
        if (!topLeft && Contains(m, {r->left, r->top})) topLeft = &m;
        if (!bottomRight && Contains(m, {r->right, r->bottom})) bottomRight = &m;
        if (topLeft && bottomRight) break;
    }
    if (topLeft && bottomRight) return;  // on one monitor, or spanning two
    if (!topLeft && !bottomRight) {
        *r = {monitors[0].left, monitors[0].top, monitors[0].left + w, monitors[0].top + h};
    } else if (bottomRight) {
        r->left = bottomRight->left;
        r->right = r->left + w;
    } else {
        r->right = topLeft->right;
        r->left = r->right - w;
    }
}

// Applies to a window with both corners on one monitor, so none of the distances is negative; a
// window across two monitors gives nullopt.
std::optional<POINT> SnapToEdges(const RECT& window, const std::vector<RECT>& monitors) {
    const auto holder = std::find_if(monitors.begin(), monitors.end(), [&](const RECT& m) {
        return Contains(m, {window.left, window.top}) && Contains(m, {window.right, window.bottom});
    });
    if (holder == monitors.end()) return std::nullopt;
    const RECT& m = *holder;
    const int w = window.right - window.left, h = window.bottom - window.top;
    const bool left = window.left - m.left <= kSnapDistance, top = window.top - m.top <= kSnapDistance;
    const bool right = m.right - window.right <= kSnapDistance, bottom = m.bottom - window.bottom <= kSnapDistance;
    // Pairs of edges come before single ones, or a window near the left and the top would snap to
    // the left alone. Left wins over right and top over bottom when a window is near both.
    if (left && top) return POINT{m.left, m.top};
    if (left && bottom) return POINT{m.left, m.bottom - h};
    if (top && right) return POINT{m.right - w, m.top};
    if (bottom && right) return POINT{m.right - w, m.bottom - h};
    if (left) return POINT{m.left, window.top};
    if (top) return POINT{window.left, m.top};
    if (right) return POINT{m.right - w, window.top};
    if (bottom) return POINT{window.left, m.bottom - h};
    return std::nullopt;
}

// -1 marks the end of the fade. A step that lands on 0 or below ends it, so 0 is not returned.
int NextFadeLevel(int level) {
    const int next = level - kFadeStep;
    return next <= 0 ? -1 : next;
}

int ClampSlideDuration(int seconds) { return std::clamp(seconds, kMinSlideDuration, kMaxSlideDuration); }

// In milliseconds: 5 seconds, if within the limits, give 5000. The clamp comes first, so a value
// below the least duration yields the period of that duration.
uint32_t SlidePeriod(int seconds) { return uint32_t(int64_t(ClampSlideDuration(seconds)) * 1000); }

// An exact title wins, the first one where titles repeat. Otherwise the first frame takes the
// payload while a folder is awaited, and -1 stands for no frame.
int ExchangeTarget(const std::wstring& payload, const std::vector<std::wstring>& titles, bool waitingForFolder) {
    if (payload.empty() || titles.empty()) return -1;
    const auto named = std::find(titles.begin(), titles.end(), payload);
    if (named != titles.end()) return int(named - titles.begin());
    return waitingForFolder ? 0 : -1;
}

// This only plans; the caller carries out the steps. An unknown code returns them as constructed.
OwnerSteps PlanFrameCommand(int code, const OwnerState& state) {
    OwnerSteps steps;
    switch (code) {
    // An exchange with no target frame is planned like a new frame, limit included, so the two
    // codes share a branch.
    case kCodeExchange:
    case kCodeNewFrame:
        // An open dialog holds the frames: it comes forward instead, as at a later start.
        if (state.dialogOpen) {
            steps.bringDialogForward = steps.bell = true;
        } else if (code == kCodeExchange && state.exchangeTarget >= 0) {
            steps.exchangeFrame = state.exchangeTarget;
        } else if (state.frameCount >= kMaxFrames) {
            steps.bell = true;
        } else {
            steps.makeFrame = true;
        }
        break;
    case kCodeExit:
        steps.removeTrayIcon = steps.destroyAll = true;
        break;
    case kCodeFrameClosed:
        if (state.namedFrame < 0) break;
        steps.dropFrame = state.namedFrame;
        // frameCount still includes the frame being closed, so 1 means that it is the last one.
        steps.removeTrayIcon = steps.endLoop = state.frameCount == 1;
        break;
    case kCodeDialogOpens:
    case kCodeDialogCloses:
        steps.menusAllowed = code == kCodeDialogOpens ? 0 : 1;
        break;
    case kCodeSecondStart:
        steps.bringDialogForward = steps.bell = true;
        break;
    default: break;
    }
    return steps;
}

}  // namespace framoria
