/*
 * Sets the desktop background from a picture, or puts the previous background back when no picture
 * is given. SetDesktopWallpaper renders the picture for the screen, encodes it as a BMP at one
 * fixed path and passes that path with tile and style values to a backend, either the one set by
 * SetWallpaperBackend or the GSettings one. The values in force before are kept under a registry
 * key, which is where the restore finds them.
 */
#include "ImageSaving/Wallpaper.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gio/gio.h>
#include <mutex>
#include <unistd.h>

#include "Foundation/RegistryKey.h"
#include "ImageDocument/Image.h"
#include "ImageDocument/ImageLoadOptions.h"
#include "ImageOps/GeometryOps.h"
#include "ImageSaving/ImageSaver.h"
#include "Registry/Registry.h"
#include "Shell/Folders.h"
#include "ImageSaving/TargetWriter.h"
#include "Win/MulDiv.h"
#include "Win/TextCodec.h"

namespace {

constexpr uint32_t kBMP = PI_FORMAT_ID('B', 'M', 'P', 0);
constexpr char kSchema[] = "org.gnome.desktop.background";

// Guards the choice of backend only; calls on the backend run after the lock is released.
std::mutex backendLock;
// Not owned: whoever sets it keeps it alive while it is in use. Null means the GSettings backend.
IWallpaperBackend* chosen = nullptr;

// picture-options of the desktop against the tile and style values.
struct Option {
    const char* name;
    const wchar_t* tile;
    const wchar_t* style;
};
// Read maps a name to its pair and Write a pair to its name. "centered" has to follow "wallpaper":
// both have style 0 and Write keeps the last match, so tile 0 with style 0 ends as "centered".
constexpr Option kOptions[] = {{"wallpaper", L"1", L"0"}, {"centered", L"0", L"0"}, {"stretched", L"0", L"2"},
                               {"scaled", L"0", L"6"},    {"zoom", L"0", L"10"},    {"spanned", L"0", L"22"}};

class GnomeBackground : public IWallpaperBackend {
public:
    // g_settings_new ends the program when the schema is not installed, so the object may be made
    // only after a successful lookup. Writing a key the schema lacks is just as fatal, hence the
    // test for the dark key.
    explicit GnomeBackground(GSettingsSchema* schema) : settings_(g_settings_new(kSchema)) {
        dark_ = g_settings_schema_has_key(schema, "picture-uri-dark");
    }
    ~GnomeBackground() override { g_object_unref(settings_); }

    bool Read(WallpaperValues& out) override {
        gchar* uri = g_settings_get_string(settings_, "picture-uri");
        // An empty value, or a URI that is not a local file, gives a null path and so an empty
        // wallpaper; g_free accepts null.
        gchar* path = uri && *uri ? g_filename_from_uri(uri, nullptr, nullptr) : nullptr;
        out.wallpaper = path ? win::Utf8ToWide(path) : std::wstring();
        g_free(path);
        g_free(uri);
        gchar* options = g_settings_get_string(settings_, "picture-options");
        // These stay when the desktop's option is not in the table, so such a value reads as
        // centred.
        out.tile = L"0";
        out.style = L"0";
        for (const Option& o : kOptions)
            if (options && std::string(options) == o.name) out.tile = o.tile, out.style = o.style;
        g_free(options);
        return true;
    }

    bool Write(const WallpaperValues& values) override {
        std::string uri;
        if (!values.wallpaper.empty()) {
            gchar* text = g_filename_to_uri(win::WideToUtf8(values.wallpaper).c_str(), nullptr, nullptr);
            // The conversion fails for a path that is not absolute; returning here leaves the
            // settings untouched.
            if (!text) return false;
            uri = text;
            g_free(text);
        }
        const char* option = values.tile == L"1" ? "wallpaper" : "centered";
        for (const Option& o : kOptions)
            if (values.tile != L"1" && values.style == o.style) option = o.name;
        // In delayed mode the changes are held until apply, so the desktop gets picture and option
        // together. If one key is refused, revert drops those already set.
        g_settings_delay(settings_);
        bool ok = g_settings_set_string(settings_, "picture-uri", uri.c_str()) &&
                  (!dark_ || g_settings_set_string(settings_, "picture-uri-dark", uri.c_str())) &&
                  g_settings_set_string(settings_, "picture-options", option);
        if (ok) g_settings_apply(settings_);
        else g_settings_revert(settings_);
        // Waits until the writes have gone out; a process that exits soon afterwards could
        // otherwise lose them.
        g_settings_sync();
        return ok;
    }

private:
    GSettings* settings_;
    bool dark_ = false;
};

IWallpaperBackend* Backend() {
    std::lock_guard<std::mutex> hold(backendLock);
    if (chosen) return chosen;
    // Made on the first call that finds no chosen backend, then kept until exit. A null result is
    // kept too, so a missing schema is not looked up again.
    static std::unique_ptr<IWallpaperBackend> desktop = MakeGSettingsWallpaperBackend();
    return desktop.get();
}

// The decoded, turned, cropped and scaled picture; empty on failure.
CDIBPtr ScreenPicture(IWallpaperBackend& backend, const wchar_t* imagePath, const wchar_t* developSettings,
                      int flags, double gamma, const RECT* crop) {
    Image document(imagePath);
    const SIZE screen = backend.ScreenSize();
    const bool turned = (flags & (kWallpaperRotateLeft | kWallpaperRotateRight)) != 0;
    ImageLoadOptions options;
    // The size is asked for before the turn, so a quarter turn swaps the sides: a 1920 x 1080
    // screen asks for 1080 x 1920.
    options.width = turned ? screen.cy : screen.cx;
    options.height = turned ? screen.cx : screen.cy;
    const bool cropped = crop && crop->right > crop->left && crop->bottom > crop->top;
    if (cropped) {
        const int imageWidth = turned ? document.GetFileHeight(0) : document.GetFileWidth(0);
        const int imageHeight = turned ? document.GetFileWidth(0) : document.GetFileHeight(0);
        // The crop's right and bottom edges are inclusive: 100 to 599 is 500 pixels.
        const int cropWidth = crop->right - crop->left + 1, cropHeight = crop->bottom - crop->top + 1;
        // Asks for a whole picture large enough that the cropped part still fills the screen's
        // width: screen 1920, image 4000 and crop 1000 give 7680.
        options.width = MulDiv(options.width, imageWidth, cropWidth);
        options.height = MulDiv(options.width, imageHeight, cropHeight);
    }
    options.bitsPerPixel = 24;
    options.gamma = gamma;
    if (developSettings) document.SetDevelopSettings(developSettings, int(std::wcslen(developSettings)));
    if (!document.Decode(options)) return {};
    if (flags & kWallpaperRotate180) document.RotatePage(180);
    else if (flags & kWallpaperRotateLeft) document.RotatePage(-90);
    else if (flags & kWallpaperRotateRight) document.RotatePage(90);
    CDIBPtr picture = document.GetPageDIB();
    // The picture and the file's size are fetched before Reset, as both come from the document.
    const int fileWidth = document.GetFileWidth(), fileHeight = document.GetFileHeight();
    document.Reset(false);
    if (picture.IsNull()) return {};
    if (cropped && fileWidth > 0 && fileHeight > 0) {
        // The crop is given in file pixels, but the decoded picture may have another size: left
        // 1000 in a file 4000 wide becomes 500 in a picture 2000 wide.
        const RECT r{MulDiv(crop->left, picture->GetWidth(), fileWidth), MulDiv(crop->top, picture->GetHeight(), fileHeight),
                     MulDiv(crop->right, picture->GetWidth(), fileWidth), MulDiv(crop->bottom, picture->GetHeight(), fileHeight)};
        CImagePtr part;
        CropDIB(part, picture, r);
        if (!part.IsNull()) picture = part.GetDIB();
    }
    if (flags & kWallpaperFit) {
        if (picture->GetWidth() != screen.cx && picture->GetHeight() != screen.cy) {
            // The smaller ratio keeps the whole picture on the screen in its proportions: 3000 x
            // 2000 on 1920 x 1080 gives min(0.64, 0.54), so 1620 x 1080. Adding 0.5 rounds to the
            // nearest pixel.
            const double s = std::min(double(screen.cx) / picture->GetWidth(), double(screen.cy) / picture->GetHeight());
            CImagePtr scaled;
            ResampleDIB(scaled, picture, int(picture->GetWidth() * s + 0.5), int(picture->GetHeight() * s + 0.5), 5);
            if (!scaled.IsNull()) picture = scaled.GetDIB();
        }
    } else if (flags & kWallpaperStretch) {
        // Stretching sets both sides to the screen's and gives up the proportions; it applies only
        // without the fit flag. If resampling yields nothing, the picture keeps its size.
        CImagePtr scaled;
        ResampleDIB(scaled, picture, screen.cx, screen.cy, 5);
        if (!scaled.IsNull()) picture = scaled.GetDIB();
    }
    return picture;
}

}  // namespace

std::unique_ptr<IWallpaperBackend> MakeGSettingsWallpaperBackend() {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    // TRUE also searches the parent sources. The lookup returns a reference of its own, released
    // below once the constructor has examined the schema.
    GSettingsSchema* schema = source ? g_settings_schema_source_lookup(source, kSchema, TRUE) : nullptr;
    if (!schema) return nullptr;
    auto backend = std::make_unique<GnomeBackground>(schema);
    g_settings_schema_unref(schema);
    return backend;
}

void SetWallpaperBackend(IWallpaperBackend* backend) {
    std::lock_guard<std::mutex> hold(backendLock);
    chosen = backend;
}

bool HaveWallpaperBackend() { return Backend() != nullptr; }

std::wstring WallpaperFilePath() {
    std::error_code error;
    const std::filesystem::path folder = shell::BaseFolderPath(shell::BaseFolder::Data, error);
    return folder.empty() ? std::wstring() : win::Utf8ToWide((folder / "lumvue" / "Vyk Wallpaper.bmp").string());
}

int SetDesktopWallpaper(const ResourceModule*, PI_HWND, const wchar_t*, const wchar_t* imagePath,
                        const wchar_t* developSettings, int flags, double gamma, const RECT* cropRect) {
    IWallpaperBackend* backend = Backend();
    if (!backend) return 0;
    // The style stays 0 for a new picture, since fitting or stretching has already been done on
    // its pixels.
    WallpaperValues next{WallpaperFilePath(), (flags & kWallpaperTile) ? L"1" : L"0", L"0"};
    RegistryKey key;
    const bool keyOpen = key.Open(HKEY_CURRENT_USER, kWallpaperKey) == ERROR_SUCCESS;
    WallpaperValues current;
    // Read before anything is written, because these are the values a later restore needs.
    const bool haveCurrent = backend->Read(current);
    // The old file stays open until the desktop has taken the new one, so that a refusal can put
    // it back; nothing is copied aside, and a crash leaves nothing beside it.
    int old = -1;
    const auto closeOld = [&] {
        if (old >= 0) ::close(old);
        old = -1;
    };
    if (imagePath) {
        if (next.wallpaper.empty()) return 0;
        const CDIBPtr picture = ScreenPicture(*backend, imagePath, developSettings, flags, gamma, cropRect);
        if (picture.IsNull()) return 0;
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(win::WideToUtf8(next.wallpaper)).parent_path(), error);
        // Stays -1 when there is no earlier file, which later decides between deleting and
        // restoring. The descriptor can give the old contents back only because the encoder puts a
        // new file under the name instead of overwriting the old one.
        old = ::open(win::WideToUtf8(next.wallpaper).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        // The new file is complete before the desktop hears of it.
        if (EncodeDIB(picture, kBMP, nullptr, next.wallpaper.c_str(), nullptr, nullptr) != 0) {
            closeOld();
            return 0;
        }
    } else {
        // Restoring starts from blank values, so a missing key or entry leads to an empty
        // wallpaper with tile 0 and style 0.
        next = {};
        if (keyOpen) {
            key.QueryStringValue(L"PrevWallpaper", next.wallpaper);
            key.QueryStringValue(L"PrevTileWallpaper", next.tile);
            key.QueryStringValue(L"PrevWallpaperStyle", next.style);
        }
        if (next.tile.empty()) next.tile = L"0";
        if (next.style.empty()) next.style = L"0";
    }
    if (!backend->Write(next)) {
        // The desktop refused: the old file comes back, the values stay as they were.
        if (imagePath) {
            saving::TargetWriter back;
            // Without an earlier file the new one is simply removed; otherwise the old contents
            // are written back through the same temporary file and rename as other saves.
            if (old < 0) ::unlink(win::WideToUtf8(next.wallpaper).c_str());
            else if (back.OpenCopyOf(next.wallpaper, old)) back.Commit(false);
        }
        closeOld();
        return 0;
    }
    closeOld();
    // Recorded only after the desktop accepted the change, and only if another file was shown
    // before. A second picture in a row finds the fixed BMP path already in force, so the user's
    // own background stays recorded instead of being replaced by our file.
    if (imagePath && keyOpen && haveCurrent && current.wallpaper != next.wallpaper) {
        key.SetString(L"PrevWallpaper", current.wallpaper.c_str());
        key.SetString(L"PrevTileWallpaper", current.tile.c_str());
        key.SetString(L"PrevWallpaperStyle", current.style.c_str());
    }
    return 1;
}
