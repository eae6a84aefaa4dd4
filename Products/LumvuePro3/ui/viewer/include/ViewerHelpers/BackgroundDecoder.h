// Decodes the viewer's next image on a worker thread, one job at a time, and tells the viewer
// when it is ready. Each job carries a generation: the window toolkit cannot take back a queued
// event, so the viewer drops results whose generation is no longer current.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "ImageDocument/Image.h"
#include "ImageDocument/ImageLoadOptions.h"

// Event ids the viewer receives.
inline constexpr int kDecodeFinishedEvent = 1176;  // WM_USER+152
inline constexpr int kReadAheadEvent = 1177;       // WM_USER+153

// Request flags.
inline constexpr uint32_t kDecodePageMode2 = 0x2;
inline constexpr uint32_t kDecodeOption1 = 0x10;
inline constexpr uint32_t kDecodeOption2 = 0x20;
inline constexpr uint32_t kDecode24Bits = 0x40;
inline constexpr uint32_t kDecodeCopyParameters = 0x100;
inline constexpr uint32_t kDecodeReadAhead = 0x200;
// The decoder's own develop information beside the picture: a RAW file's camera record and its
// as-shot multipliers (`Image::GetRawInfo`, `Image::GetDevelopFactors`), which develop mode needs.
inline constexpr uint32_t kDecodeDevelopInformation = 0x400;

// Where results go; called on the worker thread. A window posts them on as events; an event that
// is dropped frees its image.
class IBackgroundDecodeSink {
public:
    virtual ~IBackgroundDecodeSink() = default;
    // A normal decode finished; the result waits in the decoder (TakeImage).
    virtual void OnDecodeFinished(uint64_t generation) = 0;
    // A read-ahead decode finished; the image is the receiver's.
    virtual void OnReadAhead(uint64_t generation, std::unique_ptr<Image> image) = 0;
};

// How a job opens and decodes its image; tests give their own.
class IBackgroundDecodeBackend {
public:
    virtual ~IBackgroundDecodeBackend() = default;
    virtual std::unique_ptr<Image> Open(const std::wstring& path) = 0;
    // True on success; polls the options' progress callback and stops when it answers 0.
    virtual bool Decode(Image& image, const ImageLoadOptions& options) = 0;
};
// Image documents over the program's decoder plug-ins.
IBackgroundDecodeBackend& DefaultDecodeBackend();

// The path an image was opened from; empty for one that is no file.
std::wstring ImageFilePath(Image& image);

class CBackgroundDecoder {
public:
    explicit CBackgroundDecoder(IBackgroundDecodeBackend& backend = DefaultDecodeBackend());
    ~CBackgroundDecoder();
    CBackgroundDecoder(const CBackgroundDecoder&) = delete;
    CBackgroundDecoder& operator=(const CBackgroundDecoder&) = delete;

    // Starts decoding `source`'s file (see the flags). Nothing happens while disabled, while a
    // result waits, or when `source` already has its pixels in the asked page mode. A running job
    // is cancelled first.
    void Start(uint32_t flags, Image* source, IBackgroundDecodeSink* sink, int width, int height);
    // Stops the job at its next progress check and joins its thread; no later event of it is
    // current. Blocks the caller until then.
    void Cancel();

    // The job's image (the result once IsDone); the caller owns it.
    std::unique_ptr<Image> TakeImage();
    void SetImage(std::unique_ptr<Image> image);
    void ClearState();
    bool IsDone() const { return m_job->done.load(std::memory_order_acquire) != 0; }
    // The job's image has its pixels; false while the worker still owns it.
    bool HasImage() const;
    uint32_t GetFlags() const { return m_nFlags; }
    bool IsBusy() const { return m_job->busy.load(std::memory_order_acquire) != 0; }
    // A job is busy on `image` or on another object of the same file (letter case counts).
    bool IsDecoding(Image* image) const;

    // The generation of the running or finished job; 0 after Cancel. Events of any other
    // generation are stale.
    uint64_t GetGeneration() const { return m_generation; }
    bool IsCurrent(uint64_t generation) const { return generation != 0 && generation == m_generation; }
    void Enable(bool on) { m_bEnabled = on; }
    const ImageLoadOptions& GetParams() const { return m_job->params; }

private:
    struct Job {
        mutable std::mutex lock;  // guards image and path
        std::unique_ptr<Image> image;
        std::wstring path;
        ImageLoadOptions params;
        IBackgroundDecodeSink* sink = nullptr;
        std::atomic<int32_t> done{0};
        std::atomic<int32_t> running{0};
        std::atomic<int32_t> busy{0};
        std::atomic<uint32_t> flags{0};
    };
    static int32_t Progress(void* context, int32_t position, int32_t range);
    void Run(uint64_t generation);

    IBackgroundDecodeBackend& m_backend;
    std::unique_ptr<Job> m_pJob;
    Job* const m_job;
    std::thread m_hThread;
    uint32_t m_nFlags = 0;
    bool m_bEnabled = true;
    uint64_t m_generation = 0;
    uint64_t m_nextGeneration = 0;
};
