/*
 * Makes the picture shown for an import item and works out where it goes. One loader decodes the
 * item's file to the requested box, the other copies the thumbnail a camera entry already holds;
 * both answer an empty pointer when they have no picture. The placement is plain arithmetic and
 * needs neither of them.
 */
#include "Import/ImportPreview.h"

#include <algorithm>

#include "Data/DirEntry.h"
#include "Data/WiaEntry.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"

CDIBPtr LoadImportPreview(const DirEntryRefCountPtr& item, int width, int height) {
    if (!item) return CDIBPtr();
    const std::wstring path = item->GetPath();
    Image image(path.c_str());
    // As the image library's previews: the box is the decode size (the decoder scales while it
    // decodes), with the decoders' preview option.
    ImageLoadOptions options;
    options.width = width;
    options.height = height;
    options.decoderOption4 = 1;
    if (!image.Decode(options)) return CDIBPtr();
    return image.GetPageDIB(-1);
}

CDIBPtr CameraImportPreview(const DirEntryRefCountPtr& item) {
    const auto* camera = item ? dynamic_cast<const CWIAEntry*>(item.GetPointer()) : nullptr;
    if (!camera || !camera->HasThumbnail()) return CDIBPtr();
    int32_t width = 0, height = 0;
    const std::vector<uint8_t>& pixels = camera->GetThumbnail(width, height);
    const size_t row = size_t(std::max(width, 0)) * 3;
    // Source rows are packed without padding, so 160 x 120 needs 480 * 120 = 57600 bytes; fewer
    // would make the copy below read past the end.
    if (width <= 0 || height <= 0 || pixels.size() < row * size_t(height)) return CDIBPtr();
    // By the DIB convention a negative height means rows run from the top down.
    CDIBPtr picture = GetDIBManager()->CreateDIB(width, -height, 24);
    if (picture.IsNull()) return picture;
    for (int y = 0; y < height; ++y) std::copy_n(&pixels[row * size_t(y)], row, picture->GetScanLine(y));
    return picture;
}

ImportPreviewPlace FitImportPreview(int imageWidth, int imageHeight, int left, int top, int right, int bottom) {
    ImportPreviewPlace place;
    if (imageWidth <= 0 || imageHeight <= 0) return place;
    // The smaller ratio keeps the whole image inside the box: 6000 x 4000 in 0, 0, 300, 300 takes
    // 0.05, giving 300 x 200 at x 0, y 50. Small images are enlarged the same way.
    const float scale = std::min(float(bottom - top) / float(imageHeight), float(right - left) / float(imageWidth));
    place.width = int(float(imageWidth) * scale + 0.5f);
    place.height = int(float(imageHeight) * scale + 0.5f);
    place.x = (left + right) / 2 - place.width / 2;
    place.y = (top + bottom) / 2 - place.height / 2;
    return place;
}
