/*
 * Keeps the state of a scrollable list of entries with a highlighted range, and computes the
 * rectangles and band styles needed to draw it. RecalcLayout has to run after a size change or
 * after entries are added, because it sets the list height that hit testing and range scrolling
 * use. Changes of the top entry go through SetTopIndex, which keeps it within bounds. The setters
 * for range and hot entry report whether anything changed.
 */
#include "Controls/grouping/TocState.h"

#include <algorithm>

int CTocState::AddItem(const TOCItem_Tag& entry, const std::wstring& text) {
    // Entries and texts are parallel lists, so both must grow together for the returned index to
    // fit either.
    m_entries.push_back(entry);
    m_texts.push_back(text);
    return int(m_entries.size()) - 1;
}

// The pointer refers into the vector, so a later AddItem can invalidate it.
const TOCItem_Tag* CTocState::Entry(int index) const {
    return index >= 0 && index < Count() ? &m_entries[size_t(index)] : nullptr;
}

CTocState::Placement CTocState::RecalcLayout(int width, int height) {
    Placement p;
    // An exact fit needs no arrows. With arrows, the two buttons take their height from the list.
    if (height < Count() * kEntryHeight) {
        p.arrows = true;
        p.up = {0, 0, width, kButtonHeight};
        p.down = {0, height - kButtonHeight, width, height};
        p.list = {0, kButtonHeight, width, height - kButtonHeight};
    } else {
        p.list = {0, 0, width, height};
    }
    m_listHeight = std::max(0, int(p.list.bottom - p.list.top));
    // A taller list may leave the old top entry too far down, so it is clamped again.
    SetTopIndex(m_top);
    return p;
}

void CTocState::SetTopIndex(int top) {
    // Keeps the last page full: with 20 entries and 8 visible, the top index stops at 12.
    m_top = std::clamp(top, 0, std::max(0, Count() - std::max(1, VisibleCount())));
}

// Expects y relative to the list's top, not the popup's. An entry partly cut off at the bottom
// still counts as hit.
int CTocState::EntryAt(POINT pt) const {
    if (pt.y < 0 || pt.y >= m_listHeight) return -1;
    const int index = m_top + pt.y / kEntryHeight;
    return index < Count() ? index : -1;
}

bool CTocState::SetRange(int first, int firstMode, int last, int lastMode) {
    if (first == m_rangeFirst && firstMode == m_firstMode && last == m_rangeLast && lastMode == m_lastMode)
        return false;
    m_rangeFirst = first;
    m_firstMode = firstMode;
    m_rangeLast = last;
    m_lastMode = lastMode;
    ScrollRangeIntoView();
    return true;
}

void CTocState::ScrollRangeIntoView() {
    if (m_rangeFirst < 0) return;
    const int lastVisible = m_top + m_listHeight / kEntryHeight - 1;
    // With top 0 and 5 entries shown, the last visible is 4; a range from 3 to 7 moves the top to
    // 0 + 7 - 4 = 3. A range longer than the view ends up showing its end.
    if (m_rangeFirst < m_top)
        SetTopIndex(m_rangeFirst);
    else if (lastVisible < m_rangeFirst || lastVisible < m_rangeLast)
        SetTopIndex(m_top + m_rangeLast - lastVisible);
}

// Gives the style of each quarter of an entry, top to bottom. The modes say in which quarter the
// range starts: 1 the first, 3 the second, 2 the third.
std::array<CTocState::Band, 4> CTocState::Bands(int index) const {
    std::array<Band, 4> b{Background, Background, Background, Background};
    if (m_rangeFirst < 0 || index < m_rangeFirst || index > m_rangeLast) return b;
    if (index == m_rangeFirst) {
        // A range of one entry has to fade out in the same entry; m_lastMode is not consulted
        // then.
        const Band closing = m_rangeFirst == m_rangeLast ? FadeOut : Solid;
        switch (m_firstMode) {
        case 1:
            b = {FadeIn, closing, Background, Background};
            break;
        case 3:
            b = {Background, FadeIn, closing, Background};
            break;
        case 2:
            b = {Background, Background, FadeIn, closing};
            break;
        default:
            b = {FadeIn, Solid, Solid, closing};
            break;
        }
        return b;
    }
    if (index == m_rangeLast) {
        switch (m_lastMode) {
        case 1:
            return {Solid, FadeOut, Background, Background};
        case 3:
            return {Solid, Solid, FadeOut, Background};
        case 2:
        case 4:
            return {Solid, Solid, Solid, FadeOut};
        default:
            return b;
        }
    }
    return {Solid, Solid, Solid, Solid};
}

std::array<RECT, 4> CTocState::Quarters(const RECT& e) {
    // The last quarter takes the rounding rest: a height of 30 gives 7, 7, 7 and 9.
    const int q = (e.bottom - e.top) / 4;
    return {RECT{e.left, e.top, e.right, e.top + q}, RECT{e.left, e.top + q, e.right, e.top + 2 * q},
            RECT{e.left, e.top + 2 * q, e.right, e.top + 3 * q}, RECT{e.left, e.top + 3 * q, e.right, e.bottom}};
}

bool CTocState::SetHot(int index) {
    if (index == m_hot) return false;
    m_hot = index;
    return true;
}

// Replaces the first %d as plain text, so other percent signs stay as they are. A count of 0 uses
// the plural.
std::wstring CTocState::CountText(int count, const std::wstring& singular, const std::wstring& plural) {
    std::wstring text = count == 1 ? singular : plural;
    const size_t at = text.find(L"%d");
    if (at != std::wstring::npos) text.replace(at, 2, std::to_wstring(count));
    return text;
}

int CTocState::PopupHeight(int entries) { return std::clamp(entries * kEntryHeight, 300, 800); }

RECT CTocState::PopupRect(const RECT& list, int entries, const RECT& screen, int previousButtonTop) {
    const int width = 200;
    const int height = PopupHeight(entries);
    RECT r{list.right - width, list.bottom - height, list.right, list.bottom};
    if (r.left < screen.left) {
        r.left = screen.left;
        r.right = r.left + width;
    }
    if (r.top < screen.top) {
        // With the screen from 0 to 1000, a list bottom of 250 and height 300, the top would be
        // -50. There is more room below, so the popup starts at previousButtonTop and is cut at
        // the screen's bottom.
        if (list.bottom - screen.top < screen.bottom - list.bottom) {
            r.top = previousButtonTop;
            r.bottom = std::min<LONG>(r.top + height, screen.bottom);
        } else {
            r.top = screen.top;
            r.bottom = r.top + height;
        }
    }
    return r;
}

int CTocRepeat::Next() {
    // Returns the delay before shortening it, so the first call yields the starting interval;
    // later ones drop by 2 down to the floor.
    const int interval = m_interval;
    m_interval = std::max(CTocState::kFastestRepeat, m_interval - 2);
    return interval;
}
