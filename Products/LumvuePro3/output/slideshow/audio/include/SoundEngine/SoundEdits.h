// The audio editor's operations on sound bytes, without a device or a window: mixing or
// overwriting a range with a recording, appending or inserting it, and the ranges that saving
// writes. Every offset that starts a range or an insert lands on a whole frame of the old sound,
// so that a stereo sound never has its channels swapped.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Media/WaveFormat.h"

// Results of the combining operations.
inline constexpr int kEditOk = 0;
inline constexpr int kEditNoSound = -1;
inline constexpr int kEditEmpty = -2;
inline constexpr int kEditNoPath = -3;
inline constexpr int kEditBadRange = -4;       // a range below 2 bytes, an empty recording, no format
inline constexpr int kEditTooLarge = -5;       // the result would not fit a WAV file
inline constexpr int kEditNoRewind = -6;
inline constexpr int kEditBitsDiffer = -7;     // one sound has 8 bits per sample and the other 16
inline constexpr int kEditAtEnd = -8;          // an insert offset at or past the end

// The largest data chunk a RIFF file can describe beside its 44-byte header.
inline constexpr uint64_t kMaxWavDataBytes = 0xFFFFFFFFull - 44;

// The slider's byte unit: (length + 1) div 50, never 0, so a short sound still maps.
uint32_t PositionUnit(uint32_t length);
// The slider position of a play cursor: cursor div unit + 1, at most 49.
int SliderFromCursor(uint32_t cursor, uint32_t unit);
// Where the play notifications lie: k × unit − 1 for k = 1..50, the last at length − 1.
std::vector<uint32_t> PlayNotifyOffsets(uint32_t length);

// The step by which starts and offsets are rounded up: the frame size, and at least 2 bytes.
uint32_t EditAlignment(const WAVEFORMATEX& format);
uint64_t RoundUpTo(uint64_t value, uint32_t step);

// "mm:ss.t" of `seconds`; tenths never read 10.
std::wstring FormatSoundTime(double seconds);
// The time control's text "position / total" for `position` of `length` bytes at `bytesPerSecond`
// (0 counts as 1); a position within 0.1 s of the end shows the total. `atEnd` tells whether the
// two texts are the same.
std::wstring SoundTimeText(uint64_t position, uint64_t length, uint32_t bytesPerSecond, bool* atEnd = nullptr);

// The byte range [start, end) a mix covers in a sound of `length` bytes: all of it, or the
// selection sliders' range (swapped when reversed) times `unit`, its start rounded up to a whole
// frame and its end cut to the recording's length. False when less than 2 bytes remain.
struct ByteRange {
    uint64_t start = 0, end = 0;
};
bool MixRange(uint64_t length, bool useSelection, int startSlider, int endSlider, uint32_t unit, uint32_t alignment,
              uint64_t recordingBytes, ByteRange* range);

// Mixes `recording` into `sound` over `range`: 8 bits as the mean of the unsigned bytes, 16 bits
// as the sum limited to the sample range; `replace` takes the recording's samples. Sounds whose
// sample sizes differ are left unchanged.
void MixSamples(std::span<uint8_t> sound, ByteRange range, std::span<const uint8_t> recording, const WAVEFORMATEX& soundFormat,
                const WAVEFORMATEX& recordingFormat, bool replace);

// The old bytes, the recording inserted at `offset` (rounded up to a whole frame, at most the
// length; the length itself appends), into `result`: kEditOk, kEditBitsDiffer, kEditTooLarge,
// kEditBadRange for an empty recording, kEditAtEnd when an insert offset lies at or past the end.
int CombineBytes(std::span<const uint8_t> sound, std::span<const uint8_t> recording, const WAVEFORMATEX& soundFormat,
                 const WAVEFORMATEX& recordingFormat, bool append, uint64_t offset, std::vector<uint8_t>* result);

// The range that saving writes, normalised in this order: the start rounded up to a whole frame;
// the length rounded up to whole frames; an end of 0 or beyond the length becomes the length; a
// start beyond it becomes 0; reversed ends swapped. With `exclude` the bytes outside it are kept.
ByteRange SaveRange(int64_t start, int64_t end, uint64_t length, uint32_t alignment);
// The parts of a sound that a save writes: [start, end), or with `exclude` [0, start) and [end, L).
std::vector<std::span<const uint8_t>> SavedParts(std::span<const uint8_t> sound, ByteRange range, bool exclude);

// Writes `parts` one after another as the data of a PCM WAV file in `format` at `path`, which is
// replaced only when the whole file is written. S_OK or the failure of the open or a write.
HRESULT WriteSoundFile(const std::wstring& path, const WAVEFORMATEX& format, const std::vector<std::span<const uint8_t>>& parts);
