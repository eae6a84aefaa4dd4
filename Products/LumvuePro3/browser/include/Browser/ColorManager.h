// Colour management of the images that views display. The user's colour settings (a default
// instance and four indexed ones for the comparison panes) choose a source profile for each image
// and a monitor profile; the manager turns them into a Little CMS display transform that a view
// runs over the rows it paints, optionally soft-proofing through a proof profile. Profiles, their
// cache folder and the settings key come from the data manager's profile cache, which also
// converts the decoded thumbnails: there is one colour engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

#include "Browser/FrameMessages.h"
#include "Browser/ProfileDescription.h"
#include "ImageLib/DisplayTransform.h"
#include "Options/OptionsPtr.h"

class CColorMgtOptions;
class CDataManager;
class CICMCache;
class COptions;
class ICMProfileImage;
class Image;
class wxWindow;

// What runs the colour options dialog: the user-interface library registers it at start. `index`
// is the comparison instance for `compare`, else -1; answers the dialog's end and, through
// `modified`, whether anything was saved.
using ColorOptionsDialogRunner = int (*)(wxWindow* parent, COptions* options, bool compare, int index,
                                         bool* modified);
void SetColorOptionsDialogRunner(ColorOptionsDialogRunner runner);

// Intents 0..3 of the settings as Little CMS intents: perceptual, relative colorimetric,
// saturation, absolute colorimetric; anything else is perceptual.
uint32_t ColorIntentToLcms(int intent);

// The output profile a develop settings text names, or empty: the path of
// <string id="ColorProfileName"> when <int id="UseColorProfile"> is not 0.
std::wstring DevelopOutputProfile(const std::wstring& settings);

// The files of the profile cache folder taken into account by the purge: regular files (never a
// link or a folder) that the user may write and whose names do not start with a dot.
inline constexpr size_t kProfileCachePurgeCount = 1000;
// Counts them, stopping at the limit; at the limit deletes them all. True when it deleted.
bool PurgeProfileCacheFolder(const std::wstring& folder, size_t limit = kProfileCachePurgeCount);

class CLumvueColorManager {
public:
    CLumvueColorManager();
    virtual ~CLumvueColorManager();
    CLumvueColorManager(const CLumvueColorManager&) = delete;
    CLumvueColorManager& operator=(const CLumvueColorManager&) = delete;

    // Binds to the default settings of the container (none: no settings, no purge), finds the
    // profile cache and prepares the standard source (sRGB).
    void Init(COptions* options);
    // The data manager finds the file item of an image (develop settings) and lends its profile cache.
    void SetDataManager(CDataManager* dataManager);

    // Chooses the source profile and intent for the image (null: the input profile).
    void SetupSourceColorSpace(Image* image);
    // The same choice for an image described by its parts: the develop settings of its item
    // (`hasDevelopSettings` false when it has none) and its embedded profile through the cache.
    void SetupSourceColorSpace(ICMProfileImage* image, bool hasDevelopSettings, const std::wstring& developSettings);
    // The same choice for the picture develop mode shows, whose develop settings name `profile`
    // as their output profile (empty: none; a bare name is looked for in the colour-profile
    // folders): what the developed picture will be shown through. False, and nothing changes, when
    // a named profile is no profile of those folders that opens.
    bool SetupDevelopOutputSource(const std::wstring& profile);

    // The display transform of the source set up last: source to monitor with the intent, or,
    // with proofing on and `noProof` false, a soft-proofing transform through the proof profile.
    // Null when colour management is off, `manage` is false, there is no source, or the transform
    // would map sRGB to sRGB: the view then paints without one. `proofed` tells whether the
    // transform soft-proofs.
    std::shared_ptr<const DisplayTransform> ApplyToDC(bool manage, bool noProof = false, bool* proofed = nullptr);

    static bool GetProfileDescription(const std::wstring& path, std::wstring& text);
    // The cache file of the image's embedded profile (written on first use); empty without one.
    std::wstring GetCachedProfilePath(Image& image);
    std::wstring GetCachedProfilePath(ICMProfileImage& image);
    // The cache folder, with its trailing separator.
    std::wstring GetProfileCacheFolder();
    // Deletes the cache file of that name (an image path known to the cache, or a profile file
    // name whose file lies in the cache folder). True when a file was deleted.
    bool RemoveCachedProfile(const std::wstring& path);
    // The colour options dialog over `parent`, run alone on the settings the manager is bound to
    // (a comparison manager's: the comparison page of its index). After OK the next setup or
    // paint follows the new settings. kOptionsDialogCancel without settings or dialog.
    static constexpr int kOptionsDialogOK = 1, kOptionsDialogCancel = 2;
    int OpenOptionsDialog(wxWindow* parent = nullptr);

    // 0 or empty while the manager has no settings.
    bool IsEnabled() const;
    bool IsEnabledAndPreview() const;
    int GetBasicIntent() const;
    int GetProofIntent() const;
    bool IsProofing() const;
    bool IsUseEmbedded() const;
    std::wstring GetInputProfile() const;
    std::wstring GetMonitorProfile() const;
    std::wstring GetPrinterProfile() const;
    std::wstring GetProofProfile() const;
    bool HasSettings() const;

    bool GetPurgeFlag() const { return m_purge; }
    void SetPurgeFlag(bool purge) { m_purge = purge; }

    // The source chosen by the last setup: its profile path (empty: sRGB) and Little CMS intent.
    const std::wstring& GetSourceProfile() const { return m_sourcePath; }
    uint32_t GetSourceIntent() const { return m_sourceIntent; }
    bool HasSourceColorSpace() const { return m_hasSource; }
    // Display transforms built so far (a cached one is not counted again).
    size_t GetTransformBuilds() const { return m_builds; }

protected:
    // The comparison instance the manager edits (-1: the default page).
    virtual bool IsCompareManager() const { return false; }
    virtual int SettingsIndex() const { return -1; }
    void BindSettings(OptionsPtr<CColorMgtOptions> settings);
    ColorMgtSettings Settings() const;

    COptions* m_options = nullptr;
    bool m_purge = true;

private:
    CICMCache* Cache();
    void ChooseSource(bool hasFile, bool hasDevelopSettings, const std::wstring& developSettings,
                      const std::function<std::wstring()>& embedded);
    // With the develop settings' output profile found (empty: none).
    void ChooseSourceProfile(bool hasFile, const std::wstring& outputProfile, const std::function<std::wstring()>& embedded);
    // Drops the cached transforms when the settings differ from those they were made with.
    void CheckSettings(const ColorMgtSettings& settings);

    OptionsPtr<CColorMgtOptions> m_settings;
    CDataManager* m_dataManager = nullptr;
    std::shared_ptr<CICMCache> m_cache;
    std::wstring m_sourcePath;
    uint32_t m_sourceIntent = 0;
    bool m_hasSource = false;

    using TransformKey = std::tuple<std::wstring, int64_t, int64_t, std::wstring, std::wstring, uint32_t, uint32_t>;
    std::mutex m_lock;
    ColorMgtSettings m_transformSettings;
    struct MadeTransform {
        std::shared_ptr<const DisplayTransform> transform;  // null: the profiles made none
        bool proofed = false;
    };
    std::map<TransformKey, MadeTransform> m_transforms;
    size_t m_builds = 0;
};

// The same manager bound to one of the four settings instances of the comparison panes.
class CLumvueCompareColorManager : public CLumvueColorManager {
public:
    // An index outside 0..3 keeps the default settings and never purges the cache.
    void Init(COptions* options, int index);
    int GetIndex() const { return m_index; }

protected:
    bool IsCompareManager() const override { return true; }
    int SettingsIndex() const override { return m_index; }

private:
    int m_index = -1;
};
