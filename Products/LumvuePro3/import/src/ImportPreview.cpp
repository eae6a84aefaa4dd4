#include "Import/ImportPreview.h"

#include <algorithm>

#include "Data/DirEntry.h"
#include "ImageDocument/Image.h"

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

ImportPreviewPlace FitImportPreview(int imageWidth, int imageHeight, int left, int top, int right, int bottom) {
    ImportPreviewPlace place;
    if (imageWidth <= 0 || imageHeight <= 0) return place;
    const float scale = std::min(float(bottom - top) / float(imageHeight), float(right - left) / float(imageWidth));
    place.width = int(float(imageWidth) * scale + 0.5f);
    place.height = int(float(imageHeight) * scale + 0.5f);
    place.x = (left + right) / 2 - place.width / 2;
    place.y = (top + bottom) / 2 - place.height / 2;
    return place;
}
