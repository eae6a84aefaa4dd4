/*
 * Plays one file at a time for a show, be it a video, an item's sound or music, through a single
 * media graph. A load drops the previous graph first and keeps the new one only if the file could
 * be rendered; m_holds then records what kind of file it is. The graph's notify calls the post
 * given at construction, and TakeCompletion reads the event behind it and tells whether the item
 * is over.
 */
#include "SlideShow/OldShowMedia.h"

#include <syslog.h>

#include "Media/MediaGraph.h"
#include "SlideShow/ShowEvents.h"
#include "SlideShow/ShowMedia.h"
#include "SlideShow/SlideShowItem.h"
#include "Win/TextCodec.h"

namespace {

void LogMediaFailure(const char* what, const std::wstring& file) {
    openlog("Lumvue", LOG_PID, LOG_USER);
    syslog(LOG_WARNING, "slide show: %s: %s", what, win::WideToUtf8(file).c_str());
}

}  // namespace

COldShowMedia::COldShowMedia(std::function<void()> post) :
    m_post(std::move(post)), m_frames(std::make_shared<media::CFrameMailbox>()) {}

// The graph's threads end with it, before the post they call goes.
COldShowMedia::~COldShowMedia() { Release(); }

bool COldShowMedia::LoadVideo(const std::wstring& file) { return Load(file, Holds::Video); }

bool COldShowMedia::LoadAudio(const std::wstring& file, bool music) {
    return Load(file, music ? Holds::Music : Holds::ItemAudio);
}

bool COldShowMedia::Load(const std::wstring& file, Holds holds) {
    Release();
    m_file = file;
    if (file.empty()) return false;
    auto graph = std::make_unique<media::CMediaGraph>();
    // The notify gets its own copy of the post, so a call from the graph does not reach into this
    // object.
    const std::function<void()> post = m_post;
    graph->SetNotify([post](long) {
        if (post) post();
    });
    const bool video = holds == Holds::Video;
    if (video) {
        m_frames->Clear();
        graph->SetFrameMailbox(m_frames);
    }
    if (FAILED(graph->RenderFile(win::WideToUtf8(file), video))) {
        LogMediaFailure(video ? "the video cannot be played" : "the sound cannot be played", file);
        // An item that cannot play ends at once; music that cannot is silence and the show goes
        // on by its timers.
        if (holds != Holds::Music) {
            // There is no graph to report an end, so this flag stands in for the event. It is set
            // before the post, so that a TakeCompletion made in answer finds it.
            m_failedEnd = true;
            if (m_post) m_post();
        }
        return false;
    }
    m_graph = std::move(graph);
    m_holds = holds;
    if (!video) LogShowSoundOpened(holds == Holds::Music, file);
    return true;
}

HRESULT COldShowMedia::Run() { return RunGraph(m_graph.get()); }
void COldShowMedia::Pause() { PauseGraph(m_graph.get()); }
void COldShowMedia::StopAndRewind() { StopAndRewindGraph(m_graph.get()); }

void COldShowMedia::Release() {
    m_graph.reset();
    m_failedEnd = false;
    m_holds = Holds::Nothing;
}

void COldShowMedia::SeekMusic(int position) {
    if (!m_graph || m_holds != Holds::Music || position < 0) return;
    m_graph->SetPositions(MusicSeekMs(position));
}

void COldShowMedia::SetVolumePercent(int percent) {
    if (m_graph) m_graph->SetVolume(PercentToVolume(percent / 100.0));
}

// Takes one event at most per call. A broken stream counts as the end for a video or an item's
// sound, while broken music is released and gives false.
bool COldShowMedia::TakeCompletion() {
    if (m_failedEnd) {
        m_failedEnd = false;
        return true;
    }
    long code = 0;
    if (!m_graph || m_graph->GetEvent(code) != S_OK) return false;
    if (code == media::EC_COMPLETE) return true;
    if (code != media::EC_ERRORABORT) return false;
    LogMediaFailure("the stream broke off", m_file);
    if (m_holds == Holds::Music) {
        Release();
        return false;
    }
    return true;
}
