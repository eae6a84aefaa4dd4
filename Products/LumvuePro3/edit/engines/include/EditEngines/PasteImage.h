// PasteImage onto a copy: the form the region undo uses to put a saved rectangle back into a
// picture. It sits beside the in-place forms, which it runs.
#pragma once

#include "ImageLib/DIB.h"
#include "ImageOps/ImagePtr.h"
#include "ImageOps/OperationNames.h"

// A copy of the base (size, bit count, palette, pixels) with the overlay's top-left corner at
// `position` (counted from the top), clipped on every side. The overlay must have the base's bit
// count, else the copy stays as it is. Empty when the copy cannot be made; the base never changes.
CImagePtr& PasteImage(CImagePtr& result, const CDIBPtr& base, const CDIBPtr& overlay, POINT position);
