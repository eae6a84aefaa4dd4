/*
 * Records PCM audio into a ring buffer from a GStreamer source or a built-in tone, and signals
 * events as the write cursor passes set positions. A device goes from Open through CreateBuffer
 * and an optional SetNotifications to Start; NewSample or Feed then hands bytes to Deliver until
 * Stop or, without looping, until the buffer is full. One mutex guards the buffer and the capture
 * state, and the capture threads take it too. Pipelines and threads are therefore taken out of
 * State under the lock and ended after it is released.
 */
#include "Media/CaptureDevice.h"

#include <gst/app/gstappsink.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "GstSupport.h"
#include "Media/AudioElements.h"
#include "Win/TextCodec.h"

namespace media {

namespace {

// A device's identifier: the path the sound server gives it, else its name.
std::string DeviceId(GstDevice* device) {
    std::string id;
    if (GstStructure* properties = gst_device_get_properties(device)) {
        for (const char* key : {"object.path", "device.string", "node.name"}) {
            if (const char* value = gst_structure_get_string(properties, key)) {
                id = value;
                break;
            }
        }
        gst_structure_free(properties);
    }
    if (id.empty()) {
        gchar* name = gst_device_get_display_name(device);
        id = name ? name : "";
        g_free(name);
    }
    return id;
}

// Visits each audio source the system reports, or none when the monitor does not start. The
// references belong to the list freed below, so a visitor that keeps a device must take its own.
template <class Visit>
void EachSystemDevice(Visit visit) {
    GstDeviceMonitor* monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(monitor, "Audio/Source", nullptr);
    if (gst_device_monitor_start(monitor)) {
        GList* devices = gst_device_monitor_get_devices(monitor);
        for (GList* item = devices; item; item = item->next) visit(GST_DEVICE(item->data));
        g_list_free_full(devices, gst_object_unref);
        gst_device_monitor_stop(monitor);
    }
    gst_object_unref(monitor);
}

// -1: not set here, the environment decides.
std::atomic<int> fakeSelected{-1};

// nBlockAlign must agree with the other fields, because ToneFrames sizes its output by it but
// writes by channels and bits. For 16-bit stereo it is 2 * (16 / 8) = 4.
bool FakeFormat(const WAVEFORMATEX& f) {
    return f.wFormatTag == WAVE_FORMAT_PCM && (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) &&
           (f.nChannels == 1 || f.nChannels == 2) && f.nSamplesPerSec >= 8000 && f.nSamplesPerSec <= 48000 &&
           f.nBlockAlign == f.nChannels * (f.wBitsPerSample / 8);
}

// Frames [first, first + count) of the fake device's 1000 Hz tone in `format`.
void ToneFrames(const WAVEFORMATEX& format, uint64_t first, uint64_t count, std::vector<uint8_t>& out) {
    out.resize(size_t(count) * format.nBlockAlign);
    uint8_t* at = out.data();
    for (uint64_t n = first; n < first + count; ++n) {
        // Reducing n modulo the rate keeps the numbers small in long captures without a jump in
        // the tone, since 1000 whole cycles fit in a second. At 8000 Hz, frame 2 has phase 0.25,
        // the sine's peak: 224 in 8 bits, 12000 in 16.
        const double phase = double(n % format.nSamplesPerSec) * 1000.0 / format.nSamplesPerSec;
        const double v = std::sin(2.0 * M_PI * (phase - std::floor(phase)));
        for (WORD c = 0; c < format.nChannels; ++c) {
            if (format.wBitsPerSample == 8) {
                *at++ = uint8_t(std::lround(128.0 + 96.0 * v));
            } else {
                const int16_t sample = int16_t(std::lround(12000.0 * v));
                std::memcpy(at, &sample, 2);
                at += 2;
            }
        }
    }
}

}  // namespace

void SetFakeCaptureDevice(bool on) { fakeSelected = on ? 1 : 0; }

bool FakeCaptureDeviceSelected() {
    const int selected = fakeSelected;
    // A choice made through SetFakeCaptureDevice outranks the environment.
    if (selected >= 0) return selected == 1;
    const char* variable = std::getenv("LUMVUE_FAKE_CAPTURE");
    return variable && std::strcmp(variable, "1") == 0;
}

// The empty id stands for the default device. The system's own devices are left out when the fake
// device or a configured source is selected, and Open refuses non-empty ids in the same cases.
std::vector<CaptureDeviceInfo> ListCaptureDevices() {
    std::vector<CaptureDeviceInfo> list;
    if (FakeCaptureDeviceSelected()) return {{"", L"Default capture device"}};
    if (!StartGstreamer(nullptr)) return list;
    list.push_back({"", L"Default capture device"});
    if (!CaptureSourceDescription().empty()) return list;
    EachSystemDevice([&](GstDevice* device) {
        gchar* name = gst_device_get_display_name(device);
        list.push_back({DeviceId(device), win::Utf8ToWide(name ? name : "")});
        g_free(name);
    });
    return list;
}

// What the device shares with its capture threads. NewSample and Feed work on a plain pointer to
// it, so both must have ended before it is destroyed; the device's destructor sees to that through
// Stop.
struct CCaptureDevice::State {
    std::string id;
    GstDevice* device = nullptr;  // null for the default device
    GstCaps* deviceCaps = nullptr;

    // Guarded by `mutex`: the buffer, the cursors, the notifications and the pipeline's state.
    mutable std::mutex mutex;
    WAVEFORMATEX format{};
    std::vector<uint8_t> buffer;
    uint32_t cursor = 0;
    bool capturing = false, looping = false;
    std::vector<NotifyPosition> notifications;
    GstElement* pipeline = nullptr;
    bool fake = false;            // the fake device: no GStreamer, a thread of our own
    std::thread feeder;           // its capture thread while one runs or until joined
    std::condition_variable wake;  // ends the feeder's wait at a stop

    ~State() {
        if (feeder.joinable()) feeder.join();
        if (deviceCaps) gst_caps_unref(deviceCaps);
        if (device) gst_object_unref(device);
    }

    // A chosen system device makes its own element; otherwise the configured description is
    // parsed, or autoaudiosrc when there is none. TRUE ghosts the unlinked pad, which gives the
    // bin the src pad that Open queries and Start links.
    GstElement* MakeSource(std::string* error) const {
        if (device) return gst_device_create_element(device, nullptr);
        std::string description = CaptureSourceDescription();
        if (description.empty()) description = "autoaudiosrc";
        GError* gerror = nullptr;
        GstElement* source = gst_parse_bin_from_description(description.c_str(), TRUE, &gerror);
        if (gerror) {
            if (error) *error = gerror->message;
            g_error_free(gerror);
            if (source) gst_object_unref(gst_object_ref_sink(source));
            return nullptr;
        }
        return source;
    }

    // Copies captured bytes into the buffer at the cursor, collecting the events passed; true when
    // a buffer captured once has filled (the rest is dropped). The caller holds `mutex`.
    bool Deliver(const uint8_t* data, size_t bytes, std::vector<EventPtr>& fire) {
        const uint32_t size = uint32_t(buffer.size());
        size_t done = 0;
        // Each pass copies at most up to the end of the ring, so a wrap takes a second pass. With
        // a 1000-byte buffer, the cursor at 900 and 300 new bytes, 100 go to 900 and, when
        // looping, 200 to 0, which leaves the cursor at 200. Without looping those 200 are dropped
        // and the cursor rests at 0.
        while (capturing && done < bytes && size) {
            const uint32_t start = cursor;
            const uint32_t n = uint32_t(std::min<size_t>(bytes - done, size - start));
            std::copy_n(data + done, n, buffer.data() + start);
            AddEventsWithin(notifications, start, n, fire);
            done += n;
            cursor = start + n;
            if (cursor == size) {
                cursor = 0;
                if (!looping) {
                    capturing = false;
                    for (const EventPtr& e : StopEvents(notifications)) fire.push_back(e);
                    return true;
                }
            }
        }
        return false;
    }

    // Runs on the capture pipeline's streaming thread.
    static GstFlowReturn NewSample(GstAppSink* sink, gpointer user) {
        auto* s = static_cast<State*>(user);
        GstSample* sample = gst_app_sink_pull_sample(sink);
        if (!sample) return GST_FLOW_EOS;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        GstMapInfo map;
        std::vector<EventPtr> fire;
        bool full = false;
        if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            std::lock_guard lock(s->mutex);
            full = s->Deliver(map.data, map.size, fire);
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
        // Signalled after the lock is released, so a woken thread can read the cursor or lock the
        // buffer at once.
        FireEvents(fire);
        return full ? GST_FLOW_EOS : GST_FLOW_OK;
    }

    // The fake device's capture thread: every 10 ms the tone's frames that are due since the
    // start go into the buffer, until a stop or a buffer captured once is full.
    void Feed() {
        const auto start = std::chrono::steady_clock::now();
        uint64_t delivered = 0;
        std::vector<uint8_t> chunk;
        std::unique_lock lock(mutex);
        while (capturing) {
            // The wait releases the mutex, which lets Stop, GetCursors and Lock in; Stop's
            // notification cuts it short.
            wake.wait_for(lock, std::chrono::milliseconds(10), [this] { return !capturing; });
            if (!capturing) break;
            const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(
                std::chrono::steady_clock::now() - start);
            // The count comes from the whole elapsed time, so late wake-ups and rounding do not
            // add up. At 8000 Hz, 25 ms make 25000 * 8000 / 1000000 = 200 frames; with 80
            // delivered, 120 follow.
            const uint64_t due = uint64_t(elapsed.count()) * format.nSamplesPerSec / 1000000;
            if (due <= delivered) continue;
            ToneFrames(format, delivered, due - delivered, chunk);
            delivered = due;
            std::vector<EventPtr> fire;
            Deliver(chunk.data(), chunk.size(), fire);
            lock.unlock();
            FireEvents(fire);
            lock.lock();
        }
    }

    // The ended fake capture thread, to be joined off the lock.
    std::thread TakeFeeder() { return std::move(feeder); }

    GstElement* TakePipeline() {
        GstElement* old = pipeline;
        pipeline = nullptr;
        return old;
    }

};

// The empty id selects the default device; any other must equal the DeviceId of a system device.
// The caps are settled here because CanCapture judges formats by them.
std::unique_ptr<CCaptureDevice> CCaptureDevice::Open(const std::string& id, std::string* error) {
    if (FakeCaptureDeviceSelected()) {
        if (!id.empty()) {
            if (error) *error = "no such capture device";
            return nullptr;
        }
        std::unique_ptr<CCaptureDevice> device(new CCaptureDevice);
        device->state_ = std::make_shared<State>();
        device->state_->fake = true;
        return device;
    }
    if (!StartGstreamer(error)) return nullptr;
    std::unique_ptr<CCaptureDevice> device(new CCaptureDevice);
    device->state_ = std::make_shared<State>();
    State& s = *device->state_;
    s.id = id;
    if (!id.empty()) {
        if (!CaptureSourceDescription().empty()) {
            if (error) *error = "no such capture device";
            return nullptr;
        }
        EachSystemDevice([&](GstDevice* found) {
            // The first match is kept with a reference of its own, since the list's references go
            // when the visit ends.
            if (!s.device && DeviceId(found) == id) s.device = GST_DEVICE(gst_object_ref(found));
        });
        if (!s.device) {
            if (error) *error = "no such capture device";
            return nullptr;
        }
        s.deviceCaps = gst_device_get_caps(s.device);
    }
    if (!s.deviceCaps) {
        // The source element's own answer, as it stands ready.
        GstElement* source = s.MakeSource(error);
        if (!source) return nullptr;
        gst_object_ref_sink(source);
        gst_element_set_state(source, GST_STATE_READY);
        if (GstPad* pad = gst_element_get_static_pad(source, "src")) {
            s.deviceCaps = gst_pad_query_caps(pad, nullptr);
            gst_object_unref(pad);
        }
        gst_element_set_state(source, GST_STATE_NULL);
        gst_object_unref(source);
    }
    if (!s.deviceCaps) {
        if (error) *error = "the capture source has no output";
        return nullptr;
    }
    return device;
}

CCaptureDevice::~CCaptureDevice() {
    if (state_) ReleaseBuffer();
}

// One format common to the request and the device's caps is enough. The converters that Start adds
// do not widen this answer.
bool CCaptureDevice::CanCapture(const WAVEFORMATEX& format) const {
    if (state_->fake) return FakeFormat(format);
    GstCaps* caps = PcmCaps(format);
    if (!caps) return false;
    const bool can = state_->deviceCaps && gst_caps_can_intersect(caps, state_->deviceCaps);
    gst_caps_unref(caps);
    return can;
}

// Replaces the buffer; the old one is gone even when the new request is refused. The size must be
// a whole number of frames: with 16-bit stereo, nBlockAlign 4, 4096 bytes pass and 4098 do not.
bool CCaptureDevice::CreateBuffer(const WAVEFORMATEX& format, uint32_t size) {
    ReleaseBuffer();
    if (!CanCapture(format) || format.nBlockAlign != format.nChannels * (format.wBitsPerSample / 8) || size == 0 ||
        size % format.nBlockAlign != 0)
        return false;
    std::lock_guard lock(state_->mutex);
    format_ = format;
    state_->format = format;
    // Silence is the midpoint 0x80 in unsigned 8-bit samples and zero in signed 16-bit ones.
    state_->buffer.assign(size, format.wBitsPerSample == 8 ? 0x80 : 0);
    state_->cursor = 0;
    return true;
}

void CCaptureDevice::ReleaseBuffer() {
    Stop();
    std::lock_guard lock(state_->mutex);
    state_->buffer.clear();
    state_->buffer.shrink_to_fit();
    state_->notifications.clear();
    state_->cursor = 0;
}

bool CCaptureDevice::HasBuffer() const {
    std::lock_guard lock(state_->mutex);
    return !state_->buffer.empty();
}

uint32_t CCaptureDevice::BufferSize() const {
    std::lock_guard lock(state_->mutex);
    return uint32_t(state_->buffer.size());
}

// Takes the whole list or none of it. It is refused during a capture or without a buffer, and
// offsets must lie inside the buffer, apart from kNotifyOnStop.
bool CCaptureDevice::SetNotifications(std::vector<NotifyPosition> positions) {
    std::lock_guard lock(state_->mutex);
    if (state_->capturing || state_->buffer.empty()) return false;
    for (const NotifyPosition& n : positions)
        if (!n.event || (n.offset != kNotifyOnStop && n.offset >= state_->buffer.size())) return false;
    state_->notifications = std::move(positions);
    return true;
}

bool CCaptureDevice::Start(bool looping) {
    State& s = *state_;
    GstElement* old = nullptr;
    {
        std::lock_guard lock(s.mutex);
        if (s.buffer.empty()) return false;
        if (s.capturing) {
            s.looping = looping;
            return true;
        }
        // A capture without looping that has filled its buffer leaves its pipeline or feeder
        // behind; they are ended before new ones are made.
        old = s.TakePipeline();
    }
    EndPipeline(old);
    if (s.fake) {
        // The old feeder may still need the mutex to leave Feed, so it is moved out under the lock
        // and joined without it.
        std::thread ended;
        {
            std::lock_guard lock(s.mutex);
            ended = s.TakeFeeder();
        }
        if (ended.joinable()) ended.join();
        std::lock_guard lock(s.mutex);
        // Set before the thread exists, since Feed returns at once when it finds capturing false.
        // The new thread waits for the mutex until this block is left.
        s.capturing = true;
        s.looping = looping;
        s.feeder = std::thread([&s] { s.Feed(); });
        return true;
    }

    std::string error;
    GstElement* source = s.MakeSource(&error);
    GstElement* pipeline = gst_pipeline_new(nullptr);
    GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
    GstElement* resample = gst_element_factory_make("audioresample", nullptr);
    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    if (!source || !pipeline || !convert || !resample || !sink) {
        // No element is in the pipeline yet, so each is released by itself; after gst_bin_add_many
        // the pipeline owns them.
        for (GstElement* e : {source, pipeline, convert, resample, sink})
            if (e) gst_object_unref(gst_object_ref_sink(e));
        return false;
    }
    gst_bin_add_many(GST_BIN(pipeline), source, convert, resample, sink, nullptr);
    GstCaps* caps = PcmCaps(format_);
    // A clocked sink paces a source that is not live (a test tone) as a microphone would be.
    g_object_set(sink, "caps", caps, "sync", TRUE, nullptr);
    gst_caps_unref(caps);
    if (!gst_element_link_many(source, convert, resample, sink, nullptr)) {
        gst_object_unref(pipeline);
        return false;
    }
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = &State::NewSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, &s, nullptr);
    {
        // Set before playing starts, because samples may arrive before the state change returns
        // and Deliver drops them while capturing is false.
        std::lock_guard lock(s.mutex);
        s.pipeline = pipeline;
        s.capturing = true;
        s.looping = looping;
    }
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        {
            std::lock_guard lock(s.mutex);
            s.capturing = false;
            old = s.TakePipeline();
        }
        EndPipeline(old);
        return false;
    }
    return true;
}

void CCaptureDevice::Stop() {
    State& s = *state_;
    GstElement* old = nullptr;
    std::thread feeder;
    std::vector<EventPtr> fire;
    {
        std::lock_guard lock(s.mutex);
        // A buffer that filled without looping has already had its stop events collected by
        // Deliver, so they are not sent twice.
        if (s.capturing) fire = StopEvents(s.notifications);
        s.capturing = false;
        old = s.TakePipeline();
        feeder = s.TakeFeeder();
    }
    s.wake.notify_all();
    // The capture threads need the mutex to finish, so they are awaited off the lock. The events
    // go last, once those threads have stopped writing into the buffer.
    if (feeder.joinable()) feeder.join();
    EndPipeline(old);
    FireEvents(fire);
}

bool CCaptureDevice::IsCapturing() const {
    std::lock_guard lock(state_->mutex);
    return state_->capturing;
}

void CCaptureDevice::GetCursors(uint32_t* capture, uint32_t* read) const {
    std::lock_guard lock(state_->mutex);
    if (capture) *capture = state_->cursor;
    if (read) *read = state_->cursor;
}

// On success the mutex stays held until Unlock, so capture waits, and the same thread must not
// call a method that takes the mutex in between. In a 1000-byte buffer, 300 bytes at 900 give 100
// bytes there and 200 at the start. A failure, as without a buffer, returns with the mutex free.
bool CCaptureDevice::Lock(uint32_t offset, uint32_t bytes, const uint8_t** first, uint32_t* firstBytes,
                          const uint8_t** second, uint32_t* secondBytes) {
    state_->mutex.lock();
    const uint8_t* base = state_->buffer.data();
    if (!RingRegions(base, uint32_t(state_->buffer.size()), offset, bytes, first, firstBytes, second, secondBytes)) {
        state_->mutex.unlock();
        return false;
    }
    return true;
}

void CCaptureDevice::Unlock() { state_->mutex.unlock(); }

}  // namespace media
