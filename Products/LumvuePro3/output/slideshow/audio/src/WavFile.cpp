/*
 * Reads and writes RIFF wave files through one small buffer. Reading checks the header, remembers
 * where the RIFF chunk ends, finds the data chunk and then counts left_ down with each Read.
 * Writing puts out a header with provisional sizes, collects samples in the buffer, and has Close
 * fill in the real sizes and commit the output file. bufferPos_ and bufferEnd_ serve both
 * directions, so they are cleared whenever the file position is set anew. ReadWavFormat stands
 * apart and needs only the first 36 bytes of a file.
 */
#include "SoundEngine/WavFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "SoundEngine/SoundBindings.h"
#include "Win/AtomicFile.h"
#include "Win/ByteCursor.h"
#include "Win/WidePath.h"

namespace {

constexpr size_t kBufferBytes = 64 * 1024;
// A "fmt " chunk far beyond any format's extra bytes is not a format.
constexpr uint64_t kMaxFormatChunk = 18 + 0xFFFF;

// Reads exactly `size` bytes or fails. pread leaves the file position alone, so searching chunks
// does not move it.
bool ReadAt(int fd, uint64_t offset, void* out, size_t size) {
    auto* p = static_cast<uint8_t*>(out);
    while (size) {
        const ssize_t got = ::pread(fd, p, size, off_t(offset));
        if (got < 0 && errno == EINTR) continue;
        // 0 means the file ended early, which is a failure here since the whole amount was asked
        // for.
        if (got <= 0) return false;
        p += got;
        size -= size_t(got);
        offset += uint64_t(got);
    }
    return true;
}

// Writes at a given offset without moving the file position; Close uses it to fill in fields of
// the header.
bool WriteAt(int fd, uint64_t offset, const void* data, size_t size) {
    auto* p = static_cast<const uint8_t*>(data);
    while (size) {
        const ssize_t put = ::pwrite(fd, p, size, off_t(offset));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        p += put;
        size -= size_t(put);
        offset += uint64_t(put);
    }
    return true;
}

uint32_t FourCC(const char (&id)[5]) { return win::Load32(reinterpret_cast<const uint8_t*>(id), win::ByteOrder::Little); }

struct ChunkHeader {
    uint32_t id = 0;
    uint64_t size = 0;
    uint64_t data = 0;  // offset of the chunk's first byte
};

// The chunk whose header stands at `offset`, when header and contents fit before `end`.
std::optional<ChunkHeader> ChunkAt(int fd, uint64_t offset, uint64_t end) {
    uint8_t bytes[8];
    // Tested by subtraction, since adding a large size to an offset could pass the end unnoticed
    // if it wrapped.
    if (offset > end || end - offset < 8 || !ReadAt(fd, offset, bytes, sizeof bytes)) return std::nullopt;
    win::ByteCursor cursor(bytes, sizeof bytes);
    ChunkHeader chunk;
    chunk.id = *cursor.u32();
    chunk.size = *cursor.u32();
    chunk.data = offset + 8;
    if (chunk.size > end - chunk.data) return std::nullopt;
    return chunk;
}

// The first chunk `id` among the RIFF chunk's children.
std::optional<ChunkHeader> FindChunk(int fd, uint64_t end, uint32_t id) {
    // The children begin after "RIFF", the size and "WAVE", 4 bytes each. Every step moves on by
    // at least the 8 bytes of a header, so the search ends.
    uint64_t offset = 12;
    while (auto chunk = ChunkAt(fd, offset, end)) {
        if (chunk->id == id) return chunk;
        // With contents at 20 and a size of 5, the next header is looked for at 20 + 5 + 1 = 26.
        offset = chunk->data + chunk->size + (chunk->size & 1);  // chunks are padded to even sizes
    }
    return std::nullopt;
}

}  // namespace

CWavFile::CWavFile() { CMmioBinding::Instance().Load(); }

// A file still open for writing is finished by this Close just as by an explicit one.
CWavFile::~CWavFile() {
    Close();
    CMmioBinding::Instance().Release();
}

const WAVEFORMATEX* CWavFile::Format() const {
    // Null until a header has been read or written. The pointer leads into format_, so it does not
    // outlast the next Open.
    return format_.size() >= sizeof(WAVEFORMATEX) ? reinterpret_cast<const WAVEFORMATEX*>(format_.data()) : nullptr;
}

// Closes the descriptor and lets go of the output without committing it, so a finished file must
// have been committed before this runs.
void CWavFile::Reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    output_.reset();
    bufferPos_ = bufferEnd_ = 0;
    left_ = 0;
    written_ = 0;
}

HRESULT CWavFile::Open(const wchar_t* fileName, const WAVEFORMATEX* format, DWORD mode) {
    mode_ = mode;
    if (!fileName) return E_INVALIDARG;
    if (fd_ >= 0 || output_) {
        const DWORD asked = mode;
        Close();
        mode_ = asked;
    }
    const std::filesystem::path path = win::PathOfWide(fileName);
    buffer_.resize(kBufferBytes);
    if (mode == WAVEFILE_READ) {
        format_.clear();
        dataSize_ = 0;
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info {};
        // Only regular files will do, because the checks depend on a known size and on reads at
        // given offsets.
        if (fd_ < 0 || ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
            Reset();
            return E_FAIL;
        }
        fileSize_ = uint64_t(info.st_size);
        // ReadHeader must come first: it sets riffEnd_, the limit up to which ResetFile searches
        // for the data chunk.
        HRESULT hr = ReadHeader();
        if (SUCCEEDED(hr)) hr = ResetFile();
        if (FAILED(hr)) {
            Reset();
            return hr;
        }
        // left_ shrinks with each Read, so the full size is kept separately.
        dataSize_ = left_;
        return hr;
    }
    if (mode == WAVEFILE_WRITE) {
        if (!format) return E_INVALIDARG;
        dataSize_ = 0;
        output_ = std::make_unique<AtomicFile>();
        std::error_code error;
        if (!output_->Open(path, error)) {
            Reset();
            return E_FAIL;
        }
        // A second descriptor for the same open file. This class can close its own without closing
        // the one output_ holds.
        fd_ = ::dup(output_->Descriptor());
        const HRESULT hr = fd_ < 0 ? E_FAIL : WriteHeader(*format);
        if (FAILED(hr)) {
            Reset();
            return hr;
        }
        return ResetFile();
    }
    return E_INVALIDARG;
}

// Checks the RIFF header and takes over the format. format_ is replaced only at the very end,
// after all the checks have passed.
HRESULT CWavFile::ReadHeader() {
    uint8_t riff[12];
    if (fileSize_ < 12 || !ReadAt(fd_, 0, riff, sizeof riff)) return E_FAIL;
    win::ByteCursor cursor(riff, sizeof riff);
    const uint32_t id = *cursor.u32();
    const uint64_t size = *cursor.u32();
    const uint32_t form = *cursor.u32();
    if (id != FourCC("RIFF") || form != FourCC("WAVE")) return E_FAIL;
    // A RIFF size beyond the file is cut to what the file holds; the data chunk is checked on its own.
    riffEnd_ = std::min<uint64_t>(8 + size, fileSize_);

    const auto fmt = FindChunk(fd_, riffEnd_, FourCC("fmt "));
    if (!fmt || fmt->size < 16 || fmt->size > kMaxFormatChunk) return E_FAIL;
    std::vector<uint8_t> bytes(size_t(fmt->size));
    if (!ReadAt(fd_, fmt->data, bytes.data(), bytes.size())) return E_FAIL;
    win::ByteCursor chunk(bytes.data(), bytes.size());
    // Room for the full struct, zeroed. PCM fills only the first 16 bytes, which leaves cbSize at
    // 0.
    std::vector<uint8_t> format(sizeof(WAVEFORMATEX), 0);
    chunk.copy(format.data(), 16);
    auto* wfx = reinterpret_cast<WAVEFORMATEX*>(format.data());
    if (wfx->wFormatTag != WAVE_FORMAT_PCM) {
        const auto extra = chunk.u16();
        if (!extra) return E_FAIL;
        format.resize(sizeof(WAVEFORMATEX) + *extra);
        // Resizing may have moved the bytes, so the pointer is taken again.
        wfx = reinterpret_cast<WAVEFORMATEX*>(format.data());
        wfx->cbSize = *extra;
        if (!chunk.copy(format.data() + sizeof(WAVEFORMATEX), *extra)) return E_FAIL;
    }
    // A format the sample arithmetic would divide by or overflow with is not a format.
    if (wfx->nChannels == 0 || wfx->nBlockAlign == 0) return E_FAIL;
    // For PCM a frame must be the channels times the sample's whole bytes: 16-bit stereo needs 2 *
    // 2 = 4, and 12 bits take 2 bytes.
    if (wfx->wFormatTag == WAVE_FORMAT_PCM &&
        (wfx->wBitsPerSample == 0 || wfx->nBlockAlign != wfx->nChannels * ((wfx->wBitsPerSample + 7) / 8)))
        return E_FAIL;
    format_ = std::move(format);
    return S_OK;
}

HRESULT CWavFile::FindData() {
    const auto data = FindChunk(fd_, riffEnd_, FourCC("data"));
    if (!data) return E_FAIL;  // missing, or larger than the file holds
    dataOffset_ = data->data;
    left_ = DWORD(data->size);
    bufferPos_ = bufferEnd_ = 0;
    return S_OK;
}

// Goes back to the first sample when reading, and throws away all samples written so far when
// writing.
HRESULT CWavFile::ResetFile() {
    if (fd_ < 0) return CO_E_NOTINITIALIZED;
    if (mode_ == WAVEFILE_READ) {
        if (FAILED(FindData())) return E_FAIL;
        // The seek goes together with the buffer FindData has just emptied; with only one of the
        // two, Read would continue with stale bytes.
        return ::lseek(fd_, off_t(dataOffset_), SEEK_SET) < 0 ? E_FAIL : S_OK;
    }
    // Write mode: the data chunk starts empty behind the header.
    written_ = 0;
    bufferPos_ = bufferEnd_ = 0;
    if (::ftruncate(fd_, off_t(dataOffset_)) != 0 || ::lseek(fd_, off_t(dataOffset_), SEEK_SET) < 0) return E_FAIL;
    return S_OK;
}

// Gives at most what is left of the data chunk. At its end the call still succeeds with a smaller
// count, down to 0, so callers tell the end by `sizeRead`. A file that stops short of the promised
// data is an error.
HRESULT CWavFile::Read(BYTE* buffer, DWORD sizeToRead, DWORD* sizeRead) {
    if (fd_ < 0 || mode_ != WAVEFILE_READ) return CO_E_NOTINITIALIZED;
    if (!buffer || !sizeRead) return E_INVALIDARG;
    *sizeRead = 0;
    DWORD n = std::min(sizeToRead, left_);
    left_ -= n;
    DWORD done = 0;
    while (done < n) {
        if (bufferPos_ == bufferEnd_) {
            // Large reads go straight to the caller's memory; small ones through the buffer.
            const DWORD want = n - done;
            // Reached only with the buffer empty, so bytes already buffered are handed out before
            // any direct read.
            if (want >= buffer_.size()) {
                const ssize_t got = ::read(fd_, buffer + done, want);
                if (got < 0 && errno == EINTR) continue;
                if (got <= 0) return E_FAIL;
                done += DWORD(got);
                continue;
            }
            // This may take in bytes behind the data chunk, but `n` was limited by left_, so they
            // are never handed out.
            const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return E_FAIL;
            bufferPos_ = 0;
            bufferEnd_ = size_t(got);
        }
        const size_t take = std::min<size_t>(n - done, bufferEnd_ - bufferPos_);
        std::memcpy(buffer + done, buffer_.data() + bufferPos_, take);
        bufferPos_ += take;
        done += DWORD(take);
    }
    *sizeRead = n;
    return S_OK;
}

// Writes out the bytes waiting in the buffer, counted by bufferEnd_. The count is cleared even on
// failure, so they are not tried a second time.
bool CWavFile::Flush() {
    if (bufferEnd_ == 0) return true;
    const bool ok = WriteAllBytes(fd_, buffer_.data(), bufferEnd_);
    bufferEnd_ = 0;
    return ok;
}

// Copies into the buffer and flushes only when it is full, so success does not yet mean the bytes
// are on disk. A write that would pass the 32-bit sizes is refused before anything is taken; the
// extra 1 leaves room for the pad byte.
HRESULT CWavFile::Write(DWORD sizeToWrite, const BYTE* data, DWORD* sizeWritten) {
    if (fd_ < 0 || mode_ != WAVEFILE_WRITE) return CO_E_NOTINITIALIZED;
    if (!data || !sizeWritten) return E_INVALIDARG;
    *sizeWritten = 0;
    // The data chunk's size is 32 bits, and so is the RIFF chunk's around it.
    if (dataOffset_ + written_ + sizeToWrite + 1 > 0xFFFFFFFFull + 8) return E_FAIL;
    DWORD done = 0;
    while (done < sizeToWrite) {
        if (bufferEnd_ == buffer_.size() && !Flush()) return E_FAIL;
        const size_t put = std::min<size_t>(sizeToWrite - done, buffer_.size() - bufferEnd_);
        std::memcpy(buffer_.data() + bufferEnd_, data + done, put);
        bufferEnd_ += put;
        done += DWORD(put);
        // Counts bytes still in the buffer too, as Close takes the data size from here.
        written_ += put;
        *sizeWritten = done;
    }
    return S_OK;
}

HRESULT CWavFile::WriteHeader(const WAVEFORMATEX& format) {
    // PCM keeps the 16-byte format; every other tag the 18 bytes and its extra bytes.
    const size_t formatBytes = format.wFormatTag == WAVE_FORMAT_PCM ? 16 : sizeof(WAVEFORMATEX) + format.cbSize;
    std::vector<uint8_t> header;
    auto put32 = [&](uint32_t v) {
        uint8_t b[4];
        win::Store32(b, v, win::ByteOrder::Little);
        header.insert(header.end(), b, b + 4);
    };
    put32(FourCC("RIFF"));
    // The RIFF, fact and data values are provisional. Their places are remembered for Close: for
    // PCM the fact value stands at 44, the data header at 48 and the samples start at 56.
    put32(0);
    put32(FourCC("WAVE"));
    put32(FourCC("fmt "));
    put32(uint32_t(formatBytes));
    const auto* raw = reinterpret_cast<const uint8_t*>(&format);
    header.insert(header.end(), raw, raw + std::min(formatBytes, sizeof(WAVEFORMATEX)));
    // The extra bytes are read from behind the struct, so a caller with a non-zero cbSize must
    // keep that many bytes there.
    if (formatBytes > sizeof(WAVEFORMATEX)) header.insert(header.end(), raw + sizeof(WAVEFORMATEX), raw + formatBytes);
    if (formatBytes & 1) header.push_back(0);
    put32(FourCC("fact"));
    put32(4);
    factValue_ = header.size();
    put32(0xFFFFFFFFu);
    dataHeader_ = header.size();
    put32(FourCC("data"));
    put32(0);
    dataOffset_ = header.size();
    if (!WriteAllBytes(fd_, header.data(), header.size())) return E_FAIL;
    format_.assign(raw, raw + std::min(formatBytes, sizeof(WAVEFORMATEX)));
    // PCM copied only 16 bytes; the zeros bring it up to the full struct that Format requires.
    format_.resize(std::max(format_.size(), sizeof(WAVEFORMATEX)), 0);
    if (formatBytes > sizeof(WAVEFORMATEX)) format_.insert(format_.end(), raw + sizeof(WAVEFORMATEX), raw + formatBytes);
    return S_OK;
}

// Finishes a written file in a fixed order: buffered samples, pad byte, sizes in the header,
// commit. Outside a write it only releases what is open.
HRESULT CWavFile::Close() {
    if (mode_ != WAVEFILE_WRITE || !output_) {
        const bool open = fd_ >= 0;
        Reset();
        // Closing a writer that has nothing open, such as one already closed, is reported as not
        // initialized.
        return open || mode_ != WAVEFILE_WRITE ? S_OK : CO_E_NOTINITIALIZED;
    }
    HRESULT hr = S_OK;
    if (!Flush()) hr = E_FAIL;
    const uint64_t data = written_;
    uint8_t pad = 0;
    // Goes to the current file position, so the flush must come first. The data size leaves this
    // byte out, while the RIFF size includes it.
    if (SUCCEEDED(hr) && (data & 1) && !WriteAllBytes(fd_, &pad, 1)) hr = E_FAIL;
    const uint64_t end = dataOffset_ + data + (data & 1);
    uint8_t value[4];
    if (SUCCEEDED(hr)) {
        win::Store32(value, uint32_t(data), win::ByteOrder::Little);
        if (!WriteAt(fd_, dataHeader_ + 4, value, 4)) hr = E_FAIL;
        // The RIFF size leaves out its own 8-byte header. For 5 bytes of PCM data, `end` is 56 + 5
        // + 1 = 62 and the field holds 54.
        win::Store32(value, uint32_t(end - 8), win::ByteOrder::Little);
        if (!WriteAt(fd_, 4, value, 4)) hr = E_FAIL;
        win::Store32(value, 0, win::ByteOrder::Little);
        if (!WriteAt(fd_, factValue_, value, 4)) hr = E_FAIL;
    }
    ::close(fd_);
    // Marked closed so that Reset does not close the same descriptor number again.
    fd_ = -1;
    std::error_code error;
    // After any failure the commit is skipped and Reset lets the output go.
    if (SUCCEEDED(hr) && !output_->Commit(error)) hr = E_FAIL;
    Reset();
    return hr;
}

// Looks only at the usual fixed layout, with "fmt " as the first chunk; a file with another chunk
// before it gives -3. `format` is written only on success.
int ReadWavFormat(const wchar_t* path, WAVEFORMATEX* format) {
    if (!path || !format) return -1;
    const int fd = ::open(win::PathOfWide(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    uint8_t bytes[36];
    const bool head = ReadAt(fd, 0, bytes, 20);
    // Read in two steps so that a file too short for the format but with wrong marks still gives
    // -3, not -1.
    const bool whole = head && ReadAt(fd, 20, bytes + 20, 16);
    ::close(fd);
    if (!head) return -1;
    win::ByteCursor cursor(bytes, whole ? 36 : 20);
    const uint32_t riff = *cursor.u32();
    cursor.skip(4);
    const uint32_t wave = *cursor.u32();
    const uint32_t fmt = *cursor.u32();
    if (riff != FourCC("RIFF") || wave != FourCC("WAVE") || fmt != FourCC("fmt ")) return -3;
    if (!whole) return -1;
    std::memcpy(format, bytes + 20, 16);
    // Only 16 bytes were copied, which do not reach cbSize.
    format->cbSize = 0;
    return 0;
}
