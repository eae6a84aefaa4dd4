// The slide show's input rules over a fake show: the exit-on-input mode, the keys and characters,
// the buttons with and without a control window, the cursor's hiding, and why each close
// closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SlideShow/ShowInput.h"

namespace ShowInputTest_cpp {
namespace {

// Mouse, key and timer events go into the input object, which asks this fake for the show's state
// and answers through its action methods. The actions land in one list in the order they were
// made, so a test compares the whole reaction, including what must not happen. The state fields
// are set before the event, because the input object reads them when it decides. Most behaviour
// turns on the exit-on-input flag given at construction: with it, nearly any input closes the
// show.
class FakeShow : public IShowInputTarget {
public:
    std::vector<std::string> actions;
    bool control = true, manual = false, endScreen = false;
    // 0 is playing and 1 is paused, as the cursor rows name them; in state 2 the Pause key does
    // nothing.
    int playState = 0;

    void InputNext() override { actions.push_back("next"); }
    void InputPrevious() override { actions.push_back("previous"); }
    void InputGoTo(int position) override { actions.push_back("goto " + std::to_string(position)); }
    void InputClose(ShowCloseReason reason) override {
        // The reason's name goes into the record, so a close for the wrong reason fails the test
        // too.
        actions.push_back(std::string("close ") + ShowCloseReasonName(reason));
    }
    bool HasControlWindow() override { return control; }
    void ControlPause() override { actions.push_back("pause"); }
    void ControlPlay() override { actions.push_back("play"); }
    void ControlFadeIn() override { actions.push_back("fade in"); }
    int InputPlayState() override { return playState; }
    bool InputManual() override { return manual; }
    bool InputEndScreen() override { return endScreen; }
    void SetShowCursor(ShowCursor cursor) override {
        actions.push_back(cursor == ShowCursor::Hidden ? "hide" : cursor == ShowCursor::Hand ? "hand" : "arrow");
    }
    void ArmCursorTimer(int ms) override { actions.push_back("cursor timer " + std::to_string(ms)); }
};

using Actions = std::vector<std::string>;

TEST(ShowInputTest, ExitOnInputMouseMovement) {
    struct Row {
        const char* name;
        std::vector<std::pair<int, int>> moves;
        Actions expected;
    };
    // Windows can send a mouse move without the mouse having moved, for instance when a window
    // appears under it. Hence the first place is just recorded, and one pixel away from it, (10,
    // 10) to (11, 10), is enough to close.
    const Row rows[] = {
        {"the first message only records", {{10, 10}}, {}},
        {"a second at another place closes", {{10, 10}, {11, 10}}, {"close input"}},
        {"a second at the same place does not", {{10, 10}, {10, 10}}, {}},
        {"a return to the first place does not", {{10, 10}, {10, 10}, {10, 10}}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeShow show;
        CShowInput input(show, false, true);
        for (auto [x, y] : row.moves) input.Move(x, y);
        EXPECT_EQ(show.actions, row.expected);
    }
}

TEST(ShowInputTest, KeysAndCharacters) {
    struct Row {
        bool exitOnInput;
        int playState;
        ShowKey key;
        int character;  // 0: a key down instead
        Actions expected;
        bool taken;
    };
    // Keys and characters part ways in exit mode: the arrow keys still step, while space, which
    // steps otherwise, closes. Escape outside that mode closes with its own reason. The Pause key
    // and the letter p in either case toggle by the play state: 0 pauses, 1 plays.
    const Row rows[] = {
        {false, 0, ShowKey::Left, 0, {"previous"}, true},
        {false, 0, ShowKey::PageUp, 0, {"previous"}, true},
        {false, 0, ShowKey::Right, 0, {"next"}, true},
        {false, 0, ShowKey::PageDown, 0, {"next"}, true},
        {false, 0, ShowKey::Pause, 0, {"pause"}, true},
        {false, 1, ShowKey::Pause, 0, {"play"}, true},
        {false, 2, ShowKey::Pause, 0, {}, true},
        {true, 0, ShowKey::Right, 0, {"next"}, true},  // arrows still move the saver
        {true, 0, ShowKey::Left, 0, {"previous"}, true},
        {false, 0, ShowKey::Other, 8, {"previous"}, true},
        {false, 0, ShowKey::Other, 27, {"close escape"}, true},
        {false, 0, ShowKey::Other, 32, {"next"}, true},
        {false, 0, ShowKey::Other, 'p', {"pause"}, true},
        {false, 1, ShowKey::Other, 'P', {"play"}, true},
        {false, 0, ShowKey::Other, 'x', {}, false},
        {true, 0, ShowKey::Other, 'x', {"close input"}, true},  // any character closes the saver
        {true, 0, ShowKey::Other, 32, {"close input"}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.exitOnInput << " " << int(row.key) << " " << row.character);
        FakeShow show;
        show.playState = row.playState;
        CShowInput input(show, false, row.exitOnInput);
        // KeyDown's rows rely on this starting value, as just Char reports whether it took the
        // input. Outside exit mode an unknown character such as x is left for others to handle.
        bool taken = true;
        if (row.character) {
            taken = input.Char(row.character);
        } else {
            input.KeyDown(row.key);
        }
        EXPECT_EQ(show.actions, row.expected);
        EXPECT_EQ(taken, row.taken);
    }
}

TEST(ShowInputTest, ButtonsAndWheel) {
    enum class Do { LeftClick, RightUp, Middle, WheelDown, WheelUp };
    struct Row {
        const char* name;
        bool exitOnInput, control, endScreen;
        Do what;
        Actions expected;
    };
    // The exit rule comes first: the saver's middle button closes even without a control window,
    // where it would otherwise do nothing. A left click sends a press and a release, yet the saver
    // row expects a single close.
    const Row rows[] = {
        {"left goes on", false, true, false, Do::LeftClick, {"next"}},
        {"right goes back", false, true, false, Do::RightUp, {"previous"}},
        {"right on the end screen", false, true, true, Do::RightUp, {}},
        {"left on the end screen outside its targets", false, true, true, Do::LeftClick, {}},
        {"middle toggles with a control window", false, true, false, Do::Middle, {"pause"}},
        {"middle without a control window", false, false, false, Do::Middle, {}},
        {"wheel down", false, true, false, Do::WheelDown, {"next"}},
        {"wheel up", false, true, false, Do::WheelUp, {"previous"}},
        {"saver: left", true, true, false, Do::LeftClick, {"close input"}},
        {"saver: right", true, true, false, Do::RightUp, {"close input"}},
        {"saver: middle", true, false, false, Do::Middle, {"close input"}},
        {"saver: wheel", true, true, false, Do::WheelUp, {"close input"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeShow show;
        show.control = row.control;
        show.endScreen = row.endScreen;
        CShowInput input(show, false, row.exitOnInput);
        switch (row.what) {
            case Do::LeftClick:
                input.LeftDown(5, 5);
                input.LeftUp(5, 5);
                break;
            case Do::RightUp: input.RightUp(); break;
            case Do::Middle: input.MiddleDown(); break;
            // A notch of the wheel is 120, and a negative value means it was turned towards the
            // user, which goes on to the next item.
            case Do::WheelDown: input.Wheel(-120); break;
            case Do::WheelUp: input.Wheel(120); break;
        }
        EXPECT_EQ(show.actions, row.expected);
    }
}

TEST(ShowInputTest, EndScreenTargets) {
    struct Row {
        const char* name;
        bool manual, control;
        int pressX, releaseX;
        Actions expected;
    };
    // Restart goes through the control window only when there is one and the show is not manual;
    // in both other cases the show itself goes to position 0.
    const Row rows[] = {
        {"restart with a control window", false, true, 5, 5, {"play"}},
        {"restart of a manual show", true, true, 5, 5, {"goto 0"}},
        {"restart without a control window", false, false, 5, 5, {"goto 0"}},
        {"end", false, true, 25, 25, {"close exit link"}},
        {"pressed on one, released on the other", false, true, 5, 25, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeShow show;
        show.endScreen = true;
        show.manual = row.manual;
        show.control = row.control;
        CShowInput input(show, false, false);
        // Play Again takes x from 0 to 10 and Exit from 20 to 30, so 5 falls in the first and 25
        // in the second. No rectangle is set in the tests above, where a click on the end screen
        // does nothing.
        input.SetEndScreenRects(RECT{0, 0, 10, 10}, RECT{20, 0, 30, 10});
        // The press picks the link and the release must confirm it: pressed at 5 and released at
        // 25, neither acts.
        input.LeftDown(row.pressX, 5);
        input.LeftUp(row.releaseX, 5);
        EXPECT_EQ(show.actions, row.expected);
    }
}

TEST(ShowInputTest, CursorHiding) {
    struct Row {
        const char* name;
        bool embedded;
        int playState;
        bool inside, overControl;
        bool hides;
    };
    // The first row is the one that hides the cursor. Each row after it changes a single
    // condition, so a failure names the condition that was missed.
    const Row rows[] = {
        {"full screen, playing, at rest", false, 0, true, false, true},
        {"embedded", true, 0, true, false, false},
        {"paused", false, 1, true, false, false},
        {"over the control window", false, 0, true, true, false},
        {"outside the window", false, 0, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeShow show;
        show.playState = row.playState;
        CShowInput input(show, row.embedded, false);
        input.Move(3, 4);
        input.Move(6, 4);
        // Both moves show the arrow and start the timer afresh, but the controls fade in from the
        // second, since the first merely records the place. This is the same in all rows: the
        // conditions for hiding are tested when the timer fires, not when it is armed.
        EXPECT_EQ(show.actions, (Actions{"arrow", "cursor timer 1000", "arrow", "fade in", "cursor timer 1000"}));
        // Drops the moves' actions, so that the next comparison sees the timer's effect alone.
        show.actions.clear();
        input.CursorTimer(row.inside, row.overControl);
        EXPECT_EQ(show.actions, row.hides ? Actions{"hide"} : Actions{});
    }
}

}  // namespace
}  // namespace ShowInputTest_cpp
