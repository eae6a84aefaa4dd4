// Where a photo frame stands and what its owner does with a command, without a window: the
// stored corner, a new frame's corner, keeping a frame on the monitors and docking it to their
// edges, the buttons' fade, the slide timer's period and where the browser's folder goes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Win/WinTypes.h"

namespace framoria {

// No frame is made by command while this many exist, and start-up restores no more.
inline constexpr int kMaxFrames = 16;
// A frame that no profile placed stands this far from the first monitor's top and right edges.
inline constexpr int kFirstFrameMargin = 35;
// A frame edge this near a monitor edge docks to it.
inline constexpr int kSnapDistance = 30;

// "x,y": false for an empty text or one without a comma after its first character, and then x
// and y are unchanged; each number is read as the runtime's `_wtoi` reads it.
bool ParsePosition(const std::wstring& text, int* x, int* y);
// True when a corner of the rectangle at `topLeft` lies in one of `frames` (the right and bottom
// edges outside).
bool OverlapsFrame(POINT topLeft, int width, int height, const std::vector<RECT>& frames);

// What a new frame's corner is chosen from.
struct NewFrameCornerInput {
    bool everSaved = false;       // "FrameWndCount" of "Settings" is not 0
    std::wstring storedTopLeft;   // the frame section's "TopLeft", "10,10" when missing
    RECT firstMonitor{};
    int width = 0, height = 0;
    int screenBaseWidth = 1280;
    std::vector<RECT> frames;     // the existing frames' rectangles, in the order they were made
};
// The corner before it is clamped to the monitors: the stored one, or 35 pixels in from the
// first monitor's top-right corner when no frame was ever saved; the default "10,10" over an
// existing frame moves next to the last frame, or below it past the base width.
POINT ChooseNewFrameCorner(const NewFrameCornerInput& input);

// Keeps the size of `r` and moves it onto the monitors: both corners on one monitor or on two
// stays; neither moves to the first monitor's top-left; only one moves along that monitor.
void ClampToMonitors(RECT* r, const std::vector<RECT>& monitors);
// The new top-left of a window docked to the edges of the first monitor holding it whole; none
// when no monitor holds it or no edge is near.
std::optional<POINT> SnapToEdges(const RECT& window, const std::vector<RECT>& monitors);

// Where a frame's five buttons (Previous, Pause, Play, Next, Close) stand, from their pictures'
// widths: Previous at (20, 20), Pause and Play 8 pixels right of it, Next 8 pixels right of Pause,
// Close 23 pixels in from the right edge. The frame's borders are drawn after the buttons and
// cover them, so a row that would start outside the picture area moves inside it, 4 pixels in
// from its corner, and Close keeps 4 pixels from its right edge.
inline constexpr int kButtonMargin = 20, kButtonGap = 8, kCloseMargin = 23, kButtonInset = 4;
std::array<POINT, 5> ButtonPositions(const RECT& pictureArea, int frameWidth, const std::array<int, 5>& widths);
// Close alone, after a change of size.
POINT ClosePosition(const RECT& pictureArea, int frameWidth, int closeWidth);

// The buttons' fade: each tick lowers the level by 50; at 0 or below the fade has ended (-1).
inline constexpr int kFadeStart = 255;
inline constexpr int kFadeStep = 50;
int NextFadeLevel(int level);

// The slide timer's period: the duration held to the options' range of 1 to 900 seconds, in
// milliseconds computed without overflow.
inline constexpr int kMinSlideDuration = 1;
inline constexpr int kMaxSlideDuration = 900;
int ClampSlideDuration(int seconds);
uint32_t SlidePeriod(int seconds);

// Where the browser's folder (code 9) goes: the frame whose title the payload names; with an
// unknown title the frame still waiting for its folder (the first, while the program started
// without its own); else a new frame (-1).
int ExchangeTarget(const std::wstring& payload, const std::vector<std::wstring>& titles, bool waitingForFolder);

// The codes of the commands the frames, the main program and later starts send the owner.
enum FrameCommandCode : int {
    kCodeExchange = 9, kCodeExit = 16, kCodeFrameClosed = 17, kCodeNewFrame = 18, kCodeDialogOpens = 19,
    kCodeDialogCloses = 20, kCodeSecondStart = 21,
};
// What the owner knows when a command arrives.
struct OwnerState {
    bool dialogOpen = false;
    int frameCount = 0;
    int exchangeTarget = -1;  // code 9: the frame the payload goes to (ExchangeTarget), -1 none
    int namedFrame = -1;      // code 17: the index of the frame the command names, -1 unknown
};
// What the owner does with it, in this order.
struct OwnerSteps {
    bool bringDialogForward = false;
    bool bell = false;
    int exchangeFrame = -1;  // the frame that takes the browser's folder
    bool makeFrame = false;
    int dropFrame = -1;      // the closed frame forgotten
    int menusAllowed = -1;   // the other frames' menu flag and the dialog's state; -1 unchanged
    bool removeTrayIcon = false;
    bool destroyAll = false;  // every frame goes and the loop ends with 0
    bool endLoop = false;
    bool operator==(const OwnerSteps&) const = default;
};
OwnerSteps PlanFrameCommand(int code, const OwnerState& state);

}  // namespace framoria
