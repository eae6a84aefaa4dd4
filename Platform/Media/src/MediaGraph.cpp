/*
 * Plays one media file through playbin and passes its newest video picture and its events to the
 * caller. RenderFile must succeed first: it builds the pipeline, brings it to paused and records
 * what the control and query methods rely on. Streaming threads put pictures into the
 * CFrameMailbox, while bus messages reach OnBusMessage on the thread that posts them and either
 * settle a running RenderFile or are queued for GetEvent. m_eventLock guards the event queue and
 * the rendering flags; the mailbox has a lock of its own.
 */
#include "Media/MediaGraph.h"

#include "GstSupport.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace media {

namespace {

// playbin's flags (GstPlayFlags, which only the plug-in defines).
constexpr guint kPlayVideo = 1u << 0;
constexpr guint kPlayText = 1u << 2;
constexpr guint kPlayVis = 1u << 3;

// What a bus error means for a graph that is being built.
HRESULT CodeOfError(const GError* error) {
    if (!error) return E_FAIL;
    // Error codes are numbered separately in each domain, so the domain has to be compared before
    // the code.
    if (error->domain == GST_RESOURCE_ERROR &&
        (error->code == GST_RESOURCE_ERROR_NOT_FOUND || error->code == GST_RESOURCE_ERROR_OPEN_READ))
        return VFW_E_NOT_FOUND;
    if (error->domain == GST_STREAM_ERROR) {
        switch (error->code) {
        case GST_STREAM_ERROR_TYPE_NOT_FOUND:
        case GST_STREAM_ERROR_WRONG_TYPE:
        case GST_STREAM_ERROR_DEMUX:
        case GST_STREAM_ERROR_FORMAT: return VFW_E_UNKNOWN_FILE_TYPE;
        case GST_STREAM_ERROR_CODEC_NOT_FOUND:
        case GST_STREAM_ERROR_DECODE: return VFW_E_CANNOT_RENDER;
        default: break;
        }
    }
    if (error->domain == GST_CORE_ERROR && error->code == GST_CORE_ERROR_MISSING_PLUGIN) return VFW_E_CANNOT_RENDER;
    return E_FAIL;
}

// Copies a sample into frame and leaves frame as it was when the caps, the size or the buffer do
// not fit. A 640 by 480 picture needs 640 * 480 * 4 = 1228800 bytes, and a shorter buffer is
// refused. The limit of 16384 a side bounds the copy at 2^30 bytes.
bool FrameOfSample(GstSample* sample, VideoFrame& frame) {
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (!caps || !buffer || gst_caps_get_size(caps) == 0) return false;
    const GstStructure* s = gst_caps_get_structure(caps, 0);
    int width = 0, height = 0;
    if (!gst_structure_get_int(s, "width", &width) || !gst_structure_get_int(s, "height", &height)) return false;
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return false;
    const size_t bytes = size_t(width) * size_t(height) * 4;
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return false;
    // RGBA rows need no padding to four bytes, so the buffer is the packed picture.
    const bool whole = map.size >= bytes;
    if (whole) {
        frame.width = width;
        frame.height = height;
        frame.rgba.resize(bytes);
        std::memcpy(frame.rgba.data(), map.data, bytes);
    }
    gst_buffer_unmap(buffer, &map);
    return whole;
}

GstFlowReturn Deliver(GstAppSink* sink, bool preroll, void* data) {
    auto* mailbox = static_cast<CFrameMailbox*>(data);
    GstSample* sample = preroll ? gst_app_sink_pull_preroll(sink) : gst_app_sink_pull_sample(sink);
    // A missing or unusable sample is passed over with GST_FLOW_OK, so it does not end the stream.
    if (!sample) return GST_FLOW_OK;
    // Decoded into a frame of our own before the mailbox's lock is taken.
    VideoFrame frame;
    if (FrameOfSample(sample, frame)) mailbox->Put(std::move(frame));
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

GstFlowReturn OnSample(GstAppSink* sink, gpointer data) { return Deliver(sink, false, data); }
GstFlowReturn OnPreroll(GstAppSink* sink, gpointer data) { return Deliver(sink, true, data); }

}  // namespace

// Turns hundredths of a decibel into a linear factor: -2000 is -20 dB and gives 10^-1 = 0.1.
// Values at or below kVolumeSilence are fully silent, and values from 0 up give full volume.
double VolumeToLinear(long v) {
    if (v <= kVolumeSilence) return 0.0;
    if (v >= 0) return 1.0;
    return std::pow(10.0, double(v) / 2000.0);
}

// ---- the mailbox

void CFrameMailbox::Put(VideoFrame&& frame) {
    std::lock_guard hold(m_lock);
    // Each picture is numbered, even one that is replaced before it is taken, so a gap in the
    // sequence shows the reader that pictures were skipped.
    frame.sequence = ++m_delivered;
    // The swap moves the previous picture into the caller's object, so its memory is freed there,
    // after the lock is released.
    std::swap(m_frame, frame);
    m_fresh = true;
}

bool CFrameMailbox::Take(VideoFrame& out) {
    std::lock_guard hold(m_lock);
    if (!m_fresh) return false;
    // The caller's old picture ends up in the mailbox, where the cleared m_fresh keeps it from
    // being handed out again.
    std::swap(out, m_frame);
    m_fresh = false;
    return true;
}

// Only withdraws a waiting picture; the delivery count and the numbering go on.
void CFrameMailbox::Clear() {
    std::lock_guard hold(m_lock);
    m_fresh = false;
}

uint64_t CFrameMailbox::Delivered() const {
    std::lock_guard hold(m_lock);
    return m_delivered;
}

// ---- the graph

// GStreamer starts once for the layer; where it cannot, RenderFile finds no playbin and says so.
CMediaGraph::CMediaGraph() { StartGstreamer(nullptr); }

CMediaGraph::~CMediaGraph() {
    if (!m_pipeline) return;
    // NULL joins the streaming threads: no frame or notification comes after it.
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    if (GstBus* bus = gst_element_get_bus(m_pipeline)) {
        // The handler holds a plain pointer to this graph, so it is removed before the graph goes.
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
    }
    gst_object_unref(m_pipeline);
    // This reference is the graph's own, taken in RenderFile besides the one playbin holds.
    if (m_videoSink) gst_object_unref(m_videoSink);
}

// The callback runs on the thread that posted the message, so set it before RenderFile starts any.
void CMediaGraph::SetNotify(Notify notify) { m_notify = std::move(notify); }
// Belongs before RenderFile, which gives the video sink a plain pointer to the mailbox; m_frames
// is what keeps it alive.
void CMediaGraph::SetFrameMailbox(std::shared_ptr<CFrameMailbox> mailbox) { m_frames = std::move(mailbox); }

namespace {

// Nobody pops these buses: every message is handled where it is posted and dropped.
GstBusSyncReply SyncHandler(GstBus*, GstMessage* message, gpointer data) {
    static_cast<CMediaGraph*>(data)->OnBusMessage(message);
    return GST_BUS_DROP;
}

}  // namespace

void CMediaGraph::OnBusMessage(GstMessage* message) {
    CMediaGraph* self = this;
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS: self->Queue(EC_COMPLETE); break;
    case GST_MESSAGE_ERROR: {
        GError* error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        const HRESULT code = CodeOfError(error);
        if (error) g_error_free(error);
        bool rendering;
        {
            // While RenderFile is at work an error becomes its result, and the first one counts.
            // Afterwards an error is reported as the event EC_ERRORABORT.
            std::lock_guard hold(self->m_eventLock);
            rendering = self->m_rendering;
            if (rendering && self->m_renderError == S_OK) self->m_renderError = code;
        }
        if (rendering) self->m_eventCame.notify_all();
        else self->Queue(EC_ERRORABORT);
        break;
    }
    case GST_MESSAGE_ASYNC_DONE:
        // Only the report of the pipeline itself means that the whole graph has prerolled.
        if (GST_MESSAGE_SRC(message) == GST_OBJECT(self->m_pipeline)) {
            {
                std::lock_guard hold(self->m_eventLock);
                self->m_prerolled = true;
            }
            self->m_eventCame.notify_all();
        }
        break;
    default: break;
    }
}

void CMediaGraph::Queue(long code) {
    {
        std::lock_guard hold(m_eventLock);
        m_events.push_back(code);
    }
    m_eventCame.notify_all();
    // Called without the lock, so the callback may fetch the event through GetEvent straight away.
    if (m_notify) m_notify(code);
}

// Works once per graph: a further call fails while a pipeline exists. A failed call leaves no
// pipeline behind, so another file can be tried. The wait for the preroll lasts at most timeoutMs.
HRESULT CMediaGraph::RenderFile(const std::filesystem::path& path, bool wantVideo, int timeoutMs) {
    if (m_pipeline) return E_FAIL;
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) return VFW_E_NOT_FOUND;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) return VFW_E_NOT_FOUND;
    GError* uriError = nullptr;
    gchar* uri = gst_filename_to_uri(absolute.c_str(), &uriError);
    if (!uri) {
        if (uriError) g_error_free(uriError);
        return VFW_E_NOT_FOUND;
    }

    GstElement* pipeline = gst_element_factory_make("playbin", nullptr);
    if (!pipeline) {
        g_free(uri);
        return VFW_E_CANNOT_RENDER;
    }
    m_pipeline = GST_ELEMENT(gst_object_ref_sink(pipeline));
    g_object_set(m_pipeline, "uri", uri, nullptr);
    g_free(uri);

    // Without a sink from here, playbin is left to choose its own.
    if (GstElement* audioSink = MakeAudioSink(nullptr)) g_object_set(m_pipeline, "audio-sink", audioSink, nullptr);

    // The flags are read first and changed bit by bit, so playbin's other defaults stay in force.
    guint flags = 0;
    g_object_get(m_pipeline, "flags", &flags, nullptr);
    flags &= ~(kPlayText | kPlayVis);
    if (wantVideo) {
        if (!m_frames) m_frames = std::make_shared<CFrameMailbox>();
        m_videoSink = GST_ELEMENT(gst_object_ref_sink(gst_element_factory_make("appsink", nullptr)));
        GstCaps* caps = gst_caps_from_string("video/x-raw,format=RGBA");
        // One buffer, the newest: a slow renderer drops frames instead of holding the stream.
        g_object_set(m_videoSink, "caps", caps, "max-buffers", 1u, "drop", TRUE, "sync", TRUE, nullptr);
        gst_caps_unref(caps);
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = OnSample;
        callbacks.new_preroll = OnPreroll;
        gst_app_sink_set_callbacks(GST_APP_SINK(m_videoSink), &callbacks, m_frames.get(), nullptr);
        g_object_set(m_pipeline, "video-sink", m_videoSink, nullptr);
    } else {
        // An annotation or music never opens a window of the toolkit's own.
        flags &= ~kPlayVideo;
    }
    g_object_set(m_pipeline, "flags", flags, nullptr);

    {
        // Set before the state change, because messages can arrive from other threads before
        // gst_element_set_state returns.
        std::lock_guard hold(m_eventLock);
        m_rendering = true;
        m_renderError = S_OK;
        m_prerolled = false;
    }
    GstBus* bus = gst_element_get_bus(m_pipeline);
    gst_bus_set_sync_handler(bus, SyncHandler, this, nullptr);
    gst_object_unref(bus);

    HRESULT result = S_OK;
    // Going to PAUSED makes the pipeline open the file, find its streams and decode the first
    // data, which is where errors of the file show.
    const GstStateChangeReturn change = gst_element_set_state(m_pipeline, GST_STATE_PAUSED);
    {
        std::unique_lock hold(m_eventLock);
        if (change == GST_STATE_CHANGE_FAILURE) {
            result = m_renderError != S_OK ? m_renderError : E_FAIL;
        } else if (change == GST_STATE_CHANGE_ASYNC) {
            // The condition is tested before sleeping, so a message that came between the state
            // change and this lock is not missed. An error outranks a finished preroll, and a
            // timeout with neither gives E_FAIL.
            m_eventCame.wait_for(hold, std::chrono::milliseconds(timeoutMs),
                                 [&] { return m_prerolled || m_renderError != S_OK; });
            if (m_renderError != S_OK) result = m_renderError;
            else if (!m_prerolled) result = E_FAIL;
        } else if (m_renderError != S_OK) {
            result = m_renderError;
        }
    }
    if (SUCCEEDED(result)) {
        gint videos = 0, audios = 0;
        // The stream counts are known only after the preroll. A file without the wanted kind of
        // stream fails even though it opened.
        g_object_get(m_pipeline, "n-video", &videos, "n-audio", &audios, nullptr);
        if (wantVideo && videos == 0) result = VFW_E_NO_VIDEO;
        else if (!wantVideo && audios == 0) result = VFW_E_CANNOT_RENDER;
        m_hasVideo = wantVideo && videos > 0;
    }
    if (m_hasVideo) {
        // The sink's current caps hold the negotiated picture size, which GetVideoSize returns
        // later without asking the pipeline.
        if (GstPad* pad = gst_element_get_static_pad(m_videoSink, "sink")) {
            if (GstCaps* caps = gst_pad_get_current_caps(pad)) {
                const GstStructure* s = gst_caps_get_structure(caps, 0);
                gst_structure_get_int(s, "width", &m_width);
                gst_structure_get_int(s, "height", &m_height);
                gst_caps_unref(caps);
            }
            gst_object_unref(pad);
        }
    }
    if (FAILED(result)) {
        // Still rendering until the threads are gone: a second element's error is part of this
        // failure, never an event.
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        bus = gst_element_get_bus(m_pipeline);
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
        gst_object_unref(m_pipeline);
        m_pipeline = nullptr;
        if (m_videoSink) gst_object_unref(m_videoSink);
        m_videoSink = nullptr;
        m_hasVideo = false;
        std::lock_guard hold(m_eventLock);
        // An end of stream queued during the failed attempt must not be read as an event of the
        // next one.
        m_events.clear();
        m_rendering = false;
        return result;
    }
    {
        std::lock_guard hold(m_eventLock);
        m_rendering = false;
    }
    // The pipeline is paused at this point, but the caller is to see a stopped graph until Run or
    // Pause.
    m_stopped = true;
    return S_OK;
}

namespace {

HRESULT ResultOf(GstStateChangeReturn change) {
    return change == GST_STATE_CHANGE_FAILURE ? E_FAIL : S_OK;
}

}  // namespace

HRESULT CMediaGraph::Run() {
    if (!m_pipeline) return E_NOTREADY;
    m_stopped = false;
    return ResultOf(gst_element_set_state(m_pipeline, GST_STATE_PLAYING));
}

HRESULT CMediaGraph::Pause() {
    if (!m_pipeline) return E_NOTREADY;
    m_stopped = false;
    return ResultOf(gst_element_set_state(m_pipeline, GST_STATE_PAUSED));
}

HRESULT CMediaGraph::Stop() {
    if (!m_pipeline) return E_NOTREADY;
    // Paused keeps the decoders and the position, as a stopped filter graph keeps its filters.
    m_stopped = true;
    return ResultOf(gst_element_set_state(m_pipeline, GST_STATE_PAUSED));
}

// PAUSED stands for both paused and stopped, and m_stopped tells them apart. A negative timeout
// counts as zero and only looks at the present state.
HRESULT CMediaGraph::GetState(int timeoutMs, FilterState& state) {
    state = FilterState::Stopped;
    if (!m_pipeline) return E_NOTREADY;
    GstState current = GST_STATE_NULL, pending = GST_STATE_VOID_PENDING;
    const GstStateChangeReturn change = gst_element_get_state(
        m_pipeline, &current, &pending, GstClockTime(std::max(timeoutMs, 0)) * GST_MSECOND);
    // During an unfinished change the state being headed for is shown: on the way from PAUSED to
    // PLAYING the answer is Running, with VFW_S_STATE_INTERMEDIATE as the result.
    const GstState shown = change == GST_STATE_CHANGE_ASYNC && pending != GST_STATE_VOID_PENDING ? pending : current;
    if (shown == GST_STATE_PLAYING) state = FilterState::Running;
    else if (shown == GST_STATE_PAUSED && !m_stopped) state = FilterState::Paused;
    if (change == GST_STATE_CHANGE_FAILURE) return E_FAIL;
    return change == GST_STATE_CHANGE_ASYNC ? VFW_S_STATE_INTERMEDIATE : S_OK;
}

HRESULT CMediaGraph::SetPositions(int64_t ms) {
    if (!m_pipeline) return E_NOTREADY;
    if (ms < 0) return E_INVALIDARG;
    // FLUSH drops the data already queued, so the jump takes effect at once; ACCURATE asks for the
    // exact time instead of a nearby key frame. 1500 ms are passed as 1500000000 ns.
    const gboolean sought = gst_element_seek_simple(m_pipeline, GST_FORMAT_TIME,
                                                    GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                                    gint64(ms) * GST_MSECOND);
    return sought ? S_OK : E_FAIL;
}

namespace {

HRESULT QueryTime(GstElement* pipeline, gboolean (*query)(GstElement*, GstFormat, gint64*), int64_t& ms) {
    ms = 0;
    gint64 time = 0;
    if (!pipeline || !query(pipeline, GST_FORMAT_TIME, &time)) return E_FAIL;
    // The division cuts off the rest, so 1999999 ns read as 1 ms.
    ms = time / gint64(GST_MSECOND);
    return S_OK;
}

}  // namespace

HRESULT CMediaGraph::GetCurrentPosition(int64_t& ms) { return QueryTime(m_pipeline, gst_element_query_position, ms); }
HRESULT CMediaGraph::GetDuration(int64_t& ms) { return QueryTime(m_pipeline, gst_element_query_duration, ms); }

HRESULT CMediaGraph::GetVideoSize(int& width, int& height) {
    width = m_width;
    height = m_height;
    return m_hasVideo ? S_OK : E_NOINTERFACE;
}

HRESULT CMediaGraph::SetVolume(long v) {
    if (!m_pipeline) return E_NOTREADY;
    // The scale only attenuates: 0 is full volume, and positive values are refused here although
    // VolumeToLinear would take them as full.
    if (v > 0) return E_INVALIDARG;
    g_object_set(m_pipeline, "volume", VolumeToLinear(v), nullptr);
    return S_OK;
}

double CMediaGraph::GetLinearVolume() const {
    if (!m_pipeline) return 0.0;
    gdouble volume = 0;
    g_object_get(m_pipeline, "volume", &volume, nullptr);
    return volume;
}

// Takes the oldest event off the queue. With none in time it returns E_ABORT and leaves code
// untouched; a timeout of zero or less does not wait.
HRESULT CMediaGraph::GetEvent(long& code, int timeoutMs) {
    std::unique_lock hold(m_eventLock);
    if (m_events.empty() && timeoutMs > 0)
        m_eventCame.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] { return !m_events.empty(); });
    if (m_events.empty()) return E_ABORT;
    code = m_events.front();
    m_events.pop_front();
    return S_OK;
}

}  // namespace media
