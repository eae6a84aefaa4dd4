/*
 * Checks ADPCM decoding and encoding against sox, then against headers and blocks built by hand.
 * Sine waves go raw to sox, which writes ADPCM files that the converter must decode to a 16-bit
 * WAV, and our own IMA encoder's files go the other way through sox. The hand-made headers start
 * valid and are damaged in one place, so a case's error code can be traced to that one defect. The
 * last tests call the block decoders directly and compare sample counts and the values stored in
 * the block headers. Files live in a scratch folder created for the case.
 */
#include "SoundEngine/Adpcm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "SoundEngine/WavFile.h"
#include "SoundFixtures.h"

namespace {

namespace fs = std::filesystem;
using namespace soundtest;

// Ratio of signal energy to error energy in decibels, so 25 dB means the error holds about 1/316
// of the energy. The loop runs over the reference, so `decoded` must be at least as long; anything
// it has beyond that is ignored. The noise is held at 1 or more, which keeps equal inputs from
// dividing by zero.
double SignalToNoise(const std::vector<int16_t>& reference, const std::vector<int16_t>& decoded) {
    double signal = 0, noise = 0;
    for (size_t i = 0; i < reference.size(); ++i) {
        signal += double(reference[i]) * reference[i];
        const double e = double(decoded[i]) - reference[i];
        noise += e * e;
    }
    return 10 * std::log10(signal / std::max(noise, 1.0));
}

// `name` becomes part of the test's name and `encoding` is what sox gets after `-e`. `exact`
// selects sample equality; without it only the block headers' samples must match and the rest is
// held to a distance.
struct SoxAdpcmCase {
    const char* name;
    const char* encoding;
    int rate, channels;
    bool exact;
};

class AdpcmSoxTest : public testing::TestWithParam<SoxAdpcmCase> {};

// IMA ADPCM equals sox sample for sample. The Microsoft predictor divides by 256 truncating toward
// zero, as the published algorithm does; sox shifts instead (rounding toward minus infinity), and
// the predictor carries each difference of 1 on through the block. So there the block headers'
// samples are equal and the rest stays within a small distance of sox's (measured: at most 58 of a
// 20000 peak; with sox's shift the two decodes are equal).
TEST_P(AdpcmSoxTest, DecodesAsSoxDoes) {
    const SoxAdpcmCase& c = GetParam();
    ScratchFolder folder;
    const int frames = c.rate + 777;  // a partly filled last block
    const fs::path raw = folder.Write("sine.raw", Sine16(c.rate, c.channels, frames, 1000, 20000));
    const fs::path adpcm = folder.path() / "adpcm.wav", pcm = folder.path() / "pcm.wav";
    const wintest::ProgramRun run = SoxFromRaw(raw, c.rate, c.channels, 16, "signed-integer", adpcm, {"-e", c.encoding});
    ASSERT_EQ(run.exitCode, 0) << run.output;

    ASSERT_EQ(ConvertAdpcmToPcm(Wide(adpcm).c_str(), Wide(pcm).c_str()), kAdpcmOk);
    const std::string ours = ReadFileBytes(pcm);
    ASSERT_GE(ours.size(), 44u);
    EXPECT_EQ(ours.substr(0, 4), "RIFF");
    // The RIFF size leaves out its own 8-byte tag and size, and the data size at offset 40 leaves
    // out the whole 44-byte header.
    EXPECT_EQ(Le32(ours, 4), ours.size() - 8);
    EXPECT_EQ(Le32(ours, 40), ours.size() - 44);
    EXPECT_EQ(Le16(ours, 22), c.channels);
    EXPECT_EQ(Le32(ours, 24), uint32_t(c.rate));
    EXPECT_EQ(Le16(ours, 34), 16);

    const std::vector<int16_t> mine = Samples16(ours.substr(44));
    const std::vector<int16_t> theirs = Samples16(SoxRaw(folder, adpcm, "sox.raw", {"-e", "signed-integer", "-b", "16"}));
    // Both decode the padded last block whole.
    ASSERT_GE(theirs.size(), size_t(frames) * size_t(c.channels));
    ASSERT_EQ(mine.size(), theirs.size());
    if (c.exact) {
        EXPECT_EQ(mine, theirs);
        return;
    }
    // Samples per block come from the file sox wrote, since the block length is its choice. They
    // stand at offset 38, just after the extension size at 36, and count per channel.
    const size_t samplesPerBlock = Le16(ReadFileBytes(adpcm), 38);
    for (size_t block = 0; block * samplesPerBlock * size_t(c.channels) < theirs.size(); ++block)
        for (size_t i = 0; i < size_t(2 * c.channels); ++i) {
            // Samples are interleaved, so a block starts at block * samplesPerBlock * channels.
            // Its first two frames are stored uncompressed in the block header, which makes 2
            // samples to compare for mono and 4 for stereo.
            const size_t at = block * samplesPerBlock * size_t(c.channels) + i;
            EXPECT_EQ(mine[at], theirs[at]) << "block " << block;
        }
    int worst = 0;
    for (size_t i = 0; i < theirs.size(); ++i) worst = std::max(worst, std::abs(int(mine[i]) - int(theirs[i])));
    // The limit leaves room above the measured 58. The ratio below also catches an error that
    // stays small but is spread over the whole sound.
    EXPECT_LE(worst, 100);
    EXPECT_GT(SignalToNoise(theirs, mine), 45.0);
}

INSTANTIATE_TEST_SUITE_P(Files, AdpcmSoxTest,
                         testing::Values(SoxAdpcmCase{"ImaMono", "ima-adpcm", 22050, 1, true},
                                         SoxAdpcmCase{"ImaStereo", "ima-adpcm", 44100, 2, true},
                                         SoxAdpcmCase{"MsMono", "ms-adpcm", 22050, 1, false},
                                         SoxAdpcmCase{"MsStereo", "ms-adpcm", 44100, 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AdpcmEncoderTest, SoxDecodesOurImaAdpcmCloseToTheSource) {
    for (const int channels : {1, 2}) {
        ScratchFolder folder;
        // 22173 frames do not fill whole blocks of 505: 43 blocks take 21715 and the last one
        // holds 458, so the encoder has to pad.
        const int rate = 44100, frames = rate / 2 + 123;
        const std::string samples = Sine16(rate, channels, frames, 1000, 16000);
        const fs::path source = folder.path() / "pcm.wav", target = folder.path() / "ima.wav";
        {
            // The inner scope ends the writer before the converter opens the same file.
            const WAVEFORMATEX format = MakePcmFormat(WORD(channels), rate, 16);
            CWavFile file;
            ASSERT_EQ(file.Open(Wide(source).c_str(), &format, WAVEFILE_WRITE), S_OK);
            DWORD written = 0;
            ASSERT_EQ(file.Write(DWORD(samples.size()), reinterpret_cast<const BYTE*>(samples.data()), &written), S_OK);
        }
        // Starting with text in the buffer proves that the call itself empties it.
        char result[260] = "not empty";
        ASSERT_EQ(wavConvert16bitTo4bitDLL(result, target.c_str(), source.c_str()), 0);
        EXPECT_STREQ(result, "");  // nothing for the editor to delete

        const std::string bytes = ReadFileBytes(target);
        EXPECT_EQ(Le16(bytes, 20), WAVE_FORMAT_IMA_ADPCM);
        EXPECT_EQ(Le16(bytes, 32), 256 * channels);
        // The 20-byte format chunk starts at 12 with its own 8-byte head, so the next chunk begins
        // at 12 + 8 + 20 = 40 and the fact chunk's value lies at 48. That value is the true frame
        // count, without the padding of the last block.
        EXPECT_EQ(bytes.substr(40, 4), "fact");
        EXPECT_EQ(Le32(bytes, 48), uint32_t(frames));
        const wintest::ProgramRun info = Sox({"--i", "-e", target.string()});
        EXPECT_EQ(info.output, "IMA ADPCM\n");

        const std::vector<int16_t> decoded =
            Samples16(SoxRaw(folder, target, "decoded.raw", {"-e", "signed-integer", "-b", "16"}));
        const std::vector<int16_t> reference = Samples16(samples);
        // sox decodes the last block whole, silence padding and all.
        ASSERT_GE(decoded.size(), reference.size());
        // The reference is the unpadded source, so the padding at the end of the decoded sound
        // does not enter the ratio.
        EXPECT_GT(SignalToNoise(reference, decoded), 25.0) << channels << " channels";

        // And our decoder agrees with sox's on our own file.
        const fs::path back = folder.path() / "back.wav";
        ASSERT_EQ(ConvertAdpcmToPcm(Wide(target).c_str(), Wide(back).c_str()), kAdpcmOk);
        const std::vector<int16_t> ours = Samples16(ReadFileBytes(back).substr(44));
        ASSERT_GE(ours.size(), decoded.size());
        // Only the length that sox decoded is compared, as our output may be longer.
        EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), ours.begin()));
    }
    ScratchFolder folder;
    const fs::path eightBit = folder.path() / "eight.wav";
    const WAVEFORMATEX format = MakePcmFormat(1, 8000, 8);
    {
        CWavFile file;
        ASSERT_EQ(file.Open(Wide(eightBit).c_str(), &format, WAVEFILE_WRITE), S_OK);
    }
    // The source is a valid WAV of 8 bits. The encoder takes 16-bit samples, so it must refuse
    // this one and leave no target file behind.
    EXPECT_EQ(ConvertPcmToImaAdpcm(Wide(eightBit).c_str(), Wide(folder.path() / "out.wav").c_str()), kAdpcmBadHeader);
    EXPECT_FALSE(fs::exists(folder.path() / "out.wav"));
}

// Headers of our own making, laid out as the converter reads them: the RIFF header and the format
// chunk of `formatBytes` (18 bytes, samples per block, and for Microsoft ADPCM the coefficient
// count and pairs).
std::string FormatHeader(uint16_t tag, uint32_t formatBytes, uint16_t channels, uint16_t blockAlign,
                         uint16_t samplesPerBlock) {
    // The RIFF size stays 0. AShortLastBlockGivesOnlyTheFramesItHolds expects such a file to
    // convert, so the converter must not depend on that field. The format fields begin at offset
    // 20.
    std::string b = "RIFF" + Le32Bytes(0) + "WAVE" + "fmt " + Le32Bytes(formatBytes) + std::string(formatBytes, '\0');
    Put16(b, 20, tag);
    Put16(b, 22, channels);
    Put32(b, 24, 8000);
    Put16(b, 32, blockAlign);
    Put16(b, 34, 4);
    // The extension size counts what follows the 18-byte base: 2 for a 20-byte chunk, 32 for a
    // 50-byte one.
    Put16(b, 36, uint16_t(formatBytes - 18));
    Put16(b, 38, samplesPerBlock);
    return b;
}

// Ends right after the data size, and the caller appends the blocks. `dataSize` is written as
// given, so it may disagree with the bytes that follow.
std::string ImaHeader(uint16_t channels, uint16_t blockAlign, uint16_t samplesPerBlock, bool fact, uint32_t dataSize) {
    std::string b = FormatHeader(WAVE_FORMAT_IMA_ADPCM, 20, channels, blockAlign, samplesPerBlock);
    if (fact) b += "fact" + Le32Bytes(4) + Le32Bytes(samplesPerBlock);
    return b + "data" + Le32Bytes(dataSize);
}

// 50 bytes are the 18-byte base, samples per block, the coefficient count and seven pairs of 4
// bytes. Only the count is filled in; the pairs stay zero.
std::string MsHeader(uint16_t channels, uint16_t blockAlign, uint16_t samplesPerBlock, uint16_t coefficients,
                     uint32_t dataSize) {
    std::string b = FormatHeader(WAVE_FORMAT_ADPCM, 50, channels, blockAlign, samplesPerBlock);
    Put16(b, 40, coefficients);
    return b + "data" + Le32Bytes(dataSize);
}

TEST(AdpcmTest, EachErrorCodeLeavesNoOutput) {
    const std::string imaBlock(256, '\x11');
    // The numbers sit on the edges of what fits. A mono IMA block of 256 bytes holds 1 + 2 * (256
    // - 4) = 505 samples, so 506 is one too many. The header without a fact chunk has its format
    // end at 40, so cutting there removes the next chunk's id, and cutting at 46 leaves half of
    // the data size. 0x80000000 is negative when read as a signed number. Microsoft predictors run
    // from 0 to 6, so 7 is the first bad one.
    const struct {
        const char* name;
        std::string bytes;
        int result;
    } cases[] = {
        {"PCM", [] { auto b = ImaHeader(1, 256, 505, false, 256) + std::string(256, 0); Put16(b, 20, 1); return b; }(),
         kAdpcmUnknownTag},
        {"not RIFF", "RIFX" + ImaHeader(1, 256, 505, false, 256).substr(4) + imaBlock, kAdpcmUnknownTag},
        {"too short to probe", "RIFF", kAdpcmUnknownTag},
        {"format cut short", ImaHeader(1, 256, 505, false, 256).substr(0, 30), kAdpcmUnreadable},
        {"no chunk id after the format", ImaHeader(1, 256, 505, false, 256).substr(0, 40), kAdpcmUnreadable},
        {"no data size", ImaHeader(1, 256, 505, false, 256).substr(0, 46), kAdpcmUnreadable},
        {"three channels", ImaHeader(3, 256, 505, false, 256) + imaBlock, kAdpcmBadHeader},
        {"no channels", ImaHeader(0, 256, 505, false, 256) + imaBlock, kAdpcmBadHeader},
        {"block align 0", ImaHeader(1, 0, 505, false, 256) + imaBlock, kAdpcmBadHeader},
        {"more samples than the block holds", ImaHeader(1, 256, 506, false, 256) + imaBlock, kAdpcmBadHeader},
        {"8 bits", [&] { auto b = ImaHeader(1, 256, 505, false, 256) + imaBlock; Put16(b, 34, 8); return b; }(),
         kAdpcmBadHeader},
        {"a LIST chunk where data belongs", ImaHeader(1, 256, 505, false, 0).substr(0, 40) + "LIST" + Le32Bytes(0),
         kAdpcmBadHeader},
        {"format chunk of another size",
         [&] { auto b = ImaHeader(1, 256, 505, false, 256) + imaBlock; Put32(b, 16, 22); return b; }(), kAdpcmBadHeader},
        {"data past the end", ImaHeader(1, 256, 505, true, 512) + imaBlock, kAdpcmBadHeader},
        {"data size 0", ImaHeader(1, 256, 505, true, 0), kAdpcmEmptyData},
        {"negative data size", ImaHeader(1, 256, 505, false, 0x80000000u) + imaBlock, kAdpcmEmptyData},
        {"six coefficients", MsHeader(1, 256, 500, 6, 256) + std::string(256, 0), kAdpcmBadHeader},
        {"Microsoft predictor 7", MsHeader(1, 256, 500, 7, 256) + '\x07' + std::string(255, 0), kAdpcmBadHeader},
    };
    for (const auto& c : cases) {
        ScratchFolder folder;
        const fs::path in = folder.Write("in.wav", c.bytes), out = folder.path() / "out.wav";
        EXPECT_EQ(ConvertAdpcmToPcm(Wide(in).c_str(), Wide(out).c_str()), c.result) << c.name;
        // The folder is new for each case and holds only the input, so one entry means that no
        // partial output stayed behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1) << c.name;
    }
    ScratchFolder folder;
    EXPECT_EQ(ConvertAdpcmToPcm(Wide(folder.path() / "missing.wav").c_str(), Wide(folder.path() / "o.wav").c_str()),
              kAdpcmUnreadable);
}

TEST(AdpcmTest, BlocksDecodeToTheirSampleCounts) {
    // A mono Microsoft block of s samples in 7 + (s − 2) / 2 bytes: sample 2 and sample 1 first.
    for (const int s : {2, 4, 500}) {
        // The sizes are 7, 8 and 256 bytes. With s = 2 the block is its header alone, and each
        // further byte gives two samples.
        std::vector<uint8_t> block(size_t(7 + (s - 2) / 2), 0x12);
        block[0] = 1;                                 // predictor
        block[1] = 16, block[2] = 0;                  // delta
        block[3] = 0x34, block[4] = 0x12;             // sample 1
        block[5] = 0xCC, block[6] = 0xED;             // sample 2
        // Eight spare elements keep the marker value, so a write past the block shows up in the
        // test instead of running off the vector.
        std::vector<int16_t> out(size_t(s) + 8, 0x5555);
        ASSERT_EQ(DecodeMsAdpcmBlock(block, 1, s, out.data()), s);
        // Sample 2 is the older one and comes out first, although the header stores it after
        // sample 1.
        EXPECT_EQ(out[0], int16_t(0xEDCC));
        EXPECT_EQ(out[1], 0x1234);
        EXPECT_EQ(out[size_t(s)], 0x5555);  // nothing written past the block
    }
    // A stereo IMA block of 1 + 8k samples holds 8 + 8k bytes.
    for (const int k : {0, 1, 63}) {
        // Bytes 3 and 7, the last of each channel's 4-byte header, keep the filler 0x73, and the
        // decoder must accept that. k = 63 gives the full 512-byte block of 505 samples per
        // channel.
        std::vector<uint8_t> block(size_t(8 + 8 * k), 0x73);
        block[0] = 0x10, block[1] = 0x00, block[2] = 5;   // left: 16, index 5
        block[4] = 0xF0, block[5] = 0xFF, block[6] = 99;  // right: -16, index 99 (clamped)
        // The decoder returns samples per channel but writes both channels, so the buffer needs
        // twice the count plus the marker elements.
        std::vector<int16_t> out(size_t(2 * (1 + 8 * k)) + 4, 0x5555);
        ASSERT_EQ(DecodeImaAdpcmBlock(block, 2, 1 + 8 * k, out.data()), 1 + 8 * k);
        EXPECT_EQ(out[0], 16);
        EXPECT_EQ(out[1], -16);
        EXPECT_EQ(out[size_t(2 * (1 + 8 * k))], 0x5555);
    }
    // A short block decodes as far as its bytes go.
    std::vector<uint8_t> shortBlock(4 + 4 * 3, 0x21);
    std::vector<int16_t> out(505, 0);
    // After the 4-byte header 12 bytes remain, two samples in each: 1 + 24 = 25 although 505 were
    // asked for. The Microsoft block below gives 2 + 20 = 22 in the same way.
    EXPECT_EQ(DecodeImaAdpcmBlock(shortBlock, 1, 505, out.data()), 1 + 8 * 3);
    std::vector<uint8_t> msShort(7 + 10, 0x21);
    msShort[0] = 1;
    EXPECT_EQ(DecodeMsAdpcmBlock(msShort, 1, 500, out.data()), 2 + 20);
    msShort[0] = 9;
    // An unusable predictor returns -1 rather than a count, so a caller must check the sign before
    // using the result as a length.
    EXPECT_EQ(DecodeMsAdpcmBlock(msShort, 1, 500, out.data()), -1);
}

TEST(AdpcmTest, AShortLastBlockGivesOnlyTheFramesItHolds) {
    ScratchFolder folder;
    // Two whole mono blocks of 505 frames and a third of 4 + 8 bytes: 1 + 16 frames.
    const std::string data = std::string(256, '\x35') + std::string(256, '\x53') + std::string(12, '\x44');
    // The fact chunk says 505 here while the data holds 1027 frames, so the expected output shows
    // that the data size decides.
    const fs::path in = folder.Write("in.wav", ImaHeader(1, 256, 505, true, uint32_t(data.size())) + data);
    const fs::path out = folder.path() / "out.wav";
    ASSERT_EQ(ConvertAdpcmToPcm(Wide(in).c_str(), Wide(out).c_str()), kAdpcmOk);
    const std::string bytes = ReadFileBytes(out);
    EXPECT_EQ(Le32(bytes, 40), (505 + 505 + 17) * 2u);
    EXPECT_EQ(bytes.size(), 44 + (505 + 505 + 17) * 2u);
    const wintest::ProgramRun info = Sox({"--i", "-s", out.string()});
    EXPECT_EQ(info.output, "1027\n");
}

}  // namespace
