/*
 * Checks CWavFile in both directions against independent tools: Python and sox read what it
 * writes, and it reads what sox writes. Known samples go in on one side and are compared byte for
 * byte on the other, so a mistake in the writer cannot be hidden by the same mistake in the
 * reader. Further tests alter a small hand-built file to see each change refused, and pin the
 * header layout by offsets. A written file appears at its path on closing, so the tests read it
 * after that.
 */
#include "SoundEngine/WavFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "SoundFixtures.h"

namespace {

namespace fs = std::filesystem;
using namespace soundtest;

// One file to write. `name` becomes the end of the gtest name, so it must be unique and hold
// letters, digits or underscores, without spaces.
struct WrittenCase {
    const char* name;
    int rate, channels, bits, frames;
};

class WavFileWriteTest : public testing::TestWithParam<WrittenCase> {};

// Writes the case's samples through CWavFile in uneven pieces, so that the I/O buffer's edges are
// crossed.
std::string WriteThroughWavFile(const fs::path& path, const WrittenCase& c) {
    const std::string samples = c.bits == 8 ? Ramp8(c.frames, c.channels) : Sine16(c.rate, c.channels, c.frames, 440);
    const WAVEFORMATEX format = MakePcmFormat(WORD(c.channels), DWORD(c.rate), WORD(c.bits));
    CWavFile file;
    EXPECT_EQ(file.Open(Wide(path).c_str(), &format, WAVEFILE_WRITE), S_OK);
    // The pieces grow as 1, 20, 77, 248, 761 and so on, and the last is cut to what is left. The
    // first one splits a 16-bit sample, so Write has to take lengths that are not whole frames.
    size_t at = 0, piece = 1;
    while (at < samples.size()) {
        const size_t n = std::min(piece, samples.size() - at);
        DWORD written = 0;
        EXPECT_EQ(file.Write(DWORD(n), reinterpret_cast<const BYTE*>(samples.data() + at), &written), S_OK);
        EXPECT_EQ(written, n);
        at += n;
        piece = piece * 3 + 17;
    }
    // Nothing replaces the target before the file is complete.
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(file.Close(), S_OK);
    return samples;
}

TEST_P(WavFileWriteTest, IndependentReadersSeeTheFormatAndTheSamples) {
    const WrittenCase& c = GetParam();
    ScratchFolder folder;
    const fs::path path = folder.path() / "written.wav";
    const std::string samples = WriteThroughWavFile(path, c);
    const int frames = int(samples.size()) / (c.channels * c.bits / 8);

    const wintest::ProgramRun python = wintest::RunProgram(
        {kPython, "-c",
         "import wave,sys\nw=wave.open(sys.argv[1])\nprint(w.getframerate(),w.getnchannels(),w.getsampwidth(),w.getnframes())",
         path.string()});
    ASSERT_EQ(python.exitCode, 0) << python.output;
    // For Mono8Bit the line is 11025 1 1 5513: rate, channels, bytes per sample, frames.
    EXPECT_EQ(python.output, std::to_string(c.rate) + " " + std::to_string(c.channels) + " " +
                                 std::to_string(c.bits / 8) + " " + std::to_string(frames) + "\n");

    for (const auto& [flag, expected] : std::vector<std::pair<std::string, std::string>>{
             {"-r", std::to_string(c.rate)}, {"-c", std::to_string(c.channels)}, {"-b", std::to_string(c.bits)},
             {"-s", std::to_string(frames)}}) {
        const wintest::ProgramRun info = Sox({"--i", flag, path.string()});
        ASSERT_EQ(info.exitCode, 0) << info.output;
        EXPECT_EQ(info.output, expected + "\n") << flag;
    }
    EXPECT_EQ(SoxRaw(folder, path, "written.raw"), samples);

    // The layout the program promises: a 16-byte "fmt ", a "fact" of 0, then the data.
    const std::string bytes = ReadFileBytes(path);
    // The RIFF header takes 12 bytes, the fmt chunk 8 + 16 up to offset 36, the fact chunk 8 + 4
    // up to 48, and the data header 8 up to 56, where the samples begin.
    EXPECT_EQ(Le32(bytes, 16), 16u);
    EXPECT_EQ(bytes.substr(36, 4), "fact");
    EXPECT_EQ(Le32(bytes, 44), 0u);
    EXPECT_EQ(bytes.substr(48, 4), "data");
    // The size counts the sample bytes alone: Mono8Bit gives 5513, an odd number that must not be
    // rounded up.
    EXPECT_EQ(Le32(bytes, 52), samples.size());
}

INSTANTIATE_TEST_SUITE_P(Formats, WavFileWriteTest,
                         testing::Values(WrittenCase{"Mono8Bit", 11025, 1, 8, 11025 / 2 + 1},
                                         WrittenCase{"Stereo16Bit44k", 44100, 2, 16, 44100},
                                         WrittenCase{"Mono16Bit44k", 44100, 1, 16, 70001},
                                         WrittenCase{"Stereo8Bit", 22050, 2, 8, 3001}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SoxCase {
    const char* name;
    int rate, channels, bits;
    bool list;  // a LIST chunk (odd-sized, so padded) put before "data"
};

class WavFileReadTest : public testing::TestWithParam<SoxCase> {};

// sox writes the file; a LIST chunk, which sox puts only behind the data, is put before it here.
TEST_P(WavFileReadTest, ReadsWhatSoxWrote) {
    const SoxCase& c = GetParam();
    ScratchFolder folder;
    const int frames = 30011;
    const std::string samples = c.bits == 8 ? Ramp8(frames, c.channels) : Sine16(c.rate, c.channels, frames, 1000);
    const fs::path raw = folder.Write("in.raw", samples), path = folder.path() / "sox.wav";
    const wintest::ProgramRun run =
        SoxFromRaw(raw, c.rate, c.channels, c.bits, c.bits == 8 ? "unsigned-integer" : "signed-integer", path);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    if (c.list) {
        std::string bytes = ReadFileBytes(path);
        const size_t data = bytes.find("data");
        ASSERT_NE(data, std::string::npos);
        // An odd-sized chunk behind it, padded to an even size as RIFF wants.
        const std::string list = "LIST" + Le32Bytes(16) + "INFOISFT" + Le32Bytes(4) + "lumv" + "junk" + Le32Bytes(3) +
                                 "abc" + std::string(1, '\0');
        // The inserted bytes are 8 + 16 for LIST and 8 + 3 + 1 of padding for junk, 36 in all. A
        // reader that skipped 3 bytes instead of 4 after junk's header would look for the next
        // chunk one byte early and miss data.
        bytes.insert(data, list);
        // The RIFF size has to grow by the same 36, or it would state an end before the file's
        // real one.
        Put32(bytes, 4, Le32(bytes, 4) + uint32_t(list.size()));
        folder.Write("sox.wav", bytes);
    }

    CWavFile file;
    ASSERT_EQ(file.Open(Wide(path).c_str(), nullptr, WAVEFILE_READ), S_OK);
    ASSERT_NE(file.Format(), nullptr);
    EXPECT_EQ(Field(file.Format()->wFormatTag), WAVE_FORMAT_PCM);
    EXPECT_EQ(Field(file.Format()->nChannels), c.channels);
    EXPECT_EQ(Field(file.Format()->nSamplesPerSec), DWORD(c.rate));
    EXPECT_EQ(Field(file.Format()->wBitsPerSample), c.bits);
    EXPECT_EQ(file.Size(), samples.size());
    std::string read(samples.size() + 100, '\0');
    DWORD got = 0, total = 0;
    // Uneven reads, then one past the end, which gives what is left.
    for (DWORD piece : {DWORD(1), DWORD(333), DWORD(65536), DWORD(200000)}) {
        // The pieces add up to 265870 bytes, more than the largest case of 120044. With the 30011
        // bytes of mono 8-bit the reads give 1, 333, 29677 and 0, and the last must still answer
        // S_OK.
        ASSERT_EQ(file.Read(reinterpret_cast<BYTE*>(&read[total]), piece, &got), S_OK);
        total += got;
    }
    EXPECT_EQ(total, samples.size());
    EXPECT_EQ(read.substr(0, total), samples);
    // Rewound, it reads from the start again.
    ASSERT_EQ(file.ResetFile(), S_OK);
    ASSERT_EQ(file.Read(reinterpret_cast<BYTE*>(read.data()), 10, &got), S_OK);
    EXPECT_EQ(read.substr(0, 10), samples.substr(0, 10));
}

INSTANTIATE_TEST_SUITE_P(Files, WavFileReadTest,
                         testing::Values(SoxCase{"Mono8Bit", 8000, 1, 8, false}, SoxCase{"Stereo16Bit", 44100, 2, 16, false},
                                         SoxCase{"Stereo16BitWithList", 22050, 2, 16, true},
                                         SoxCase{"Mono8BitWithList", 11025, 1, 8, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A small valid file of our own making, with its offsets known: fmt at 12, data header at 36.
std::string ValidWav() {
    // The RIFF size is the file's 52 bytes less the 8 of its own header, so 36 + 8 = 44.
    std::string bytes = "RIFF" + Le32Bytes(36 + 8) + "WAVE" + "fmt " + Le32Bytes(16);
    // PCM, mono, 8000 frames and 16000 bytes a second, 2 bytes a frame, 16 bits. The length of 4
    // is given because the literals hold zero bytes, at which a plain conversion would stop.
    bytes += std::string("\x01\x00\x01\x00", 4) + Le32Bytes(8000) + Le32Bytes(16000) + std::string("\x02\x00\x10\x00", 4);
    bytes += "data" + Le32Bytes(8) + std::string(8, '\x11');
    return bytes;
}

// `make` is a function, not a string, so that each case alters a fresh copy of the valid file.
struct Malformed {
    const char* name;
    std::string (*make)();
};

TEST(WavFileTest, MalformedFilesAreRefused) {
    // Offsets used: 16 fmt size, 20 format tag, 22 channels, 32 block align, 36 data name, 40 data
    // size. A data size of 9 is one more than the bytes there. The huge one is 16 short of 2^32:
    // added in 32 bits to the data's start at 44 it wraps to 28, which would seem to lie inside
    // the file.
    const Malformed cases[] = {
        {"not RIFF", [] { auto b = ValidWav(); b[0] = 'X'; return b; }},
        {"not WAVE", [] { auto b = ValidWav(); b[8] = 'X'; return b; }},
        {"fmt shorter than 16", [] { auto b = ValidWav(); Put32(b, 16, 14); return b; }},
        {"fmt past the end", [] { auto b = ValidWav(); Put32(b, 16, 4000); return b; }},
        {"no data chunk", [] { auto b = ValidWav(); b[36] = 'x'; return b; }},
        {"data past the end", [] { auto b = ValidWav(); Put32(b, 40, 9); return b; }},
        {"data size huge", [] { auto b = ValidWav(); Put32(b, 40, 0xFFFFFFF0u); return b; }},
        {"block align 0", [] { auto b = ValidWav(); Put16(b, 32, 0); return b; }},
        {"channels 0", [] { auto b = ValidWav(); Put16(b, 22, 0); return b; }},
        {"block align not the frame", [] { auto b = ValidWav(); Put16(b, 32, 3); return b; }},
        {"extra bytes past the chunk", [] {
             auto b = ValidWav();
             Put16(b, 20, WAVE_FORMAT_IMA_ADPCM);
             Put32(b, 16, 18);
             b.insert(36, std::string("\x40\x00", 2));  // 64 extra bytes announced, none there
             return b;
         }},
        {"truncated header", [] { return ValidWav().substr(0, 10); }},
        {"empty", [] { return std::string(); }},
    };
    ScratchFolder folder;
    {
        CWavFile good;
        // The unaltered file has to open, or the refusals below would prove nothing about the
        // changes.
        ASSERT_EQ(good.Open(Wide(folder.Write("good.wav", ValidWav())).c_str(), nullptr, WAVEFILE_READ), S_OK);
        EXPECT_EQ(good.Size(), 8u);
    }
    for (const Malformed& c : cases) {
        CWavFile file;
        EXPECT_EQ(file.Open(Wide(folder.Write("bad.wav", c.make())).c_str(), nullptr, WAVEFILE_READ), E_FAIL) << c.name;
        DWORD got = 7;
        BYTE byte;
        // A refused Open must leave the object closed, so that Read has nothing to go on with.
        EXPECT_EQ(file.Read(&byte, 1, &got), CO_E_NOTINITIALIZED) << c.name;
    }
    CWavFile file;
    EXPECT_EQ(file.Open(Wide(folder.path() / "missing.wav").c_str(), nullptr, WAVEFILE_READ), E_FAIL);
    EXPECT_EQ(file.Open(nullptr, nullptr, WAVEFILE_READ), E_INVALIDARG);
}

TEST(WavFileTest, ANonPcmFormatKeepsItsExtraBytesAndAnEmptyFileIsValid) {
    ScratchFolder folder;
    // IMA ADPCM's format: 18 bytes and 2 extra (samples per block).
    struct {
        // WAVEFORMATEX takes 18 bytes, so the WORD follows with no gap, as the 2 extra bytes the
        // record announces. A mono block of 256 bytes holds 505 samples: one in its 4-byte header
        // and 504 in the other 252 bytes at 4 bits each. The byte rate is 8000 * 256 / 505, about
        // 4055.
        WAVEFORMATEX wfx;
        WORD samplesPerBlock;
    } ima{{WAVE_FORMAT_IMA_ADPCM, 1, 8000, 4055, 256, 4, 2}, 505};
    const fs::path path = folder.path() / "ima.wav";
    {
        CWavFile file;
        ASSERT_EQ(file.Open(Wide(path).c_str(), &ima.wfx, WAVEFILE_WRITE), S_OK);
        ASSERT_EQ(file.Close(), S_OK);
    }
    const std::string bytes = ReadFileBytes(path);
    // 18 + 2 bytes of format move each later chunk 4 bytes on from its place with PCM: fact from
    // 36 to 40, data from 48 to 52.
    EXPECT_EQ(Le32(bytes, 16), 20u);
    EXPECT_EQ(Le16(bytes, 20), WAVE_FORMAT_IMA_ADPCM);
    EXPECT_EQ(Le16(bytes, 36), 2u);
    EXPECT_EQ(Le16(bytes, 38), 505u);
    EXPECT_EQ(bytes.substr(40, 4), "fact");
    EXPECT_EQ(bytes.substr(52, 4), "data");
    EXPECT_EQ(Le32(bytes, 56), 0u);
    EXPECT_EQ(Le32(bytes, 4), bytes.size() - 8);
    // sox reads the header of the ADPCM file and finds no samples.
    const wintest::ProgramRun info = Sox({"--i", "-s", path.string()});
    EXPECT_EQ(info.output, "0\n");

    const fs::path empty = folder.path() / "empty.wav";
    const WAVEFORMATEX pcm = MakePcmFormat(2, 22050, 16);
    {
        CWavFile file;
        // This scope must end before Python runs, since the file gets to its path on closing.
        ASSERT_EQ(file.Open(Wide(empty).c_str(), &pcm, WAVEFILE_WRITE), S_OK);
    }  // closed by the destructor
    const wintest::ProgramRun python = wintest::RunProgram(
        {kPython, "-c", "import wave,sys\nw=wave.open(sys.argv[1])\nprint(w.getnchannels(),w.getnframes())", empty.string()});
    EXPECT_EQ(python.output, "2 0\n");
}

TEST(WavFileTest, ReadWavFormatReadsTheRecordByPosition) {
    ScratchFolder folder;
    WAVEFORMATEX format{};
    ASSERT_EQ(ReadWavFormat(Wide(folder.Write("good.wav", ValidWav())).c_str(), &format), 0);
    EXPECT_EQ(Field(format.wFormatTag), WAVE_FORMAT_PCM);
    EXPECT_EQ(Field(format.nChannels), 1);
    EXPECT_EQ(Field(format.nSamplesPerSec), 8000u);
    EXPECT_EQ(Field(format.nBlockAlign), 2);
    EXPECT_EQ(Field(format.wBitsPerSample), 16);

    // The result is -1 for a file that is too short or missing and -3 for a wrong mark. 30 bytes
    // end inside the record, which runs from 20 to 36. The LIST row changes just the name at 12,
    // which shows that the function expects fmt there and does not search for it.
    const struct {
        std::string bytes;
        int result;
    } cases[] = {{ValidWav().substr(0, 30), -1}, {ValidWav().substr(0, 12), -1}, {"RIFX" + ValidWav().substr(4), -3},
                 {ValidWav().substr(0, 12) + "LIST" + ValidWav().substr(16), -3}};
    for (const auto& c : cases) EXPECT_EQ(ReadWavFormat(Wide(folder.Write("c.wav", c.bytes)).c_str(), &format), c.result);
    EXPECT_EQ(ReadWavFormat(Wide(folder.path() / "missing.wav").c_str(), &format), -1);
}

}  // namespace
