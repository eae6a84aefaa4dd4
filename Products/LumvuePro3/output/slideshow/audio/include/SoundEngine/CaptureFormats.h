// The audio editor's recording formats and capture arithmetic, without a device: the sixteen
// format indexes, their labels, the notify block of the looping capture buffer, and the table of
// capture device identifiers behind the device list.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Media/CaptureDevice.h"
#include "Media/WaveFormat.h"

inline constexpr int kFormatCount = 16;
// The looping capture buffer holds this many notify blocks, and playback signals as often.
inline constexpr uint32_t kNotifyCount = 50;
// Identifiers the device list keeps; further devices with one are not listed.
inline constexpr size_t kMaxCaptureDevices = 20;

// Index div 4 picks 8000, 11025, 22050 or 44100 Hz; index mod 4 picks 8-bit mono, 16-bit mono,
// 8-bit stereo, 16-bit stereo. The 18 bytes are cleared first. An index outside 0..15 gives index 0.
void FormatFromIndex(int index, WAVEFORMATEX* format);
// "%u Hz, %u-bit %s" with "Mono" or "Stereo".
std::wstring FormatLabel(const WAVEFORMATEX& format);
const wchar_t* ChannelWord(WORD channels);

// The bytes between two capture notifications: an eighth of a second, at least 1024, in whole
// frames.
uint32_t CaptureNotifySize(const WAVEFORMATEX& format);
inline uint32_t CaptureBufferSize(const WAVEFORMATEX& format) { return kNotifyCount * CaptureNotifySize(format); }

// The supported indexes in ascending order: the format list's entries.
std::vector<int> SupportedFormatIndexes(const std::array<bool, kFormatCount>& supported);

// The device list: the default device first without an identifier, then each device with one,
// while the table holds fewer than 20. `identifier` indexes the table; -1 for the default device.
struct CaptureDeviceEntry {
    std::wstring description;
    int identifier = -1;
};
class CCaptureDeviceTable {
public:
    // Starts the table again and lists `devices` (as the enumeration gives them).
    std::vector<CaptureDeviceEntry> Fill(const std::vector<media::CaptureDeviceInfo>& devices);
    const std::string& Identifier(int index) const { return ids_.at(size_t(index)); }
    size_t Count() const { return ids_.size(); }

private:
    std::vector<std::string> ids_;
};
