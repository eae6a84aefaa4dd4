// What the media layer's sources share about GStreamer: its one start-up and the audio sink.
#pragma once

#include <gst/gst.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Media/EventHandle.h"

#include "Media/WaveFormat.h"

namespace media {

// Starts GStreamer once per process; false (with `error`) when it cannot start.
bool StartGstreamer(std::string* error);
// A new, floating bin of the selected audio sink with a sink pad; null with `error` set.
GstElement* MakeAudioSink(std::string* error);
// Raw interleaved caps of a PCM format; null when it is not 1 or 2 channels of 8 or 16 bits.
GstCaps* PcmCaps(const WAVEFORMATEX& format);

// Ends a pipeline its owner has taken out: waits for its streaming threads, then frees it. The
// owner's lock must not be held, since those threads take it.
void EndPipeline(GstElement* pipeline);

// The events of the stop positions, and those of the positions in [start, start + bytes).
std::vector<EventPtr> StopEvents(const std::vector<NotifyPosition>& positions);
void AddEventsWithin(const std::vector<NotifyPosition>& positions, uint32_t start, uint32_t bytes,
                     std::vector<EventPtr>& events);
void FireEvents(const std::vector<EventPtr>& events);

// `bytes` at `offset` of a ring of `size` bytes at `base` as one or two regions; false when the
// range does not lie in the ring.
template <class Byte>
bool RingRegions(Byte* base, uint32_t size, uint32_t offset, uint32_t bytes, Byte** first, uint32_t* firstBytes,
                 Byte** second, uint32_t* secondBytes) {
    if (!first || !firstBytes || offset >= size || bytes > size) return false;
    *first = base + offset;
    *firstBytes = std::min(bytes, size - offset);
    const uint32_t rest = bytes - *firstBytes;
    if (second) *second = rest ? base : nullptr;
    if (secondBytes) *secondBytes = rest;
    return true;
}

}  // namespace media
