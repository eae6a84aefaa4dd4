/*
 * Converts WAV files between 4-bit ADPCM and 16-bit PCM, for one or two channels. Decoding checks
 * the header by fixed position, then turns one block at a time into PCM (Microsoft or IMA layout,
 * chosen by the format tag) and patches the sizes in at the end. Encoding produces IMA only, reads
 * its source through CWavFile and knows all sizes before it writes. Both ways share the IMA nibble
 * decoder, so the encoder tracks exactly the state a reader will have. Output is buffered into an
 * AtomicFile whose Commit comes last, after the check that every write succeeded.
 */
#include "SoundEngine/Adpcm.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "SoundEngine/WavFile.h"
#include "Win/AtomicFile.h"
#include "Win/ByteCursor.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"

namespace {

// Predictor pairs in units of 1/256, indexed by the predictor number in a block's header. Pair 1
// (512, -256), for instance, predicts 2 × the last sample minus the one before it, a straight line
// through both.
constexpr int kMsCoef1[7] = {256, 512, 0, 192, 240, 460, 392};
constexpr int kMsCoef2[7] = {0, -256, 0, 64, 0, -208, -232};
// Indexed by the raw nibble, not its signed value: entry 8 stands for -8 and triples the step
// (768/256), while the entries around 0 and -1 shrink it to 230/256.
constexpr int kMsAdapt[16] = {230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230};

constexpr int kImaSteps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// The upper and lower halves are equal because bit 3 is only the sign; small magnitudes move one
// step size down, large ones 2 to 8 up.
constexpr int kImaIndex[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

// Takes 64 bits because a Microsoft nibble times its step can exceed 32 bits before the limit is
// applied.
int16_t Clamp16(int64_t v) { return int16_t(std::clamp<int64_t>(v, -32768, 32767)); }

// Takes a literal of exactly four characters and its terminator. Loaded little-endian, the value
// can be compared with a u32 read from the file and written back with Put32 in the same byte
// order.
uint32_t FourCC(const char (&id)[5]) { return win::Load32(reinterpret_cast<const uint8_t*>(id), win::ByteOrder::Little); }

// The predictor of one channel between nibbles. `index` must stay within 0 to 88, since it
// addresses kImaSteps unchecked.
struct ImaChannel {
    int sample = 0;
    int index = 0;
};

int16_t ImaDecodeNibble(ImaChannel& c, unsigned n) {
    const int step = kImaSteps[c.index];
    // The eighth of a step is added whatever the bits say, so even nibble 0 moves the sample once
    // the step is 8 or more. With step 16 (index 8), nibble 5 gives 2 + 16 + 4 = 22, and the index
    // rises by 4 to 12, step 23.
    int diff = step >> 3;
    if (n & 4) diff += step;
    if (n & 2) diff += step >> 1;
    if (n & 1) diff += step >> 2;
    c.sample = Clamp16((n & 8) ? int64_t(c.sample) - diff : int64_t(c.sample) + diff);
    c.index = std::clamp(c.index + kImaIndex[n & 15], 0, 88);
    return int16_t(c.sample);
}

// The nibble whose decoding comes nearest `target`; the state moves as the decoder's will.
unsigned ImaEncodeNibble(ImaChannel& c, int target) {
    int step = kImaSteps[c.index];
    // Picks the bits greedily from the largest part down. For target 10, sample 0 and step 7: 10 ≥
    // 7 sets bit 4 and leaves 3; 3 ≥ 3 sets bit 2 and leaves 0; the nibble is 6, which decodes to
    // 0 + 7 + 3 = 10.
    int diff = target - c.sample;
    unsigned nibble = 0;
    if (diff < 0) {
        nibble = 8;
        diff = -diff;
    }
    if (diff >= step) {
        nibble |= 4;
        diff -= step;
    }
    step >>= 1;
    if (diff >= step) {
        nibble |= 2;
        diff -= step;
    }
    step >>= 1;
    if (diff >= step) nibble |= 1;
    // Advances the state to the decoded value and not to `target`. The next difference is then
    // taken from what a reader really has, so rounding errors do not add up along the block.
    ImaDecodeNibble(c, nibble);
    return nibble;
}

// Sequential reads of the input through one buffer.
class Input {
public:
    // Reading starts at the descriptor's current offset, so the caller seeks first. The descriptor
    // is borrowed and not closed here.
    explicit Input(int fd) : fd_(fd), buffer_(256 * 1024) {}
    // Up to `size` bytes; fewer only at the end of the file or on an error.
    size_t Take(uint8_t* out, size_t size) {
        size_t done = 0;
        while (done < size) {
            if (pos_ == end_) {
                const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
                if (got < 0 && errno == EINTR) continue;
                // An error ends the read just as the end of the file does; the caller sees only a
                // shorter count.
                if (got <= 0) break;
                pos_ = 0;
                end_ = size_t(got);
            }
            const size_t n = std::min(size - done, end_ - pos_);
            std::memcpy(out + done, buffer_.data() + pos_, n);
            pos_ += n;
            done += n;
        }
        return done;
    }

private:
    int fd_;
    std::vector<uint8_t> buffer_;
    size_t pos_ = 0, end_ = 0;
};

// Buffered writes into the replacing file.
class Output {
public:
    // The reserved capacity is the flush threshold. Flush empties with clear(), which keeps that
    // capacity.
    explicit Output(int fd) : fd_(fd) { buffer_.reserve(256 * 1024); }
    void Put(const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        // Flushing before a large direct write keeps the bytes in order: whatever was buffered
        // earlier reaches the file first.
        if (buffer_.size() + size > buffer_.capacity()) Flush();
        if (size >= buffer_.capacity()) {
            ok_ = ok_ && WriteAllBytes(fd_, p, size);
        } else {
            buffer_.insert(buffer_.end(), p, p + size);
        }
        // Counts the bytes handed in, even after a failed write. A failure stays in `ok_` and
        // shows up only at the next Flush or Patch32, so one of these must be checked before the
        // commit.
        written_ += size;
    }
    void Put32(uint32_t v) {
        uint8_t b[4];
        win::Store32(b, v, win::ByteOrder::Little);
        Put(b, 4);
    }
    void Put16(uint16_t v) {
        uint8_t b[2];
        win::Store16(b, v, win::ByteOrder::Little);
        Put(b, 2);
    }
    bool Flush() {
        if (!buffer_.empty()) ok_ = ok_ && WriteAllBytes(fd_, buffer_.data(), buffer_.size());
        buffer_.clear();
        return ok_;
    }
    // Overwrites a 32-bit value already written.
    bool Patch32(uint64_t offset, uint32_t v) {
        // The value to patch may still be in the buffer, and a later flush would then write the
        // old bytes over the patch. pwrite leaves the file offset alone, so a Put after it still
        // appends.
        if (!Flush()) return false;
        uint8_t b[4];
        win::Store32(b, v, win::ByteOrder::Little);
        ok_ = ::pwrite(fd_, b, 4, off_t(offset)) == 4;
        return ok_;
    }
    uint64_t Written() const { return written_; }

private:
    int fd_;
    std::vector<uint8_t> buffer_;
    uint64_t written_ = 0;
    bool ok_ = true;
};

// Owns the descriptor and closes it at the end of its scope. A null path or a failed open leaves
// -1, for which Size() gives 0.
class FileHandle {
public:
    explicit FileHandle(const wchar_t* path)
        : fd_(path ? ::open(win::PathOfWide(path).c_str(), O_RDONLY | O_CLOEXEC) : -1) {}
    ~FileHandle() {
        if (fd_ >= 0) ::close(fd_);
    }
    int fd() const { return fd_; }
    uint64_t Size() const {
        struct stat info {};
        return fd_ >= 0 && ::fstat(fd_, &info) == 0 ? uint64_t(info.st_size) : 0;
    }

private:
    int fd_;
};

struct AdpcmHeader {
    uint16_t tag = 0, channels = 0, blockAlign = 0, bits = 0, samplesPerBlock = 0;
    uint32_t rate = 0;
    uint64_t dataStart = 0;
    uint32_t dataSize = 0;
};

// The most frames a block of `blockAlign` bytes can hold.
uint64_t FramesBlockHolds(uint16_t tag, uint64_t blockAlign, uint64_t channels) {
    // Each channel's header takes 7 bytes and already holds two samples; every further byte holds
    // two nibbles. A mono block of 256 bytes gives 2 + 249 × 2 = 500 frames.
    if (tag == WAVE_FORMAT_ADPCM)
        return blockAlign < 7 * channels ? 0 : 2 + (blockAlign - 7 * channels) * 2 / channels;
    // Each channel's header takes 4 bytes and holds one sample; then each whole group of 4 bytes
    // per channel gives 8 frames. A mono block of 256 bytes gives 1 + 63 × 8 = 505.
    return blockAlign < 4 * channels ? 0 : 1 + (blockAlign - 4 * channels) / (4 * channels) * 8;
}

// The fixed-position header; 0 or a conversion code.
int ReadAdpcmHeader(int fd, uint64_t fileSize, uint16_t tag, AdpcmHeader& header) {
    // The Microsoft format carries its seven coefficient pairs after the samples per block, 50
    // bytes in all; the IMA format ends with the samples per block, at 20.
    const uint64_t formatBytes = tag == WAVE_FORMAT_ADPCM ? 50 : 20;
    // RIFF header, "fmt " id and size, the format, then room for "fact" and the data header.
    std::vector<uint8_t> bytes(size_t(20 + formatBytes + 12 + 8));
    const ssize_t got = ::pread(fd, bytes.data(), bytes.size(), 0);
    win::ByteCursor cursor(bytes.data(), got > 0 ? size_t(got) : 0);
    if (!cursor.seek(16)) return kAdpcmUnreadable;
    const auto formatSize = cursor.u32();
    win::ByteCursor format = cursor.sub(20, formatBytes);
    // Once the whole format is known to be present, the reads below may dereference their results
    // unchecked; for IMA they use exactly its 20 bytes.
    if (!formatSize || !format.ok()) return kAdpcmUnreadable;
    // The format is read by fixed position, so a chunk of another size would be misread.
    if (*formatSize != formatBytes) return kAdpcmBadHeader;
    header.tag = *format.u16();
    header.channels = *format.u16();
    header.rate = *format.u32();
    format.skip(4);  // average bytes per second
    header.blockAlign = *format.u16();
    header.bits = *format.u16();
    format.skip(2);  // extra size
    header.samplesPerBlock = *format.u16();
    if (header.tag != tag || header.channels < 1 || header.channels > 2 || header.bits != 4 ||
        header.blockAlign == 0 || header.rate == 0 || header.samplesPerBlock == 0)
        return kAdpcmBadHeader;
    if (tag == WAVE_FORMAT_ADPCM && *format.u16() != 7) return kAdpcmBadHeader;
    // Rejects a block said to hold more frames than its bytes can code, such as 506 for a mono IMA
    // block of 256 bytes. The output size worked out later relies on this count.
    if (header.samplesPerBlock > FramesBlockHolds(tag, header.blockAlign, header.channels)) return kAdpcmBadHeader;

    cursor.seek(20 + formatBytes);
    auto id = cursor.u32();
    if (!id) return kAdpcmUnreadable;
    // The "fact" chunk is optional. The skip passes its size and one 4-byte value, so "data" is
    // expected right behind it.
    if (*id == FourCC("fact")) {
        cursor.skip(8);
        id = cursor.u32();
        if (!id) return kAdpcmUnreadable;
    }
    if (*id != FourCC("data")) return kAdpcmBadHeader;
    // Read as signed: a size of 0x80000000 or more comes out negative and is reported like an
    // empty chunk.
    const auto size = cursor.i32();
    if (!size) return kAdpcmUnreadable;
    if (*size <= 0) return kAdpcmEmptyData;
    header.dataStart = cursor.position();
    // The min keeps the subtraction from wrapping when the data would start past the end of the
    // file.
    if (uint64_t(*size) > fileSize - std::min(fileSize, header.dataStart)) return kAdpcmBadHeader;
    header.dataSize = uint32_t(*size);
    return kAdpcmOk;
}

// Writes the 44-byte header with both sizes as 0, since the decoded length is not known yet. They
// stand at offsets 4 (RIFF) and 40 (data), where the converter patches them; a change to this
// layout must change those offsets too.
void PutPcmHeader(Output& out, uint16_t channels, uint32_t rate) {
    out.Put32(FourCC("RIFF"));
    out.Put32(0);
    out.Put32(FourCC("WAVE"));
    out.Put32(FourCC("fmt "));
    out.Put32(16);
    out.Put16(WAVE_FORMAT_PCM);
    out.Put16(channels);
    out.Put32(rate);
    out.Put32(uint32_t(channels) * 2 * rate);
    out.Put16(uint16_t(channels * 2));
    out.Put16(16);
    out.Put32(FourCC("data"));
    out.Put32(0);
}

}  // namespace

// Returns the frames decoded, 0 for a block too short for its header, or -1 for a predictor
// outside the table. `out` must have room for samplesPerBlock × channels samples. At least two
// frames are required because the header's two are written without a check against the total.
int DecodeMsAdpcmBlock(std::span<const uint8_t> block, int channels, int samplesPerBlock, int16_t* out) {
    if (channels < 1 || channels > 2 || samplesPerBlock < 2) return 0;
    win::ByteCursor cursor(block);
    if (!cursor.has(size_t(7 * channels))) return 0;
    int predictor[2] = {}, s1[2] = {}, s2[2] = {};
    int64_t delta[2] = {};
    // The header is grouped by field, not by channel: all predictors, then all steps, then all
    // newer samples, then all older ones.
    for (int c = 0; c < channels; ++c) {
        predictor[c] = *cursor.u8();
        if (predictor[c] > 6) return -1;
    }
    for (int c = 0; c < channels; ++c) delta[c] = *cursor.i16();
    for (int c = 0; c < channels; ++c) s1[c] = *cursor.i16();
    for (int c = 0; c < channels; ++c) s2[c] = *cursor.i16();
    const size_t total = size_t(samplesPerBlock) * size_t(channels);
    size_t k = 0;
    // `s2` is the older of the two header samples, so it goes out first.
    for (int c = 0; c < channels; ++c) out[k++] = int16_t(s2[c]);
    for (int c = 0; c < channels; ++c) out[k++] = int16_t(s1[c]);
    const std::span<const uint8_t> nibbles = block.subspan(cursor.position());
    for (size_t i = 0; i < nibbles.size() && k < total; ++i) {
        // The high nibble comes first. In stereo it belongs to the left channel and the low one to
        // the right, which `k` modulo the channel count works out.
        for (const unsigned n : {unsigned(nibbles[i] >> 4), unsigned(nibbles[i] & 15)}) {
            if (k >= total) break;
            const int c = int(k % size_t(channels));
            const int p = predictor[c];
            // With predictor 0, s1 = 100, step 16 and nibble 1, the prediction is 100 and the
            // sample 100 + 1 × 16 = 116. The step becomes 16 × 230 / 256 = 14 and is raised to its
            // minimum of 16.
            const int predicted = (s1[c] * kMsCoef1[p] + s2[c] * kMsCoef2[p]) / 256;
            const int signedNibble = n >= 8 ? int(n) - 16 : int(n);
            const int16_t sample = Clamp16(int64_t(predicted) + int64_t(signedNibble) * delta[c]);
            // The step only grows on loud nibbles; bounded so that a crafted block cannot overflow.
            delta[c] = std::min<int64_t>(delta[c] * kMsAdapt[n] / 256, INT32_MAX);
            if (delta[c] < 16) delta[c] = 16;
            s2[c] = s1[c];
            s1[c] = sample;
            out[k++] = sample;
        }
    }
    return int(k / size_t(channels));
}

// Returns the frames decoded, or 0 when the block cannot hold its header; unlike the Microsoft
// decoder it has no negative result. `out` needs samplesPerBlock × channels samples.
int DecodeImaAdpcmBlock(std::span<const uint8_t> block, int channels, int samplesPerBlock, int16_t* out) {
    if (channels < 1 || channels > 2 || samplesPerBlock < 1) return 0;
    win::ByteCursor cursor(block);
    if (!cursor.has(size_t(4 * channels))) return 0;
    ImaChannel state[2];
    for (int c = 0; c < channels; ++c) {
        state[c].sample = *cursor.i16();
        // The index byte can be up to 255; limiting it to 88 keeps the first table lookup in
        // range.
        state[c].index = std::min<int>(*cursor.u8(), 88);
        cursor.skip(1);
        out[c] = int16_t(state[c].sample);
    }
    int frames = 1;
    const size_t group = size_t(4 * channels);
    size_t at = cursor.position();
    // Only whole groups are decoded; bytes left over at the end of a cut block are ignored.
    while (frames < samplesPerBlock && block.size() - at >= group) {
        for (int c = 0; c < channels; ++c) {
            for (int b = 0; b < 4; ++b) {
                const uint8_t byte = block[at + size_t(c * 4 + b)];
                // Each channel has 4 bytes in a row, low nibble first, so the samples are spread
                // out to interleaved places. With `frames` = 1, byte 2 gives frames 5 and 6. The
                // last group may run past samplesPerBlock; those samples are decoded but not
                // stored.
                const int first = frames + 2 * b;
                const int16_t low = ImaDecodeNibble(state[c], byte & 15u);
                const int16_t high = ImaDecodeNibble(state[c], byte >> 4);
                if (first < samplesPerBlock) out[size_t(first) * size_t(channels) + size_t(c)] = low;
                if (first + 1 < samplesPerBlock) out[size_t(first + 1) * size_t(channels) + size_t(c)] = high;
            }
        }
        at += group;
        frames += 8;
    }
    return std::min(frames, samplesPerBlock);
}

int ConvertAdpcmToPcm(const wchar_t* in, const wchar_t* out) {
    FileHandle input(in);
    if (input.fd() < 0 || !out) return kAdpcmUnreadable;
    const uint64_t fileSize = input.Size();

    uint8_t probe[22];
    // 22 bytes reach just past the format tag at offset 20. A shorter file therefore counts as an
    // unknown tag, not as unreadable.
    if (::pread(input.fd(), probe, sizeof probe, 0) != ssize_t(sizeof probe)) return kAdpcmUnknownTag;
    win::ByteCursor magic(probe, sizeof probe);
    const uint32_t riff = *magic.u32();
    magic.skip(4);
    const uint32_t wave = *magic.u32();
    const uint32_t fmt = *magic.u32();
    magic.skip(4);
    const uint16_t tag = *magic.u16();
    if (riff != FourCC("RIFF") || wave != FourCC("WAVE") || fmt != FourCC("fmt ") ||
        (tag != WAVE_FORMAT_ADPCM && tag != WAVE_FORMAT_IMA_ADPCM))
        return kAdpcmUnknownTag;

    AdpcmHeader header;
    if (const int result = ReadAdpcmHeader(input.fd(), fileSize, tag, header); result != kAdpcmOk) return result;
    const uint64_t frames = uint64_t(header.samplesPerBlock);
    // Rounded up, so a cut last block counts as a full one and the size check below works with an
    // upper limit: 1000 bytes in blocks of 256 count as 4.
    const uint64_t blocks = (uint64_t(header.dataSize) + header.blockAlign - 1) / header.blockAlign;
    // The PCM data and the RIFF chunk around it must fit their 32-bit sizes.
    if (blocks * frames * header.channels * 2 > 0xFFFFFFFFull - 44) return kAdpcmBadHeader;

    std::vector<uint8_t> block;
    std::vector<int16_t> samples;
    try {
        block.resize(header.blockAlign);
        samples.resize(size_t(frames * header.channels));
    } catch (const std::bad_alloc&) {
        return kAdpcmNoMemory;
    }

    AtomicFile file;
    std::error_code error;
    if (!file.Open(win::PathOfWide(out), error)) return kAdpcmUnreadable;
    Output output(file.Descriptor());
    PutPcmHeader(output, header.channels, header.rate);
    // The header was read with pread, which does not move the file offset, so the reader must be
    // placed at the data here.
    if (::lseek(input.fd(), off_t(header.dataStart), SEEK_SET) < 0) return kAdpcmUnreadable;
    Input reader(input.fd());
    uint64_t left = header.dataSize;
    while (left > 0) {
        const size_t want = size_t(std::min<uint64_t>(left, header.blockAlign));
        const size_t got = reader.Take(block.data(), want);
        if (got == 0) break;  // the file shrank under us: what was read stands
        const std::span<const uint8_t> bytes(block.data(), got);
        const int decoded = tag == WAVE_FORMAT_ADPCM
                                ? DecodeMsAdpcmBlock(bytes, header.channels, header.samplesPerBlock, samples.data())
                                : DecodeImaAdpcmBlock(bytes, header.channels, header.samplesPerBlock, samples.data());
        if (decoded < 0) return kAdpcmBadHeader;  // the file is discarded with `file`
        // A short block gives only the frames its bytes cover.
        output.Put(samples.data(), size_t(decoded) * header.channels * 2);
        // Subtracts what was asked for, not what came. After a short read the next Take finds
        // nothing and ends the loop.
        left -= want;
    }
    const uint64_t length = output.Written();
    // Patch32 also reports any write that failed earlier, so nothing incomplete gets to Commit.
    // One full mono IMA block of 505 frames gives 1010 data bytes and a file of 1054: 1010 goes to
    // offset 40 and 1046 to offset 4.
    if (!output.Patch32(40, uint32_t(length - 44)) || !output.Patch32(4, uint32_t(length - 8))) return kAdpcmUnreadable;
    return file.Commit(error) ? kAdpcmOk : kAdpcmUnreadable;
}

int ConvertPcmToImaAdpcm(const wchar_t* in, const wchar_t* out) {
    CWavFile source;
    if (!out || FAILED(source.Open(in, nullptr, WAVEFILE_READ))) return kAdpcmUnreadable;
    const WAVEFORMATEX* format = source.Format();
    if (!format || format->wFormatTag != WAVE_FORMAT_PCM || format->wBitsPerSample != 16 || format->nChannels < 1 ||
        format->nChannels > 2)
        return kAdpcmBadHeader;
    const int channels = format->nChannels;
    const uint16_t blockAlign = uint16_t(256 * channels);
    // The same for mono and stereo, because the block grows with the channel count: 252 × 2 + 1,
    // or 504 × 2 / 2 + 1.
    const int samplesPerBlock = (blockAlign - 4 * channels) * 2 / channels + 1;  // 505
    const uint32_t totalFrames = source.Size() / uint32_t(2 * channels);

    AtomicFile file;
    std::error_code error;
    if (!file.Open(win::PathOfWide(out), error)) return kAdpcmUnreadable;
    Output output(file.Descriptor());
    const uint64_t blocks = (uint64_t(totalFrames) + uint64_t(samplesPerBlock) - 1) / uint64_t(samplesPerBlock);
    const uint64_t dataBytes = blocks * blockAlign;
    // The header is 60 bytes: 12 for RIFF and WAVE, 28 for "fmt ", 12 for "fact" and 8 for the
    // data header. The RIFF size written below is that total without its first 8 bytes.
    if (dataBytes > 0xFFFFFFFFull - 60) return kAdpcmBadHeader;
    output.Put32(FourCC("RIFF"));
    output.Put32(uint32_t(4 + 28 + 12 + 8 + dataBytes));
    output.Put32(FourCC("WAVE"));
    output.Put32(FourCC("fmt "));
    output.Put32(20);
    output.Put16(WAVE_FORMAT_IMA_ADPCM);
    output.Put16(uint16_t(channels));
    output.Put32(format->nSamplesPerSec);
    // Average bytes per second, multiplied in 64 bits before the division: 44100 Hz mono gives
    // 44100 × 256 / 505 = 22355.
    output.Put32(uint32_t(uint64_t(format->nSamplesPerSec) * blockAlign / uint64_t(samplesPerBlock)));
    output.Put16(blockAlign);
    output.Put16(4);
    output.Put16(2);
    output.Put16(uint16_t(samplesPerBlock));
    output.Put32(FourCC("fact"));
    output.Put32(4);
    // The true frame count, without the padding of the last block. 44100 frames need 88 blocks,
    // which hold 44440; a reader can use this value to drop the 340 silent ones.
    output.Put32(totalFrames);
    output.Put32(FourCC("data"));
    output.Put32(uint32_t(dataBytes));

    std::vector<int16_t> pcm(size_t(samplesPerBlock) * size_t(channels));
    std::vector<uint8_t> encoded(blockAlign);
    ImaChannel state[2];
    for (uint64_t b = 0; b < blocks; ++b) {
        std::fill(pcm.begin(), pcm.end(), int16_t(0));  // the last block is padded with silence
        DWORD got = 0;
        // `got` is not needed: a short last read leaves the zeros filled in above.
        if (FAILED(source.Read(reinterpret_cast<BYTE*>(pcm.data()), DWORD(pcm.size() * 2), &got)))
            return kAdpcmUnreadable;
        uint8_t* p = encoded.data();
        for (int c = 0; c < channels; ++c) {
            // The header sample restarts the predictor; the step index carries over.
            state[c].sample = pcm[size_t(c)];
            win::Store16(p, uint16_t(state[c].sample), win::ByteOrder::Little);
            // Storing the index lets a block be decoded without the ones before it. Carrying it
            // over keeps the step suited to the signal instead of starting from 7 again in each
            // block.
            p[2] = uint8_t(state[c].index);
            p[3] = 0;
            p += 4;
        }
        // 63 groups of 8 frames cover frames 1 to 504 and, with the 4 header bytes, fill exactly
        // 256 bytes per channel. The order, 4 bytes per channel and low nibble first, is what
        // DecodeImaAdpcmBlock reads.
        for (int frame = 1; frame < samplesPerBlock; frame += 8) {
            for (int c = 0; c < channels; ++c) {
                for (int i = 0; i < 8; i += 2) {
                    const unsigned low = ImaEncodeNibble(state[c], pcm[size_t(frame + i) * size_t(channels) + size_t(c)]);
                    const unsigned high =
                        ImaEncodeNibble(state[c], pcm[size_t(frame + i + 1) * size_t(channels) + size_t(c)]);
                    *p++ = uint8_t(low | (high << 4));
                }
            }
        }
        output.Put(encoded.data(), encoded.size());
    }
    // Put reports nothing itself; a failed write from anywhere in the loop is first seen here,
    // before the commit.
    if (!output.Flush()) return kAdpcmUnreadable;
    return file.Commit(error) ? kAdpcmOk : kAdpcmUnreadable;
}

// C entry point with UTF-8 paths, the target before the source, the reverse of the function it
// calls. `result` may be null; otherwise it only receives an empty string, and the outcome is the
// returned code.
extern "C" int wavConvert16bitTo4bitDLL(char* result, const char* target, const char* source) {
    if (result) result[0] = '\0';
    if (!target || !source) return kAdpcmUnreadable;
    const std::wstring from = win::Utf8ToWide(source), to = win::Utf8ToWide(target);
    return ConvertPcmToImaAdpcm(from.c_str(), to.c_str());
}
