// Which GStreamer elements the sound goes to and comes from: one setting each, shared by every
// audio output of the media layer. Tests set a clocked fakesink and audiotestsrc.
#pragma once

#include <string>

namespace media {

// A gst-launch description of the audio sink: the one set here, else $LUMVUE_AUDIO_SINK, else
// "autoaudiosink".
std::string AudioSinkDescription();
void SetAudioSinkDescription(const std::string& description);
// Whether GStreamer starts and the audio sink can be made.
bool CanMakeAudioSink(std::string* error = nullptr);

// A gst-launch description of the capture source that replaces the device list (one default
// device): the one set here, else $LUMVUE_CAPTURE_SOURCE; empty for the system's devices.
std::string CaptureSourceDescription();
void SetCaptureSourceDescription(const std::string& description);

}  // namespace media
