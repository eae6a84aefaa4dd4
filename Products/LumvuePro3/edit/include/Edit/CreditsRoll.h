// What the credits window shows at each tick of its timer: the fixed list of lines, the style the
// last character of a line chooses, and the roll itself (which line is current, how far it has
// scrolled in, when the next one starts). The window (EditUI's CCredits) draws it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "Win/WinTypes.h"

inline constexpr int kCreditsLineCount = 12;
inline constexpr int kCreditsFirstLineHeight = 15;

// The program's list: a title line in the 21-pixel style, three lines naming the people in the
// plain style, empty lines between and after them.
const std::array<std::wstring_view, kCreditsLineCount>& CreditsLines();

enum class CreditsLineKind { Empty, Bitmap, Text };

// How a line is drawn, chosen by its last character (which is never drawn).
struct CreditsStyle {
    CreditsLineKind kind = CreditsLineKind::Empty;
    std::wstring_view text;  // the line without its last character (a bitmap line: the bitmap's name)
    int height = 0;          // pixels, also the ticks the line holds; 0 for bitmap and empty lines
    int weight = 0;          // 100 plain, 700 bold
    bool underline = false;
    COLORREF colour = 0;
};
CreditsStyle StyleOfCreditsLine(std::wstring_view line);

class CreditsRoll {
public:
    explicit CreditsRoll(const std::array<std::wstring_view, kCreditsLineCount>& lines = CreditsLines())
        : m_lines(lines) {}

    // One timer tick: the next line may start, then the area scrolls one pixel. False while the
    // roll stands still (a bitmap that could not be found).
    bool Tick();
    // The current bitmap line's picture is loaded with this height: the line holds until it has
    // scrolled in whole.
    void BitmapLoaded(int height) { m_bitmapHeight = height; }
    // The current bitmap line names a bitmap that does not exist: the roll stops.
    void BitmapMissing() { m_stopped = true; }

    std::wstring_view CurrentLine() const { return m_current; }
    int NextIndex() const { return m_index; }
    int Scrolled() const { return m_scrolled; }
    int LineHeight() const { return m_lineHeight; }
    bool Stopped() const { return m_stopped; }
    // Whether the current bitmap line waits for its picture.
    bool WantsBitmap() const;

private:
    const std::array<std::wstring_view, kCreditsLineCount>& m_lines;
    std::wstring_view m_current;
    int m_index = 0;
    int m_ticks = 1;
    int m_scrolled = 0;
    int m_lineHeight = kCreditsFirstLineHeight;
    int m_bitmapHeight = -1;  // -1: no picture loaded
    bool m_stopped = false;
};

// The preset name that opens the credits (case counts).
inline constexpr std::wstring_view kCreditsWord = L"kelpfrogdim";
inline bool OpensCredits(std::wstring_view name) { return name == kCreditsWord; }
