// Free names for files placed beside a file of the same name, and images fitted into a box.
#pragma once

#include <cstdint>
#include <string>

#include "ImageLib/DIB.h"

class CDataManager;

// Whether a long file name may hold the character: not \ / : * ? " < > | nor a control character.
// Names made here stay portable to the other platform, so its set is kept out of them too.
// Inline: the name builders ask it of every character they make.
inline bool IsValidNameChar(wchar_t c) {
    switch (c) {
    case L'\\': case L'/': case L':': case L'*': case L'?': case L'"': case L'<': case L'>': case L'|': return false;
    default: return c >= 0x20;
    }
}

// The file-name check: false for an empty name, ".", "..", or one holding a character that
// IsValidNameChar refuses.
bool IsValidFileName(const std::wstring& name);

// The first free path of the form "name<sep>N.ext" counting on from `path` ("photo.jpg" gives
// "photo_2.jpg", "photo_7.jpg" gives "photo_8.jpg"). A separator of 0 means '_'. False, with
// `out` unchanged, without a data manager or when no free name of a usable length is found.
bool MakeUniqueItemPath(const std::wstring& path, std::wstring& out, wchar_t separator, CDataManager* manager);

// `image` no larger than the box (`box` by `box` with `square`, else width by height); never
// enlarged. False for an empty image or a failed resize.
bool FitImageInBox(const CDIBPtr& image, int32_t width, int32_t height, int32_t box, bool square, CDIBPtr& out);
