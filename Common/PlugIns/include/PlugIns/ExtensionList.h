// The extension lists of the plug-ins' format records: NUL-separated texts ended by an empty
// one, inside a fixed field that a plug-in fills as it likes.
#pragma once

#include <cstddef>
#include <string_view>

// Calls `visit` with each text of the list, never reading past `size` bytes; a text whose NUL
// is not within them ends the walk. `visit` answers true to stop.
template <class Visit>
void ForEachListedExtension(const char* list, size_t size, Visit&& visit) {
    size_t at = 0;
    while (list && at < size && list[at] != '\0') {
        size_t length = 0;
        while (at + length < size && list[at + length] != '\0') ++length;
        if (at + length == size) return;
        if (visit(std::string_view(list + at, length))) return;
        at += length + 1;
    }
}
