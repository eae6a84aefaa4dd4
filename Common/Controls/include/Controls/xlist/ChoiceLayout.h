// The arithmetic of the two pop-up lists: the extended list's choice list (its key table and
// whole-line height) and the choice window (its choices, width and place).
#pragma once

#include "Win/WinTypes.h"

#include <string>
#include <vector>

enum class ComboKey { PageUp, PageDown, Home, End, Up, Down, Letter };

// The scroll position after a key from selection `s`, clamped to 0 ... maximum; `letterMatch` is
// the entry a letter found (-1 when none: then the answer is -1 and only the list box moves).
int ComboListPosition(ComboKey key, int s, int page, int maximum, int letterMatch = -1);
// Whole lines that fit a height (at least one).
int ComboListWholeLines(int height, int itemHeight);

// The choices a choice button carries. Indexes outside the choices do nothing or answer 0.
class CChoiceList {
public:
    struct Choice {
        int check = 0;
        std::wstring text;
    };
    void AddChoice(const std::wstring& text, int check) { m_choices.push_back({check ? 1 : 0, text}); }
    int GetChoiceCount() const { return int(m_choices.size()); }
    int GetChoiceCheck(int index) const { return Valid(index) ? m_choices[size_t(index)].check : 0; }
    void SetChoiceCheck(int index, int value) {
        if (Valid(index)) m_choices[size_t(index)].check = value ? 1 : 0;
    }
    std::wstring GetChoiceText(int index) const { return Valid(index) ? m_choices[size_t(index)].text : std::wstring(); }
    bool RemoveChoice(int index) {
        if (!Valid(index)) return false;
        m_choices.erase(m_choices.begin() + index);
        return true;
    }

private:
    bool Valid(int index) const { return index >= 0 && index < GetChoiceCount(); }
    std::vector<Choice> m_choices;
};

// The pop-up's width: the button's, or wider for long texts.
int ChoicePopupWidth(int buttonWidth, int textWidth, int border, int checkRoom);
// The pop-up's top-left corner in screen coordinates: under the button, or beside it (top-right
// corner) kept inside the work area's right and bottom edges.
POINT ChoicePopupOrigin(const RECT& button, int width, int height, const RECT& workArea, bool beside);
