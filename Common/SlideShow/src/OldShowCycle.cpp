/*
 * Drives a slide show as a state machine: the host draws, plays and keeps the timers, while this
 * code decides what comes next. A slide's display timer or the end of its media starts the change;
 * if the frames are still being rendered, the change waits for their completion post. The frame
 * timer then presents the frames, and the tick after the last one advances the order, draws the
 * following slide and starts rendering its transition. Rendering must stop before surfaces change.
 * The state is in plain members without a lock, so calls must not overlap.
 */
#include "SlideShow/OldShowCycle.h"

#include <algorithm>
#include <ctime>

#include "Foundation/Trace.h"
#include "SlideShow/SlideShowItem.h"
#include "Win/CrtRandom.h"

// The longest delay is at least the resolution, because std::clamp needs ordered bounds. Its
// initialiser reads m_resolution, which must therefore be declared before it.
COldShowCycle::COldShowCycle(IOldShowHost& host, int resolutionMs, int longestMs)
    : m_host(host), m_resolution(std::max(1, resolutionMs)), m_longest(std::max(m_resolution, longestMs)) {}

// ---- Checked reads ----------------------------------------------------------------------

CSlideShowItem* COldShowCycle::ItemAt(int index) const {
    if (index < 0 || index >= m_host.ItemCount()) return nullptr;
    return m_host.Item(index);
}

// Gives -1 outside the order, which ItemAt turns into null, so a bad position ends up as "no
// item".
int COldShowCycle::OrderAt(int position) const {
    if (position < 0 || size_t(position) >= m_order.size()) return -1;
    return m_order[size_t(position)];
}

bool COldShowCycle::HasTransition(int item) const {
    CSlideShowItem* it = ItemAt(item);
    return it && it->GetTransition() != -1;
}

// The change to the next slide is a cut: no transition, no frames, or the end screen.
bool COldShowCycle::CutOnly() const { return !HasTransition(m_currentItem) || m_frameCount < 1 || m_endScreenShown; }

// ---- Timers -----------------------------------------------------------------------------

void COldShowCycle::Arm(OldShowTimer timer, int ms) {
    // Both timers draw from one counter, so each arming has its own number. If a timer armed as 7
    // is armed again as 8, a queued tick carrying 7 no longer matches in OnTimer and is dropped.
    // Zero stands for not armed.
    const uint64_t generation = ++m_generation;
    m_armed[int(timer)] = generation;
    m_host.ArmTimer(timer, ms, generation);
}

void COldShowCycle::Kill(OldShowTimer timer) {
    if (!m_armed[int(timer)]) return;
    m_armed[int(timer)] = 0;
    m_host.KillTimer(timer);
}

void COldShowCycle::KillBoth() {
    Kill(OldShowTimer::Display);
    Kill(OldShowTimer::Frame);
}

int COldShowCycle::Clamped(int ms) const { return std::clamp(ms, kMinimumDelayMs, m_longest); }

// Despite its name, m_pausedTime holds the time the slide had already played before pauses. A 5000
// ms slide paused after 1800 ms is armed for the remaining 3200. A missing item counts as 0 ms,
// which Clamped raises to the minimum delay.
void COldShowCycle::ArmDisplayTimer(int item, bool resetPause) {
    if (resetPause) m_pausedTime = 0;
    m_displayStart = m_host.NowMs();
    CSlideShowItem* it = ItemAt(item);
    const double due = (it ? it->GetDisplayTime() : 0) - m_pausedTime;
    m_remaining = due > 0 ? int(due) : 0;
    Arm(OldShowTimer::Display, Clamped(m_remaining));
}

// Periodic: each tick arms the next one before its work.
void COldShowCycle::ArmFrameTimer(int ms) { Arm(OldShowTimer::Frame, ms); }

// Spreads the transition time over the frames: 1000 ms and 30 frames give 33 ms. The count is at
// least 1 to avoid a division by zero.
int COldShowCycle::FramePeriodMs() const {
    CSlideShowItem* it = ItemAt(m_currentItem);
    const unsigned time = it ? unsigned(std::max(0, it->GetTransitionTime())) : 0;
    const unsigned count = unsigned(std::max(1, m_frameCount));
    return std::clamp(int(time / count), m_resolution, m_longest);
}

void COldShowCycle::OnTimer(OldShowTimer timer, uint64_t generation) {
    if (m_closing || generation == 0 || m_armed[int(timer)] != generation) return;
    if (timer == OldShowTimer::Display) {
        // The display timer fires once. Its mark is cleared before the work, since DisplayTimeOver
        // may arm it again.
        m_armed[int(timer)] = 0;
        DisplayTimeOver();
        return;
    }
    // Armed before the tick, so that the Kill in the last FrameTick hits the new arming. In the
    // other order the timer would run on after the transition.
    ArmFrameTimer(FramePeriodOrCut());
    FrameTick();
}

int COldShowCycle::FramePeriodOrCut() const { return m_cutTick ? kCutTickMs : FramePeriodMs(); }

void COldShowCycle::OnWindowTimer(int id) {
    // A window timer repeats until it is killed; killing it first makes it fire once.
    m_host.KillWindowTimer(id);
    if (m_closing) return;
    if (id == kFirstTransitionTimerId) {
        PrepareTransition(true);
    } else if (id == kOldShowEndTimerId) {
        EndTimer();
    }
}

void COldShowCycle::Close() {
    // Set before the timers are killed, so a tick or post that still arrives is ignored.
    m_closing = true;
    KillBoth();
    m_host.KillWindowTimer(kFirstTransitionTimerId);
    m_host.KillWindowTimer(kOldShowEndTimerId);
}

// ---- The transition ----------------------------------------------------------------------

bool COldShowCycle::PrepareTransition(bool render) {
    m_host.StopRendering();
    if (!m_exitOnInput) m_host.DisplayInUse();
    m_host.ReleaseTransform();
    m_hasTransform = false;
    // Without frames the change is a cut: it may begin as soon as the display time is over.
    m_framesReady = true;
    // Cleared here, so a caller that wants the change to start as soon as the frames are ready
    // must set it after this call, as JumpTo does.
    m_transitionPending = false;
    CSlideShowItem* item = ItemAt(m_currentItem);
    if (!item || item->GetTransition() == -1 || m_frameCount < 1) return false;
    if (!m_host.MakeTransform(item->NextTransition())) {
        DebugTrace(L"m_pCurrentTransform is null");
        return false;
    }
    m_hasTransform = true;
    m_framesShown = 0;
    m_framesReady = false;
    // The job number lets OnFramesReady drop a late post from an earlier job.
    if (render) m_job = m_host.StartRendering(m_frameCount);
    return true;
}

void COldShowCycle::DisplayTimeOver() {
    // A time above the longest delay is waited out in parts: 150000 ms with a limit of 60000 is
    // armed as 60000, 60000 and 30000.
    if (m_remaining > m_longest) {
        m_remaining -= m_longest;
        Arm(OldShowTimer::Display, Clamped(m_remaining));
        return;
    }
    m_remaining = kEndDelayMs;
    if (LeavesGroup(m_currentItem, false)) StopGroupSound(m_currentItem);
    // The last slide stays on view; the end timer or the end of the music finishes the show.
    if (m_endReached) return;
    if (m_framesReady) {
        BeginTransition();
    } else {
        m_transitionPending = true;
    }
}

void COldShowCycle::OnFramesReady(uint64_t generation) {
    if (m_closing || generation != m_job) return;
    m_framesReady = true;
    if (m_transitionPending) {
        m_transitionPending = false;
        BeginTransition();
    }
}

void COldShowCycle::MusicAfterChange(bool wrapRewind) {
    if (!m_hasMusic) return;
    // A next position of 0 means the order has come round, so the music starts over with it. In
    // mode 4 it plays on across the wrap.
    if (wrapRewind && m_repeat && m_nextPosition == 0 && m_audioMode != 4) m_host.Media(OldShowMedia::RewindMusic);
    if (m_restartMusic) {
        m_host.Media(OldShowMedia::RewindMusic);
        m_restartMusic = false;
    }
    m_host.Media(OldShowMedia::SetMusicVolume);
    m_host.Media(OldShowMedia::RunGraph);
}

void COldShowCycle::BeginTransition() {
    // For a cut, the order of steps matters. The display timer is armed for m_nextItem while that
    // still names the incoming slide; Advance then makes it current. The next surface is presented
    // before PrepareNextSlide draws the following slide over it.
    if (CutOnly() || !m_hasTransform) {
        if (m_autoAdvance) {
            ArmDisplayTimer(m_nextItem, true);
            MusicAfterChange(true);
        }
        m_host.Present(kNextSurface);
        Advance();
        m_host.SlideShown(m_currentPosition, m_currentItem, false);
        PrepareNextSlide();
        StartItemAudio();
        return;
    }
    m_inTransition = true;
    m_cutTick = false;
    ArmFrameTimer(FramePeriodMs());
}

// With 30 frames, ticks 1 to 30 present frames 0 to 29 and tick 31 completes the change. A cut
// sets m_framesShown to m_frameCount, so its first tick goes straight to completion.
void COldShowCycle::FrameTick() {
    if (m_framesShown < m_frameCount) {
        // Tells JumpTo that part of the next slide is already on view.
        m_midTransition = true;
        m_host.Present(m_framesShown);
        ++m_framesShown;
        return;
    }
    Kill(OldShowTimer::Frame);
    // Read before m_cutTick is cleared; the host is told whether the slide came in through a
    // transition.
    const bool transformed = m_hasTransform && !m_cutTick;
    m_cutTick = false;
    m_remaining = kEndDelayMs;
    m_inTransition = false;
    m_midTransition = false;
    if (m_autoAdvance) {
        ArmDisplayTimer(m_nextItem, true);
        MusicAfterChange(false);
    }
    // Zero or more names an item whose redraw was held back. It has to be drawn before the surface
    // is presented.
    if (m_pendingRedraw >= 0) {
        m_host.DrawItem(m_pendingRedraw, kNextSurface);
        m_pendingRedraw = -1;
    }
    m_host.Present(kNextSurface);
    Advance();
    m_host.SlideShown(m_currentPosition, m_currentItem, transformed);
    PrepareNextSlide();
    StartItemAudio();
}

// ---- The cycle ---------------------------------------------------------------------------

void COldShowCycle::Advance() {
    // Start sets m_nextPosition to -1 to reach this branch, which sets up the first two slides.
    if (m_currentItem < 0 || m_nextItem < 0 || m_nextPosition < 0) {
        m_currentPosition = 0;
        m_currentItem = OrderAt(0);
        m_nextPosition = 1;
        m_nextItem = OrderAt(1);
        return;
    }
    m_currentPosition = m_nextPosition;
    m_currentItem = m_nextItem;
    ++m_nextPosition;
    // The end is reached when the last slide comes on view, not when it leaves: with three slides,
    // position 2 becomes current and the next would be 3. OnEndReached then decides what follows.
    if (size_t(m_nextPosition) >= m_order.size()) {
        OnEndReached();
    } else {
        m_nextItem = OrderAt(m_nextPosition);
    }
}

void COldShowCycle::PrepareNextSlide() {
    m_imageOnScreen = true;
    CSlideShowItem* item = ItemAt(m_currentItem);
    if (item && !item->IsImage()) {
        // A video has no display time: the timer just armed for it is killed, and OnGraphComplete
        // moves the show on.
        KillBoth();
        m_host.KillWindowTimer(kOldShowEndTimerId);
        m_host.Media(OldShowMedia::LoadVideo);
        m_host.Media(OldShowMedia::RunGraph);
        m_imageOnScreen = false;
    } else if (m_playItemAudio) {
        m_host.Media(OldShowMedia::LoadItemAudio);
        if (ShowRunning()) m_host.Media(OldShowMedia::RunGraph);
    }
    // The surfaces change below: no job may read them.
    m_host.StopRendering();
    if (m_endReached) {
        m_host.CopySurface(kNextSurface, kCurrentSurface);
        m_host.Present(kCurrentSurface);
        return;
    }
    if (m_sizeChanged) {
        m_sizeChanged = false;
        // Both slides are drawn again here, as the rebuilt surfaces have nothing to copy from.
        m_host.RebuildSurfaces();
        m_host.DrawItem(m_currentItem, kCurrentSurface);
        m_host.DrawItem(m_nextItem, kNextSurface);
        if (CutOnly()) {
            m_framesReady = true;
        } else {
            PrepareTransition(true);
        }
        m_host.Present(kCurrentSurface);
        return;
    }
    // The next surface holds the slide now on view. It must be copied before the following slide
    // is drawn over it.
    m_host.CopySurface(kNextSurface, kCurrentSurface);
    m_host.Present(kCurrentSurface);
    m_host.DrawItem(m_nextItem, kNextSurface);
    if (CutOnly()) {
        m_framesReady = true;
    } else {
        PrepareTransition(true);
    }
}

void COldShowCycle::StartItemAudio() {
    CSlideShowItem* item = ItemAt(m_currentItem);
    if (!item || !item->IsInGroup()) return;
    CSlideShowItem* owner = ItemAt(item->GetGroupOwner());
    if (!owner || !owner->HasGroupSound() || !owner->PrepareGroupSound()) return;
    // The owner gets the complement of m_volume: 30 gives 70.
    owner->SetGroupSoundVolume(100 - m_volume);
    if (ShowRunning()) owner->PlayGroupSound();
}

// Leaving the group in the show's direction (or against it when going back).
bool COldShowCycle::LeavesGroup(int index, bool back) const {
    CSlideShowItem* item = ItemAt(index);
    if (!item) return false;
    // In a shuffled order the neighbours are arbitrary, so every change counts as leaving the
    // group.
    if (m_sequence == 2) return true;
    // Going back through a reversed order is moving forward again, so the group's last slide is
    // the one to test.
    const bool forward = (m_sequence == 0) != back;
    return forward ? item->IsGroupLast() != 0 : item->IsGroupFirst() != 0;
}

void COldShowCycle::StopGroupSound(int index) {
    CSlideShowItem* item = ItemAt(index);
    if (!item || !item->IsInGroup()) return;
    if (CSlideShowItem* owner = ItemAt(item->GetGroupOwner())) owner->StopGroupSound();
}

void COldShowCycle::StopVideo() {
    if (m_imageOnScreen) return;
    m_imageOnScreen = true;
    m_host.Media(OldShowMedia::StopVideo);
    m_host.Media(OldShowMedia::ReleaseGraph);
}

void COldShowCycle::Wrap() {
    m_nextPosition = 0;
    m_nextItem = OrderAt(0);
}

// While m_endReached stays set, DisplayTimeOver changes no more slides. m_endSeen can outlive it:
// it records that the order has run through once, which OnGraphComplete uses to decide whether the
// end of the music may end the show.
void COldShowCycle::OnEndReached() {
    m_endReached = true;
    m_endSeen = true;
    const bool playing = m_playState == 0;
    const auto endTimer = [&] {
        if (playing) m_host.SetWindowTimer(kOldShowEndTimerId, kEndDelayMs);
    };
    if (m_manual) {
        m_endReached = false;
        Wrap();
    } else if (m_hasMusic && m_musicEnded) {
        if (m_repeat) {
            Wrap();
            m_endReached = m_endSeen = false;
            m_restartMusic = true;
        } else {
            endTimer();
        }
    } else if (m_hasMusic && m_audioMode == 4) {
        // The slides go round until the music ends. m_endSeen stays set, so that end closes the
        // show or starts it over.
        m_endReached = false;
        Wrap();
    } else if (m_hasMusic && m_audioMode == 1) {
        if (m_repeat) {
            Wrap();
            m_endReached = m_endSeen = false;
        } else {
            endTimer();
        }
    } else if (m_hasMusic && m_audioMode == 2) {
        endTimer();
    } else if (m_hasMusic) {
        // Modes 0 and 3: the music decides.
    } else if (m_repeat) {
        Wrap();
        m_endReached = false;
    } else {
        endTimer();
        // m_endReached stays set, so the last slide is held. The next position of 0 makes
        // MoveOnAfterMedia call Finish if that slide is a video.
        Wrap();
    }
}

void COldShowCycle::EndTimer() {
    // Comes before the end screen, because Stop draws and presents the current slide.
    if (!m_manual) Stop(false);
    if (m_playItemAudio) m_host.Media(OldShowMedia::ReleaseGraph);
    if (!m_repeat) ShowEndScreen();
}

// ---- The graph's completion ---------------------------------------------------------------

void COldShowCycle::OnGraphComplete() {
    if (m_closing || !m_started) return;
    if (m_playItemAudio) {
        m_host.Media(OldShowMedia::StopVideo);
        m_host.Media(OldShowMedia::ReleaseGraph);
        MoveOnAfterMedia();
        return;
    }
    if (m_hasMusic && m_imageOnScreen) {
        // True while the order has not yet run out; the end of the music then does not end the
        // show.
        const bool clear = !m_endReached && !m_endSeen;
        switch (m_audioMode) {
        case 1:
            // Mode 1 loops the music for as long as slides remain.
            m_host.Media(OldShowMedia::RewindMusic);
            if (clear) {
                m_musicEnded = true;
                m_host.Media(OldShowMedia::RunGraph);
                return;
            }
            KillBoth();
            Finish();
            return;
        case 2:
            if (clear) {
                m_musicEnded = true;
                return;
            }
            KillBoth();
            Finish();
            return;
        case 3:
            if (!m_endReached) {
                m_musicEnded = true;
                return;
            }
            KillBoth();
            Finish();
            return;
        case 4:
            if (clear) {
                m_musicEnded = true;
                return;
            }
            KillBoth();
            if (m_repeat) {
                // JumpTo clears m_endReached but not m_endSeen, so both are cleared here for the
                // new round.
                m_endReached = m_endSeen = false;
                m_restartMusic = true;
                GoTo(0);
            } else {
                m_host.BarStop();
                ShowEndScreen();
            }
            return;
        default: break;
        }
    }
    // A video ended.
    m_host.Media(OldShowMedia::ReleaseGraph);
    MoveOnAfterMedia();
}

void COldShowCycle::MoveOnAfterMedia() {
    if (!m_autoAdvance) return;
    m_imageOnScreen = true;
    // A next position of 0 means that the order has wrapped or run out.
    if (m_nextPosition != 0) {
        ChangeAfterMedia();
    } else {
        Finish();
    }
}

// The change the media held back: at once when its frames are made, else when they are.
void COldShowCycle::ChangeAfterMedia() {
    if (m_framesReady) {
        BeginTransition();
    } else {
        m_transitionPending = true;
    }
}

// The end of the order after media: round again, or stop on the end screen as the end timer does
// (a stop alone would leave a show that does not repeat without its end).
void COldShowCycle::Finish() {
    if (m_repeat) {
        Next();
        return;
    }
    m_host.BarStop();
    ShowEndScreen();
}

void COldShowCycle::ShowEndScreen() {
    if (m_endScreenShown) return;
    m_inTransition = false;
    m_endScreenShown = true;
    m_host.DrawEndScreen();
}

// ---- The operations ------------------------------------------------------------------------

void COldShowCycle::ApplySequence() {
    if (m_sequence == 1) {
        m_order.clear();
        for (int i = m_host.ItemCount() - 1; i >= 0; --i) m_order.push_back(i);
    } else if (m_sequence == 2) {
        if (!m_random) win::CrtSrand(uint32_t(std::time(nullptr)));
        std::vector<int> left = m_order, shuffled;
        while (!left.empty()) {
            const int drawn = m_random ? m_random() : win::CrtRand();
            // Each pick is taken out of the list, so an entry appears once. The remainder keeps
            // the pick in range: a draw of 17 with 5 left picks index 2.
            const size_t pick = size_t(std::max(0, drawn)) % left.size();
            shuffled.push_back(left[pick]);
            left.erase(left.begin() + std::ptrdiff_t(pick));
        }
        m_order = std::move(shuffled);
    }
}

bool COldShowCycle::Start() {
    m_remaining = kEndDelayMs;
    m_nextPosition = -1;
    m_currentItem = m_nextItem = 0;
    m_musicEnded = m_endReached = m_endSeen = false;
    ApplySequence();
    // The cycle needs a current and a next slide; with fewer than two the show is closed.
    if (m_host.ItemCount() < 2 || m_order.size() < 2) {
        m_host.CloseShow();
        return false;
    }
    Advance();
    m_host.StopRendering();
    m_host.DrawItem(m_currentItem, kCurrentSurface);
    m_host.DrawItem(m_nextItem, kNextSurface);
    if (!HasTransition(m_currentItem) || m_frameCount < 1) {
        m_host.CopySurface(kCurrentSurface, kOutputSurface);
        m_framesReady = true;
    } else {
        // The first transition is prepared from OnWindowTimer, after this function has presented
        // the first slide.
        m_host.SetWindowTimer(kFirstTransitionTimerId, kFirstTransitionTimerMs);
    }
    if (m_playItemAudio) {
        m_host.Media(OldShowMedia::LoadItemAudio);
        if (ShowRunning()) m_host.Media(OldShowMedia::RunGraph);
    }
    m_imageOnScreen = true;
    CSlideShowItem* item = ItemAt(m_currentItem);
    if (item && !item->IsImage()) {
        m_host.Media(OldShowMedia::LoadVideo);
        // Loaded but held; Play runs the graph.
        m_host.Media(OldShowMedia::PauseGraph);
        m_imageOnScreen = false;
    }
    m_host.Present(kCurrentSurface);
    m_started = true;
    return true;
}

bool COldShowCycle::Next() { return JumpTo(Jump::Next, 0); }
bool COldShowCycle::Previous() { return JumpTo(Jump::Previous, 0); }
bool COldShowCycle::GoTo(int position) { return JumpTo(Jump::GoTo, position); }

bool COldShowCycle::JumpTo(Jump kind, int position) {
    if (m_closing) return false;
    const int size = int(m_order.size());
    if (size == 0 || (kind == Jump::GoTo && position < 0)) return false;
    // No job may read the surfaces that change below.
    m_host.StopRendering();
    KillBoth();
    m_host.KillWindowTimer(kOldShowEndTimerId);
    m_pausedTime = 0;
    StopVideo();
    // Next and Previous keep the sound going while they stay inside the group; GoTo stops it in
    // any case.
    if (kind == Jump::GoTo || LeavesGroup(m_currentItem, kind == Jump::Previous)) StopGroupSound(m_currentItem);
    m_remaining = kEndDelayMs;
    m_endReached = false;
    if (m_midTransition) {
        m_midTransition = false;
        // A jump during a transition counts the incoming slide as current: between positions 3 and
        // 4, Next goes to 5. After an earlier jump the two positions are already equal and nothing
        // is added.
        if (m_currentPosition != m_nextPosition) m_currentPosition = (m_currentPosition + 1) % size;
    }
    m_currentItem = OrderAt(m_currentPosition);
    if (m_currentItem < 0) return false;
    int next;
    if (kind == Jump::Next) {
        next = m_currentPosition + 1 >= size ? 0 : m_currentPosition + 1;
    } else if (kind == Jump::Previous) {
        // From the end screen, Previous returns to the slide that was current before it.
        next = m_endScreenShown ? m_currentPosition : m_currentPosition - 1;
        if (next < 0) next = size - 1;
    } else {
        next = position >= size ? 0 : position;
    }
    // Without repeat, Next on the last slide shows the end screen; from there another Next goes
    // round to the first slide.
    if (kind == Jump::Next && next == 0 && !m_repeat && !m_endScreenShown) {
        m_inTransition = false;
        m_endScreenShown = true;
        m_host.DrawEndScreen();
        return true;
    }
    m_nextPosition = next;
    m_nextItem = OrderAt(next);
    m_currentPosition = next;
    m_host.DrawItem(m_nextItem, kNextSurface);
    if (!m_endScreenShown) m_host.DrawItem(m_currentItem, kCurrentSurface);
    m_host.Present(kCurrentSurface);
    // A change that has no frames, or whose transform cannot be made, completes as a cut at the
    // frame timer's first tick.
    if (CutOnly() || !PrepareTransition(true)) {
        m_framesShown = m_frameCount;
        m_cutTick = true;
        ArmFrameTimer(kCutTickMs);
    } else {
        // The change begins as soon as its frames are ready, without waiting for a display time.
        m_transitionPending = true;
    }
    if (m_hasMusic && (m_audioMode == 2 || m_audioMode == 3)) m_host.Media(OldShowMedia::SeekMusic);
    // Cleared last, because CutOnly reads it: leaving the end screen is a cut.
    m_endScreenShown = false;
    return true;
}

// With reset the show is set up again from its first slide. Otherwise it stays on the current
// slide, with the first slide next.
int COldShowCycle::Stop(bool reset) {
    if (m_closing) return 0;
    m_autoAdvance = false;
    m_playState = 2;
    KillBoth();
    m_pausedTime = 0;
    StopVideo();
    StopGroupSound(m_currentItem);
    if (reset) {
        Start();
        return 0;
    }
    m_remaining = kEndDelayMs;
    m_musicEnded = m_endReached = m_endSeen = false;
    m_currentItem = OrderAt(m_currentPosition);
    m_nextPosition = 0;
    m_nextItem = OrderAt(0);
    m_host.StopRendering();
    m_host.DrawItem(m_currentItem, kCurrentSurface);
    m_host.DrawItem(m_nextItem, kNextSurface);
    m_host.Present(kCurrentSurface);
    if (!CutOnly() && PrepareTransition(true)) {
        m_framesShown = 0;
    } else {
        m_framesShown = m_frameCount;
    }
    // Makes the next Play with resume go straight into the prepared change instead of waiting out
    // a display time.
    m_inTransition = true;
    if (m_hasMusic) m_host.Media(OldShowMedia::RewindMusic);
    return 0;
}

int COldShowCycle::Play(bool resume) {
    if (m_closing) return 0;
    m_playState = 0;
    m_autoAdvance = !m_manual;
    if (resume) {
        if (m_imageOnScreen) {
            if (m_inTransition) {
                // Frames still being made wait for the post: the cache is the render thread's.
                if (m_framesShown < m_frameCount && !m_framesReady) {
                    m_transitionPending = true;
                } else {
                    // With every frame shown, or none to show, the next tick only completes the
                    // change.
                    m_cutTick = m_framesShown >= m_frameCount;
                    ArmFrameTimer(FramePeriodMs());
                }
            } else if (m_autoAdvance) {
                // Passing false keeps the time already played, so the slide gets only the rest of
                // its time.
                ArmDisplayTimer(m_currentItem, false);
            }
            if (m_playItemAudio) m_host.Media(OldShowMedia::RunGraph);
            StartItemAudio();
            if (m_hasMusic) {
                m_host.Media(OldShowMedia::SetMusicVolume);
                m_host.Media(OldShowMedia::RunGraph);
            }
        } else {
            m_host.Media(OldShowMedia::RunGraph);
        }
    }
    m_endScreenShown = false;
    return 0;
}

int COldShowCycle::Pause(bool pauseAudio) {
    if (m_closing) return 0;
    // Only the playing time counts: a second pause adds nothing.
    if (m_playState == 0) m_pausedTime += m_host.NowMs() - m_displayStart;
    m_autoAdvance = false;
    m_playState = 1;
    KillBoth();
    if (pauseAudio) {
        CSlideShowItem* item = ItemAt(m_currentItem);
        if (item && item->IsInGroup())
            if (CSlideShowItem* owner = ItemAt(item->GetGroupOwner())) owner->PauseGroupSound();
    }
    if (!m_imageOnScreen || m_playItemAudio) m_host.Media(OldShowMedia::PauseGraph);
    // Music plays on through a pause without pauseAudio, except in modes 2 and 3.
    if (m_hasMusic && (pauseAudio || m_audioMode == 2 || m_audioMode == 3)) m_host.Media(OldShowMedia::PauseGraph);
    return 0;
}
