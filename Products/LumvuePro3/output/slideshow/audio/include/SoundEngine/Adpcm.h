// 4-bit ADPCM WAV files: the conversion of Microsoft ADPCM (tag 2) and IMA ADPCM (tag 17) files to
// 16-bit PCM, written from the published algorithms, and our IMA ADPCM encoder behind the
// editor's "save as ADPCM".
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Results of ConvertAdpcmToPcm.
inline constexpr int kAdpcmOk = 0;
inline constexpr int kAdpcmUnreadable = -1;   // a header field cannot be read, or a file cannot be opened
inline constexpr int kAdpcmBadHeader = -3;    // not RIFF/WAVE/"fmt ", an unsupported header, no "data"
inline constexpr int kAdpcmNoMemory = -4;
inline constexpr int kAdpcmEmptyData = -5;    // a data size of 0 or less
inline constexpr int kAdpcmUnknownTag = -6;   // neither tag 2 nor tag 17, or no probe

// Converts `in` to a 16-bit PCM WAV file with the fixed 44-byte header at `out`, which is replaced
// only when the whole conversion succeeds (0); otherwise nothing is left at `out`.
int ConvertAdpcmToPcm(const wchar_t* in, const wchar_t* out);

// Encodes a 16-bit PCM WAV file (mono or stereo) as IMA ADPCM: 4 bits, block align 256 × channels,
// tag 17, with a "fact" chunk of the frame count. 0, or the codes above (-3: not 16-bit PCM).
int ConvertPcmToImaAdpcm(const wchar_t* in, const wchar_t* out);

// The editor's call site of the outside converter: converts the PCM WAV at `source` to IMA
// ADPCM at `target` and leaves `result` (260 bytes) empty, since nothing remains for the editor to
// delete. 0 on success.
extern "C" int wavConvert16bitTo4bitDLL(char* result, const char* target, const char* source);

// One block of each codec, decoded into interleaved samples: the number of frames (samples per
// channel) written, as far as the block's bytes go and at most `samplesPerBlock`. The Microsoft
// decoder answers -1 for a predictor index beyond the seven coefficient pairs.
int DecodeMsAdpcmBlock(std::span<const uint8_t> block, int channels, int samplesPerBlock, int16_t* out);
int DecodeImaAdpcmBlock(std::span<const uint8_t> block, int channels, int samplesPerBlock, int16_t* out);
