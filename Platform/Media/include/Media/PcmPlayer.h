// A buffer of PCM bytes played through the audio sink: once or looped, from any position, with
// its play cursor, volume and notification positions. The bytes live here; a duplicate shares
// them, so that overlapping plays of one sound cost no copy.
//
// Playing feeds the bytes in small chunks to an appsrc pipeline from its streaming thread, which
// only copies bytes and signals events. A notification fires when the chunk holding its offset is
// handed to the pipeline, a little before it is heard; the bytes are copied by then, so a writer
// woken by it may overwrite them at once. The play cursor comes from the pipeline's position.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Media/EventHandle.h"
#include "Media/WaveFormat.h"

namespace media {

class CPcmPlayer {
public:
    // A buffer of `size` bytes of silence in `format` (tag 1, 1 or 2 channels, 8 or 16 bits);
    // null with `error` set when the format is not one or the size is 0.
    static std::unique_ptr<CPcmPlayer> Create(const WAVEFORMATEX& format, uint32_t size, std::string* error = nullptr);
    ~CPcmPlayer();
    CPcmPlayer(const CPcmPlayer&) = delete;
    CPcmPlayer& operator=(const CPcmPlayer&) = delete;

    // A second player over the same bytes, at position 0, stopped.
    std::unique_ptr<CPcmPlayer> Duplicate() const;

    const WAVEFORMATEX& Format() const { return format_; }
    uint32_t Size() const;

    // Access to `bytes` bytes at `offset` as one or two regions (the second when the range wraps
    // past the end); `bytes` 0 means the whole buffer. The feeding thread waits until Unlock, which
    // the same thread must call.
    bool Lock(uint32_t offset, uint32_t bytes, uint8_t** first, uint32_t* firstBytes, uint8_t** second,
              uint32_t* secondBytes);
    void Unlock();

    // Starts at the current position (already playing: only the looping changes); false when the
    // pipeline cannot be made or started.
    bool Play(bool looping);
    // Stops and keeps the position where the cursor stood; the stop notifications fire.
    void Stop();
    bool IsPlaying() const;
    bool IsLooping() const;
    // Bytes from the buffer's start to the byte being played; the buffer's size once a play
    // without looping has ended.
    uint32_t PlayCursor() const;
    // The next byte to play; false beyond the buffer.
    bool SetPosition(uint32_t offset);
    // Hundredths of a decibel, 0 (full) down to -10000 (silent).
    void SetVolume(int32_t hundredthsOfDb);
    int32_t Volume() const;
    // Replaces the positions; false while playing or with an offset beyond the buffer.
    bool SetNotifications(std::vector<NotifyPosition> positions);

    struct State;

private:
    CPcmPlayer() = default;
    std::shared_ptr<State> state_;
    WAVEFORMATEX format_{};
};

}  // namespace media
