// The keyboard rules of the plain file lists (the lists beside the manage mode's) without a
// window: where a navigation key moves the focus, which items a Shift or Ctrl selection covers,
// and where the type-ahead text is found.
#pragma once

#include <functional>
#include <string>

namespace filelist_input {

enum class NavKey { prior, next, home, end, left, up, right, down };

// The item a key moves the focus to from `from` with `count` items, `perRow` to a row and `rows`
// rows in view. With `filmstrip` every vertical step keeps its place (page keys go to the ends).
int NavigationTarget(NavKey key, int from, int count, int perRow, int rows, bool filmstrip);

// What selecting up to `item` does: without Shift the item becomes the anchor and nothing is
// selected; with Shift (and items) the range between the anchor and the item is selected, the
// rest deselected first unless Ctrl is down.
struct RangeSelection {
    bool newAnchor = false;
    bool selectRange = false;
    bool deselectOthers = false;
    int first = -1, last = -1;
};
RangeSelection SelectRangeTo(int item, int anchor, int count, bool shift, bool ctrl);

// The first item whose name starts with `text` (case ignored), searched from the focused item
// (from the next one when the text has one character) to the end, then from the first item up
// to the focus; -1 when none.
int TypeAheadFind(const std::wstring& text, int focused, int count, const std::function<std::wstring(int)>& name);

// The file name a label edit asks for: when the label shows the name without its extension (the
// display name differs from the file name, case ignored), the file name's extension (from its
// last dot) is put back after the typed text.
std::wstring NameAfterEdit(const std::wstring& displayName, const std::wstring& fileName, const std::wstring& typed);

}  // namespace filelist_input
