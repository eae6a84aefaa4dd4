/*
 * Runs a slide show as two alternating phases. The end of a display starts a transition towards
 * the next item, and the end of that transition makes this item current, arms its display time and
 * picks the one after it. Timer callbacks drive the cycle, and the transition's end is posted
 * through the engine before it is handled. Jumps, pause, stop and media events enter the same
 * phase methods. The timer lock covers the armed timers and the order lock covers the show's
 * state; methods ending in Locked expect their caller to hold what they touch.
 */
#include "SlideShow/ShowPlayback.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "SlideShow/SlideShowItem.h"
#include "Win/CrtRandom.h"

CShowPlayback::CShowPlayback(IShowEngine& engine, CShowTimerService& timers) : m_engine(engine), m_timers(timers) {}

CShowPlayback::~CShowPlayback() { CleanUp(); }

double CShowPlayback::NowSeconds() const { return m_timers.Now() / 1000.0; }

void CShowPlayback::Seed() {
    // An injected source is left alone; only the CRT generator is seeded, from the clock taken in
    // microseconds.
    if (!m_random) win::CrtSrand(uint32_t(uint64_t(m_timers.Now() * 1000.0)));
}

// Dividing by 32768 maps a source value of 0 to 32767 onto 0 up to, but not including, 1.
double CShowPlayback::Uniform() { return (m_random ? m_random() : win::CrtRand()) / 32768.0; }

int CShowPlayback::OrderAt(int position) const {
    if (position < 0 || size_t(position) >= m_order.size()) return -1;
    return m_order[size_t(position)];
}

CSlideShowItem* CShowPlayback::ItemAt(int index) {
    if (index < 0 || index >= m_engine.ItemCount()) return nullptr;
    return m_engine.Item(index);
}

int CShowPlayback::DisplayTime(int index) {
    CSlideShowItem* item = ItemAt(index);
    return item ? item->GetDisplayTime() : 0;
}

int CShowPlayback::TransitionTime(int index) {
    CSlideShowItem* item = ItemAt(index);
    return item ? item->GetTransitionTime() : 0;
}

// The minimum is applied last, so it wins over the item's time. A remainder of -20 ms with a
// minimum of 10 gives 10, which lets an overrun phase still end through its timer.
int CShowPlayback::PhaseDue(int itemMs) const {
    return std::max(std::min(itemMs, CShowTimerService::kMaximumPeriodMs), m_minimumPhaseMs);
}

// ---- settings

void CShowPlayback::AddToOrder(int index) {
    std::scoped_lock lock(m_orderLock);
    m_order.push_back(index);
}

void CShowPlayback::SetSequence(int sequence) {
    std::scoped_lock lock(m_orderLock);
    m_sequence = sequence;
}

int CShowPlayback::GetSequence() {
    std::scoped_lock lock(m_orderLock);
    return m_sequence;
}

void CShowPlayback::SetRepeat(bool repeat) {
    std::scoped_lock lock(m_orderLock);
    m_repeat = repeat;
}

bool CShowPlayback::GetRepeat() {
    std::scoped_lock lock(m_orderLock);
    return m_repeat;
}

void CShowPlayback::SetManual(bool manual) {
    std::scoped_lock lock(m_orderLock);
    m_manual = manual;
}

void CShowPlayback::SetDisplayKind(int kind) {
    std::scoped_lock lock(m_orderLock);
    m_kindWanted = kind;
    // While a display exists, the kind in use has to keep describing it. BuildDisplayLocked makes
    // the switch when it replaces that display.
    if (!m_hasDisplay) m_kindInUse = kind;
}

int CShowPlayback::GetDisplayKind() {
    std::scoped_lock lock(m_orderLock);
    return m_kindWanted;
}

void CShowPlayback::SetMusic(bool hasMusic, int audioMode) {
    std::scoped_lock lock(m_orderLock);
    m_hasMusic = hasMusic;
    m_audioMode = audioMode;
}

void CShowPlayback::SetMusicEnded(bool ended) {
    std::scoped_lock lock(m_orderLock);
    m_musicEnded = ended;
}

void CShowPlayback::SetShuffle(bool on) {
    std::scoped_lock lock(m_orderLock);
    m_sequence = on ? 2 : 0;
    if (on) {
        ApplySequenceLocked();
    } else {
        // Unshuffling writes 0, 1, 2 and so on over the entries, whatever indices were added
        // before. The current and next positions are not moved by either setting.
        for (size_t i = 0; i < m_order.size(); ++i) m_order[i] = int(i);
    }
}

void CShowPlayback::SetRandomSource(std::function<int()> source) {
    std::scoped_lock lock(m_orderLock);
    m_random = std::move(source);
}

void CShowPlayback::SetMinimumPhaseMs(int ms) {
    std::scoped_lock lock(m_timerLock);
    m_minimumPhaseMs = ms;
}

// ---- timers

void CShowPlayback::ArmLocked(PhaseTimer timer, int itemMs) {
    if (!m_timersAllowed || m_closing) return;
    Armed& armed = m_armed[int(timer)];
    m_timers.Delete(armed.id);
    // Each arming gets a new number, which the callback carries along. A callback that had already
    // left the timer service when its timer was replaced finds another number in m_armed and does
    // nothing.
    armed.generation = ++m_generation;
    armed.ms = PhaseDue(itemMs);
    const uint64_t generation = armed.generation;
    if (timer == PhaseTimer::DisplayEnd) {
        armed.id = m_timers.Arm(armed.ms, [this, generation] { OnDisplayEnd(generation); });
    } else {
        armed.id = m_timers.Arm(armed.ms, [this, generation] { OnTransitionTimer(generation); });
    }
}

void CShowPlayback::DeleteLocked(PhaseTimer timer) {
    Armed& armed = m_armed[int(timer)];
    if (armed.id) m_timers.Delete(armed.id);
    armed.id = 0;
    // Generation 0 is refused by CurrentLocked, so a callback or posted message still on its way
    // is dropped. The ms field keeps the last period, which ArmedMs goes on reporting.
    armed.generation = 0;
}

void CShowPlayback::DeletePhaseTimersLocked() {
    DeleteLocked(PhaseTimer::DisplayEnd);
    DeleteLocked(PhaseTimer::TransitionEnd);
}

bool CShowPlayback::CurrentLocked(PhaseTimer timer, uint64_t generation) const {
    return !m_closing && generation != 0 && m_armed[int(timer)].generation == generation;
}

void CShowPlayback::OnDisplayEnd(uint64_t generation) {
    std::scoped_lock lock(m_timerLock, m_orderLock);
    if (!CurrentLocked(PhaseTimer::DisplayEnd, generation)) return;
    m_armed[int(PhaseTimer::DisplayEnd)].id = 0;
    TransitionStartLocked();
}

// Runs on the timer thread and only passes the generation on; OnTransitionEnd does the work once
// the engine delivers it. The generation stays in m_armed meanwhile, so a jump or pause in between
// makes the posted end stale.
void CShowPlayback::OnTransitionTimer(uint64_t generation) {
    {
        std::scoped_lock lock(m_timerLock);
        if (!CurrentLocked(PhaseTimer::TransitionEnd, generation)) return;
        m_armed[int(PhaseTimer::TransitionEnd)].id = 0;
    }
    // Posted after the timer lock is released, so the engine is not called with it held.
    m_engine.PostTransitionEnd(generation);
}

void CShowPlayback::OnTransitionEnd(uint64_t generation) {
    std::scoped_lock lock(m_timerLock, m_orderLock);
    if (!CurrentLocked(PhaseTimer::TransitionEnd, generation)) return;
    TransitionEndLocked();
}

void CShowPlayback::OnEndTimer() {
    m_engine.KillEndTimer();
    bool close;
    {
        std::scoped_lock lock(m_orderLock);
        // Repeat is read when the timer fires, so switching it on during the end screen keeps the
        // show open. Close is called only after the lock is gone.
        close = !m_repeat && !m_closing;
    }
    if (close) m_engine.Close();
}

// Builds the display again for the current and next items, keeping the place in the order. The
// current item's display time starts over in full, because both clocks are cleared.
void CShowPlayback::Rebuild() {
    std::scoped_lock lock(m_timerLock, m_orderLock);
    if (m_closing || !m_started) return;
    const bool allowed = m_timersAllowed;
    // Timers stay disallowed while the slides and display are replaced, and the earlier permission
    // comes back just before the display timer is armed.
    m_timersAllowed = false;
    DeletePhaseTimersLocked();
    m_engine.DeleteTransition();
    m_engine.DeleteDisplay();
    m_hasDisplay = false;
    m_displayClock = Clock{};
    m_transitionClock = Clock{};
    m_multiImageCount = 1;
    m_collageReseed = true;
    m_transitionPhase = false;
    m_displayPhase = true;
    m_endReached = m_endPending = m_musicEnded = false;
    if (m_current < 0 || m_next < 0) return;
    m_engine.ClearSlides();
    m_engine.AppendSlide(m_current, 1, false);
    m_engine.AppendSlide(m_next, 2, false);
    BuildDisplayLocked(0);
    m_timersAllowed = allowed;
    CSlideShowItem* item = ItemAt(m_current);
    // A video gets no display timer: its end arrives through ItemMediaEnded instead.
    if (item && item->IsImage() && m_autoAdvance) {
        m_displayClock.start = NowSeconds();
        ArmLocked(PhaseTimer::DisplayEnd, DisplayTime(m_current));
    }
}

void CShowPlayback::CleanUp() {
    uint64_t ids[2];
    {
        std::scoped_lock lock(m_timerLock, m_orderLock);
        if (m_cleanedUp) return;
        m_cleanedUp = true;
        // With m_closing set, callbacks that get the lock later fail CurrentLocked, and ArmLocked
        // arms nothing more. A second call to CleanUp returns at once.
        m_closing = true;
        m_timersAllowed = false;
        for (int i = 0; i < 2; ++i) {
            ids[i] = m_armed[i].id;
            m_armed[i] = Armed{};
        }
    }
    for (uint64_t id : ids)
        if (id) m_timers.DeleteAndWait(id);
}

// ---- order

void CShowPlayback::ApplySequenceLocked() {
    const size_t n = m_order.size();
    if (m_sequence == 1) {
        for (size_t i = 0; i < n; ++i) m_order[i] = int(n - 1 - i);
    } else if (m_sequence == 2) {
        Seed();
        std::vector<int> left = m_order;
        m_order.clear();
        for (size_t i = 0; i < n; ++i) {
            // Draws without replacement, so each entry is used once. With three entries left a
            // source value of 5 picks 5 % 3 = 2, the last one, and two remain for the next draw.
            const size_t pick = size_t(m_random ? m_random() : win::CrtRand()) % left.size();
            m_order.push_back(left[pick]);
            left.erase(left.begin() + std::ptrdiff_t(pick));
        }
    }
}

void CShowPlayback::AdvanceLocked() {
    // StartLocked sets m_nextPosition to -1 to come through here, which places the show on
    // positions 0 and 1 instead of stepping.
    if (m_current < 0 || m_next < 0 || m_nextPosition < 0) {
        m_position = 0;
        m_current = OrderAt(0);
        m_nextPosition = 1;
        m_next = OrderAt(1);
        return;
    }
    m_position = m_nextPosition;
    m_current = m_next;
    m_nextPosition = m_nextPosition + 1;
    // With three entries, stepping from position 1 makes 2 current and 3 next, which is past the
    // end. OnEndReachedLocked then decides whether the next position returns to 0.
    if (size_t(m_nextPosition) >= m_order.size()) {
        OnEndReachedLocked();
    } else {
        m_next = OrderAt(m_nextPosition);
    }
}

void CShowPlayback::OnEndReached() {
    std::scoped_lock lock(m_timerLock, m_orderLock);
    OnEndReachedLocked();
}

// Decides what follows the last entry, from manual mode, music and repeat, in that order. Branches
// that go on clear m_endReached, since TransitionEndLocked stops at that flag. Branches that
// neither clear it nor call fromTheStart leave m_nextPosition past the end when called from
// AdvanceLocked. m_endPending is a separate flag: a repeating show without music clears
// m_endReached but keeps it.
void CShowPlayback::OnEndReachedLocked() {
    m_endReached = true;
    m_endPending = true;
    const auto fromTheStart = [this] {
        m_nextPosition = 0;
        m_next = OrderAt(0);
    };
    const auto endScreenWhenPlaying = [this] {
        // A paused or stopped show does not get the end screen through this path.
        if (m_playState == 0) m_endScreen = true;
    };
    if (m_manual) {
        m_endReached = false;
        fromTheStart();
    } else if (m_hasMusic && m_musicEnded) {
        if (m_repeat) {
            fromTheStart();
            m_endReached = m_endPending = false;
            m_restartMusic = true;
        } else {
            endScreenWhenPlaying();
        }
    } else if (m_hasMusic) {
        if (m_audioMode == 4) {
            m_endReached = false;
            fromTheStart();
        } else if (m_audioMode == 1) {
            if (m_repeat) {
                fromTheStart();
                m_endReached = m_endPending = false;
            } else {
                endScreenWhenPlaying();
            }
        } else if (m_audioMode == 2) {
            m_endScreen = true;
        }
    } else if (m_repeat) {
        m_endReached = false;
        fromTheStart();
    } else {
        // The last item still gets its display time. When that runs out, TransitionStartLocked
        // sees m_endScreen and sets the end timer, and OnEndTimer closes the show.
        endScreenWhenPlaying();
        fromTheStart();
    }
}

// ---- start and the display

bool CShowPlayback::Start() {
    bool started;
    {
        std::scoped_lock lock(m_timerLock, m_orderLock);
        started = StartLocked();
    }
    // The engine is told to close only after both locks are released, so that it can call back
    // into this class.
    if (!started) m_engine.Close();
    return started;
}

// Puts the show on its first two entries and builds the first display. No timer is armed here:
// Play with resume starts the first display time. Returns false with fewer than two items or
// entries, since each step needs a current and a next one. Sequence 2 is shuffled afresh on each
// start.
bool CShowPlayback::StartLocked() {
    m_nextPosition = -1;
    m_current = m_next = 0;
    m_endReached = m_endPending = m_endScreen = false;
    m_musicEnded = false;
    m_displayPhase = true;
    m_transitionPhase = false;
    ApplySequenceLocked();
    if (m_engine.ItemCount() < 2 || m_order.size() < 2) return false;
    AdvanceLocked();
    m_engine.DeleteTransition();
    m_engine.ClearSlides();
    m_engine.AppendSlide(m_current, 1, false);
    m_engine.AppendSlide(m_next, 2, false);
    BuildDisplayLocked(0);
    m_started = true;
    CSlideShowItem* item = ItemAt(m_current);
    m_currentIsImage = !item || item->IsImage();
    m_engine.MediaAtStart(m_current, MediaStateLocked());
    return true;
}

ShowMediaState CShowPlayback::MediaStateLocked() const {
    return ShowMediaState{m_playState == 0, m_manual, m_autoAdvance};
}

// Moves the music to match the slide, in audio modes 2 and 3 only. It runs at the end of a jump,
// when m_position already names the slide being jumped to.
void CShowPlayback::MediaSeekLocked() {
    if ((m_audioMode != 2 && m_audioMode != 3) || !m_hasMusic || !m_currentIsImage || m_manual ||
        !m_engine.MediaCanSeek())
        return;
    int position = m_position;
    if (position < 0) {
        position = int(m_order.size()) - 1;
        OnEndReachedLocked();
    } else {
        m_endReached = false;
    }
    m_engine.MediaSeek(position);
}

// Creates or updates the display; reason is 0 for a start, stop or rebuild and 1 at the end of a
// transition. With reason 1 AdvanceLocked has not run yet, so m_current is still the outgoing
// item.
void CShowPlayback::BuildDisplayLocked(int reason) {
    CSlideShowItem* item = ItemAt(m_current);
    if (!item) return;
    // When the outgoing item is a video, kinds 2 to 4 begin a new group of pictures: the count
    // returns to 1 and the old display goes, which also makes the next one fresh.
    if (reason == 1 && !item->IsImage() && m_kindWanted >= 2 && m_kindWanted <= 4) {
        m_multiImageCount = 1;
        m_engine.DeleteDisplay();
        m_hasDisplay = false;
        m_engine.TrimSlides(1, m_kindWanted);
    }
    bool fresh = false;
    if (!m_hasDisplay || m_kindWanted != m_kindInUse) {
        if (m_hasDisplay) {
            m_multiImageCount = 1;
            m_engine.DeleteDisplay();
            m_engine.TrimSlides(2, m_kindWanted);
        }
        // The reason doubles as the slide entry: 0 is the first slide at a start, 1 the incoming
        // slide after a transition.
        if (m_kindWanted == 1) ComputePanRectsLocked(size_t(reason), false);
        fresh = true;
        m_kindInUse = m_kindWanted;
    }
    if (m_kindInUse == 4) {
        if (m_collageReset) {
            m_engine.TrimSlides(1, m_kindInUse);
            m_collageReset = false;
        }
        if (m_collageReseed) {
            ReseedQuadrantsLocked();
            m_collageReseed = false;
        }
    }
    ShowDisplaySetup setup;
    setup.reason = reason;
    setup.kind = m_kindInUse;
    setup.fresh = fresh;
    setup.item = m_current;
    setup.multiImageCount = m_multiImageCount;
    setup.panStart = m_panStart;
    setup.panEnd = m_panEnd;
    setup.quadrants = m_quadrants;
    m_engine.BuildDisplay(setup);
    m_hasDisplay = true;
}

void CShowPlayback::StepMultiImageCountLocked(bool previous) {
    if (m_kindInUse == 2) {
        m_multiImageCount = 2;
    } else if (m_kindInUse == 3) {
        // Kind 3 fills up to four pictures and then stays there, while kind 4 starts again from 1
        // and asks for a collage reset.
        m_multiImageCount = std::min(m_multiImageCount + 1, 4);
    } else if (m_kindInUse == 4) {
        // Going back turns over at 4, going on from above 3: the same place either way.
        if (previous ? m_multiImageCount < 4 : m_multiImageCount + 1 <= 3) {
            ++m_multiImageCount;
        } else {
            m_multiImageCount = 1;
            m_collageReset = true;
        }
    }
}

// Adds the coming item to the slide list ahead of its transition. Slots count on from the last
// slide and wrap: kind 2 goes 1, 2, 1 and kinds 3 and 4 go 1 to 4 and back to 1. Other kinds use
// slot 1.
void CShowPlayback::AppendNextLocked() {
    int slot = 1;
    const size_t count = m_engine.SlideCount();
    if (m_kindInUse >= 2 && m_kindInUse <= 4 && count > 0) {
        slot = m_engine.LastSlot() + 1;
        if ((m_kindInUse == 2 && slot > 2) || slot > 4) slot = 1;
    }
    // The first slide is kept while kind 2 has at most two slides, or kinds 3 and 4 at most four.
    // An empty list passes false too.
    const bool keepFirst = (m_kindInUse == 2 && count <= 2) || ((m_kindInUse == 3 || m_kindInUse == 4) && count <= 4);
    m_engine.AppendSlide(m_next, slot, !keepFirst && count > 0);
}

// ---- the phases

void CShowPlayback::TransitionStartLocked() {
    DeletePhaseTimersLocked();
    m_engine.MediaAtTransitionStart(m_current, m_sequence);
    m_displayClock = Clock{};
    m_transitionClock.accumulated = 0;
    m_transitionClock.start = NowSeconds();
    // The end timer does not pass through ArmLocked, so the limits of PhaseDue are applied here
    // for it.
    const int due = PhaseDue(TransitionTime(m_next));
    // On the end screen no transition timer is armed, so the cycle stops here and the end timer
    // takes over.
    if (m_endScreen) {
        m_engine.SetEndTimer(due);
    } else {
        ArmLocked(PhaseTimer::TransitionEnd, TransitionTime(m_next));
    }
    m_engine.DeleteTransition();
    if (m_kindInUse == 4 && m_multiImageCount > 3) m_collageReseed = true;
    m_transitionPhase = true;
    m_displayPhase = false;

    CSlideShowItem* item = ItemAt(m_current);
    ShowTransitionSetup setup;
    setup.endScreen = m_endScreen;
    setup.kind = m_kindInUse;
    setup.item = m_current;
    setup.multiImageCount = m_multiImageCount;
    if (!m_endScreen) {
        if (m_kindInUse == 4 && m_collageReseed) {
            ReseedQuadrantsLocked();
            m_collageReseed = false;
        }
        if (m_kindInUse < 2 && item) {
            // Only kinds 0 and 1 ask the item for a transition; a negative index falls back to
            // type 0.
            const int index = item->NextTransition();
            setup.type = index < 0 ? 0 : m_engine.TransitionType(index);
        }
        setup.fadePanAndZoom = m_kindInUse == 1 && (setup.type == 0 || setup.type == 1);
        if (m_kindInUse == 1) ComputePanRectsLocked(1, setup.fadePanAndZoom);
    }
    setup.panStart = m_panStart;
    setup.panCurrent = m_panCurrent;
    setup.quadrants = m_quadrants;
    m_engine.StartTransition(setup);
}

void CShowPlayback::TransitionEndLocked() {
    DeletePhaseTimersLocked();
    m_transitionClock = Clock{};
    m_displayClock.accumulated = 0;
    // After the end nothing further is built or armed until a jump, a start or a music restart
    // clears the flag.
    if (m_endReached) return;
    if (m_autoAdvance) {
        m_displayClock.start = NowSeconds();
        // m_next is the item now coming on screen. The order has not advanced yet, so its display
        // time has to be read from there.
        ArmLocked(PhaseTimer::DisplayEnd, DisplayTime(m_next));
        if (m_hasMusic) m_engine.MediaMusicAtDisplay(m_restartMusic);
        m_restartMusic = false;
    }
    PanRect rect;
    // A rectangle handed back by the transition becomes the start of the pan, so
    // BuildDisplayLocked must come after this.
    if (m_engine.EndTransition(rect)) m_panStart = rect;
    StepMultiImageCountLocked(false);
    BuildDisplayLocked(1);
    m_displayPhase = true;
    m_transitionPhase = false;
    // Advancing comes after the display is built; from here on m_current is the item on screen and
    // m_next the one to prepare.
    AdvanceLocked();
    CSlideShowItem* current = ItemAt(m_current);
    if (!current) return;
    m_currentIsImage = current->IsImage();
    if (m_engine.MediaAtTransitionEnd(m_current, MediaStateLocked())) {
        // The video's end moves the show on.
        DeletePhaseTimersLocked();
        m_engine.KillEndTimer();
    }
    if (!m_endReached) {
        m_engine.RenderOneFrame();
        AppendNextLocked();
    }
    m_engine.SlideShown(m_position, m_current);
    m_engine.ShowPosition(m_current + 1, m_engine.ItemCount());
    // A jump made while paused lets its transition run. The pause is then applied again, which
    // disallows timers and drops the display timer. The new slide has no time counted yet, so
    // resuming gives it its full display time.
    if (m_playState == 1) {
        m_displayClock.start = NowSeconds();
        PauseLocked();
    }
}

// ---- jumps

void CShowPlayback::JumpPreludeLocked() {
    m_timersAllowed = false;
    DeletePhaseTimersLocked();
    m_timersAllowed = true;
    m_engine.KillEndTimer();
    m_endReached = false;
}

int CShowPlayback::Next() {
    std::scoped_lock lock(m_timerLock, m_orderLock);
    return StepLocked(false);
}

int CShowPlayback::Previous() {
    std::scoped_lock lock(m_timerLock, m_orderLock);
    return StepLocked(true);
}

// Shared by Next, Previous and the wrap after a video. It works out the new current and next
// items, brings the slide list into line, and then runs the normal phase methods. Returns 1 when
// the jump was made and 0 when the show is not running or a position has no item.
int CShowPlayback::StepLocked(bool back) {
    if (m_closing || !m_started) return 0;
    // Going back meets a group from its other end.
    m_engine.MediaAtJump(m_current, back && m_sequence != 2 ? 1 - m_sequence : m_sequence);
    JumpPreludeLocked();
    const int size = int(m_order.size());
    const bool cut = m_transitionPhase;
    if (cut) {
        m_transitionPhase = false;
        // Cutting a timed transition short counts as having arrived, so the position moves on by
        // one. After an earlier jump m_position already equals m_nextPosition and must not move
        // twice.
        if (m_position != m_nextPosition) m_position = (m_position + 1) % size;
    }
    m_current = back && cut ? m_next : OrderAt(m_position);
    if (m_current < 0) return 0;
    if (back) {
        // Back over every picture on screen: the multi-image kinds show several.
        m_nextPosition = m_position - m_multiImageCount;
        // With three entries, one picture on screen and position 0, the result is -1: a repeating
        // show goes to -1 + 3 = 2, another stays at 0.
        if (m_nextPosition < 0) m_nextPosition = m_repeat ? std::min(m_nextPosition + size, size - 1) : 0;
    } else {
        m_engine.ShowPosition(m_current + 1, m_engine.ItemCount());
        m_nextPosition = (m_position + 1) % size;
        // Stepping on from the last entry wraps to 0, which without repeat means the end screen
        // instead of the first item.
        if (m_nextPosition == 0 && !m_repeat && !m_endScreen) m_endScreen = true;
    }
    m_next = OrderAt(m_nextPosition);
    // The position is moved before the transition ends, because MediaSeekLocked reads it below.
    // AdvanceLocked later sets the same value again.
    m_position = m_nextPosition;
    if (m_next < 0) return 0;
    if (!cut) {
        // Outside a transition the list already ends with a prepared next slide, so it is
        // exchanged for the new target. After a cut that slide is in use, and the target is
        // appended instead.
        m_engine.ReplaceLastSlide(m_next);
        if (!m_endScreen) m_engine.ReplaceSecondToLastSlide(m_current);
    } else {
        StepMultiImageCountLocked(back);
        if (m_kindInUse == 4 && m_collageReset) {
            m_engine.TrimSlides(1, m_kindInUse);
            m_collageReset = false;
            ReseedQuadrantsLocked();
        }
        AppendNextLocked();
    }
    m_engine.RenderOneFrame();
    CSlideShowItem* item = ItemAt(m_current);
    // Kind 0 with no transition on the item skips the phase and goes straight to the new display.
    if (m_kindInUse != 0 || (item && item->GetTransition() != -1)) {
        TransitionStartLocked();
    } else {
        TransitionEndLocked();
    }
    if (back || m_audioMode == 2 || m_audioMode == 3) m_endScreen = false;
    MediaSeekLocked();
    m_engine.ArmFrameTick();
    return 1;
}

// Jumps to a position in the order, not to an item index; a position outside the order means 0. A
// transition under way counts as finished, as in StepLocked.
int CShowPlayback::GoTo(int position) {
    std::scoped_lock lock(m_timerLock, m_orderLock);
    if (m_closing || !m_started) return 0;
    m_engine.MediaAtJump(m_current, kGroupStopAlways);
    DeletePhaseTimersLocked();
    m_engine.KillEndTimer();
    m_endReached = false;
    const int size = int(m_order.size());
    if (m_transitionPhase) {
        m_transitionPhase = false;
        m_displayPhase = true;
        if (m_position != m_nextPosition) m_position = (m_position + 1) % size;
    }
    m_current = OrderAt(m_position);
    if (m_current < 0) return 0;
    m_nextPosition = position >= 0 && position < size ? position : 0;
    m_next = OrderAt(m_nextPosition);
    m_position = m_nextPosition;
    if (m_next < 0) return 0;
    m_engine.ReplaceLastSlide(m_next);
    if (!m_endScreen) m_engine.ReplaceSecondToLastSlide(m_current);
    m_engine.RenderOneFrame();
    TransitionStartLocked();
    // Cleared only now, because TransitionStartLocked has just read it.
    m_endScreen = false;
    MediaSeekLocked();
    m_engine.ArmFrameTick();
    return 1;
}

// ---- play states

int CShowPlayback::Stop(bool reset) {
    bool closeNow = false;
    {
        std::scoped_lock lock(m_timerLock, m_orderLock);
        if (m_closing) return 0;
        m_autoAdvance = false;
        m_playState = 2;
        m_timersAllowed = false;
        DeletePhaseTimersLocked();
        m_engine.KillEndTimer();
        m_engine.MediaAtJump(m_current, kGroupStopAlways);
        if (reset) {
            closeNow = !StartLocked();
        } else {
            m_engine.DeleteTransition();
            m_endReached = m_endPending = m_musicEnded = false;
            m_transitionPhase = false;
            m_displayPhase = true;
            m_current = OrderAt(m_position);
            m_nextPosition = 0;
            m_next = OrderAt(0);
            if (m_current >= 0 && m_next >= 0) {
                m_engine.ClearSlides();
                m_engine.AppendSlide(m_current, 1, false);
                m_engine.AppendSlide(m_next, 2, false);
                BuildDisplayLocked(0);
                m_engine.RenderOneFrame();
            }
            CSlideShowItem* item = ItemAt(m_current);
            m_currentIsImage = !item || item->IsImage();
        }
        m_engine.MediaAtStop();
    }
    if (closeNow) m_engine.Close();
    return 0;
}

int CShowPlayback::Pause(bool pauseAudio) {
    std::scoped_lock lock(m_timerLock, m_orderLock);
    if (m_closing) return 0;
    PauseLocked();
    m_engine.MediaAtPause(m_current, pauseAudio, m_audioMode);
    return 0;
}

void CShowPlayback::PauseLocked() {
    m_autoAdvance = false;
    // Only leaving the playing state counts the running phase; a second pause adds nothing.
    if (m_playState == 0) {
        const double now = NowSeconds();
        Clock& clock = m_transitionPhase ? m_transitionClock : m_displayClock;
        if (m_transitionPhase || m_displayPhase) {
            clock.pause = now;
            // A display started at 10.0 s and paused at 12.5 s has 2.5 s counted. Play then arms a
            // 5000 ms display for the remaining 2500 ms and sets start anew, so a later pause adds
            // only the time since.
            clock.accumulated += now - clock.start;
        }
    }
    m_playState = 1;
    m_timersAllowed = false;
    DeletePhaseTimersLocked();
}

// Returns to the playing state. Without resume only the flags change and no phase timer is armed;
// with it the interrupted phase gets its remaining time.
int CShowPlayback::Play(bool resume) {
    std::scoped_lock lock(m_timerLock, m_orderLock);
    if (m_closing) return 0;
    m_timersAllowed = true;
    m_playState = 0;
    m_autoAdvance = !m_manual;
    // A video on screen runs by itself; its end moves the show on.
    if (resume && (m_currentIsImage || m_transitionPhase)) {
        DeletePhaseTimersLocked();
        const double now = NowSeconds();
        // A transition is finished even in manual mode, while a display is timed only when the
        // show advances by itself.
        if (m_transitionPhase) {
            m_transitionClock.start = now;
            ArmLocked(PhaseTimer::TransitionEnd,
                      int(std::lround(TransitionTime(m_next) - 1000.0 * m_transitionClock.accumulated)));
        } else if (m_autoAdvance) {
            m_displayClock.start = m_displayClock.pause = now;
            ArmLocked(PhaseTimer::DisplayEnd,
                      int(std::lround(DisplayTime(m_current) - 1000.0 * m_displayClock.accumulated)));
        }
    }
    if (resume) m_engine.MediaAtPlay(m_current, MediaStateLocked());
    m_engine.ArmFrameTick();
    m_endScreen = false;
    return 0;
}

// ---- what the media's events do

void CShowPlayback::ItemMediaEnded() {
    std::scoped_lock lock(m_timerLock, m_orderLock);
    if (m_closing || !m_started || !m_autoAdvance) return;
    // From here the ended item counts as a still, which is what MediaSeekLocked and Play test for.
    m_currentIsImage = true;
    // A next position of 0 means the order has wrapped, and only a repeating show steps on from
    // there.
    if (m_nextPosition != 0) {
        TransitionStartLocked();
        m_engine.ArmFrameTick();
    } else if (m_repeat) {
        StepLocked(false);
    }
}

void CShowPlayback::DeletePhaseTimers() {
    std::scoped_lock lock(m_timerLock);
    DeletePhaseTimersLocked();
}

void CShowPlayback::ClearEndForMusicRestart() {
    std::scoped_lock lock(m_orderLock);
    m_endReached = m_endPending = false;
    // The flag is handed to the engine and cleared at the next display that TransitionEndLocked
    // times with music present.
    m_restartMusic = true;
}

bool CShowPlayback::EndPending() {
    std::scoped_lock lock(m_orderLock);
    return m_endPending;
}

bool CShowPlayback::GetManual() {
    std::scoped_lock lock(m_orderLock);
    return m_manual;
}

int CShowPlayback::AudioMode() {
    std::scoped_lock lock(m_orderLock);
    return m_audioMode;
}

bool CShowPlayback::CurrentIsImage() {
    std::scoped_lock lock(m_orderLock);
    return m_currentIsImage;
}

bool CShowPlayback::RestartMusicPending() {
    std::scoped_lock lock(m_orderLock);
    return m_restartMusic;
}

// ---- pan and zoom, quadrants

void CShowPlayback::ComputePanRects(size_t entry, bool withTransition) {
    std::scoped_lock lock(m_orderLock);
    ComputePanRectsLocked(entry, withTransition);
}

void CShowPlayback::ReseedQuadrants() {
    std::scoped_lock lock(m_orderLock);
    ReseedQuadrantsLocked();
}

// Picks two random rectangles inside the client area and pans between them. If the slide is
// missing or has no texture, the previous rectangles stay.
void CShowPlayback::ComputePanRectsLocked(size_t entry, bool withTransition) {
    if (entry >= m_engine.SlideCount() || !m_engine.SlideHasTexture(entry)) return;
    Seed();
    int width = 0, height = 0;
    m_engine.ClientSize(width, height);
    const double w = width, h = height;
    const double transition = TransitionTime(m_current);
    const double total = DisplayTime(m_current) + (withTransition ? transition : 0.0);
    const double s1 = 0.95 + 0.05 * Uniform();
    // The zoom range grows by 0.04 per second shown. With draws of 0.5 and 5000 ms, s1 is 0.975,
    // s0 starts at 0.775 and then moves halfway to 0.95, giving 0.8625.
    double s0 = std::max(s1 - (total / 1000.0) * 0.04, 0.6);
    s0 = s0 + Uniform() * (0.95 - s0);
    const auto rectOf = [&](double s) {
        PanRect rect;
        // The offset is at most the space left over, so the rectangle fits the client area. For a
        // width of 1000, s = 0.8 and a draw of 0.5, left is 100 and right 900.
        rect.left = float(Uniform() * w * (1 - s));
        rect.top = float(Uniform() * h * (1 - s));
        rect.right = float(rect.left + w * s);
        rect.bottom = float(rect.top + h * s);
        return rect;
    };
    const PanRect a = rectOf(s0);
    const PanRect b = rectOf(s1);
    // An even draw decides which rectangle comes first, and so whether the picture zooms in or
    // out.
    if (Uniform() < 0.5) {
        m_panStart = a;
        m_panEnd = b;
    } else {
        m_panStart = b;
        m_panEnd = a;
    }
    // m_panCurrent is the point the pan reaches after the transition's share of the total: 1000 ms
    // out of 5000 gives 0.2 of the way. A total of 0 stays at the start.
    const double k = total > 0 ? transition / total : 0.0;
    const auto along = [k](float from, float to) { return float(from + k * (to - from)); };
    m_panCurrent.top = along(m_panStart.top, m_panEnd.top);
    m_panCurrent.left = along(m_panStart.left, m_panEnd.left);
    m_panCurrent.bottom = along(m_panStart.bottom, m_panEnd.bottom);
    m_panCurrent.right = along(m_panStart.right, m_panEnd.right);
}

void CShowPlayback::ReseedQuadrantsLocked() {
    Seed();
    for (auto& record : m_quadrants) {
        // Entry 1 lies within 0.3 of zero and entry 0 within 0.3 of entry 1; entry 3 is 0.5 to
        // 0.75 and entry 2 up to 0.25 more. Entries 1 and 3 must be drawn first, as the others
        // build on them.
        record[1] = float(0.6 * Uniform() - 0.3);
        record[0] = float(0.6 * Uniform() - 0.3 + record[1]);
        record[3] = float(0.25 * Uniform() + 0.5);
        record[2] = float(0.25 * Uniform() + record[3]);
    }
}

// ---- what the window and the tests read

bool CShowPlayback::IsPlaying() {
    std::scoped_lock lock(m_orderLock);
    // This is automatic advance, so a manual show reports false even in play state 0.
    return m_autoAdvance;
}

int CShowPlayback::PlayState() {
    std::scoped_lock lock(m_orderLock);
    return m_playState;
}

int CShowPlayback::CurrentItem() {
    std::scoped_lock lock(m_orderLock);
    return m_current;
}

int CShowPlayback::NextItem() {
    std::scoped_lock lock(m_orderLock);
    return m_next;
}

int CShowPlayback::CurrentPosition() {
    std::scoped_lock lock(m_orderLock);
    // After a jump this already names the incoming slide, while CurrentItem gives the outgoing one
    // until the transition ends.
    return m_position;
}

int CShowPlayback::NextPosition() {
    std::scoped_lock lock(m_orderLock);
    return m_nextPosition;
}

std::vector<int> CShowPlayback::Order() {
    std::scoped_lock lock(m_orderLock);
    return m_order;
}

bool CShowPlayback::InTransition() {
    std::scoped_lock lock(m_orderLock);
    return m_transitionPhase;
}

bool CShowPlayback::EndScreen() {
    std::scoped_lock lock(m_orderLock);
    return m_endScreen;
}

bool CShowPlayback::EndReached() {
    std::scoped_lock lock(m_orderLock);
    return m_endReached;
}

bool CShowPlayback::Started() {
    std::scoped_lock lock(m_orderLock);
    return m_started;
}

int CShowPlayback::MultiImageCount() {
    std::scoped_lock lock(m_orderLock);
    return m_multiImageCount;
}

int CShowPlayback::KindInUse() {
    std::scoped_lock lock(m_orderLock);
    return m_kindInUse;
}

bool CShowPlayback::IsArmed(PhaseTimer timer) {
    std::scoped_lock lock(m_timerLock);
    // The service's lock is taken inside the timer lock here, as in ArmLocked. The service runs
    // callbacks without its own lock, so the order is not reversed.
    return m_armed[int(timer)].id != 0 && m_timers.IsPending(m_armed[int(timer)].id);
}

int CShowPlayback::ArmedMs(PhaseTimer timer) {
    std::scoped_lock lock(m_timerLock);
    return m_armed[int(timer)].ms;
}

PanRect CShowPlayback::PanStart() {
    std::scoped_lock lock(m_orderLock);
    return m_panStart;
}

PanRect CShowPlayback::PanEnd() {
    std::scoped_lock lock(m_orderLock);
    return m_panEnd;
}

PanRect CShowPlayback::PanCurrent() {
    std::scoped_lock lock(m_orderLock);
    return m_panCurrent;
}

QuadrantTable CShowPlayback::Quadrants() {
    std::scoped_lock lock(m_orderLock);
    return m_quadrants;
}

void CShowPlayback::SetQuadrantTable(const QuadrantTable& table) {
    std::scoped_lock lock(m_orderLock);
    m_quadrants = table;
}

uint64_t CShowPlayback::ArmedGeneration(PhaseTimer timer) {
    std::scoped_lock lock(m_timerLock);
    return m_armed[int(timer)].generation;
}
