// The strip's background thumbnail decoder: one worker thread that decodes the newest request
// first, reduces the page to the request's box and hands each result to the request's target.
// Nothing is decoded on the caller's thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "CompareStrip/ThumbnailCache.h"

// Where a request's result goes. The view makes one over its window (its delivery posts the
// result to the window's thread) and clears it as it goes: a result for a cleared target is
// freed where it was made, so nothing reaches a window that has gone.
class ThumbResultTarget {
public:
    using Deliver = std::function<void(std::unique_ptr<ImageInfo>)>;
    explicit ThumbResultTarget(Deliver deliver) : m_deliver(std::move(deliver)) {}
    // No result is delivered once this returns (one being delivered has been).
    void Clear();
    // Hands the result on; false, the result freed, for a cleared target.
    bool Post(std::unique_ptr<ImageInfo> result);

private:
    std::mutex m_lock;
    Deliver m_deliver;
};

// The page picture of a request's image decoded at the box's size through the image library
// (null when the file does not decode); the image keeps no decoded pages afterwards.
CDIBPtr DecodeThumbnailPage(ThumbDecodeRequest& request);
// The page reduced to fit the box (ThumbnailReduceTarget) by the resample filter; a page that
// fits is returned as it is.
CDIBPtr ReduceThumbnail(const CDIBPtr& page, int boxWidth, int boxHeight);

class CMyImageDecoder {
public:
    using DecodePage = std::function<CDIBPtr(ThumbDecodeRequest&)>;
    // `decode` stands in for DecodeThumbnailPage (tests gate it).
    explicit CMyImageDecoder(DecodePage decode = DecodeThumbnailPage);
    // Lets the request being decoded finish and reach its target, then stops the worker;
    // requests still waiting are freed undecoded.
    virtual ~CMyImageDecoder();
    CMyImageDecoder(const CMyImageDecoder&) = delete;
    CMyImageDecoder& operator=(const CMyImageDecoder&) = delete;

    // Takes the request over and puts it first in line; never waits for a decode.
    void Enqueue(ThumbDecodeRequest request);
    size_t GetQueuedCount() const;

private:
    void Run();

    DecodePage m_decode;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<ThumbDecodeRequest> m_queue;
    bool m_stop = false;
    std::thread m_thread;
};
