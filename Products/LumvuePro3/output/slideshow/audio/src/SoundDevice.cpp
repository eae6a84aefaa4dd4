/*
 * Plays wave files, either loaded whole into buffers or streamed block by block through one ring
 * buffer. CSoundDevice must be initialized first; it then opens the wave, makes the buffers
 * through the shared binding and hands both over to a CSound or CStreamingSound, whose constructor
 * fills the first buffer. A streaming sound is kept going by a RefillNextBlock call for each
 * notification. FillRegion serves both kinds, and the wave's read position carries over from one
 * refill to the next.
 */
#include "SoundEngine/SoundDevice.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "SoundEngine/SoundBindings.h"
#include "Win/CrtRandom.h"

namespace {

// 8-bit samples are unsigned with their middle at 0x80, while wider PCM samples are signed with
// their middle at 0.
uint8_t SilenceOf(const CWavFile& wave) {
    const WAVEFORMATEX* format = wave.Format();
    return format && format->wBitsPerSample == 8 ? 0x80 : 0x00;
}

// Reads the wave into `region`, rewinding and reading again while `repeat` and the region is not
// full; the rest of the region is silence. `exhausted` tells whether the wave ran out.
HRESULT FillRegion(CWavFile& wave, uint8_t* region, DWORD bytes, bool repeat, bool* exhausted) {
    if (exhausted) *exhausted = false;
    DWORD done = 0;
    while (done < bytes) {
        DWORD got = 0;
        const HRESULT hr = wave.Read(region + done, bytes - done, &got);
        if (FAILED(hr)) return hr;
        done += got;
        // A wave that ends exactly where the region ends is not yet reported as exhausted. The
        // next call reads 0 bytes, fills its whole region with silence and reports it then.
        if (done == bytes) break;
        // An empty wave would rewind for ever.
        if (!repeat || wave.Size() == 0) {
            std::memset(region + done, SilenceOf(wave), bytes - done);
            if (exhausted) *exhausted = true;
            break;
        }
        // With `repeat`, a 300-byte wave fills a 1000-byte region with three full copies and the
        // first 100 bytes of a fourth.
        if (FAILED(wave.ResetFile())) return E_FAIL;
    }
    return S_OK;
}

}  // namespace

CSound::CSound(std::vector<std::unique_ptr<IDirectSoundBuffer>> buffers, DWORD bufferSize,
               std::unique_ptr<CWavFile> wave)
    : bufferSize_(bufferSize), wave_(std::move(wave)), bufferCount_(DWORD(buffers.size())),
      buffers_(std::move(buffers)) {
    // Only the first buffer is loaded here; the others come from its Duplicate in CreateSound.
    if (!buffers_.empty()) LoadBufferData(buffers_[0].get(), FALSE);
    RewindAll();
}

CSound::~CSound() {
    for (auto& buffer : buffers_)
        if (buffer) buffer->Stop();
    buffers_.clear();
    if (wave_) wave_->Close();
}

HRESULT CSound::Play(int index, DWORD priority, DWORD flags, LONG volume, LONG frequency, LONG pan) {
    if (buffers_.empty()) return CO_E_NOTINITIALIZED;
    // Only the wave's own frequency and a centred pan are supported; other values are refused
    // rather than ignored.
    if (frequency != DSBFREQUENCY_ORIGINAL || pan != 0) return E_NOTIMPL;
    // A negative index other than kAnyBuffer turns into a huge DWORD, fails the bound in BufferAt
    // and ends as E_FAIL.
    IDirectSoundBuffer* buffer = index == kAnyBuffer ? PickIdleBuffer() : BufferAt(DWORD(index));
    if (!buffer) return E_FAIL;
    BOOL restored = FALSE;
    if (const HRESULT hr = RecoverAndRefill(buffer, &restored); FAILED(hr)) return hr;
    if (restored) RewindAll();
    buffer->SetVolume(volume);
    return buffer->Play((flags & DSBPLAY_LOOPING) != 0) ? S_OK : E_FAIL;
}

HRESULT CSound::Stop() {
    for (auto& buffer : buffers_)
        if (buffer) buffer->Stop();
    return S_OK;
}

// Tries every buffer even after one has failed, and returns a failure if any of them could not be
// moved.
HRESULT CSound::RewindAll() {
    HRESULT result = S_OK;
    for (auto& buffer : buffers_)
        if (buffer && !buffer->SetPosition(0)) result |= E_FAIL;
    return result;
}

BOOL CSound::IsAnyBufferPlaying() const {
    for (const auto& buffer : buffers_)
        if (buffer && buffer->IsPlaying()) return TRUE;
    return FALSE;
}

IDirectSoundBuffer* CSound::BufferAt(DWORD index) const {
    return index < buffers_.size() ? buffers_[index].get() : nullptr;
}

DWORD CSound::BufferBytes(int index) const {
    if (index < 0 || size_t(index) >= buffers_.size() || !buffers_[size_t(index)]) return 0;
    return buffers_[size_t(index)]->Size();
}

// Writes the wave from its beginning into the buffer. Afterwards the wave's read position stands
// behind the bytes loaded, which is where a streaming refill goes on reading.
HRESULT CSound::LoadBufferData(IDirectSoundBuffer* buffer, BOOL repeatToFill) {
    if (!buffer || !wave_) return CO_E_NOTINITIALIZED;
    HRESULT hr = RecoverLostBuffer(buffer, nullptr);
    if (FAILED(hr)) return hr;
    uint8_t* region = nullptr;
    uint32_t bytes = 0;
    if (!buffer->Lock(0, bufferSize_, &region, &bytes, nullptr, nullptr)) return E_FAIL;
    hr = wave_->ResetFile();
    if (SUCCEEDED(hr)) hr = FillRegion(*wave_, region, bytes, repeatToFill != FALSE, nullptr);
    // Unlocks on the failure path too, before the result of the fill is looked at.
    buffer->Unlock();
    return FAILED(hr) ? hr : S_OK;
}

// Reports that nothing had to be restored. S_FALSE passes SUCCEEDED, so callers carry on, and with
// `restored` at FALSE they neither reload nor rewind.
HRESULT CSound::RecoverLostBuffer(IDirectSoundBuffer* buffer, BOOL* restored) {
    if (!buffer) return CO_E_NOTINITIALIZED;
    if (restored) *restored = FALSE;
    return S_FALSE;
}

HRESULT CSound::RecoverAndRefill(IDirectSoundBuffer* buffer, BOOL* restored) {
    BOOL wasLost = FALSE;
    HRESULT hr = RecoverLostBuffer(buffer, &wasLost);
    if (SUCCEEDED(hr) && wasLost) hr = LoadBufferData(buffer, FALSE);
    if (restored) *restored = wasLost;
    return FAILED(hr) ? hr : S_OK;
}

// Takes the first buffer that is not playing. When all are busy it picks one at random, so a
// further Play lands on a sound already running.
IDirectSoundBuffer* CSound::PickIdleBuffer() const {
    if (buffers_.empty()) return nullptr;
    for (const auto& buffer : buffers_)
        if (buffer && !buffer->IsPlaying()) return buffer.get();
    return buffers_[size_t(win::CrtRand()) % buffers_.size()].get();
}

CStreamingSound::CStreamingSound(std::unique_ptr<IDirectSoundBuffer> buffer, DWORD bufferSize,
                                 std::unique_ptr<CWavFile> wave, DWORD notifySize)
    : CSound(
          [&] {
              // CSound takes a vector, and a unique_ptr cannot be moved out of an initializer
              // list, so the one-element vector is built by hand.
              std::vector<std::unique_ptr<IDirectSoundBuffer>> one;
              one.push_back(std::move(buffer));
              return one;
          }(),
          bufferSize, std::move(wave)),
      notifySize_(notifySize) {}

CStreamingSound::~CStreamingSound() = default;

// Writes one block of notifySize_ bytes at nextWriteOffset_, then works out how far playback has
// come. It is meant to run once for each notification, so that the block written is one already
// played.
HRESULT CStreamingSound::RefillNextBlock(BOOL looped) {
    IDirectSoundBuffer* buffer = BufferAt(0);
    if (!buffer || !wave_) return CO_E_NOTINITIALIZED;
    BOOL restored = FALSE;
    HRESULT hr = RecoverLostBuffer(buffer, &restored);
    if (FAILED(hr)) return hr;
    if (restored) return LoadBufferData(buffer, FALSE);

    uint8_t *first = nullptr, *second = nullptr;
    uint32_t firstBytes = 0, secondBytes = 0;
    if (!buffer->Lock(nextWriteOffset_, notifySize_, &first, &firstBytes, &second, &secondBytes)) return E_FAIL;
    // The buffer is a whole number of blocks long, so a block that starts on a block boundary
    // never wraps. A second part means the offset has lost that alignment.
    if (secondBytes != 0) {
        buffer->Unlock();
        return E_UNEXPECTED;
    }
    if (fillWithSilence_) {
        std::memset(first, SilenceOf(*wave_), firstBytes);
    } else {
        bool exhausted = false;
        hr = FillRegion(*wave_, first, firstBytes, looped != FALSE, &exhausted);
        // From here on each refill writes silence until Restart clears the flag. A looped sound
        // with data does not get here, since FillRegion rewinds the wave instead.
        if (exhausted) fillWithSilence_ = TRUE;
    }
    buffer->Unlock();
    if (FAILED(hr)) return hr;

    // The distance played since the last call, across the wrap if need be. In a buffer of 8000,
    // going from 7000 to 500 gives 8000 - 7000 + 500 = 1500. A full lap between two calls would
    // not be seen.
    const DWORD position = buffer->PlayCursor();
    const DWORD played =
        position >= lastPlayPosition_ ? position - lastPlayPosition_ : bufferSize_ - lastPlayPosition_ + position;
    playProgress_ += played;
    lastPlayPosition_ = position;

    // The wave runs out while its tail still waits in the buffer, so the stop is held back until
    // as many bytes have been played as the wave holds.
    if (fillWithSilence_ && playProgress_ >= wave_->Size()) buffer->Stop();
    nextWriteOffset_ = (nextWriteOffset_ + firstBytes) % bufferSize_;
    return S_OK;
}

// Puts the counters, the wave and the play cursor back to the start together, as the refill
// arithmetic relies on all of them agreeing. With nothing lost, the buffer keeps its present
// contents.
HRESULT CStreamingSound::Restart() {
    IDirectSoundBuffer* buffer = BufferAt(0);
    if (!buffer || !wave_) return CO_E_NOTINITIALIZED;
    lastPlayPosition_ = 0;
    playProgress_ = 0;
    nextWriteOffset_ = 0;
    fillWithSilence_ = FALSE;
    if (const HRESULT hr = RecoverAndRefill(buffer, nullptr); FAILED(hr)) return hr;
    if (FAILED(wave_->ResetFile())) return E_FAIL;
    return buffer->SetPosition(0) ? S_OK : E_FAIL;
}

// This Load is paired with the Release in the destructor, so the binding lasts at least as long as
// the device.
CSoundDevice::CSoundDevice() { CDSoundBinding::Instance().Load(); }

CSoundDevice::~CSoundDevice() {
    initialized_ = false;
    CDSoundBinding::Instance().Release();
}

HRESULT CSoundDevice::Initialize(HWND, DWORD level, DWORD channels, DWORD samplesPerSec, DWORD bitsPerSample) {
    // Cleared first, so a failed call leaves the device refusing to create sounds, even if it was
    // initialized before.
    initialized_ = false;
    // The device is the media layer's audio sink, which the binding has proven can be made.
    if (!CDSoundBinding::Instance().IsBound()) return E_FAIL;
    if (level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) return E_INVALIDARG;
    // Must be set before SetPrimaryFormat, which refuses to work on an uninitialized device.
    initialized_ = true;
    SetPrimaryFormat(channels, samplesPerSec, bitsPerSample);
    return S_OK;
}

HRESULT CSoundDevice::SetPrimaryFormat(DWORD channels, DWORD samplesPerSec, DWORD bitsPerSample) {
    if (!initialized_) return CO_E_NOTINITIALIZED;
    primary_ = MakePcmFormat(WORD(channels), samplesPerSec, WORD(bitsPerSample));
    return S_OK;
}

namespace {

// The wave of `fileName`, open for reading with data; E_FAIL when it cannot be opened or is empty.
HRESULT OpenWave(const wchar_t* fileName, std::unique_ptr<CWavFile>& wave) {
    wave.reset(new (std::nothrow) CWavFile);
    if (!wave) return E_OUTOFMEMORY;
    if (FAILED(wave->Open(fileName, nullptr, WAVEFILE_READ)) || wave->Size() == 0) {
        wave.reset();
        return E_FAIL;
    }
    return S_OK;
}

// The wave must have been opened successfully, since its format is dereferenced. Without a bound
// creation function the result is null.
std::unique_ptr<IDirectSoundBuffer> MakeBuffer(const CWavFile& wave, DWORD bytes) {
    auto create = CDSoundBinding::Instance().CreateBuffer;
    return create ? create(*wave.Format(), bytes, nullptr) : nullptr;
}

}  // namespace

HRESULT CSoundDevice::CreateSound(std::unique_ptr<CSound>* sound, const wchar_t* fileName, DWORD flags, GUID,
                                  DWORD bufferCount) {
    if (!initialized_) return CO_E_NOTINITIALIZED;
    if (!fileName || !sound || bufferCount == 0) return E_INVALIDARG;
    std::unique_ptr<CWavFile> wave;
    // The open's result is looked at: a file that cannot be read is no sound.
    if (const HRESULT hr = OpenWave(fileName, wave); FAILED(hr)) return hr;
    std::vector<std::unique_ptr<IDirectSoundBuffer>> buffers;
    buffers.push_back(MakeBuffer(*wave, wave->Size()));
    // A format the media layer cannot play fails as the buffer's creation would.
    if (!buffers[0]) return E_INVALIDARG;
    // A duplicate that comes back null keeps its place in the list; CSound's loops pass over null
    // entries.
    for (DWORD i = 1; i < bufferCount; ++i) buffers.push_back(buffers[0]->Duplicate());
    // Read before the call below, because the order in which arguments are evaluated is open and
    // `wave` may already have been moved from.
    const DWORD size = wave->Size();
    sound->reset(new (std::nothrow) CSound(std::move(buffers), size, std::move(wave)));
    return *sound ? S_OK : E_OUTOFMEMORY;
}

HRESULT CSoundDevice::CreateStreamingSound(std::unique_ptr<CStreamingSound>* sound, const wchar_t* fileName, DWORD flags,
                                           GUID, DWORD notifyCount, DWORD notifySize, media::EventPtr notifyEvent) {
    if (!initialized_) return CO_E_NOTINITIALIZED;
    if (!fileName || !sound || !notifyEvent) return E_INVALIDARG;
    // Multiplied in 64 bits: 65536 blocks of 65536 bytes would come out as 0 in 32 bits and slip
    // past the limit.
    const uint64_t bytes = uint64_t(notifyCount) * notifySize;
    if (notifyCount == 0 || notifySize == 0 || bytes > 0x7FFFFFFFu) return E_INVALIDARG;
    std::unique_ptr<CWavFile> wave;
    if (const HRESULT hr = OpenWave(fileName, wave); FAILED(hr)) return hr;
    // A block must hold whole frames, or a refill would split one.
    if (notifySize % wave->Format()->nBlockAlign != 0) return E_INVALIDARG;
    std::unique_ptr<IDirectSoundBuffer> buffer = MakeBuffer(*wave, DWORD(bytes));
    if (!buffer) return E_INVALIDARG;
    std::vector<media::NotifyPosition> positions;
    // Signals at the last byte of each block: 4 blocks of 4000 bytes give 3999, 7999, 11999 and
    // 15999.
    for (DWORD i = 0; i < notifyCount; ++i) positions.push_back({(i + 1) * notifySize - 1, notifyEvent});
    if (!buffer->SetNotifications(std::move(positions))) return E_FAIL;
    // `sound` is touched only here, so after any earlier failure the caller still has the sound it
    // held before.
    sound->reset(new (std::nothrow) CStreamingSound(std::move(buffer), DWORD(bytes), std::move(wave), notifySize));
    return *sound ? S_OK : E_OUTOFMEMORY;
}
