/*
 * Records from a capture device into a wave file through a ring buffer divided into kNotifyCount
 * equal blocks. The order of calls is OpenDevice, CreateBuffer, OpenRecordingFile, Run(true), then
 * Drain as blocks fill, and Run(false). Drain copies whole blocks from nextOffset_ up to the read
 * cursor, and Run(false) drains once more before it closes the file.
 */
#include "SoundEngine/CaptureSession.h"

#include <vector>

#include "SoundEngine/SoundBindings.h"

CCaptureSession::~CCaptureSession() { Release(); }

HRESULT CCaptureSession::OpenDevice(const std::string& id) {
    Release();
    CDSoundBinding& binding = CDSoundBinding::Instance();
    if (!binding.CaptureCreate) return CO_E_NOTINITIALIZED;
    device_ = binding.CaptureCreate(id, nullptr);
    return device_ ? S_OK : E_FAIL;
}

std::array<bool, kFormatCount> CCaptureSession::ProbeFormats() const {
    std::array<bool, kFormatCount> supported{};
    if (!device_) return supported;
    for (int i = 0; i < kFormatCount; ++i) {
        WAVEFORMATEX format;
        FormatFromIndex(i, &format);
        supported[size_t(i)] = device_->CanCapture(format);
    }
    return supported;
}

HRESULT CCaptureSession::CreateBuffer(const WAVEFORMATEX& format) {
    if (!device_) return CO_E_NOTINITIALIZED;
    if (device_->IsCapturing()) device_->Stop();
    device_->ReleaseBuffer();
    // Cleared before the attempt, so a failed creation leaves no size of the old buffer behind.
    bufferSize_ = 0;
    notifySize_ = CaptureNotifySize(format);
    if (!device_->CreateBuffer(format, kNotifyCount * notifySize_)) return E_FAIL;
    format_ = format;
    bufferSize_ = kNotifyCount * notifySize_;
    nextOffset_ = 0;
    std::vector<media::NotifyPosition> positions;
    // Each position is the last byte of a block: blocks of 1024 bytes signal at 1023, 2047 and so
    // on.
    for (uint32_t k = 1; k <= kNotifyCount; ++k) positions.push_back({k * notifySize_ - 1, event_});
    return device_->SetNotifications(std::move(positions)) ? S_OK : E_FAIL;
}

int CCaptureSession::OpenRecordingFile(const std::wstring& path) {
    file_.reset();
    if (!HasBuffer() || path.empty()) return -1;
    auto file = std::make_unique<CWavFile>();
    if (FAILED(file->Open(path.c_str(), &format_, WAVEFILE_WRITE))) return -1;
    file_ = std::move(file);
    drained_ = 0;
    return 0;
}

HRESULT CCaptureSession::Run(bool on) {
    if (!device_) return CO_E_NOTINITIALIZED;
    if (on) {
        // The buffer is made anew from the stored format, which also puts nextOffset_ back to 0.
        const HRESULT hr = CreateBuffer(format_);
        if (FAILED(hr)) return hr;
        return device_->Start(true) ? S_OK : E_FAIL;
    }
    HRESULT hr = S_OK;
    if (device_->HasBuffer()) {
        device_->Stop();
        hr = Drain();
    }
    // The file is closed even when the drain failed, and the first failure is the one returned.
    if (file_) {
        const HRESULT closed = file_->Close();
        if (SUCCEEDED(hr) && FAILED(closed)) hr = closed;
        file_.reset();
    }
    return FAILED(hr) ? hr : S_OK;
}

HRESULT CCaptureSession::Drain() {
    if (!HasBuffer() || !file_ || !notifySize_) return S_FALSE;
    uint32_t capture = 0, read = 0;
    device_->GetCursors(&capture, &read);
    int64_t n = int64_t(read) - int64_t(nextOffset_);
    // A negative distance means the cursor has wrapped. In a buffer of 16384 with blocks of 1024,
    // offset 15360 and cursor 2100 give -13260 + 16384 = 3124, cut to 3072. Equal offsets count as
    // nothing new, so Drain must run before a whole lap has passed.
    if (n < 0) n += bufferSize_;
    n -= n % notifySize_;
    if (n == 0) return S_FALSE;
    const uint8_t *first = nullptr, *second = nullptr;
    uint32_t firstBytes = 0, secondBytes = 0;
    if (!device_->Lock(nextOffset_, uint32_t(n), &first, &firstBytes, &second, &secondBytes)) return E_FAIL;
    DWORD written = 0;
    HRESULT hr = file_->Write(firstBytes, first, &written);
    // The offset and the total move only past bytes the file has taken, part by part, as the
    // locked range may wrap.
    if (SUCCEEDED(hr)) {
        nextOffset_ = (nextOffset_ + firstBytes) % bufferSize_;
        drained_ += firstBytes;
        if (secondBytes) {
            hr = file_->Write(secondBytes, second, &written);
            if (SUCCEEDED(hr)) {
                nextOffset_ = (nextOffset_ + secondBytes) % bufferSize_;
                drained_ += secondBytes;
            }
        }
    }
    device_->Unlock();
    return FAILED(hr) ? hr : S_OK;
}

void CCaptureSession::Release() {
    if (device_ && device_->IsCapturing()) device_->Stop();
    file_.reset();
    device_.reset();
    bufferSize_ = notifySize_ = nextOffset_ = 0;
}
