#include "CompareStrip/ThumbnailDecoder.h"

#include "Develop/Resample.h"
#include "ImageDocument/Image.h"
#include "ImageDocument/ImageLoadOptions.h"
#include "ImageLib/FilterParams.h"

void ThumbResultTarget::Clear() {
    std::lock_guard lock(m_lock);
    m_deliver = nullptr;
}

bool ThumbResultTarget::Post(std::unique_ptr<ImageInfo> result) {
    std::lock_guard lock(m_lock);
    if (!m_deliver) return false;
    m_deliver(std::move(result));
    return true;
}

CDIBPtr DecodeThumbnailPage(ThumbDecodeRequest& request) {
    if (!request.source) return {};
    // The thumbnail settings: the box, the screen's depth, fixed palettes, metafiles drawn (and
    // over-sized), the plain decode mode, the aspect kept.
    ImageLoadOptions options;
    options.width = request.width;
    options.height = request.height;
    options.bitsPerPixel = request.colorDepth;
    options.paletteMode = request.decodeOption;
    options.fixedPalette = 1;
    if (!request.source->Decode(options)) return {};
    CDIBPtr page = request.source->GetPageDIB(request.source->GetCurrentPage());
    // The taken picture stays; the image keeps no pages of its own.
    request.source->Reset(false);
    return page;
}

CDIBPtr ReduceThumbnail(const CDIBPtr& page, int boxWidth, int boxHeight) {
    if (page.IsNull()) return {};
    const int width = page->GetWidth(), height = page->GetHeight();
    if (boxWidth >= width && boxHeight >= height) return page;
    const SIZE target = ThumbnailReduceTarget(width, height, boxWidth, boxHeight);
    CResampleParams params;
    params.width = int32_t(target.cx);
    params.height = int32_t(target.cy);
    CResample resample;
    return resample.Run(page, params);
}

CMyImageDecoder::CMyImageDecoder(DecodePage decode) : m_decode(std::move(decode)), m_thread([this] { Run(); }) {}

CMyImageDecoder::~CMyImageDecoder() {
    {
        std::lock_guard lock(m_lock);
        // No request starts any more; the waiting ones go with their images and contexts.
        m_stop = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    // The decode under way finishes and reaches its target first.
    m_thread.join();
}

void CMyImageDecoder::Enqueue(ThumbDecodeRequest request) {
    {
        std::lock_guard lock(m_lock);
        m_queue.push_front(std::move(request));
    }
    m_wake.notify_one();
}

size_t CMyImageDecoder::GetQueuedCount() const {
    std::lock_guard lock(m_lock);
    return m_queue.size();
}

void CMyImageDecoder::Run() {
    for (;;) {
        ThumbDecodeRequest request;
        {
            std::unique_lock lock(m_lock);
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            if (m_stop) return;
            // Put first and taken first: the newest request is decoded first.
            request = std::move(m_queue.front());
            m_queue.pop_front();
        }
        const CDIBPtr page = m_decode ? m_decode(request) : CDIBPtr();
        auto result = std::make_unique<ImageInfo>(ReduceThumbnail(page, request.width, request.height),
                                                  std::move(request.source), std::move(request.context));
        if (request.target) request.target->Post(std::move(result));
    }
}
