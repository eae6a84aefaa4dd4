// The picture of the file an import is copying, decoded at the size of the progress window's box
// (the decoders' scaled decoding: a JPEG is decoded at the nearest DCT scale, never whole), and
// where it is drawn in the box.
#pragma once

#include "Data/DirEntryRefCountPtr.h"
#include "ImageLib/DIB.h"

// Empty for an empty item and for a file that cannot be decoded.
CDIBPtr LoadImportPreview(const DirEntryRefCountPtr& item, int width, int height);
// A camera's file is never decoded: the thumbnail its device gave; empty without one.
CDIBPtr CameraImportPreview(const DirEntryRefCountPtr& item);

struct ImportPreviewPlace {
    int x = 0, y = 0, width = 0, height = 0;
};
// The picture scaled to fit the box (enlarged or reduced, in single precision, rounded) and
// centred in it.
ImportPreviewPlace FitImportPreview(int imageWidth, int imageHeight, int left, int top, int right, int bottom);
