// The GL slide-show engine (named after the Direct3D engine it stands in for): its window, full
// screen or inside a dialog, the render device on the window's native handle with the slide
// shows' camera, the transition list, the textures made from its items and the slide list that
// holds them, the display of the current slide, the settings written back at Close, the rebuild
// after a lost context and the one clean-up. Showing the window starts the show: the playback
// (SlideShow/ShowPlayback.h) on the show's timer service, a frame tick on the render thread, and
// the input rules (SlideShow/ShowInput.h) fed by the window's events, and the sound and video
// (SlideShow/ShowMedia.h), whose graph events come back to the window. The control window comes
// with its own part.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ImageLib/DIB.h"
#include "Render/RenderDevice.h"
#include "Media/MediaGraph.h"
#include "SlideShow/ShowInput.h"
#include "SlideShow/ShowMedia.h"
#include "SlideShow/ShowPlayback.h"
#include "SlideShow/ShowTimers.h"
#include "SlideShow/SlideShowTransitions.h"
#include "SlideShowUI/ImageAnimation.h"
#include "SlideShowUI/SlideDisplays.h"
#include "SlideShowUI/SlideShow.h"
#include "SlideShowUI/SlideTransitions.h"

class wxCloseEvent;
class wxKeyEvent;
class wxMouseEvent;
class wxShowEvent;
class wxSizeEvent;
class wxTimer;
class wxTimerEvent;
class CScreenSaverInhibitor;
class CSlideshowControlWnd;
class wxThreadEvent;
class wxWindowDestroyEvent;

// The event the frame posts to the show window when the context was lost (WM_USER + 1's id).
inline constexpr int kSlideShowResetEventId = 1025;
// The transition end the timer posts (WM_USER + 2's id).
inline constexpr int kSlideShowTransitionEndEventId = 1026;
// The media graphs' events (WM_USER + 100's id), posted from GStreamer's threads.
inline constexpr int kSlideShowGraphEventId = 1124;
inline constexpr const char* kSlideShowWindowTitle = "Vyk Slideshow";

class CD3DSlideShow : public CSlideShow {
public:
    CD3DSlideShow();
    // Cleans up as Close does when the show was never closed; nothing more after Close.
    ~CD3DSlideShow() override;

    // EGL and GL can be loaded here (opened and closed again).
    BOOL IsSupported() override;
    // A device on a hidden 20 × 20 pop-up ("Temp") can be made.
    BOOL TestDevice() override;
    // A child window (or an overlapped frame when `child` is false) at `rect` in `parent` with the
    // id, and the device on it. False, with nothing kept, when either fails.
    BOOL CreateInWindow(wxWindow* parent, RECT rect, UINT id, BOOL child, void* reserved) override;
    // An undecorated top-most frame without a taskbar entry over the set display (else the
    // primary one), its control window's rectangle, and the device on it.
    BOOL CreateFullScreen(wxWindow* parent, BOOL reserved) override;
    BOOL GetTransitionNames(std::vector<std::wstring>& names) override;

    BOOL AddItem(CSlideShowItem* item) override;
    int GetItemCount() override;
    BOOL SetSequence(int sequence) override;
    void SetDisplayTime(int ms) override;
    void SetTransitionTime(int ms) override;
    BOOL SetSpeed(int ms) override;
    BOOL SetRepeat(BOOL repeat) override;
    void SetMonitor(MonitorRef monitor) override;
    void SetGamma(double gamma) override;
    void SetAutoHideDelay(int ms) override;
    void SetManual(BOOL manual) override;
    void SetOptionsKey(const wchar_t* key) override;
    void SetExitOnInput(BOOL exit) override;
    BOOL SetShowControls(BOOL show) override;
    void SetAutoHide(BOOL hide) override;
    void SetStretchImages(BOOL stretch) override;
    void SetStretchVideo(BOOL stretch) override;
    void SetPlayItemAudio(BOOL play) override;
    int GetTheme() override;
    void SetTheme(int theme) override;
    int GetDisplayKind() override;
    void SetDisplayKind(int kind) override;

    BOOL Start() override;
    BOOL Next() override;
    BOOL GoTo(int position) override;
    BOOL Previous() override;
    BOOL Stop(BOOL reset) override;
    BOOL Play(BOOL resume) override;
    BOOL Pause(BOOL pauseAudio) override;
    BOOL IsPlaying() override;
    void OnEndReached() override;
    BOOL SetMusic(int mode, const std::wstring& file) override;
    BOOL HasMusic() override;
    void SetMusicFolder(const wchar_t* folder) override;
    void SetMusicVolume(int volume) override;
    void SetItemAudioVolume(int volume) override;
    void LinkAudioGroup(const std::vector<WORD>& itemIndexes) override;
    // Silences both graphs, and the ones opened while it is on; off gives them the music volume.
    void SetMute(BOOL on);
    // Writes the delay, order and repeat back, cleans up and destroys the window; once.
    void Close() override;
    void CloseFor(ShowCloseReason reason) override;

    // The control window's operations.
    int GetSequence() const { return m_sequence; }
    void SetShuffle(BOOL on);
    BOOL GetRepeat() const { return m_repeat; }
    // Item 0's display time, 1000 without items.
    int GetFirstDisplayTime();
    void SetSlowSpeed() { SetDisplayTime(6000); }
    void SetMediumSpeed() { SetDisplayTime(3000); }
    void SetFastSpeed() { SetDisplayTime(2000); }
    // The sound's setting as the control panel shows it.
    BOOL GetMute() const { return m_muted; }

    // The list with the current item (slot 1) and the next (slot 2), the display for the current
    // item, and one frame: what a created show puts on screen before it plays.
    void ShowFirstStill();
    // One frame of the display under the render lock; a lost context posts the reset event.
    HRESULT RenderFrame(double elapsedSeconds);
    // The reset event's handler: release, recreate the context with the scene set-up, rebuild
    // the list and the display. 1 when it ran, 0 when the context was not lost.
    int OnDeviceReset();
    // The current display's still drawn into the back buffer without presenting, read back
    // (captures and tests); empty without a display.
    render::PixelBlock ReadStill();
    // The playback, for the tests and the control window.
    CShowPlayback& Playback() { return *m_playback; }
    // The sound and video, for the tests.
    CShowMedia& Media() { return *m_media; }
    // Tests: the phase minimum in place of 500 ms, so a show runs through in a test's time.
    static void SetTestPhaseMinimum(int ms);
    // Tests: how many changes of slide chose each transition object since the last reset, in
    // every show of the process (the ones not built yet counted too).
    static int TransitionsMade(slidetrans::TransitionClass kind);
    static void ResetTransitionsMade();
    // Tests: called after each frame under the render lock on the render thread's caller, with
    // the animation drawn and whether it was the transition. Set while no show plays.
    using FrameObserver = std::function<void(const CImageAnimation& shown, bool transition)>;
    static void SetFrameObserver(FrameObserver observer);

    // What the tests look at.
    wxWindow* GetWindow() const { return m_window; }
    // The control panel of a full-screen show, null before and after it.
    CSlideshowControlWnd* GetControlWindow() const { return m_panel; }
    RECT GetControlRect() const { return m_controlRect; }
    bool IsEmbedded() const { return m_embedded; }
    bool IsCleanedUp() const { return m_cleanedUp; }
    int CleanUpCount() const { return m_cleanUps; }
    render::CRenderDevice* GetDevice() const { return m_device.get(); }
    std::vector<TextureEntry> GetSlideList();
    // The slide list's maintenance, each under the render lock and followed by the display and
    // the transition taking the list again. The textures are made before the lock.
    void ClearSlides();
    void AppendSlide(TextureEntry entry);
    // The last entry replaced, its slot kept (1 for an empty list).
    void ReplaceLastSlide(TextureEntry entry);
    // The second-to-last entry (the first with two entries or fewer) replaced in place.
    void ReplaceSecondToLastSlide(TextureEntry entry);
    // The first entries dropped until `count` remain, the slots renumbered for the display kind.
    void TrimSlides(size_t count);
    // Item `index`'s three texts and its picture for the client rectangle and theme as a texture
    // (null for no picture), filled on the calling thread; never under the render lock. The
    // texture of a slide that holds the item's picture (or held it until the list was cleared
    // for the display now being built) is given again without a decode; a `decoded` picture (the
    // item's, decoded elsewhere for the client size) is not decoded again.
    TextureEntry TextureFromItem(int index, CDIBPtr decoded = {});

protected:
    // The seam of a lost context: the device's answer; tests force a loss here.
    virtual HRESULT CooperativeLevel();

private:
    class Engine;
    class InputTarget;
    class PanelOwner;
    friend class Engine;
    friend class InputTarget;
    friend class PanelOwner;
    class MediaHost;
    friend class MediaHost;

    bool CreateDevice();
    void ConnectInput(wxWindow* window, bool on);
    void OnShowWindow(wxShowEvent& event);
    void OnKey(wxKeyEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnCursorTimer(wxTimerEvent& event);
    void OnEndTimer(wxTimerEvent& event);
    void OnTransitionEndEvent(wxThreadEvent& event);
    void OnEndTimerEvent(wxThreadEvent& event);
    void OnCloseEvent(wxThreadEvent& event);
    void OnCounterEvent(wxThreadEvent& event);
    void CreateControlWindow();
    void DropControlWindow();
    void OnGraphEvent(wxThreadEvent& event);
    void OnSizeEvent(wxSizeEvent& event);
    // Under the render lock on the render thread: item 0's background and the newest frame.
    HRESULT DrawVideoLocked();
    void FrameTick();
    void HoldMidFade();
    void TellHeld(double elapsed);
    void ArmFrameTick();
    void StopFrameTick();
    void UpdateScreenSaver();
    void SetupScene();
    bool Bind(wxWindow* window);
    void OnResetEvent(wxThreadEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void OnDestroyWindow(wxWindowDestroyEvent& event);
    // Under the render lock: the display for the current item, prepared from the list.
    void BuildDisplayLocked(int itemIndex);
    void BuildDisplayLocked(const ShowDisplaySetup& setup);
    void HandListLocked();
    // Under the render lock: the transition object of the set-up, configured and prepared.
    void StartTransitionLocked(const ShowTransitionSetup& setup);
    render::TexturePtr SnapshotLocked();
    void RebuildSlides();
    // The first two pictures of the play order decoding for a client of `width` x `height`, each
    // on a thread of its own, unless they are under way already; taken by the first still.
    void DecodeFirstPictures(int width, int height);
    // The picture of `index` for that client if it was decoding; null otherwise.
    CDIBPtr TakeFirstPicture(int index, int width, int height);
    // Waits for the decodes still under way and drops them.
    void DropFirstPictures();
    void WriteBack();
    void CleanUp();
    void ForgetWindow();
    RECT DisplayRect() const;

    std::vector<std::unique_ptr<CSlideShowItem>> m_items;
    // The first still's pictures, decoding while the device starts (main thread only).
    struct FirstPicture {
        int item = -1, width = 0, height = 0;
        std::future<CDIBPtr> picture;
    };
    std::array<FirstPicture, 2> m_firstPictures;
    std::vector<int> m_order;
    std::vector<SlideTransitionEntry> m_transitions;

    std::unique_ptr<render::CRenderDevice> m_device;
    render::NativeWindow m_native;
    std::unique_ptr<CImageAnimation> m_display, m_transition;
    std::vector<TextureEntry> m_slides;
    // The list the playback cleared last, until it has built its display again.
    std::vector<TextureEntry> m_cleared;
    std::array<CollageQuadrant, 4> m_quadrants{};
    int m_multiImageCount = 1;

    int m_sequence = 0;
    BOOL m_repeat = 1, m_manual = 0, m_exitOnInput = 0, m_showControls = 1, m_autoHide = 1;
    int m_autoHideDelay = 2000;
    BOOL m_muted = 0;
    BOOL m_stretchImages = 0, m_stretchVideo = 0, m_playItemAudio = 0;
    int m_theme = 0, m_displayKind = 0;
    double m_gamma = 1.0;
    MonitorRef m_monitor;
    std::wstring m_optionsKey;

    int m_currentItem = 0, m_nextItem = 0;
    std::atomic<bool> m_closing{false};  // read by frames
    bool m_cleanedUp = false, m_embedded = false;
    int m_cleanUps = 0;

    // Guards the slide list, the display, the transition and the device, and every call into them.
    std::mutex m_renderLock;
    wxWindow* m_window = nullptr;
    RECT m_controlRect{};

    // Made last, gone first: the playback's timers call into everything above.
    CShowTimerService m_timers;
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<InputTarget> m_inputTarget;
    std::unique_ptr<CShowPlayback> m_playback;
    std::unique_ptr<MediaHost> m_mediaHost;
    // Closed before the playback and the window go: the graphs' threads post to the window.
    std::unique_ptr<CShowMedia> m_media;
    // The video's texture and the frame it was filled from, under the render lock.
    render::TexturePtr m_videoTexture;
    media::VideoFrame m_videoFrame;
    std::atomic<bool> m_videoResized{false};
    std::unique_ptr<CShowInput> m_input;
    std::unique_ptr<PanelOwner> m_panelOwner;
    CSlideshowControlWnd* m_panel = nullptr;  // a child top-level of m_window
    std::unique_ptr<wxTimer> m_cursorTimer, m_endTimer;
    std::unique_ptr<CScreenSaverInhibitor> m_inhibitor;
    std::mutex m_tickLock;  // the frame tick's id and its last time
    uint64_t m_tick = 0;
    // The fade weight of the last frame drawn (-1 for another animation), and the count of
    // transitions started, for the test log's hold in the middle of a fade.
    std::atomic<int> m_fadeWeightDrawn{-1};
    std::atomic<uint64_t> m_transitionsStarted{0};
    uint64_t m_fadeHeldFor = 0;  // the frame tick's
    uint64_t m_transitionFramed = 0;  // the transition whose first frame was told, under the render lock
    double m_heldSeconds = 0;    // the frame tick's: how long the show has stayed paused
    double m_lastFrame = 0;
    bool m_started = false;
    CShowEventLog m_events{"GL"};
    // The transition that brings the next slide, for its "slide shown" line; under the render lock.
    std::wstring m_transitionName;
    void TellSlideShown(int position, int item);
};
