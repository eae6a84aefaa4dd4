// The CPU slide-show engine (named after the DirectDraw engine it stands in for), the one callers
// fall back to when the GL engine's device cannot be made. Its window paints one of its 32-bit
// surfaces: the slide on screen, the coming one, or a frame of the cache that the render thread
// (SlideShow/RenderJob.h) fills with the coming transition while a slide is shown. The cycle
// (SlideShow/OldShowCycle.h) runs on the window's thread: the timer service's callbacks, the
// render thread's post and the media graph's events reach it as events. One media graph
// (SlideShow/OldShowMedia.h) plays a video item, an annotation or the music; a video's frames are
// painted into the window. The play bar (SlideShowUI/PlayControlBar.h) is a child across the top.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ImageLib/DIB.h"
#include "SlideShow/CpuTransforms.h"
#include "SlideShow/OldShowCycle.h"
#include "SlideShow/OldShowMedia.h"
#include "SlideShow/PlayBarModel.h"
#include "SlideShow/RenderJob.h"
#include "SlideShow/ShowInput.h"
#include "SlideShow/ShowTimers.h"
#include "SlideShowUI/SlideShow.h"

class CPlayControlBar;
class CScreenSaverInhibitor;
class wxBitmap;
class wxMouseEvent;
class wxCloseEvent;
class wxKeyEvent;
class wxPaintEvent;
class wxShowEvent;
class wxSizeEvent;
class wxThreadEvent;
class wxTimer;
class wxTimerEvent;
class wxWindow;
class wxWindowDestroyEvent;

class COldSlideShow : public CSlideShow {
public:
    static constexpr int kMaxCacheSize = 50;
    // The cache and the three surfaces stay within this; the cache keeps at least 3 frames.
    static constexpr uint64_t kSurfaceBudgetBytes = uint64_t(512) << 20;

    // With `glitter` the transition list has its Glitter entry (the gallery's preview).
    explicit COldSlideShow(int glitter = 0);
    ~COldSlideShow() override;

    // The CPU path needs nothing more than the program.
    BOOL IsSupported() override { return 1; }
    BOOL CreateInWindow(wxWindow* parent, RECT rect, UINT id, BOOL child, void* reserved) override;
    BOOL CreateFullScreen(wxWindow* parent, BOOL reserved) override;
    BOOL GetTransitionNames(std::vector<std::wstring>& names) override;

    BOOL AddItem(CSlideShowItem* item) override;
    int GetItemCount() override { return int(m_items.size()); }
    BOOL SetSequence(int sequence) override;
    void SetDisplayTime(int ms) override;
    void SetTransitionTime(int ms) override;
    BOOL SetSpeed(int ms) override;
    BOOL SetRepeat(BOOL repeat) override;
    void SetMonitor(MonitorRef monitor) override { m_monitor = monitor; }
    void SetGamma(double gamma) override { m_gamma = gamma; }
    void SetAutoHideDelay(int ms) override;
    void SetManual(BOOL manual) override;
    void SetShowSlider(BOOL show) override;
    // 3 to 50 frames a transition (fewer when the surfaces would pass the budget).
    BOOL SetCacheSize(int count) override;
    int GetMaxCacheSize() override { return kMaxCacheSize; }
    void SetExitOnInput(BOOL exit) override;
    BOOL SetShowControls(BOOL show) override;
    void SetAutoHide(BOOL hide) override;
    void SetStretchImages(BOOL stretch) override { m_stretchImages = stretch; }
    void SetStretchVideo(BOOL stretch) override { m_stretchVideo = stretch; }
    void SetPlayItemAudio(BOOL play) override;
    BOOL GetPlayList(StringTable& files) override;
    BOOL SetMusic(int mode, const std::wstring& file) override;
    BOOL HasMusic() override { return m_music.empty() ? 0 : 1; }
    int GetTheme() override { return m_theme; }
    void SetTheme(int theme) override { m_theme = theme; }

    BOOL Start() override;
    BOOL Next() override;
    BOOL GoTo(int position) override;
    BOOL Previous() override;
    BOOL Stop(BOOL reset) override;
    BOOL Play(BOOL resume) override;
    BOOL Pause(BOOL pauseAudio) override;
    BOOL IsPlaying() override { return m_cycle->IsPlaying() ? 1 : 0; }
    void OnEndReached() override { m_cycle->OnEndReached(); }
    // Stops everything, releases and destroys the window; once.
    void Close() override;
    void CloseFor(ShowCloseReason reason) override;
    void SetMusicVolume(int volume) override;
    void SetItemAudioVolume(int volume) override;
    void LinkAudioGroup(const std::vector<WORD>& itemIndexes) override;

    // What the tests look at.
    CPlayControlBar* PlayBar() const { return m_bar; }
    bool BarVisible() const { return m_barVisible; }
    bool EndScreenShown() const { return m_endScreen; }
    // The end screen's links, window coordinates.
    const EndScreenLayout& EndScreenLinks() const { return m_endLayout; }
    const COldShowMedia& ShowMedia() const { return *m_media; }
    wxWindow* GetWindow() const { return m_window; }
    bool IsEmbedded() const { return m_embedded; }
    bool IsReleased() const { return m_released; }
    int RequestedCacheSize() const { return m_cacheSize; }
    // The frames a transition has at the surfaces' size.
    int FrameCount() const { return m_cycle->FrameCount(); }
    const COldShowCycle& Cycle() const { return *m_cycle; }
    // The surface the window paints (a copy of its pixels), and its number.
    CDIBPtr PresentedPixels() const;
    int PresentedSurface() const { return m_presented; }
    // The frames that fit the budget at a size, held to the requested count and at least 3.
    static int FramesWithinBudget(int requested, int width, int height);

private:
    class Host;
    friend class Host;
    class InputTarget;
    friend class InputTarget;

    bool Bind(wxWindow* window);
    void ForgetWindow();
    bool MakeSurfaces();
    CDIB* Surface(int number) const;
    void Release();
    void StopTimers();
    void Post(int kind, uint64_t generation);
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnShowWindow(wxShowEvent& event);
    void OnKey(wxKeyEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnCursorTimer();
    void OnVideoTick();
    void MediaCall(OldShowMedia call);
    void BarVisibility(bool visible);
    void MakeEndScreen();
    void OnCycleEvent(wxThreadEvent& event);
    void OnWindowTimer(int id);
    void OnCloseWindow(wxCloseEvent& event);
    void OnDestroyWindow(wxWindowDestroyEvent& event);

    std::vector<std::unique_ptr<CSlideShowItem>> m_items;
    std::vector<CpuTransitionEntry> m_transitions;
    CShowEventLog m_events{"CPU"};
    // The name of the transform the cycle prepared, for the "slide shown" line of its change.
    std::wstring m_preparedTransition;
    int m_glitter;

    int m_cacheSize = 10;
    int m_sequence = 0;
    BOOL m_repeat = 1, m_manual = 0, m_exitOnInput = 0, m_showControls = 1, m_autoHide = 1, m_showSlider = 0;
    BOOL m_stretchImages = 0, m_stretchVideo = 0, m_playItemAudio = 0;
    int m_autoHideDelay = 2000;
    int m_theme = 0;
    double m_gamma = 1.0;
    int m_audioMode = 0, m_volume = 50;
    std::wstring m_music;
    MonitorRef m_monitor;

    wxWindow* m_window = nullptr;
    bool m_embedded = false, m_started = false, m_released = false;
    bool m_closing = false;
    bool m_endScreen = false;
    bool m_barVisible = false;
    bool m_videoResized = false;
    RECT m_screen{};
    EndScreenLayout m_endLayout;
    std::unique_ptr<wxBitmap> m_endBitmap, m_videoBitmap;
    CPlayControlBar* m_bar = nullptr;

    // Surfaces: the slide on screen, the coming one, the output, then the cache.
    CDIBPtr m_current, m_next, m_output;
    std::vector<CDIBPtr> m_cache;
    std::unique_ptr<CCpuTransform> m_transform;
    int m_presented = kCurrentSurface;

    // The callbacks' way to the window, cleared before the window goes.
    std::mutex m_postLock;
    wxWindow* m_postWindow = nullptr;

    std::unique_ptr<Host> m_host;
    std::unique_ptr<InputTarget> m_inputTarget;
    std::unique_ptr<COldShowCycle> m_cycle;
    std::unique_ptr<CShowInput> m_input;
    std::unique_ptr<wxTimer> m_firstTimer, m_endTimer, m_cursorTimer, m_videoTimer;
    std::unique_ptr<CScreenSaverInhibitor> m_inhibitor;
    uint64_t m_timerIds[2] = {0, 0};
    // Made last, gone first: their threads call into everything above.
    CShowTimerService m_timers;
    std::unique_ptr<CRenderJob> m_renderJob;
    std::unique_ptr<COldShowMedia> m_media;
};
