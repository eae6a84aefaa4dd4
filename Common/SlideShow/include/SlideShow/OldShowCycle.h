// The CPU slide show's slide cycle without a window: the play order and positions, the display
// and frame timers, preparing each transition and handing it to the render thread, beginning,
// playing and ending it, the jumps, stop, play and pause, and the end of the order. Everything
// runs on the window's thread: the timers' callbacks post their tick (timer and generation) to
// the window, which calls OnTimer, and a tick whose generation is no longer the armed one does
// nothing. What needs surfaces, the render thread, the window or media goes through
// IOldShowHost, which the CPU engine implements and the tests fake.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Win/WinTypes.h"

class CSlideShowItem;

// Surfaces by number: the cache frames are 0 and up.
inline constexpr int kCurrentSurface = -1;
inline constexpr int kNextSurface = -2;
inline constexpr int kOutputSurface = -3;

// The window timers: the first transition's preparation (300 ms) and the end of a show that does
// not repeat (the end delay).
inline constexpr int kFirstTransitionTimerId = 103;
inline constexpr int kFirstTransitionTimerMs = 300;
inline constexpr int kOldShowEndTimerId = 104;

enum class OldShowTimer { Display = 0, Frame = 1 };

// What the media graph is asked for (the graph itself comes with the show's media).
enum class OldShowMedia {
    LoadVideo,       // the current item's video
    LoadItemAudio,   // the current item's audio annotation
    RunGraph,
    PauseGraph,
    StopVideo,       // rewind and pause, then release the graph
    ReleaseGraph,
    RewindMusic,
    SeekMusic,
    SetMusicVolume,
};

class IOldShowHost {
public:
    virtual ~IOldShowHost() = default;
    virtual int ItemCount() = 0;
    // Null outside the list.
    virtual CSlideShowItem* Item(int index) = 0;
    // The item painted into a surface; an item outside the list draws nothing.
    virtual void DrawItem(int item, int surface) = 0;
    virtual void CopySurface(int from, int to) = 0;
    // The surface becomes the one the window paints.
    virtual void Present(int surface) = 0;
    // The surfaces made again at the client size.
    virtual void RebuildSurfaces() = 0;
    // Releases the transform there is and makes the transition entry's, set up on the current and
    // next surfaces with its properties; false when there is none.
    virtual bool MakeTransform(int transitionIndex) = 0;
    virtual void ReleaseTransform() = 0;
    // The render thread: abort, wait idle, reset the abort; then a job of `frameCount` frames with
    // the transform, whose generation the frames-ready post carries.
    virtual void StopRendering() = 0;
    virtual uint64_t StartRendering(int frameCount) = 0;
    // The display is in use while a show plays (the desktop's screen saver stays away).
    virtual void DisplayInUse() = 0;
    virtual double NowMs() = 0;
    // A one-shot timer whose tick reaches OnTimer on the window thread with the generation.
    virtual void ArmTimer(OldShowTimer timer, int ms, uint64_t generation) = 0;
    virtual void KillTimer(OldShowTimer timer) = 0;
    virtual void SetWindowTimer(int id, int ms) = 0;
    virtual void KillWindowTimer(int id) = 0;
    virtual void DrawEndScreen() = 0;
    // Closes the show (Start with fewer than two items).
    virtual void CloseShow() = 0;
    virtual void Media(OldShowMedia call) {}
    // The item at `position` of the play order is on the screen, after the prepared transform's
    // frames (`transformed`) or a cut; the first slide's comes with Start.
    virtual void SlideShown(int /*position*/, int /*item*/, bool /*transformed*/) {}
    // The play bar's stop command without reset, which sets its buttons to stopped.
    virtual void BarStop() { }
};

class COldShowCycle {
public:
    static constexpr int kEndDelayMs = 3000;
    static constexpr int kMinimumDelayMs = 500;
    static constexpr int kCutTickMs = 50;

    // `resolution` and `longest`: the timer service's range of periods.
    COldShowCycle(IOldShowHost& host, int resolutionMs, int longestMs);

    // Settings.
    void AddToOrder(int index) { m_order.push_back(index); }
    void SetFrameCount(int count) { m_frameCount = count; }
    int FrameCount() const { return m_frameCount; }
    void SetSequence(int sequence) { m_sequence = sequence; }
    void SetRepeat(bool repeat) { m_repeat = repeat; }
    void SetManual(bool manual) { m_manual = manual; }
    void SetExitOnInput(bool exit) { m_exitOnInput = exit; }
    void SetPlayItemAudio(bool play) { m_playItemAudio = play; }
    void SetMusic(bool hasMusic, int audioMode) {
        m_hasMusic = hasMusic;
        m_audioMode = audioMode;
    }
    void SetMusicEnded(bool ended) { m_musicEnded = ended; }
    void SetVolume(int volume) { m_volume = volume; }
    // Tests and the shuffle: the generator in place of the classic one seeded from the clock.
    void SetRandomSource(std::function<int()> source) { m_random = std::move(source); }

    bool Start();
    bool Next();
    bool Previous();
    bool GoTo(int position);
    int Stop(bool reset);
    int Play(bool resume);
    int Pause(bool pauseAudio);
    void OnEndReached();
    // Window events: a timer's tick, the window timers 103 and 104, the render thread's post,
    // the client size changed (the surfaces are made again at the next slide change).
    void OnTimer(OldShowTimer timer, uint64_t generation);
    void OnWindowTimer(int id);
    void OnFramesReady(uint64_t generation);
    void OnSize() { m_sizeChanged = true; }
    // The graph's completion (WM_USER + 100): the item's annotation, the music or a video ended.
    // A video whose stream broke off arrives here as its end.
    void OnGraphComplete();
    // Ticks and posts do nothing from now on; the timers are killed.
    void Close();

    // State for the window, the input and the tests.
    bool IsPlaying() const { return m_autoAdvance; }
    int PlayState() const { return m_playState; }
    bool Closing() const { return m_closing; }
    int CurrentItem() const { return m_currentItem; }
    int NextItem() const { return m_nextItem; }
    int CurrentPosition() const { return m_currentPosition; }
    int NextPosition() const { return m_nextPosition; }
    const std::vector<int>& Order() const { return m_order; }
    bool InTransition() const { return m_inTransition; }
    bool FramesReady() const { return m_framesReady; }
    bool TransitionPending() const { return m_transitionPending; }
    bool EndReached() const { return m_endReached; }
    bool EndSeen() const { return m_endSeen; }
    bool EndScreenShown() const { return m_endScreenShown; }
    bool ImageOnScreen() const { return m_imageOnScreen; }
    bool Started() const { return m_started; }
    bool RestartMusic() const { return m_restartMusic; }
    bool MusicEnded() const { return m_musicEnded; }
    int FramesShown() const { return m_framesShown; }
    int RemainingMs() const { return m_remaining; }
    int PausedMs() const { return int(m_pausedTime); }
    // The armed generation of a timer, 0 when it is not armed.
    uint64_t Armed(OldShowTimer timer) const { return m_armed[int(timer)]; }
    // The frame timer's period for the current item.
    int FramePeriodMs() const;

private:
    CSlideShowItem* ItemAt(int index) const;
    int OrderAt(int position) const;
    bool HasTransition(int item) const;
    bool CutOnly() const;

    void Arm(OldShowTimer timer, int ms);
    void Kill(OldShowTimer timer);
    void KillBoth();
    int Clamped(int ms) const;
    void ArmDisplayTimer(int item, bool resetPause);
    void ArmFrameTimer(int ms);
    int FramePeriodOrCut() const;

    bool PrepareTransition(bool render);
    void DisplayTimeOver();
    void BeginTransition();
    void FrameTick();
    void MusicAfterChange(bool wrapRewind);
    void Advance();
    void PrepareNextSlide();
    void StartItemAudio();
    void StopGroupSound(int item);
    bool LeavesGroup(int item, bool back) const;
    void StopVideo();
    void Wrap();
    void EndTimer();
    void Finish();
    void ShowEndScreen();
    void ChangeAfterMedia();
    // After an item's sound or a video ended: on to the next slide, or the end of a show that
    // went round, unless the show waits for the user.
    void MoveOnAfterMedia();
    enum class Jump { Next, Previous, GoTo };
    bool JumpTo(Jump kind, int position);
    void ApplySequence();
    bool ShowRunning() const { return (m_playState == 0 && m_manual) || m_autoAdvance; }

    IOldShowHost& m_host;
    int m_resolution, m_longest;
    std::vector<int> m_order;
    int m_frameCount = 10;
    int m_currentItem = 0, m_nextItem = 0;
    int m_nextPosition = -1, m_currentPosition = 0;
    int m_remaining = kEndDelayMs;
    double m_displayStart = 0, m_pausedTime = 0;
    int m_framesShown = 0;
    int m_sequence = 0;
    bool m_sizeChanged = false;
    bool m_imageOnScreen = true;
    bool m_inTransition = false;
    bool m_started = false;
    bool m_autoAdvance = true, m_manual = false, m_repeat = true;
    bool m_framesReady = false, m_transitionPending = false;
    bool m_exitOnInput = false;
    bool m_endReached = false, m_endSeen = false, m_endScreenShown = false;
    bool m_playItemAudio = false;
    int m_pendingRedraw = -1;
    bool m_closing = false;
    bool m_hasMusic = false, m_musicEnded = false, m_restartMusic = false;
    int m_audioMode = 0, m_volume = 50;
    bool m_midTransition = false;
    bool m_hasTransform = false;
    // The frame timer runs at the cut's 50 ms, not the transition's period.
    bool m_cutTick = false;
    uint64_t m_job = 0;
    int m_playState = 2;
    uint64_t m_armed[2] = {0, 0};
    uint64_t m_generation = 0;
    std::function<int()> m_random;
};
