// The table of contents' block: its entries, the marked range with the fades at its ends, the
// arrows' layout and repeat timing, the count texts and where the pop-up goes. The windows
// (ControlsUI/grouping/TOCWnd.h) draw and time what these decide.
#pragma once

#include "Win/WinTypes.h"

#include <array>
#include <string>
#include <vector>

struct TOCItem_Tag {
    int id = 0;     // reported to the owner when chosen
    int count = 0;  // the number on the entry's second line
};
static_assert(sizeof(TOCItem_Tag) == 8);

class CTocState {
public:
    static constexpr int kEntryHeight = 36;
    static constexpr int kButtonHeight = 18;
    static constexpr int kFirstRepeat = 100;
    static constexpr int kFastestRepeat = 10;

    // How one quarter of an entry is filled.
    enum Band { Background, Solid, FadeIn, FadeOut };

    // ---- entries ----
    void ResetContent() { m_entries.clear(); m_texts.clear(); m_top = 0; m_hot = -1; }
    int AddItem(const TOCItem_Tag& entry, const std::wstring& text);
    int Count() const { return int(m_entries.size()); }
    const TOCItem_Tag* Entry(int index) const;
    const std::wstring& Text(int index) const { return m_texts[size_t(index)]; }

    // ---- layout ----
    struct Placement {
        bool arrows = false;
        RECT up{}, down{}, list{};
    };
    Placement RecalcLayout(int width, int height);
    int ListHeight() const { return m_listHeight; }
    int TopIndex() const { return m_top; }
    void SetTopIndex(int top);
    // Up is active while entries lie above the list, down while they lie below it.
    bool UpActive() const { return m_top > 0; }
    bool DownActive() const { return (m_top + VisibleCount()) < Count(); }
    int VisibleCount() const { return m_listHeight / kEntryHeight; }
    // The entry under a list point, -1 outside every entry.
    int EntryAt(POINT pt) const;

    // ---- the range ----
    // False when nothing changed; otherwise stores it and scrolls it into view.
    bool SetRange(int first, int firstMode, int last, int lastMode);
    int RangeFirst() const { return m_rangeFirst; }
    int RangeLast() const { return m_rangeLast; }
    void ScrollRangeIntoView();
    // The four quarter bands of an entry, top to bottom.
    std::array<Band, 4> Bands(int index) const;
    // The quarter rectangles of an entry rectangle (the last takes the rounding rest).
    static std::array<RECT, 4> Quarters(const RECT& entry);

    // ---- hot entry ----
    // True when the hot entry changed.
    bool SetHot(int index);
    int Hot() const { return m_hot; }

    // ---- texts ----
    // The second line: the singular format for 1, the plural one otherwise; "%d" takes the count.
    static std::wstring CountText(int count, const std::wstring& singular, const std::wstring& plural);
    // A backslash asks for the path ellipsis (shortened in the middle).
    static bool UsesPathEllipsis(const std::wstring& text) { return text.find(L'\\') != std::wstring::npos; }

    // The mouse left the list or an arrow: the owner hears of it only when the cursor (in the
    // window's client coordinates) is outside the whole window.
    static bool LeaveNotifies(POINT cursor, SIZE client) {
        return cursor.x < 0 || cursor.y < 0 || cursor.x >= client.cx || cursor.y >= client.cy;
    }

    // ---- where the pop-up goes (screen coordinates) ----
    static int PopupHeight(int entries);
    static RECT PopupRect(const RECT& list, int entries, const RECT& virtualScreen, int previousButtonTop);

private:
    std::vector<TOCItem_Tag> m_entries;
    std::vector<std::wstring> m_texts;
    int m_top = 0;
    int m_hot = -1;
    int m_listHeight = 0;
    int m_rangeFirst = -1, m_rangeLast = -1;
    int m_firstMode = 0, m_lastMode = 0;
};

// The arrow's accelerating repeat: 100 ms after the mouse enters, then 2 ms less each step, at
// least 10 ms; leaving starts again at 100.
class CTocRepeat {
public:
    // The interval until the next step; each call is one step.
    int Next();
    void Reset() { m_interval = CTocState::kFirstRepeat; }
    int Interval() const { return m_interval; }

private:
    int m_interval = CTocState::kFirstRepeat;
};
