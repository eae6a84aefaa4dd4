/*
 * Turns a format index into a PCM format, words a format as text, sizes capture blocks and numbers
 * the capture devices. An index stands for one rate and one of four layouts, so a table of
 * supported formats can be a plain array of flags.
 */
#include "SoundEngine/CaptureFormats.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>

namespace {

constexpr DWORD kRates[] = {8000, 11025, 22050, 44100};

}  // namespace

void FormatFromIndex(int index, WAVEFORMATEX* format) {
    if (index < 0 || index >= kFormatCount) index = 0;
    // Each rate has four kinds: 8-bit mono, 16-bit mono, 8-bit stereo, 16-bit stereo. Index 7
    // gives 7 / 4 = 1, so 11025 Hz, and 7 % 4 = 3, so 16-bit stereo.
    const int kind = index % 4;
    *format = MakePcmFormat(WORD(kind >= 2 ? 2 : 1), kRates[index / 4], WORD(kind % 2 ? 16 : 8));
}

const wchar_t* ChannelWord(WORD channels) { return channels == 1 ? L"Mono" : L"Stereo"; }

std::wstring FormatLabel(const WAVEFORMATEX& format) {
    wchar_t text[64];
    std::swprintf(text, 64, L"%u Hz, %u-bit %ls", unsigned(format.nSamplesPerSec), unsigned(format.wBitsPerSample),
                  ChannelWord(format.nChannels));
    return text;
}

uint32_t CaptureNotifySize(const WAVEFORMATEX& format) {
    uint32_t size = std::max<uint32_t>(1024, format.nAvgBytesPerSec / 8);
    // Cuts the block to whole frames: 176400 bytes a second give 22050, and with 4-byte frames
    // 22048.
    if (format.nBlockAlign) size -= size % format.nBlockAlign;
    return size;
}

std::vector<int> SupportedFormatIndexes(const std::array<bool, kFormatCount>& supported) {
    std::vector<int> indexes;
    for (int i = 0; i < kFormatCount; ++i)
        if (supported[size_t(i)]) indexes.push_back(i);
    return indexes;
}

std::vector<CaptureDeviceEntry> CCaptureDeviceTable::Fill(const std::vector<media::CaptureDeviceInfo>& devices) {
    ids_.clear();
    std::vector<CaptureDeviceEntry> entries;
    for (const media::CaptureDeviceInfo& device : devices) {
        if (device.id.empty()) {
            entries.push_back({device.description, -1});
            continue;
        }
        // The loop goes on past the limit, since a later entry with an empty id is still listed,
        // with index -1.
        if (ids_.size() >= kMaxCaptureDevices) continue;
        ids_.push_back(device.id);
        entries.push_back({device.description, int(ids_.size() - 1)});
    }
    return entries;
}
