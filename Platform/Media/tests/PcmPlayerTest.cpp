/*
 * Checks CPcmPlayer through its public calls: which formats make a buffer, how a locked range
 * wraps, how notifications mark the course of a play, and how looping, stopping and an unusable
 * sink behave. The fixture names a sink that needs no audio device before each test. The playing
 * tests hand CEventHandle objects to SetNotifications before Play and then block on them, so their
 * progress follows the player's signals. One test leaves the player aside and drives WatchEvent on
 * the GLib main loop.
 */
#include "Media/PcmPlayer.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "Media/AudioElements.h"

namespace {

using namespace media;

// Long enough for a loaded machine; the tests wait for events, never for a time.
constexpr int kEventTimeoutMs = 30000;

class PcmPlayerTest : public testing::Test {
protected:
    // The fakesink discards the sound, and sync=true makes it keep to the clock, so a play lasts
    // about as long as its sound and the checks made during it have something to observe. Setting
    // it before each test also undoes the sink name that the last test puts in.
    void SetUp() override { SetAudioSinkDescription("fakesink sync=true"); }
};

TEST_F(PcmPlayerTest, OnlyPlayablePcmFormatsMakeABuffer) {
    // A bad block align is one that disagrees with the other fields: two channels of 16 bits need
    // 4 bytes a frame, and that case sets 3.
    const struct {
        const char* name;
        WAVEFORMATEX format;
        uint32_t size;
        bool made;
    } cases[] = {
        {"16-bit stereo", MakePcmFormat(2, 44100, 16), 4, true},
        {"8-bit mono", MakePcmFormat(1, 8000, 8), 1, true},
        {"ADPCM", [] { auto f = MakePcmFormat(1, 8000, 16); f.wFormatTag = WAVE_FORMAT_IMA_ADPCM; return f; }(), 4, false},
        {"no channels", MakePcmFormat(0, 8000, 16), 4, false},
        {"three channels", MakePcmFormat(3, 8000, 16), 6, false},
        {"24 bits", MakePcmFormat(1, 8000, 24), 3, false},
        {"rate 0", MakePcmFormat(1, 0, 16), 4, false},
        {"block align off", [] { auto f = MakePcmFormat(2, 8000, 16); f.nBlockAlign = 3; return f; }(), 4, false},
        {"size 0", MakePcmFormat(1, 8000, 16), 0, false},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto player = CPcmPlayer::Create(c.format, c.size, &error);
        EXPECT_EQ(player != nullptr, c.made) << c.name;
        if (player) {
            EXPECT_EQ(player->Size(), c.size);
            EXPECT_EQ(player->PlayCursor(), 0u);
            EXPECT_FALSE(player->IsPlaying());
        } else {
            EXPECT_FALSE(error.empty()) << c.name;
        }
    }
}

TEST_F(PcmPlayerTest, LocksGiveTwoRegionsWhenTheRangeWraps) {
    auto player = CPcmPlayer::Create(MakePcmFormat(1, 8000, 8), 100);
    ASSERT_TRUE(player);
    uint8_t *first = nullptr, *second = nullptr;
    uint32_t firstBytes = 0, secondBytes = 0;
    // From 90 there are 10 bytes to the end of the 100, so the other 20 of the 30 come from the
    // start of the buffer.
    ASSERT_TRUE(player->Lock(90, 30, &first, &firstBytes, &second, &secondBytes));
    EXPECT_EQ(firstBytes, 10u);
    EXPECT_EQ(secondBytes, 20u);
    // Both regions point into one block: the second begins at offset 0 and the first at offset 90.
    EXPECT_EQ(second + 90, first);
    EXPECT_EQ(first[0], 0x80);  // 8-bit silence
    std::memset(second, 7, secondBytes);
    player->Unlock();
    // A duplicate shares the bytes.
    auto copy = player->Duplicate();
    // A length of 0 at offset 0 is expected to lock the whole buffer in one region. Bytes 0 to 19
    // hold the 7s written through the original, so byte 20 is the first that is still silence.
    ASSERT_TRUE(copy->Lock(0, 0, &first, &firstBytes, &second, &secondBytes));
    EXPECT_EQ(firstBytes, 100u);
    EXPECT_EQ(secondBytes, 0u);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(first[19], 7);
    EXPECT_EQ(first[20], 0x80);
    copy->Unlock();
    // Offsets run from 0 to 99, so 100 is already outside, and a length of 101 is more than the
    // buffer holds.
    EXPECT_FALSE(player->Lock(100, 1, &first, &firstBytes, &second, &secondBytes));
    EXPECT_FALSE(player->Lock(0, 101, &first, &firstBytes, &second, &secondBytes));
}

TEST_F(PcmPlayerTest, APlayOnceSignalsEveryPositionThenStopsAtTheEnd) {
    auto player = CPcmPlayer::Create(MakePcmFormat(2, 22050, 16), 22050);  // a quarter of a second
    ASSERT_TRUE(player);
    std::vector<EventPtr> events;
    std::vector<NotifyPosition> positions;
    for (uint32_t k = 1; k <= 5; ++k) {
        events.push_back(std::make_shared<CEventHandle>());
        // The offsets are 4409, 8819, 13229, 17639 and 22049, the last being the final byte of the
        // buffer. A play that ended early would miss that one.
        positions.push_back({k * 4410 - 1, events.back()});
    }
    const auto stopped = std::make_shared<CEventHandle>();
    positions.push_back({kNotifyOnStop, stopped});
    EXPECT_FALSE(player->SetNotifications({{22050, stopped}}));  // beyond the buffer
    ASSERT_TRUE(player->SetNotifications(positions));
    ASSERT_TRUE(player->Play(false));
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_FALSE(player->SetNotifications(positions));  // not while playing
    ASSERT_TRUE(stopped->Wait(kEventTimeoutMs));
    EXPECT_FALSE(player->IsPlaying());
    // After a play that ran out, the cursor rests at the size, one past the last byte; a Stop in
    // mid-play, as below, leaves it short of that.
    EXPECT_EQ(player->PlayCursor(), 22050u);
    for (const EventPtr& e : events) EXPECT_EQ(e->Take(), 1u);
    // Played again, it starts from the beginning.
    ASSERT_TRUE(player->Play(false));
    ASSERT_TRUE(events[0]->Wait(kEventTimeoutMs));
    player->Stop();
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_LT(player->PlayCursor(), 22050u);
}

TEST_F(PcmPlayerTest, ALoopedPlayGoesRoundUntilStopped) {
    auto player = CPcmPlayer::Create(MakePcmFormat(1, 8000, 8), 800);  // a tenth of a second
    ASSERT_TRUE(player);
    const auto nearEnd = std::make_shared<CEventHandle>(), stopped = std::make_shared<CEventHandle>();
    // Offset 799 is the last byte of the 800, so its event marks the end of a round.
    ASSERT_TRUE(player->SetNotifications({{799, nearEnd}, {kNotifyOnStop, stopped}}));
    player->SetVolume(-20000);
    EXPECT_EQ(player->Volume(), -10000);
    ASSERT_TRUE(player->Play(true));
    for (int round = 0; round < 3; ++round) ASSERT_TRUE(nearEnd->Wait(kEventTimeoutMs)) << round;
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_TRUE(player->IsLooping());
    // Going round is not a stop, so the stop event must still be unsignalled here.
    EXPECT_EQ(stopped->Take(), 0u);
    player->Stop();
    // A wait of 0 allows no delay: the stop must have been signalled by the time Stop returns.
    EXPECT_TRUE(stopped->Wait(0));
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_LT(player->PlayCursor(), 800u);
}

TEST_F(PcmPlayerTest, AnEventWatchRunsOnTheMainLoop) {
    const auto event = std::make_shared<CEventHandle>();
    int calls = 0;
    // The callback returns true on its first call, which keeps the watch, and false on its second,
    // which ends it.
    const unsigned id = WatchEvent(event, [&] { return ++calls < 2; });
    ASSERT_NE(id, 0u);
    event->Signal();
    event->Signal();  // taken together by one call
    while (calls < 1) g_main_context_iteration(nullptr, TRUE);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(event->Take(), 0u);
    event->Signal();
    while (calls < 2) g_main_context_iteration(nullptr, TRUE);
    EXPECT_EQ(calls, 2);  // the watch ended itself
}

TEST_F(PcmPlayerTest, WithoutASinkNothingPlays) {
    SetAudioSinkDescription("nosuchsinkelement");
    std::string error;
    EXPECT_FALSE(CanMakeAudioSink(&error));
    EXPECT_FALSE(error.empty());
    // Making a buffer needs no sink; the missing element shows only when Play is called.
    auto player = CPcmPlayer::Create(MakePcmFormat(1, 8000, 8), 80);
    ASSERT_TRUE(player);
    EXPECT_FALSE(player->Play(false));
    EXPECT_FALSE(player->IsPlaying());
}

}  // namespace
