// Colour management over Little CMS 2: the user's colour settings, the conversions between
// two profiles, and the cache of embedded profiles. An embedded profile is written once into
// the cache folder under the hash of its bytes (equal profiles share one file, different ones
// never do); an in-process index keeps the fast path by file, and a list of files known to
// carry no profile keeps them from being probed again. Transforms are made per call, without
// lcms2's shared cache, so that any thread may convert.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ImageLib/DIB.h"

class Image;

// Rendering intents 0..3 and the conversion answers.
enum ICMConvertResult : int32_t {
    kICMConverted = 0,
    kICMFormatUnsupported = 1,
    kICMNoOutput = 2,
    kICMBadInput = 3,
};

// What the cache asks of an image for its profile.
class ICMProfileImage {
public:
    virtual ~ICMProfileImage() = default;
    virtual std::wstring GetFilePath() const = 0;
    // Makes sure the current page has been probed.
    virtual void Probe() = 0;
    // A profile file the image names (develop settings), or empty.
    virtual std::wstring GetNamedProfile() = 0;
    // The embedded profile's bytes; false when there is none or it exceeds `cap`.
    virtual bool ReadEmbeddedProfile(std::vector<uint8_t>& bytes, size_t cap) = 0;
};

// An lcms2 profile handle (cmsHPROFILE) that closes itself.
class ICMProfile {
public:
    ICMProfile() = default;
    explicit ICMProfile(void* handle) : m_handle(handle) {}
    ICMProfile(ICMProfile&& other) noexcept : m_handle(other.m_handle) { other.m_handle = nullptr; }
    ICMProfile& operator=(ICMProfile&& other) noexcept;
    ICMProfile(const ICMProfile&) = delete;
    ICMProfile& operator=(const ICMProfile&) = delete;
    ~ICMProfile();
    void* Get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }

private:
    void* m_handle = nullptr;
};

// A profile file opened for reading: valid when lcms2 opens it and it describes RGB.
ICMProfile OpenProfileFile(const std::wstring& path);
// The same for profile bytes (embedded, untrusted): at most kMaxProfileBytes.
ICMProfile OpenProfileMemory(const uint8_t* bytes, size_t size);
inline constexpr size_t kMaxProfileBytes = 16u << 20;

class CICMCache {
public:
    static constexpr size_t kNoProfileCap = 10000;

    CICMCache();
    ~CICMCache();
    CICMCache(const CICMCache&) = delete;
    CICMCache& operator=(const CICMCache&) = delete;

    void SetProfiles(const std::wstring& source, const std::wstring& destination, int32_t intent, bool enabled,
                     bool useEmbedded);
    bool IsEnabled() const { return m_enabled; }
    bool GetUseEmbeddedProfiles() const { return m_useEmbedded; }
    uint32_t GetSettingsKey() const { return m_key; }
    int32_t GetRenderingIntent() const { return m_intent; }

    // $XDG_CACHE_HOME/lumvue/ICMCache/ (made 0700 when missing); true when it exists.
    bool InitCacheFolder();
    const std::wstring& GetCacheFolder();
    // A file of Little CMS's sRGB profile in the cache folder, the source taken for a picture
    // that names none; empty when it cannot be written.
    std::wstring GetSrgbProfilePath();
    // The cache file known for the image path, or empty (from the index: no file is read).
    std::wstring MakeProfileFileName(const std::wstring& imagePath) const;
    // A profile file for the image: the one it names (a regular file in a colour-profile
    // folder) or the cache file of its embedded profile; empty when it has none.
    std::wstring GetProfilePath(ICMProfileImage& image);
    std::wstring GetProfilePath(Image& image);
    // Drops the path from the no-profile list and the index; with `deleteFile` also deletes
    // its cache file and answers whether that worked, else whether the path was listed.
    bool ForgetFile(const std::wstring& imagePath, bool deleteFile);
    // Forgets which cache file belongs to which image (after the folder was emptied).
    static void ForgetIndex();

    // Converts a 24-bit image into `destination` (a copy of it) with the destination profile.
    bool TransformForDisplay(const CDIBPtr& source, const CDIBPtr& destination, const wchar_t* sourceProfile);
    // Converts between two profile files into a new image; an ICMConvertResult. On any
    // answer but 0 the output is empty.
    int32_t ConvertImage(const CDIBPtr& image, const std::wstring& sourceProfile, const std::wstring& destinationProfile,
                         CDIBPtr& output);

    // The 32-bit text hash of the settings key: h = h * 131 + c over the UTF-16 units.
    static uint32_t HashText(const std::wstring& text);
    // How many paths the shared no-profile list holds.
    static size_t GetNoProfileCount();

private:
    void ComputeSettingsKey();

    std::wstring m_source;
    std::wstring m_destination;
    int32_t m_intent = 0;
    std::wstring m_folder;
    uint32_t m_key = 0;
    bool m_useEmbedded = false;
    bool m_enabled = false;
};
