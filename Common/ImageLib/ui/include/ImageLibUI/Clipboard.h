// Pictures on the desktop clipboard: they travel as image/png and image/bmp, the file they came
// from as text/uri-list; an image/bmp from another program is read with the packed-DIB checks of
// ImportPackedDIB.
#pragma once

#include "ImageLib/DIB.h"

#include <string>

// Puts the picture on the clipboard as PNG and BMP, and with a path the file too (so that a file
// manager pastes the file itself); false when it cannot.
bool CopyImageToClipboard(const CDIBPtr& picture, const std::wstring& path = {});
inline bool CopyDIBToClipboard(const CDIBPtr& picture) { return CopyImageToClipboard(picture); }
// True when the clipboard offers a picture we read (a metafile alone does not count).
bool IsClipboardImageAvailable();
// The clipboard's picture as a 24-bit or palette image; empty when there is none or it is broken.
CDIBPtr ImportClipboardDIB();
