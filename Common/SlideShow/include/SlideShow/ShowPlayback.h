// The GL slide show's playback without windows: the play order, the display and transition
// phases with their clocks, the two phase timers on the show's timer service, the jumps, pause,
// play and stop, the end of the order, the pan-and-zoom rectangles and the collage's quadrant
// table. What needs the device, the window or the slide list goes through IShowEngine, which the
// GL engine implements and the tests fake.
//
// Locks, always in this order: the timer lock (timer ids, their generations, timers allowed),
// then the order lock (the order, the positions and every other playback value), then the
// engine's render lock inside the engine's calls. Timer callbacks never wait for the window
// thread: the transition end is posted, and a callback or posted event whose generation is no
// longer current does nothing, so Pause, Stop and the jumps can delete timers without waiting.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "SlideShow/ShowTimers.h"

class CSlideShowItem;

// A rectangle of the pan and zoom, in the order the displays take it.
struct PanRect {
    float top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const PanRect&) const = default;
};

using QuadrantTable = std::array<std::array<float, 6>, 4>;

// What a display is built with (reason 0 at start, stop and reset; 1 after a transition).
struct ShowDisplaySetup {
    int reason = 0;
    int kind = 0;
    bool fresh = false;  // a new display object of `kind`; else the existing one takes the values
    int item = 0;        // the current item: display time, texts
    int multiImageCount = 1;
    PanRect panStart, panEnd;
    QuadrantTable quadrants{};
};

// What a transition object is made of.
struct ShowTransitionSetup {
    bool endScreen = false;  // the fade from a still of the display to the background
    int kind = 0;
    int type = 0;  // the transition list's type for kinds 0 and 1; 0 is no object
    bool fadePanAndZoom = false;
    int item = 0;
    int multiImageCount = 1;
    PanRect panStart, panCurrent;
    QuadrantTable quadrants{};
};

// When the current item's audio group stops as the show leaves it: always (GoTo, Stop), or by
// the play order's direction (0 forward: at the group's last item; 1 reverse: at its first; 2
// random: always).
inline constexpr int kGroupStopAlways = -1;

// What the playback tells the media when it asks them to act.
struct ShowMediaState {
    bool playing = false;  // play state 0
    bool manual = false;
    bool autoAdvance = false;
};

class IShowEngine {
public:
    virtual ~IShowEngine() = default;
    virtual int ItemCount() = 0;
    virtual CSlideShowItem* Item(int index) = 0;
    // The transition list's type of a transition index, 0 for none or one outside the list.
    virtual int TransitionType(int index) = 0;
    virtual void ClientSize(int& width, int& height) = 0;

    // The slide list. The engine decodes before it takes its render lock.
    virtual void ClearSlides() = 0;
    virtual void AppendSlide(int item, int slot, bool dropFirst) = 0;
    virtual void ReplaceLastSlide(int item) = 0;
    virtual void ReplaceSecondToLastSlide(int item) = 0;
    virtual void TrimSlides(size_t count, int kind) = 0;
    virtual size_t SlideCount() = 0;
    virtual int LastSlot() = 0;
    virtual bool SlideHasTexture(size_t entry) = 0;

    virtual void BuildDisplay(const ShowDisplaySetup& setup) = 0;
    virtual void DeleteDisplay() = 0;
    // Made on the render thread; the GL objects never leave it.
    virtual void StartTransition(const ShowTransitionSetup& setup) = 0;
    virtual void DeleteTransition() = 0;
    // Deletes the transition; true with its last rectangle when it was a fade with pan and zoom.
    virtual bool EndTransition(PanRect& rect) = 0;
    virtual void RenderOneFrame() = 0;
    virtual void ArmFrameTick() = 0;

    // From the timer thread: queue the transition end for the window thread, never wait.
    virtual void PostTransitionEnd(uint64_t generation) = 0;
    // The window's end-screen timer (104).
    virtual void SetEndTimer(int ms) = 0;
    virtual void KillEndTimer() = 0;
    virtual void ShowPosition(int position, int count) = 0;
    // The item at `position` of the play order is on the screen: its transition has ended.
    virtual void SlideShown(int /*position*/, int /*item*/) {}
    // Closes the show; never called with a playback lock held.
    virtual void Close() = 0;

    // The media's moments, called under the playback's locks (they never call back into it);
    // an engine without sound or video leaves them.
    virtual void MediaAtStart(int /*current*/, const ShowMediaState&) {}
    // True when the new current item is a video that now plays: the show waits for its end.
    virtual bool MediaAtTransitionEnd(int /*current*/, const ShowMediaState&) { return false; }
    // Before Next, Previous, GoTo and Stop move away from `current`; `groupRule` says when its
    // audio group stops: ShowGroupStop.
    virtual void MediaAtJump(int /*current*/, int /*groupRule*/) {}
    // A transition starts from `current` (the display-end timer's thread among others).
    virtual void MediaAtTransitionStart(int /*current*/, int /*groupRule*/) {}
    virtual void MediaAtPause(int /*current*/, bool /*pauseAudio*/, int /*audioMode*/) {}
    virtual void MediaAtPlay(int /*current*/, const ShowMediaState&) {}
    virtual void MediaAtStop() {}
    // Audio modes 2 and 3 after a jump to an image of a show that is not manual: whether the item
    // media can seek, and the seek to the position.
    virtual bool MediaCanSeek() { return false; }
    virtual void MediaSeek(int /*position*/) {}
    // A display starts with automatic advance and music set: the music runs, from its start when
    // a restart is pending.
    virtual void MediaMusicAtDisplay(bool /*restart*/) {}
};

enum class PhaseTimer { DisplayEnd = 0, TransitionEnd = 1 };

class CShowPlayback {
public:
    static constexpr int kMinimumPhaseMs = 500;

    CShowPlayback(IShowEngine& engine, CShowTimerService& timers);
    // Waits for the phase timers' callbacks.
    ~CShowPlayback();

    // Settings (Part of the window interface).
    void AddToOrder(int index);
    void SetSequence(int sequence);
    int GetSequence();
    void SetRepeat(bool repeat);
    bool GetRepeat();
    void SetManual(bool manual);
    void SetDisplayKind(int kind);
    int GetDisplayKind();
    // The background music the end of the order consults (its media is elsewhere).
    void SetMusic(bool hasMusic, int audioMode);
    void SetMusicEnded(bool ended);
    void SetShuffle(bool on);
    // Tests: a generator in place of the per-thread classic one seeded from the clock, and a
    // lower phase minimum.
    void SetRandomSource(std::function<int()> source);
    void SetMinimumPhaseMs(int ms);

    bool Start();
    int Next();
    int Previous();
    int GoTo(int position);
    int Stop(bool reset);
    int Play(bool resume);
    int Pause(bool pauseAudio);
    void OnEndReached();
    // The display-end timer's callback (the service thread) and the posted transition end (the
    // window thread): each does nothing unless its generation is still the armed one.
    void OnDisplayEnd(uint64_t generation);
    void OnTransitionEnd(uint64_t generation);
    uint64_t ArmedGeneration(PhaseTimer timer);
    // The window's timer 104.
    void OnEndTimer();
    // After the device was made again: the phase timers stop, the list becomes the current item
    // (slot 1) and the next (slot 2) with a new display, the display phase starts over and, when
    // the show advances by itself, the display-end timer runs the current item's whole time.
    void Rebuild();
    // Forbids timers and deletes them, waiting for running callbacks; once.
    void CleanUp();

    // What the media's events do (the window thread, no media call inside). The current item's
    // video or audio ended: with automatic advance it counts as an image from now on, and the
    // transition starts at once unless the next position is 0, where with repeat the show goes
    // on with Next.
    void ItemMediaEnded();
    void DeletePhaseTimers();
    // Audio mode 4's music ended at the end of the order: the end flags clear and the music
    // restarts at the next display.
    void ClearEndForMusicRestart();
    bool EndPending();
    bool GetManual();
    int AudioMode();
    // The current item is an image (a video that ended counts as one).
    bool CurrentIsImage();
    bool RestartMusicPending();

    // Automatic advance is on.
    bool IsPlaying();
    int PlayState();
    int CurrentItem();
    int NextItem();
    int CurrentPosition();
    int NextPosition();
    std::vector<int> Order();
    bool InTransition();
    bool EndScreen();
    bool EndReached();
    bool Started();
    int MultiImageCount();
    int KindInUse();
    bool IsArmed(PhaseTimer timer);
    // The due time of the timer's last arming, in milliseconds.
    int ArmedMs(PhaseTimer timer);
    PanRect PanStart();
    PanRect PanEnd();
    PanRect PanCurrent();
    QuadrantTable Quadrants();
    // The collage's table as the engine keeps it; the reseed writes only values 0 to 3.
    void SetQuadrantTable(const QuadrantTable& table);
    // The phase timer's due time for an item time: at most the service's maximum, at least the
    // phase minimum.
    int PhaseDue(int itemMs) const;

    // The pan-and-zoom rectangles for texture entry `entry`, and the quadrant reseed; exposed
    // for the tests.
    void ComputePanRects(size_t entry, bool withTransition);
    void ReseedQuadrants();

private:
    struct Clock {
        double start = 0, pause = 0, accumulated = 0;  // seconds
    };
    struct Armed {
        uint64_t id = 0;
        uint64_t generation = 0;
        int ms = 0;
    };

    double NowSeconds() const;
    double Uniform();
    void Seed();
    int OrderAt(int position) const;
    CSlideShowItem* ItemAt(int index);
    int DisplayTime(int index);
    int TransitionTime(int index);

    // Under the timer lock.
    void ArmLocked(PhaseTimer timer, int itemMs);
    void DeleteLocked(PhaseTimer timer);
    void DeletePhaseTimersLocked();
    bool CurrentLocked(PhaseTimer timer, uint64_t generation) const;
    // Under both locks.
    void ApplySequenceLocked();
    void AdvanceLocked();
    void OnEndReachedLocked();
    bool StartLocked();
    void BuildDisplayLocked(int reason);
    void StepMultiImageCountLocked(bool previous);
    void AppendNextLocked();
    void TransitionStartLocked();
    void TransitionEndLocked();
    void PauseLocked();
    void JumpPreludeLocked();
    int StepLocked(bool back);
    void ComputePanRectsLocked(size_t entry, bool withTransition);
    void ReseedQuadrantsLocked();
    void OnTransitionTimer(uint64_t generation);
    ShowMediaState MediaStateLocked() const;
    void MediaSeekLocked();

    IShowEngine& m_engine;
    CShowTimerService& m_timers;

    std::mutex m_timerLock;
    Armed m_armed[2];
    uint64_t m_generation = 0;
    bool m_timersAllowed = true;
    bool m_closing = false;  // written under both locks
    bool m_cleanedUp = false;

    std::mutex m_orderLock;
    std::vector<int> m_order;
    int m_position = 0, m_nextPosition = -1, m_current = 0, m_next = 0;
    bool m_displayPhase = false, m_transitionPhase = false;
    Clock m_displayClock, m_transitionClock;
    bool m_autoAdvance = true, m_manual = false, m_repeat = true;
    int m_playState = 2;
    bool m_endReached = false, m_endPending = false, m_endScreen = false, m_started = false;
    int m_sequence = 0;
    int m_kindWanted = 0, m_kindInUse = 0;
    bool m_hasDisplay = false;
    int m_multiImageCount = 1;
    bool m_collageReset = false, m_collageReseed = true;
    QuadrantTable m_quadrants{};
    PanRect m_panStart, m_panEnd, m_panCurrent;
    bool m_hasMusic = false, m_musicEnded = false, m_restartMusic = false;
    int m_audioMode = 0;
    bool m_currentIsImage = true;
    std::function<int()> m_random;
    int m_minimumPhaseMs = kMinimumPhaseMs;
};
