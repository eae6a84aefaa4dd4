// The rules of the CPU show's play control bar without a window: its seven commands and the
// buttons that follow the play state, when the bar shows and hides itself, the jump menu of the
// play list, the volume balance, and how a button draws its icon (grey when disabled,
// premultiplied, one pixel further when pressed). The bar window (SlideShowUI/PlayControlBar.h)
// turns its events into these calls; the show and the window behind them are IPlayBarHost.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "SlideShow/ShowEvents.h"
#include "Win/MulDiv.h"
#include "Win/WinTypes.h"

class StringTable;

// Command and control ids, tooltip strings and icon groups of the bar's controls.
inline constexpr int kBarPlayId = 32131, kBarStopId = 32132, kBarNextId = 32133, kBarJumpId = 32134;
inline constexpr int kBarBackId = 32135, kBarPauseId = 32136, kBarCloseId = 32137, kBarSliderId = 32138;
inline constexpr int kBarHeight = 34;
inline constexpr int kBarHideTimerId = 200;
inline constexpr int kBarDefaultHideDelayMs = 2000;
inline constexpr int kBarIconSize = 24;
// A move of more than this many pixels in either direction shows the bar.
inline constexpr int kBarMoveThreshold = 3;

struct PlayBarControl {
    int id;
    RECT rect;        // client coordinates
    int iconGroup;    // 0: none
    int tooltip;      // string id
};
// Play, Pause, Stop, Back, Jump, Next, Close and the slider, in their creation order. Close's
// rectangle is at its creation place; the bar moves it to its right end.
const std::vector<PlayBarControl>& PlayBarControls();
inline constexpr int kBarSliderLabelLeft = 32117, kBarSliderLabelRight = 32116;
// The space between the slider and each of its labels.
inline constexpr int kBarLabelGap = 4;

// Where the Close button goes in a bar of `width`: at the right end, vertically centred on the
// bar's middle row 17, with equal top and right margins.
POINT PlayBarClosePlace(int width, int buttonWidth, int buttonHeight);

class IPlayBarHost {
public:
    virtual ~IPlayBarHost() = default;
    // False once the bar has no show (the show closed and let it go): every command does nothing.
    virtual bool HasShow() = 0;
    virtual void ShowPlay(BOOL resume) = 0;
    virtual void ShowPause(BOOL pauseAudio) = 0;
    virtual void ShowStop(BOOL reset) = 0;
    virtual void ShowNext() = 0;
    virtual void ShowPrevious() = 0;
    virtual void ShowGoTo(int position) = 0;
    virtual bool ShowIsPlaying() = 0;
    virtual void ShowPlayList(StringTable& files) = 0;
    virtual void ShowClose(ShowCloseReason reason) = 0;
    virtual void ShowSetMusicVolume(int volume) = 0;
    virtual void ShowSetItemAudioVolume(int volume) = 0;
    virtual void FocusShow() = 0;
    // The show learns the bar's visibility (its texts are drawn again around it).
    virtual void ReportVisible(bool visible) = 0;
    // The bar window.
    virtual void SetBarShown(bool shown) = 0;
    virtual void StartHideTimer(int ms) = 0;
    virtual void StopHideTimer() = 0;
    // The jump menu over `entries`; the chosen 1-based number, 0 when dismissed.
    virtual int TrackJumpMenu(const std::vector<std::wstring>& entries) = 0;
};

class CPlayBarModel {
public:
    struct Buttons {
        bool playShown = true;
        bool pauseShown = false;
        bool stopEnabled = false;
    };

    explicit CPlayBarModel(IPlayBarHost& host) : m_host(host) {}

    void SetAutoHide(bool on) { m_autoHide = on; }
    bool AutoHide() const { return m_autoHide; }
    void SetHideDelay(int ms) { m_hideDelay = ms; }
    int HideDelay() const { return m_hideDelay; }

    // A button or the show's own call. `showBar` false: the show's keys and middle button, which
    // pause and play without showing the bar.
    void Command(int id);
    void PlayCommand(bool showBar = true);
    void PauseCommand(bool showBar = true);
    // The Stop button resets; the show's end does not.
    void StopCommand(bool reset, bool showBar = true);
    // Escape on the bar closes the show.
    void Char(int character);
    // The mouse at a screen point (the bar's own moves and the show's).
    void MouseMove(int x, int y);
    // Timer 200: hides the bar once the cursor left it.
    void HideCheck(bool cursorOverBar);
    // The slider at p: p to the music, 100 − p to the items' own sound.
    void SliderMoved(int position);
    // Shows the bar and restarts the hide check (auto-hide only).
    void ShowBar();

    const Buttons& ButtonStates() const { return m_buttons; }
    bool PausedForJump() const { return m_pausedForJump; }

private:
    void Jump();
    void Navigate(bool forward);
    void AfterCommand(bool showBar);

    IPlayBarHost& m_host;
    Buttons m_buttons;
    bool m_autoHide = true;
    int m_hideDelay = kBarDefaultHideDelayMs;
    POINT m_last{-1, -1};
    // The jump menu paused a playing show and plays it again when it closes. The bar's own, so
    // that two shows (a preview and a full-screen show) never share it.
    bool m_pausedForJump = false;
};

// The jump menu's entries: "%d %s" with the 1-based number and the file name of each path, in
// play order.
std::vector<std::wstring> JumpMenuEntries(const StringTable& files);

// The bar's background at row y of `height` rows: top × (1 − t) + bottom × t per channel,
// t = y / height, truncated.
COLORREF PlayBarGradient(COLORREF top, COLORREF bottom, int y, int height);

// ---- Icons ---------------------------------------------------------------------------------

// The icon's top-left corner in a button: its centre less 12, or less 11 while pressed.
POINT PlayBarIconOrigin(const RECT& item, bool pressed);
// The grey of a disabled icon's pixel: 255 × √((0.587 G + 0.299 R + 0.114 B) / 255), truncated.
BYTE PlayBarGrey(BYTE r, BYTE g, BYTE b);
// The icon's pixels (B, G, R, A rows of `width`) made ready for a source-over blend: grey first
// when disabled, then every colour premultiplied by its alpha with MulDiv.
void PrepareIconPixels(const uint8_t* bgra, int width, int height, bool disabled, uint8_t* out);
// One prepared pixel over an opaque background: colour + MulDiv(background, 255 − A, 255).
inline BYTE ComposeOver(BYTE premultiplied, BYTE alpha, BYTE background) {
    return BYTE(premultiplied + MulDiv(background, 255 - alpha, 255));
}

// ---- The end screen ------------------------------------------------------------------------

struct EndScreenLayout {
    RECT playAgain{}, exit{};
    int gap = 0;
};
// The two links below the centred "End of Slideshow.": gap = max height / 2 + 4, Play Again at
// the centre + (−w/2, gap + 6), Exit at the centre + (−w/2, Play Again's height + 2 × gap).
EndScreenLayout LayoutEndScreen(const RECT& screen, SIZE playAgain, SIZE exit);
// The title's font height for a surface of `dpi` pixels an inch: −MulDiv(20, dpi, 72).
int EndScreenTitleHeight(int dpi);
inline constexpr COLORREF kEndScreenLinkColour = 0x00EE0000;  // RGB(0, 0, 238)
inline constexpr int kEndScreenTitleWeight = 600;
inline constexpr int kEndScreenTitleString = 32127, kEndScreenPlayAgainString = 32128, kEndScreenExitString = 32129;
