// Sound capture into a looping buffer: the list of capture devices, a device opened by its
// identifier, the probe of the formats it can deliver, and a capture buffer with its capture and
// read cursors, two-region locks and notification positions.
//
// Capturing runs an appsink pipeline whose streaming thread only copies the captured bytes into
// the buffer and signals the events whose offsets it has passed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Media/EventHandle.h"
#include "Media/WaveFormat.h"

namespace media {

struct CaptureDeviceInfo {
    std::string id;            // empty for the default device
    std::wstring description;  // the device's name as the system gives it
};

// The default device first (no identifier), then the system's audio sources; only the default one
// when a capture source is set (AudioElements.h) or the fake device is selected.
std::vector<CaptureDeviceInfo> ListCaptureDevices();

// The fake capture device, for benchmarks and tests that must not depend on GStreamer's sources:
// one default device that takes every PCM format of 8 or 16 bits, one or two channels and 8000 to
// 48000 Hz, and captures a 1000 Hz tone at real-time pace from a thread of its own. Selected by
// SetFakeCaptureDevice, else by $LUMVUE_FAKE_CAPTURE=1; it then stands in for every device.
void SetFakeCaptureDevice(bool on);
bool FakeCaptureDeviceSelected();

class CCaptureDevice {
public:
    // The device of `id` (empty: the default); null with `error` set when it is not there.
    static std::unique_ptr<CCaptureDevice> Open(const std::string& id, std::string* error = nullptr);
    ~CCaptureDevice();
    CCaptureDevice(const CCaptureDevice&) = delete;
    CCaptureDevice& operator=(const CCaptureDevice&) = delete;

    // Whether the device's source delivers `format` (a caps query of its element).
    bool CanCapture(const WAVEFORMATEX& format) const;

    // A new capture buffer of `size` bytes (a multiple of the block align) in `format`; the earlier
    // one goes, with its notifications. False when the format cannot be captured.
    bool CreateBuffer(const WAVEFORMATEX& format, uint32_t size);
    void ReleaseBuffer();
    bool HasBuffer() const;
    const WAVEFORMATEX& Format() const { return format_; }
    uint32_t BufferSize() const;

    // Replaces the positions; false while capturing, without a buffer, or beyond it.
    bool SetNotifications(std::vector<NotifyPosition> positions);
    bool Start(bool looping);
    // Stops; the bytes captured so far stay. The stop notifications fire.
    void Stop();
    bool IsCapturing() const;
    // The capture cursor is where the next byte will be written; everything before the read
    // cursor is complete. Here both are the same.
    void GetCursors(uint32_t* capture, uint32_t* read) const;
    // Access to `bytes` bytes at `offset` as one or two regions; the capture thread waits until
    // Unlock, which the same thread must call.
    bool Lock(uint32_t offset, uint32_t bytes, const uint8_t** first, uint32_t* firstBytes, const uint8_t** second,
              uint32_t* secondBytes);
    void Unlock();

    struct State;

private:
    CCaptureDevice() = default;
    std::shared_ptr<State> state_;
    WAVEFORMATEX format_{};
};

}  // namespace media
