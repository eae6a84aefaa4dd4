// What the media layer's sources share about GStreamer: its one start-up and the audio sink.
#pragma once

#include <gst/gst.h>

#include <string>

#include "Media/WaveFormat.h"

namespace media {

// Starts GStreamer once per process; false (with `error`) when it cannot start.
bool StartGstreamer(std::string* error);
// A new, floating bin of the selected audio sink with a sink pad; null with `error` set.
GstElement* MakeAudioSink(std::string* error);
// Raw interleaved caps of a PCM format; null when it is not 1 or 2 channels of 8 or 16 bits.
GstCaps* PcmCaps(const WAVEFORMATEX& format);

}  // namespace media
