// The component image interface over a document, handed to component libraries.
#pragma once

#include "ImageDocument/Image.h"

// Presents a borrowed Image through the IImage interface by passing the page and profile calls on
// to the method of the same name, with the page number unchanged. Without a document those calls
// answer 0, null or an empty CDIBPtr, so a caller needs no check of its own before asking. The
// wrapper neither copies nor deletes the Image, which must therefore outlive it.
class CImageWrapper : public IImage {
public:
    // Borrows the document (null: a wrapper without one).
    explicit CImageWrapper(Image* image) : image_(image) {}

    Image* GetImage() const override { return image_; }
    int GetPageCount() override { return image_ ? image_->GetPageCount() : 0; }
    int GetWidth(int page) override { return image_ ? image_->GetWidth(page) : 0; }
    int GetHeight(int page) override { return image_ ? image_->GetHeight(page) : 0; }
    CDIBPtr GetPageDIB(int page) override { return image_ ? image_->GetPageDIB(page) : CDIBPtr(); }
    ExifMetadata* GetExifMetadata(int page) override { return image_ ? image_->GetExifMetadata(page) : nullptr; }
    IptcMetadata* GetIptcMetadata(int page) override { return image_ ? image_->GetIptcMetadata(page) : nullptr; }
    const wchar_t* GetColorProfilePath() override { return image_ ? image_->GetColorProfilePath() : nullptr; }
    HPALETTE DetachPagePalette(int page) override { return image_ ? image_->DetachPagePalette(page) : nullptr; }
    HENHMETAFILE DetachPageMetafile(int page) override { return image_ ? image_->DetachPageMetafile(page) : nullptr; }

private:
    Image* image_;
};
