// The sound call: the player a test sets receives the file and the waiting mode; the libcanberra
// player fails quietly on a missing file or without a sound server.
#include "Sound/Sound.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace SoundTest_cpp {
namespace {
namespace {

class RecordingPlayer : public ISoundPlayer {
public:
    bool PlayFile(const std::filesystem::path& file, bool async) override {
        files.push_back(file);
        asyncs.push_back(async);
        return true;
    }
    bool PlayWave(const std::vector<uint8_t>& wave, bool async) override {
        waves.push_back(wave);
        asyncs.push_back(async);
        return true;
    }
    std::vector<std::filesystem::path> files;
    std::vector<std::vector<uint8_t>> waves;
    std::vector<bool> asyncs;
};

}  // namespace

TEST(Sound, ReplacedPlayerReceivesFileWaveAndMode) {
    auto player = std::make_shared<RecordingPlayer>();
    SetSoundPlayer(player);
    EXPECT_TRUE(PlaySoundFile("/tmp/click.wav", SND_ASYNC | SND_NOWAIT | SND_FILENAME));
    EXPECT_TRUE(PlaySoundWave({1, 2, 3}, SND_RESOURCE));
    EXPECT_FALSE(PlaySoundFile("", SND_ASYNC));
    EXPECT_FALSE(PlaySoundWave({}, SND_ASYNC));
    ASSERT_EQ(player->files.size(), 1u);
    EXPECT_EQ(player->files[0], "/tmp/click.wav");
    ASSERT_EQ(player->waves.size(), 1u);
    EXPECT_EQ(player->asyncs, (std::vector<bool>{true, false}));
    SetSoundPlayer(nullptr);
}

TEST(Sound, CanberraFailsQuietly) {
    SetSoundPlayer(nullptr);
    // A missing file never plays, whether a sound server runs or not; neither call waits forever.
    EXPECT_FALSE(PlaySoundFile("/nonexistent/lumvue-missing.wav", SND_SYNC));
    EXPECT_FALSE(PlaySoundWave({'n', 'o', 't', ' ', 'w', 'a', 'v', 'e'}, SND_SYNC));
    // The temporary copy of the bytes is gone again.
    for (const auto& entry : std::filesystem::directory_iterator("/tmp"))
        EXPECT_EQ(entry.path().filename().string().rfind("lumvue-sound-", 0), std::string::npos);
}

}  // namespace
}  // namespace SoundTest_cpp
