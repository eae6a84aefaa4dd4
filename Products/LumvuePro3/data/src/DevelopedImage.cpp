/*
 * Forwards image, format and path to EncodeDIB, with null for the other arguments.
 */
#include "DevelopedImage.h"

#include "ImageSaving/ImageSaver.h"

int EncodeDevelopedImage(const CDIBPtr& image, uint32_t formatId, const std::wstring& path) {
    return EncodeDIB(image, formatId, nullptr, path.c_str(), nullptr, nullptr);
}
