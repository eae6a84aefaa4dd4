// The pictures image tags may name: bitmaps and icons of the resources, of a resource bundle
// folder, of files and of checked handles, as 32-bit pixels. Markup is outside text, so nothing
// here runs code: a bundle is data only, files are regular files of bounded size read by our own
// size-checked readers, and a handle is looked up in the handle tables (an unknown number gives
// no picture).
#pragma once

#include "Controls/Icon.h"
#include "Controls/richtext/RichTextLayout.h"
#include "ImageLib/DIB.h"

class ResourceModule;

// Files larger than this are not read.
inline constexpr uintmax_t kMaxRichPictureFile = 16u << 20;

RichPicture PictureFromDib(const CDIB& dib);
// A DIB section of 1, 4, 8, 24 or 32 bits; null for anything else or an unknown handle.
RichPicture PictureFromSection(HBITMAP section);
// The icon's colour image; without any alpha of its own, the mask gives it.
RichPicture PictureFromIcon(HICON icon);

// Where an image tag's picture comes from, in the markup's order: "idres" (the application's
// resources), "file", "iddll" (the bundle folder named by "srcdll", else `drawerModule`), then
// "handle". Icons are asked for at width x height.
RichPicture LoadRichPicture(int kind, const RichImageRequest& request, int width, int height,
                            const ResourceModule* drawerModule);
