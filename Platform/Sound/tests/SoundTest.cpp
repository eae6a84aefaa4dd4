// The sound call: the player a test sets receives the file and the waiting mode; the libcanberra
// player fails quietly on a missing file or without a sound server.
#include "Sound/Sound.h"

#include <gtest/gtest.h>

#include <stdlib.h>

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
    // The temporary copy of the bytes goes to the user's temporary folder, in $XDG_RUNTIME_DIR: a
    // folder of this test's own, since other runs of it (other thread counts, other builds) may
    // play beside it.
    std::string folder = (std::filesystem::temp_directory_path() / "sound-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const char* before = getenv("XDG_RUNTIME_DIR");
    const std::string saved = before ? before : "";
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    // A missing file never plays, whether a sound server runs or not; neither call waits forever.
    EXPECT_FALSE(PlaySoundFile("/nonexistent/lumvue-missing.wav", SND_SYNC));
    EXPECT_FALSE(PlaySoundWave({'n', 'o', 't', ' ', 'w', 'a', 'v', 'e'}, SND_SYNC));
    if (before)
        setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
    // The temporary copy of the bytes is gone again.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        EXPECT_FALSE(entry.is_regular_file()) << entry.path();
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace SoundTest_cpp
