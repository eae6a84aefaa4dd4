// The wave format record of RIFF files and of the sound buffers, laid out as files store it.
#pragma once

#include "Win/WinTypes.h"

#pragma pack(push, 1)
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);

inline constexpr WORD WAVE_FORMAT_PCM = 1;
inline constexpr WORD WAVE_FORMAT_ADPCM = 2;
inline constexpr WORD WAVE_FORMAT_IMA_ADPCM = 17;

// A PCM format with its derived fields filled in.
inline WAVEFORMATEX MakePcmFormat(WORD channels, DWORD samplesPerSec, WORD bits) {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = channels;
    format.nSamplesPerSec = samplesPerSec;
    format.wBitsPerSample = bits;
    format.nBlockAlign = WORD(channels * (bits / 8));
    format.nAvgBytesPerSec = samplesPerSec * format.nBlockAlign;
    return format;
}
