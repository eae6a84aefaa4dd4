/*
 * Plays a block of PCM bytes through a GStreamer pipeline that is built anew for each play, once
 * or in a loop. The pipeline's streaming thread asks for data, and the feed copies small
 * timestamped chunks out of the shared bytes and records which buffer offset each stretch of the
 * stream came from. The play cursor is found by looking the pipeline's clock up in that record.
 * The end of the stream, an error or a stop moves the player back to stopped and signals the stop
 * events. Two mutexes are in use: one per player for its state, and one for the bytes, which
 * duplicates share.
 */
#include "Media/PcmPlayer.h"

#include <gst/app/gstappsrc.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>
#include <optional>

#include "GstSupport.h"

namespace media {

namespace {

// The bytes of a buffer and its duplicates.
struct SharedBytes {
    // Held by a caller from Lock to Unlock and by the feed while it copies a chunk. The size is
    // fixed once Create has filled the vector, so Size() reads it without this mutex.
    std::mutex mutex;
    std::vector<uint8_t> bytes;
};

// Small chunks keep the cursor and the notifications close to what is heard.
uint32_t ChunkBytes(const WAVEFORMATEX& format) {
    // About 10 ms, rounded down to whole frames: 22050 Hz 16-bit stereo gives 88200 / 100 = 882,
    // then 880 bytes. The result would be 0 below 100 frames a second, so one frame is the least.
    const uint32_t align = format.nBlockAlign;
    const uint32_t tenth = format.nAvgBytesPerSec / 100 / align * align;
    return std::max(align, tenth);
}

}  // namespace

// GStreamer's callbacks get a raw pointer to this state, so the pipeline has to be ended before
// the state is freed.
struct CPcmPlayer::State {
    WAVEFORMATEX format{};
    std::shared_ptr<SharedBytes> data;
    uint32_t chunkBytes = 0;

    // Everything below is guarded by `mutex`; the feeding thread takes it, never the bytes' lock
    // at the same time.
    mutable std::mutex mutex;
    // Owned here until TakePipeline hands it out. A play that reached its end leaves it set with
    // `playing` false. `volume` is borrowed from the pipeline, so the two are cleared together.
    GstElement* pipeline = nullptr;
    GstElement* volume = nullptr;
    bool playing = false, looping = false, endSent = false;
    uint32_t position = 0;  // where a stopped buffer stands
    uint32_t feed = 0;      // the next byte to hand to the pipeline
    // Keeps rising when a loop sends `feed` back to 0, so timestamps go on increasing from lap to
    // lap.
    uint64_t pushed = 0;    // bytes handed since the play started (the stream's clock in bytes)
    struct Chunk {
        uint64_t start;
        uint32_t offset, bytes;
    };
    // Maps stream bytes to buffer offsets, oldest first. With 1000 bytes, chunks of 300 and a
    // loop, the starts 0, 300, 600, 900, 1000 stand for the offsets 0, 300, 600, 900, 0.
    std::deque<Chunk> chunks;
    std::vector<NotifyPosition> notifications;
    int32_t volumeCb = 0;

    uint32_t Size() const { return uint32_t(data->bytes.size()); }

    // Runs on the pipeline's streaming thread: copies the next chunk and signals the positions it
    // holds.
    static void NeedData(GstAppSrc* source, guint, gpointer user) {
        auto* s = static_cast<State*>(user);
        uint32_t offset = 0, bytes = 0;
        uint64_t start = 0;
        std::vector<EventPtr> fire;
        {
            std::lock_guard lock(s->mutex);
            // After a stop or the end of the stream a late request gets no data.
            if (!s->playing || s->endSent) return;
            if (s->feed >= s->Size()) {
                if (!s->looping) {
                    s->endSent = true;
                    bytes = 0;
                } else {
                    s->feed = 0;
                }
            }
            if (!s->endSent) {
                offset = s->feed;
                // The last chunk of a lap is cut short at the buffer's end, so one chunk stays
                // contiguous in the buffer and maps to a single offset.
                bytes = std::min(s->chunkBytes, s->Size() - offset);
                start = s->pushed;
                s->chunks.push_back({start, offset, bytes});
                // At about 10 ms a chunk this keeps some five seconds, far more than the two
                // chunks that appsrc is set to queue.
                if (s->chunks.size() > 512) s->chunks.pop_front();
                AddEventsWithin(s->notifications, offset, bytes, fire);
                s->feed += bytes;
                s->pushed += bytes;
            }
        }
        // The size is above 0 and `feed` was wrapped above, so a count of 0 means the end of a
        // play that does not loop.
        if (bytes == 0) {
            gst_app_src_end_of_stream(source);
            return;
        }
        GstBuffer* buffer = gst_buffer_new_allocate(nullptr, bytes, nullptr);
        {
            // A caller between Lock and Unlock holds this mutex, so the feed waits here; holding
            // it for long can starve the sink.
            std::lock_guard lock(s->data->mutex);
            gst_buffer_fill(buffer, 0, s->data->bytes.data() + offset, bytes);
        }
        const uint64_t align = s->format.nBlockAlign, rate = s->format.nSamplesPerSec;
        // Both times come from the running total, so rounding does not add up and each chunk ends
        // exactly where the next begins. At 22050 Hz, 880 bytes of 4-byte frames are 220 frames
        // and end at 9977324 ns.
        const GstClockTime pts = gst_util_uint64_scale(start / align, GST_SECOND, rate);
        const GstClockTime end = gst_util_uint64_scale((start + bytes) / align, GST_SECOND, rate);
        GST_BUFFER_PTS(buffer) = pts;
        GST_BUFFER_DURATION(buffer) = end - pts;
        // The push takes over the buffer's reference, so there is no unref here.
        gst_app_src_push_buffer(source, buffer);
        FireEvents(fire);
    }

    // A sync handler runs on the thread that posts the message, possibly one of the pipeline's
    // own. The pipeline is therefore not ended here; the next Play, Stop or the destructor does
    // that.
    static GstBusSyncReply OnMessage(GstBus*, GstMessage* message, gpointer user) {
        auto* s = static_cast<State*>(user);
        const GstMessageType type = GST_MESSAGE_TYPE(message);
        if (type == GST_MESSAGE_EOS || type == GST_MESSAGE_ERROR) {
            std::vector<EventPtr> fire;
            {
                std::lock_guard lock(s->mutex);
                // Stop or an earlier message may have ended this play already; the check keeps the
                // stop events to one round per play.
                if (s->playing) {
                    s->playing = false;
                    // At the end the position equals the size, which makes the next Play begin at
                    // 0. After an error it is the next byte to feed, which can lie ahead of what
                    // was heard.
                    s->position = type == GST_MESSAGE_EOS ? s->Size() : s->feed;
                    fire = StopEvents(s->notifications);
                }
            }
            FireEvents(fire);
        }
        return GST_BUS_DROP;
    }

    // Bytes played of this play, from the pipeline's position.
    std::optional<uint64_t> PlayedBytes(GstElement* element) const {
        gint64 time = 0;
        if (!gst_element_query_position(element, GST_FORMAT_TIME, &time) || time < 0) return std::nullopt;
        // Scales to frames first, which rounds down, so the result is whole frames: 15 ms at 22050
        // Hz is 330 frames, or 1320 bytes at 4 bytes a frame.
        return gst_util_uint64_scale(uint64_t(time), format.nSamplesPerSec, GST_SECOND) * format.nBlockAlign;
    }

    uint32_t Cursor() const {
        GstElement* element = nullptr;
        {
            std::lock_guard lock(mutex);
            if (!playing || !pipeline) return position;
            // The extra reference keeps the pipeline alive during the query, which runs without
            // the lock while another thread may stop the play.
            element = GST_ELEMENT(gst_object_ref(pipeline));
        }
        const std::optional<uint64_t> played = PlayedBytes(element);
        gst_object_unref(element);
        std::lock_guard lock(mutex);
        // The play may have ended during the query; its final position then counts.
        if (!playing) return position;
        if (!played || chunks.empty() || *played < chunks.front().start)
            return chunks.empty() ? feed : chunks.front().offset;
        // Searches from the newest chunk, since the one being heard is near the end. With the
        // chunks of the example at `chunks`, 950 bytes played gives offset 950, and 1100 gives
        // offset 100 of the second lap.
        for (auto it = chunks.rbegin(); it != chunks.rend(); ++it) {
            if (it->start <= *played) {
                const uint32_t at = uint32_t(std::min<uint64_t>(it->bytes, *played - it->start));
                const uint32_t cursor = it->offset + at;
                // The clamp above can put the cursor right at the buffer's end; in a loop that
                // place is offset 0.
                return looping && cursor >= Size() ? 0 : cursor;
            }
        }
        return position;
    }

    // Takes the pipeline out; the caller ends it without holding the lock, since ending it waits
    // for the feeding thread.
    GstElement* TakePipeline() {
        GstElement* old = pipeline;
        pipeline = nullptr;
        volume = nullptr;
        return old;
    }

    // Hundredths of a decibel to a linear factor: -2000 gives 10^-1 = 0.1. The bottom of the range
    // is full silence instead of 0.00001.
    double Gain() const {
        if (volumeCb <= -10000) return 0.0;
        return std::pow(10.0, double(std::min(volumeCb, 0)) / 2000.0);
    }
};

std::unique_ptr<CPcmPlayer> CPcmPlayer::Create(const WAVEFORMATEX& format, uint32_t size, std::string* error) {
    GstCaps* caps = PcmCaps(format);
    // The caps are built here just to test the format; Play makes its own. The frame size must
    // match channels times sample bytes, because offsets, chunks and times are computed from it.
    if (!caps || format.nBlockAlign != format.nChannels * (format.wBitsPerSample / 8) || size == 0) {
        if (caps) gst_caps_unref(caps);
        if (error) *error = "not a playable PCM format or size";
        return nullptr;
    }
    gst_caps_unref(caps);
    std::unique_ptr<CPcmPlayer> player(new CPcmPlayer);
    player->format_ = format;
    // Recomputed instead of taken from the caller, since the chunk size is derived from it.
    player->format_.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    player->state_ = std::make_shared<State>();
    player->state_->format = player->format_;
    player->state_->data = std::make_shared<SharedBytes>();
    // Silence is 0x80 in 8-bit PCM, which is unsigned, and 0 in the wider signed samples.
    player->state_->data->bytes.assign(size, format.wBitsPerSample == 8 ? 0x80 : 0);
    player->state_->chunkBytes = ChunkBytes(player->format_);
    return player;
}

CPcmPlayer::~CPcmPlayer() {
    if (!state_) return;
    GstElement* old = nullptr;
    {
        std::lock_guard lock(state_->mutex);
        // With `playing` cleared, a late end or error message signals nothing, so destroying a
        // player fires no stop events.
        state_->playing = false;
        old = state_->TakePipeline();
    }
    EndPipeline(old);
}

// The copy shares the bytes and their mutex but has its own position, play state and
// notifications, which start empty. The volume is carried over.
std::unique_ptr<CPcmPlayer> CPcmPlayer::Duplicate() const {
    std::unique_ptr<CPcmPlayer> copy(new CPcmPlayer);
    copy->format_ = format_;
    copy->state_ = std::make_shared<State>();
    copy->state_->format = format_;
    copy->state_->data = state_->data;
    copy->state_->chunkBytes = state_->chunkBytes;
    std::lock_guard lock(state_->mutex);
    copy->state_->volumeCb = state_->volumeCb;
    return copy;
}

uint32_t CPcmPlayer::Size() const { return state_->Size(); }

bool CPcmPlayer::Lock(uint32_t offset, uint32_t bytes, uint8_t** first, uint32_t* firstBytes, uint8_t** second,
                      uint32_t* secondBytes) {
    const uint32_t size = Size();
    if (bytes == 0) bytes = size;
    // Checked before locking: when this fails nothing is locked and Unlock must not be called.
    // After success the same thread must unlock, and must not call Lock again first, on this
    // player or on a duplicate.
    if (!RingRegions(state_->data->bytes.data(), size, offset, bytes, first, firstBytes, second, secondBytes))
        return false;
    state_->data->mutex.lock();
    return true;
}

void CPcmPlayer::Unlock() { state_->data->mutex.unlock(); }

bool CPcmPlayer::Play(bool looping) {
    State& s = *state_;
    GstElement* old = nullptr;
    {
        std::lock_guard lock(s.mutex);
        // A running play just takes the new loop flag, which the feed reads when it reaches the
        // buffer's end.
        if (s.playing) {
            s.looping = looping;
            return true;
        }
        old = s.TakePipeline();
    }
    EndPipeline(old);

    std::string error;
    GstElement* sink = MakeAudioSink(&error);
    if (!sink) return false;
    GstElement* pipeline = gst_pipeline_new(nullptr);
    GstElement* source = gst_element_factory_make("appsrc", nullptr);
    GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
    GstElement* resample = gst_element_factory_make("audioresample", nullptr);
    GstElement* volume = gst_element_factory_make("volume", nullptr);
    if (!pipeline || !source || !convert || !resample || !volume) {
        // New elements carry a floating reference; sinking and then dropping it frees each one.
        // Once they are in the bin, releasing the pipeline is enough.
        for (GstElement* e : {pipeline, source, convert, resample, volume, sink})
            if (e) gst_object_unref(gst_object_ref_sink(e));
        return false;
    }
    gst_bin_add_many(GST_BIN(pipeline), source, convert, resample, volume, sink, nullptr);
    if (!gst_element_link_many(source, convert, resample, volume, sink, nullptr)) {
        gst_object_unref(pipeline);
        return false;
    }
    GstCaps* caps = PcmCaps(format_);
    // Time format makes appsrc go by the timestamps set in NeedData. The queue limit of two chunks
    // keeps the feed, and so the notifications, about 20 ms ahead.
    g_object_set(source, "caps", caps, "format", GST_FORMAT_TIME, "max-bytes", guint64(2 * s.chunkBytes), nullptr);
    gst_caps_unref(caps);
    GstAppSrcCallbacks callbacks{};
    callbacks.need_data = &State::NeedData;
    gst_app_src_set_callbacks(GST_APP_SRC(source), &callbacks, &s, nullptr);
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus, &State::OnMessage, &s, nullptr);
    gst_object_unref(bus);

    {
        // The state must be ready before the pipeline starts, because data may be requested during
        // the state change and NeedData turns requests down while `playing` is false.
        std::lock_guard lock(s.mutex);
        if (s.position >= s.Size()) s.position = 0;
        s.pipeline = pipeline;
        s.volume = volume;
        g_object_set(volume, "volume", s.Gain(), nullptr);
        s.feed = s.position;
        s.pushed = 0;
        s.chunks.clear();
        s.playing = true;
        s.looping = looping;
        s.endSent = false;
    }
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        {
            std::lock_guard lock(s.mutex);
            s.playing = false;
            old = s.TakePipeline();
        }
        EndPipeline(old);
        return false;
    }
    return true;
}

void CPcmPlayer::Stop() {
    State& s = *state_;
    // Read before locking, as Cursor takes the same mutex, and before the pipeline is taken out,
    // as it queries that pipeline.
    const uint32_t cursor = s.Cursor();
    GstElement* old = nullptr;
    std::vector<EventPtr> fire;
    {
        std::lock_guard lock(s.mutex);
        if (s.playing) {
            s.playing = false;
            s.position = cursor;
            fire = StopEvents(s.notifications);
        }
        // Taken even when nothing plays, which clears up after a play that ended by itself.
        old = s.TakePipeline();
    }
    EndPipeline(old);
    FireEvents(fire);
}

bool CPcmPlayer::IsPlaying() const {
    std::lock_guard lock(state_->mutex);
    return state_->playing;
}

bool CPcmPlayer::IsLooping() const {
    std::lock_guard lock(state_->mutex);
    return state_->looping;
}

uint32_t CPcmPlayer::PlayCursor() const { return state_->Cursor(); }

bool CPcmPlayer::SetPosition(uint32_t offset) {
    std::lock_guard lock(state_->mutex);
    // The size itself is allowed: a stopped player then starts at 0, and a running feed finds
    // itself at the buffer's end.
    if (offset > state_->Size()) return false;
    // While playing, what is already handed on still plays; the feed goes on from here.
    if (state_->playing)
        state_->feed = offset;
    else
        state_->position = offset;
    return true;
}

void CPcmPlayer::SetVolume(int32_t hundredthsOfDb) {
    std::lock_guard lock(state_->mutex);
    // Kept in the state as well, so a volume set while no pipeline exists is applied by the next
    // Play.
    state_->volumeCb = std::clamp(hundredthsOfDb, -10000, 0);
    if (state_->volume) g_object_set(state_->volume, "volume", state_->Gain(), nullptr);
}

int32_t CPcmPlayer::Volume() const {
    std::lock_guard lock(state_->mutex);
    return state_->volumeCb;
}

bool CPcmPlayer::SetNotifications(std::vector<NotifyPosition> positions) {
    std::lock_guard lock(state_->mutex);
    if (state_->playing) return false;
    // The whole list is checked before it replaces the old one, so one bad entry leaves the old
    // notifications in place.
    for (const NotifyPosition& n : positions)
        if (!n.event || (n.offset != kNotifyOnStop && n.offset >= state_->Size())) return false;
    state_->notifications = std::move(positions);
    return true;
}

}  // namespace media
