// The order rule of the received files' list (the scan wizard's organise page and the phone
// wizard's copy page): the page moves the selected files up or down, and a contiguous block moves
// as a block. The rule needs no window, so that every case is tested without a display; the list
// window applies its answer.
#pragma once

#include <vector>

namespace twain_file_order {

// The list after a move: `order[i]` is the index before the move of the item now at i; the moved
// items stay selected at their new indexes (ascending) and the focus follows its item (-1 none).
struct MovedList {
    std::vector<int> order;
    std::vector<int> selected;
    int focus = -1;
};

// Moves the `selected` items of a list of `count` so that, in their order, they start where
// `target` (an index before the move, 0..count) lands once they are taken out. Selected indexes
// outside the list are ignored; with none left the order stays and nothing is selected anew.
MovedList MoveSelection(int count, std::vector<int> selected, int focus, int target);

// The targets of the up and down buttons: one place before the first selected item (at least 0),
// and two places after the last (at most the count), which moves a block by one place.
int MoveUpTarget(const std::vector<int>& selected);
int MoveDownTarget(const std::vector<int>& selected, int count);

}  // namespace twain_file_order
