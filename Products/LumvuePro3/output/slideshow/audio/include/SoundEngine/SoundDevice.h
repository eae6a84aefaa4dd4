// The sound device and its sounds: a WAV file played through one buffer and its duplicates
// (CSound), or through one buffer refilled block by block as its notifications fire
// (CStreamingSound). The buffers are the media layer's PCM players; the engine itself has no
// thread: the owner waits on the notification event and calls back from its own thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Media/PcmPlayer.h"
#include "SoundEngine/WavFile.h"
#include "Win/WinTypes.h"

struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
static_assert(sizeof(GUID) == 16);
inline constexpr GUID GUID_NULL{};

// The window a cooperative level belongs to; the media layer needs none.
using HWND = void*;
using IDirectSoundBuffer = media::CPcmPlayer;

inline constexpr DWORD DSSCL_NORMAL = 1;
inline constexpr DWORD DSSCL_PRIORITY = 2;
inline constexpr DWORD DSSCL_EXCLUSIVE = 3;
inline constexpr DWORD DSSCL_WRITEPRIMARY = 4;
inline constexpr DWORD DSBCAPS_CTRLVOLUME = 0x80;
inline constexpr DWORD DSBCAPS_CTRLPOSITIONNOTIFY = 0x100;
inline constexpr DWORD DSBCAPS_GETCURRENTPOSITION2 = 0x10000;
inline constexpr DWORD DSBPLAY_LOOPING = 1;
inline constexpr DWORD DSBSTATUS_PLAYING = 1;
inline constexpr DWORD DSBSTATUS_BUFFERLOST = 2;
inline constexpr DWORD DSBSTATUS_LOOPING = 4;
inline constexpr LONG DSBFREQUENCY_ORIGINAL = 0;
inline constexpr HRESULT DS_NO_VIRTUALIZATION = HRESULT(0x0878000Au);
inline constexpr HRESULT DSERR_BUFFERLOST = HRESULT(0x88780096u);
// Play's buffer index that lets the sound pick a buffer.
inline constexpr int kAnyBuffer = -1;

class CSound {
public:
    // Takes the buffers (buffer 0 first, then its duplicates) and the wave; fills buffer 0 from
    // the wave and sets every buffer to position 0.
    CSound(std::vector<std::unique_ptr<IDirectSoundBuffer>> buffers, DWORD bufferSize, std::unique_ptr<CWavFile> wave);
    virtual ~CSound();
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    // Plays buffer `index`, or with kAnyBuffer the first idle one (a random one when all play).
    // `volume` in hundredths of a decibel (0 full, -10000 silent); `frequency` and `pan` other
    // than the buffer's own (DSBFREQUENCY_ORIGINAL, 0) are not offered: E_NOTIMPL.
    HRESULT Play(int index = kAnyBuffer, DWORD priority = 0, DWORD flags = 0, LONG volume = 0,
                 LONG frequency = DSBFREQUENCY_ORIGINAL, LONG pan = 0);
    HRESULT Stop();
    HRESULT RewindAll();
    BOOL IsAnyBufferPlaying() const;
    IDirectSoundBuffer* BufferAt(DWORD index) const;
    // The capacity of buffer `index`; 0 outside 0 … count − 1.
    DWORD BufferBytes(int index) const;
    DWORD BufferCount() const { return bufferCount_; }
    HRESULT LoadBufferData(IDirectSoundBuffer* buffer, BOOL repeatToFill);
    // Our buffers are never lost: S_FALSE, with `restored` false.
    HRESULT RecoverLostBuffer(IDirectSoundBuffer* buffer, BOOL* restored);
    IDirectSoundBuffer* PickIdleBuffer() const;
    CWavFile* Wave() const { return wave_.get(); }

protected:
    // Recovers a lost buffer and fills it again; `restored` tells whether it was lost.
    HRESULT RecoverAndRefill(IDirectSoundBuffer* buffer, BOOL* restored);

    DWORD bufferSize_;
    std::unique_ptr<CWavFile> wave_;
    DWORD bufferCount_;
    std::vector<std::unique_ptr<IDirectSoundBuffer>> buffers_;
};

class CStreamingSound : public CSound {
public:
    CStreamingSound(std::unique_ptr<IDirectSoundBuffer> buffer, DWORD bufferSize, std::unique_ptr<CWavFile> wave,
                    DWORD notifySize);
    ~CStreamingSound() override;

    // Called each time the notification event fires: refills the block behind the play cursor.
    HRESULT RefillNextBlock(BOOL looped);
    HRESULT Restart();

    DWORD PlayProgress() const { return playProgress_; }
    DWORD NextWriteOffset() const { return nextWriteOffset_; }
    BOOL FillsSilence() const { return fillWithSilence_; }

private:
    DWORD lastPlayPosition_ = 0;
    DWORD playProgress_ = 0;
    DWORD notifySize_;
    DWORD nextWriteOffset_ = 0;
    BOOL fillWithSilence_ = FALSE;
};

class CSoundDevice {
public:
    // Holds one use of the sound binding for its life.
    CSoundDevice();
    ~CSoundDevice();
    CSoundDevice(const CSoundDevice&) = delete;
    CSoundDevice& operator=(const CSoundDevice&) = delete;

    HRESULT Initialize(HWND window, DWORD level, DWORD channels, DWORD samplesPerSec, DWORD bitsPerSample);
    // The format is kept; the media layer converts every buffer to what the sink takes.
    HRESULT SetPrimaryFormat(DWORD channels, DWORD samplesPerSec, DWORD bitsPerSample);
    const WAVEFORMATEX& PrimaryFormat() const { return primary_; }
    bool IsInitialized() const { return initialized_; }

    HRESULT CreateSound(std::unique_ptr<CSound>* sound, const wchar_t* fileName, DWORD flags, GUID algorithm,
                        DWORD bufferCount);
    HRESULT CreateStreamingSound(std::unique_ptr<CStreamingSound>* sound, const wchar_t* fileName, DWORD flags,
                                 GUID algorithm, DWORD notifyCount, DWORD notifySize, media::EventPtr notifyEvent);

private:
    bool initialized_ = false;
    WAVEFORMATEX primary_{};
};
