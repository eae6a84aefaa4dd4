// RIFF WAVE files: read through the chunk walk ("fmt ", then "data") and written with the chunk
// sizes fixed up at Close. A written file goes to a temporary name and replaces the target only
// when it is complete, at Close (which the destructor calls too).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Media/WaveFormat.h"
#include "Win/WinTypes.h"

class AtomicFile;

// A missing file handle, device, buffer or wave.
inline constexpr HRESULT CO_E_NOTINITIALIZED = HRESULT(0x800401F0u);

inline constexpr DWORD WAVEFILE_READ = 1;
inline constexpr DWORD WAVEFILE_WRITE = 2;

class CWavFile {
public:
    CWavFile();
    ~CWavFile();
    CWavFile(const CWavFile&) = delete;
    CWavFile& operator=(const CWavFile&) = delete;

    // `format` is used only in write mode.
    HRESULT Open(const wchar_t* fileName, const WAVEFORMATEX* format, DWORD mode);
    HRESULT Close();
    HRESULT Read(BYTE* buffer, DWORD sizeToRead, DWORD* sizeRead);
    HRESULT Write(DWORD sizeToWrite, const BYTE* data, DWORD* sizeWritten);
    // Read mode: back to the first data byte; write mode: the data chunk begins (again) empty.
    HRESULT ResetFile();

    // The file's format (18 bytes plus the extra bytes); null while none is read.
    const WAVEFORMATEX* Format() const;
    // The data chunk's size as found at a read-mode Open; 0 in write mode.
    DWORD Size() const { return dataSize_; }
    // Bytes still to read in read mode.
    DWORD BytesLeft() const { return left_; }
    DWORD Mode() const { return mode_; }

private:
    HRESULT ReadHeader();
    HRESULT FindData();
    HRESULT WriteHeader(const WAVEFORMATEX& format);
    bool Flush();
    void Reset();

    std::vector<uint8_t> format_;
    int fd_ = -1;
    std::unique_ptr<AtomicFile> output_;
    uint64_t fileSize_ = 0;
    uint64_t riffEnd_ = 0;     // read mode: the end of the RIFF chunk, within the file
    uint64_t dataOffset_ = 0;  // where the data chunk's bytes begin
    uint64_t dataHeader_ = 0;  // write mode: where the data chunk's header stands
    uint64_t factValue_ = 0;   // write mode: where the "fact" value stands
    uint64_t written_ = 0;     // write mode: data bytes written
    DWORD left_ = 0;
    DWORD dataSize_ = 0;
    DWORD mode_ = 0;
    std::vector<uint8_t> buffer_;  // the I/O buffer of both modes
    size_t bufferPos_ = 0, bufferEnd_ = 0;
};

// The format of a file without opening a sound, read by fixed position: the 16 bytes at the start
// of its "fmt " chunk fill `format` up to its bits per sample (the extra size is set to 0). 0, -1
// when the file cannot be opened or is short, -3 when it is not RIFF/WAVE with "fmt " first.
int ReadWavFormat(const wchar_t* path, WAVEFORMATEX* format);
