#include "SlideShowUI/OldSlideShow.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/window.h>

#include "Foundation/TextHelpers.h"
#include "Foundation/Table.h"
#include "SlideShow/SlideShowItem.h"
#include "SlideShowUI/D3DSlideShow.h"
#include "SlideShowUI/OldSlideItemDrawing.h"
#include "SlideShowUI/ScreenSaverInhibitor.h"
#include "SlideShowUI/ShowWindows.h"

namespace {

wxDEFINE_EVENT(EVT_OLDSHOW_CYCLE, wxThreadEvent);

// What a cycle event carries in its int.
enum CycleEvent { kDisplayTick = 0, kFrameTick = 1, kFramesReady = 2, kCloseShow = 3 };

}  // namespace

// ---- The cycle's host: surfaces, render thread, timers and window --------------------------

class COldSlideShow::Host : public IOldShowHost {
public:
    explicit Host(COldSlideShow& show) : s(show) {}

    int ItemCount() override { return int(s.m_items.size()); }
    CSlideShowItem* Item(int index) override {
        return index >= 0 && size_t(index) < s.m_items.size() ? s.m_items[size_t(index)].get() : nullptr;
    }
    void DrawItem(int item, int surface) override {
        CSlideShowItem* it = Item(item);
        CDIB* target = s.Surface(surface);
        if (!it || !target) return;
        // No play bar covers the top until the bar comes with its own part.
        DrawSlideItemIntoSurface(*it, *target, s.m_stretchImages, FALSE, s.m_theme);
    }
    void CopySurface(int from, int to) override {
        CDIB* a = s.Surface(from);
        CDIB* b = s.Surface(to);
        if (a && b) ::CopySurface(*a, *b);
    }
    void Present(int surface) override {
        s.m_presented = surface;
        s.m_endScreen = false;
        if (!s.m_window) return;
        s.m_window->Refresh(false);
        s.m_window->Update();
    }
    void RebuildSurfaces() override { s.MakeSurfaces(); }
    bool MakeTransform(int index) override {
        s.m_transform = MakeTransitionTransform(s.m_transitions, index);
        return s.m_transform != nullptr;
    }
    void ReleaseTransform() override { s.m_transform.reset(); }
    void StopRendering() override { s.m_renderJob->AbortAndWaitIdle(); }
    uint64_t StartRendering(int frameCount) override {
        return s.m_renderJob->Begin(RenderJobFrames{std::min(frameCount, int(s.m_cache.size())), s.m_transform.get(),
                                                    s.m_current.Get(), s.m_next.Get(), &s.m_cache});
    }
    void DisplayInUse() override {
        if (s.m_inhibitor && s.m_cycle->PlayState() == 0) s.m_inhibitor->Inhibit(true);
    }
    double NowMs() override { return s.m_timers.Now(); }
    void ArmTimer(OldShowTimer timer, int ms, uint64_t generation) override {
        const int kind = timer == OldShowTimer::Display ? kDisplayTick : kFrameTick;
        uint64_t& id = s.m_timerIds[int(timer)];
        if (id) s.m_timers.Delete(id);
        id = s.m_timers.Arm(ms, [this, kind, generation] { s.Post(kind, generation); });
    }
    void KillTimer(OldShowTimer timer) override {
        uint64_t& id = s.m_timerIds[int(timer)];
        if (id) s.m_timers.Delete(id);
        id = 0;
    }
    void SetWindowTimer(int id, int ms) override {
        wxTimer* timer = id == kFirstTransitionTimerId ? s.m_firstTimer.get() : s.m_endTimer.get();
        if (timer) timer->StartOnce(std::max(ms, 1));
    }
    void KillWindowTimer(int id) override {
        wxTimer* timer = id == kFirstTransitionTimerId ? s.m_firstTimer.get() : s.m_endTimer.get();
        if (timer) timer->Stop();
    }
    void DrawEndScreen() override {
        s.m_endScreen = true;
        if (s.m_window) s.m_window->Refresh(false);
    }
    void CloseShow() override { s.Post(kCloseShow, 0); }

private:
    COldSlideShow& s;
};

class COldSlideShow::InputTarget : public IShowInputTarget {
public:
    explicit InputTarget(COldSlideShow& show) : s(show) {}
    void InputNext() override { s.Next(); }
    void InputPrevious() override { s.Previous(); }
    void InputGoTo(int position) override { s.GoTo(position); }
    void InputClose() override { s.Post(kCloseShow, 0); }
    // P, Pause and the middle button toggle as the play bar's pause and play do, shown or not.
    bool HasControlWindow() override { return true; }
    void ControlPause() override { s.Pause(TRUE); }
    void ControlPlay() override { s.Play(TRUE); }
    void ControlFadeIn() override {}
    int InputPlayState() override { return s.m_cycle->PlayState(); }
    bool InputManual() override { return s.m_manual != 0; }
    bool InputEndScreen() override { return s.m_cycle->EndScreenShown(); }
    void SetShowCursor(ShowCursor) override {}
    void ArmCursorTimer(int) override {}

private:
    COldSlideShow& s;
};

// ---- Construction and the window ----------------------------------------------------------

COldSlideShow::COldSlideShow(int glitter) : m_glitter(glitter) {
    m_transitions = BuildCpuTransitionList(glitter != 0);
    m_host = std::make_unique<Host>(*this);
    m_inputTarget = std::make_unique<InputTarget>(*this);
    m_cycle = std::make_unique<COldShowCycle>(*m_host, CShowTimerService::kMinimumPeriodMs,
                                              CShowTimerService::kMaximumPeriodMs);
    m_cycle->SetFrameCount(m_cacheSize);
    m_renderJob = std::make_unique<CRenderJob>([this](uint64_t generation) { Post(kFramesReady, generation); });
}

COldSlideShow::~COldSlideShow() {
    Release();
    if (wxWindow* window = m_window) {
        ForgetWindow();
        window->Destroy();
    }
}

BOOL COldSlideShow::CreateInWindow(wxWindow* parent, RECT rect, UINT id, BOOL child, void*) {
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
    m_embedded = false;
    if (!Bind(frame)) return 0;
    frame->Show();
    return 1;
}

// The window's handlers, the surfaces at its client size and the render thread; on failure the
// window goes.
bool COldSlideShow::Bind(wxWindow* window) {
    m_window = window;
    window->SetBackgroundStyle(wxBG_STYLE_PAINT);
    window->Bind(wxEVT_PAINT, &COldSlideShow::OnPaint, this);
    window->Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    window->Bind(wxEVT_SIZE, &COldSlideShow::OnSize, this);
    window->Bind(wxEVT_SHOW, &COldSlideShow::OnShowWindow, this);
    window->Bind(wxEVT_CHAR_HOOK, &COldSlideShow::OnKey, this);
    window->Bind(EVT_OLDSHOW_CYCLE, &COldSlideShow::OnCycleEvent, this);
    window->Bind(wxEVT_CLOSE_WINDOW, &COldSlideShow::OnCloseWindow, this);
    window->Bind(wxEVT_DESTROY, &COldSlideShow::OnDestroyWindow, this);
    m_firstTimer = std::make_unique<wxTimer>();
    m_endTimer = std::make_unique<wxTimer>();
    m_firstTimer->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnWindowTimer(kFirstTransitionTimerId); });
    m_endTimer->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnWindowTimer(kOldShowEndTimerId); });
    {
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
        std::lock_guard hold(m_postLock);
        m_postWindow = nullptr;
    }
    m_window->Unbind(wxEVT_PAINT, &COldSlideShow::OnPaint, this);
    m_window->Unbind(wxEVT_SIZE, &COldSlideShow::OnSize, this);
    m_window->Unbind(wxEVT_SHOW, &COldSlideShow::OnShowWindow, this);
    m_window->Unbind(wxEVT_CHAR_HOOK, &COldSlideShow::OnKey, this);
    m_window->Unbind(EVT_OLDSHOW_CYCLE, &COldSlideShow::OnCycleEvent, this);
    m_window->Unbind(wxEVT_CLOSE_WINDOW, &COldSlideShow::OnCloseWindow, this);
    m_window->Unbind(wxEVT_DESTROY, &COldSlideShow::OnDestroyWindow, this);
    m_firstTimer.reset();
    m_endTimer.reset();
    m_window = nullptr;
}

int COldSlideShow::FramesWithinBudget(int requested, int width, int height) {
    const uint64_t surface = DibImageSize(std::max(width, 1), std::max(height, 1), 32);
    if (surface == 0) return 3;
    const uint64_t fit = kSurfaceBudgetBytes / surface;
    const int64_t frames = int64_t(fit) - 3;
    return int(std::clamp<int64_t>(std::min<int64_t>(frames, requested), 3, kMaxCacheSize));
}

// The surfaces at the client size; they replace the old ones (no job runs: the cycle stopped the
// render thread first).
bool COldSlideShow::MakeSurfaces() {
    const wxSize client = m_window ? m_window->GetClientSize() : wxSize(1, 1);
    const int w = std::max(client.GetWidth(), 1), h = std::max(client.GetHeight(), 1);
    m_screen = RECT{0, 0, w, h};
    const int frames = FramesWithinBudget(m_cacheSize, w, h);
    m_current = MakeSurface(w, h);
    m_next = MakeSurface(w, h);
    m_output = MakeSurface(w, h);
    m_cache.clear();
    for (int i = 0; i < frames; ++i) m_cache.push_back(MakeSurface(w, h));
    m_cycle->SetFrameCount(frames);
    if (m_current.IsNull() || m_next.IsNull() || m_output.IsNull()) return false;
    return std::none_of(m_cache.begin(), m_cache.end(), [](const CDIBPtr& s) { return s.IsNull(); });
}

CDIB* COldSlideShow::Surface(int number) const {
    if (number == kCurrentSurface) return m_current.Get();
    if (number == kNextSurface) return m_next.Get();
    if (number == kOutputSurface) return m_output.Get();
    if (number >= 0 && size_t(number) < m_cache.size()) return m_cache[size_t(number)].Get();
    return nullptr;
}

CDIBPtr COldSlideShow::PresentedPixels() const {
    CDIB* surface = Surface(m_presented);
    if (!surface) return {};
    CDIBPtr copy = MakeSurface(surface->GetWidth(), surface->GetHeight());
    if (!copy.IsNull()) ::CopySurface(*surface, *copy);
    return copy;
}

// From any thread: the event reaches the window while the show owns it.
void COldSlideShow::Post(int kind, uint64_t generation) {
    std::lock_guard hold(m_postLock);
    if (!m_postWindow) return;
    auto* event = new wxThreadEvent(EVT_OLDSHOW_CYCLE);
    event->SetInt(kind);
    event->SetPayload(generation);
    wxQueueEvent(m_postWindow->GetEventHandler(), event);
}

void COldSlideShow::OnCycleEvent(wxThreadEvent& event) {
    const uint64_t generation = event.GetPayload<uint64_t>();
    switch (event.GetInt()) {
    case kDisplayTick: m_cycle->OnTimer(OldShowTimer::Display, generation); break;
    case kFrameTick: m_cycle->OnTimer(OldShowTimer::Frame, generation); break;
    case kFramesReady: m_cycle->OnFramesReady(generation); break;
    case kCloseShow: Close(); break;
    default: break;
    }
}

void COldSlideShow::OnWindowTimer(int id) {
    if (!m_closing) m_cycle->OnWindowTimer(id);
}

// ---- Painting and the window's events -------------------------------------------------------

void COldSlideShow::OnPaint(wxPaintEvent&) {
    wxBufferedPaintDC dc(m_window);
    const wxSize client = m_window->GetClientSize();
    CDIB* surface = Surface(m_presented);
    if (m_endScreen || !surface) {
        // The end screen's links come with the show's screen part; until then its two texts.
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        if (m_endScreen) {
            dc.SetTextForeground(*wxWHITE);
            dc.DrawLabel("Play Again\nExit", wxRect(client), wxALIGN_CENTER);
        }
        return;
    }
    dc.DrawBitmap(SurfaceToBitmap(*surface), 0, 0);
}

void COldSlideShow::OnSize(wxSizeEvent& event) {
    event.Skip();
    const wxSize client = event.GetSize();
    if (m_window && !m_released && (client.GetWidth() != m_screen.right || client.GetHeight() != m_screen.bottom))
        m_cycle->OnSize();
}

void COldSlideShow::OnShowWindow(wxShowEvent& event) {
    event.Skip();
    if (!event.IsShown() || m_started || m_closing) return;
    m_started = true;
    m_input = std::make_unique<CShowInput>(*m_inputTarget, m_embedded, m_exitOnInput != 0);
    if (!m_embedded && !m_exitOnInput)
        m_inhibitor = std::make_unique<CScreenSaverInhibitor>([this] { Post(kCloseShow, 0); });
    if (!Start()) return;
    Play(TRUE);
    FocusShowWindow(m_window);
}

void COldSlideShow::OnKey(wxKeyEvent& event) { FeedShowKey(m_input.get(), event); }

void COldSlideShow::OnCloseWindow(wxCloseEvent& event) {
    m_closing = true;
    m_cycle->Close();
    Release();
    event.Skip();
}

void COldSlideShow::OnDestroyWindow(wxWindowDestroyEvent& event) {
    event.Skip();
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
    if (!item || m_released) return 0;
    item->SetGamma(m_gamma);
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

void COldSlideShow::SetDisplayTime(int ms) {
    for (auto& item : m_items) item->SetDisplayTime(ms);
}

void COldSlideShow::SetTransitionTime(int ms) {
    for (auto& item : m_items) item->SetTransitionTime(ms);
}

BOOL COldSlideShow::SetSpeed(int ms) {
    SetDisplayTime(ms);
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

void COldSlideShow::SetPlayItemAudio(BOOL play) {
    m_playItemAudio = play;
    m_cycle->SetPlayItemAudio(play != 0);
}

BOOL COldSlideShow::GetPlayList(StringTable& files) {
    files.m_owner = 1;
    for (int index : m_cycle->Order()) {
        if (index < 0 || size_t(index) >= m_items.size()) continue;
        files.Add(DuplicateString(m_items[size_t(index)]->GetPath().c_str()));
    }
    return 1;
}

BOOL COldSlideShow::SetMusic(int mode, const std::wstring& file) {
    m_audioMode = mode;
    m_music = file;
    m_cycle->SetMusic(!file.empty(), mode);
    return 1;
}

void COldSlideShow::SetMusicVolume(int volume) {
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
    if (m_items[size_t(owner)]->HasGroupSound()) m_items[size_t(owner)]->SetGroupSoundVolume(volume);
}

void COldSlideShow::LinkAudioGroup(const std::vector<WORD>& indexes) {
    if (indexes.empty()) return;
    for (WORD index : indexes)
        if (size_t(index) >= m_items.size()) return;
    const int owner = indexes[0];
    for (size_t i = 0; i < indexes.size(); ++i) {
        CSlideShowItem* item = m_items[indexes[i]].get();
        item->SetGroupOwner(owner);
        if (i > 0) {
            item->SetPrevLink(indexes[i - 1]);
            m_items[indexes[i - 1]]->SetNextLink(indexes[i]);
        }
    }
    m_items[indexes.back()]->SetNextLink(indexes.back());
    if (indexes.size() == 1) m_items[indexes[0]]->SetPrevLink(indexes[0]);
}

// ---- Playback -----------------------------------------------------------------------------

BOOL COldSlideShow::Start() { return m_closing ? 0 : (m_cycle->Start() ? 1 : 0); }
BOOL COldSlideShow::Next() { return m_closing ? 0 : (m_cycle->Next() ? 1 : 0); }
BOOL COldSlideShow::GoTo(int position) { return m_closing ? 0 : (m_cycle->GoTo(position) ? 1 : 0); }
BOOL COldSlideShow::Previous() { return m_closing ? 0 : (m_cycle->Previous() ? 1 : 0); }

BOOL COldSlideShow::Stop(BOOL reset) {
    m_cycle->Stop(reset != 0);
    if (m_inhibitor) m_inhibitor->Inhibit(false);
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
        if (id) m_timers.DeleteAndWait(id);
        id = 0;
    }
    if (m_firstTimer) m_firstTimer->Stop();
    if (m_endTimer) m_endTimer->Stop();
}

void COldSlideShow::Close() {
    if (m_closing && m_released && !m_window) return;
    m_closing = true;
    m_cycle->Close();
    Release();
    if (wxWindow* window = m_window) {
        ForgetWindow();
        window->Destroy();
    }
}

// Timers first, then the render thread (joined without time-outs, holding no lock it takes),
// then the surfaces, items and lists.
void COldSlideShow::Release() {
    if (m_released) return;
    m_released = true;
    m_closing = true;
    m_cycle->Close();
    StopTimers();
    m_renderJob->Quit();
    {
        std::lock_guard hold(m_postLock);
        m_postWindow = nullptr;
    }
    m_inhibitor.reset();
    m_input.reset();
    m_transform.reset();
    m_cache.clear();
    m_current = m_next = m_output = CDIBPtr();
    m_items.clear();
    m_transitions.clear();
}
