// The slide item's sound: the volume of a loudness fraction, the annotation found beside the
// picture (or beside its original) and the one taken out of a picture into the user's private
// temporary folder, what deleting the item leaves, the audio-group links, and the group sound's
// player over a WAV of the tests' own.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "FakeScript.h"
#include "ImageDocumentTesting/CodecPlugIns.h"
#include "Media/AudioElements.h"
#include "Media/MediaGraph.h"
#include "MediaTesting/MediaFixtures.h"
#include "SlideFixtures.h"
#include "SlideShow/ShowMedia.h"
#include "SlideShow/SlideShowItem.h"
#include "Win/TempFolder.h"

namespace ItemSoundTest_cpp {
namespace {

using namespace slidetest;

// Volumes are hundredths of a decibel below full, near 2000 × log10 of the fraction. For a half
// that is −602.06 and the expected value is −601; a tenth and a quarter likewise lie one above the
// plain formula. Zero has no logarithm and gets the floor of −9999.
TEST(PercentToVolume, HundredthsOfADecibelOfAFraction) {
    struct Case {
        double fraction;
        int volume;
    };
    for (const Case c : {Case{1.0, 0}, Case{0.5, -601}, Case{0.1, -1999}, Case{0.0, -9999}, Case{0.25, -1203}}) {
        EXPECT_EQ(PercentToVolume(c.fraction), c.volume) << c.fraction;
    }
}

// Each test its own folder and its own private temporary folder (the runtime folder's).
class ItemSound : public ::testing::Test {
protected:
    // The runtime folder has to exist, open to its owner alone, before the variable names it, as
    // extracted recordings go below it. The silent sink lets the sound tests run on a machine
    // without audio output.
    void SetUp() override {
        dir_ = Codecs().dir / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(dir_);
        fs::create_directories(dir_ / "runtime");
        fs::permissions(dir_ / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        ::setenv("XDG_RUNTIME_DIR", (dir_ / "runtime").c_str(), 1);
        media::SetAudioSinkDescription(mediatest::kSilentSink);
    }
    fs::path Jpeg(const fs::path& path) {
        fs::create_directories(path.parent_path());
        // EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns
        // a value.
        EXPECT_TRUE(WriteJpeg(path, 8, 8, [](int, int, uint8_t rgb[3]) { rgb[0] = rgb[1] = rgb[2] = 90; }));
        return path;
    }
    static std::vector<fs::path> AudFiles() {
        std::vector<fs::path> files;
        // Looks only at names that begin with "Aud", the prefix of extracted recordings: the 0
        // given to rfind pins the match to the first character.
        for (const auto& entry : fs::directory_iterator(win::UserTempFolder()))
            if (entry.path().filename().string().rfind("Aud", 0) == 0) files.push_back(entry.path());
        return files;
    }
    fs::path dir_;
};

TEST_F(ItemSound, TheWaveBesideThePictureOrItsOriginalIsTheAnnotationAndStays) {
    struct Case {
        const char* name;
        bool original;  // the original a.tif in another folder carries the wave
    };
    for (const Case c : {Case{"beside", false}, Case{"original", true}}) {
        SCOPED_TRACE(c.name);
        const fs::path shown = Jpeg(dir_ / c.name / "a.jpg");
        const fs::path other = dir_ / c.name / "originals" / "a.tif";
        fs::create_directories(other.parent_path());
        EXPECT_TRUE(WriteTiffPages(other, 4, 4, {0x808080}));
        const fs::path wav = c.original ? other.parent_path() / "a.wav" : shown.parent_path() / "a.wav";
        ASSERT_TRUE(mediatest::WriteSineWave(wav, 0.2));
        // A wave beside the shown copy too: the original's folder is the one looked in.
        if (c.original) {
            ASSERT_TRUE(mediatest::WriteSineWave(shown.parent_path() / "a.wav", 0.2));
        }
        {
            // The inner block ends the item's life before the wave is looked for again, as it is
            // the destructor that might remove it.
            CD3DSlideShowItem item(W(shown));
            // The index is set before the annotation is asked for, because finding one makes the
            // item owner, previous and next of its own group under that number.
            item.SetIndex(7);
            if (c.original) {
                item.SetOriginalPath(W(other));
            }
            EXPECT_EQ(item.GetAnnotationFile(), W(wav));
            // Not temporary is what lets the file outlive the item.
            EXPECT_EQ(item.IsTemporary(), 0);
            EXPECT_EQ(item.GetGroupOwner(), 7) << "the item becomes a group of its own";
            EXPECT_EQ(item.GetPrevLink(), 7);
            EXPECT_EQ(item.GetNextLink(), 7);
        }
        EXPECT_TRUE(fs::exists(wav)) << "a wave found beside a picture is the user's";
    }
}

TEST_F(ItemSound, NoAnnotationGivesNothingAndIsLookedForAgain) {
    const fs::path shown = Jpeg(dir_ / "a.jpg");
    CD3DSlideShowItem item(W(shown));
    item.SetIndex(2);
    EXPECT_EQ(item.GetAnnotationFile(), L"");
    EXPECT_EQ(item.IsInGroup(), 0);
    ASSERT_TRUE(mediatest::WriteSineWave(dir_ / "a.wav", 0.2));
    // The same item finds the wave added since its first call: a miss isn't remembered, while a
    // hit is.
    EXPECT_EQ(item.GetAnnotationFile(), W(dir_ / "a.wav"));
    CD3DSlideShowItem missing(W(dir_ / "gone.jpg"));
    EXPECT_EQ(missing.GetAnnotationFile(), L"");
}

// Pictures of the scriptable format with a recording; the manager that reads them is this test
// process's own (each test runs in a process of its own).
class EmbeddedSound : public ItemSound {
protected:
    void SetUp() override {
        // The base comes first, since it creates dir_, where the plug-ins' journal goes.
        ItemSound::SetUp();
        manager_ = std::make_unique<CPlugInManager>();
        LoadCodecPlugIns(*manager_, (dir_ / "journal").string(), LUMVUE_DOC_PLUGINS);
    }
    // Makes the shared manager the current one again while manager_ still exists; the member is
    // destroyed only with the fixture, after TearDown, so nothing is left pointing at a dead
    // manager.
    void TearDown() override { SetImagePlugInManager(Codecs().manager.get()); }
    // Writes the bytes of the script structure itself as the picture file, so writer and reader
    // must agree on its layout. length is what the recording claims to hold and bytes what it
    // really holds; a test makes them differ to provoke a failure.
    fs::path Fake(const char* name, uint32_t length, uint32_t bytes) {
        FakeScript script;
        script.kinds = 32;
        script.audioLength = length;
        script.audioBytes = bytes;
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(&script), sizeof script);
        return path;
    }
    std::unique_ptr<CPlugInManager> manager_;
};

TEST_F(EmbeddedSound, TheRecordingGoesIntoANewPrivateFileThatGoesWithTheItem) {
    const fs::path picture = Fake("voice.fak", 300, 300);
    // A wave beside it is not what the item plays: the recording inside comes first.
    ASSERT_TRUE(mediatest::WriteSineWave(dir_ / "voice.wav", 0.2));
    // Declared outside the block, so that the path is still known once the item and its file are
    // gone.
    fs::path extracted;
    {
        CD3DSlideShowItem item(W(picture));
        item.SetIndex(4);
        extracted = win::WideToUtf8(item.GetAnnotationFile());
        ASSERT_FALSE(extracted.empty());
        EXPECT_EQ(extracted.parent_path(), win::UserTempFolder());
        EXPECT_EQ(extracted.filename().string().substr(0, 3), "Aud");
        EXPECT_EQ(fs::file_size(extracted), 300u);
        // No permission bit for group or others may be set: the recording stays private to the
        // user.
        EXPECT_EQ(fs::status(extracted).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
        EXPECT_EQ(item.IsTemporary(), 1);
        EXPECT_EQ(item.GetGroupOwner(), 4);
        // A second call returns the same path and doesn't extract again, so there is one file to
        // delete.
        EXPECT_EQ(item.GetAnnotationFile(), win::Utf8ToWide(extracted.string())) << "found once";
    }
    EXPECT_FALSE(fs::exists(extracted)) << "the item's own file goes with it";
    EXPECT_TRUE(fs::exists(dir_ / "voice.wav"));
}

TEST_F(EmbeddedSound, AFailedExtractionLeavesNoFileBehind) {
    // The recording claims more bytes than its block holds: the image refuses to write it.
    const fs::path picture = Fake("broken.fak", 5000, 100);
    CD3DSlideShowItem item(W(picture));
    item.SetIndex(1);
    EXPECT_EQ(item.GetAnnotationFile(), L"");
    EXPECT_EQ(item.IsInGroup(), 0);
    // The folder is this test's own, so any file found here could only come from the failed
    // extraction.
    EXPECT_TRUE(AudFiles().empty());
}

TEST(AudioGroups, LinksOfGroupsAndTheirRefusals) {
    struct Case {
        const char* name;
        std::vector<WORD> indexes;
        // owner, previous and next link of items 0 to 5 afterwards
        std::vector<std::array<int, 3>> links;
    };
    const std::array<int, 3> none{-1, -1, -1};
    // −1 means no link. In the group 3, 4, 5 the first has no previous link and the last points to
    // itself as next; a lone item points to itself both ways. With 1, 2, 9, 3 the index 9 ends the
    // work: item 2 keeps no next link and item 3 is never reached.
    const Case cases[] = {
        {"three", {3, 4, 5}, {none, none, none, {3, -1, 4}, {3, 3, 5}, {3, 4, 5}}},
        {"one", {2}, {none, none, {2, 2, 2}, none, none, none}},
        {"empty", {}, {none, none, none, none, none, none}},
        // The index past the count stops the linking where it stands.
        {"past the end", {1, 2, 9, 3}, {none, {1, -1, 2}, {1, 1, -1}, none, none, none}},
        {"first past the end", {6, 1}, {none, none, none, none, none, none}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // owned keeps the items alive while items lends plain pointers to them; both are in index
        // order, so a link's number is also a place in the list.
        std::vector<std::unique_ptr<CD3DSlideShowItem>> owned;
        std::vector<CSlideShowItem*> items;
        for (int i = 0; i < 6; ++i) {
            owned.push_back(std::make_unique<CD3DSlideShowItem>(L"/none.jpg"));
            owned.back()->SetIndex(i);
            items.push_back(owned.back().get());
        }
        LinkAudioGroupItems(items, c.indexes);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(items[size_t(i)]->GetGroupOwner(), c.links[size_t(i)][0]) << i;
            EXPECT_EQ(items[size_t(i)]->GetPrevLink(), c.links[size_t(i)][1]) << i;
            EXPECT_EQ(items[size_t(i)]->GetNextLink(), c.links[size_t(i)][2]) << i;
        }
        if (std::string(c.name) == "three") {
            for (int i = 0; i < 6; ++i) {
                EXPECT_EQ(items[size_t(i)]->IsGroupFirst(), i == 3) << i;
                EXPECT_EQ(items[size_t(i)]->IsGroupLast(), i == 5) << i;
                EXPECT_EQ(items[size_t(i)]->IsInGroup(), i >= 3) << i;
            }
        }
    }
}

TEST_F(ItemSound, TheGroupSoundPlaysStopsAndGoesWithATemporaryItem) {
    CD3DSlideShowItem silent(L"/none.jpg");
    EXPECT_EQ(silent.HasGroupSound(), 0);
    EXPECT_EQ(silent.PrepareGroupSound(), 0);
    EXPECT_EQ(silent.PlayGroupSound(), 0);
    EXPECT_EQ(silent.PauseGroupSound(), 0);
    // With no sound there is nothing to stop, and that counts as success, while preparing, playing
    // and pausing report 0.
    EXPECT_EQ(silent.StopGroupSound(), 1);

    for (const BOOL temporary : {0, 1}) {
        SCOPED_TRACE(temporary);
        const fs::path wav = dir_ / ("group" + std::to_string(temporary) + ".wav");
        ASSERT_TRUE(mediatest::WriteSineWave(wav, 0.5));
        {
            CD3DSlideShowItem item(L"/none.jpg");
            // The second argument hands over the file: with 1 the item deletes it when it is
            // destroyed, with 0 it stays the caller's.
            item.SetGroupSoundFile(W(wav), temporary);
            EXPECT_EQ(item.GetGroupSoundFile(), W(wav));
            // Fatal on failure, because the player it builds is dereferenced below.
            ASSERT_EQ(item.PrepareGroupSound(), 1);
            EXPECT_EQ(item.PrepareGroupSound(), 1) << "built once";
            item.SetGroupSoundVolume(50);
            // 50 per cent becomes −601 hundredths of a decibel, and 10^(−601 / 2000) = 0.50061.
            // The tolerance is narrow enough to tell this from a plain 0.5.
            EXPECT_NEAR(item.GroupSoundPlayer()->GetLinearVolume(), 0.50061, 1e-5);
            EXPECT_EQ(item.PlayGroupSound(), 1);
            EXPECT_EQ(item.PauseGroupSound(), 1);
            EXPECT_EQ(item.StopGroupSound(), 1);
            media::FilterState state;
            item.GroupSoundPlayer()->GetState(20000, state);
            EXPECT_EQ(state, media::FilterState::Paused) << "stopped, rewound and paused";
            int64_t at = -1;
            EXPECT_EQ(item.GroupSoundPlayer()->GetCurrentPosition(at), S_OK);
            EXPECT_EQ(at, 0);
        }
        // Checked after the block, when the item has been destroyed: only the file that was handed
        // over as temporary is gone.
        EXPECT_EQ(fs::exists(wav), !temporary);
    }
}

}  // namespace
}  // namespace ItemSoundTest_cpp
