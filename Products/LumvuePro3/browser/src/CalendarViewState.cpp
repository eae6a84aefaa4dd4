/*
 * Clears the parts of a calendar view named by a bit mask; the view stays valid while a part
 * remains, unless Reset decides otherwise.
 */
#include "Browser/CalendarViewState.h"

void CalendarViewState::Clear(int cleared) {
    if (cleared & kSelectionPart) {
        selection.clear();
        focusedDate.Clear();
    }
    if (cleared & kCollapsedMonthsPart) collapsedMonths.clear();
    if (cleared & kModePart) mode = 0;
    parts &= ~cleared;
    valid = parts != 0;
}

void CalendarViewState::Reset() { Clear(kAllParts); }

void CalendarViewState::Reset(bool stayValid) {
    Clear(kAllParts);
    valid = stayValid;
}
