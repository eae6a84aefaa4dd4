// Where a start of the fast viewer goes: to the main program LumvuePro3, to a fast viewer that
// already runs, or to a frame of this process (docs/glimvex.md).
#pragma once

#include <string>
#include <vector>

#include "Instance/Instance.h"
#include "Win/WinTypes.h"

namespace glimvex {

// The suite's application key (HKCU for "UseSnapvu", HKLM for "InstallDir").
inline constexpr const wchar_t* kApplicationKey = L"SOFTWARE\\Vyk Systems\\Wsrytj Zcc\\02Nqvl3";
// The fast viewer's own settings.
inline constexpr const wchar_t* kViewerKey = L"SOFTWARE\\Vyk Systems\\Wsrytj Zcc\\02Nqvl3\\Snapvu\\10";
// The lock and channel of the fast viewer that shows images.
inline constexpr const char* kViewerInstance = "Snapvu_of_LumvuePro30";
// WM_USER+104: a file handed to the running viewer; the frame gets it as the same number.
inline constexpr UINT kHandOverMessage = instance::kFastViewerHandOver;
static_assert(kHandOverMessage == 0x0400 + 104);

// "UseSnapvu" of the HKCU application key: four bytes read into a value preset to 1, so a
// missing key or value lets the fast viewer show files.
DWORD IsSnapvuEnabled();

enum class StartRoute { MainProgram, FastViewer };

// The main program takes the start when "UseSnapvu" is 0, when there is no argument, when the first
// argument is one of its switches (an exact switch or a "-" argument; a path is always a file,
// although "/" begins it), or when the main program runs. Otherwise a fast viewer shows it.
StartRoute DecideStart(const std::vector<std::wstring>& arguments, DWORD useSnapvu, bool mainRunning);

// What a start on the fast viewer's side found.
enum class ViewerRole {
    First,       // this process holds the viewer lock and shows the file
    HandedOver,  // the running viewer took the file
    Dropped,     // a running viewer did not take it (no listener, refused): the file is dropped
};

// Takes the viewer lock, or hands `file` to the viewer that holds it as message 1128 with
// `tickCount` as wParam and the path in UTF-8 as payload. A first viewer that went away meanwhile
// is replaced: this process then holds the lock.
ViewerRole ClaimViewer(instance::InstanceLock& lock, const std::wstring& file, DWORD tickCount,
                       std::chrono::milliseconds wait = std::chrono::seconds(5));

}  // namespace glimvex
