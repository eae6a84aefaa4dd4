// The slide-show window interface: what every caller, the settings dialog and the control window
// drive a show through, whichever engine stands behind it. The base answers 0 (or false) and does
// nothing, so that an engine overrides only what it supports. The show's window is the engine's
// own (a full-screen top-level window, or a child inside a dialog); the object outlives it, and
// its owner deletes it after Close.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "SlideShow/ShowEvents.h"
#include "Win/WinTypes.h"

class CSlideShowItem;
class StringTable;
class wxWindow;

// A monitor as a wxDisplay index; none is the primary display.
struct MonitorRef {
    int index = -1;
    bool IsPrimary() const { return index < 0; }
};

class CSlideShow {
public:
    virtual ~CSlideShow() = default;
    CSlideShow(const CSlideShow&) = delete;
    CSlideShow& operator=(const CSlideShow&) = delete;

    // The engine's platform library can be loaded; its rendering device can be created here.
    virtual BOOL IsSupported();
    virtual BOOL TestDevice();
    virtual BOOL CreateInWindow(wxWindow* parent, RECT rect, UINT id, BOOL child, void* reserved) = 0;
    virtual BOOL CreateFullScreen(wxWindow* parent, BOOL reserved) = 0;
    virtual BOOL GetTransitionNames(std::vector<std::wstring>& names);
    // True: the show owns the item from now on.
    virtual BOOL AddItem(CSlideShowItem* item);
    virtual int GetItemCount();
    virtual BOOL SetSequence(int sequence);  // 0 forward, 1 reverse, 2 random
    virtual void SetDisplayTime(int ms);
    virtual void SetTransitionTime(int ms);
    virtual BOOL SetSpeed(int ms);
    virtual BOOL SetRepeat(BOOL repeat);
    virtual void SetMonitor(MonitorRef monitor);
    virtual void SetGamma(double gamma);
    virtual void SetAutoHideDelay(int ms);
    virtual void SetManual(BOOL manual);
    virtual void SetShowSlider(BOOL show);
    virtual BOOL SetCacheSize(int count);
    virtual int GetMaxCacheSize();
    virtual void SetOptionsKey(const wchar_t* key);
    virtual void SetExitOnInput(BOOL exit);
    virtual BOOL SetShowControls(BOOL show);
    virtual void SetAutoHide(BOOL hide);
    virtual void SetStretchImages(BOOL stretch);
    virtual void SetStretchVideo(BOOL stretch);
    virtual void SetPlayItemAudio(BOOL play);
    virtual BOOL GetPlayList(StringTable& files);
    virtual BOOL SetMusic(int mode, const std::wstring& file);
    virtual BOOL HasMusic();
    virtual int GetTheme();
    virtual void SetTheme(int theme);  // 0 none, 1 black and white, 2 sepia, 3 vivid, 4 soft
    virtual int GetDisplayKind();
    virtual void SetDisplayKind(int kind);  // 0 one image, 1 pan and zoom, 2 two, 3 four, 4 collage
    virtual BOOL Start();
    virtual BOOL Next();
    virtual BOOL GoTo(int position);
    virtual BOOL Previous();
    virtual BOOL Stop(BOOL reset);
    virtual BOOL Play(BOOL resume);
    virtual BOOL Pause(BOOL pauseAudio);
    virtual BOOL IsPlaying();
    virtual void Close();
    // Close, with the reason the show's event log tells; callers that only end a show use Close.
    virtual void CloseFor(ShowCloseReason reason);
    virtual void SetMusicVolume(int volume);
    virtual void SetItemAudioVolume(int volume);
    virtual void OnEndReached();
    virtual void LinkAudioGroup(const std::vector<WORD>& itemIndexes);
    virtual void SetMusicFolder(const wchar_t* folder);

protected:
    CSlideShow() = default;
};
