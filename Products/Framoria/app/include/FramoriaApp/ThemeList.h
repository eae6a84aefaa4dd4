// The photo frame's themes: INI files in the subfolders of the theme folder, each naming the
// corner, border, background and button textures of a frame, decoded once at start and kept for
// the program's whole run.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ImageLib/DIB.h"
#include "Win/WinTypes.h"

namespace framoria {

// The theme folder's name beside the program.
inline constexpr const char* kThemeFolderName = "Framoria Themes";
// The failure trace's prefix and the message that no theme has buttons.
inline constexpr UINT kThemeLoadFailedText = 105;
inline constexpr UINT kNoThemeWithButtonsText = 109;

// The frame's buttons and their states, as the themes' button triples are indexed.
enum FrameButton : int { kButtonPrevious, kButtonPause, kButtonPlay, kButtonNext, kButtonClose, kFrameButtonCount };
enum ButtonState : int { kButtonNormal, kButtonDown, kButtonHover, kButtonStateCount };
inline constexpr int kButtonTripleCount = 8;

// One theme. Every picture is 32 bits a pixel with straight alpha (an opaque one where the file
// had none), empty when not loaded. Only the top-left and bottom-right corners keep their
// offsets: they are the corners' overlap with the picture area.
struct STYLERES {
    std::wstring styleName;
    int hasButtons = 0;
    CDIBPtr buttons[kButtonTripleCount][kButtonStateCount];
    CDIBPtr topLeft;
    int topLeftX = 0, topLeftY = 0;
    CDIBPtr topRight;
    int topRightX = 0, topRightY = 0;
    CDIBPtr bottomRight;
    int bottomRightX = 0, bottomRightY = 0;
    CDIBPtr bottomLeft;
    int bottomLeftX = 0, bottomLeftY = 0;
    int shadowShiftX = 0, shadowShiftY = 0;
    CDIBPtr left, top, right, bottom;
    CDIBPtr background;
};
using ButtonImages = CDIBPtr[kButtonTripleCount][kButtonStateCount];

// "<program's folder>/Framoria Themes/".
std::filesystem::path GetThemeFolder(const std::filesystem::path& program);

// The themes in loading order; decoding goes through the image documents, so the plug-in
// manager must be set up first. Not thread-safe: the UI thread loads and reads.
class CThemeList {
public:
    // Receives each failure line (the program's debug trace).
    using TraceFunc = std::function<void(const std::wstring& line)>;

    CThemeList() = default;
    ~CThemeList() { FreeThemes(); }
    CThemeList(const CThemeList&) = delete;
    CThemeList& operator=(const CThemeList&) = delete;

    // `failureText` is text 105, the start of every failure line.
    void SetTrace(TraceFunc trace, std::wstring failureText);

    // Every subfolder of `themeFolder`, in byte order of the names. FALSE with the list emptied
    // when no theme has buttons; the caller tells the user (text 109).
    BOOL LoadThemes(const std::filesystem::path& themeFolder);
    // The theme of one INI file; TRUE when it was added.
    BOOL LoadTheme(const std::wstring& iniPath);
    // The "Info" values and the eight frame textures (all needed) and the background (may stay
    // empty).
    BOOL ReadThemeFrame(STYLERES* theme, const std::wstring& iniPath);
    // The fifteen button pictures; FALSE at the first that does not decode.
    BOOL ReadThemeButtons(ButtonImages& buttons, const std::wstring& iniPath);

    // "x, y, file": the file after the last comma, the numbers before it split at the first
    // comma; no comma gives 0, 0; a single number is y.
    static void ReadTextureEntry(const std::wstring& iniPath, const wchar_t* section, const wchar_t* key,
                                 std::wstring& file, int& x, int& y);
    // The texture `file` names beside the INI file, 32 bits with alpha; empty when it does not
    // decode.
    static CDIBPtr DecodeTexture(const std::wstring& iniPath, const std::wstring& file);

    static void ClearTheme(STYLERES* theme);
    void FreeThemes();

    int GetThemeCount() const { return int(themes_.size()); }
    STYLERES* GetTheme(int index) const;
    // The first theme whose name equals `name` exactly, or -1.
    int FindThemeIndex(const std::wstring& name) const;
    bool FindTheme(const std::wstring& name, STYLERES*& theme) const;
    // The first loaded theme with buttons; null only while nothing is loaded.
    STYLERES* GetDefaultTheme() const { return defaultTheme_; }

private:
    // Decoders running side by side while the themes load.
    static constexpr size_t kDecodeThreads = 8;

    void Trace(const std::wstring& path, const wchar_t* what = L"") const;
    // The file names an INI file gives for its textures and, when it has buttons, their pictures.
    static std::vector<std::wstring> TextureFiles(const std::wstring& iniPath);
    // Decodes every texture of `iniPaths` at once, kept by path until the themes are loaded.
    void DecodeAhead(const std::vector<std::wstring>& iniPaths);
    // The texture decoded ahead, else decoded now.
    CDIBPtr Texture(const std::wstring& iniPath, const std::wstring& file) const;

    std::vector<std::unique_ptr<STYLERES>> themes_;
    std::map<std::wstring, CDIBPtr> decodedAhead_;
    STYLERES* defaultTheme_ = nullptr;
    TraceFunc trace_;
    std::wstring failureText_;
};

}  // namespace framoria
