// The fast viewer's About box (dialog 6502): its picture (bitmap 127 of the language bundle) in
// control 6600 beside the product's name, version and note; OK and Cancel (Escape) both end it
// with 1.
#pragma once

#include <string>

#include "GlimvexFramework/WinMessages.h"

class wxDialog;

inline constexpr UINT kAboutDialogId = 6502;
inline constexpr int kAboutPictureControl = 6600;
inline constexpr UINT kAboutPicture = 127;

// Builds the box over `owner` (not shown); the caller owns it. `product` and `version` are the
// program's own.
wxDialog* CreateAboutBox(HWND owner, const std::wstring& product, const std::wstring& version);
// Shows the box modally; 1 however it was closed.
int ShowAboutBox(HWND owner, const std::wstring& product, const std::wstring& version);
