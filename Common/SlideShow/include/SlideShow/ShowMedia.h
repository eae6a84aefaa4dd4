// The GL slide show's sound and video without windows: the item-media graph (the current item's
// video or audio annotation) and the music graph, the music folder's playlist, the audio groups,
// volume and mute, and what the graphs' events do to the playback. The window posts the graph
// event (WM_USER + 100) to itself and hands it to OnGraphEvent on its own thread; the graphs'
// threads only post. Video frames wait in one mailbox that the render thread reads.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "SlideShow/ShowPlayback.h"
#include "Win/WinTypes.h"

class CSlideShowItem;
namespace media {
class CMediaGraph;
class CFrameMailbox;
}  // namespace media

// The names of the folder's music files (".mp3", ".wav" and ".wma", without case) in the order the
// listing gives them. Links are taken only when they lead to a file inside the folder.
std::vector<std::wstring> ListMusicFolder(const std::wstring& folder);

// Links the items at `indexes` into one audio group owned by the first; the last links to
// itself, and so does each of a group of one. An index at or past the item count stops the
// linking there: what came before it stays linked.
void LinkAudioGroupItems(const std::vector<CSlideShowItem*>& items, const std::vector<WORD>& indexes);

// Where a video of w × h goes in a client of W × H: all of it when stretched; else at its own
// size when it fits, or scaled to fit keeping its proportions, centred. A zero video side keeps
// the client's size.
RECT PlaceVideo(int W, int H, int w, int h, bool stretch);

// The graph steps both engines take: Run and Pause wait for the state change and go on whatever
// it was (S_OK when the graph took the change); a stop rewinds to the start and pauses there.
// A null graph does nothing.
HRESULT RunGraph(media::CMediaGraph* graph);
HRESULT PauseGraph(media::CMediaGraph* graph);
void StopAndRewindGraph(media::CMediaGraph* graph);
// Audio modes 2 and 3 after a jump: the music stands at 3000 ms a slide.
inline constexpr int kMusicSeekMsPerSlide = 3000;
inline int64_t MusicSeekMs(int position) { return int64_t(position) * kMusicSeekMsPerSlide; }

class IShowMediaHost {
public:
    virtual ~IShowMediaHost() = default;
    // From any thread: WM_USER + 100 to the show window, posted.
    virtual void PostGraphEvent() = 0;
    virtual int MediaItemCount() = 0;
    virtual CSlideShowItem* MediaItem(int index) = 0;
};

class CShowMedia {
public:
    CShowMedia(IShowMediaHost& host, CShowPlayback& playback);
    // Closes both graphs (their threads end before the host goes).
    ~CShowMedia();

    // Settings of the window interface.
    BOOL SetMusic(int mode, const std::wstring& file);
    BOOL HasMusic() const { return m_musicFile.empty() ? 0 : 1; }
    void SetMusicFolder(const std::wstring& folder);
    void SetPlayItemAudio(bool on) { m_playItemAudio = on; }
    bool PlayItemAudio() const { return m_playItemAudio; }
    void SetStretchVideo(bool on) { m_stretchVideo = on; }
    void SetMusicVolume(int volume) { m_musicVolume = volume; }
    void SetItemAudioVolume(int current, int volume);
    void SetMute(bool on);
    bool Muted() const { return m_mute; }
    void LinkAudioGroup(const std::vector<WORD>& indexes);

    // The graph primitives.
    bool OpenAnnotation(int item);
    bool OpenVideo(int item);
    bool OpenMusic(const std::wstring& file);
    void CloseItemMedia();
    void CloseMusic();
    void RunItemMedia();
    void PauseItemMedia();
    void StopAndRewindItemMedia();
    void RunMusic();
    void PauseMusic();
    void StopMusic();

    // The playback's moments, under its locks: these never call back into it.
    void AtStart(int current, const ShowMediaState& state);
    // True when the new current item is a video that now plays: the show waits for its end.
    bool AtTransitionEnd(int current, const ShowMediaState& state);
    // Next, Previous, GoTo and Stop: a video stops and closes, the group's sound stops by the
    // rule (kGroupStopAlways, or the order's direction).
    void AtJump(int current, int groupRule);
    void AtTransitionStart(int current, int groupRule);
    void AtPause(int current, bool pauseAudio, int audioMode);
    // A video on screen runs; else item audio, the group's sound and the music run.
    void AtPlay(int current, const ShowMediaState& state);
    void AtStop();
    // Audio modes 2 and 3 after a jump, for an image of a show that is not manual: the item
    // media moves to position × 3000 ms.
    void SeekToPosition(int position);
    bool CanSeek() const { return m_item != nullptr; }
    void MusicAtDisplay(bool restart);
    void PlayGroup(int current, const ShowMediaState& state);
    void PauseGroup(int current);
    void StopGroup(int current);

    // WM_USER + 100 on the window thread: one event of each graph. Always 1.
    int OnGraphEvent();

    // The render thread's frames and where they go.
    std::shared_ptr<media::CFrameMailbox> VideoFrames() const { return m_frames; }
    bool VideoOnScreen() const { return m_videoOnScreen; }
    // The placement on screen of a video frame of w × h for the client size; after a resize the
    // aspect rule holds whatever the stretch setting. Any thread.
    RECT VideoRect(int W, int H, int w, int h, bool resized) const;

    // What the tests look at.
    const std::vector<std::wstring>& MusicFiles() const { return m_musicFiles; }
    int MusicIndex() const { return m_musicIndex; }
    const std::wstring& MusicFile() const { return m_musicFile; }
    const std::wstring& MusicPlaying() const { return m_musicOpened; }
    int AudioMode() const { return m_audioMode; }
    media::CMediaGraph* ItemGraph() const { return m_item.get(); }
    media::CMediaGraph* MusicGraph() const { return m_music.get(); }

private:
    std::unique_ptr<media::CMediaGraph> NewGraph(const std::wstring& file, bool video);
    CSlideShowItem* GroupOwnerOf(int current);
    std::wstring FolderEntry(const std::wstring& name) const;
    void NextAfterMusic();

    IShowMediaHost& m_host;
    CShowPlayback& m_playback;
    std::unique_ptr<media::CMediaGraph> m_item, m_music;
    std::shared_ptr<media::CFrameMailbox> m_frames;
    std::atomic<bool> m_videoOnScreen{false};
    std::atomic<bool> m_stretchVideo{false};  // read by the render thread
    std::wstring m_musicFile, m_musicOpened, m_musicFolder;
    std::vector<std::wstring> m_musicFiles;
    int m_musicIndex = 0;
    int m_audioMode = 0;
    int m_itemAudioVolume = 50, m_musicVolume = 50;
    bool m_mute = false, m_playItemAudio = false;
};
