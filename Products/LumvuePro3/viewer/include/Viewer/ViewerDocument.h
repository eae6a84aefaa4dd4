// What the viewer needs of an image document. The frame's slots, its decode worker and its
// automatic advance see documents only through this, so they run over tests' own documents
// without a decoder.
#pragma once

#include <memory>
#include <string>

#include "Data/DirEntryRefCountPtr.h"
#include "ImageDocument/ImageLoadOptions.h"

class Image;

// The picture a page holds now: its display image, else its 16-bit image (depth 16 grey, else
// 48), else nothing (all 0).
struct PresentPicture {
    int width = 0, height = 0, depth = 0;
};

class IViewerDocument {
public:
    virtual ~IViewerDocument() = default;

    virtual std::wstring GetFilePath() const = 0;
    virtual int GetErrorCode() const = 0;

    // The current page and its facts.
    virtual int GetPageCount() = 0;
    virtual int GetCurrentPage() const = 0;
    virtual bool IsSequence() = 0;  // the pages are frames of one sequence
    virtual int GetWidth() = 0;     // decoded size of the current page
    virtual int GetHeight() = 0;
    virtual int GetFileWidth() = 0;
    virtual int GetFileHeight() = 0;
    virtual int GetRotation() const = 0;
    virtual int GetPageBitDepth() = 0;
    virtual PresentPicture GetPresentPicture() const = 0;
    virtual bool IsPageDecoded() const = 0;
    virtual bool IsPageDecodedFullSize() = 0;
    virtual double GetDecodeScale() = 0;
    virtual bool IsRawImage() = 0;
    virtual bool HasDevelopSettings() const = 0;  // a develop-settings text that is not empty
    virtual void SetDevelopSettings(const std::wstring& xml) = 0;
    // The develop-settings text (empty when there is none).
    virtual std::wstring GetDevelopSettings() const { return {}; }
    // Documents of another source than the item's own file.
    virtual bool HasAlternativeSource() const = 0;
    virtual bool IsKeptOriginal() const = 0;

    // Decoding in steps; one thread at a time.
    virtual bool IsDecoding() const = 0;
    virtual bool IsDecodeComplete() const = 0;
    virtual bool BeginDecode(const ImageLoadOptions& request) = 0;
    virtual bool ContinueDecode(int steps) = 0;
    virtual int FinishDecode(int mayBeIncomplete) = 0;
    // Forgets the decoded pages so that the document decodes again; the file facts stay.
    virtual void Reset() = 0;

    // The image document behind, for the windows that draw it; null for other documents.
    virtual Image* GetImage() { return nullptr; }
};

// An image document of the decoder plug-ins as the viewer's document.
class ImageViewerDocument : public IViewerDocument {
public:
    // The image is this document's alone (a unique owner handed over on the frame's thread).
    explicit ImageViewerDocument(std::shared_ptr<Image> image);
    ~ImageViewerDocument() override;
    // A document of a kept original, or of another source (an alternative-source text).
    void SetKeptOriginal(bool on) { m_keptOriginal = on; }
    void SetAlternativeSource(std::wstring text) { m_alternativeSource = std::move(text); }

    std::wstring GetFilePath() const override;
    int GetErrorCode() const override;
    int GetPageCount() override;
    int GetCurrentPage() const override;
    bool IsSequence() override;
    int GetWidth() override;
    int GetHeight() override;
    int GetFileWidth() override;
    int GetFileHeight() override;
    int GetRotation() const override;
    int GetPageBitDepth() override;
    PresentPicture GetPresentPicture() const override;
    bool IsPageDecoded() const override;
    bool IsPageDecodedFullSize() override;
    double GetDecodeScale() override;
    bool IsRawImage() override;
    bool HasDevelopSettings() const override;
    void SetDevelopSettings(const std::wstring& xml) override;
    std::wstring GetDevelopSettings() const override;
    bool HasAlternativeSource() const override { return !m_alternativeSource.empty(); }
    bool IsKeptOriginal() const override { return m_keptOriginal; }
    bool IsDecoding() const override;
    bool IsDecodeComplete() const override;
    bool BeginDecode(const ImageLoadOptions& request) override;
    bool ContinueDecode(int steps) override;
    int FinishDecode(int mayBeIncomplete) override;
    void Reset() override;
    Image* GetImage() override { return m_image.get(); }

private:
    std::shared_ptr<Image> m_image;
    bool m_keptOriginal = false;
    std::wstring m_alternativeSource;
};

// A new document of `item`'s file. A savable file keeps its pixels as they are and its develop
// settings beside its kept original: the document carries those, so that its decode shows what
// they make of the picture, whichever slot it is shown from.
std::unique_ptr<ImageViewerDocument> OpenItemDocument(const DirEntryRefCountPtr& item);

// The same file: the paths compared exactly (two names that differ in case are two files).
bool IsSameFile(const std::wstring& a, const std::wstring& b);
