/*
 * Loads the frame themes from INI files and owns them. LoadThemes lists and sorts the folders,
 * lets DecodeAhead decode their pictures on several threads, then builds the themes one by one on
 * the calling thread, taking the pictures from the map by path. A theme joins the list only when
 * its needed textures were decoded, and the default theme is a plain pointer to one the list owns.
 */
#include "FramoriaApp/ThemeList.h"

#include <algorithm>
#include <atomic>
#include <cwctype>
#include <system_error>
#include <thread>

#include "Controls/edits/AMSEdit.h"
#include "ImageDocument/Image.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/PixelFormat.h"
#include "Win/IniFile.h"
#include "Win/TextCodec.h"

namespace framoria {
namespace {

// Profile values are read into the buffer the themes have always used: 259 characters.
constexpr DWORD kValueSize = 260;

// An absent key gives `defaultValue`; a longer value is cut to 259 characters.
std::wstring ReadValue(const std::wstring& iniPath, const wchar_t* section, const wchar_t* key,
                       const wchar_t* defaultValue) {
    wchar_t buffer[kValueSize] = {};
    GetPrivateProfileStringW(section, key, defaultValue, buffer, kValueSize, iniPath.c_str());
    return buffer;
}

// Text of nothing but white space gives an empty string, as `begin` runs up to `end` first.
std::wstring Trimmed(std::wstring_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && std::iswspace(wint_t(text[begin]))) ++begin;
    while (end > begin && std::iswspace(wint_t(text[end - 1]))) --end;
    return std::wstring(text.substr(begin, end - begin));
}

// Keeps the slash, so a file name can be appended directly: "a/b.ini" gives "a/". A path without a
// slash gives an empty folder.
std::wstring FolderOf(const std::wstring& iniPath) {
    const size_t slash = iniPath.rfind(L'/');
    return slash == std::wstring::npos ? std::wstring() : iniPath.substr(0, slash + 1);
}

// The frame's textures in the order they are read; every one is needed.
constexpr const wchar_t* kCornerKeys[] = {L"Topleft", L"Topright", L"Bottomleft", L"Bottomright"};
constexpr const wchar_t* kBorderKeys[] = {L"left", L"top", L"right", L"bottom"};

// Exactly 1 means yes; any other number counts as no buttons.
bool ButtonsIncluded(const std::wstring& iniPath) {
    return LeadingInt(ReadValue(iniPath, L"Info", L"ButtonsInclude", L"0")) == 1;
}

// The buttons' pictures in the order the INI file is read: Down, Hover, Normal of each button.
constexpr const wchar_t* kButtonSections[kFrameButtonCount] = {L"Previous", L"Pause", L"Play", L"Next", L"Close"};
// Pairs each key with its array index, because the reading order differs from the order of
// ButtonState.
struct StateKey {
    ButtonState state;
    const wchar_t* key;
};
constexpr StateKey kStateKeys[] = {{kButtonDown, L"Down"}, {kButtonHover, L"Hover"}, {kButtonNormal, L"Normal"}};

}  // namespace

// The empty last part makes the path end in a separator.
std::filesystem::path GetThemeFolder(const std::filesystem::path& program) {
    return program.parent_path() / kThemeFolderName / "";
}

void CThemeList::SetTrace(TraceFunc trace, std::wstring failureText) {
    trace_ = std::move(trace);
    failureText_ = std::move(failureText);
}

// Without a trace function failures stay silent, so SetTrace belongs before LoadThemes.
void CThemeList::Trace(const std::wstring& path, const wchar_t* what) const {
    if (trace_) trace_(failureText_ + L" " + what + path + L"\n");
}

BOOL CThemeList::LoadThemes(const std::filesystem::path& themeFolder) {
    // Directory listings come in no fixed order; the saved style index refers to the list's
    // order, so the names are sorted by their bytes.
    std::vector<std::string> names;
    std::error_code error;
    // A missing or unreadable folder sets `error` instead of throwing; with no names found, no
    // theme is added.
    for (std::filesystem::directory_iterator it(themeFolder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kind;
        if (it->is_directory(kind)) names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    std::vector<std::wstring> iniPaths;
    // The INI file bears its folder's name: folder "Oak" is read from "Oak/Oak.ini".
    for (const std::string& name : names) iniPaths.push_back(win::Utf8ToWide((themeFolder / name / (name + ".ini")).string()));
    DecodeAhead(iniPaths);
    // A theme that fails is left out and the others still load, so the result isn't checked here.
    for (const std::wstring& iniPath : iniPaths) LoadTheme(iniPath);
    // Drops the map's references to the pictures; the themes hold their own. A later LoadTheme
    // decodes its files itself.
    decodedAhead_.clear();
    if (!defaultTheme_) {
        FreeThemes();
        return FALSE;
    }
    return TRUE;
}

// The theme is built outside the list, so a failure at any step discards it whole and leaves the
// list as it was.
BOOL CThemeList::LoadTheme(const std::wstring& iniPath) {
    auto theme = std::make_unique<STYLERES>();
    ClearTheme(theme.get());
    if (!ReadThemeFrame(theme.get(), iniPath)) return FALSE;
    if (ButtonsIncluded(iniPath)) {
        if (!ReadThemeButtons(theme->buttons, iniPath)) return FALSE;
        theme->hasButtons = 1;
        // Set only after all buttons were read, when nothing can reject the theme any more. Moving
        // the unique_ptr into the list doesn't move the theme, so the pointer stays valid.
        if (!defaultTheme_) defaultTheme_ = theme.get();
    } else {
        theme->hasButtons = 0;
    }
    themes_.push_back(std::move(theme));
    return TRUE;
}

BOOL CThemeList::ReadThemeFrame(STYLERES* theme, const std::wstring& iniPath) {
    theme->styleName = ReadValue(iniPath, L"Info", L"styleName", L"0");
    theme->shadowShiftX = LeadingInt(ReadValue(iniPath, L"Info", L"ShadowshiftX", L"0"));
    theme->shadowShiftY = LeadingInt(ReadValue(iniPath, L"Info", L"ShadowshiftY", L"0"));

    struct Corner {
        CDIBPtr* image;
        int* x;
        int* y;
    };
    // Takes the offsets of the two corners whose numbers aren't kept.
    int dropped = 0;
    // Must stand in the order of kCornerKeys, since both are walked with the same index.
    const Corner corners[] = {
        {&theme->topLeft, &theme->topLeftX, &theme->topLeftY},
        {&theme->topRight, &dropped, &dropped},
        {&theme->bottomLeft, &dropped, &dropped},
        {&theme->bottomRight, &theme->bottomRightX, &theme->bottomRightY},
    };
    for (size_t i = 0; i < std::size(corners); ++i) {
        std::wstring file;
        ReadTextureEntry(iniPath, L"FrameCorner", kCornerKeys[i], file, *corners[i].x, *corners[i].y);
        *corners[i].image = Texture(iniPath, file);
        if (corners[i].image->IsNull()) {
            Trace(FolderOf(iniPath) + file);
            return FALSE;
        }
    }
    // Only the top-left and bottom-right corners keep their numbers.
    theme->topRightX = theme->topRightY = theme->bottomLeftX = theme->bottomLeftY = 0;

    // Same order as kBorderKeys, for the same reason.
    CDIBPtr* const borders[] = {&theme->left, &theme->top, &theme->right, &theme->bottom};
    for (size_t i = 0; i < std::size(borders); ++i) {
        const std::wstring file = ReadValue(iniPath, L"FrameBorder", kBorderKeys[i], L"");
        *borders[i] = Texture(iniPath, file);
        if (borders[i]->IsNull()) {
            Trace(FolderOf(iniPath) + file);
            return FALSE;
        }
    }

    theme->background.Release();
    const std::wstring file = ReadValue(iniPath, L"Info", L"BkTexture", L"");
    theme->background = Texture(iniPath, file);
    // The background is optional: its failure is traced, yet the theme still loads.
    if (theme->background.IsNull()) Trace(FolderOf(iniPath) + file, L"Texture ");
    return TRUE;
}

// Fills the first five of the eight triples; the remaining three stay empty. On FALSE the pictures
// read so far are still in `buttons`, and LoadTheme drops them with the theme.
BOOL CThemeList::ReadThemeButtons(ButtonImages& buttons, const std::wstring& iniPath) {
    for (int button = 0; button < kFrameButtonCount; ++button) {
        for (const StateKey& state : kStateKeys) {
            const std::wstring file = ReadValue(iniPath, kButtonSections[button], state.key, L"");
            buttons[button][state.state] = Texture(iniPath, file);
            if (buttons[button][state.state].IsNull()) {
                Trace(FolderOf(iniPath) + file);
                return FALSE;
            }
        }
    }
    return TRUE;
}

// "12, 8, a.png" splits at the last comma into "a.png" and "12, 8", which gives x = 12 and y = 8.
// "8, a.png" leaves a single number, so x stays 0 and y is 8. Since the last comma ends the
// numbers, a file name can't contain one.
void CThemeList::ReadTextureEntry(const std::wstring& iniPath, const wchar_t* section, const wchar_t* key,
                                  std::wstring& file, int& x, int& y) {
    const std::wstring entry = ReadValue(iniPath, section, key, L"");
    x = y = 0;
    const size_t last = entry.rfind(L',');
    if (last == std::wstring::npos) {
        file = Trimmed(entry);
        return;
    }
    file = Trimmed(std::wstring_view(entry).substr(last + 1));
    const std::wstring_view numbers = std::wstring_view(entry).substr(0, last);
    const size_t first = numbers.find(L',');
    if (first == std::wstring_view::npos) {
        y = LeadingInt(Trimmed(numbers));
        return;
    }
    x = LeadingInt(Trimmed(numbers.substr(0, first)));
    y = LeadingInt(Trimmed(numbers.substr(first + 1)));
}

// Uses no member data, which lets DecodeAhead call it from several threads at a time.
CDIBPtr CThemeList::DecodeTexture(const std::wstring& iniPath, const std::wstring& file) {
    // An empty name would name the theme's folder itself.
    if (file.empty()) return CDIBPtr();
    Image image((FolderOf(iniPath) + file).c_str());
    ImageLoadOptions options;
    options.bitsPerPixel = 32;
    options.decoderOption4 = 1;
    if (!image.Decode(options)) return CDIBPtr();
    CDIBPtr picture = image.GetPageDIB(-1);
    // The frame blends with the textures' alpha; a picture without one is opaque.
    if (!picture.IsNull() && picture->GetPixelFormat() != PF_RGBA32) picture = ConvertDIBFormat(picture, PF_RGBA32);
    return picture;
}

// Names the same files that ReadThemeFrame and ReadThemeButtons ask for, so a texture added there
// belongs here too. One left out still loads, but only when Texture decodes it on the calling
// thread. Empty and repeated names may occur; DecodeAhead skips them.
std::vector<std::wstring> CThemeList::TextureFiles(const std::wstring& iniPath) {
    std::vector<std::wstring> files;
    for (const wchar_t* key : kCornerKeys) {
        std::wstring file;
        int x = 0, y = 0;
        ReadTextureEntry(iniPath, L"FrameCorner", key, file, x, y);
        files.push_back(file);
    }
    for (const wchar_t* key : kBorderKeys) files.push_back(ReadValue(iniPath, L"FrameBorder", key, L""));
    files.push_back(ReadValue(iniPath, L"Info", L"BkTexture", L""));
    if (ButtonsIncluded(iniPath))
        for (const wchar_t* section : kButtonSections)
            for (const StateKey& state : kStateKeys) files.push_back(ReadValue(iniPath, section, state.key, L""));
    return files;
}

void CThemeList::DecodeAhead(const std::vector<std::wstring>& iniPaths) {
    // Each decode waits mostly for a plug-in worker process, so the themes' files decode side by
    // side; loading then takes them in its own order, with its own failures and traces.
    struct Work {
        std::wstring iniPath, file;
        CDIBPtr picture;
    };
    // The whole list is built before a thread starts, so it never grows while pictures are written
    // into it. Reserving each path in the map first makes a file that is named twice decode once.
    std::vector<Work> work;
    for (const std::wstring& iniPath : iniPaths)
        for (std::wstring& file : TextureFiles(iniPath))
            if (!file.empty() && decodedAhead_.emplace(FolderOf(iniPath) + file, CDIBPtr()).second)
                work.push_back({iniPath, std::move(file), {}});
    // Each thread draws the next index from this counter, so no two write to the same item and the
    // items need no lock.
    std::atomic<size_t> next{0};
    auto decode = [&] {
        for (size_t i; (i = next++) < work.size();) work[i].picture = DecodeTexture(work[i].iniPath, work[i].file);
    };
    // The calling thread decodes too: 20 files run on 7 helpers plus this thread, 3 files on 2
    // helpers. Without files no helper starts.
    const size_t threads = std::min<size_t>(work.size(), kDecodeThreads);
    std::vector<std::thread> helpers;
    for (size_t i = 1; i < threads; ++i) helpers.emplace_back(decode);
    decode();
    // All helpers must end before the pictures are read below and before the locals they refer to
    // go away.
    for (std::thread& helper : helpers) helper.join();
    // The map is written by this thread alone. A failed decode is stored as an empty picture.
    for (Work& item : work) decodedAhead_[FolderOf(item.iniPath) + item.file] = std::move(item.picture);
}

// An empty picture found in the map is returned as it is, so a file that failed ahead isn't tried
// again and the caller reports it.
CDIBPtr CThemeList::Texture(const std::wstring& iniPath, const std::wstring& file) const {
    const auto found = decodedAhead_.find(FolderOf(iniPath) + file);
    return found != decodedAhead_.end() ? found->second : DecodeTexture(iniPath, file);
}

// Releases the pictures and resets the button flag; name, offsets and shadow shifts keep their
// values.
void CThemeList::ClearTheme(STYLERES* theme) {
    theme->hasButtons = 0;
    for (auto& triple : theme->buttons)
        for (CDIBPtr& image : triple) image.Release();
    for (CDIBPtr* image : {&theme->topLeft, &theme->topRight, &theme->bottomRight, &theme->bottomLeft, &theme->left,
                           &theme->top, &theme->right, &theme->bottom, &theme->background})
        image->Release();
}

// Pointers from GetTheme, FindTheme and GetDefaultTheme are invalid afterwards, which is why the
// default is reset as well.
void CThemeList::FreeThemes() {
    for (auto& theme : themes_) ClearTheme(theme.get());
    themes_.clear();
    defaultTheme_ = nullptr;
}

// Any index out of range gives null, so FindTheme can pass on the -1 of a failed search unchecked.
STYLERES* CThemeList::GetTheme(int index) const {
    return index >= 0 && index < GetThemeCount() ? themes_[size_t(index)].get() : nullptr;
}

int CThemeList::FindThemeIndex(const std::wstring& name) const {
    for (int i = 0; i < GetThemeCount(); ++i)
        if (themes_[size_t(i)]->styleName == name) return i;
    return -1;
}

// `theme` is written in either case and becomes null when no theme has the name.
bool CThemeList::FindTheme(const std::wstring& name, STYLERES*& theme) const {
    theme = GetTheme(FindThemeIndex(name));
    return theme != nullptr;
}

}  // namespace framoria
