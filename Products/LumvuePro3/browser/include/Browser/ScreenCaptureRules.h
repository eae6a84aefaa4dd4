// The decisions of the screen-capture set-up that need no window: the region-size entries, the
// hot key's check and flags, the stored region list, and how an image editor is handed a capture.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Win/WinTypes.h"

// Modifier flags of the hot-key control.
inline constexpr WORD HOTKEYF_SHIFT = 0x01, HOTKEYF_CONTROL = 0x02, HOTKEYF_ALT = 0x04;
inline constexpr WORD VK_F12 = 0x7B;

// Messages of the set-up.
inline constexpr UINT kCaptureSizeExistsText = 4546, kCaptureSizeInvalidText = 4547, kCaptureF12AloneText = 4551,
                      kCaptureNoHotKeyText = 4552;
// What a capture that ends without a picture tells.
inline constexpr UINT kCaptureHotKeyTakenText = 4553, kCaptureNothingTakenText = 4554;
// The tip while a capture waits: the hot key's name, or the timer's seconds.
inline constexpr UINT kCaptureHotKeyTipText = 4555, kCaptureTimerTipText = 4556;

namespace screencapture {

// "  800 x 600": blanks before the width by its digits, so that the sizes line up in the list.
std::wstring FormatRegionEntry(int width, int height);
// The width before the entry's 'x' and the height after it; false when either is not a number.
bool ParseRegionEntry(std::wstring_view entry, int& width, int& height);
bool RegionFitsScreen(int width, int height, int screenWidth, int screenHeight);

// The MOD_ flags of the capture record for the control's HOTKEYF_ flags.
WORD ModifierFlagsOfHotKey(WORD hotKeyFlags);
// 0 when the key may serve as the hot key, else the message that refuses it: no key at all, or
// F12 alone on the Windows versions that keep it for their debugger (NT 3.51, 4.0 and 5.x).
UINT CheckHotKey(WORD hotKeyFlags, WORD virtualKey, DWORD osMajor, DWORD osMinor);

// The region list as stored: the chosen entry first unless it is the last (the custom-size one).
std::vector<std::wstring> RegionListToStore(const std::vector<std::wstring>& entries, int chosen);
// A stored multi-string (UTF-16LE, each entry ended by a zero, one more zero at the end) back into
// its entries; each must read as a size within the screen, others are dropped. The custom-size
// entry is not among them: the caller adds it last.
std::vector<std::wstring> ReadRegionList(const std::vector<uint8_t>& bytes, int screenWidth, int screenHeight);
std::vector<uint8_t> RegionListBytes(const std::vector<std::wstring>& entries);

// The kinds of image editor a capture is handed to.
enum class EditorKind { kBrushwell, kPhotoEditor, kMainProgram, kOther };
EditorKind EditorKindOf(const std::wstring& editorPath);
// Whether the editor takes the capture from the temporary folder ("/[TEMP]" mode); the others get it on
// the desktop. Brushwell decides by its version resource, which programs here do not have, so it
// gets the desktop.
bool EditorUsesTemporaryFolder(EditorKind kind);
// The editor's arguments, each one word as it stands (no shell parses them).
std::vector<std::wstring> EditorArguments(EditorKind kind, const std::wstring& bitmapPath);

}  // namespace screencapture
