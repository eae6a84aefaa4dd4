// The editor's byte operations and arithmetic on buffers made here: mixing, inserting, the ranges
// a save writes (read back by Python's wave module), the slider unit, the time text, the formats
// and the files the editor owns.
#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>
#include <fstream>
#include <random>

#include <unistd.h>

#include "SoundEngine/CaptureFormats.h"
#include "SoundEngine/EditorFiles.h"
#include "SoundEngine/SoundEdits.h"
#include "SoundFixtures.h"
#include "Win/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace soundtest;

// Copies the samples in the machine's own byte order, which is how Sample16 reads them back.
std::vector<uint8_t> Bytes16(std::initializer_list<int16_t> samples) {
    std::vector<uint8_t> bytes(samples.size() * 2);
    std::memcpy(bytes.data(), std::data(samples), bytes.size());
    return bytes;
}
// `index` counts samples, not bytes. Copying avoids reading an int16_t through a byte pointer.
int16_t Sample16(const std::vector<uint8_t>& bytes, size_t index) {
    int16_t v;
    std::memcpy(&v, bytes.data() + 2 * index, 2);
    return v;
}
// Each byte tells its own position, so a piece that was moved, lost or doubled shows up in a
// comparison. Values wrap after 255.
std::vector<uint8_t> Counting(size_t n, uint8_t from = 0) {
    std::vector<uint8_t> bytes(n);
    std::iota(bytes.begin(), bytes.end(), from);
    return bytes;
}

// Their frames take 1, 2 and 4 bytes, which covers the alignments the edits have to keep.
const WAVEFORMATEX k8Mono = MakePcmFormat(1, 11025, 8);
const WAVEFORMATEX k16Mono = MakePcmFormat(1, 11025, 16);
const WAVEFORMATEX k16Stereo = MakePcmFormat(2, 22050, 16);

// The expected values follow a unit of length / 50, at least 1, and a slider of cursor / unit + 1,
// at most 49. For 1000000 bytes the unit is 20000, and the last byte gives 999999 / 20000 + 1 =
// 50, cut to 49.
TEST(SoundEdits, TheUnitIsNeverZeroAndMapsTheSlider) {
    struct Case {
        uint32_t length, unit;
        int sliderAtLastByte;
    } cases[] = {{0, 1, 1}, {48, 1, 48}, {49, 1, 49}, {50, 1, 49}, {1000000, 20000, 49}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(PositionUnit(c.length), c.unit);
        EXPECT_EQ(SliderFromCursor(c.length ? c.length - 1 : 0, PositionUnit(c.length)), c.sliderAtLastByte);
        // There are 50 offsets even for an empty sound, so code that pairs them with events can
        // count on the number.
        const std::vector<uint32_t> offsets = PlayNotifyOffsets(c.length);
        ASSERT_EQ(offsets.size(), 50u);
        if (c.length) {
            EXPECT_EQ(offsets.back(), c.length - 1);
            // Offset k marks the last byte of unit k. The check stops at 49, because the 50th
            // offset is the sound's last byte, and earlier still when a short sound has fewer
            // units: 48 bytes have only 48.
            for (uint32_t k = 1; k < 50 && uint64_t(k) * c.unit <= c.length; ++k) EXPECT_EQ(offsets[k - 1], k * c.unit - 1);
        }
    }
    EXPECT_EQ(SliderFromCursor(0, 20000), 1);
    // A cursor past the last unit still stays on the slider.
    EXPECT_EQ(SliderFromCursor(20000 * 60, 20000), 49);
}

TEST(SoundEdits, TimeTextsTruncateToTenthsAndSnapAtTheEnd) {
    struct Case {
        double position, length;
        const wchar_t* text;
        bool atEnd;
    } cases[] = {
        {0, 59.96, L"00:00.0 / 00:59.9", false},  // tenths never read 10
        {30.0, 61.04, L"00:30.0 / 01:01.0", false},
        {61.04, 61.04, L"01:01.0 / 01:01.0", true},
        {60.95, 61.04, L"01:01.0 / 01:01.0", true},  // less than 0.1 s left: the total
        {60.90, 61.04, L"01:00.9 / 01:01.0", false},
        {2.96, 2.96, L"00:02.9 / 00:02.9", true},
    };
    // At this rate a hundredth of a second is 100 frames, so the table's times are whole numbers.
    // Adding 0.5 before the cast guards against a product that falls just below its whole number.
    // 60.95 of 61.04 leaves 900 frames, less than the 1000 of a tenth, and so snaps to the end;
    // 60.90 leaves 1400 and does not.
    const uint32_t rate = 10000;
    for (const Case& c : cases) {
        bool atEnd = false;
        EXPECT_EQ(SoundTimeText(uint64_t(c.position * rate + 0.5), uint64_t(c.length * rate + 0.5), rate, &atEnd), c.text)
            << c.position;
        EXPECT_EQ(atEnd, c.atEnd) << c.position;
    }
    EXPECT_EQ(SoundTimeText(5, 10, 0), L"00:05.0 / 00:10.0");  // a rate of 0 counts as 1
}

TEST(SoundEdits, MixAveragesEightBitsAndClampsSixteen) {
    std::vector<uint8_t> eight(8, 200);
    const std::vector<uint8_t> add8(8, 100);
    ByteRange all{0, 8};
    // The last argument chooses between mixing (false) and replacing (true). Eight-bit samples are
    // unsigned, so mixing takes the mean, (200 + 100) / 2 = 150, where a plain sum of 300 would
    // not fit a byte.
    MixSamples(eight, all, add8, k8Mono, k8Mono, false);
    EXPECT_EQ(eight, std::vector<uint8_t>(8, 150));
    MixSamples(eight, all, add8, k8Mono, k8Mono, true);
    EXPECT_EQ(eight, add8);

    // The first two sums are 40000 and -40000, outside 16 bits, and must stop at the limits
    // instead of wrapping to the other sign. The third fits and is a plain sum.
    struct Case {
        int16_t old, add, mixed;
    } cases[] = {{30000, 10000, 32767}, {-30000, -10000, -32768}, {1000, -250, 750}};
    for (const Case& c : cases) {
        std::vector<uint8_t> sound = Bytes16({c.old, c.old});
        MixSamples(sound, {0, 4}, Bytes16({c.add, c.add}), k16Mono, k16Mono, false);
        EXPECT_EQ(Sample16(sound, 0), c.mixed);
        // This works on the buffer already mixed above, so getting exactly `add` back shows that
        // nothing of the old sound remains.
        MixSamples(sound, {0, 4}, Bytes16({c.add, c.add}), k16Mono, k16Mono, true);
        EXPECT_EQ(Sample16(sound, 1), c.add);
    }
}

TEST(SoundEdits, AShortRecordingMixesOnlyItsOwnBytesAndDifferingBitsChangeNothing) {
    std::vector<uint8_t> sound(40, 200);
    ByteRange range;
    // The sliders span more than the sound's 40 bytes, so the 6 bytes of the recording set the
    // end.
    ASSERT_TRUE(MixRange(40, false, 0, 49, 1, 1, 6, &range));
    EXPECT_EQ(range.start, 0u);
    EXPECT_EQ(range.end, 6u);
    MixSamples(sound, range, std::vector<uint8_t>(6, 100), k8Mono, k8Mono, false);
    for (size_t i = 0; i < sound.size(); ++i) EXPECT_EQ(sound[i], i < 6 ? 150 : 200) << i;

    // A 16-bit sound and an 8-bit recording cannot be combined byte by byte. MixSamples has no
    // result to report this, so it leaves the sound as it was in both modes, while CombineBytes
    // returns kEditBitsDiffer.
    const std::vector<uint8_t> before = Bytes16({100, 200, 300});
    std::vector<uint8_t> mixed = before;
    MixSamples(mixed, {0, 6}, std::vector<uint8_t>(6, 1), k16Mono, k8Mono, false);
    MixSamples(mixed, {0, 6}, std::vector<uint8_t>(6, 1), k16Mono, k8Mono, true);
    EXPECT_EQ(mixed, before);
    std::vector<uint8_t> result;
    EXPECT_EQ(CombineBytes(before, std::vector<uint8_t>(6, 1), k16Mono, k8Mono, true, 0, &result), kEditBitsDiffer);
    EXPECT_EQ(CombineBytes(before, std::vector<uint8_t>(6, 1), k16Mono, k8Mono, false, 2, &result), kEditBitsDiffer);
}

TEST(SoundEdits, MixRangesComeFromTheSelectionOnWholeFrames) {
    // Start and end are slider positions, and multiplied by the unit they give bytes. The start is
    // raised to a whole frame, and the end is limited by the sound's length and by start +
    // recording. In the fifth case that is 30 + 5 = 35.
    struct Case {
        uint64_t length;
        int start, end;
        uint32_t unit, alignment;
        uint64_t recording;
        bool ok;
        uint64_t from, to;
    } cases[] = {
        {100, 3, 7, 10, 2, 1000, true, 30, 70},
        {100, 7, 3, 10, 2, 1000, true, 30, 70},   // reversed sliders
        {100, 3, 49, 3, 2, 1000, true, 10, 100},  // start 9 up to 10, end cut to the length
        {100, 3, 7, 3, 4, 1000, true, 12, 21},    // 16-bit stereo: 9 up to 12, not 10
        {100, 3, 7, 10, 2, 5, true, 30, 35},
        {100, 3, 3, 10, 2, 1000, false, 30, 30},  // an empty range
    };
    for (const Case& c : cases) {
        ByteRange range;
        // The range is filled in even when the call returns false, as the empty selection shows
        // with 30 to 30.
        EXPECT_EQ(MixRange(c.length, true, c.start, c.end, c.unit, c.alignment, c.recording, &range), c.ok);
        EXPECT_EQ(range.start, c.from) << c.start << " " << c.end;
        EXPECT_EQ(range.end, c.to) << c.start << " " << c.end;
    }
}

TEST(SoundEdits, InsertLandsOnWholeFramesAndKeepsEveryByte) {
    // `offset` is where the insertion is asked for and `at` is where it must land: the next
    // multiple of the frame size, with 2 as the least step.
    struct Case {
        WAVEFORMATEX format;
        size_t length;
        uint64_t offset;
        size_t at;
    } cases[] = {
        {k16Mono, 20, 5, 6},     // an odd offset inserts one byte later
        {k16Mono, 20, 19, 20},   // the last byte's offset of an even length goes to the end
        {k16Stereo, 24, 6, 8},   // 2 modulo 4 would put left samples into the right channel
        {k16Stereo, 24, 8, 8},
        {k8Mono, 21, 3, 4},      // 8-bit mono keeps the even rule
    };
    // Eight bytes are whole frames in all the formats used. The values from 200 up do not occur in
    // the sounds, which count from 0 and have at most 24 bytes.
    const std::vector<uint8_t> recording = Counting(8, 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        const std::vector<uint8_t> sound = Counting(c.length);
        std::vector<uint8_t> result;
        ASSERT_EQ(CombineBytes(sound, recording, c.format, c.format, false, c.offset, &result), kEditOk);
        ASSERT_EQ(result.size(), c.length + recording.size());
        // The result has to be the sound up to `at`, then the recording, then the rest of the
        // sound. When `at` is the length, the last comparison is empty and the recording ends the
        // result.
        EXPECT_TRUE(std::equal(sound.begin(), sound.begin() + ptrdiff_t(c.at), result.begin()));
        EXPECT_TRUE(std::equal(recording.begin(), recording.end(), result.begin() + ptrdiff_t(c.at)));
        EXPECT_TRUE(std::equal(sound.begin() + ptrdiff_t(c.at), sound.end(), result.begin() + ptrdiff_t(c.at + recording.size())));
        if (c.format.nBlockAlign == 4) {
            EXPECT_EQ(c.at % 4, 0u);
        }
    }
    std::vector<uint8_t> result;
    // The offset is judged before it is rounded: 19 of 20 is accepted above and lands at the end,
    // while 20 itself is refused.
    EXPECT_EQ(CombineBytes(Counting(20), recording, k16Mono, k16Mono, false, 20, &result), kEditAtEnd);
    EXPECT_EQ(CombineBytes(Counting(20), recording, k16Mono, k16Mono, false, 21, &result), kEditAtEnd);
    // With the flag set the recording goes after the sound and the offset plays no part, so its
    // first byte, 200, stands at index 20.
    ASSERT_EQ(CombineBytes(Counting(20), recording, k16Mono, k16Mono, true, 0, &result), kEditOk);
    EXPECT_EQ(result.size(), 28u);
    EXPECT_EQ(result[20], 200);
}

TEST(SoundEdits, SaveRangesAreNormalisedAndWrittenAsWavFiles) {
    // `from` and `to` are the range after normalising, and `bytes` is what reaches the file. With
    // `exclude` the range is left out, so 4 to 10 writes 100 - 6 = 94 bytes.
    struct Case {
        int64_t start, end;
        bool exclude;
        uint64_t from, to;
        size_t bytes;
    } cases[] = {
        {0, 0, false, 0, 100, 100},     // the whole sound
        {3, 9, false, 4, 10, 6},        // odd start raised, odd length raised
        {3, 9, true, 4, 10, 94},
        {60, 20, false, 20, 60, 40},    // swapped
        {10, 500, false, 10, 100, 90},  // an end beyond the length
        {500, 40, false, 0, 40, 40},    // a start beyond it
    };
    ScratchFolder folder;
    const std::vector<uint8_t> sound = Counting(100);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " " + std::to_string(c.end));
        // The start is aligned first and the length is then measured from it: 3 becomes 4, 9 - 4 =
        // 5 becomes 6, and the end is 10.
        const ByteRange range = SaveRange(c.start, c.end, sound.size(), EditAlignment(k16Mono));
        EXPECT_EQ(range.start, c.from);
        EXPECT_EQ(range.end, c.to);
        const fs::path path = folder.path() / "saved.wav";
        ASSERT_EQ(WriteSoundFile(Wide(path), k16Mono, SavedParts(sound, range, c.exclude)), S_OK);
        // Python's reader is independent of our WAV code. It prints the header's fields and then
        // all the frames in hex, so one comparison covers both the header and the data.
        const wintest::ProgramRun python = wintest::RunProgram(
            {kPython, "-c",
             "import wave,sys\nw=wave.open(sys.argv[1])\nprint(w.getframerate(),w.getnchannels(),w.getsampwidth(),"
             "w.getnframes())\nsys.stdout.write(w.readframes(w.getnframes()).hex())",
             path.string()});
        ASSERT_EQ(python.exitCode, 0) << python.output;
        std::string expected;
        // Leaving out a range in the middle gives two parts, and the file must hold them one after
        // the other without a gap.
        for (const std::span<const uint8_t> part : SavedParts(sound, range, c.exclude))
            for (uint8_t b : part) {
                // Two hex digits and the terminating zero.
                char hex[3];
                std::snprintf(hex, 3, "%02x", b);
                expected += hex;
            }
        EXPECT_EQ(python.output, "11025 1 2 " + std::to_string(c.bytes / 2) + "\n" + expected);
    }
    // 16-bit stereo keeps whole frames: a start of 2 goes to 4, a length of 5 to 8.
    const ByteRange stereo = SaveRange(2, 9, 100, EditAlignment(k16Stereo));
    EXPECT_EQ(stereo.start, 4u);
    EXPECT_EQ(stereo.end, 12u);
}

TEST(CaptureFormats, IndexesLabelsAndBlocks) {
    WAVEFORMATEX format;
    // The indexes used here fit rate * 4 + stereo * 2 + 16-bit, with the rates 8000, 11025, 22050
    // and 44100 numbered from 0. So 5 = 1 * 4 + 0 + 1 is 11025 Hz mono at 16 bits, and 14 = 3 * 4
    // + 2 + 0 is 44100 Hz stereo at 8 bits.
    FormatFromIndex(5, &format);
    EXPECT_EQ(Field(format.nSamplesPerSec), 11025u);
    EXPECT_EQ(Field(format.wBitsPerSample), 16);
    EXPECT_EQ(Field(format.nChannels), 1);
    EXPECT_EQ(Field(format.nBlockAlign), 2);
    EXPECT_EQ(Field(format.nAvgBytesPerSec), 22050u);
    EXPECT_EQ(FormatLabel(format), L"11025 Hz, 16-bit Mono");
    FormatFromIndex(14, &format);
    EXPECT_EQ(FormatLabel(format), L"44100 Hz, 8-bit Stereo");
    FormatFromIndex(11, &format);
    EXPECT_EQ(FormatLabel(format), L"22050 Hz, 16-bit Stereo");
    // 88200 / 8 = 11025 is not a multiple of the 4-byte frame and is rounded down to 11024. The
    // buffer holds 50 such blocks.
    EXPECT_EQ(CaptureNotifySize(format), 11024u);
    EXPECT_EQ(CaptureBufferSize(format), 551200u);
    FormatFromIndex(0, &format);
    EXPECT_EQ(CaptureNotifySize(format), 1024u);  // 8000 bytes a second: the least block

    std::array<bool, kFormatCount> sixteenOnly{};
    // Odd indexes are the 16-bit formats, so the first one offered must skip the unsupported index
    // 0.
    for (int i = 1; i < kFormatCount; i += 2) sixteenOnly[size_t(i)] = true;
    const std::vector<int> indexes = SupportedFormatIndexes(sixteenOnly);
    ASSERT_FALSE(indexes.empty());
    FormatFromIndex(indexes.front(), &format);
    EXPECT_EQ(FormatLabel(format), L"8000 Hz, 16-bit Mono");
}

TEST(CaptureFormats, TheDeviceTableHoldsTwentyIdentifiersBesideTheDefault) {
    std::vector<media::CaptureDeviceInfo> devices = {{"", L"Default"}};
    // 25 devices are more than the table's 20 places, so the last five must be left out.
    for (int i = 0; i < 25; ++i) devices.push_back({"id" + std::to_string(i), L"Device " + std::to_wstring(i)});
    CCaptureDeviceTable table;
    // Filling again has to replace the old contents. If it added to them, the count would pass 20
    // or the identifiers would point at stale devices.
    for (int round = 0; round < 3; ++round) {  // and again after device changes
        const std::vector<CaptureDeviceEntry> entries = table.Fill(devices);
        ASSERT_EQ(entries.size(), 21u);
        EXPECT_EQ(entries[0].identifier, -1);
        EXPECT_EQ(entries[20].description, L"Device 19");
        // Entry 0 is the default, which has no place in the table and carries -1. The 20th device
        // is therefore entry 20, and its number leads back to the id text.
        EXPECT_EQ(table.Identifier(entries[20].identifier), "id19");
        EXPECT_EQ(table.Count(), 20u);
    }
}

TEST(EditorFiles, TargetNamesReplaceTheExtension) {
    struct Case {
        // Only the last extension is replaced, a name without one gains .wav, and a folder that
        // already ends in a slash does not get a second.
        const wchar_t *folder, *name, *target;
    } cases[] = {{L"/p", L"a.jpg", L"/p/a.wav"}, {L"/p/", L"a.b.tif", L"/p/a.b.wav"}, {L"/p", L"noext", L"/p/noext.wav"}};
    for (const Case& c : cases) EXPECT_EQ(AnnotationTargetPath(c.folder, c.name), c.target);
}

// Whatever sequence of opens, recordings, saves and OKs runs, the files the editor deletes all lie
// in its private folder, are its own new names, and never a file that was there before.
TEST(EditorFiles, TheCleanUpListHoldsOnlyTheEditorsOwnFiles) {
    ScratchFolder folder;
    const fs::path temp = win::UserTempFolder();
    ASSERT_FALSE(temp.empty());
    // A user's file lying in the temporary folder itself, named as the editor would name it.
    const fs::path userFile = temp / ("photo" + std::to_string(::getpid()) + ".wav");
    std::ofstream(userFile, std::ios::binary) << "user";
    // The fixed seed repeats the same sequences on every run, so a failure can be reproduced.
    std::mt19937 random(7);
    for (int run = 0; run < 50; ++run) {
        // `made` is declared outside the inner scope because it must outlive the editor's list,
        // whose destruction deletes the files.
        std::vector<std::wstring> made;
        {
            CEditorFiles files;
            for (int step = 0; step < 8; ++step) {
                switch (random() % 4) {
                case 0:  // Open: a copy of the chosen file
                case 1:  // Record: a new recording file
                case 2:  // OK with ADPCM: a converted file
                    // Both names are awkward on purpose. The first is the user's own file name, so
                    // Make has to find another; the second climbs out of the folder, and the
                    // result must still lie directly in it.
                    made.push_back(files.Make(random() % 2 ? userFile.stem().wstring() : L"../../photo"));
                    ASSERT_FALSE(made.back().empty());
                    break;
                case 3:  // Save as: the user's file is never adopted
                    break;
                }
                // The whole list is checked after each step, so a wrong entry is caught at the
                // step that added it.
                for (const std::wstring& path : files.Files()) {
                    const fs::path p = win::PathOfWide(path);
                    EXPECT_EQ(p.parent_path(), temp);
                    EXPECT_NE(p, userFile);
                }
            }
        }
        // With the list gone, none of the files it made may remain, and the user's file of the
        // same stem must still be there.
        for (const std::wstring& path : made) EXPECT_FALSE(fs::exists(win::PathOfWide(path)));
        ASSERT_TRUE(fs::exists(userFile));
    }
    // The editor never deletes this file, so the test has to.
    fs::remove(userFile);
}

}  // namespace
