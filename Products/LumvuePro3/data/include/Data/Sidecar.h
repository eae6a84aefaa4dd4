// The ".xmp" sidecar of a file: beside the file under its full name plus ".xmp"
// (photo.jpg.xmp), or, for files under the RAW sidecar rule, under the name with its
// extension replaced (IMG_0001.xmp). An ".xmp" file is its own sidecar.
#pragma once

#include <string>

// Empty when the sidecar path would be too long: a file never stands for its own sidecar,
// so metadata meant for the sidecar is never written into the image.
std::wstring GetXmpSidecarPath(const std::wstring& path, bool rawSidecarRule);
