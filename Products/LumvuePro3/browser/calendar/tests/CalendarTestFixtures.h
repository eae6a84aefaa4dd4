// Fixtures the calendar's tests share: a real locale as the landed reader fills it, and a grid
// of two cells of 142 × 130 side by side.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "BrowserCalendar/CalendarLocale.h"
#include "BrowserCalendar/CalendarMonth.h"
#include "Foundation/NumberFormat.h"

namespace calendar_test {

// The user locale of a named locale; nullopt when not installed.
inline std::optional<UserLocale> ReadLocale(const char* name) {
    if (!CalendarLocaleFactsFor(name)) return std::nullopt;
    const char* old = std::getenv("LC_ALL");
    const std::string saved = old ? old : "";
    setenv("LC_ALL", name, 1);
    UserLocale locale = ReadUserLocale();
    if (old) setenv("LC_ALL", saved.c_str(), 1);
    else unsetenv("LC_ALL");
    return locale;
}

// Two cells in a grid of their size, the collection up to the end of 2009: each cell shrunk to
// 138 × 128, cell k from x = 142k + 2 and y = 1.
inline CalendarMonthGrid TwoCells(const CalDateTime& first, const CalDateTime& earliest) {
    CalendarMonthGrid grid;
    grid.Rows = 1;
    grid.Columns = 2;
    grid.GridWidth = 284;
    grid.GridHeight = 130;
    grid.CellWidth = 142;
    grid.CellHeight = 130;
    grid.First = first;
    grid.Earliest = earliest;
    grid.Latest = CalDateTime(2009, 12, 31, 23, 59, 59);
    grid.Strip = CalendarMonthStripRect(302, 160, false, 15);
    return grid;
}

}  // namespace calendar_test
