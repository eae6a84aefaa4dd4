/*
 * Holds the logic of the play bar apart from its window: commands, keys, pointer moves and the
 * slider come in, and calls on m_host go out to the show, the bar and the hide timer. Commands
 * that steer the show first ask whether there is one, then act, then give it the focus and bring
 * the bar up again. The free functions work out places, colours, icon pixels and the end screen's
 * layout from their arguments alone.
 */
#include "SlideShow/PlayBarModel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "Foundation/Table.h"

const std::vector<PlayBarControl>& PlayBarControls() {
    // Built on the first call and kept, so the returned reference stays valid. The close button
    // has an empty rectangle here; PlayBarClosePlace works out its place from the bar's width.
    static const std::vector<PlayBarControl> controls{
        {kBarPlayId, {5, 5, 29, 29}, 32142, 32118},   {kBarPauseId, {5, 5, 29, 29}, 32143, 32120},
        {kBarStopId, {30, 5, 54, 29}, 32144, 32119},  {kBarBackId, {75, 5, 99, 29}, 32141, 32122},
        {kBarJumpId, {100, 5, 124, 29}, 32102, 32123}, {kBarNextId, {125, 5, 149, 29}, 32145, 32121},
        {kBarCloseId, {175, 5, 175, 5}, 0, 32125},    {kBarSliderId, {335, 5, 460, 29}, 0, 32124},
    };
    return controls;
}

POINT PlayBarClosePlace(int width, int buttonWidth, int buttonHeight) {
    // Keeps the button's middle at y = 17, the middle of the 5 to 29 row in the table. A button 24
    // by 24 on a bar 800 wide gets margin 17 - 12 = 5 and so the place (771, 5).
    const int margin = 17 - buttonHeight / 2;
    return POINT{width - buttonWidth - margin, margin};
}

void CPlayBarModel::ShowBar() {
    // Without auto-hide nothing here runs, so no timer is started that would later hide the bar.
    if (!m_autoHide) return;
    m_host.StartHideTimer(m_hideDelay);
    m_host.ReportVisible(true);
    m_host.SetBarShown(true);
}

void CPlayBarModel::AfterCommand(bool showBar) {
    m_host.FocusShow();
    if (showBar) ShowBar();
}

void CPlayBarModel::PlayCommand(bool showBar) {
    if (!m_host.HasShow()) return;
    m_host.ShowPlay(TRUE);
    m_buttons = Buttons{false, true, true};
    AfterCommand(showBar);
}

void CPlayBarModel::PauseCommand(bool showBar) {
    if (!m_host.HasShow()) return;
    m_host.ShowPause(TRUE);
    // Two flags only: the third keeps the value that the last play or stop gave it.
    m_buttons.playShown = true;
    m_buttons.pauseShown = false;
    AfterCommand(showBar);
}

void CPlayBarModel::StopCommand(bool reset, bool showBar) {
    if (!m_host.HasShow()) return;
    m_host.ShowStop(reset ? TRUE : FALSE);
    m_buttons = Buttons{true, false, false};
    AfterCommand(showBar);
}

void CPlayBarModel::Navigate(bool forward) {
    if (!m_host.HasShow()) return;
    // Read before the pause below, which would change the answer. The pause and play around the
    // step pass FALSE and leave m_buttons alone, so the buttons look the same after it.
    const bool playing = m_host.ShowIsPlaying();
    if (playing) m_host.ShowPause(FALSE);
    if (forward) {
        m_host.ShowNext();
    } else {
        m_host.ShowPrevious();
    }
    if (playing) m_host.ShowPlay(FALSE);
    AfterCommand(true);
}

void CPlayBarModel::Command(int id) {
    switch (id) {
    case kBarPlayId: PlayCommand(); break;
    case kBarPauseId: PauseCommand(); break;
    case kBarStopId: StopCommand(true); break;
    case kBarNextId: Navigate(true); break;
    case kBarBackId: Navigate(false); break;
    case kBarJumpId: Jump(); break;
    case kBarCloseId:
        if (m_host.HasShow()) m_host.ShowClose(ShowCloseReason::CloseButton);
        break;
    default: break;
    }
}

void CPlayBarModel::Char(int character) {
    if (character == 0x1B && m_host.HasShow()) m_host.ShowClose(ShowCloseReason::Escape);
}

std::vector<std::wstring> JumpMenuEntries(const StringTable& files) {
    std::vector<std::wstring> entries;
    for (int i = 0; i < files.GetCount(); ++i) {
        const wchar_t* path = files.GetAt(i);
        // A null path still gets an entry, with its number and no name, so that entry numbers stay
        // in step with the show's items. The path /a/b.jpg at index 0 gives "1 b.jpg".
        const std::wstring name = path ? std::filesystem::path(path).filename().wstring() : std::wstring();
        entries.push_back(std::to_wstring(i + 1) + L" " + name);
    }
    return entries;
}

void CPlayBarModel::Jump() {
    if (!m_host.HasShow()) return;
    m_host.StopHideTimer();
    // The flag outlives this call, so a jump that finds it already set does not pause a second
    // time.
    if (!m_pausedForJump && m_host.ShowIsPlaying()) {
        m_pausedForJump = true;
        m_host.ShowPause(FALSE);
    }
    // The strings the show hands over are the table's to free.
    StringTable files(32);
    files.m_owner = 1;
    m_host.ShowPlayList(files);
    const std::vector<std::wstring> entries = JumpMenuEntries(files);
    const int chosen = m_host.TrackJumpMenu(entries);
    // The menu's loop may have outlived the show.
    if (!m_host.HasShow()) return;
    m_host.FocusShow();
    // The menu counts from 1 and the show from 0, so choice 3 goes to item 2. A choice of 0
    // changes nothing, but a show paused for the menu still resumes below.
    if (chosen > 0 && size_t(chosen) <= entries.size()) m_host.ShowGoTo(chosen - 1);
    if (m_pausedForJump) {
        m_host.ShowPlay(TRUE);
        m_pausedForJump = false;
    }
    ShowBar();
}

void CPlayBarModel::MouseMove(int x, int y) {
    // (-1, -1) means that no position is known yet; the first move shows the bar whatever its
    // distance.
    if (m_last.x == -1 && m_last.y == -1) {
        m_last = POINT{x, y};
        ShowBar();
        return;
    }
    if (x == m_last.x && y == m_last.y) return;
    // The distance is taken from the previous move and must exceed the threshold on one axis, so a
    // slow drift in small steps does not bring the bar up.
    if (std::abs(x - m_last.x) > kBarMoveThreshold || std::abs(y - m_last.y) > kBarMoveThreshold) ShowBar();
    m_last = POINT{x, y};
}

void CPlayBarModel::HideCheck(bool cursorOverBar) {
    // The timer is left running here, so the bar can still be hidden by a later check once the
    // pointer has gone.
    if (cursorOverBar) return;
    m_host.StopHideTimer();
    m_host.ReportVisible(false);
    m_host.SetBarShown(false);
}

void CPlayBarModel::SliderMoved(int position) {
    if (!m_host.HasShow()) return;
    // One slider balances two volumes: 30 gives music 30 and item sound 70, and 130 is held to 100
    // and 0.
    const int p = std::clamp(position, 0, 100);
    m_host.ShowSetMusicVolume(p);
    m_host.ShowSetItemAudioVolume(100 - p);
    m_host.FocusShow();
}

COLORREF PlayBarGradient(COLORREF top, COLORREF bottom, int y, int height) {
    // Row 0 is the top colour and row `height` the bottom one; a height of 0 gives the top colour
    // instead of a division by zero. A channel going from 0 to 200 is 50 at row 5 of 20.
    const double t = height > 0 ? double(y) / double(height) : 0.0;
    const auto mix = [&](int shift) {
        const double a = double((top >> shift) & 0xFF), b = double((bottom >> shift) & 0xFF);
        return COLORREF(int(a * (1.0 - t) + b * t)) << shift;
    };
    return mix(0) | mix(8) | mix(16);
}

// ---- Icons ---------------------------------------------------------------------------------

POINT PlayBarIconOrigin(const RECT& item, bool pressed) {
    // Taking one less than half moves the origin one pixel right and down while the button is
    // pressed.
    const int half = kBarIconSize / 2 - (pressed ? 1 : 0);
    return POINT{(item.left + item.right) / 2 - half, (item.top + item.bottom) / 2 - half};
}

BYTE PlayBarGrey(BYTE r, BYTE g, BYTE b) {
    const double luma = 0.587 * g + 0.299 * r + 0.114 * b;
    // The root lightens the middle tones and keeps both ends: 0 stays 0, 255 stays 255, and a grey
    // of 64 becomes 127.
    return BYTE(std::min(255.0, 255.0 * std::sqrt(luma / 255.0)));
}

void PrepareIconPixels(const uint8_t* bgra, int width, int height, bool disabled, uint8_t* out) {
    const size_t count = size_t(std::max(width, 0)) * size_t(std::max(height, 0));
    for (size_t i = 0; i < count; ++i) {
        // All four bytes are read before any is written, so `out` may be the same buffer as
        // `bgra`. Grey is worked out before the colours are multiplied by alpha; 200 at alpha 128
        // then becomes 100.
        BYTE b = bgra[4 * i], g = bgra[4 * i + 1], r = bgra[4 * i + 2];
        const BYTE a = bgra[4 * i + 3];
        if (disabled) b = g = r = PlayBarGrey(r, g, b);
        out[4 * i] = BYTE(MulDiv(b, a, 255));
        out[4 * i + 1] = BYTE(MulDiv(g, a, 255));
        out[4 * i + 2] = BYTE(MulDiv(r, a, 255));
        out[4 * i + 3] = a;
    }
}

// ---- The end screen ------------------------------------------------------------------------

EndScreenLayout LayoutEndScreen(const RECT& screen, SIZE playAgain, SIZE exit) {
    EndScreenLayout layout;
    // The space between the two links comes to gap - 6. With both 20 high the gap is 14: the first
    // runs from 20 to 40 below the screen's middle and the second starts at 48.
    layout.gap = std::max(playAgain.cy, exit.cy) / 2 + 4;
    const int cx = (screen.left + screen.right) / 2, cy = (screen.top + screen.bottom) / 2;
    const auto place = [&](SIZE size, int dy) {
        const int left = cx - size.cx / 2, top = cy + dy;
        return RECT{left, top, left + size.cx, top + size.cy};
    };
    layout.playAgain = place(playAgain, layout.gap + 6);
    layout.exit = place(exit, playAgain.cy + 2 * layout.gap);
    return layout;
}

// 20 points in pixels, negative as font heights are when they mean the character height: 96 dpi
// gives -27.
int EndScreenTitleHeight(int dpi) { return -MulDiv(20, dpi, 72); }
