// The system's sound call: plays a sound file or the bytes of a bundle sound,
// asynchronously or not. Sounds go to the desktop's sound server through libcanberra; without a
// server nothing plays and the call fails quietly. Tests replace the player.
#pragma once

#include "Win/WinTypes.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

inline constexpr DWORD SND_SYNC = 0x0000;
inline constexpr DWORD SND_ASYNC = 0x0001;
inline constexpr DWORD SND_NODEFAULT = 0x0002;
inline constexpr DWORD SND_NOWAIT = 0x2000;
inline constexpr DWORD SND_FILENAME = 0x00020000;
inline constexpr DWORD SND_RESOURCE = 0x00040004;

class ISoundPlayer {
public:
    virtual ~ISoundPlayer() = default;
    // False when nothing could be played. An asynchronous call returns once the sound started.
    virtual bool PlayFile(const std::filesystem::path& file, bool async) = 0;
    // A whole RIFF WAVE file in memory.
    virtual bool PlayWave(const std::vector<uint8_t>& wave, bool async) = 0;
};

// Plays `file` (SND_FILENAME) with SND_ASYNC deciding whether the call waits.
bool PlaySoundFile(const std::filesystem::path& file, DWORD flags);
// Plays the bytes of a bundle sound (SND_RESOURCE).
bool PlaySoundWave(const std::vector<uint8_t>& wave, DWORD flags);

// Null restores the libcanberra player.
void SetSoundPlayer(std::shared_ptr<ISoundPlayer> player);
std::shared_ptr<ISoundPlayer> GetSoundPlayer();
