/*
 * Wraps one Image behind the document interface that the viewer's slots and decode worker use.
 * Most methods forward to the image, while a few turn its null strings and missing bitmaps into
 * empty values the callers can compare. A decode runs through BeginDecode, ContinueDecode and
 * FinishDecode, and whoever drives those calls decides the thread; nothing here locks. Apart from
 * the destructor, the methods use the image without a null check, so a document has to be built
 * with one.
 */
#include "Viewer/ViewerDocument.h"

#include "Data/DirEntry.h"
#include "Data/Originals.h"
#include "ImageDocument/Image.h"
#include "ImageDocument/ImageSource.h"

std::unique_ptr<ImageViewerDocument> OpenItemDocument(const DirEntryRefCountPtr& item) {
    auto image = std::make_unique<Image>(item->GetPath().c_str());
    GiveDocumentItemDevelopSettings(*image, item);
    return std::make_unique<ImageViewerDocument>(std::move(image));
}

ImageViewerDocument::ImageViewerDocument(std::shared_ptr<Image> image) : m_image(std::move(image)) {}

ImageViewerDocument::~ImageViewerDocument() {
    // The image is shared and may outlive this wrapper, so a decode still under way is ended here
    // rather than left half run for another holder.
    if (m_image && m_image->IsDecoding()) m_image->FinishDecode(1);
}

std::wstring ImageViewerDocument::GetFilePath() const {
    ImageSource* source = m_image->GetSource();
    int notAFile = 0;
    // A source can have a name that is no path. The flag filters those out, so callers get either
    // a real file path or an empty string.
    const wchar_t* name = source ? source->GetName(&notAFile) : nullptr;
    return name && !notAFile ? std::wstring(name) : std::wstring();
}

int ImageViewerDocument::GetErrorCode() const { return m_image->GetLastError(); }
int ImageViewerDocument::GetPageCount() { return m_image->GetPageCount(); }
int ImageViewerDocument::GetCurrentPage() const { return m_image->GetCurrentPage(); }
bool ImageViewerDocument::IsSequence() { return (m_image->GetInfoFlags() & IDP_IMAGE_ANIMATED) != 0; }
int ImageViewerDocument::GetWidth() { return m_image->GetWidth(); }
int ImageViewerDocument::GetHeight() { return m_image->GetHeight(); }
int ImageViewerDocument::GetFileWidth() { return m_image->GetFileWidth(); }
int ImageViewerDocument::GetFileHeight() { return m_image->GetFileHeight(); }
int ImageViewerDocument::GetRotation() const { return m_image->GetPageRotationMark(); }
int ImageViewerDocument::GetPageBitDepth() { return m_image->GetPageBitDepth(); }

PresentPicture ImageViewerDocument::GetPresentPicture() const {
    // The display bitmap wins when both forms exist. A page held only in deep form reports 16 bits
    // for greyscale and 48 for colour.
    if (const CDIBPtr display = m_image->GetPageDIB(); !display.IsNull())
        return {display->GetWidth(), display->GetHeight(), display->GetBitCount()};
    if (const CDIBPtr deep = m_image->GetPage16BitDIB(); !deep.IsNull())
        return {deep->GetWidth(), deep->GetHeight(), m_image->IsPageGreyscale() ? 16 : 48};
    // Prepare reads a depth of 0 as nothing to show and goes on to a decode.
    return {};
}

bool ImageViewerDocument::IsPageDecoded() const { return m_image->IsPageDecoded(); }
bool ImageViewerDocument::IsPageDecodedFullSize() { return m_image->IsPageDecodedFullSize(); }
double ImageViewerDocument::GetDecodeScale() { return m_image->GetDecodeScale(); }
bool ImageViewerDocument::IsRawImage() { return m_image->IsRawImage(); }

bool ImageViewerDocument::HasDevelopSettings() const {
    const wchar_t* text = m_image->GetDevelopSettings();
    return text && *text;
}

std::wstring ImageViewerDocument::GetDevelopSettings() const {
    const wchar_t* text = m_image->GetDevelopSettings();
    return text ? std::wstring(text) : std::wstring();
}

void ImageViewerDocument::SetDevelopSettings(const std::wstring& xml) {
    m_image->SetDevelopSettings(xml.c_str(), int(xml.size()));
}

bool ImageViewerDocument::IsDecoding() const { return m_image->IsDecoding(); }
bool ImageViewerDocument::IsDecodeComplete() const { return m_image->IsDecodeComplete(); }
bool ImageViewerDocument::BeginDecode(const ImageLoadOptions& request) { return m_image->BeginDecode(request); }
bool ImageViewerDocument::ContinueDecode(int steps) { return m_image->ContinueDecode(steps, nullptr, nullptr); }
int ImageViewerDocument::FinishDecode(int mayBeIncomplete) { return m_image->FinishDecode(mayBeIncomplete); }
void ImageViewerDocument::Reset() { m_image->Reset(false); }

// Two empty paths do not match, so two documents without a file are not taken for the same one.
// The text is compared exactly, letter case included.
bool IsSameFile(const std::wstring& a, const std::wstring& b) { return !a.empty() && a == b; }
