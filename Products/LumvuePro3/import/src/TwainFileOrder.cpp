/*
 * Works out on plain indices how a list is reordered when its selected rows move as a group. The
 * two target functions give the insertion point for one step up or down, in the form MoveSelection
 * takes as its target.
 */
#include "Import/TwainFileOrder.h"

#include <algorithm>
#include <numeric>

#include "Browser/ImageBasketStore.h"

namespace twain_file_order {

MovedList MoveSelection(int count, std::vector<int> selected, int focus, int target) {
    MovedList moved;
    count = std::max(0, count);
    // order[i] is the old index of the row now at place i; it starts as 0, 1, 2 and so on.
    moved.order.resize(size_t(count));
    std::iota(moved.order.begin(), moved.order.end(), 0);
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    std::erase_if(selected, [count](int index) { return index < 0 || index >= count; });
    if (selected.empty()) {
        moved.focus = focus >= 0 && focus < count ? focus : -1;
        return moved;
    }
    // The basket's reorder is the same rule: taken out in ascending order, the target counting
    // only the items left before it.
    const int first = image_basket::MoveToIndex(moved.order, selected, std::clamp(target, 0, count));
    for (size_t i = 0; i < selected.size(); ++i) moved.selected.push_back(first + int(i));
    if (focus >= 0 && focus < count) moved.focus = int(std::find(moved.order.begin(), moved.order.end(), focus) - moved.order.begin());
    return moved;
}

int MoveUpTarget(const std::vector<int>& selected) {
    if (selected.empty()) return 0;
    return std::max(0, *std::min_element(selected.begin(), selected.end()) - 1);
}

int MoveDownTarget(const std::vector<int>& selected, int count) {
    if (selected.empty()) return std::max(0, count);
    // The target counts rows as they stood before the move: {1} of four rows gives 3, just past
    // row 2, and the order becomes 0, 2, 1, 3.
    return std::min(std::max(0, count), *std::max_element(selected.begin(), selected.end()) + 2);
}

}  // namespace twain_file_order
