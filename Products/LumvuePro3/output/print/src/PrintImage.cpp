/*
 * Forwards the print code's questions about an image, and its decode requests, to one held image.
 * While none is held, the forwarding calls answer with zero, null, false or an empty handle, so
 * callers need not test for it. These calls take no lock themselves: a caller that selects a page,
 * reads its size and then decodes has to keep that sequence together on its own.
 */
#include "Print/PrintImage.h"

#include "Metadata/MetadataKinds.h"

CPrintImage::CPrintImage() = default;

CPrintImage::~CPrintImage() {
    // The image is deleted here only when m_owner is set; a borrowed one is just let go, so it has
    // to be freed elsewhere.
    std::lock_guard lock(m_lock);
    if (m_owner) delete m_image;
    m_image = nullptr;
}

uint32_t CPrintImage::GetFormatID() { return m_image ? m_image->GetFormatID() : 0; }
int CPrintImage::GetFileWidth(int page) { return m_image ? m_image->GetFileWidth(page) : 0; }
int CPrintImage::GetFileHeight(int page) { return m_image ? m_image->GetFileHeight(page) : 0; }
int CPrintImage::GetWidth(int page) { return m_image ? m_image->GetWidth(page) : 0; }
int CPrintImage::GetHeight(int page) { return m_image ? m_image->GetHeight(page) : 0; }
HENHMETAFILE CPrintImage::GetMetafile(int page) { return m_image ? m_image->GetPageMetafile(page) : HENHMETAFILE(); }
HPALETTE CPrintImage::GetPalette(int page) { return m_image ? m_image->GetPagePalette(page) : HPALETTE(); }
ExifMetadata* CPrintImage::GetExifMetadata(int page) { return m_image ? m_image->GetExifMetadata(page) : nullptr; }

// On false, x and y keep what the caller had in them, so defaults may be set before the call.
bool CPrintImage::GetResolution(int page, double& x, double& y) {
    const md::ResolutionRecord* record = m_image ? m_image->GetResolutionInfo(page) : nullptr;
    if (!record) return false;
    x = record->xDpi;
    y = record->yDpi;
    return true;
}

int CPrintImage::SetCurrentPage(int page) { return m_image ? m_image->SetCurrentPage(page) : 0; }
int CPrintImage::GetCurrentPage() { return m_image ? m_image->GetCurrentPage() : 0; }
IImage::Page* CPrintImage::GetPage(int page) { return m_image ? m_image->GetPage(page) : nullptr; }
int CPrintImage::GetPageCount() { return m_image ? m_image->GetPageCount() : 0; }
int CPrintImage::Decode(const ImageLoadOptions& options) { return m_image && m_image->Decode(options) ? 1 : 0; }
int CPrintImage::Decode(const ImageLoadOptions& options, const std::atomic<bool>& stop) {
    if (!m_image) return 0;
    // A decode that succeeds counts even if the stop flag was raised meanwhile. The flag matters
    // only after a failure: a failure without it leaves the page as Decode left it.
    if (m_image->Decode(options)) return 1;
    // A cancelled decode marks its page decoded with what it had read: that is no picture.
    if (stop.load(std::memory_order_acquire)) m_image->Reset(false);
    return 0;
}

bool CPrintImage::IsPageDecoded(int page) { return m_image && m_image->IsPageDecoded(page); }

void CPrintImage::Reset(int flag) {
    if (m_image) m_image->Reset(flag != 0);
}

int CPrintImage::ReadAllPageInfo() { return m_image ? m_image->ReadAllPageInfo() : 0; }

// Every page has its record once as many were read as the file holds.
bool CPrintImage::IsPageInfoComplete() {
    // Without an image there is nothing left to read, so the answer is true here, unlike the other
    // calls. With 2 records read of 3 pages it is still false.
    return !m_image || m_image->GetPageRecordCount() >= m_image->GetPageCount();
}

CDIBPtr CPrintImage::GetPageDIB(int page) { return m_image ? m_image->GetPageDIB(page) : CDIBPtr(); }

namespace {
void DeletePrintImage(CPrintImage* image) { delete image; }
}  // namespace

// The table gets a plain function to delete its entries with, which runs the destructor above and
// so respects m_owner.
CPrintImageTable::CPrintImageTable() : Table(DeletePrintImage) {}
