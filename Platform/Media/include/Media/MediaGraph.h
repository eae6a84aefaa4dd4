// A media graph over one local file: GStreamer's playbin with the audio sink the settings choose
// and, for a video, an appsink that hands out RGBA frames at the video's own size. It speaks in
// the filter graph's terms the slide shows were written for: Run, Pause, Stop, a state with a
// time-out, absolute positions in milliseconds, a volume in hundredths of a decibel and the
// end-of-stream and error events, fetched one at a time after a notification.
//
// Threads: the notification is called from GStreamer's threads (the one that posts the bus
// message) and must only hand the news on (post an event); frames arrive on the streaming thread
// and wait in a one-slot mailbox of their own. Every other call belongs to one owning thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Win/WinTypes.h"

typedef struct _GstElement GstElement;
typedef struct _GstMessage GstMessage;

namespace media {

// The events the graph reports.
inline constexpr long EC_COMPLETE = 0x01;
inline constexpr long EC_ERRORABORT = 0x03;

// Why a graph could not be built or changed, by the filter graph's numbers.
inline constexpr HRESULT VFW_E_NOT_FOUND = HRESULT(0x80040216u);          // the file is missing
inline constexpr HRESULT VFW_E_CANNOT_RENDER = HRESULT(0x80040218u);      // no decoder for a stream
inline constexpr HRESULT VFW_E_UNKNOWN_FILE_TYPE = HRESULT(0x80040240u);  // no demuxer takes the file
inline constexpr HRESULT VFW_E_NO_VIDEO = HRESULT(0x80040227u);           // a video was asked, none is there
inline constexpr HRESULT VFW_S_STATE_INTERMEDIATE = HRESULT(0x00040237u);
inline constexpr HRESULT E_NOTREADY = HRESULT(0x80070015u);  // no file was rendered
inline constexpr HRESULT E_ABORT = HRESULT(0x80004004u);     // no event within the time-out
inline constexpr HRESULT E_NOINTERFACE = HRESULT(0x80004002u);  // no video stream to measure

enum class FilterState { Stopped = 0, Paused = 1, Running = 2 };

// Silence for SetVolume: this and anything lower.
inline constexpr long kVolumeSilence = -10000;
// The linear factor of a volume in hundredths of a decibel: 10^(v / 2000), 0 at silence.
double VolumeToLinear(long hundredthsOfDecibel);

// One video frame: RGBA, tightly packed rows (width × 4 bytes).
struct VideoFrame {
    int width = 0, height = 0;
    uint64_t sequence = 0;  // counts the frames of a graph from 1
    std::vector<uint8_t> rgba;
};

// The newest frame wins: the streaming thread puts, the render thread takes, under a lock of the
// mailbox's own that neither holds while it decodes or draws.
class CFrameMailbox {
public:
    void Put(VideoFrame&& frame);
    // The frame put since the last Take, if any; the swap keeps the buffers reused.
    bool Take(VideoFrame& out);
    // Forgets a frame not yet taken (a graph closed, a seek).
    void Clear();
    uint64_t Delivered() const;

private:
    mutable std::mutex m_lock;
    VideoFrame m_frame;
    bool m_fresh = false;
    uint64_t m_delivered = 0;
};

// Every graph's audio sink is the one setting of Media/AudioElements.h ("fakesink sync=true" in
// tests, so that a stream runs at its real pace and nothing is heard).

class CMediaGraph {
public:
    using Notify = std::function<void(long eventCode)>;

    CMediaGraph();
    // Stops the graph and waits for its threads: no notification or frame follows.
    ~CMediaGraph();
    CMediaGraph(const CMediaGraph&) = delete;
    CMediaGraph& operator=(const CMediaGraph&) = delete;

    // Set before RenderFile. The notification runs on a GStreamer thread for each event queued.
    void SetNotify(Notify notify);
    // Where video frames go; without one a video graph keeps its own.
    void SetFrameMailbox(std::shared_ptr<CFrameMailbox> mailbox);
    std::shared_ptr<CFrameMailbox> FrameMailbox() const { return m_frames; }

    // Builds the graph for the local file and waits (at most `timeoutMs`) until it is ready to
    // play, stopped at the start. With `wantVideo` a file without a video stream fails. Once.
    HRESULT RenderFile(const std::filesystem::path& path, bool wantVideo, int timeoutMs = 5000);
    bool IsRendered() const { return m_pipeline != nullptr; }
    bool HasVideo() const { return m_hasVideo; }

    HRESULT Run();
    HRESULT Pause();
    // Stopped keeps the position, as the filter graph does.
    HRESULT Stop();
    // S_OK with the state reached, or VFW_S_STATE_INTERMEDIATE when the change has not ended
    // within the time-out.
    HRESULT GetState(int timeoutMs, FilterState& state);
    // Absolute position from the start; the stop position stays.
    HRESULT SetPositions(int64_t ms);
    HRESULT GetCurrentPosition(int64_t& ms);
    HRESULT GetDuration(int64_t& ms);
    HRESULT GetVideoSize(int& width, int& height);
    // Hundredths of a decibel, 0 full, kVolumeSilence and below silent.
    HRESULT SetVolume(long hundredthsOfDecibel);
    // The linear volume the graph plays at (0 when silent).
    double GetLinearVolume() const;
    // One queued event: S_OK with its code, else E_ABORT when none came within the time-out.
    HRESULT GetEvent(long& code, int timeoutMs = 0);

    // The bus's handler, on the thread that posts the message.
    void OnBusMessage(GstMessage* message);

private:
    void Queue(long code);

    GstElement* m_pipeline = nullptr;
    GstElement* m_videoSink = nullptr;
    bool m_hasVideo = false;
    bool m_stopped = true;
    Notify m_notify;
    std::shared_ptr<CFrameMailbox> m_frames;
    int m_width = 0, m_height = 0;

    // The queue and what the bus tells RenderFile while it waits.
    mutable std::mutex m_eventLock;
    std::condition_variable m_eventCame;
    std::deque<long> m_events;
    bool m_rendering = false;  // the bus's errors answer RenderFile, not the notification
    HRESULT m_renderError = S_OK;
    bool m_prerolled = false;
};

}  // namespace media
