/*
 * Does the arithmetic and byte work of editing a sound held in memory: slider positions, time
 * texts, mixing, inserting and saving. Sliders count in units from PositionUnit. MixRange turns
 * them into a byte range for MixSamples, and SaveRange prepares the range that SavedParts cuts out
 * or leaves out for WriteSoundFile. Ranges are in bytes with an exclusive end, and starts and
 * insertion points are rounded up to whole frames.
 */
#include "SoundEngine/SoundEdits.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>

#include "SoundEngine/CaptureFormats.h"
#include "SoundEngine/WavFile.h"

// At least 1, so it can be divided by. With a kNotifyCount of 50, a length of 99999 gives 100000 /
// 50 = 2000.
uint32_t PositionUnit(uint32_t length) { return std::max<uint32_t>(1, uint32_t((uint64_t(length) + 1) / kNotifyCount)); }

// Positions start at 1 and are capped at kNotifyCount - 1. With a unit of 2000, cursor 0 gives 1
// and cursor 4500 gives 2 + 1 = 3.
int SliderFromCursor(uint32_t cursor, uint32_t unit) {
    return int(std::min<uint64_t>(kNotifyCount - 1, uint64_t(cursor) / std::max<uint32_t>(unit, 1) + 1));
}

std::vector<uint32_t> PlayNotifyOffsets(uint32_t length) {
    const uint32_t unit = PositionUnit(length);
    std::vector<uint32_t> offsets;
    for (uint32_t k = 1; k <= kNotifyCount; ++k) {
        uint64_t offset = uint64_t(k) * unit - 1;
        // The last position goes to the final byte and so takes up what the division left over.
        // For a length of 1030 and 50 positions the unit is 20, and the last offset is 1029
        // instead of 999.
        if (k == kNotifyCount && length > 0) offset = length - 1;
        // A buffer shorter than fifty units keeps every position inside it.
        if (length > 0) offset = std::min<uint64_t>(offset, length - 1);
        offsets.push_back(uint32_t(offset));
    }
    return offsets;
}

// Never below 2, even for 8-bit mono with its 1-byte frames.
uint32_t EditAlignment(const WAVEFORMATEX& format) { return std::max<uint32_t>(2, format.nBlockAlign); }

uint64_t RoundUpTo(uint64_t value, uint32_t step) {
    if (step <= 1) return value;
    // Rounds up to the next multiple: 10 with a step of 4 gives 13 / 4 * 4 = 12.
    return (value + step - 1) / step * step;
}

std::wstring FormatSoundTime(double seconds) {
    // Written as a negated comparison so that NaN becomes 0 as well as negative values.
    if (!(seconds >= 0)) seconds = 0;
    const double whole = std::floor(seconds);
    // Rounded to the nearest tenth but held at 9, so no carry into the seconds is needed: 1.97
    // shows as 00:01.9.
    const int tenths = std::min(9, int(std::floor((seconds - whole + 0.05) * 10)));
    const auto total = int64_t(whole);
    wchar_t text[48];
    std::swprintf(text, 48, L"%02d:%02d.%d", int(total / 60), int(total % 60), tenths);
    return text;
}

std::wstring SoundTimeText(uint64_t position, uint64_t length, uint32_t bytesPerSecond, bool* atEnd) {
    const double rate = bytesPerSecond ? double(bytesPerSecond) : 1.0;
    const double total = double(length) / rate;
    double at = double(position) / rate;
    // Within the last tenth of a second, or past the end, the position snaps to the total. With
    // 5.0 seconds in all, 4.95 is shown as 5.0, and `atEnd` becomes true because the two texts
    // match.
    if (total - at < 0.1) at = total;
    const std::wstring p = FormatSoundTime(at), t = FormatSoundTime(total);
    if (atEnd) *atEnd = p == t;
    return p + L" / " + t;
}

// Finds the bytes a recording will cover, from the whole sound or from two slider positions in
// either order, and returns false when fewer than 2 bytes remain. With a unit of 1001 and an
// alignment of 4, sliders 2 and 5 give 2002 to 5005. The start goes up to 2004, and a recording of
// 1000 bytes brings the end to 3004.
bool MixRange(uint64_t length, bool useSelection, int startSlider, int endSlider, uint32_t unit, uint32_t alignment,
              uint64_t recordingBytes, ByteRange* range) {
    uint64_t start = 0, end = length;
    if (useSelection) {
        start = uint64_t(std::max(startSlider, 0)) * unit;
        end = std::min<uint64_t>(uint64_t(std::max(endSlider, 0)) * unit, length);
        if (start > end) std::swap(start, end);
    }
    start = RoundUpTo(start, alignment);
    // Rounding up can carry the start past the end; the range is then empty instead of wrapping in
    // the subtraction below.
    if (start > end) start = end;
    if (recordingBytes < end - start) end = start + recordingBytes;
    range->start = start;
    range->end = end;
    return end - start >= 2;
}

// Changes the sound in place, and only as far as the range, the sound and the recording all reach.
// Differing sample widths leave it untouched.
void MixSamples(std::span<uint8_t> sound, ByteRange range, std::span<const uint8_t> recording, const WAVEFORMATEX& soundFormat,
                const WAVEFORMATEX& recordingFormat, bool replace) {
    if (soundFormat.wBitsPerSample != recordingFormat.wBitsPerSample) return;
    const uint64_t end = std::min<uint64_t>(range.end, sound.size());
    if (range.start >= end) return;
    const size_t count = size_t(std::min<uint64_t>(end - range.start, recording.size()));
    uint8_t* old = sound.data() + range.start;
    const uint8_t* add = recording.data();
    if (soundFormat.wBitsPerSample == 8) {
        if (replace) std::memcpy(old, add, count);
        else
            for (size_t i = 0; i < count; ++i) old[i] = uint8_t(old[i] / 2 + add[i] / 2);
    } else if (soundFormat.wBitsPerSample == 16) {
        const size_t samples = count / 2;
        if (replace) {
            std::memcpy(old, add, samples * 2);
            return;
        }
        for (size_t i = 0; i < samples; ++i) {
            int16_t a, b;
            // Copied byte by byte, since the span need not be aligned for int16_t.
            std::memcpy(&a, old + 2 * i, 2);
            std::memcpy(&b, add + 2 * i, 2);
            // Full-strength addition with a limit: 30000 + 10000 becomes 32767 instead of wrapping
            // to a negative sample.
            const auto sum = int16_t(std::clamp(int32_t(a) + int32_t(b), -32768, 32767));
            std::memcpy(old + 2 * i, &sum, 2);
        }
    }
}

// Builds a new sound with the recording appended or inserted at `offset`. The checks come before
// the result is cleared, so a refused edit leaves it as it was. `sound` and `recording` must not
// be views into `result`, which is emptied before they are copied.
int CombineBytes(std::span<const uint8_t> sound, std::span<const uint8_t> recording, const WAVEFORMATEX& soundFormat,
                 const WAVEFORMATEX& recordingFormat, bool append, uint64_t offset, std::vector<uint8_t>* result) {
    const uint64_t length = sound.size();
    if (!append && offset >= length) return kEditAtEnd;
    if (recording.empty()) return kEditBadRange;
    const bool eight = soundFormat.wBitsPerSample == 8, recordedEight = recordingFormat.wBitsPerSample == 8;
    if (eight != recordedEight) return kEditBitsDiffer;
    if (length + recording.size() > kMaxWavDataBytes) return kEditTooLarge;
    // Rounded up to a frame so that none is split, then held to the length in case the sound ends
    // in a partial frame.
    const uint64_t at = append ? length : std::min<uint64_t>(RoundUpTo(offset, EditAlignment(soundFormat)), length);
    result->clear();
    result->reserve(size_t(length + recording.size()));
    result->insert(result->end(), sound.begin(), sound.begin() + ptrdiff_t(at));
    result->insert(result->end(), recording.begin(), recording.end());
    result->insert(result->end(), sound.begin() + ptrdiff_t(at), sound.end());
    return kEditOk;
}

ByteRange SaveRange(int64_t start, int64_t end, uint64_t length, uint32_t alignment) {
    const auto L = int64_t(length);
    const auto step = int64_t(std::max<uint32_t>(alignment, 1));
    // The start is rounded up, then the end is moved so that the distance is whole frames too.
    // With an alignment of 4, 5 to 14 becomes 8 to 14, then 8 to 16.
    if (start > 0 && start % step) start += step - start % step;
    const int64_t span = end > start ? end - start : start - end;
    if (span % step) end += step - span % step;
    // An end that is zero, negative or past the sound stands for the end of the sound.
    if (end <= 0 || end > L) end = L;
    if (start < 0 || start > L) start = 0;
    if (end < start) std::swap(start, end);
    return {uint64_t(start), uint64_t(end)};
}

// Returns the range itself, or what lies before and after it. The parts are views, so the sound
// must outlive them, and the range's start must not exceed its end or the length would wrap.
std::vector<std::span<const uint8_t>> SavedParts(std::span<const uint8_t> sound, ByteRange range, bool exclude) {
    const uint64_t L = sound.size();
    const uint64_t start = std::min(range.start, L), end = std::min(range.end, L);
    if (!exclude) return {sound.subspan(size_t(start), size_t(end - start))};
    return {sound.subspan(0, size_t(start)), sound.subspan(size_t(end))};
}

HRESULT WriteSoundFile(const std::wstring& path, const WAVEFORMATEX& format, const std::vector<std::span<const uint8_t>>& parts) {
    WAVEFORMATEX pcm = format;
    // For a tag other than PCM, WriteHeader reads cbSize bytes from behind the struct, and this
    // local copy has none there.
    pcm.cbSize = 0;
    CWavFile file;
    HRESULT hr = file.Open(path.c_str(), &pcm, WAVEFILE_WRITE);
    if (FAILED(hr)) return hr;
    for (const std::span<const uint8_t>& part : parts) {
        // CWavFile takes a DWORD count: large parts go in pieces.
        for (size_t done = 0; done < part.size();) {
            const auto chunk = DWORD(std::min<size_t>(part.size() - done, 1u << 30));
            DWORD written = 0;
            hr = file.Write(chunk, part.data() + done, &written);
            if (FAILED(hr)) return hr;  // the destructor drops the unfinished file
            done += chunk;
        }
    }
    // The last flush, the size fields and the commit happen in Close, so its result decides
    // whether the file was saved.
    return file.Close();
}
