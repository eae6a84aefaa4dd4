/*
 * Runs a slide show in a window. The cycle decides what happens next and acts through Host, which
 * draws items into surfaces, arms timers, starts render jobs and drives the media graph. Ticks,
 * finished frames and graph events come back through Post as window events, and OnCycleEvent hands
 * them to the cycle. Paints show whichever surface number was presented last, a video frame or the
 * end screen. A window is created first, and showing it starts the show. Release is final: it
 * stops timers, render thread and graph before it frees surfaces and items, and no window can be
 * created afterwards.
 */
#include "SlideShowUI/OldSlideShow.h"

#include <algorithm>

#include <wx/dcmemory.h>
#include <wx/settings.h>

#include <wx/dcbuffer.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/window.h>

#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "Foundation/TextHelpers.h"
#include "Media/MediaGraph.h"
#include "SlideShow/ShowMedia.h"
#include "Foundation/Table.h"
#include "SlideShow/SlideShowItem.h"
#include "SlideShowUI/D3DSlideShow.h"
#include "SlideShowUI/OldSlideItemDrawing.h"
#include "SlideShowUI/PlayControlBar.h"
#include "SlideShowUI/ScreenSaverInhibitor.h"
#include "SlideShowUI/ShowWindows.h"

namespace {

wxDEFINE_EVENT(EVT_OLDSHOW_CYCLE, wxThreadEvent);

// What a cycle event carries in its int.
enum CycleEvent { kDisplayTick = 0, kFrameTick = 1, kFramesReady = 2, kCloseShow = 3, kGraphEvent = 4 };

// A playing video's frames are looked for this often; painting the newest is the tick's only work.
constexpr int kVideoTickMs = 15;

// A COLORREF keeps red in its low byte: 0x00FF8000 gives red 0, green 128, blue 255.
wxColour ToColour(COLORREF c) { return wxColour(BYTE(c), BYTE(c >> 8), BYTE(c >> 16)); }

}  // namespace

// ---- The cycle's host: surfaces, render thread, timers and window --------------------------

class COldSlideShow::Host : public IOldShowHost {
public:
    explicit Host(COldSlideShow& show) : s(show) {}

    int ItemCount() override { return int(s.m_items.size()); }
    // Gives null for an index outside the list, -1 included, so callers test the result instead of
    // the index.
    CSlideShowItem* Item(int index) override {
        return index >= 0 && size_t(index) < s.m_items.size() ? s.m_items[size_t(index)].get() : nullptr;
    }
    void DrawItem(int item, int surface) override {
        CSlideShowItem* it = Item(item);
        CDIB* target = s.Surface(surface);
        if (!it || !target) return;
        // The bar's visibility goes into the text layout, which is why BarVisibility draws the
        // slides again when it changes.
        DrawSlideItemIntoSurface(*it, *target, s.m_stretchImages, s.m_barVisible ? TRUE : FALSE, s.m_theme);
    }
    void CopySurface(int from, int to) override {
        CDIB* a = s.Surface(from);
        CDIB* b = s.Surface(to);
        // The leading colons reach the free function, which this member of the same name would
        // otherwise hide.
        if (a && b) ::CopySurface(*a, *b);
    }
    void Present(int surface) override {
        // A number is kept, not a pointer, so a paint after the surfaces were rebuilt finds the
        // new one.
        s.m_presented = surface;
        s.m_endScreen = false;
        if (!s.m_window) return;
        s.m_window->Refresh(false);
        // Paints at once instead of waiting for the event loop, so the surface is shown before the
        // cycle goes on.
        s.m_window->Update();
        // The transition's frames are the cache's, from the first on.
        if (surface == 0 && s.m_cycle->InTransition()) s.m_events.TransitionFramed(s.m_preparedTransition);
    }
    void RebuildSurfaces() override { s.MakeSurfaces(); }
    bool MakeTransform(int index) override {
        s.m_transform = MakeTransitionTransform(s.m_transitions, index);
        // The name is read only once a transform exists for the index; a failure leaves it empty,
        // and slides are then reported without a transition.
        s.m_preparedTransition = s.m_transform ? s.m_transitions[size_t(index)].name : std::wstring();
        return s.m_transform != nullptr;
    }
    void ReleaseTransform() override { s.m_transform.reset(); }
    // Waits until the job is idle. The job works on bare pointers to the transform, the surfaces
    // and the cache, so this has to come before any of them is replaced or freed.
    void StopRendering() override { s.m_renderJob->AbortAndWaitIdle(); }
    uint64_t StartRendering(int frameCount) override {
        // The count is held to the frames that exist: 20 asked for with a cache of 12 renders 12.
        // The job's completion callback brings a generation back to the cycle through
        // kFramesReady.
        return s.m_renderJob->Begin(RenderJobFrames{std::min(frameCount, int(s.m_cache.size())), s.m_transform.get(),
                                                    s.m_current.Get(), s.m_next.Get(), &s.m_cache});
    }
    void DisplayInUse() override {
        // There is an inhibitor only for a full-screen show that does not exit on input;
        // OnShowWindow makes it.
        if (s.m_inhibitor && s.m_cycle->PlayState() == 0) s.m_inhibitor->Inhibit(true);
    }
    double NowMs() override { return s.m_timers.Now(); }
    void ArmTimer(OldShowTimer timer, int ms, uint64_t generation) override {
        const int kind = timer == OldShowTimer::Display ? kDisplayTick : kFrameTick;
        uint64_t& id = s.m_timerIds[int(timer)];
        // One timer of each kind lives at a time, so the earlier one is deleted before its id is
        // overwritten.
        if (id) s.m_timers.Delete(id);
        // The callback only posts, which leaves the cycle's work to the window's event handler.
        // The generation is captured now, so a late tick of an earlier arming still arrives with
        // its own number.
        id = s.m_timers.Arm(ms, [this, kind, generation] { s.Post(kind, generation); });
    }
    void KillTimer(OldShowTimer timer) override {
        uint64_t& id = s.m_timerIds[int(timer)];
        if (id) s.m_timers.Delete(id);
        id = 0;
    }
    void SetWindowTimer(int id, int ms) override {
        wxTimer* timer = id == kFirstTransitionTimerId ? s.m_firstTimer.get() : s.m_endTimer.get();
        // The timers exist only between Bind and ForgetWindow. The delay is raised to at least 1
        // because wxTimer takes -1 as a request for its previous interval.
        if (timer) timer->StartOnce(std::max(ms, 1));
    }
    void KillWindowTimer(int id) override {
        wxTimer* timer = id == kFirstTransitionTimerId ? s.m_firstTimer.get() : s.m_endTimer.get();
        if (timer) timer->Stop();
    }
    void DrawEndScreen() override {
        s.MakeEndScreen();
        // Set once the picture is made, since OnPaint shows the end screen only with both flag and
        // bitmap. Present clears it again.
        s.m_endScreen = true;
        if (test_events::Enabled()) {
            // The test event gives the middle of each link: edges at 100 and 180 report 140.
            const RECT& again = s.m_endLayout.playAgain;
            const RECT& exit = s.m_endLayout.exit;
            test_events::Event("slide end screen")
                .Add("again x", (again.left + again.right) / 2)
                .Add("again y", (again.top + again.bottom) / 2)
                .Add("exit x", (exit.left + exit.right) / 2)
                .Add("exit y", (exit.top + exit.bottom) / 2);
        }
        if (s.m_window) s.m_window->Refresh(false);
    }
    void CloseShow() override {
        s.m_events.NoteClose(ShowCloseReason::End);
        // Posted, not called: Close frees the items and the window, which the cycle making this
        // call may still be using.
        s.Post(kCloseShow, 0);
    }
    void Media(OldShowMedia call) override { s.MediaCall(call); }
    void SlideShown(int position, int item, bool transformed) override {
        if (CSlideShowItem* shown = Item(item))
            s.m_events.SlideShown(position, item, *shown, transformed ? s.m_preparedTransition : L"");
    }
    void BarStop() override {
        if (s.m_bar) {
            s.m_bar->StopCommand(false, false);
        } else {
            s.Stop(FALSE);
        }
    }

private:
    COldSlideShow& s;
};

// CShowInput turns keys and mouse into these calls. They go on to the show or its bar, and its
// questions about the state are answered mostly from the cycle.
class COldSlideShow::InputTarget : public IShowInputTarget {
public:
    explicit InputTarget(COldSlideShow& show) : s(show) {}
    void InputNext() override { s.Next(); }
    void InputPrevious() override { s.Previous(); }
    void InputGoTo(int position) override { s.GoTo(position); }
    void InputClose(ShowCloseReason reason) override {
        s.m_events.NoteClose(reason);
        // Posted because closing destroys m_input, the very object this call comes from.
        s.Post(kCloseShow, 0);
    }
    // P, Pause and the middle button toggle as the play bar's pause and play do, without showing
    // the bar.
    bool HasControlWindow() override { return true; }
    void ControlPause() override {
        if (s.m_bar) {
            s.m_bar->PauseCommand(false);
        } else {
            s.Pause(TRUE);
        }
    }
    void ControlPlay() override {
        if (s.m_bar) {
            s.m_bar->PlayCommand(false);
        } else {
            s.Play(TRUE);
        }
    }
    // The bar hears of the move itself (COldSlideShow::OnMouse).
    void ControlFadeIn() override {}
    int InputPlayState() override { return s.m_cycle->PlayState(); }
    bool InputManual() override { return s.m_manual != 0; }
    bool InputEndScreen() override { return s.m_cycle->EndScreenShown(); }
    void SetShowCursor(ShowCursor cursor) override {
        if (!s.m_window) return;
        s.m_window->SetCursor(cursor == ShowCursor::Hidden ? wxCursor(wxCURSOR_BLANK)
                              : cursor == ShowCursor::Hand ? wxCursor(wxCURSOR_HAND)
                                                           : wxCursor(wxCURSOR_ARROW));
    }
    void ArmCursorTimer(int ms) override {
        if (s.m_cursorTimer) s.m_cursorTimer->StartOnce(ms);
    }

private:
    COldSlideShow& s;
};

// ---- Construction and the window ----------------------------------------------------------

COldSlideShow::COldSlideShow(int glitter) : m_glitter(glitter) {
    m_transitions = BuildCpuTransitionList(glitter != 0);
    m_host = std::make_unique<Host>(*this);
    m_inputTarget = std::make_unique<InputTarget>(*this);
    // The cycle is given the host by reference, so the host has to be made before it.
    m_cycle = std::make_unique<COldShowCycle>(*m_host, CShowTimerService::kMinimumPeriodMs,
                                              CShowTimerService::kMaximumPeriodMs);
    m_cycle->SetFrameCount(m_cacheSize);
    // This callback and the graph's below do nothing but post, and Post drops events until Bind
    // has set a window.
    m_renderJob = std::make_unique<CRenderJob>([this](uint64_t generation) { Post(kFramesReady, generation); });
    m_media = std::make_unique<COldShowMedia>([this] { Post(kGraphEvent, 0); });
}

COldSlideShow::~COldSlideShow() {
    Release();
    if (wxWindow* window = m_window) {
        // The handlers are unbound before the window is destroyed, since a window can outlive the
        // Destroy call and would otherwise call into a show that is gone.
        ForgetWindow();
        window->Destroy();
    }
}

BOOL COldSlideShow::CreateInWindow(wxWindow* parent, RECT rect, UINT id, BOOL child, void*) {
    // A show has one window at a time, and once released it cannot get another.
    if (m_window || m_released) return 0;
    m_embedded = child != 0;
    wxWindow* window = MakeShowWindow(parent, rect, id, child);
    // Hidden until the caller shows it: showing starts the show, and a child is made visible.
    window->Hide();
    return Bind(window) ? 1 : 0;
}

BOOL COldSlideShow::CreateFullScreen(wxWindow* parent, BOOL) {
    if (m_window || m_released) return 0;
    wxFrame* frame = MakeFullScreenShowFrame(parent, ShowMonitorRect(m_monitor));
    // Set before Show, because OnShowWindow reads it to choose the input rules, the inhibitor and
    // the way playback begins.
    m_embedded = false;
    // Bind has already destroyed the frame when it fails.
    if (!Bind(frame)) return 0;
    frame->Show();
    return 1;
}

// The window's handlers, the surfaces at its client size and the render thread; on failure the
// window goes.
bool COldSlideShow::Bind(wxWindow* window) {
    m_window = window;
    // wxBufferedPaintDC needs this style. Together with the empty erase handler it keeps the
    // background from being wiped between paints.
    window->SetBackgroundStyle(wxBG_STYLE_PAINT);
    window->Bind(wxEVT_PAINT, &COldSlideShow::OnPaint, this);
    // Captures nothing of the show, so ForgetWindow can leave it bound.
    window->Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    window->Bind(wxEVT_SIZE, &COldSlideShow::OnSize, this);
    window->Bind(wxEVT_SHOW, &COldSlideShow::OnShowWindow, this);
    window->Bind(wxEVT_CHAR_HOOK, &COldSlideShow::OnKey, this);
    for (const auto& type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_RIGHT_UP, wxEVT_MIDDLE_DOWN, wxEVT_MOUSEWHEEL,
                             wxEVT_MOTION})
        window->Bind(type, &COldSlideShow::OnMouse, this);
    window->Bind(EVT_OLDSHOW_CYCLE, &COldSlideShow::OnCycleEvent, this);
    window->Bind(wxEVT_CLOSE_WINDOW, &COldSlideShow::OnCloseWindow, this);
    window->Bind(wxEVT_DESTROY, &COldSlideShow::OnDestroyWindow, this);
    m_firstTimer = std::make_unique<wxTimer>();
    m_endTimer = std::make_unique<wxTimer>();
    m_firstTimer->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnWindowTimer(kFirstTransitionTimerId); });
    m_endTimer->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnWindowTimer(kOldShowEndTimerId); });
    m_cursorTimer = std::make_unique<wxTimer>();
    m_cursorTimer->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnCursorTimer(); });
    m_videoTimer = std::make_unique<wxTimer>();
    m_videoTimer->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnVideoTick(); });
    // The window owns the bar as its child, and m_bar is a bare pointer that ForgetWindow clears.
    // Bar settings made before there was a window are applied here.
    m_bar = new CPlayControlBar(window, this, window->GetClientSize().GetWidth());
    m_bar->SetAutoHide(m_autoHide != 0);
    m_bar->SetHideDelay(m_autoHideDelay);
    m_bar->SetShowSlider(m_showSlider != 0);
    m_bar->SetVisibilityReport([this](bool visible) { BarVisibility(visible); });
    {
        // The post window is set before the render thread starts, so the first finished job
        // already has somewhere to report.
        std::lock_guard hold(m_postLock);
        m_postWindow = window;
    }
    if (MakeSurfaces()) {
        m_renderJob->StartThread();
        return true;
    }
    ForgetWindow();
    window->Destroy();
    return false;
}

void COldSlideShow::ForgetWindow() {
    if (!m_window) return;
    {
        // Taking the lock waits for a Post in progress, and later ones find no window. Events
        // already queued meet no handler once theirs is unbound below.
        std::lock_guard hold(m_postLock);
        m_postWindow = nullptr;
    }
    m_window->Unbind(wxEVT_PAINT, &COldSlideShow::OnPaint, this);
    m_window->Unbind(wxEVT_SIZE, &COldSlideShow::OnSize, this);
    m_window->Unbind(wxEVT_SHOW, &COldSlideShow::OnShowWindow, this);
    m_window->Unbind(wxEVT_CHAR_HOOK, &COldSlideShow::OnKey, this);
    for (const auto& type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_RIGHT_UP, wxEVT_MIDDLE_DOWN, wxEVT_MOUSEWHEEL,
                             wxEVT_MOTION})
        m_window->Unbind(type, &COldSlideShow::OnMouse, this);
    m_window->Unbind(EVT_OLDSHOW_CYCLE, &COldSlideShow::OnCycleEvent, this);
    m_window->Unbind(wxEVT_CLOSE_WINDOW, &COldSlideShow::OnCloseWindow, this);
    m_window->Unbind(wxEVT_DESTROY, &COldSlideShow::OnDestroyWindow, this);
    // The timers' handlers hold the show's pointer, so the timers are destroyed here and not left
    // to run.
    m_firstTimer.reset();
    m_endTimer.reset();
    m_cursorTimer.reset();
    m_videoTimer.reset();
    // The bar goes with the window; its commands find no show from now on.
    if (m_bar) m_bar->Detach();
    m_bar = nullptr;
    // The window itself is left alive. Callers destroy it, except OnDestroyWindow, where it is
    // going already.
    m_window = nullptr;
}

int COldSlideShow::FramesWithinBudget(int requested, int width, int height) {
    const uint64_t surface = DibImageSize(std::max(width, 1), std::max(height, 1), 32);
    // Guards the division below; with no usable size the least count is given.
    if (surface == 0) return 3;
    const uint64_t fit = kSurfaceBudgetBytes / surface;
    // Three surfaces are set aside for current, next and output. With room for 20 and 30
    // requested, 17 frames result. With room for 2 the difference is -1, hence the signed type,
    // and the floor of 3 applies even though it goes over the budget.
    const int64_t frames = int64_t(fit) - 3;
    return int(std::clamp<int64_t>(std::min<int64_t>(frames, requested), 3, kMaxCacheSize));
}

// The surfaces at the client size; they replace the old ones (no job runs: the cycle stopped the
// render thread first).
bool COldSlideShow::MakeSurfaces() {
    const wxSize client = m_window ? m_window->GetClientSize() : wxSize(1, 1);
    const int w = std::max(client.GetWidth(), 1), h = std::max(client.GetHeight(), 1);
    // OnSize compares against this to tell a real change of size from a repeated event.
    m_screen = RECT{0, 0, w, h};
    const int frames = FramesWithinBudget(m_cacheSize, w, h);
    m_current = MakeSurface(w, h);
    m_next = MakeSurface(w, h);
    m_output = MakeSurface(w, h);
    // The old frames are let go before new ones are made, so the show does not hold two full
    // caches at once.
    m_cache.clear();
    for (int i = 0; i < frames; ++i) m_cache.push_back(MakeSurface(w, h));
    // The cycle gets the count that the budget allowed, which can be lower than m_cacheSize.
    m_cycle->SetFrameCount(frames);
    if (m_current.IsNull() || m_next.IsNull() || m_output.IsNull()) return false;
    return std::none_of(m_cache.begin(), m_cache.end(), [](const CDIBPtr& s) { return s.IsNull(); });
}

// Numbers from 0 are cache frames, and the three named surfaces have numbers of their own. The
// pointer stays the show's and lasts only until the surfaces are rebuilt or released.
CDIB* COldSlideShow::Surface(int number) const {
    if (number == kCurrentSurface) return m_current.Get();
    if (number == kNextSurface) return m_next.Get();
    if (number == kOutputSurface) return m_output.Get();
    if (number >= 0 && size_t(number) < m_cache.size()) return m_cache[size_t(number)].Get();
    return nullptr;
}

// Returns a copy, which stays unchanged while the show draws on. During the end screen it still
// gives the surface presented before, because the end picture is kept apart in m_endBitmap.
CDIBPtr COldSlideShow::PresentedPixels() const {
    CDIB* surface = Surface(m_presented);
    if (!surface) return {};
    CDIBPtr copy = MakeSurface(surface->GetWidth(), surface->GetHeight());
    if (!copy.IsNull()) ::CopySurface(*surface, *copy);
    return copy;
}

// From any thread: the event reaches the window while the show owns it.
void COldSlideShow::Post(int kind, uint64_t generation) {
    // Held until the event is queued, so the window cannot be forgotten between the test and its
    // use.
    std::lock_guard hold(m_postLock);
    if (!m_postWindow) return;
    auto* event = new wxThreadEvent(EVT_OLDSHOW_CYCLE);
    event->SetInt(kind);
    event->SetPayload(generation);
    // wxQueueEvent takes ownership of the event and may be called from other threads.
    wxQueueEvent(m_postWindow->GetEventHandler(), event);
}

void COldSlideShow::OnCycleEvent(wxThreadEvent& event) {
    // Read with the type that Post stored; every event carries this payload, even those whose
    // generation goes unused.
    const uint64_t generation = event.GetPayload<uint64_t>();
    switch (event.GetInt()) {
    case kDisplayTick: m_cycle->OnTimer(OldShowTimer::Display, generation); break;
    case kFrameTick: m_cycle->OnTimer(OldShowTimer::Frame, generation); break;
    case kFramesReady: m_cycle->OnFramesReady(generation); break;
    case kCloseShow: Close(); break;
    case kGraphEvent:
        // A graph event does not by itself mean the end of the media; the cycle hears of it only
        // if a completion was waiting.
        if (!m_closing && m_media->TakeCompletion()) {
            if (test_events::Enabled()) test_events::Event("slide media ended").Add("item", m_cycle->CurrentItem());
            // Dropped before the cycle moves on, so that the last frame is not painted over what
            // follows.
            m_videoBitmap.reset();
            m_cycle->OnGraphComplete();
        }
        break;
    default: break;
    }
}

void COldSlideShow::OnWindowTimer(int id) {
    if (!m_closing) m_cycle->OnWindowTimer(id);
}

// ---- Painting and the window's events -------------------------------------------------------

void COldSlideShow::OnPaint(wxPaintEvent&) {
    wxBufferedPaintDC dc(m_window);
    // The cases go by rank: end screen, plain background before the start, video frame, presented
    // surface.
    if (m_endScreen && m_endBitmap) {
        dc.DrawBitmap(*m_endBitmap, 0, 0);
        return;
    }
    CDIB* surface = Surface(m_presented);
    const bool video = !m_cycle->ImageOnScreen() && m_media->Contents() == COldShowMedia::Holds::Video;
    if (!surface || !m_started) {
        // Before the start: the first item's background.
        CSlideShowItem* first = m_items.empty() ? nullptr : m_items.front().get();
        dc.SetBackground(wxBrush(first ? ToColour(first->GetBackgroundColor()) : *wxBLACK));
        dc.Clear();
        return;
    }
    if (video && m_videoBitmap) {
        // The video's frame in place of the video window, on its item's background.
        const wxSize client = m_window->GetClientSize();
        const RECT at = PlaceVideo(client.x, client.y, m_videoBitmap->GetWidth(), m_videoBitmap->GetHeight(),
                                   m_stretchVideo != 0 && !m_videoResized);
        // A frame that covers the window is the tick's only drawing.
        if (at.left > 0 || at.top > 0 || at.right < client.x || at.bottom < client.y) {
            CSlideShowItem* item = m_host->Item(m_cycle->CurrentItem());
            dc.SetBackground(wxBrush(item ? ToColour(item->GetBackgroundColor()) : *wxBLACK));
            dc.Clear();
        }
        if (at.right - at.left == m_videoBitmap->GetWidth() && at.bottom - at.top == m_videoBitmap->GetHeight()) {
            dc.DrawBitmap(*m_videoBitmap, at.left, at.top);
        } else {
            wxImage scaled = m_videoBitmap->ConvertToImage().Scale(std::max(at.right - at.left, 1),
                                                                   std::max(at.bottom - at.top, 1));
            dc.DrawBitmap(wxBitmap(scaled), at.left, at.top);
        }
        return;
    }
    // Also reached while a video has not yet delivered a frame, so the presented surface stays
    // visible until then.
    PaintSurface(dc, *surface);
}

// The newest frame of a playing video becomes the window's picture.
void COldSlideShow::OnVideoTick() {
    if (m_closing || !m_window) return;
    // When the video has gone, its last frame is dropped with one repaint; later ticks find no
    // bitmap and do nothing.
    if (m_cycle->ImageOnScreen() || m_media->Contents() != COldShowMedia::Holds::Video) {
        if (m_videoBitmap) {
            m_videoBitmap.reset();
            m_window->Refresh(false);
        }
        return;
    }
    media::VideoFrame frame;
    // Without a new frame the previous one stays on screen.
    if (!m_media->Frames()->Take(frame) || frame.width <= 0 || frame.height <= 0) return;
    wxImage image(frame.width, frame.height, false);
    unsigned char* rgb = image.GetData();
    const size_t pixels = size_t(frame.width) * size_t(frame.height);
    // A buffer shorter than its stated size would be read past its end, so such a frame is
    // skipped.
    if (frame.rgba.size() < pixels * 4) return;
    for (size_t i = 0; i < pixels; ++i) {
        rgb[3 * i] = frame.rgba[4 * i];
        rgb[3 * i + 1] = frame.rgba[4 * i + 1];
        rgb[3 * i + 2] = frame.rgba[4 * i + 2];
    }
    const bool first = !m_videoBitmap;
    m_videoBitmap = std::make_unique<wxBitmap>(image);
    if (first && test_events::Enabled())
        test_events::Event("slide video frame").Add("item", m_cycle->CurrentItem()).Add("width", frame.width);
    m_window->Refresh(false);
}

// The graph's calls of the cycle, on the one graph.
void COldSlideShow::MediaCall(OldShowMedia call) {
    CSlideShowItem* item = m_host->Item(m_cycle->CurrentItem());
    switch (call) {
    case OldShowMedia::LoadVideo:
        // A missing item or a still image has no video, and the graph and tick timer are left as
        // they were.
        if (!item || item->IsImage()) return;
        m_videoBitmap.reset();
        // The mark belongs to one video: a size change while the last one played does not affect
        // where this one is placed.
        m_videoResized = false;
        m_media->LoadVideo(item->GetPath());
        if (test_events::Enabled()) test_events::Event("slide video started").Add("item", m_cycle->CurrentItem());
        if (m_videoTimer) m_videoTimer->Start(kVideoTickMs);
        break;
    case OldShowMedia::LoadItemAudio:
        if (item && !item->GetAnnotationFile().empty()) m_media->LoadAudio(item->GetAnnotationFile(), false);
        break;
    case OldShowMedia::RunGraph: m_media->Run(); break;
    case OldShowMedia::PauseGraph: m_media->Pause(); break;
    case OldShowMedia::StopVideo: m_media->StopAndRewind(); break;
    case OldShowMedia::ReleaseGraph:
        m_media->Release();
        // Only LoadVideo starts this timer, so it rests while the graph is empty.
        if (m_videoTimer) m_videoTimer->Stop();
        m_videoBitmap.reset();
        break;
    case OldShowMedia::RewindMusic:
        // The one graph can hold a video or an annotation instead, and those must not be rewound
        // as music.
        if (m_media->Contents() == COldShowMedia::Holds::Music) m_media->StopAndRewind();
        break;
    case OldShowMedia::SeekMusic:
        // Only over a still image of a show that is not manual.
        if (m_cycle->ImageOnScreen() && !m_manual) m_media->SeekMusic(m_cycle->CurrentPosition());
        break;
    case OldShowMedia::SetMusicVolume:
        if (m_media->Contents() == COldShowMedia::Holds::Music) m_media->SetVolumePercent(m_volume);
        break;
    }
}

// The end screen into a picture of the window's size, which every later paint shows: the first
// item's background, the title, and the two links, whose places the input rules learn.
void COldSlideShow::MakeEndScreen() {
    const int w = std::max(int(m_screen.right), 1), h = std::max(int(m_screen.bottom), 1);
    m_endBitmap = std::make_unique<wxBitmap>(w, h, 24);
    wxMemoryDC dc(*m_endBitmap);
    CSlideShowItem* first = m_items.empty() ? nullptr : m_items.front().get();
    dc.SetBackground(wxBrush(first ? ToColour(first->GetBackgroundColor()) : *wxBLACK));
    dc.Clear();
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    // Falls back to 96 DPI without a window or with a useless value, so the title height is still
    // computed.
    const int dpi = m_window ? m_window->GetDPI().y : 96;
    font.SetPixelSize(wxSize(0, -EndScreenTitleHeight(dpi > 0 ? dpi : 96)));
    font.SetNumericWeight(kEndScreenTitleWeight);
    dc.SetFont(font);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(*wxWHITE);
    const wxString title(LoadResourceString(nullptr, kEndScreenTitleString));
    const wxSize t = dc.GetTextExtent(title);
    // Centred by halves: a title 300 wide in a window of 1000 starts at 350.
    dc.DrawText(title, (w - t.x) / 2, (h - t.y) / 2);
    font.SetNumericWeight(wxFONTWEIGHT_NORMAL);
    font.SetUnderlined(true);
    dc.SetFont(font);
    dc.SetTextForeground(ToColour(kEndScreenLinkColour));
    const wxString again(LoadResourceString(nullptr, kEndScreenPlayAgainString));
    const wxString exit(LoadResourceString(nullptr, kEndScreenExitString));
    // Both links are measured in the underlined font set above, because the layout needs both
    // sizes before either is placed.
    const wxSize a = dc.GetTextExtent(again), e = dc.GetTextExtent(exit);
    m_endLayout = LayoutEndScreen(m_screen, SIZE{a.x, a.y}, SIZE{e.x, e.y});
    dc.DrawText(again, m_endLayout.playAgain.left, m_endLayout.playAgain.top);
    dc.DrawText(exit, m_endLayout.exit.left, m_endLayout.exit.top);
    // Frees the bitmap from this DC, so that OnPaint can draw it on another.
    dc.SelectObject(wxNullBitmap);
    // The input rules get the same rectangles the links were drawn at, so a click on the visible
    // text meets its link.
    if (m_input) m_input->SetEndScreenRects(m_endLayout.playAgain, m_endLayout.exit);
}

// The bar came or went: the texts at the top of the slides are drawn again around it.
void COldSlideShow::BarVisibility(bool visible) {
    if (visible == m_barVisible) return;
    // Stored even when nothing is redrawn now, since DrawItem reads it for the slides that follow.
    m_barVisible = visible;
    // During a transition the render job reads the current and next surfaces, so they are not
    // drawn over.
    if (m_endScreen || m_closing || !m_started || m_cycle->InTransition()) return;
    const auto hasText = [](CSlideShowItem* item) { return item && (item->HasHeaderText() || item->HasSubHeaderText()); };
    if (hasText(m_host->Item(m_cycle->CurrentItem()))) {
        m_host->DrawItem(m_cycle->CurrentItem(), kCurrentSurface);
        if (m_presented == kCurrentSurface && m_window) m_window->Refresh(false);
    }
    // The next slide is not on screen, so it is drawn again without a repaint.
    if (hasText(m_host->Item(m_cycle->NextItem()))) m_host->DrawItem(m_cycle->NextItem(), kNextSurface);
}

void COldSlideShow::OnMouse(wxMouseEvent& event) {
    FeedShowMouse(m_input.get(), event);
    if (event.GetEventType() != wxEVT_MOTION || m_exitOnInput || !m_bar || !m_window) return;
    // The bar is told the position in screen coordinates, and only for movement; buttons and the
    // wheel go to the input rules alone.
    if (m_showControls && m_autoHide) m_bar->ParentMouseMove(m_window->ClientToScreen(event.GetPosition()));
}

// Timer 99: the cursor goes over a playing full-screen show, but not over the bar.
void COldSlideShow::OnCursorTimer() {
    if (!m_input || !m_window) return;
    const wxPoint mouse = wxGetMousePosition();
    const bool overBar = m_bar && m_bar->IsShown() && m_bar->GetScreenRect().Contains(mouse);
    m_input->CursorTimer(m_window->GetScreenRect().Contains(mouse), overBar);
}

// Not handed on: a frame's own handler would stretch its one child, the bar, over the client.
void COldSlideShow::OnSize(wxSizeEvent& event) {
    const wxSize client = m_window ? m_window->GetClientSize() : event.GetSize();
    if (m_bar) m_bar->SetSize(0, 0, std::max(client.GetWidth(), 1), kBarHeight);
    // A later size places a playing video in the centred rectangle, stretched or not.
    if (!m_cycle->ImageOnScreen()) m_videoResized = true;
    if (m_window) m_window->Refresh(false);
    // Only a changed client size goes to the cycle, so repeated events of the same size do not
    // have the surfaces made again.
    if (m_window && !m_released && (client.GetWidth() != m_screen.right || client.GetHeight() != m_screen.bottom))
        m_cycle->OnSize();
}

void COldSlideShow::OnShowWindow(wxShowEvent& event) {
    event.Skip();
    // The show starts on the first showing only; hiding and showing the window later does not
    // start it again.
    if (!event.IsShown() || m_started || m_closing) return;
    m_started = true;
    // The exit-on-input setting is read at this moment, so it has to be made before the window is
    // shown.
    m_input = std::make_unique<CShowInput>(*m_inputTarget, m_embedded, m_exitOnInput != 0);
    if (!m_embedded && !m_exitOnInput)
        m_inhibitor = std::make_unique<CScreenSaverInhibitor>([this] {
            m_events.NoteClose(ShowCloseReason::Suspend);
            Post(kCloseShow, 0);
        });
    // A failed start leaves before anything is reported or played.
    if (!Start()) return;
    m_events.Started(GetItemCount(), GetDisplayKind());
    if (CSlideShowItem* first = m_host->Item(m_cycle->CurrentItem()))
        m_events.SlideShown(m_cycle->CurrentPosition(), m_cycle->CurrentItem(), *first, L"");
    if (m_cursorTimer) m_cursorTimer->StartOnce(kShowCursorTimerMs);
    // An embedded show plays directly. Otherwise the music is loaded first, so the graph already
    // holds it when the bar's play command runs.
    if (m_embedded || !m_bar) {
        Play(TRUE);
    } else {
        // The music goes into the graph in place of the first slide's annotation.
        if (!m_manual && !m_music.empty() && m_media->LoadAudio(m_music, true)) m_media->SetVolumePercent(m_volume);
        m_bar->PlayCommand();
        if (m_showSlider) m_bar->SetSliderPosition(m_volume);
    }
    FocusShowWindow(m_window);
}

void COldSlideShow::OnKey(wxKeyEvent& event) { FeedShowKey(m_input.get(), event); }

void COldSlideShow::OnCloseWindow(wxCloseEvent& event) {
    m_closing = true;
    m_cycle->Close();
    Release();
    // Passes the event on so that the default handling destroys the window; OnDestroyWindow then
    // forgets it.
    event.Skip();
}

void COldSlideShow::OnDestroyWindow(wxWindowDestroyEvent& event) {
    event.Skip();
    // Destroy events of child windows travel up to their parent, so the bar's own end must not be
    // taken for the window's.
    if (event.GetEventObject() != m_window) return;
    m_closing = true;
    m_cycle->Close();
    Release();
    ForgetWindow();
}

// ---- Settings -----------------------------------------------------------------------------

BOOL COldSlideShow::GetTransitionNames(std::vector<std::wstring>& names) {
    names.clear();
    for (const CpuTransitionEntry& entry : m_transitions) names.push_back(entry.name);
    return 1;
}

BOOL COldSlideShow::AddItem(CSlideShowItem* item) {
    // On 0 the caller still owns the item; once added, the show deletes it.
    if (!item || m_released) return 0;
    item->SetGamma(m_gamma);
    // The count before the insertion is the new item's place: the third item gets index 2, here
    // and in the playing order.
    item->SetIndex(int(m_items.size()));
    m_cycle->AddToOrder(int(m_items.size()));
    m_items.emplace_back(item);
    return 1;
}

BOOL COldSlideShow::SetSequence(int sequence) {
    m_sequence = sequence;
    m_cycle->SetSequence(sequence);
    return 1;
}

// Reaches only the items already in the list, so it has to follow AddItem.
void COldSlideShow::SetDisplayTime(int ms) {
    for (auto& item : m_items) item->SetDisplayTime(ms);
}

void COldSlideShow::SetTransitionTime(int ms) {
    for (auto& item : m_items) item->SetTransitionTime(ms);
}

BOOL COldSlideShow::SetSpeed(int ms) {
    SetDisplayTime(ms);
    // The transition time becomes 750 ms whatever display time is passed.
    SetTransitionTime(750);
    return 1;
}

BOOL COldSlideShow::SetRepeat(BOOL repeat) {
    m_repeat = repeat;
    m_cycle->SetRepeat(repeat != 0);
    return 1;
}

void COldSlideShow::SetManual(BOOL manual) {
    m_manual = manual;
    m_cycle->SetManual(manual != 0);
}

BOOL COldSlideShow::SetCacheSize(int count) {
    // Counts below 3 become 3, and those past kMaxCacheSize are cut to it. MakeSurfaces may lower
    // the number further to fit the budget.
    m_cacheSize = count >= kMaxCacheSize ? kMaxCacheSize : std::max(count, 3);
    // Before the window the count stands; afterwards the surfaces are made again for it at the
    // next slide change, so that the count never passes the cache there is.
    if (!m_window) {
        m_cycle->SetFrameCount(m_cacheSize);
    } else {
        m_cycle->OnSize();
    }
    return 1;
}

void COldSlideShow::SetExitOnInput(BOOL exit) {
    m_exitOnInput = exit;
    m_cycle->SetExitOnInput(exit != 0);
}

BOOL COldSlideShow::SetShowControls(BOOL show) {
    m_showControls = show;
    return 1;
}

// The value is kept as well as passed on, because Bind applies it to a bar made later.
void COldSlideShow::SetAutoHide(BOOL hide) {
    m_autoHide = hide;
    if (m_bar) m_bar->SetAutoHide(hide != 0);
}

void COldSlideShow::SetAutoHideDelay(int ms) {
    m_autoHideDelay = ms;
    if (m_bar) m_bar->SetHideDelay(ms);
}

void COldSlideShow::SetShowSlider(BOOL show) {
    m_showSlider = show;
    if (m_bar) m_bar->SetShowSlider(show != 0);
}

void COldSlideShow::SetPlayItemAudio(BOOL play) {
    m_playItemAudio = play;
    m_cycle->SetPlayItemAudio(play != 0);
}

BOOL COldSlideShow::GetPlayList(StringTable& files) {
    files.m_owner = 1;
    // The paths come in playing order, not in the order of adding.
    for (int index : m_cycle->Order()) {
        if (index < 0 || size_t(index) >= m_items.size()) continue;
        files.Add(DuplicateString(m_items[size_t(index)]->GetPath().c_str()));
    }
    return 1;
}

BOOL COldSlideShow::SetMusic(int mode, const std::wstring& file) {
    m_audioMode = mode;
    // Only the name is kept here; the file is loaded when a full-screen show that is not manual
    // starts.
    m_music = file;
    m_cycle->SetMusic(!file.empty(), mode);
    return 1;
}

void COldSlideShow::SetMusicVolume(int volume) {
    // Stored before the cycle is told, because the cycle's SetMusicVolume call reads this member.
    m_volume = volume;
    m_cycle->SetVolume(volume);
}

void COldSlideShow::SetItemAudioVolume(int volume) {
    const int current = m_cycle->CurrentItem();
    if (current < 0 || size_t(current) >= m_items.size()) return;
    CSlideShowItem* item = m_items[size_t(current)].get();
    if (!item->IsInGroup()) return;
    const int owner = item->GetGroupOwner();
    if (owner < 0 || size_t(owner) >= m_items.size()) return;
    // A group's sound belongs to its owner item, so the volume is set there and not on the slide
    // being shown.
    if (m_items[size_t(owner)]->HasGroupSound()) m_items[size_t(owner)]->SetGroupSoundVolume(volume);
}

void COldSlideShow::LinkAudioGroup(const std::vector<WORD>& indexes) {
    std::vector<CSlideShowItem*> items;
    for (auto& item : m_items) items.push_back(item.get());
    LinkAudioGroupItems(items, indexes);
}

// ---- Playback -----------------------------------------------------------------------------

BOOL COldSlideShow::Start() { return m_closing ? 0 : (m_cycle->Start() ? 1 : 0); }
// Once closing has begun, these calls answer 0 without reaching the cycle, whose items and
// surfaces may already be freed.
BOOL COldSlideShow::Next() { return m_closing ? 0 : (m_cycle->Next() ? 1 : 0); }
BOOL COldSlideShow::GoTo(int position) { return m_closing ? 0 : (m_cycle->GoTo(position) ? 1 : 0); }
BOOL COldSlideShow::Previous() { return m_closing ? 0 : (m_cycle->Previous() ? 1 : 0); }

BOOL COldSlideShow::Stop(BOOL reset) {
    m_cycle->Stop(reset != 0);
    if (m_inhibitor) m_inhibitor->Inhibit(false);
    // Stop, Play and Pause return 0 in every case, so the value says nothing about success.
    return 0;
}

BOOL COldSlideShow::Play(BOOL resume) {
    m_cycle->Play(resume != 0);
    if (m_inhibitor && !m_closing) m_inhibitor->Inhibit(true);
    return 0;
}

BOOL COldSlideShow::Pause(BOOL pauseAudio) {
    m_cycle->Pause(pauseAudio != 0);
    if (m_inhibitor) m_inhibitor->Inhibit(false);
    return 0;
}

// ---- Closing and release --------------------------------------------------------------------

void COldSlideShow::StopTimers() {
    for (uint64_t& id : m_timerIds) {
        // Waits for a callback that is already running, unlike the plain Delete used when
        // rearming, so no tick can reach the show after this.
        if (id) m_timers.DeleteAndWait(id);
        id = 0;
    }
    if (m_firstTimer) m_firstTimer->Stop();
    if (m_endTimer) m_endTimer->Stop();
    if (m_cursorTimer) m_cursorTimer->Stop();
    if (m_videoTimer) m_videoTimer->Stop();
}

void COldSlideShow::CloseFor(ShowCloseReason reason) {
    // Noted first, because Release, called by Close, is what reports the closing.
    m_events.NoteClose(reason);
    Close();
}

void COldSlideShow::Close() {
    // Close can come again from a posted event or the destructor's path; with the window gone and
    // all released, nothing is left to do.
    if (m_closing && m_released && !m_window) return;
    m_closing = true;
    m_cycle->Close();
    Release();
    if (wxWindow* window = m_window) {
        // Unbinds the destroy handler first, so that Destroy does not lead back into the closing
        // code.
        ForgetWindow();
        window->Destroy();
    }
}

// Timers first, then the render thread (joined without time-outs, holding no lock it takes),
// then the surfaces, items and lists.
void COldSlideShow::Release() {
    if (m_released) return;
    m_events.Closed();
    // Set before the teardown below, so that a nested call returns at once.
    m_released = true;
    m_closing = true;
    m_cycle->Close();
    StopTimers();
    m_renderJob->Quit();
    // The graph's threads end before the post they call goes.
    m_media->Release();
    {
        std::lock_guard hold(m_postLock);
        m_postWindow = nullptr;
    }
    m_inhibitor.reset();
    m_input.reset();
    m_transform.reset();
    m_cache.clear();
    m_current = m_next = m_output = CDIBPtr();
    // A paint after this finds neither surface nor item and, unless the end screen is up, clears
    // to black.
    m_items.clear();
    m_transitions.clear();
}
