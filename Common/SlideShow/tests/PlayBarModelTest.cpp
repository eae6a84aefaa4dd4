// The play bar's rules over a fake show and window: what shows and hides the bar, the jump menu
// of the play list and the pause around it, the volume balance, the buttons after each command,
// the icon pixels, and the end screen's links placed by a fake text measurer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Foundation/Table.h"
#include "Foundation/TextHelpers.h"
#include "SlideShow/PlayBarModel.h"
#include "SlideShow/ShowInput.h"

namespace PlayBarModelTest_cpp {
namespace {

// Each test builds a bar model over a recording host, sends it mouse moves, commands, slider
// values or characters, and compares what the host was told. The host's playing flag feeds back
// into the model: a play or pause call changes it, and the model asks for it when it decides
// whether to pause around a step. The jump menu answers at once from a preset choice, so the whole
// pause, menu, jump and resume path runs inside one command. Icon and end screen tests call plain
// functions with worked numbers, and the last test feeds a computed layout into the input rules.
class FakeBarHost : public IPlayBarHost {
public:
    bool HasShow() override { return hasShow; }
    void ShowPlay(BOOL resume) override {
        calls.push_back(resume ? "play" : "play-noresume");
        playing = true;
    }
    void ShowPause(BOOL audio) override {
        calls.push_back(audio ? "pause" : "pause-noaudio");
        playing = false;
    }
    // The playing flag stays as it was, so the buttons expected after a stop can't come from
    // asking the host; the model must set them itself.
    void ShowStop(BOOL reset) override { calls.push_back(reset ? "stop-reset" : "stop"); }
    void ShowNext() override { calls.push_back("next"); }
    void ShowPrevious() override { calls.push_back("previous"); }
    void ShowGoTo(int position) override { calls.push_back("goto " + std::to_string(position)); }
    bool ShowIsPlaying() override { return playing; }
    void ShowPlayList(StringTable& files) override {
        // The list holds string literals, so the table is given duplicates instead of the literals
        // themselves.
        for (const wchar_t* path : playList) files.Add(DuplicateString(path));
    }
    void ShowClose(ShowCloseReason) override { calls.push_back("close"); }
    void ShowSetMusicVolume(int v) override { music = v; }
    void ShowSetItemAudioVolume(int v) override { itemAudio = v; }
    void FocusShow() override { ++focus; }
    void ReportVisible(bool visible) override { reported.push_back(visible); }
    void SetBarShown(bool shown) override {
        this->shown = shown;
        // Counts calls, not changes of value, so a count of 0 proves the model made no call at
        // all.
        ++visibilityChanges;
    }
    void StartHideTimer(int ms) override { hideTimer = ms; }
    void StopHideTimer() override { hideTimer = 0; }
    // The playing flag is copied at the moment the menu opens, which lets a test see whether the
    // pause came first.
    int TrackJumpMenu(const std::vector<std::wstring>& entries) override {
        menu = entries;
        menuOpenedWhilePlaying = playing;
        return choice;
    }

    bool hasShow = true, playing = true, shown = false, menuOpenedWhilePlaying = false;
    std::vector<const wchar_t*> playList{L"/pictures/a.jpg", L"/pictures/b.jpg"};
    std::vector<std::string> calls;
    std::vector<std::wstring> menu;
    std::vector<bool> reported;
    // Volumes start at -1, which no slider test sends, so an untouched volume can be told from one
    // set to 0. A hideTimer of 0 means stopped, and a choice of 0 means the menu was dismissed.
    int music = -1, itemAudio = -1, focus = 0, visibilityChanges = 0, hideTimer = 0, choice = 0;
};

TEST(PlayBarModel, MouseMovesShowTheBarPastThreePixels) {
    struct Row {
        int dx, dy;
        bool shows;
    };
    // Each axis is measured alone: (-3, -3) is a distance of about 4.2 and a sum of 6, yet it
    // keeps the bar hidden, while 4 on one axis shows it.
    const Row rows[] = {{3, 0, false}, {0, 3, false}, {-3, -3, false}, {4, 0, true}, {0, -4, true}, {0, 0, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.dx << ", " << row.dy);
        FakeBarHost host;
        CPlayBarModel bar(host);
        bar.MouseMove(100, 100);
        ASSERT_TRUE(host.shown) << "the first move after creation shows the bar";
        EXPECT_EQ(host.hideTimer, kBarDefaultHideDelayMs);
        // The argument says whether the cursor is over the bar. Hiding it here is what makes the
        // second move's effect visible.
        bar.HideCheck(false);
        ASSERT_FALSE(host.shown);
        bar.MouseMove(100 + row.dx, 100 + row.dy);
        EXPECT_EQ(host.shown, row.shows);
    }
}

// The reference point follows even the moves that show nothing. Going 0, 3, 6 covers six pixels,
// but each step is 3 from the point before it and so stays within the limit.
TEST(PlayBarModel, SmallMovesAddUpFromTheLastPointOnly) {
    FakeBarHost host;
    CPlayBarModel bar(host);
    bar.MouseMove(0, 0);
    bar.HideCheck(false);
    bar.MouseMove(3, 0);
    bar.MouseMove(6, 0);
    EXPECT_FALSE(host.shown);
}

TEST(PlayBarModel, TheHideCheckWaitsWhileTheCursorIsOverTheBar) {
    FakeBarHost host;
    CPlayBarModel bar(host);
    // Set before the first move, because that move starts the timer with the delay in force.
    bar.SetHideDelay(150);
    bar.MouseMove(5, 5);
    EXPECT_EQ(host.hideTimer, 150);
    bar.HideCheck(true);
    EXPECT_TRUE(host.shown);
    EXPECT_EQ(host.hideTimer, 150);
    bar.HideCheck(false);
    EXPECT_FALSE(host.shown);
    EXPECT_EQ(host.hideTimer, 0);
    // One report for each change: the check made with the cursor over the bar adds no second true.
    EXPECT_EQ(host.reported, (std::vector<bool>{true, false}));
}

TEST(PlayBarModel, WithoutAutoHideNothingChangesTheBarsVisibility) {
    FakeBarHost host;
    CPlayBarModel bar(host);
    bar.SetAutoHide(false);
    bar.MouseMove(0, 0);
    bar.MouseMove(50, 50);
    // Close is left out, as this test is about commands that leave the show open. The jump menu is
    // dismissed, since the fake's choice is 0.
    for (int id : {kBarPlayId, kBarPauseId, kBarStopId, kBarNextId, kBarBackId, kBarJumpId}) bar.Command(id);
    bar.SliderMoved(10);
    EXPECT_EQ(host.visibilityChanges, 0);
    EXPECT_TRUE(host.reported.empty());
    EXPECT_EQ(host.hideTimer, 0);
}

TEST(PlayBarModel, CommandsDriveTheShowAndTheButtonsFollow) {
    struct Row {
        int id;
        bool playing;
        std::vector<std::string> calls;
        CPlayBarModel::Buttons after;
    };
    // A default set of buttons. Rows that expect it say that the command leaves a new bar's
    // buttons as they were, even though Next and Back pause and play the show on the way.
    const CPlayBarModel::Buttons start;
    // Stepping while playing wraps the step in a pause that spares the audio and a play without
    // resume; stepping while paused sends the step alone, so the show stays paused.
    const Row rows[] = {
        {kBarPlayId, false, {"play"}, {false, true, true}},
        {kBarPauseId, true, {"pause"}, {true, false, false}},
        {kBarStopId, true, {"stop-reset"}, {true, false, false}},
        {kBarNextId, true, {"pause-noaudio", "next", "play-noresume"}, start},
        {kBarNextId, false, {"next"}, start},
        {kBarBackId, true, {"pause-noaudio", "previous", "play-noresume"}, start},
        {kBarCloseId, true, {"close"}, start},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        FakeBarHost host;
        host.playing = row.playing;
        CPlayBarModel bar(host);
        bar.Command(row.id);
        EXPECT_EQ(host.calls, row.calls);
        EXPECT_EQ(bar.ButtonStates().playShown, row.after.playShown);
        EXPECT_EQ(bar.ButtonStates().pauseShown, row.after.pauseShown);
        EXPECT_EQ(bar.ButtonStates().stopEnabled, row.after.stopEnabled);
        // Close is exempt from the focus and visibility checks.
        if (row.id != kBarCloseId) {
            EXPECT_GE(host.focus, 1) << "the show gets the keys back";
            EXPECT_TRUE(host.shown);
        }
    }
}

// Pause leaves the stop button as it finds it. Here Play has enabled it first, so it stays
// enabled; in the command table a pause on a new bar ends with it disabled. The commands are
// called directly, with the flag that keeps the bar hidden.
TEST(PlayBarModel, PauseThenStopLeaveStopEnabledOnlyWhilePausedOrPlaying) {
    FakeBarHost host;
    CPlayBarModel bar(host);
    bar.PlayCommand(false);
    bar.PauseCommand(false);
    EXPECT_TRUE(bar.ButtonStates().stopEnabled);
    EXPECT_TRUE(bar.ButtonStates().playShown);
    EXPECT_FALSE(host.shown) << "the show's keys do not show the bar";
    bar.StopCommand(false, false);
    EXPECT_FALSE(bar.ButtonStates().stopEnabled);
    EXPECT_EQ(host.calls.back(), "stop");
}

// A missing show must be checked on each path: the commands, the slider and Escape. The music
// volume still at -1 shows that the slider's value was dropped.
TEST(PlayBarModel, WithoutAShowCommandsDoNothing) {
    FakeBarHost host;
    host.hasShow = false;
    CPlayBarModel bar(host);
    for (int id : {kBarPlayId, kBarPauseId, kBarStopId, kBarNextId, kBarBackId, kBarJumpId, kBarCloseId}) bar.Command(id);
    bar.SliderMoved(30);
    bar.Char(0x1B);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(host.music, -1);
}

TEST(PlayBarModel, TheJumpMenuListsThePlayOrderAndGoesToTheChoice) {
    struct Row {
        bool playing;
        int choice;
        std::vector<std::string> calls;
        bool playingAfter;
    };
    // The menu counts from 1 and the show from 0, so choice 2 becomes goto 1. The closing play is
    // one with resume, unlike the one after Next or Back.
    const Row rows[] = {
        {true, 2, {"pause-noaudio", "goto 1", "play"}, true},
        {true, 0, {"pause-noaudio", "play"}, true},  // dismissed: the show the menu paused plays again
        {false, 2, {"goto 1"}, false},               // opened while paused: it stays paused
        {false, 0, {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "playing " << row.playing << " choice " << row.choice);
        FakeBarHost host;
        host.playing = row.playing;
        host.choice = row.choice;
        CPlayBarModel bar(host);
        bar.Command(kBarJumpId);
        // An entry is the number, a space and the file name without its folder.
        EXPECT_EQ(host.menu, (std::vector<std::wstring>{L"1 a.jpg", L"2 b.jpg"}));
        // In the playing rows this holds only if the pause comes before the menu opens.
        EXPECT_FALSE(host.menuOpenedWhilePlaying);
        EXPECT_EQ(host.calls, row.calls);
        EXPECT_EQ(host.playing, row.playingAfter);
        // The mark of a jump pause must be gone when the command returns, whether or not an entry
        // was chosen.
        EXPECT_FALSE(bar.PausedForJump());
        EXPECT_TRUE(host.shown);
    }
}

TEST(PlayBarModel, TwoBarsKeepTheirOwnJumpPause) {
    FakeBarHost fullHost;
    CPlayBarModel full(fullHost);
    // The preview's menu stays open while the full-screen show's bar opens its own.
    struct Nested : FakeBarHost {
        // Must be set before the outer bar opens its menu, because the override uses it without a
        // check.
        CPlayBarModel* other = nullptr;
        int TrackJumpMenu(const std::vector<std::wstring>& entries) override {
            // Runs the other bar's complete jump, pause and resume included, while the outer menu
            // is still open. Were the pause mark shared by the bars, the inner jump would clear it
            // and the outer show would not play again.
            other->Command(kBarJumpId);
            return FakeBarHost::TrackJumpMenu(entries);
        }
    } nested;
    nested.other = &full;
    CPlayBarModel outer(nested);
    outer.Command(kBarJumpId);
    EXPECT_EQ(fullHost.calls, (std::vector<std::string>{"pause-noaudio", "play"}));
    EXPECT_EQ(nested.calls, (std::vector<std::string>{"pause-noaudio", "play"}));
}

// The two volumes add up to 100: a slider at 30 gives the music 30 and the item's sound 100 - 30 =
// 70.
TEST(PlayBarModel, TheSliderBalancesMusicAgainstTheItemsSound) {
    FakeBarHost host;
    CPlayBarModel bar(host);
    bar.SliderMoved(30);
    EXPECT_EQ(host.music, 30);
    EXPECT_EQ(host.itemAudio, 70);
    EXPECT_EQ(host.focus, 1);
}

TEST(PlayBarModel, EscapeOnTheBarClosesTheShow) {
    FakeBarHost host;
    CPlayBarModel bar(host);
    bar.Char('a');
    EXPECT_TRUE(host.calls.empty());
    bar.Char(0x1B);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"close"}));
}

// The right margin is 8, so x is 800 - 21 - 8 = 771. The top is the centre row less half the
// height: 17 - 18 / 2 = 8.
TEST(PlayBarModel, TheCloseButtonSitsAtTheRightEndCentredOnRowSeventeen) {
    const POINT at = PlayBarClosePlace(800, 21, 18);
    EXPECT_EQ(at.x, 800 - 21 - 8);
    EXPECT_EQ(at.y, 8);
}

// ---- Icons ---------------------------------------------------------------------------------

TEST(PlayBarIcon, APressedIconMovesOnePixelRightAndDown) {
    const RECT button{5, 5, 29, 29};
    const POINT up = PlayBarIconOrigin(button, false), down = PlayBarIconOrigin(button, true);
    EXPECT_EQ(up.x, 5);
    EXPECT_EQ(up.y, 5);
    EXPECT_EQ(down.x, 6);
    EXPECT_EQ(down.y, 6);
}

// Bytes lie in the order blue, green, red, alpha, while PlayBarGrey takes red first. Greying comes
// before premultiplying: for blue at alpha 128 the grey is 255 × √0.114 = 86.1, cut to 86, and
// then 86 × 128 / 255 rounds to 43.
TEST(PlayBarIcon, ADisabledIconIsGreyByTheFormulaThenPremultiplied) {
    struct Row {
        uint8_t b, g, r, a;
    };
    const Row rows[] = {{0, 0, 255, 255}, {255, 0, 0, 128}, {10, 200, 30, 255}, {255, 255, 255, 0}, {0, 0, 0, 255}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << int(row.b) << " " << int(row.g) << " " << int(row.r) << " " << int(row.a));
        const uint8_t in[4] = {row.b, row.g, row.r, row.a};
        uint8_t grey[4], colour[4];
        PrepareIconPixels(in, 1, 1, true, grey);
        PrepareIconPixels(in, 1, 1, false, colour);
        // The cast cuts the fraction off, whereas the premultiply step below rounds to the nearest
        // value; swapping the two would shift some results by one.
        const int expectedGrey = int(255.0 * std::sqrt((0.587 * row.g + 0.299 * row.r + 0.114 * row.b) / 255.0));
        const auto pre = [&](int v) { return int(std::lround(v * row.a / 255.0)); };
        for (int c = 0; c < 3; ++c) EXPECT_EQ(grey[c], pre(expectedGrey)) << c;
        // Alpha passes through unchanged. With alpha 0 the colour bytes become 0 as well.
        EXPECT_EQ(grey[3], row.a);
        EXPECT_EQ(colour[0], pre(row.b));
        EXPECT_EQ(colour[1], pre(row.g));
        EXPECT_EQ(colour[2], pre(row.r));
    }
    // Pure red: 255 × √(0.299) = 139.4.
    EXPECT_EQ(PlayBarGrey(255, 0, 0), 139);
    EXPECT_EQ(PlayBarGrey(255, 255, 255), 255);
}

// The source is already multiplied by its alpha, so it is added whole and only the background is
// scaled: 200 × (255 - 128) / 255 = 99.6, rounded to 100, plus 64.
TEST(PlayBarIcon, APreparedPixelComposesOverTheBackground) {
    EXPECT_EQ(ComposeOver(0, 0, 200), 200);
    EXPECT_EQ(ComposeOver(100, 255, 200), 100);
    EXPECT_EQ(ComposeOver(64, 128, 200), 64 + 100);
}

// ---- The end screen ------------------------------------------------------------------------

TEST(EndScreen, TheLinksStandBelowTheCentreByTheGapRule) {
    // A fake measurer's sizes: Play Again 90 × 20, Exit 30 × 24.
    const EndScreenLayout layout = LayoutEndScreen(RECT{0, 0, 800, 600}, SIZE{90, 20}, SIZE{30, 24});
    // The gap comes from the height 24, the taller of the two, and not from Play Again's 20: 12 +
    // 4 = 16.
    EXPECT_EQ(layout.gap, 24 / 2 + 4);
    EXPECT_EQ(layout.playAgain.left, 400 - 45);
    EXPECT_EQ(layout.playAgain.top, 300 + 16 + 6);
    EXPECT_EQ(layout.playAgain.right - layout.playAgain.left, 90);
    EXPECT_EQ(layout.playAgain.bottom - layout.playAgain.top, 20);
    EXPECT_EQ(layout.exit.left, 400 - 15);
    // Centre, Play Again's height and two gaps make 352. Play Again ends at 322 + 20 = 342, so ten
    // pixels lie between the links.
    EXPECT_EQ(layout.exit.top, 300 + 20 + 2 * 16);
    EXPECT_EQ(layout.exit.bottom - layout.exit.top, 24);
    // The size follows the argument: 20 × 96 / 72 = 26.7, rounded to 27. GDI reads a negative font
    // height as the character height, not the cell height.
    EXPECT_EQ(EndScreenTitleHeight(96), -27);
    EXPECT_EQ(EndScreenTitleHeight(72), -20);
}

// Stands for a show that is on its end screen and has a control window. Cursor and fade calls are
// dropped, so the record holds just what a link did.
class EndScreenTarget : public IShowInputTarget {
public:
    void InputNext() override { calls.push_back("next"); }
    void InputPrevious() override { calls.push_back("previous"); }
    void InputGoTo(int position) override { calls.push_back("goto " + std::to_string(position)); }
    void InputClose(ShowCloseReason) override { calls.push_back("close"); }
    bool HasControlWindow() override { return true; }
    void ControlPause() override { calls.push_back("bar pause"); }
    void ControlPlay() override { calls.push_back("bar play"); }
    void ControlFadeIn() override {}
    int InputPlayState() override { return 2; }
    bool InputManual() override { return manual; }
    bool InputEndScreen() override { return true; }
    void SetShowCursor(ShowCursor) override {}
    void ArmCursorTimer(int) override {}
    bool manual = false;
    std::vector<std::string> calls;
};

TEST(EndScreen, ALinkActsOnlyWhenPressedAndReleasedOnIt) {
    const EndScreenLayout layout = LayoutEndScreen(RECT{0, 0, 800, 600}, SIZE{90, 20}, SIZE{30, 24});
    const POINT play{layout.playAgain.left + 5, layout.playAgain.top + 5};
    const POINT exit{layout.exit.left + 5, layout.exit.top + 5};
    struct Row {
        bool manual;
        POINT down, up;
        std::vector<std::string> calls;
    };
    // Play Again restarts a manual show by going to position 0 and an automatic one through the
    // control bar. A press and release on different links does nothing, in either direction.
    const Row rows[] = {
        {true, play, play, {"goto 0"}}, {false, play, play, {"bar play"}}, {true, play, exit, {}},
        {true, exit, play, {}},         {false, exit, exit, {"close"}},
    };
    for (const Row& row : rows) {
        EndScreenTarget target;
        target.manual = row.manual;
        CShowInput input(target, false, false);
        // The links' places must be known before the press, since both the press and the release
        // are tested against them.
        input.SetEndScreenRects(layout.playAgain, layout.exit);
        input.LeftDown(row.down.x, row.down.y);
        input.LeftUp(row.up.x, row.up.y);
        EXPECT_EQ(target.calls, row.calls);
    }
}

}  // namespace
}  // namespace PlayBarModelTest_cpp
