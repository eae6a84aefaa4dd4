/*
 * Chooses the audio sink and capture source, and supplies the GStreamer start-up, PCM caps,
 * pipeline teardown and notification helpers that capture and playback build on. A description set
 * in the program wins over the environment variable, and setting an empty one hands the choice
 * back to it. The two settings share one mutex. The event helpers keep no state, so a caller must
 * guard its own position list while they read it.
 */
#include "Media/AudioElements.h"

#include <cstdlib>
#include <mutex>

#include "GstSupport.h"

namespace media {
namespace {

std::mutex settingsMutex;
std::string sinkSetting, sourceSetting;

std::string FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

std::string AudioSinkDescription() {
    std::lock_guard lock(settingsMutex);
    if (!sinkSetting.empty()) return sinkSetting;
    std::string value = FromEnvironment("LUMVUE_AUDIO_SINK");
    return value.empty() ? "autoaudiosink" : value;
}

void SetAudioSinkDescription(const std::string& description) {
    std::lock_guard lock(settingsMutex);
    sinkSetting = description;
}

std::string CaptureSourceDescription() {
    std::lock_guard lock(settingsMutex);
    if (!sourceSetting.empty()) return sourceSetting;
    return FromEnvironment("LUMVUE_CAPTURE_SOURCE");
}

void SetCaptureSourceDescription(const std::string& description) {
    std::lock_guard lock(settingsMutex);
    sourceSetting = description;
}

bool StartGstreamer(std::string* error) {
    static std::once_flag once;
    static bool started = false;
    static std::string failure;
    // Concurrent callers wait here for the first attempt and share its outcome. A failed start is
    // not tried again; its message is kept for later callers.
    std::call_once(once, [] {
        GError* gerror = nullptr;
        started = gst_init_check(nullptr, nullptr, &gerror);
        if (!started) failure = gerror ? gerror->message : "GStreamer cannot start";
        if (gerror) g_error_free(gerror);
    });
    if (!started && error) *error = failure;
    return started;
}

GstElement* MakeAudioSink(std::string* error) {
    if (!StartGstreamer(error)) return nullptr;
    GError* gerror = nullptr;
    // TRUE ghosts the bin's unlinked pad, so the bin can be linked like a single sink element.
    GstElement* sink = gst_parse_bin_from_description(AudioSinkDescription().c_str(), TRUE, &gerror);
    // The parser can return a bin and still report an error; such a bin is dropped.
    if (!sink || gerror) {
        if (error) *error = gerror ? gerror->message : "no audio sink";
        if (gerror) g_error_free(gerror);
        if (sink) gst_object_unref(sink);
        return nullptr;
    }
    return sink;
}

bool CanMakeAudioSink(std::string* error) {
    GstElement* sink = MakeAudioSink(error);
    if (!sink) return false;
    // Taking the floating reference and releasing it frees the trial element.
    gst_object_unref(gst_object_ref_sink(sink));
    return true;
}

GstCaps* PcmCaps(const WAVEFORMATEX& format) {
    // The upper bound on the rate also keeps the conversion to int below in range.
    if (format.wFormatTag != WAVE_FORMAT_PCM || (format.nChannels != 1 && format.nChannels != 2) ||
        (format.wBitsPerSample != 8 && format.wBitsPerSample != 16) || format.nSamplesPerSec == 0 ||
        format.nSamplesPerSec > 1000000)
        return nullptr;
    return gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, format.wBitsPerSample == 8 ? "U8" : "S16LE",
                               "layout", G_TYPE_STRING, "interleaved", "rate", G_TYPE_INT, int(format.nSamplesPerSec),
                               "channels", G_TYPE_INT, int(format.nChannels), nullptr);
}

void EndPipeline(GstElement* pipeline) {
    if (!pipeline) return;
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
}

std::vector<EventPtr> StopEvents(const std::vector<NotifyPosition>& positions) {
    std::vector<EventPtr> events;
    for (const NotifyPosition& n : positions)
        if (n.offset == kNotifyOnStop && n.event) events.push_back(n.event);
    return events;
}

void AddEventsWithin(const std::vector<NotifyPosition>& positions, uint32_t start, uint32_t bytes,
                     std::vector<EventPtr>& events) {
    // Testing offset >= start first keeps the unsigned subtraction from wrapping. With start 900
    // and bytes 100, offsets 900 to 999 match and 1000 does not.
    for (const NotifyPosition& n : positions)
        if (n.offset != kNotifyOnStop && n.offset >= start && n.offset - start < bytes && n.event)
            events.push_back(n.event);
}

void FireEvents(const std::vector<EventPtr>& events) {
    for (const EventPtr& event : events) event->Signal();
}

}  // namespace media
