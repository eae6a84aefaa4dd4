// One source image of a print job and the lock under which every thread decodes or reads it.
// The composition worker, the preview worker and the job thread take the lock around a sequence
// of calls; painters only try it and skip an image that is busy. The forwarding operations take
// no lock of their own.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "Foundation/Table.h"
#include "ImageDocument/Image.h"
#include "ImageDocument/ImageLoadOptions.h"

class CPrintImage {
public:
    CPrintImage();
    // Waits for the lock, so that a record is never freed while another thread holds it.
    ~CPrintImage();
    CPrintImage(const CPrintImage&) = delete;
    CPrintImage& operator=(const CPrintImage&) = delete;

    // A recursive lock, as a section entered twice by one thread (a painter that also decodes)
    // must not deadlock.
    void Lock() { m_lock.lock(); }
    bool TryLock() { return m_lock.try_lock(); }
    void Unlock() { m_lock.unlock(); }

    // Page n counts from 0; -1 is the current page. Without an image every query answers 0.
    uint32_t GetFormatID();
    int GetFileWidth(int page = -1);
    int GetFileHeight(int page = -1);
    int GetWidth(int page = -1);
    int GetHeight(int page = -1);
    HENHMETAFILE GetMetafile(int page = -1);
    HPALETTE GetPalette(int page = -1);
    ExifMetadata* GetExifMetadata(int page = -1);
    // Horizontal and vertical dots per inch; false when the page has none.
    bool GetResolution(int page, double& x, double& y);
    int SetCurrentPage(int page);
    int GetCurrentPage();
    IImage::Page* GetPage(int page = -1);
    int GetPageCount();
    int Decode(const ImageLoadOptions& options);
    // Decodes as Decode does, with `stop` read by the options' progress callback
    // (CPrintDlgCore::StopPolling) so that a large decode ends early; a page whose decode was
    // stopped is left undecoded. 1 when the page was decoded.
    int Decode(const ImageLoadOptions& options, const std::atomic<bool>& stop);
    bool IsPageDecoded(int page = -1);
    void Reset(int flag);
    int ReadAllPageInfo();
    bool IsPageInfoComplete();
    CDIBPtr GetPageDIB(int page = -1);

    // 1: the record deletes its image; 0: the caller keeps it.
    int32_t m_owner = 1;
    std::wstring m_path;
    Image* m_image = nullptr;

private:
    std::recursive_mutex m_lock;
};

// Holds a print image's lock for a scope; `Try` leaves it untaken when the image is busy.
class CPrintImageLock {
public:
    explicit CPrintImageLock(CPrintImage& image) : m_image(&image) { image.Lock(); }
    static CPrintImageLock Try(CPrintImage& image) { return CPrintImageLock(image, image.TryLock()); }
    ~CPrintImageLock() {
        if (m_image) m_image->Unlock();
    }
    CPrintImageLock(CPrintImageLock&& other) noexcept : m_image(other.m_image) { other.m_image = nullptr; }
    CPrintImageLock(const CPrintImageLock&) = delete;
    CPrintImageLock& operator=(const CPrintImageLock&) = delete;
    explicit operator bool() const { return m_image != nullptr; }

private:
    CPrintImageLock(CPrintImage& image, bool taken) : m_image(taken ? &image : nullptr) {}
    CPrintImage* m_image;
};

// The dialog's image table; it deletes its records once a setup has made it owner.
class CPrintImageTable : public Table<CPrintImage, CPrintImage*> {
public:
    CPrintImageTable();
};
