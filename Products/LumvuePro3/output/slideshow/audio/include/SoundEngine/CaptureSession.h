// Recording as the audio editor does it, without a window: a capture device, its looping buffer of
// fifty notify blocks that signal one event, and the recording file that each signalled block is
// drained into. The media layer's capture thread only fills the buffer and signals; draining runs
// on the owner's thread.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "Media/CaptureDevice.h"
#include "Media/EventHandle.h"
#include "SoundEngine/CaptureFormats.h"
#include "SoundEngine/WavFile.h"

class CCaptureSession {
public:
    explicit CCaptureSession(media::EventPtr notifyEvent) : event_(std::move(notifyEvent)) {}
    ~CCaptureSession();
    CCaptureSession(const CCaptureSession&) = delete;
    CCaptureSession& operator=(const CCaptureSession&) = delete;

    // The device of `id` (empty: the default) through the sound binding, which must be loaded.
    HRESULT OpenDevice(const std::string& id);
    bool HasDevice() const { return bool(device_); }
    // Which of the sixteen formats the device takes for a buffer of one second.
    std::array<bool, kFormatCount> ProbeFormats() const;

    // A new looping buffer of fifty notify blocks in `format`, with its notifications armed.
    HRESULT CreateBuffer(const WAVEFORMATEX& format);
    bool HasBuffer() const { return device_ && device_->HasBuffer(); }
    const WAVEFORMATEX& Format() const { return format_; }
    uint32_t NotifySize() const { return notifySize_; }
    uint32_t BufferSize() const { return bufferSize_; }

    // The recording file at `path`, written in the buffer's format; replaces an earlier one
    // unfinished. 0 or -1.
    int OpenRecordingFile(const std::wstring& path);
    bool HasRecordingFile() const { return bool(file_); }
    // On: a fresh buffer in the format, then capture loops. Off: stop, drain what is left, close
    // the recording file (which completes it).
    HRESULT Run(bool on);
    bool IsCapturing() const { return device_ && device_->IsCapturing(); }
    // Whole notify blocks between the next unread byte and the read cursor into the recording
    // file: S_OK, S_FALSE with nothing to do, or a failure.
    HRESULT Drain();
    // Bytes drained into the current (or last) recording file.
    uint64_t BytesDrained() const { return drained_; }
    // Closes and releases everything; the device goes too.
    void Release();

private:
    media::EventPtr event_;
    std::unique_ptr<media::CCaptureDevice> device_;
    std::unique_ptr<CWavFile> file_;
    WAVEFORMATEX format_{};
    uint32_t notifySize_ = 0, bufferSize_ = 0, nextOffset_ = 0;
    uint64_t drained_ = 0;
};
