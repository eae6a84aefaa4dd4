// The CPU slide show's one media graph without a window: a video item, an item's audio annotation
// or the music, so that loading one replaces the other. The graph's threads only call `post`,
// which hands WM_USER + 100 to the show window; there TakeCompletion reads the event and says
// whether the media ended, and the cycle (COldShowCycle::OnGraphComplete) acts on it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Win/WinTypes.h"

namespace media {
class CMediaGraph;
class CFrameMailbox;
}  // namespace media

class COldShowMedia {
public:
    enum class Holds { Nothing, Video, ItemAudio, Music };

    // `post` is called from any thread, once an event waits.
    explicit COldShowMedia(std::function<void()> post);
    ~COldShowMedia();

    // A file that cannot be rendered leaves the graph empty and posts its end, so that the show
    // moves on instead of waiting for a completion that never comes; the file's name goes to the
    // system log. False then.
    bool LoadVideo(const std::wstring& file);
    bool LoadAudio(const std::wstring& file, bool music);
    // S_OK only when the graph took the change.
    HRESULT Run();
    void Pause();
    // Stop, back to the start, pause.
    void StopAndRewind();
    void Release();
    // Audio modes 2 and 3: the music to `position` × 3000 ms; only music that can seek.
    void SeekMusic(int position);
    // The graph's volume from a percentage (the item's volume rule).
    void SetVolumePercent(int percent);

    // WM_USER + 100: one event, read without waiting. True for the end of the media, and for a
    // stream that broke off (an error on the bus), which ends its item as its end would.
    bool TakeCompletion();

    Holds Contents() const { return m_holds; }
    bool HasGraph() const { return m_graph != nullptr; }
    const std::wstring& File() const { return m_file; }
    // The video's frames, RGBA, newest wins; filled by the streaming thread.
    std::shared_ptr<media::CFrameMailbox> Frames() const { return m_frames; }
    media::CMediaGraph* Graph() const { return m_graph.get(); }

private:
    bool Load(const std::wstring& file, Holds holds);

    std::function<void()> m_post;
    std::unique_ptr<media::CMediaGraph> m_graph;
    std::shared_ptr<media::CFrameMailbox> m_frames;
    Holds m_holds = Holds::Nothing;
    std::wstring m_file;
    // A load that failed: its end waits for the next TakeCompletion.
    bool m_failedEnd = false;
};
