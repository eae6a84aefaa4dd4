// The control panel's rules over a fake show and a fake window: the speed mapping and the knob,
// the layout of a 650 × 80 panel, the press and release rules, the fades and the hide check, and
// the commands.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "SlideShow/ControlPanelModel.h"

namespace ControlPanelModelTest_cpp {
namespace {

using namespace ctlpanel;
using Actions = std::vector<std::string>;

// Writes each command down as text with its argument, in the order of the calls, so a test can
// compare the whole sequence at once. The setters only record: SetRepeat leaves repeat as it was,
// and a test that needs another setting assigns the field itself.
class FakeOwner : public IControlPanelOwner {
public:
    Actions actions;
    BOOL repeat = 1;
    int sequence = 0, displayTime = 3000;

    void Next() override { actions.push_back("next"); }
    void Previous() override { actions.push_back("previous"); }
    void Play(BOOL resume) override { actions.push_back("play " + std::to_string(resume)); }
    void Pause(BOOL audio) override { actions.push_back("pause " + std::to_string(audio)); }
    void Close() override { actions.push_back("close"); }
    void SetSpeed(int ms) override { actions.push_back("speed " + std::to_string(ms)); }
    void SetSlowSpeed() override { actions.push_back("slow"); }
    void SetMediumSpeed() override { actions.push_back("medium"); }
    void SetFastSpeed() override { actions.push_back("fast"); }
    void SetRepeat(BOOL on) override { actions.push_back("repeat " + std::to_string(on)); }
    BOOL GetRepeat() override { return repeat; }
    int GetSequence() override { return sequence; }
    int GetFirstDisplayTime() override { return displayTime; }
    void SetShuffle(BOOL on) override { actions.push_back("shuffle " + std::to_string(on)); }
    void SetMute(BOOL on) override { actions.push_back("mute " + std::to_string(on)); }
};

// Keeps the running timers but never fires them; a test calls OnTimer itself. As stopping erases
// the entry, comparing the whole map also shows that no other timer is left running.
class FakeHost : public IControlPanelHost {
public:
    std::map<int, int> timers;  // running timers and their periods
    std::vector<int> alphas;
    bool cursorInside = false;
    int invalidated = 0;

    void StartTimer(int id, int ms) override { timers[id] = ms; }
    void StopTimer(int id) override { timers.erase(id); }
    void ApplyAlpha(int alpha) override { alphas.push_back(alpha); }
    void Invalidate(const RECT*) override { ++invalidated; }
    // Nothing is armed, so no leave message ever arrives and a test has to call MouseLeave by
    // hand.
    void ArmTracking(int) override {}
    bool CursorInside() override { return cursorInside; }
};

// Gives each picture the same size whatever its id, so the expected rectangles follow from the
// layout rules alone.
SIZE Square32(UINT) { return SIZE{32, 32}; }

// The pixel values expected in the layout test are worked out for this size.
constexpr RECT kClient{0, 0, 650, 80};

// The point to press for an element: {309, 28, 341, 60} gives (325, 44).
POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// A created panel with its slider enabled, ready for input. The host and the owner are declared
// before the model because the model is built from them and must not outlive them.
struct Panel {
    FakeHost host;
    FakeOwner owner;
    ControlPanelModel model{host, &owner};
    // Without an owner the model gets null, but the fake still exists, so a test can look at its
    // empty action list.
    explicit Panel(bool withOwner = true) : model(host, withOwner ? &owner : nullptr) {
        // Presses on the track count only with the slider enabled; the end of the slider test
        // builds a model without this call.
        model.SetSpeedSliderEnabled(1);
        model.Create(kClient, Square32);
    }
};

// The rows fit (position + 65) × 30 / 130 cut to whole seconds: -26 gives 39 × 30 / 130 = 9, and
// 64 gives 29.77, so 29. At -61 the result is 0.92, which is cut to 0 and then raised to 1.
TEST(ControlPanelModelTest, SpeedMappingBothWays) {
    struct Row {
        int position, seconds;
    };
    // The far left is 0 seconds, which becomes 1; the far right 30.
    for (const Row& row : {Row{-65, 1}, Row{-61, 1}, Row{-60, 1}, Row{-26, 9}, Row{0, 15}, Row{64, 29}, Row{65, 30}}) {
        SCOPED_TRACE(row.position);
        EXPECT_EQ(SecondsAt(row.position), row.seconds);
    }
    // The way back is cut to whole positions too: 1 second lies 4.33 from the left end, so the
    // knob goes to -61. 45 seconds is beyond the range and stops at the right end.
    for (const Row& row : {Row{-65, 0}, Row{-26, 9}, Row{-61, 1}, Row{0, 15}, Row{65, 30}, Row{65, 45}}) {
        SCOPED_TRACE(row.seconds);
        EXPECT_EQ(PositionFor(row.seconds), row.position);
    }
}

TEST(ControlPanelModelTest, NineSecondsPutTheKnobTwentySixLeftOfTheTrackCentre) {
    Panel p;
    p.owner.displayTime = 9000;
    // The display time was changed after the panel was created, so the model has to read it again.
    p.model.SyncFromShow();
    EXPECT_EQ(p.model.SliderPosition(), -26);
    const RECT& track = p.model.Layout().track;
    const RECT knob = p.model.KnobRect();
    // The centre of the track, less half of the knob's 12 pixels, less 26: with the track at 97
    // the knob starts at 130.
    EXPECT_EQ(knob.left, track.left + 65 - 6 - 26);
    EXPECT_EQ(knob.right - knob.left, 12);
    EXPECT_EQ(knob.bottom, track.top + 5 + 12);
    EXPECT_EQ(p.model.SpeedLabelSeconds(), 9);
}

TEST(ControlPanelModelTest, TheSliderSetsTheSpeedFromThePointAndWhileDragged) {
    struct Row {
        const char* name;
        int dx;  // from the track's centre
        Actions expected;
    };
    const Row rows[] = {
        {"far left", -65, {"speed 1000"}},
        {"past the left end", -200, {"speed 1000"}},
        {"far right", 65, {"speed 30000"}},
        {"centre", 0, {"speed 15000"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Panel p;
        const RECT& track = p.model.Layout().track;
        const int centre = track.left + 65;
        // Pressed on the track's centre, then dragged.
        p.model.LeftDown(centre, track.top + 2);
        EXPECT_TRUE(p.model.Dragging());
        // Drops whatever the press itself sent, so the comparison below sees the drag alone.
        p.owner.actions.clear();
        // The y of 5 is well above the track, which starts at 40: once begun, a drag follows x
        // only. A point 200 to the left counts as the left end and gives 1 second.
        p.model.MouseMove(centre + row.dx, 5);
        EXPECT_EQ(p.owner.actions, row.expected);
        p.model.LeftUp(centre + row.dx, 5);
        EXPECT_FALSE(p.model.Dragging());
    }
    // A disabled slider neither jumps nor drags.
    FakeHost host;
    FakeOwner owner;
    // Built by hand because Panel would enable the slider.
    ControlPanelModel model(host, &owner);
    model.Create(kClient, Square32);
    model.LeftDown(model.Layout().track.left + 1, model.Layout().track.top + 1);
    EXPECT_FALSE(model.Dragging());
    EXPECT_TRUE(owner.actions.empty());
}

TEST(ControlPanelModelTest, LayoutOfA650By80PanelWith32PixelPictures) {
    const ControlPanelLayout l = LayOutControlPanel(kClient, Square32);
    struct Row {
        const char* name;
        RECT actual, expected;
    };
    // The play button is centred on 325 and ends at 80 - 20 = 60. Fractions are cut: 0.65 × 650 =
    // 422.5 puts repeat at 422, and 0.15 × 650 = 97.5 puts the track at 97. Repeat and its two
    // neighbours are centred on the panel's height, from 24 to 56.
    const Row rows[] = {
        {"play/pause centred, 20 above the bottom", l.playPause, {309, 28, 341, 60}},
        {"previous 10 to the left", l.previous, {267, 28, 299, 60}},
        {"next 10 to the right", l.next, {351, 28, 383, 60}},
        {"repeat at 0.65 of the width", l.repeat, {422, 24, 454, 56}},
        {"random order 10 after repeat", l.random, {464, 24, 496, 56}},
        {"mute 10 after random order", l.mute, {506, 24, 538, 56}},
        {"counter", l.counter, {20, 25, 110, 60}},
        {"track at 0.15 of the width", l.track, {97, 40, 227, 50}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.actual.left, row.expected.left);
        EXPECT_EQ(row.actual.top, row.expected.top);
        EXPECT_EQ(row.actual.right, row.expected.right);
        EXPECT_EQ(row.actual.bottom, row.expected.bottom);
    }
    // A missing picture counts as empty: its element has no area to paint or press.
    const ControlPanelLayout missing = LayOutControlPanel(kClient, [](UINT id) {
        // Only picture 32011 is empty, yet the checks expect previous to lose its width and next
        // its height: both depend on the size of this one picture.
        return id == 32011 ? SIZE{0, 0} : SIZE{32, 32};
    });
    EXPECT_EQ(missing.previous.left, missing.previous.right);
    // The gap of 10 before the play button at 309 stays even when the element is empty.
    EXPECT_EQ(missing.previous.right, 299);
    EXPECT_EQ(missing.next.top, missing.next.bottom);
}

TEST(ControlPanelModelTest, ButtonsActOnlyWhenReleasedOverThemselves) {
    struct Row {
        const char* name;
        Element element;
        bool releasedOver;
        Actions expected;
        UINT pictureAfter;
    };
    // The picture is checked as well as the action, since a button could send the right command
    // and keep the wrong look. Pausing changes the play button to 32007, while an abandoned press
    // returns it to 32005.
    const Row rows[] = {
        {"pause released over itself", Element::PlayPause, true, {"pause 1"}, 32007},
        {"pause released outside", Element::PlayPause, false, {}, 32005},
        {"previous", Element::Previous, true, {"previous"}, 32010},
        {"next", Element::Next, true, {"next"}, 32001},
        {"next released outside", Element::Next, false, {}, 32002},
        {"mute", Element::Mute, true, {"mute 1"}, 32018},
        {"repeat (on) turned off", Element::Repeat, true, {"repeat 0"}, 32021},
        {"random order turned on", Element::Random, true, {"shuffle 1"}, 32030},
        {"random order released outside", Element::Random, false, {}, 32025},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new panel for each row, so a toggle made by one row cannot change what the next one
        // sends.
        Panel p;
        const POINT at = Centre(p.model.ElementRect(row.element));
        p.model.LeftDown(at.x, at.y);
        // Without this check the rows released outside would also pass if the press had missed the
        // button altogether.
        EXPECT_EQ(p.model.State(row.element), kPressed);
        if (!row.releasedOver) {
            // The point (2, 2) lies outside every element of this layout. The move comes before
            // the release, as it would with a real mouse.
            p.model.MouseMove(2, 2);
            p.model.LeftUp(2, 2);
        } else {
            p.model.LeftUp(at.x, at.y);
        }
        EXPECT_EQ(p.owner.actions, row.expected);
        EXPECT_EQ(p.model.PictureId(row.element), row.pictureAfter);
    }
}

TEST(ControlPanelModelTest, APressedPlayButtonTheCursorLeavesTurnsNormalTheOthersStayPressed) {
    Panel p;
    const POINT play = Centre(p.model.Layout().playPause), next = Centre(p.model.Layout().next);
    p.model.LeftDown(play.x, play.y);
    p.model.MouseMove(2, 2);
    // Only the play button drops its pressed state as soon as the cursor leaves; next, which
    // stands for the other buttons here, keeps it until the release.
    EXPECT_EQ(p.model.State(Element::PlayPause), kNormal);
    EXPECT_EQ(p.model.PictureId(Element::PlayPause), 32005u);
    // Ends the first press, so the one on next starts from a clean state.
    p.model.LeftUp(2, 2);
    p.model.LeftDown(next.x, next.y);
    p.model.MouseMove(2, 2);
    EXPECT_EQ(p.model.State(Element::Next), kPressed);
    p.model.LeftUp(2, 2);
    EXPECT_EQ(p.model.State(Element::Next), kNormal);
    // Neither of the two abandoned presses may have sent anything.
    EXPECT_TRUE(p.owner.actions.empty());
}

// Pausing through the model and pressing the button must work on the same state: after PauseShow a
// click has to resume, not pause a second time.
TEST(ControlPanelModelTest, ThePlayPictureFollowsTheShowsPlayAndPause) {
    Panel p;
    p.model.PauseShow();
    EXPECT_EQ(p.model.PictureId(Element::PlayPause), 32008u);
    const POINT play = Centre(p.model.Layout().playPause);
    p.model.LeftDown(play.x, play.y);
    p.model.LeftUp(play.x, play.y);
    EXPECT_EQ(p.owner.actions, (Actions{"pause 1", "play 1"}));
    EXPECT_EQ(p.model.PictureId(Element::PlayPause), 32004u);  // the pause picture, hot
    p.model.PauseShow();
    p.model.PlayShow();
    EXPECT_EQ(p.model.Paused(), 0);
}

TEST(ControlPanelModelTest, HotStatesTheHoverLabelAndTheCloseText) {
    Panel p;
    p.model.PlaceCloseText(40);
    // The text ends 25 pixels from the right edge, so with a width of 40 it covers 585 to 625.
    EXPECT_EQ(p.model.CloseTextRect().right, 650 - 25);
    EXPECT_EQ(p.model.CloseTextRect().left, 650 - 25 - 40);
    p.model.PlaceCloseText(90);  // measured once only
    EXPECT_EQ(p.model.CloseTextRect().left, 650 - 25 - 40);

    const POINT repeat = Centre(p.model.Layout().repeat), close = Centre(p.model.CloseTextRect());
    p.model.MouseMove(repeat.x, repeat.y);
    EXPECT_EQ(p.model.HoverLabelId(), 32042u);  // repeat is on
    p.model.MouseMove(close.x, close.y);
    // The close text has a hot state but no hover label, so moving onto it must also clear the
    // label left by repeat.
    EXPECT_EQ(p.model.HoverLabelId(), 0u);
    EXPECT_EQ(p.model.State(Element::Close), kHot);
    p.model.LeftDown(close.x, close.y);
    p.model.LeftUp(close.x, close.y);
    EXPECT_EQ(p.owner.actions, Actions{"close"});
    // The cursor is still over the text after the click, so it goes back to hot and not to normal.
    EXPECT_EQ(p.model.State(Element::Close), kHot);
    p.model.MouseLeave();
    EXPECT_EQ(p.model.State(Element::Close), kNormal);
    EXPECT_FALSE(p.model.Tracking());
}

TEST(ControlPanelModelTest, TheFadeClimbsByTenToTwoHundredTenAndHidesAfterTheDelay) {
    Panel p;
    // Creating the panel may already have applied an alpha; only the values of the fade are to be
    // compared.
    p.host.alphas.clear();
    p.model.StartFadeIn();
    EXPECT_EQ(p.host.timers, (std::map<int, int>{{kFadeInTimer, 10}}));
    // The climb needs 21 ticks, from 10 to 210. The limit of 30 makes a fade that never stops its
    // timer fail the checks below instead of hanging the test.
    for (int i = 0; i < 30 && p.host.timers.count(kFadeInTimer); ++i) p.model.OnTimer(kFadeInTimer);
    std::vector<int> climb;
    for (int a = 10; a <= 210; a += 10) climb.push_back(a);
    EXPECT_EQ(p.host.alphas, climb);
    EXPECT_EQ(p.model.Alpha(), 210);
    // The last step of the climb has to stop its own timer and start the hide check, so exactly
    // one timer is left.
    EXPECT_EQ(p.host.timers, (std::map<int, int>{{kHideCheckTimer, 1500}}));

    // With the cursor inside the check repeats; outside it starts the fade-out.
    p.host.cursorInside = true;
    p.model.OnTimer(kHideCheckTimer);
    EXPECT_EQ(p.host.timers, (std::map<int, int>{{kHideCheckTimer, 1500}}));
    p.host.cursorInside = false;
    p.model.OnTimer(kHideCheckTimer);
    EXPECT_EQ(p.host.timers, (std::map<int, int>{{kFadeOutTimer, 10}}));
    // For the way down only the end is checked: alpha 0 within 30 ticks and no timer running.
    for (int i = 0; i < 30 && p.host.timers.count(kFadeOutTimer); ++i) p.model.OnTimer(kFadeOutTimer);
    EXPECT_EQ(p.model.Alpha(), 0);
    EXPECT_EQ(p.host.alphas.back(), 0);
    EXPECT_TRUE(p.host.timers.empty());
}

// The fake cursor counts as outside throughout, which would start the fade-out at the first check
// in the test above. Here autoHide alone holds it back, while the check itself has to keep
// running.
TEST(ControlPanelModelTest, WithAutoHideOffTheHideCheckNeverFadesOut) {
    Panel p;
    p.model.autoHide = 0;
    p.model.MouseMove(1, 1);
    for (int i = 0; i < 5; ++i) p.model.OnTimer(kHideCheckTimer);
    EXPECT_EQ(p.host.timers.count(kFadeOutTimer), 0u);
    EXPECT_EQ(p.host.timers.count(kHideCheckTimer), 1u);
}

TEST(ControlPanelModelTest, CommandsChangeOnlyTheOwnersSettings) {
    struct Row {
        int command;
        BOOL repeat;
        int sequence;
        Actions expected;
        int muted;
    };
    // Repeat and shuffle send the opposite of what the owner reports: repeat 0 sends "repeat 1". A
    // sequence of 2 counts as shuffled and is turned off, while 1 is turned on.
    const Row rows[] = {
        {kCommandRepeat, 1, 0, {"repeat 0"}, 0}, {kCommandRepeat, 0, 0, {"repeat 1"}, 0},
        {kCommandShuffle, 1, 2, {"shuffle 0"}, 0}, {kCommandShuffle, 1, 1, {"shuffle 1"}, 0},
        {kCommandMute, 1, 0, {"mute 1"}, 1},     {kCommandSlow, 1, 0, {"slow"}, 0},
        {kCommandMedium, 1, 0, {"medium"}, 0},  {kCommandFast, 1, 0, {"fast"}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        Panel p;
        // Set after the panel was created and without a sync, so the expected actions come out
        // right only if the command asks the owner at that moment.
        p.owner.repeat = row.repeat;
        p.owner.sequence = row.sequence;
        const int repeatShown = p.model.Repeat(), randomShown = p.model.Random();
        EXPECT_TRUE(p.model.Command(row.command));
        EXPECT_EQ(p.owner.actions, row.expected);
        // Mute changes at once, unlike the other two: the model keeps it itself, as the owner has
        // no getter for it.
        EXPECT_EQ(p.model.Muted(), row.muted);
        // The buttons show the change only after the next SyncFromShow.
        EXPECT_EQ(p.model.Repeat(), repeatShown);
        EXPECT_EQ(p.model.Random(), randomShown);
    }
    Panel p;
    // A command the panel does not know is reported as not handled.
    EXPECT_FALSE(p.model.Command(32756));
}

// The point is that clicks, commands and a sync all get by with a null owner. The fake's list
// could not fill in any case, since the model never received it.
TEST(ControlPanelModelTest, WithoutAnOwnerNothingIsSentAndTheLabelShowsOneSecond) {
    Panel p(false);
    EXPECT_EQ(p.model.SpeedLabelSeconds(), 1);
    for (Element e : {Element::PlayPause, Element::Next, Element::Mute, Element::Repeat}) {
        const POINT at = Centre(p.model.ElementRect(e));
        p.model.LeftDown(at.x, at.y);
        p.model.LeftUp(at.x, at.y);
    }
    for (int command : {kCommandRepeat, kCommandShuffle, kCommandMute, kCommandFast}) p.model.Command(command);
    p.model.SyncFromShow();
    EXPECT_TRUE(p.owner.actions.empty());
}

}  // namespace
}  // namespace ControlPanelModelTest_cpp
