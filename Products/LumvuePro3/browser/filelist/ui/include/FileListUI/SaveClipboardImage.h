// The clipboard's picture saved as a new file in a folder, under a free name that no file takes
// in between: the picture is written whole under a temporary name and then renamed to the free
// name by a rename that never replaces (win::RenameNoReplace, also on a card's file system
// without hard links), which fails instead of replacing a file that appeared meanwhile.
#pragma once

#include <functional>
#include <string>

class CPlugInManager;
class wxWindow;

// Writes the picture to `path` (a temporary name); 0 on success.
using ClipboardImageWriter = std::function<int(const std::wstring& path)>;

// The free name for `fileName` in `folder` (photo.png, photo_2.png ... with `separator`), written
// through `write`; the path made, or empty when nothing was written.
std::wstring SaveImageUnderFreeName(const std::wstring& folder, const std::wstring& fileName, wchar_t separator,
                                    const ClipboardImageWriter& write);

// The clipboard's picture in the format `formatId` (PNG when 0 or unknown) as `fileName` in
// `folder`; true with `outPath` set when a file was written.
bool SaveClipboardImage(wxWindow* owner, CPlugInManager* plugIns, const std::wstring& folder, const std::wstring& fileName,
                        wchar_t separator, int formatId, std::wstring& outPath);
