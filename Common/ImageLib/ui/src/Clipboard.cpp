/*
 * Copies a picture to the system clipboard and reads one back, using the image formats of
 * wxWidgets. A copy draws the picture into a 24-bit wxImage, encodes it as PNG and BMP and offers
 * both, plus the file as a uri-list entry when a path is given. An import tries BMP first and PNG
 * second. Each access to the clipboard holds a wxClipboardLocker while it lasts.
 */
#include "ImageLibUI/Clipboard.h"

#include "ImageLib/DIBManager.h"
#include "ImageLibUI/DrawDIB.h"
#include "ImageViewCore/ClipboardDIB.h"
#include "Win/UriList.h"

#include <cstring>
#include <utility>
#include <vector>

#include <wx/bitmap.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/mstream.h>

namespace {

const wxDataFormat& PngFormat() {
    static const wxDataFormat format("image/png");
    return format;
}

const wxDataFormat& BmpFormat() {
    static const wxDataFormat format("image/bmp");
    return format;
}

constexpr size_t kBmpFileHeader = 14;

// The picture as a wxImage, through the library's own drawing (any depth the drawing takes).
wxImage ToWxImage(const CDIBPtr& picture) {
    wxBitmap bitmap(picture->GetWidth(), picture->GetHeight(), 24);
    {
        // The inner scope ends the memory DC, and so frees the bitmap from it, before
        // ConvertToImage reads the pixels.
        wxMemoryDC dc(bitmap);
        if (!DrawDIB(picture, dc, RECT{0, 0, picture->GetWidth(), picture->GetHeight()}))
            return wxImage();
    }
    return bitmap.ConvertToImage();
}

bool Encode(const wxImage& image, wxBitmapType type, wxMemoryOutputStream& out) {
    return image.IsOk() && image.SaveFile(out, type);
}

CDIBPtr FromWxImage(const wxImage& image) {
    if (!image.IsOk())
        return CDIBPtr();
    const int w = image.GetWidth(), h = image.GetHeight();
    // The negative height asks for rows stored top down, the order wxImage keeps, so row y copies
    // to row y.
    CDIBPtr picture = GetDIBManager()->CreateDIB(w, -h, 24);
    if (picture.IsNull())
        return picture;
    const unsigned char* rgb = image.GetData();
    // DIB rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and a stride of 16.
    // The wxImage rows read below have no padding.
    const size_t stride = (size_t(w) * 3 + 3) / 4 * 4;
    uint8_t* bits = picture->GetBits();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* in = rgb + (size_t(y) * w + x) * 3;
            uint8_t* out = bits + y * stride + size_t(x) * 3;
            // wxImage stores red first, the DIB blue first. Alpha lives in a separate wxImage
            // buffer and is not carried over.
            out[0] = in[2], out[1] = in[1], out[2] = in[0];
        }
    return picture;
}

}  // namespace

bool CopyImageToClipboard(const CDIBPtr& picture, const std::wstring& path) {
    if (picture.IsNull() || !picture->GetBits())
        return false;
    wxInitAllImageHandlers();
    const wxImage image = ToWxImage(picture);
    wxMemoryOutputStream png, bmp;
    if (!Encode(image, wxBITMAP_TYPE_PNG, png) || !Encode(image, wxBITMAP_TYPE_BMP, bmp))
        return false;
    auto* composite = new wxDataObjectComposite;
    for (auto [format, stream] : {std::pair{&PngFormat(), &png}, std::pair{&BmpFormat(), &bmp}}) {
        auto* data = new wxCustomDataObject(*format);
        std::vector<char> bytes(stream->GetLength());
        stream->CopyTo(bytes.data(), bytes.size());
        data->SetData(bytes.size(), bytes.data());
        // PNG is marked as the preferred format. The composite owns the objects added to it.
        composite->Add(data, format == &PngFormat());
    }
    if (!path.empty()) {
        // The file as a file manager pastes it, through the one uri-list writer.
        const std::string uris = win::WriteUriList({path});
        auto* files = new wxCustomDataObject(wxDataFormat("text/uri-list"));
        files->SetData(uris.size(), uris.data());
        composite->Add(files);
    }
    wxClipboardLocker locker;
    if (!locker) {
        // Ownership passes to the clipboard only in SetData, so on this path the composite and its
        // parts must be deleted here.
        delete composite;
        return false;
    }
    return wxTheClipboard->SetData(composite);
}

bool IsClipboardImageAvailable() {
    wxClipboardLocker locker;
    return !!locker && (wxTheClipboard->IsSupported(PngFormat()) || wxTheClipboard->IsSupported(BmpFormat()));
}

CDIBPtr ImportClipboardDIB() {
    wxInitAllImageHandlers();
    wxClipboardLocker locker;
    if (!locker)
        return CDIBPtr();
    if (wxTheClipboard->IsSupported(BmpFormat())) {
        wxCustomDataObject data(BmpFormat());
        // More than 14 bytes guarantees that the signature can be read and that some DIB data
        // follows. Data without the signature falls through to PNG.
        if (wxTheClipboard->GetData(data) && data.GetSize() > kBmpFileHeader) {
            const auto* bytes = static_cast<const uint8_t*>(data.GetData());
            // A BMP file: its 14-byte file header, then the packed DIB.
            if (bytes[0] == 'B' && bytes[1] == 'M')
                return ImportPackedDIB(bytes + kBmpFileHeader, data.GetSize() - kBmpFileHeader);
        }
    }
    if (wxTheClipboard->IsSupported(PngFormat())) {
        wxCustomDataObject data(PngFormat());
        if (wxTheClipboard->GetData(data) && data.GetSize() > 0) {
            wxMemoryInputStream in(data.GetData(), data.GetSize());
            wxImage image;
            if (image.LoadFile(in, wxBITMAP_TYPE_PNG))
                return FromWxImage(image);
        }
    }
    return CDIBPtr();
}
