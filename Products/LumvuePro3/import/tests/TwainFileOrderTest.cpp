// The received files' list moves its selected files by the up and down buttons: one file or a
// block by one place, the first up and the last down stay, a split selection gathers as a block;
// the moved files stay selected and the focus follows its file, moved or not.
#include <gtest/gtest.h>

#include <vector>

#include "Import/TwainFileOrder.h"

namespace TwainFileOrderTest_cpp {
namespace {

using namespace twain_file_order;

// Runs tables of selections through the move functions and compares the resulting lists. The first
// test turns the button into a target row with MoveUpTarget or MoveDownTarget and hands that to
// MoveSelection; the second gives MoveSelection its target directly. Rows count from 0, and a
// target is a row of the list as it was before the move.
enum class Button { up, down };

TEST(TwainFileOrder, UpAndDownMoveTheSelectionAndTheFocusFollowsItsFile) {
    const struct {
        const char* what;
        int count;
        std::vector<int> selected;
        // A row of the list before the move, or -1 when no file has the focus; -1 comes back as
        // -1.
        int focus;
        Button button;
        // order[i] is the old row of the file that now stands in row i: in "one up" the file of
        // row 2 goes to row 1, which gives {0, 2, 1, 3, 4}.
        std::vector<int> order, selectedAfter;
        int focusAfter;
    } cases[] = {
        {"one up", 5, {2}, 2, Button::up, {0, 2, 1, 3, 4}, {1}, 1},
        {"one down", 5, {2}, 2, Button::down, {0, 1, 3, 2, 4}, {3}, 3},
        {"block up", 5, {2, 3}, 3, Button::up, {0, 2, 3, 1, 4}, {1, 2}, 2},
        {"block down", 5, {1, 2}, 1, Button::down, {0, 3, 1, 2, 4}, {2, 3}, 2},
        {"block of the last two down", 5, {3, 4}, 4, Button::down, {0, 1, 2, 3, 4}, {3, 4}, 4},
        {"first up", 5, {0}, 0, Button::up, {0, 1, 2, 3, 4}, {0}, 0},
        {"last down", 5, {4}, 4, Button::down, {0, 1, 2, 3, 4}, {4}, 4},
        {"block of the first two up", 5, {0, 1}, 0, Button::up, {0, 1, 2, 3, 4}, {0, 1}, 0},
        {"split up", 5, {1, 3}, 3, Button::up, {1, 3, 0, 2, 4}, {0, 1}, 1},
        {"split down", 5, {1, 3}, 1, Button::down, {0, 2, 4, 1, 3}, {3, 4}, 3},
        {"split far apart up", 6, {2, 5}, 5, Button::up, {0, 2, 5, 1, 3, 4}, {1, 2}, 2},
        {"focus on a file that stays", 5, {3}, 2, Button::up, {0, 1, 3, 2, 4}, {2}, 3},
        {"focus before the moved file", 5, {3}, 0, Button::up, {0, 1, 3, 2, 4}, {2}, 0},
        {"no focus", 4, {1}, -1, Button::down, {0, 2, 1, 3}, {2}, -1},
        {"nothing selected", 3, {}, 1, Button::down, {0, 1, 2}, {}, 1},
        {"empty list up", 0, {}, -1, Button::up, {}, {}, -1},
        {"empty list down", 0, {}, -1, Button::down, {}, {}, -1},
        {"all selected down", 3, {0, 1, 2}, 2, Button::down, {0, 1, 2}, {0, 1, 2}, 2},
    };
    for (const auto& c : cases) {
        const int target = c.button == Button::up ? MoveUpTarget(c.selected) : MoveDownTarget(c.selected, c.count);
        const MovedList moved = MoveSelection(c.count, c.selected, c.focus, target);
        EXPECT_EQ(moved.order, c.order) << c.what;
        EXPECT_EQ(moved.selected, c.selectedAfter) << c.what;
        EXPECT_EQ(moved.focus, c.focusAfter) << c.what;
    }
}

TEST(TwainFileOrder, ATargetAnywhereCountsOnlyTheFilesLeftBeforeIt) {
    const struct {
        const char* what;
        int count;
        std::vector<int> selected;
        // The unselected files before this row stay in front. With {1, 4} and target 3 those are 0
        // and 2, then come 1 and 4, then 3 and 5. A target of 9 in a list of 4 acts like 4, and -2
        // acts like 0.
        int target;
        std::vector<int> order;
    } cases[] = {
        {"to the front", 5, {3, 4}, 0, {3, 4, 0, 1, 2}},
        {"to the end", 5, {0, 1}, 5, {2, 3, 4, 0, 1}},
        {"onto a selected file", 6, {2, 3}, 3, {0, 1, 2, 3, 4, 5}},
        {"between the selected files", 6, {1, 4}, 3, {0, 2, 1, 4, 3, 5}},
        {"past the end", 4, {0}, 9, {1, 2, 3, 0}},
        {"before the start", 4, {3}, -2, {3, 0, 1, 2}},
        {"selection partly outside the list", 3, {-1, 1, 7}, 0, {1, 0, 2}},
    };
    // Selected rows outside the list are dropped, so {-1, 1, 7} moves just row 1.
    for (const auto& c : cases) EXPECT_EQ(MoveSelection(c.count, c.selected, -1, c.target).order, c.order) << c.what;
}

}  // namespace
}  // namespace TwainFileOrderTest_cpp
