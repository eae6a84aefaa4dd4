// The size classes that group pictures by their pixel count.
#pragma once

#include <cstdint>

struct PictureSizeClass {
    int32_t textID;  // the class label's string id; 0 for a picture without pixels
    int32_t key;     // orders the classes, smallest first
};

// The class of a picture of width by height pixels, multiplied in 64 bits so that large
// pictures never wrap into a wrong class. False for a negative size.
bool GetPictureSizeClass(int32_t width, int32_t height, PictureSizeClass& out);
