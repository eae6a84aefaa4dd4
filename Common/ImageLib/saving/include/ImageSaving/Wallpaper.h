// The desktop wallpaper setter: decodes an image for the screen (crop, turn, fit or stretch),
// writes it as a BMP into $XDG_DATA_HOME/lumvue and hands it to the desktop through a small
// backend. The desktop's own values ("Wallpaper", "TileWallpaper", "WallpaperStyle") are read
// from and written to the backend only; the previous ones ("Prev*") live in the suite's own
// registry key.
#pragma once

#include <memory>
#include <string>

#include "PlugInABI/PlugInCommon.h"
#include "Win/WinTypes.h"

class ResourceModule;

struct WallpaperValues {
    std::wstring wallpaper;  // the picture's path; empty for none
    std::wstring tile;       // "1" tiled, "0" not
    std::wstring style;      // "0" centred, "2" stretched, "6" fitted, "10" filled, "22" spanned
};

class IWallpaperBackend {
public:
    virtual ~IWallpaperBackend() = default;
    virtual bool Read(WallpaperValues& out) = 0;
    // False when the desktop refused the values.
    virtual bool Write(const WallpaperValues& values) = 0;
    // The screen the picture is made for.
    virtual SIZE ScreenSize() { return {1920, 1080}; }
};

// GSettings org.gnome.desktop.background (picture-uri, picture-uri-dark, picture-options);
// null when the schema is not installed.
std::unique_ptr<IWallpaperBackend> MakeGSettingsWallpaperBackend();
// The backend the setter uses (not owned; null: GSettings when the schema exists).
void SetWallpaperBackend(IWallpaperBackend* backend);
// A backend exists: the setter can hand a picture to the desktop.
bool HaveWallpaperBackend();

inline constexpr int kWallpaperTile = 0x1, kWallpaperRotateLeft = 0x2, kWallpaperRotateRight = 0x4,
                     kWallpaperRotate180 = 0x8, kWallpaperFit = 0x10, kWallpaperStretch = 0x20;
// The suite's key of the previous values (under HKEY_CURRENT_USER).
inline constexpr wchar_t kWallpaperKey[] = L"Software\\Vyk Systems\\Lumvue\\Wallpaper";
// String id of the failure text a caller shows when the setter answers 0 without a desktop.
inline constexpr UINT kWallpaperFailureText = 3706;

// 1 when the desktop took the picture (or, without an image path, the previous one back); 0 on
// failure, when no desktop backend exists, or when the desktop refused (the old file and values
// then stay as they were).
int SetDesktopWallpaper(const ResourceModule* module, PI_HWND parent, const wchar_t* ignoredText,
                        const wchar_t* imagePath, const wchar_t* developSettings, int flags, double gamma,
                        const RECT* cropRect);

// Where the BMP goes: $XDG_DATA_HOME/lumvue/Vyk Wallpaper.bmp; empty when the user has no home
// folder (the setter then answers 0).
std::wstring WallpaperFilePath();
