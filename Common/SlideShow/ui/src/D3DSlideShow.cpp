/*
 * Drives a slide show in a child or full-screen window: it makes a render device on the window,
 * keeps a list of textured slides, and draws the display, transition or video from a repeating
 * timer tick. Small adapters give the playback, the media, the input rules and the control panel
 * their view of the show and forward their calls to it. The playback decides what comes next;
 * through its adapter the slides, the display and the transition change under the render lock that
 * a frame also holds. Work for the window's thread travels as queued events, handled while the
 * show owns the window. Closing waits for the threads and timers first, then releases the panel,
 * the items and the device, and destroys the window last.
 */
#include "SlideShowUI/D3DSlideShow.h"

#include <dlfcn.h>
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <future>

#include <wx/cursor.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "Foundation/TestEvents.h"
#include "Win/TextCodec.h"
#include "SlideShow/DisplayGeometry.h"
#include "SlideShow/SlideShowItem.h"
#include "SlideShow/SlideShowOptions.h"
#include "SlideShowUI/ScreenSaverInhibitor.h"
#include "SlideShowUI/ShowWindows.h"
#include "SlideShowUI/SlideshowControlWnd.h"

using namespace render;

namespace fs = std::filesystem;

namespace {

// Posted when a frame finds the device lost. Frames also run on the timer thread, while the new
// device is made on the window's thread, where this event is handled.
wxDEFINE_EVENT(EVT_SLIDESHOW_RESET, wxThreadEvent);
// The payload is the playback's generation number, handed back unchanged to OnTransitionEnd when
// the event is handled.
wxDEFINE_EVENT(EVT_SLIDESHOW_TRANSITION_END, wxThreadEvent);
// Timer 104 started from a timer thread, and a close asked for inside the window's own handlers:
// both reach the window as events, bound to the show only while it owns the window.
wxDEFINE_EVENT(EVT_SLIDESHOW_END_TIMER, wxThreadEvent);
wxDEFINE_EVENT(EVT_SLIDESHOW_CLOSE, wxThreadEvent);
// The counter the playback tells under its locks, told to the control panel on the window thread.
wxDEFINE_EVENT(EVT_SLIDESHOW_COUNTER, wxThreadEvent);
// WM_USER + 100: a media graph has an event to fetch.
wxDEFINE_EVENT(EVT_SLIDESHOW_GRAPH, wxThreadEvent);

// The delay from the end of one tick to the next, since FrameTick arms again only after drawing. A
// tick that takes 6 ms gives frames about 16 ms apart, which is why animations advance by measured
// time and not by a count of ticks.
constexpr int kFrameTickMs = 10;
// Read in the constructor, so a new value reaches shows made afterwards. Zero or less leaves the
// playback's own minimum.
std::atomic<int> g_testPhaseMinimum{0};
// Called with the render lock held, after a display or transition has drawn but not after a video
// frame. It has no lock of its own, so it has to be set while no show is drawing.
CD3DSlideShow::FrameObserver g_frameObserver;

constexpr double kPi = 3.14159265358979323846;

// The native window the device draws into: the window's own drawing area, made a native window
// so that a child inside a dialog has an X window of its own.
bool NativeOf(wxWindow* window, NativeWindow& native) {
    // m_wxwindow is the inner drawing area where the window has one; a window without it is drawn
    // on through its outer widget.
    GtkWidget* widget = window->m_wxwindow ? window->m_wxwindow : window->m_widget;
    if (!widget) return false;
    // A widget has no GdkWindow until it is realized. The outer one goes first, as the drawing
    // area lies inside it.
    gtk_widget_realize(window->m_widget);
    gtk_widget_realize(widget);
    GdkWindow* gdk = gtk_widget_get_window(widget);
    if (!gdk) return false;
#ifdef GDK_WINDOWING_X11
    if (GDK_IS_X11_WINDOW(gdk)) {
        if (!gdk_window_ensure_native(gdk)) return false;
        // The toolkit sizes a new window when it lays it out; the surface takes the window's size
        // when it is made, so the window has its client size before.
        const wxSize client = window->GetClientSize();
        // Compared first, so that a window already at its size is left alone. The size is held to
        // at least 1 by 1 because X has no empty windows: a client of 0 by 300 becomes 1 by 300.
        if (gdk_window_get_width(gdk) != client.GetWidth() || gdk_window_get_height(gdk) != client.GetHeight())
            gdk_window_resize(gdk, std::max(client.GetWidth(), 1), std::max(client.GetHeight(), 1));
        // The device opens a connection of its own: the window must exist on the server first.
        gdk_display_sync(gdk_window_get_display(gdk));
        native = {NativeWindow::Kind::X11, GDK_WINDOW_XDISPLAY(gdk), uintptr_t(GDK_WINDOW_XID(gdk))};
        // 0 is X's None, so it can't name a window.
        return native.window != 0;
    }
#endif
#ifdef GDK_WINDOWING_WAYLAND
    if (GDK_IS_WAYLAND_WINDOW(gdk)) {
        native = {NativeWindow::Kind::Wayland, gdk_wayland_display_get_wl_display(gdk_window_get_display(gdk)),
                  uintptr_t(gdk_wayland_window_get_wl_surface(gdk))};
        // The surface pointer travels in the same integer field as an X window id, so one test for
        // 0 covers a missing surface too.
        return native.window != 0;
    }
#endif
    // A display backend that isn't handled above ends here. Bind then gives up the window and the
    // create call answers 0.
    return false;
}

// Tries the names in order until one loads, up to the null pointer that must end the array. The
// library is released at once, so the answer tells only that it can be loaded.
bool CanLoad(const char* const* names) {
    for (const char* const* name = names; *name; ++name)
        if (void* library = dlopen(*name, RTLD_LAZY | RTLD_LOCAL)) {
            dlclose(library);
            return true;
        }
    return false;
}

// Null for a null item as well as for one of another kind; the callers then leave out the header,
// footer and sub-header.
CSlideItemBody* Body(CSlideShowItem* item) { return dynamic_cast<CSlideItemBody*>(item); }

}  // namespace

// The playback's view of the show: the items, the slide list, the display, the frames and the
// window's events.
class CD3DSlideShow::Engine : public IShowEngine {
public:
    explicit Engine(CD3DSlideShow& show) : s(show) {}

    int ItemCount() override { return int(s.m_items.size()); }
    // The index isn't checked and must be below ItemCount.
    CSlideShowItem* Item(int index) override { return s.m_items[size_t(index)].get(); }
    // An index outside the transition list gives 0, which stands for no transition named.
    int TransitionType(int index) override {
        return index >= 0 && size_t(index) < s.m_transitions.size() ? int(s.m_transitions[size_t(index)].type) : 0;
    }
    // Taken from the device and not from the window, under the lock that a reset swaps the device
    // under. It is 0 by 0 while there is no device.
    void ClientSize(int& width, int& height) override {
        std::lock_guard hold(s.m_renderLock);
        width = s.m_device ? s.m_device->GetWidth() : 0;
        height = s.m_device ? s.m_device->GetHeight() : 0;
    }
    void ClearSlides() override { s.ClearSlides(); }
    // The texture is made before the lock is taken, so a frame doesn't wait while a file is
    // decoded. Dropping and appending then share one lock, so no frame sees the list in between:
    // [A, B] with dropFirst and a new C becomes [B, C].
    void AppendSlide(int item, int slot, bool dropFirst) override {
        TextureEntry entry = s.TextureFromItem(item);
        entry.slot = slot;
        std::lock_guard hold(s.m_renderLock);
        if (dropFirst && !s.m_slides.empty()) s.m_slides.erase(s.m_slides.begin());
        s.m_slides.push_back(std::move(entry));
        s.HandListLocked();
    }
    void ReplaceLastSlide(int item) override { s.ReplaceLastSlide(s.TextureFromItem(item)); }
    void ReplaceSecondToLastSlide(int item) override { s.ReplaceSecondToLastSlide(s.TextureFromItem(item)); }
    // The second argument isn't used; the show numbers the slots again from its own display kind.
    void TrimSlides(size_t count, int) override { s.TrimSlides(count); }
    size_t SlideCount() override {
        std::lock_guard hold(s.m_renderLock);
        return s.m_slides.size();
    }
    int LastSlot() override {
        std::lock_guard hold(s.m_renderLock);
        return s.m_slides.empty() ? 0 : s.m_slides.back().slot;
    }
    // False past the end of the list, and also for an entry whose picture could not be decoded or
    // copied, since such an entry stays in the list without a texture.
    bool SlideHasTexture(size_t entry) override {
        std::lock_guard hold(s.m_renderLock);
        return entry < s.m_slides.size() && s.m_slides[entry].texture;
    }
    void BuildDisplay(const ShowDisplaySetup& setup) override {
        std::lock_guard hold(s.m_renderLock);
        s.BuildDisplayLocked(setup);
    }
    void DeleteDisplay() override {
        std::lock_guard hold(s.m_renderLock);
        s.m_display.reset();
    }
    // The old transition goes even when no new one follows. StartTransitionLocked leaves
    // m_transition empty for an item out of range or a type that names no transition, and the
    // frames then go on with the display.
    void StartTransition(const ShowTransitionSetup& setup) override {
        std::lock_guard hold(s.m_renderLock);
        s.m_transition.reset();
        s.StartTransitionLocked(setup);
    }
    void DeleteTransition() override {
        std::lock_guard hold(s.m_renderLock);
        s.m_transition.reset();
    }
    // The fade over pan and zoom hands its rectangle on, so the display goes on from there.
    bool EndTransition(PanRect& rect) override {
        std::lock_guard hold(s.m_renderLock);
        bool handed = false;
        if (auto* pan = dynamic_cast<CFadePanAndZoomTransition*>(s.m_transition.get())) {
            // Read before the reset below destroys the transition. When the transition is of
            // another class, rect keeps the caller's values and the answer is false.
            const slidegeom::PanRect r = pan->GetPanZoomRect();
            rect = PanRect{r.top, r.left, r.bottom, r.right};
            handed = true;
        }
        s.m_transition.reset();
        return handed;
    }
    // No time has passed for this extra frame, so it shows the present state without moving the
    // animation on.
    void RenderOneFrame() override { s.RenderFrame(0.0); }
    void ArmFrameTick() override { s.ArmFrameTick(); }
    // wxQueueEvent may be called from another thread and owns the event afterwards. The generation
    // goes along so that the playback learns which transition ended, however late the event is
    // handled.
    void PostTransitionEnd(uint64_t generation) override {
        if (!s.m_window) return;
        auto* event = new wxThreadEvent(EVT_SLIDESHOW_TRANSITION_END, kSlideShowTransitionEndEventId);
        event->SetPayload(generation);
        wxQueueEvent(s.m_window->GetEventHandler(), event);
    }
    // A wxTimer has to be started on the window's thread, so the delay travels in the event and
    // OnEndTimerEvent starts the timer.
    void SetEndTimer(int ms) override {
        if (!s.m_window) return;
        auto* event = new wxThreadEvent(EVT_SLIDESHOW_END_TIMER, kShowEndTimerId);
        event->SetInt(ms);
        wxQueueEvent(s.m_window->GetEventHandler(), event);
    }
    // Does nothing off the window's thread, where a wxTimer must not be touched. A start still in
    // the queue isn't taken back; OnEndTimerEvent drops it if the end screen is gone by then.
    void KillEndTimer() override {
        if (wxThread::IsMain() && s.m_endTimer) s.m_endTimer->Stop();
    }
    void SlideShown(int position, int item) override { s.TellSlideShown(position, item); }
    void ShowPosition(int position, int count) override {
        if (!s.m_window) return;
        auto* event = new wxThreadEvent(EVT_SLIDESHOW_COUNTER);
        event->SetInt(position);
        event->SetExtraLong(count);
        wxQueueEvent(s.m_window->GetEventHandler(), event);
    }
    // Asked for inside the window's own handlers: the close comes after them.
    void Close() override {
        s.m_events.NoteClose(ShowCloseReason::End);
        if (s.m_window) {
            wxQueueEvent(s.m_window->GetEventHandler(), new wxThreadEvent(EVT_SLIDESHOW_CLOSE));
        } else {
            // Without a window there are no handlers to return from and nothing to queue to, so
            // the show closes at once.
            s.Close();
        }
    }
    void MediaAtStart(int current, const ShowMediaState& state) override {
        // CleanUp resets the media before the show object goes, so this call and the ones below
        // test for it and do nothing afterwards.
        if (s.m_media) s.m_media->AtStart(current, state);
    }
    bool MediaAtTransitionEnd(int current, const ShowMediaState& state) override {
        if (!s.m_media) return false;
        // Cleared at each transition end, so that a resize during one video doesn't change how the
        // next one is placed.
        s.m_videoResized = false;
        const bool video = s.m_media->AtTransitionEnd(current, state);
        if (video) test_events::Event("slide video started").Add("item", current);
        return video;
    }
    void MediaAtJump(int current, int groupRule) override {
        if (s.m_media) s.m_media->AtJump(current, groupRule);
    }
    void MediaAtTransitionStart(int current, int groupRule) override {
        if (s.m_media) s.m_media->AtTransitionStart(current, groupRule);
    }
    void MediaAtPause(int current, bool pauseAudio, int audioMode) override {
        if (s.m_media) s.m_media->AtPause(current, pauseAudio, audioMode);
    }
    void MediaAtPlay(int current, const ShowMediaState& state) override {
        if (s.m_media) s.m_media->AtPlay(current, state);
    }
    void MediaAtStop() override {
        if (s.m_media) s.m_media->AtStop();
    }
    bool MediaCanSeek() override { return s.m_media && s.m_media->CanSeek(); }
    void MediaSeek(int position) override {
        if (s.m_media) s.m_media->SeekToPosition(position);
    }
    void MediaMusicAtDisplay(bool restart) override {
        if (s.m_media) s.m_media->MusicAtDisplay(restart);
    }

private:
    // The show makes this object in its constructor and keeps it, so the reference holds for the
    // object's whole life.
    CD3DSlideShow& s;
};

// The media's view of the show: its items, and the window the graphs' events are posted to.
class CD3DSlideShow::MediaHost : public IShowMediaHost {
public:
    explicit MediaHost(CD3DSlideShow& show) : s(show) {}
    // From GStreamer's threads. The graphs are closed before the window is forgotten.
    void PostGraphEvent() override {
        // Read once into a local, so that the test and the call use the same pointer.
        if (wxWindow* window = s.m_window)
            wxQueueEvent(window->GetEventHandler(), new wxThreadEvent(EVT_SLIDESHOW_GRAPH, kSlideShowGraphEventId));
    }
    int MediaItemCount() override { return int(s.m_items.size()); }
    CSlideShowItem* MediaItem(int index) override {
        // An index out of range gives null here, while the engine's Item expects its caller to
        // have checked.
        return index >= 0 && size_t(index) < s.m_items.size() ? s.m_items[size_t(index)].get() : nullptr;
    }

private:
    CD3DSlideShow& s;
};

// What the input rules do to the show. A full-screen show's pause and play go through its control
// panel, so that the panel's picture follows them.
class CD3DSlideShow::InputTarget : public IShowInputTarget {
public:
    explicit InputTarget(CD3DSlideShow& show) : s(show) {}

    void InputNext() override { s.Next(); }
    void InputPrevious() override { s.Previous(); }
    void InputGoTo(int position) override { s.GoTo(position); }
    void InputClose(ShowCloseReason reason) override {
        // Noted now, while the reason is known: the queued event carries none.
        s.m_events.NoteClose(reason);
        if (s.m_window) wxQueueEvent(s.m_window->GetEventHandler(), new wxThreadEvent(EVT_SLIDESHOW_CLOSE));
    }
    // Goes by the settings and not by m_panel. With its controls turned off a full-screen show
    // still has a panel, hidden, and answers false; an embedded show has no panel at all.
    bool HasControlWindow() override { return !s.m_embedded && s.m_showControls; }
    void ControlPause() override {
        if (s.m_panel) {
            s.m_panel->PauseShow();
        } else {
            // TRUE pauses the audio along with the pictures.
            s.Pause(TRUE);
        }
    }
    void ControlPlay() override {
        if (s.m_panel) {
            s.m_panel->PlayShow();
        } else {
            s.Play(TRUE);
        }
    }
    void ControlFadeIn() override {
        if (s.m_panel) s.m_panel->StartFadeIn();
    }
    int InputPlayState() override { return s.m_playback->PlayState(); }
    bool InputManual() override { return s.m_manual != 0; }
    bool InputEndScreen() override { return s.m_playback->EndScreen(); }
    void SetShowCursor(ShowCursor cursor) override {
        if (!s.m_window) return;
        s.m_window->SetCursor(cursor == ShowCursor::Hidden   ? wxCursor(wxCURSOR_BLANK)
                              : cursor == ShowCursor::Hand ? wxCursor(wxCURSOR_HAND)
                                                           : wxCursor(wxCURSOR_ARROW));
    }
    void ArmCursorTimer(int ms) override {
        // Calling StartOnce on a running timer begins the wait again, so repeated calls push the
        // moment back and don't add up.
        if (s.m_cursorTimer) s.m_cursorTimer->StartOnce(ms);
    }

private:
    CD3DSlideShow& s;
};

// What the control panel does to the show. Its close comes after the panel's own handlers, as the
// show's input asks for it.
class CD3DSlideShow::PanelOwner : public IControlPanelOwner {
public:
    explicit PanelOwner(CD3DSlideShow& show) : s(show) {}

    void Next() override { s.Next(); }
    void Previous() override { s.Previous(); }
    void Play(BOOL resume) override { s.Play(resume); }
    void Pause(BOOL pauseAudio) override { s.Pause(pauseAudio); }
    void Close() override {
        s.m_events.NoteClose(ShowCloseReason::CloseButton);
        if (s.m_window) wxQueueEvent(s.m_window->GetEventHandler(), new wxThreadEvent(EVT_SLIDESHOW_CLOSE));
    }
    void SetSpeed(int ms) override { s.SetSpeed(ms); }
    void SetSlowSpeed() override { s.SetSlowSpeed(); }
    void SetMediumSpeed() override { s.SetMediumSpeed(); }
    void SetFastSpeed() override { s.SetFastSpeed(); }
    void SetRepeat(BOOL repeat) override { s.SetRepeat(repeat); }
    BOOL GetRepeat() override { return s.GetRepeat(); }
    int GetSequence() override { return s.GetSequence(); }
    int GetFirstDisplayTime() override { return s.GetFirstDisplayTime(); }
    void SetShuffle(BOOL on) override { s.SetShuffle(on); }
    void SetMute(BOOL mute) override { s.SetMute(mute); }

private:
    CD3DSlideShow& s;
};

void CD3DSlideShow::SetTestPhaseMinimum(int ms) { g_testPhaseMinimum = ms; }
void CD3DSlideShow::SetFrameObserver(FrameObserver observer) { g_frameObserver = std::move(observer); }

CD3DSlideShow::CD3DSlideShow() {
    // The order counts: the playback takes the engine by reference, and the media takes its host
    // and the playback, so each must exist before the object that uses it.
    m_engine = std::make_unique<Engine>(*this);
    m_inputTarget = std::make_unique<InputTarget>(*this);
    m_panelOwner = std::make_unique<PanelOwner>(*this);
    m_playback = std::make_unique<CShowPlayback>(*m_engine, m_timers);
    m_mediaHost = std::make_unique<MediaHost>(*this);
    m_media = std::make_unique<CShowMedia>(*m_mediaHost, *m_playback);
    if (g_testPhaseMinimum > 0) m_playback->SetMinimumPhaseMs(g_testPhaseMinimum);
    m_transitions = BuildTransitionList(ProgramSuiteFolder());
    // The collage's resting places until the playback draws them at random for each cycle.
    m_quadrants = {CollageQuadrant{0, -0.12f, 0, 0.6f, 0, 0}, CollageQuadrant{0, 0.1f, 0, 0.6f, 0, 0},
                   CollageQuadrant{0, 0.08f, 0, 0.6f, 0, 0}, CollageQuadrant{0, -0.1f, 0, 0.6f, 0, 0}};
}

CD3DSlideShow::~CD3DSlideShow() {
    CleanUp();
    // After Close this finds no window. Otherwise the pointer is kept in a local, because
    // ForgetWindow clears the member; the handlers are unbound before Destroy so that its event
    // doesn't reach an object being destroyed.
    if (wxWindow* window = m_window) {
        ForgetWindow();
        window->Destroy();
    }
}

// EGL is required, and one of the two names for GL is enough. It makes no window and no device, so
// it is cheap but proves less than TestDevice.
BOOL CD3DSlideShow::IsSupported() {
    static const char* const egl[] = {"libEGL.so.1", nullptr};
    static const char* const gl[] = {"libOpenGL.so.0", "libGL.so.1", nullptr};
    return CanLoad(egl) && CanLoad(gl) ? 1 : 0;
}

BOOL CD3DSlideShow::TestDevice() {
    // The frame isn't shown: NativeOf realizes it, which is enough for a native window to exist.
    auto* probe = new wxFrame(nullptr, wxID_ANY, "Temp", wxPoint(0, 0), wxSize(20, 20),
                              wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP | wxBORDER_NONE | wxCLIP_CHILDREN);
    NativeWindow native;
    bool made = false;
    if (NativeOf(probe, native)) {
        // Its scope ends before the frame is destroyed, so the device lets go of the window while
        // that still exists.
        CRenderDevice device;
        made = SUCCEEDED(device.Create(native, 20, 20));
    }
    probe->Destroy();
    return made ? 1 : 0;
}

RECT CD3DSlideShow::DisplayRect() const {
    const wxRect r = ShowMonitorRect(m_monitor);
    // The right and bottom of a RECT lie one past the last pixel, while wxRect's GetRight is the
    // last pixel itself, hence the sums. A monitor at left 1920 and 1280 wide gives right 3200,
    // not 3199.
    return RECT{r.GetLeft(), r.GetTop(), r.GetLeft() + r.GetWidth(), r.GetTop() + r.GetHeight()};
}

BOOL CD3DSlideShow::CreateInWindow(wxWindow* parent, RECT rect, UINT id, BOOL child, void*) {
    // A show has one window at a time, and none after CleanUp, which has given up its items and
    // its media for good.
    if (m_window || m_cleanedUp) return 0;
    wxWindow* window = MakeShowWindow(parent, rect, id, child);
    // Nothing to undo here: on failure Bind has already destroyed the window.
    if (!Bind(window)) return 0;
    m_embedded = child != 0;
    ShowFirstStill();
    return 1;
}

BOOL CD3DSlideShow::CreateFullScreen(wxWindow* parent, BOOL) {
    if (m_window || m_cleanedUp) return 0;
    const RECT monitor = DisplayRect();
    wxFrame* frame = MakeFullScreenShowFrame(
        parent, wxRect(monitor.left, monitor.top, monitor.right - monitor.left, monitor.bottom - monitor.top));
    // Worked out from the whole monitor, in screen coordinates, and kept until the panel is made
    // after the frame is shown.
    m_controlRect = slidegeom::ControlWindowRect(monitor);
    // The first pictures decode while the device starts on the frame: neither waits for the other.
    const wxSize client = frame->GetClientSize();
    DecodeFirstPictures(client.GetWidth(), client.GetHeight());
    if (!Bind(frame)) {
        // Waits for the decode threads, which read the items directly, so that the caller may drop
        // the show after a failure.
        DropFirstPictures();
        return 0;
    }
    // Set before Show, whose event makes the input rules with this value and decides by it whether
    // to hold off the screen saver.
    m_embedded = false;
    ShowFirstStill();
    // A full-screen show is on the screen once made, as its callers expect of a created window.
    frame->Show();
    CreateControlWindow();
    return 1;
}

// Made after the show's frame is on the screen, so that it is stacked above it.
void CD3DSlideShow::CreateControlWindow() {
    const RECT r = m_controlRect;
    CSlideshowControlWnd::Forwarding forwarding;
    // m_input is looked up at each call and not captured, because the input rules are made only
    // when the show starts, and the panel may get a key before that.
    forwarding.key = [this](wxKeyEvent& event) { FeedShowKey(m_input.get(), event); };
    forwarding.wheel = [this](int rotation) {
        if (m_input) m_input->Wheel(rotation);
        return 0;
    };
    m_panel = new CSlideshowControlWnd(m_window, m_panelOwner.get(), std::move(forwarding),
                                       wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
    m_panel->SetSpeedSliderEnabled(1);
    // The setters reach the panel only while it exists, so whatever was set earlier is handed over
    // here. A new panel setting needs both its setter and a line here.
    m_panel->SetAutoHide(m_autoHide);
    m_panel->SetHideDelay(m_autoHideDelay);
    m_panel->SetControlsShown(m_showControls != 0);
    // Showing the frame may have started the show already.
    if (m_playback->Started()) m_panel->SetCounter(m_playback->CurrentItem() + 1, GetItemCount());
}

// The panel keeps no pictures and tells the show nothing more; it goes before the show window.
void CD3DSlideShow::DropControlWindow() {
    CSlideshowControlWnd* panel = m_panel;
    if (!panel) return;
    // Cleared before the calls below, so that code they set off in the show finds no panel to talk
    // to.
    m_panel = nullptr;
    panel->ReleaseBitmaps();
    panel->DetachOwner();
    panel->SetControlsShown(false);
    // Destroy on a top-level window may put off the deletion until the event loop is idle. The
    // panel can outlive this call for a while, which is why it was detached and hidden first.
    panel->Destroy();
}

// The window's handlers and the device on it; on failure the window, the device and the list go.
bool CD3DSlideShow::Bind(wxWindow* window) {
    // Set before the device is made, since CreateDevice takes its size from m_window.
    m_window = window;
    window->SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The toolkit expects a wxPaintDC in a paint handler even when nothing is drawn with it; the
    // picture comes from the frames. This handler and the next capture nothing of the show, so
    // ForgetWindow can leave them bound.
    window->Bind(wxEVT_PAINT, [window](wxPaintEvent&) { wxPaintDC validated(window); });
    window->Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    window->Bind(EVT_SLIDESHOW_RESET, &CD3DSlideShow::OnResetEvent, this);
    window->Bind(wxEVT_CLOSE_WINDOW, &CD3DSlideShow::OnCloseWindow, this);
    window->Bind(wxEVT_DESTROY, &CD3DSlideShow::OnDestroyWindow, this);
    ConnectInput(window, true);
    // NativeOf has to come first: it fills m_native, on which CreateDevice makes the device.
    if (NativeOf(window, m_native) && CreateDevice()) return true;
    {
        std::lock_guard hold(m_renderLock);
        m_device.reset();
        m_slides.clear();
    }
    // Unbinds the destroy handler before the window goes. Otherwise Destroy would run CleanUp and
    // end the show, while after a failed creation the caller can still try another window.
    ForgetWindow();
    window->Destroy();
    return false;
}

void CD3DSlideShow::ForgetWindow() {
    if (!m_window) return;
    // A window that outlives the show must not call into it.
    m_window->Unbind(EVT_SLIDESHOW_RESET, &CD3DSlideShow::OnResetEvent, this);
    m_window->Unbind(wxEVT_CLOSE_WINDOW, &CD3DSlideShow::OnCloseWindow, this);
    m_window->Unbind(wxEVT_DESTROY, &CD3DSlideShow::OnDestroyWindow, this);
    ConnectInput(m_window, false);
    m_cursorTimer.reset();
    m_endTimer.reset();
    // Cleared last, because the unbinding above works on it.
    m_window = nullptr;
}

void CD3DSlideShow::OnCloseWindow(wxCloseEvent& event) {
    CleanUp();
    event.Skip();
}

// Sent before the native window goes, so the device is released while its surface still exists.
void CD3DSlideShow::OnDestroyWindow(wxWindowDestroyEvent& event) {
    event.Skip();
    // A child's destroy event travels up to its parent's handlers. Without this test the end of a
    // child would close the whole show.
    if (event.GetEventObject() != m_window) return;
    CleanUp();
    ForgetWindow();
}

bool CD3DSlideShow::CreateDevice() {
    const wxSize client = m_window->GetClientSize();
    // Held in a local until it works, so that m_device stays empty after a failure. m_native must
    // be filled already; a reset after a lost device relies on this to use the same window again.
    auto device = std::make_unique<CRenderDevice>();
    if (FAILED(device->Create(m_native, client.GetWidth(), client.GetHeight()))) return false;
    m_device = std::move(device);
    SetupScene();
    return true;
}

// Run for each new device, because one made after a loss starts without these transforms and
// states.
void CD3DSlideShow::SetupScene() {
    const float W = float(m_device->GetWidth()), H = float(m_device->GetHeight());
    // Half the width over the tangent of 22.5 degrees: from this distance the width fills an angle
    // of 45 degrees, and one unit in the plane z = 0 covers one pixel. For W = 1920 that is 960 /
    // 0.4142, about 2318.
    const float d = (W / 2) / float(std::tan(kPi / 8));
    m_device->SetTransform(TransformState::View, LookAtRH({0, 0, -d}, {0, 0, 0}, {0, 1, 0}));
    m_device->SetTransform(TransformState::Projection, PerspectiveRH(W, H, -d, 100));
    m_device->SetTransform(TransformState::World, Matrix4::Identity());
    m_device->SetRenderState(RenderState::Lighting, 0);
    m_device->SetRenderState(RenderState::CullMode, kCullCCW);
    m_device->SetRenderState(RenderState::ZEnable, 0);
    m_device->SetRenderState(RenderState::StencilEnable, 0);
    m_device->SetRenderState(RenderState::StencilZFail, kStencilKeep);
    m_device->SetRenderState(RenderState::StencilRef, 1);
    m_device->SetRenderState(RenderState::StencilMask, 0xFFFFFFFFu);
    m_device->SetRenderState(RenderState::StencilWriteMask, 0xFFFFFFFFu);
    m_device->SetRenderState(RenderState::StencilFail, kStencilKeep);
    m_device->SetSamplerState(0, SamplerState::MagFilter, kFilterLinear);
    m_device->SetSamplerState(0, SamplerState::MinFilter, kFilterLinear);
}

// The names come in list order, so a name's position is the index that TransitionType takes.
BOOL CD3DSlideShow::GetTransitionNames(std::vector<std::wstring>& names) {
    names.clear();
    for (const SlideTransitionEntry& t : m_transitions) names.push_back(t.name);
    return 1;
}

// The show owns the item from here on. The gamma is stamped on it now and SetGamma doesn't go back
// over the list, so the gamma has to be set before the items are added.
BOOL CD3DSlideShow::AddItem(CSlideShowItem* item) {
    if (!item) return 0;
    item->SetGamma(m_gamma);
    item->SetIndex(int(m_items.size()));
    m_order.push_back(int(m_items.size()));
    m_playback->AddToOrder(int(m_items.size()));
    // Comes last: until here the size of the list is the new item's index, so a third item gets
    // index 2 in both orders.
    m_items.emplace_back(item);
    return 1;
}

int CD3DSlideShow::GetItemCount() { return int(m_items.size()); }

BOOL CD3DSlideShow::SetSequence(int sequence) {
    m_sequence = sequence;
    m_playback->SetSequence(sequence);
    return 1;
}

// Reaches the items added so far; one added later keeps the time it came with.
void CD3DSlideShow::SetDisplayTime(int ms) {
    for (auto& item : m_items) item->SetDisplayTime(ms);
}

void CD3DSlideShow::SetTransitionTime(int ms) {
    for (auto& item : m_items) item->SetTransitionTime(ms);
}

// The speed changes only how long a picture stays. Transitions get 750 ms whatever the speed, in
// place of the times the items had.
BOOL CD3DSlideShow::SetSpeed(int ms) {
    SetDisplayTime(ms);
    SetTransitionTime(750);
    return 1;
}

BOOL CD3DSlideShow::SetRepeat(BOOL repeat) {
    m_repeat = repeat;
    m_playback->SetRepeat(repeat != 0);
    return 1;
}

void CD3DSlideShow::SetMonitor(MonitorRef monitor) { m_monitor = monitor; }
void CD3DSlideShow::SetGamma(double gamma) { m_gamma = gamma; }
void CD3DSlideShow::SetAutoHideDelay(int ms) {
    m_autoHideDelay = ms;
    if (m_panel) m_panel->SetHideDelay(ms);
}
void CD3DSlideShow::SetManual(BOOL manual) {
    m_manual = manual;
    m_playback->SetManual(manual != 0);
}
// A null key becomes the empty one, for which WriteBack saves nothing.
void CD3DSlideShow::SetOptionsKey(const wchar_t* key) { m_optionsKey = key ? key : L""; }
// Read when the window is first shown, as the input rules are made; a later change doesn't reach
// them.
void CD3DSlideShow::SetExitOnInput(BOOL exit) { m_exitOnInput = exit; }

BOOL CD3DSlideShow::SetShowControls(BOOL show) {
    m_showControls = show;
    if (m_panel) m_panel->SetControlsShown(show != 0);
    return 1;
}

void CD3DSlideShow::SetAutoHide(BOOL hide) {
    m_autoHide = hide;
    if (m_panel) m_panel->SetAutoHide(hide);
}
// Taken up when the next display or transition is built, so the one on the screen keeps its fit.
void CD3DSlideShow::SetStretchImages(BOOL stretch) { m_stretchImages = stretch; }
void CD3DSlideShow::SetStretchVideo(BOOL stretch) {
    m_stretchVideo = stretch;
    if (m_media) m_media->SetStretchVideo(stretch != 0);
}
void CD3DSlideShow::SetPlayItemAudio(BOOL play) {
    m_playItemAudio = play;
    if (m_media) m_media->SetPlayItemAudio(play != 0);
}

// ---- sound and video

BOOL CD3DSlideShow::SetMusic(int mode, const std::wstring& file) { return m_media ? m_media->SetMusic(mode, file) : 0; }
BOOL CD3DSlideShow::HasMusic() { return m_media ? m_media->HasMusic() : 0; }
void CD3DSlideShow::SetMusicFolder(const wchar_t* folder) {
    if (m_media && folder) m_media->SetMusicFolder(folder);
}
void CD3DSlideShow::SetMusicVolume(int volume) {
    if (m_media) m_media->SetMusicVolume(volume);
}
void CD3DSlideShow::SetItemAudioVolume(int volume) {
    if (m_media) m_media->SetItemAudioVolume(m_playback->CurrentItem(), volume);
}
void CD3DSlideShow::LinkAudioGroup(const std::vector<WORD>& itemIndexes) {
    if (m_media) m_media->LinkAudioGroup(itemIndexes);
}
void CD3DSlideShow::SetMute(BOOL on) {
    m_muted = on;
    if (m_media) m_media->SetMute(on != 0);
}

void CD3DSlideShow::OnGraphEvent(wxThreadEvent&) {
    if (m_closing || !m_media) return;
    // Both values are noted before the media handles the event, because that may end the video and
    // move the playback to another item, and the line told below speaks of the video that ended.
    const bool video = m_media->VideoOnScreen();
    const int item = m_playback->CurrentItem();
    m_media->OnGraphEvent();
    if (video && !m_media->VideoOnScreen())
        test_events::Event("slide video ended")
            .Add("item", item)
            .Add("frames", int(m_media->VideoFrames()->Delivered()))
            .Add("next", m_playback->InTransition() ? m_playback->NextItem() : m_playback->CurrentItem());
}

// A video refits keeping its proportions after the window changes size, whatever the stretch.
void CD3DSlideShow::OnSizeEvent(wxSizeEvent& event) {
    event.Skip();
    if (m_media && m_media->VideoOnScreen()) m_videoResized = true;
}

// The caller holds the render lock and has checked that the device and the media exist.
HRESULT CD3DSlideShow::DrawVideoLocked() {
    const COLORREF background = m_items.empty() ? 0 : m_items[0]->GetBackgroundColor();
    const int W = m_device->GetWidth(), H = m_device->GetHeight();
    // Only a swap under the mailbox's lock: the frame was decoded on the streaming thread.
    if (m_media->VideoFrames()->Take(m_videoFrame) && m_videoFrame.width > 0) {
        const media::VideoFrame& frame = m_videoFrame;
        // Made again only when the frame size changes; a stream of one size reuses its texture for
        // every frame.
        if (!m_videoTexture || m_videoTexture->GetLevelDesc().width != frame.width ||
            m_videoTexture->GetLevelDesc().height != frame.height) {
            // Let go before the new one is asked for, so that a failed creation leaves no texture
            // and the background is drawn alone.
            m_videoTexture.reset();
            m_device->CreateTexture(frame.width, frame.height, TextureUsage::Dynamic, TextureFormat::X8R8G8B8,
                                    m_videoTexture);
        }
        // The texture takes the decoder's RGBA rows as they are: no copy on the way.
        if (m_videoTexture) m_videoTexture->UploadRgba(frame.rgba.data());
    }
    HRESULT answer = S_OK;
    m_device->Run([&] {
        m_device->Clear(kClearTarget | kClearZBuffer | kClearStencil, OpaqueColor(background), 0.0f, 0);
        m_device->BeginScene();
        // Outside the test for a new frame: when the mailbox holds nothing new, the last frame is
        // drawn again.
        if (m_videoTexture && m_videoFrame.width > 0) {
            const RECT place = m_media->VideoRect(W, H, m_videoFrame.width, m_videoFrame.height, m_videoResized);
            SpritePtr sprite;
            if (SUCCEEDED(m_device->CreateSprite(sprite))) {
                sprite->Begin(0);
                // The sprite draws at the frame's own size, so the scale takes it to its place: a
                // frame of 640 by 360 in a rectangle of 1920 by 1080 gets 3 by 3.
                const Vector2 scale{float(place.right - place.left) / float(m_videoFrame.width),
                                    float(place.bottom - place.top) / float(m_videoFrame.height)};
                const Vector2 at{float(place.left), float(place.top)};
                sprite->SetTransform(Transformation2D(nullptr, 0, &scale, nullptr, 0, &at));
                sprite->Draw(m_videoTexture, nullptr, nullptr, nullptr, 0xFFFFFFFFu);
                sprite->End();
            }
        }
        m_device->EndScene();
        // Its answer goes back to RenderFrame, which looks there for a lost device.
        answer = m_device->Present();
    });
    return answer;
}
int CD3DSlideShow::GetTheme() { return m_theme; }
void CD3DSlideShow::SetTheme(int theme) { m_theme = theme; }
int CD3DSlideShow::GetDisplayKind() { return m_displayKind; }
void CD3DSlideShow::SetDisplayKind(int kind) {
    m_displayKind = kind;
    m_playback->SetDisplayKind(kind);
}

// m_sequence follows, so that WriteBack saves 2 for a shuffled show and 0 for one that isn't. This
// replaces whatever SetSequence had set.
void CD3DSlideShow::SetShuffle(BOOL on) {
    m_sequence = on ? 2 : 0;
    m_playback->SetShuffle(on != 0);
}

// ---- playback

BOOL CD3DSlideShow::Start() { return m_closing ? 0 : m_playback->Start(); }
// Refused once the close has begun, as are the other playback calls, because the items and the
// device are then on their way out.
BOOL CD3DSlideShow::Next() { return m_closing ? 0 : m_playback->Next(); }
BOOL CD3DSlideShow::GoTo(int position) { return m_closing ? 0 : m_playback->GoTo(position); }
BOOL CD3DSlideShow::Previous() { return m_closing ? 0 : m_playback->Previous(); }
// Answers 0 on both paths, as Play and Pause do, so the value says nothing about success.
BOOL CD3DSlideShow::Stop(BOOL reset) {
    if (m_closing) return 0;
    m_playback->Stop(reset != 0);
    // After the playback has changed its state, since the screen saver's rule reads that state.
    UpdateScreenSaver();
    return 0;
}

BOOL CD3DSlideShow::Play(BOOL resume) {
    if (m_closing) return 0;
    m_playback->Play(resume != 0);
    UpdateScreenSaver();
    return 0;
}

BOOL CD3DSlideShow::Pause(BOOL pauseAudio) {
    if (m_closing) return 0;
    m_playback->Pause(pauseAudio != 0);
    UpdateScreenSaver();
    return 0;
}

BOOL CD3DSlideShow::IsPlaying() { return m_playback->IsPlaying() ? 1 : 0; }
void CD3DSlideShow::OnEndReached() { m_playback->OnEndReached(); }

// The desktop's saver stays away while a full-screen show plays, unless the show is a saver.
void CD3DSlideShow::UpdateScreenSaver() {
    // Made only by OnShowWindow, for a full-screen show that doesn't exit on input; the others
    // leave the desktop's saver as it is.
    if (!m_inhibitor) return;
    m_inhibitor->Inhibit(!m_closing && m_playback->PlayState() == 0);
}

void CD3DSlideShow::ArmFrameTick() {
    std::lock_guard hold(m_tickLock);
    // A tick already armed is kept, so repeated calls don't start a second chain of frames.
    if (m_tick || m_closing) return;
    // The clock starts here, so that time before the first tick doesn't count as elapsed and make
    // the animation jump.
    m_lastFrame = m_timers.Now();
    m_tick = m_timers.Arm(kFrameTickMs, [this] { FrameTick(); });
}

// Keeps presenting while paused, so that an exposed window shows its picture again.
void CD3DSlideShow::FrameTick() {
    double elapsed;
    {
        // Held only around the times and not while drawing, since ArmFrameTick and StopFrameTick
        // need it and would otherwise wait for a whole frame.
        std::lock_guard hold(m_tickLock);
        const double now = m_timers.Now();
        elapsed = (now - m_lastFrame) / 1000.0;
        m_lastFrame = now;
    }
    RenderFrame(elapsed);
    HoldMidFade();
    TellHeld(elapsed);
    std::lock_guard hold(m_tickLock);
    // The id 0 ends the chain: it tells ArmFrameTick and StopFrameTick that nothing is armed.
    m_tick = m_closing ? 0 : m_timers.Arm(kFrameTickMs, [this] { FrameTick(); });
}

// A program test looks at a fade half way: the frame tick holds (with the show's timers, which
// share its thread) after presenting the first fade frame past a quarter of its weight.
void CD3DSlideShow::HoldMidFade() {
    if (!test_events::Enabled() || m_closing) return;
    const int weight = m_fadeWeightDrawn;
    // A weight of 64 is about a quarter of 255, and 255 is a finished fade. The -1 left by a frame
    // that was no fade falls out as well. Weights of 40, 58, 71 and 90 hold at 71, and
    // m_fadeHeldFor keeps the same transition from holding again at 90.
    if (weight < 64 || weight >= 255 || m_fadeHeldFor == m_transitionsStarted) return;
    m_fadeHeldFor = m_transitionsStarted;
    const bool endScreen = m_playback->EndScreen();
    test_events::Event("slide fade drawn").Add("weight", weight).Add("end screen", endScreen);
    // The items' fades and the end screen's hold apart, so that a test can wait for either.
    test_events::HoldWhileAsked(endScreen ? "slide end fade" : "slide fade");
}

// A program test checks that a paused show stays where it is by the show's own clock: each display
// time that passes while paused is told, so the test waits for a count rather than sleeping.
void CD3DSlideShow::TellHeld(double elapsed) {
    if (!test_events::Enabled() || m_closing) return;
    if (m_playback->PlayState() == 0) {
        // The count begins again with each pause, so the display times told belong to one pause.
        m_heldSeconds = 0;
        return;
    }
    // At least 1 ms, because the divisions below would fail on an item with a display time of 0.
    const double display = std::max(GetFirstDisplayTime(), 1) / 1000.0;
    // Something is told when the number of whole display times goes up. With a display time of 5
    // s, a tick from 4.996 s to 5.007 s takes it from 0 to 1; the next tick stays at 1 and tells
    // nothing.
    const int before = int(m_heldSeconds / display);
    m_heldSeconds += elapsed;
    const int after = int(m_heldSeconds / display);
    if (after > before) test_events::Event("slideshow held").Add("engine", "GL").Add("display times", after);
}

void CD3DSlideShow::StopFrameTick() {
    uint64_t tick;
    {
        // The id is taken under the lock but the wait comes after it is released. The running tick
        // needs this lock to finish, so waiting with it held would not end.
        std::lock_guard hold(m_tickLock);
        tick = m_tick;
        m_tick = 0;
    }
    // The running tick, if any, holds this id until it is done.
    if (tick) m_timers.DeleteAndWait(tick);
}

// ---- the window's input

// The playing show's handlers, bound while the show owns the window and unbound before it goes.
void CD3DSlideShow::ConnectInput(wxWindow* window, bool on) {
    // One list serves both directions, since Unbind finds a handler only by the same event, method
    // and object. A handler added here is therefore also taken off before the window is forgotten.
    const auto connect = [&](const auto& type, auto handler) {
        if (on) {
            window->Bind(type, handler, this);
        } else {
            window->Unbind(type, handler, this);
        }
    };
    connect(wxEVT_SHOW, &CD3DSlideShow::OnShowWindow);
    connect(wxEVT_CHAR_HOOK, &CD3DSlideShow::OnKey);
    for (const auto& type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_RIGHT_UP, wxEVT_MIDDLE_DOWN, wxEVT_MOUSEWHEEL,
                             wxEVT_MOTION})
        connect(type, &CD3DSlideShow::OnMouse);
    connect(EVT_SLIDESHOW_TRANSITION_END, &CD3DSlideShow::OnTransitionEndEvent);
    connect(EVT_SLIDESHOW_END_TIMER, &CD3DSlideShow::OnEndTimerEvent);
    connect(EVT_SLIDESHOW_CLOSE, &CD3DSlideShow::OnCloseEvent);
    connect(EVT_SLIDESHOW_COUNTER, &CD3DSlideShow::OnCounterEvent);
    connect(EVT_SLIDESHOW_GRAPH, &CD3DSlideShow::OnGraphEvent);
    connect(wxEVT_SIZE, &CD3DSlideShow::OnSizeEvent);
    if (on) {
        m_cursorTimer = std::make_unique<wxTimer>();
        m_endTimer = std::make_unique<wxTimer>();
        // Bound to the timers themselves and not to the window, so these two handlers go when
        // ForgetWindow drops the timers.
        m_cursorTimer->Bind(wxEVT_TIMER, &CD3DSlideShow::OnCursorTimer, this);
        m_endTimer->Bind(wxEVT_TIMER, &CD3DSlideShow::OnEndTimer, this);
    }
}

void CD3DSlideShow::OnShowWindow(wxShowEvent& event) {
    event.Skip();
    // A show event also comes when the window is hidden or shown again; m_started lets the show
    // begin once.
    if (!event.IsShown() || m_started || m_closing) return;
    m_started = true;
    m_input = std::make_unique<CShowInput>(*m_inputTarget, m_embedded, m_exitOnInput != 0);
    if (!Start()) return;  // the playback has asked for the close
    m_events.Started(GetItemCount(), GetDisplayKind());
    TellSlideShown(m_playback->CurrentPosition(), m_playback->CurrentItem());
    // The first picture is on the screen before any transition tells the counter.
    if (m_panel) m_panel->SetCounter(m_playback->CurrentItem() + 1, GetItemCount());
    m_cursorTimer->StartOnce(kShowCursorTimerMs);
    // An embedded show, and one that exits on input as a saver does, leave the desktop's own saver
    // alone.
    if (!m_embedded && !m_exitOnInput)
        m_inhibitor = std::make_unique<CScreenSaverInhibitor>([this] {
            // Only asks for the close: closing resets the inhibitor, which must not happen inside
            // its own callback.
            m_events.NoteClose(ShowCloseReason::Suspend);
            if (m_window) wxQueueEvent(m_window->GetEventHandler(), new wxThreadEvent(EVT_SLIDESHOW_CLOSE));
        });
    // After the inhibitor is made, because Play updates it and would otherwise find none.
    Play(TRUE);
    FocusShowWindow(m_window);
}

// The window's keys before any child or the toolkit sees them. The arrows carry no character, so
// the saver still moves on them.
void CD3DSlideShow::OnKey(wxKeyEvent& event) { FeedShowKey(m_input.get(), event); }

void CD3DSlideShow::OnMouse(wxMouseEvent& event) { FeedShowMouse(m_input.get(), event); }

void CD3DSlideShow::OnCursorTimer(wxTimerEvent&) {
    if (!m_input || !m_window) return;
    const wxPoint cursor = wxGetMousePosition();
    // Both answers can be true at once, as the panel lies over the bottom of the show. A hidden
    // panel doesn't count, though it still has a place on the screen.
    m_input->CursorTimer(m_window->GetScreenRect().Contains(cursor),
                         m_panel && m_panel->IsShown() && m_panel->ScreenRect().Contains(cursor));
}

void CD3DSlideShow::OnEndTimer(wxTimerEvent&) {
    if (!m_closing) m_playback->OnEndTimer();
}

void CD3DSlideShow::OnEndTimerEvent(wxThreadEvent& event) {
    // The delay was queued, so the end screen may have gone meanwhile, and the timer then isn't
    // started. It is held to at least 1 ms because StartOnce reads -1 as its previous interval.
    if (!m_closing && m_endTimer && m_playback->EndScreen()) m_endTimer->StartOnce(std::max(event.GetInt(), 1));
}

void CD3DSlideShow::OnTransitionEndEvent(wxThreadEvent& event) {
    if (!m_closing) m_playback->OnTransitionEnd(event.GetPayload<uint64_t>());
}

void CD3DSlideShow::OnCloseEvent(wxThreadEvent&) { Close(); }

void CD3DSlideShow::OnCounterEvent(wxThreadEvent& event) {
    if (m_panel && !m_closing) m_panel->SetCounter(event.GetInt(), int(event.GetExtraLong()));
}

// The first item's time stands for the speed of the whole show: the panel, the saved options and
// the pause count use it. Without items it is 1000 ms.
int CD3DSlideShow::GetFirstDisplayTime() { return m_items.empty() ? 1000 : m_items[0]->GetDisplayTime(); }

// ---- textures and the slide list

TextureEntry CD3DSlideShow::TextureFromItem(int index, CDIBPtr decoded) {
    // Each early return hands back what is filled so far. A picture that can't be had gives an
    // entry with its texts and no texture, and the callers put that in the list all the same, so
    // the positions still match the items.
    TextureEntry entry;
    if (index < 0 || size_t(index) >= m_items.size()) return entry;
    CSlideShowItem* item = m_items[size_t(index)].get();
    if (CSlideItemBody* body = Body(item)) {
        entry.headerText = body->GetHeaderText();
        entry.footerText = body->GetFooterText();
        entry.subHeaderText = body->GetSubHeaderText();
    }
    auto* d3dItem = dynamic_cast<CD3DSlideShowItem*>(item);
    if (!d3dItem || !m_device || !m_window) return entry;
    const wxSize client = m_window->GetClientSize();
    // Marks the entry with its item, so that a later call can find the texture through the search
    // below.
    entry.item = index;
    {
        // The start and a jump ask again for the pictures on the screen; each is a decode of the
        // whole file. A texture is only drawn from once filled: slides may share it.
        std::lock_guard hold(m_renderLock);
        // After ClearSlides the pictures still wanted lie in m_cleared until the display is built,
        // so both lists are searched. A match shares the texture and skips the decode.
        for (const std::vector<TextureEntry>* list : {&m_slides, &m_cleared})
            for (const TextureEntry& slide : *list)
                if (slide.item == index && slide.texture) {
                    entry.texture = slide.texture;
                    return entry;
                }
    }
    // A picture decoded ahead is taken as it is; otherwise the item decodes at the client's size
    // here, after the search has released the render lock.
    const CDIBPtr picture =
        decoded.IsNull() ? d3dItem->GetImage(0, 0, client.GetWidth(), client.GetHeight(), m_theme) : decoded;
    if (picture.IsNull()) return entry;
    TexturePtr texture;
    if (FAILED(m_device->CreateTexture(picture->GetWidth(), picture->GetHeight(), TextureUsage::Dynamic,
                                       TextureFormat::X8R8G8B8, texture)))
        return entry;
    LockedRect locked;
    if (FAILED(texture->LockRect(locked))) return entry;
    const bool copied = slidegeom::CopyPictureToTexture(*picture, locked.bits, locked.pitch);
    // Unlocked whether or not the copy worked. Only a texture that was filled is put in the entry
    // on the next line.
    texture->UnlockRect();
    if (copied) entry.texture = std::move(texture);
    return entry;
}

// The caller holds the render lock and calls this after changing m_slides, before a frame can
// draw, so that the display and the transition work from the new list.
void CD3DSlideShow::HandListLocked() {
    if (m_display) m_display->Prepare(m_slides, 0);
    if (m_transition) m_transition->Prepare(m_slides, 0);
}

// A copy made under the lock, so the caller can go through it while the show changes its own list.
// The textures themselves are shared with the live slides.
std::vector<TextureEntry> CD3DSlideShow::GetSlideList() {
    std::lock_guard hold(m_renderLock);
    return m_slides;
}

void CD3DSlideShow::ClearSlides() {
    std::lock_guard hold(m_renderLock);
    // Kept until the display is built again: the playback asks for most of them at once.
    m_cleared = std::move(m_slides);
    // The language leaves a moved-from vector's contents open, so it is emptied by hand before the
    // list is passed on.
    m_slides.clear();
    HandListLocked();
}

void CD3DSlideShow::AppendSlide(TextureEntry entry) {
    std::lock_guard hold(m_renderLock);
    m_slides.push_back(std::move(entry));
    HandListLocked();
}

void CD3DSlideShow::ReplaceLastSlide(TextureEntry entry) {
    std::lock_guard hold(m_renderLock);
    // The new picture inherits the slot and so keeps the old one's place in the layout. On an
    // empty list this amounts to appending a slide in slot 1.
    entry.slot = m_slides.empty() ? 1 : m_slides.back().slot;
    if (!m_slides.empty()) m_slides.pop_back();
    m_slides.push_back(std::move(entry));
    HandListLocked();
}

void CD3DSlideShow::ReplaceSecondToLastSlide(TextureEntry entry) {
    std::lock_guard hold(m_renderLock);
    if (m_slides.empty()) return;
    // With three or more slides it is the one before the last, otherwise the first: C in [A, B, C,
    // D], but A in [A, B] and in [A].
    TextureEntry& replaced = m_slides.size() > 2 ? m_slides[m_slides.size() - 2] : m_slides.front();
    entry.slot = replaced.slot;
    replaced = std::move(entry);
    HandListLocked();
}

void CD3DSlideShow::TrimSlides(size_t count) {
    std::lock_guard hold(m_renderLock);
    // Keeps the newest: a count of 2 leaves [C, D] of [A, B, C, D], and a shorter list stays
    // whole.
    if (m_slides.size() > count) m_slides.erase(m_slides.begin(), m_slides.end() - ptrdiff_t(count));
    // The slots follow the new positions, counted from 1, even when nothing was cut.
    for (size_t i = 0; i < m_slides.size(); ++i) m_slides[i].slot = slidegeom::TrimmedSlot(int(i) + 1, m_displayKind);
    HandListLocked();
}

// ---- the display

void CD3DSlideShow::BuildDisplayLocked(int itemIndex) {
    ShowDisplaySetup setup;
    setup.kind = m_displayKind;
    setup.item = itemIndex;
    setup.multiImageCount = m_multiImageCount;
    if (m_device) {
        // Before the playback draws its rectangles: from the whole client towards its middle.
        const float W = float(m_device->GetWidth()), H = float(m_device->GetHeight());
        setup.panStart = {0, 0, H, W};
        // Five percent in from each edge, as top, left, bottom, right: on 1920 by 1080 that is 54,
        // 96, 1026 and 1824.
        setup.panEnd = {H * 0.05f, W * 0.05f, H * 0.95f, W * 0.95f};
    }
    setup.quadrants = m_quadrants;
    BuildDisplayLocked(setup);
}

void CD3DSlideShow::BuildDisplayLocked(const ShowDisplaySetup& setup) {
    // The slides asked for again are in m_slides by now and share these textures. A picture that
    // isn't among them has to be decoded afresh from here on.
    m_cleared.clear();
    m_display.reset();
    const int itemIndex = setup.item;
    // The old display is already gone, so a bad item leaves none. RenderFrame then draws nothing
    // unless a transition or a video is there.
    if (!m_device || itemIndex < 0 || size_t(itemIndex) >= m_items.size()) return;
    m_multiImageCount = setup.multiImageCount;
    // Copied into the show before use, because the collage is given a pointer to the table and
    // setup may end with the call.
    m_quadrants = setup.quadrants;
    std::unique_ptr<CImageAnimation> display;
    const float W = float(m_device->GetWidth()), H = float(m_device->GetHeight());
    switch (setup.kind) {
        case 1: {
            auto pan = std::make_unique<CPanAndZoomDisplay>();
            const PanRect& a = setup.panStart;
            const PanRect& b = setup.panEnd;
            pan->SetPanRects(a.top, a.left, a.bottom, a.right, b.top, b.left, b.bottom, b.right);
            display = std::move(pan);
            break;
        }
        case 2:
        case 3: {
            auto multi = std::make_unique<CMultiImageDisplay>();
            // Kind 2 gets layout 2 and kind 3 layout 4. MakeTransition makes the same choice, so
            // the transition ends in the layout the display goes on with.
            multi->SetLayout(setup.kind == 2 ? 2 : 4);
            multi->SetShownCount(m_multiImageCount);
            display = std::move(multi);
            break;
        }
        case 4: {
            auto collage = std::make_unique<CCollageDisplay>();
            collage->SetTileCount(m_multiImageCount);
            collage->SetQuadrantTable(m_quadrants.data());
            display = std::move(collage);
            break;
        }
        default: display = std::make_unique<CDisplayImage>();
    }
    CSlideShowItem* item = m_items[size_t(itemIndex)].get();
    display->SetDevice(m_device.get());
    // The first item's colour serves the whole show, in the displays, the transitions and behind a
    // video, so the background doesn't change from slide to slide.
    display->SetBackgroundColor(m_items[0]->GetBackgroundColor());
    display->SetClientRect(0, 0, int(W), int(H));
    display->SetFitToScreen(m_stretchImages);
    display->SetDuration(item->GetDisplayTime() / 1000.0);
    if (CSlideItemBody* body = Body(item))
        display->SetTextProperties(body->GetHeaderProperties(), body->GetFooterProperties(),
                                   body->GetSubHeaderProperties());
    display->Prepare(m_slides, setup.reason);
    m_display = std::move(display);
}

void CD3DSlideShow::RebuildSlides() {
    m_multiImageCount = 1;
    m_currentItem = m_order.empty() ? 0 : m_order[0];
    // With a single item the next slide is the current one again. An empty order gives 0 for both,
    // which TextureFromItem turns down when there are no items.
    m_nextItem = m_order.size() > 1 ? m_order[1] : m_currentItem;
    // Decoded before the lock: a frame never waits for a decode. The first still waits for both
    // pictures, so each decodes on a thread of its own (begun while the device started, for a
    // full-screen show); the textures are made here.
    const wxSize client = m_window ? m_window->GetClientSize() : wxSize();
    const int width = client.GetWidth(), height = client.GetHeight();
    DecodeFirstPictures(width, height);
    TextureEntry current = TextureFromItem(m_currentItem, TakeFirstPicture(m_currentItem, width, height));
    TextureEntry next = TextureFromItem(m_nextItem, TakeFirstPicture(m_nextItem, width, height));
    // A decode begun for another window size wasn't taken above. It is waited for and thrown away
    // here, which frees its place for a later call.
    DropFirstPictures();
    current.slot = 1;
    next.slot = 2;
    std::lock_guard hold(m_renderLock);
    m_slides.clear();
    m_slides.push_back(std::move(current));
    m_slides.push_back(std::move(next));
    BuildDisplayLocked(m_currentItem);
    // BuildDisplayLocked has given the display its list already; only a transition still has to
    // hear of it.
    if (m_transition) m_transition->Prepare(m_slides, 0);
}

void CD3DSlideShow::DecodeFirstPictures(int width, int height) {
    if (width <= 0 || height <= 0) return;
    for (size_t i = 0; i < m_firstPictures.size() && i < m_order.size(); ++i) {
        FirstPicture& first = m_firstPictures[i];
        const int index = m_order[i];
        // Leaves alone a decode already begun, so calling this again from RebuildSlides costs
        // nothing. It also skips a second picture that is the same item as the first, and an index
        // out of range.
        if (first.picture.valid() || (i > 0 && index == m_order[0]) || index < 0 || size_t(index) >= m_items.size())
            continue;
        auto* item = dynamic_cast<CD3DSlideShowItem*>(m_items[size_t(index)].get());
        if (!item) continue;
        // Copied here, so that the thread works with a value and doesn't read the member while
        // SetTheme may change it.
        const int theme = m_theme;
        first.item = index;
        first.width = width;
        first.height = height;
        // The async policy starts a thread at once and doesn't put the work off until get(). The
        // thread uses the item through a plain pointer, so the item must stay until the picture is
        // taken or dropped.
        first.picture = std::async(std::launch::async,
                                   [item, width, height, theme] { return item->GetImage(0, 0, width, height, theme); });
    }
}

// get() waits for a decode still running and empties the future, so a picture is handed out once.
// Another item or size gives a null picture, and TextureFromItem then decodes by itself.
CDIBPtr CD3DSlideShow::TakeFirstPicture(int index, int width, int height) {
    for (FirstPicture& first : m_firstPictures)
        if (first.picture.valid() && first.item == index && first.width == width && first.height == height)
            return first.picture.get();
    return {};
}

// The waiting is the point: when this returns, the decode threads have finished with their items.
void CD3DSlideShow::DropFirstPictures() {
    for (FirstPicture& first : m_firstPictures)
        if (first.picture.valid()) first.picture.get();
}

void CD3DSlideShow::ShowFirstStill() {
    if (!m_device || m_items.empty() || m_closing) return;
    RebuildSlides();
    RenderFrame(0.0);
}

HRESULT CD3DSlideShow::CooperativeLevel() { return m_device ? m_device->TestCooperativeLevel() : E_FAIL; }

HRESULT CD3DSlideShow::RenderFrame(double elapsedSeconds) {
    HRESULT answer = E_FAIL;
    {
        std::lock_guard hold(m_renderLock);
        if (!m_device || m_closing) return E_FAIL;
        answer = CooperativeLevel();
        // While a transition exists it draws in the display's stead; the display stays in
        // m_display and takes over once the transition is reset.
        CImageAnimation* shown = m_transition ? m_transition.get() : m_display.get();
        // A video on screen (outside a transition) is the show's picture: no display draws.
        if (SUCCEEDED(answer) && m_media && m_media->VideoOnScreen() && !m_transition) {
            answer = DrawVideoLocked();
        } else if (SUCCEEDED(answer) && shown) {
            const auto* fade = dynamic_cast<const CFadeTransition*>(m_transition.get());
            // The -1 marks a frame that was no fade, so that HoldMidFade passes over it.
            m_fadeWeightDrawn = fade ? fade->Weight() : -1;
            m_device->Run([&] { answer = shown->Animate(elapsedSeconds); });
            if (g_frameObserver) g_frameObserver(*shown, shown == m_transition.get());
            // The first frame of each transition is told once. Transitions are told apart by their
            // count, since a new one may lie at the address of the last.
            if (shown == m_transition.get() && m_transitionFramed != m_transitionsStarted) {
                m_transitionFramed = m_transitionsStarted;
                m_events.TransitionFramed(m_transitionName);
            }
        }
    }
    // Posted after the lock is released. Several frames may find the loss before the window
    // handles the first event, so OnDeviceReset asks the device again.
    if (answer == kDeviceLost && m_window)
        wxQueueEvent(m_window->GetEventHandler(), new wxThreadEvent(EVT_SLIDESHOW_RESET, kSlideShowResetEventId));
    return answer;
}

// Reads the display alone: a running transition or a video isn't in the picture. Without a device
// or a display the block comes back empty.
PixelBlock CD3DSlideShow::ReadStill() {
    PixelBlock block;
    if (!m_device) return block;
    std::lock_guard hold(m_renderLock);
    if (!m_display) return block;
    m_device->Run([&] {
        m_display->RenderStill(0.0);
        block = m_device->ReadPixels({0, 0, m_device->GetWidth(), m_device->GetHeight()});
    });
    return block;
}

void CD3DSlideShow::OnResetEvent(wxThreadEvent&) { OnDeviceReset(); }

int CD3DSlideShow::OnDeviceReset() {
    {
        std::lock_guard hold(m_renderLock);
        // Of several reset events for one loss the first makes a new device; the later ones find
        // it working and answer 0.
        if (m_closing || !m_device || CooperativeLevel() != kDeviceLost) return 0;
        // The slides, the display and the transition hold objects of the lost device, so they are
        // let go before it.
        m_slides.clear();
        m_display.reset();
        m_transition.reset();
        m_cleared.clear();
        // The context cannot be reset in place: a new one on the same window, with the scene.
        m_device.reset();
        if (!m_window || !CreateDevice()) return 1;
    }
    // Outside the lock, as both ways decode pictures. A show that has started is rebuilt by the
    // playback, which knows its place; before that the first two pictures are loaded again.
    if (m_playback->Started()) {
        m_playback->Rebuild();
    } else {
        RebuildSlides();
    }
    RenderFrame(0.0);
    return 1;
}

// ---- transitions

namespace {

// Counts by class, with Cube taken as the highest value of the enumeration: a class placed after
// it would fall outside the array.
std::array<std::atomic<int>, size_t(slidetrans::TransitionClass::Cube) + 1> g_transitionsMade{};

// The collage's transition reads the engine's quadrant table, which outlives it.
std::unique_ptr<CImageTransition> MakeTransition(slidetrans::TransitionClass kind, const ShowTransitionSetup& setup,
                                                 const CollageQuadrant* quadrants) {
    using slidetrans::TransitionClass;
    switch (kind) {
        case TransitionClass::Fade: return std::make_unique<CFadeTransition>();
        case TransitionClass::MultiImage:
            return std::make_unique<CMultiImageTransition>(setup.multiImageCount, setup.kind == 2 ? 2 : 4);
        case TransitionClass::FadePanAndZoom: return std::make_unique<CFadePanAndZoomTransition>();
        case TransitionClass::Slide: return std::make_unique<CSlideTransition>();
        case TransitionClass::Stretch: return std::make_unique<CStretchTransition>();
        case TransitionClass::RotateSpin: return std::make_unique<CRotateSpinTransition>();
        case TransitionClass::FlipHorizontal:
        case TransitionClass::FlipVertical: {
            auto flip = std::make_unique<CFlipTransition>();
            // One class does both flips: axis 1 is the horizontal one, 0 the vertical.
            flip->SetAxis(kind == TransitionClass::FlipHorizontal ? 1 : 0);
            return flip;
        }
        case TransitionClass::Cube: return std::make_unique<CCubeTransition>();
        case TransitionClass::VenetianBlinds: return std::make_unique<CVenetianBlindsTransition>();
        case TransitionClass::Pixelate: return std::make_unique<CPixelateTransition>();
        case TransitionClass::Collage: {
            auto collage = std::make_unique<CCollageTransition>(setup.multiImageCount);
            collage->SetQuadrantTable(quadrants);
            return collage;
        }
        // Type 0 (an item naming no transition): the phase waits its time over the display.
        default: return nullptr;
    }
}

}  // namespace

int CD3DSlideShow::TransitionsMade(slidetrans::TransitionClass kind) {
    return g_transitionsMade[size_t(kind)].load();
}

void CD3DSlideShow::ResetTransitionsMade() {
    for (auto& count : g_transitionsMade) count = 0;
}

// The display's still drawn into a client-size render target: the end screen's outgoing picture.
// Without a display it is the background.
TexturePtr CD3DSlideShow::SnapshotLocked() {
    TexturePtr snapshot;
    m_device->Run([&] {
        // On failure the snapshot stays null, and the end screen's transition begins from an entry
        // without a texture.
        if (FAILED(m_device->CreateTexture(m_device->GetWidth(), m_device->GetHeight(), TextureUsage::RenderTarget,
                                           TextureFormat::X8R8G8B8, snapshot)))
            return;
        // Kept and set again below; otherwise the frames that follow would be drawn into the
        // snapshot and not on the window.
        const TexturePtr previous = m_device->GetRenderTarget();
        m_device->SetRenderTarget(snapshot);
        if (!m_display || !m_display->RenderStill(0.0)) {
            const COLORREF background = m_items.empty() ? 0 : m_items[0]->GetBackgroundColor();
            m_device->Clear(kClearTarget | kClearZBuffer | kClearStencil, OpaqueColor(background), 0.0f, 0);
        }
        m_device->SetRenderTarget(previous);
    });
    return snapshot;
}

void CD3DSlideShow::StartTransitionLocked(const ShowTransitionSetup& setup) {
    if (!m_device || setup.item < 0 || size_t(setup.item) >= m_items.size()) return;
    const slidetrans::TransitionClass kind = slidetrans::ChooseTransition(setup.endScreen, setup.kind, setup.type);
    if (setup.endScreen) {
        // From the last picture to an entry without texture, which is the background alone.
        TextureEntry snapshot, background;
        // Taken while the display still has its own slides, since HandListLocked below gives it
        // the list for the end screen.
        snapshot.texture = SnapshotLocked();
        snapshot.slot = 0;
        background.slot = 1;
        m_slides.clear();
        m_slides.push_back(std::move(snapshot));
        m_slides.push_back(std::move(background));
        HandListLocked();
    }
    // The playback's table, reseeded when a page starts; the display reads it too.
    if (kind == slidetrans::TransitionClass::Collage) m_quadrants = setup.quadrants;
    std::unique_ptr<CImageTransition> transition = MakeTransition(kind, setup, m_quadrants.data());
    // Counted before the test for null, so this includes starts for which no transition object was
    // made.
    ++g_transitionsMade[size_t(kind)];
    // The number stands for this transition in RenderFrame and HoldMidFade, which compare it with
    // the last one they dealt with.
    ++m_transitionsStarted;
    test_events::Event("slide transition").Add("class", slidetrans::TransitionClassName(kind)).Add("made", bool(transition));
    m_transitionName.clear();
    // The name serves the test lines alone, so the list isn't searched in normal use. The class
    // name stands in when the list has no entry of this type.
    if (test_events::Enabled() && transition && !setup.endScreen) {
        for (const SlideTransitionEntry& entry : m_transitions)
            if (int(entry.type) == setup.type) m_transitionName = entry.name;
        if (m_transitionName.empty()) m_transitionName = win::Utf8ToWide(slidetrans::TransitionClassName(kind));
    }
    if (!transition) return;
    CSlideShowItem* item = m_items[size_t(setup.item)].get();
    const int W = m_device->GetWidth(), H = m_device->GetHeight();
    transition->SetDevice(m_device.get());
    transition->SetBackgroundColor(m_items[0]->GetBackgroundColor());
    transition->SetClientRect(0, 0, W, H);
    transition->SetFitToScreen(m_stretchImages);
    transition->SetDuration(item->GetTransitionTime() / 1000.0);
    if (CSlideItemBody* body = Body(item))
        transition->SetTextProperties(body->GetHeaderProperties(), body->GetFooterProperties(),
                                      body->GetSubHeaderProperties());
    if (setup.kind == 1 && !setup.endScreen) {
        // The outgoing slide as the display drew it last, the incoming as the next display starts.
        transition->SetUseStoredMatrices(TRUE);
        if (auto* pan = dynamic_cast<CPanAndZoomDisplay*>(m_display.get())) {
            Matrix4 next;
            // Entry 1 is the incoming slide. If it is missing or has no texture, the matrix keeps
            // its default and is passed on like that.
            if (m_slides.size() > 1 && m_slides[1].texture) {
                const TextureDesc desc = m_slides[1].texture->GetLevelDesc();
                const slidegeom::PanRect start{setup.panStart.top, setup.panStart.left, setup.panStart.bottom,
                                               setup.panStart.right};
                const float f = slidegeom::PanZoomScale(float(W), float(H), start);
                // Placement first, then the scale for the start rectangle, then a shift by its
                // corner: a start at left 96 and top 54 shifts by -96 and -54. This has to agree
                // with how the next display begins, or the picture would jump when the transition
                // ends.
                next = PlacementMatrix(slidegeom::PanZoomBase(float(W), float(H), desc.width, desc.height)) *
                       Scaling(f, f, 0) * Translation(-start.left, -start.top, 0);
            }
            // Two 4 by 4 matrices end to end: the outgoing slide in values 0 to 15, the incoming
            // in 16 to 31.
            float values[32];
            const Matrix4 last = pan->GetTransform();
            std::memcpy(values, last.m, sizeof last.m);
            std::memcpy(values + 16, next.m, sizeof next.m);
            transition->SetStoredMatrices(values);
        }
        const PanRect& a = setup.panStart;
        const PanRect& b = setup.panCurrent;
        transition->SetPanZoomRects(a.top, a.left, a.bottom, a.right, b.top, b.left, b.bottom, b.right);
    }
    transition->Prepare(m_slides, 0);
    m_transition = std::move(transition);
}

// ---- closing

void CD3DSlideShow::WriteBack() {
    // A key of one character or none names no place to save to, so nothing is written.
    if (m_optionsKey.size() <= 1) return;
    CSlideShowOptions options(m_optionsKey.c_str(), kSlideShowValuePrefix);
    // Saved in whole seconds and cut, not rounded: 2500 ms is written as 2.
    options.SetDelay(GetFirstDisplayTime() / 1000);
    options.SetDirection(m_sequence);
    options.SetRepeat(m_repeat);
    options.Save();
}

void CD3DSlideShow::CleanUp() {
    // Close, the window's close and destroy events and the destructor all come here, and the first
    // does the work. The test can't use m_closing, because Close has set that before it calls.
    if (m_cleanedUp) return;
    // Set before any of the waiting below: a tick still running sees it and doesn't arm another,
    // and a frame that gets the lock later returns without drawing.
    m_closing = true;
    DropFirstPictures();
    m_events.Closed();
    // The timers first, waiting for their callbacks: they use everything below.
    m_playback->CleanUp();
    StopFrameTick();
    // Then the graphs, whose threads end with them: nothing posts to the window afterwards.
    m_media.reset();
    if (m_cursorTimer) m_cursorTimer->Stop();
    if (m_endTimer) m_endTimer->Stop();
    m_inhibitor.reset();
    DropControlWindow();
    // The decodes, the timers and the media graphs that used the items have ended by now; clearing
    // the list earlier would pull the items from under them.
    m_items.clear();
    m_transitions.clear();
    m_order.clear();
    {
        std::lock_guard hold(m_renderLock);
        // These are built on the device and go before it, under the lock so that no frame is
        // drawing with them.
        m_display.reset();
        m_transition.reset();
        m_videoTexture.reset();
        m_device.reset();
    }
    {
        std::lock_guard hold(m_renderLock);
        m_slides.clear();
        m_cleared.clear();
    }
    m_cleanedUp = true;
    ++m_cleanUps;
}

void CD3DSlideShow::CloseFor(ShowCloseReason reason) {
    // Comes before Close, because CleanUp reports the closing on its way.
    m_events.NoteClose(reason);
    Close();
}

// Under the playback's locks at a transition's end; the first slide's line comes from the start.
void CD3DSlideShow::TellSlideShown(int position, int item) {
    if (!test_events::Enabled() || item < 0 || size_t(item) >= m_items.size()) return;
    std::wstring transition;
    {
        std::lock_guard hold(m_renderLock);
        // Swapping empties the member, so a name is told with one slide. A following slide that
        // came without a transition gets an empty name.
        transition.swap(m_transitionName);
    }
    m_events.SlideShown(position, item, *m_items[size_t(item)], transition);
}

void CD3DSlideShow::Close() {
    if (m_closing) return;
    // Has to come before CleanUp: the delay is read from the first item, and with the list emptied
    // the fallback of 1000 ms would be saved as 1 second.
    WriteBack();
    m_closing = true;
    CleanUp();
    if (wxWindow* window = m_window) {
        ForgetWindow();
        window->Destroy();
    }
}
