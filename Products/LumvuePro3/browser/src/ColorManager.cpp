/*
 * Decides which colour profile a picture is in and builds the transform that takes its pixels to
 * the monitor, with an optional soft proof. A source is set up first, from the develop settings,
 * the embedded profile or the configured input profile; ApplyToDC then combines it with the
 * current settings and returns a shared transform, or null when the pixels should stay as they
 * are. Finished transforms are kept by key and dropped as soon as the settings differ. The manager
 * also looks after the folder of extracted profiles, which it may purge when it is destroyed.
 */
#include "Browser/ColorManager.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <vector>

#include <lcms2.h>

#include "Data/Asset.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/ICMCache.h"
#include "Foundation/DevelopSettingsText.h"
#include "ImageDocument/Image.h"
#include "ImageDocument/ImageSource.h"
#include "Options/DisplayOptions.h"
#include "Options/Options.h"
#include "Win/TextCodec.h"

namespace {

// The identity of a profile file in a transform's key: a rewritten file makes a new transform.
void FileStamp(const std::wstring& path, int64_t& size, int64_t& modified) {
    struct stat info {};
    // Both stay zero for an empty path or a file that cannot be examined, so such sources still
    // get a stable key.
    size = modified = 0;
    if (!path.empty() && stat(win::WideToUtf8(path).c_str(), &info) == 0) {
        size = int64_t(info.st_size);
        // Nanoseconds are kept so that two writes within one second can still differ.
        modified = int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    }
}

// An RGB profile of the path, or Little CMS's sRGB for an empty path; empty when the file is no
// usable RGB profile.
ICMProfile OpenOrSrgb(const std::wstring& path) {
    return path.empty() ? ICMProfile(cmsCreate_sRGBProfile()) : OpenProfileFile(path);
}

// Blue, green, red bytes through one Little CMS transform, made without lcms2's one-pixel cache
// so that every band thread may run it at once.
class LcmsDisplayTransform : public DisplayTransform {
public:
    // Takes ownership of the handle, which the destructor deletes; the profiles it was made from
    // may be closed earlier.
    explicit LcmsDisplayTransform(cmsHTRANSFORM handle) : m_handle(handle) {}
    ~LcmsDisplayTransform() override { cmsDeleteTransform(m_handle); }
    void Apply(uint8_t* bgr, int pixels) const override {
        // Input and output are the same buffer, which works because both sides are made as
        // TYPE_BGR_8.
        if (pixels > 0) cmsDoTransform(m_handle, bgr, bgr, cmsUInt32Number(pixels));
    }

private:
    cmsHTRANSFORM m_handle;
};

// Between two matrix-shaper profiles (most RGB working spaces and monitor profiles) every
// colorimetric rendering but the absolute one is curves, a 3 x 3 matrix and inverse curves:
// evaluated from tables here, twice as fast as the general 8-bit transform and as exact.
class MatrixShaperTransform : public DisplayTransform {
public:
    static constexpr int kLinearSteps = 65535;

    // False when a profile is no matrix shaper or its tags are not usable.
    bool Build(cmsHPROFILE source, cmsHPROFILE monitor) {
        double to[9], from[9];
        cmsToneCurve* inCurves[3];
        cmsToneCurve* outCurves[3];
        if (!Read(source, to, inCurves) || !Read(monitor, from, outCurves) || !Invert(from)) return false;
        // Monitor RGB from source RGB: the inverse of the monitor's colorants after the source's.
        double matrix[9];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                double sum = 0;
                // Rows are monitor channels and columns source channels; from has already been
                // inverted in place, so it leads from XYZ to monitor RGB.
                for (int k = 0; k < 3; ++k) sum += from[r * 3 + k] * to[k * 3 + c];
                matrix[r * 3 + c] = sum;
            }
        // Each source channel's share of the three monitor channels, in fixed point: a pixel
        // costs three table reads and six additions.
        for (int c = 0; c < 3; ++c)
            for (int v = 0; v < 256; ++v) {
                const double linear = cmsEvalToneCurveFloat(inCurves[c], float(v) / 255.0f);
                // Full scale is 65535 * 16 = 1048560. A matrix entry of 0.5 with a source byte of
                // 255 on a curve ending at 1 gives 524280, so sums of three shares of ordinary
                // profiles fit well into 32 bits.
                for (int out = 0; out < 3; ++out)
                    m_share[c][v][out] = int32_t(std::lround(matrix[out * 3 + c] * linear * kLinearSteps * kExtra));
            }
        for (int c = 0; c < 3; ++c) {
            cmsToneCurve* reversed = cmsReverseToneCurve(outCurves[c]);
            if (!reversed) return false;
            auto encode = [&](double linear) {
                const float y = cmsEvalToneCurveFloat(reversed, float(linear));
                // Adding 0.5 makes the cast round to nearest: 0.5 becomes 127.5 + 0.5 = 128. The
                // clamp must come before the cast, since converting an out-of-range float is
                // undefined.
                return uint8_t(std::clamp(y * 255.0f + 0.5f, 0.0f, 255.0f));
            };
            // The loops include the end value, hence the extra table entry: index 4096 stands for
            // linear 1.0.
            for (int v = 0; v <= kCoarseSteps; ++v) m_coarse[c][v] = encode(double(v) / kCoarseSteps);
            for (int v = 0; v <= kFineSteps; ++v) m_fine[c][v] = encode(double(v) / kLinearSteps);
            cmsFreeToneCurve(reversed);
        }
        return true;
    }

    void Apply(uint8_t* bgr, int pixels) const override {
        for (int p = 0; p < pixels; ++p, bgr += 3) {
            // All three source bytes are looked up before the first write, because the result
            // replaces them in the same buffer. Channel 0 is red, stored last in the pixel.
            const int32_t* r = m_share[0][bgr[2]];
            const int32_t* g = m_share[1][bgr[1]];
            const int32_t* b = m_share[2][bgr[0]];
            bgr[2] = Out(0, r[0] + g[0] + b[0]);
            bgr[1] = Out(1, r[1] + g[1] + b[1]);
            bgr[0] = Out(2, r[2] + g[2] + b[2]);
        }
    }

private:
    static constexpr int kExtra = 16;  // fraction bits below the linear steps
    // Monitor curves are steepest near black: the darkest 1/64 of the linear range is looked up
    // in steps of 1/65535, the rest in steps of 1/4096; both tables stay in the first-level cache.
    static constexpr int kCoarseSteps = 4096, kFineSteps = 1024;
    // Picks the table by brightness and rounds. A sum of 8000 is below 1024 * 16 and reads the
    // fine entry (8000 + 8) / 16 = 500; a sum of 524280 reads coarse entry 2048. Colours outside
    // the monitor's range give negative or oversized sums, which end at the first or last entry.
    uint8_t Out(int channel, int32_t sum) const {
        if (sum < kFineSteps * kExtra) {
            const int32_t linear = (sum + kExtra / 2) / kExtra;
            return m_fine[channel][linear < 0 ? 0 : linear];
        }
        constexpr int64_t whole = int64_t(kLinearSteps) * kExtra;
        // Needs 64 bits: full scale times 4096 is about 4.29 billion, beyond a signed 32-bit
        // value.
        const int64_t coarse = (int64_t(sum) * kCoarseSteps + whole / 2) / whole;
        return m_coarse[channel][coarse > kCoarseSteps ? kCoarseSteps : coarse];
    }
    // The colorants as columns of a matrix (XYZ from linear RGB) and the three curves.
    static bool Read(cmsHPROFILE profile, double* matrix, cmsToneCurve** curves) {
        // Profiles built on lookup tables or another colour space are turned away here, and
        // ApplyToDC falls back to the general transform.
        if (!cmsIsMatrixShaper(profile) || cmsGetColorSpace(profile) != cmsSigRgbData) return false;
        const cmsTagSignature colorants[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
        const cmsTagSignature trcs[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
        for (int c = 0; c < 3; ++c) {
            const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, colorants[c]));
            curves[c] = static_cast<cmsToneCurve*>(cmsReadTag(profile, trcs[c]));
            if (!xyz || !curves[c]) return false;
            matrix[0 * 3 + c] = xyz->X, matrix[1 * 3 + c] = xyz->Y, matrix[2 * 3 + c] = xyz->Z;
        }
        return true;
    }
    // Inverts in place from cofactors and the determinant. A determinant near zero means the
    // colorants do not span a colour space; the matrix is then left unchanged. The result is
    // gathered in inv first, since each element needs the old values.
    static bool Invert(double* m) {
        const double det = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
                           m[2] * (m[3] * m[7] - m[4] * m[6]);
        if (std::abs(det) < 1e-12) return false;
        const double inv[9] = {(m[4] * m[8] - m[5] * m[7]) / det, (m[2] * m[7] - m[1] * m[8]) / det,
                               (m[1] * m[5] - m[2] * m[4]) / det, (m[5] * m[6] - m[3] * m[8]) / det,
                               (m[0] * m[8] - m[2] * m[6]) / det, (m[2] * m[3] - m[0] * m[5]) / det,
                               (m[3] * m[7] - m[4] * m[6]) / det, (m[1] * m[6] - m[0] * m[7]) / det,
                               (m[0] * m[4] - m[1] * m[3]) / det};
        std::copy(inv, inv + 9, m);
        return true;
    }

    int32_t m_share[3][256][3] = {};  // source channel, value, monitor channel
    uint8_t m_fine[3][kFineSteps + 1] = {};      // linear values 0 .. 1024 / 65535
    uint8_t m_coarse[3][kCoarseSteps + 1] = {};  // linear values in 1/4096
};

// Empty without a source, without a name, or when the source reports that its name is not a file;
// callers take that as "no file".
std::wstring ImageFilePath(Image& image) {
    int notAFile = 0;
    ImageSource* source = image.GetSource();
    const wchar_t* name = source ? source->GetName(&notAFile) : nullptr;
    return name && !notAFile ? name : L"";
}

}  // namespace

// Numbers outside 1 to 3, including 0, give the perceptual intent.
uint32_t ColorIntentToLcms(int intent) {
    switch (intent) {
    case 1: return INTENT_RELATIVE_COLORIMETRIC;
    case 2: return INTENT_SATURATION;
    case 3: return INTENT_ABSOLUTE_COLORIMETRIC;
    default: return INTENT_PERCEPTUAL;
    }
}

// Returns the profile name as the settings text holds it, or empty when the use flag is 0 or the
// name is absent. Nothing is checked here; ChooseSource accepts the name only inside a
// colour-profile folder.
std::wstring DevelopOutputProfile(const std::wstring& settings) {
    if (settings.empty()) return {};
    const CDevelopSettingsText text(settings.c_str());
    std::wstring path;
    if (text.GetInt(L"<int id=\"UseColorProfile\">") == 0) return {};
    if (!text.GetString(L"<string id=\"ColorProfileName\">", path)) return {};
    return path;
}

// Empties the folder once it holds at least limit eligible files: with a limit of 100, 99 files
// stay and 100 are all removed, not just the surplus. True means the limit was reached and removal
// was attempted; single failed deletions are not reported.
bool PurgeProfileCacheFolder(const std::wstring& folder, size_t limit) {
    // Trailing slashes are stripped because a path ending in one makes open follow a final link in
    // spite of O_NOFOLLOW. A lone "/" is kept.
    std::string path = win::WideToUtf8(folder);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (path.empty()) return false;
    // The folder itself is never reached through a link.
    const int dirFd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0) return false;
    // Counts and removes only regular, visible files the effective user may write. Names are
    // resolved against the open descriptor, so renaming the folder meanwhile does not redirect the
    // work.
    auto eligible = [dirFd](const dirent* entry) {
        if (entry->d_name[0] == '.') return false;
        struct stat info {};
        return fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
               faccessat(dirFd, entry->d_name, W_OK, AT_EACCESS) == 0;
    };
    // On success the stream owns the descriptor and closedir closes it; it has to be closed by
    // hand only if fdopendir fails.
    DIR* dir = fdopendir(dirFd);
    if (!dir) {
        close(dirFd);
        return false;
    }
    size_t count = 0;
    while (count < limit)
        if (const dirent* entry = readdir(dir)) {
            if (eligible(entry)) ++count;
        } else {
            break;
        }
    const bool purge = count >= limit;
    if (purge) {
        // Names are copied before anything is deleted: readdir may reuse its entry, and removing
        // files during a scan leaves it open what the scan still returns.
        std::vector<std::string> names;
        rewinddir(dir);
        while (const dirent* entry = readdir(dir))
            if (eligible(entry)) names.emplace_back(entry->d_name);
        for (const std::string& name : names) unlinkat(dirFd, name.c_str(), 0);
    }
    closedir(dir);
    return purge;
}

// -- CLumvueColorManager --

CLumvueColorManager::CLumvueColorManager() = default;

CLumvueColorManager::~CLumvueColorManager() {
    if (m_purge && HasSettings() && m_cache) {
        const std::wstring folder = m_cache->GetCacheFolder();
        // The index is forgotten only after a purge, when it could still name files that were
        // removed.
        if (PurgeProfileCacheFolder(folder)) CICMCache::ForgetIndex();
    }
}

// Without settings the purge is switched off, and binding settings later does not switch it on
// again.
void CLumvueColorManager::BindSettings(OptionsPtr<CColorMgtOptions> settings) {
    m_settings = settings;
    if (!m_settings) m_purge = false;
}

// Settings are bound first because choosing a source returns at once without them. The null image
// selects the configured input profile until a picture is set.
void CLumvueColorManager::Init(COptions* options) {
    m_options = options;
    BindSettings(options ? options->GetColorMgtOptions() : OptionsPtr<CColorMgtOptions>());
    Cache();
    SetupSourceColorSpace(static_cast<Image*>(nullptr));
}

// A manager without a cache of its own, or a null one, leaves the cache held so far in place.
void CLumvueColorManager::SetDataManager(CDataManager* dataManager) {
    m_dataManager = dataManager;
    if (std::shared_ptr<CICMCache> shared = dataManager ? dataManager->GetColorCache() : nullptr)
        m_cache = std::move(shared);
}

// Prefers the data manager's cache, then the one held from before, then a new private one; null if
// that cannot be created. The raw pointer lives only as long as m_cache holds it, so fetch it anew
// for each use rather than storing it.
CICMCache* CLumvueColorManager::Cache() {
    // The data manager's cache replaces itself when the settings change: take the one in force.
    if (std::shared_ptr<CICMCache> shared = m_dataManager ? m_dataManager->GetColorCache() : nullptr)
        m_cache = std::move(shared);
    if (!m_cache) {
        try {
            m_cache = std::make_shared<CICMCache>();
        } catch (const std::exception&) {
            return nullptr;
        }
    }
    return m_cache.get();
}

bool CLumvueColorManager::HasSettings() const { return !!m_settings; }

// Copies every field under one lock, so the values belong together. If the options object is gone,
// the defaults of ColorMgtSettings come back.
ColorMgtSettings CLumvueColorManager::Settings() const {
    ColorMgtSettings s;
    auto lock = m_settings.Lock();
    if (CColorMgtOptions* o = lock.Get()) {
        s.enabled = o->m_enabled != 0, s.proof = o->m_proof != 0, s.useEmbedded = o->m_useEmbedded != 0;
        s.enabledPreview = o->m_enabledPreview != 0;
        s.inputProfile = o->m_inputProfile, s.monitorProfile = o->m_monitorProfile;
        s.printerProfile = o->m_printerProfile, s.proofProfile = o->m_proofProfile;
        s.basicIntent = o->m_basicIntent, s.proofIntent = o->m_proofIntent;
    }
    return s;
}

// Empties the transform cache when any setting differs from those it was built with. Transforms
// already handed out live on through their shared pointers.
void CLumvueColorManager::CheckSettings(const ColorMgtSettings& settings) {
    std::lock_guard lock(m_lock);
    if (settings == m_transformSettings) return;
    m_transforms.clear();
    m_transformSettings = settings;
}

void CLumvueColorManager::SetupSourceColorSpace(Image* image) {
    if (!HasSettings()) return;
    const std::wstring path = image ? ImageFilePath(*image) : std::wstring();
    bool hasDevelop = false;
    std::wstring develop;
    // The catalog is asked for develop settings only if they can matter: ChooseSourceProfile
    // ignores them without a file or with embedded profiles off.
    if (!path.empty() && m_dataManager && IsUseEmbedded()) {
        const DirEntryRefCountPtr item = m_dataManager->GetDirEntry(path);
        if (const std::shared_ptr<CAsset> asset = item ? item->GetAsset() : nullptr)
            hasDevelop = asset->GetDevelopSettings(develop, 0) && !develop.empty();
    }
    // The lambda dereferences image but is called only when there is a file path, which a null
    // image cannot give.
    ChooseSource(!path.empty(), hasDevelop, develop, [&] { return GetCachedProfilePath(*image); });
}

void CLumvueColorManager::SetupSourceColorSpace(ICMProfileImage* image, bool hasDevelopSettings,
                                                const std::wstring& developSettings) {
    if (!HasSettings()) return;
    ChooseSource(image && !image->GetFilePath().empty(), hasDevelopSettings, developSettings,
                 [&] { return GetCachedProfilePath(*image); });
}

void CLumvueColorManager::ChooseSource(bool hasFile, bool hasDevelopSettings, const std::wstring& developSettings,
                                       const std::function<std::wstring()>& embedded) {
    // Settings can come from a file's own fields: only the colour-profile folders count.
    const std::wstring named = hasDevelopSettings ? DevelopOutputProfile(developSettings) : std::wstring();
    ChooseSourceProfile(hasFile, !named.empty() && IsInColorProfileFolder(named.c_str()) ? named : std::wstring(),
                        embedded);
}

// Order of choice: the output profile, then the embedded one, then the configured input profile.
// The embedded lookup runs only when the first is empty, as it may have to go through the cache. A
// path still empty at the end stands for sRGB in ApplyToDC.
void CLumvueColorManager::ChooseSourceProfile(bool hasFile, const std::wstring& outputProfile,
                                              const std::function<std::wstring()>& embedded) {
    const ColorMgtSettings s = Settings();
    CheckSettings(s);
    m_sourceIntent = ColorIntentToLcms(s.proof ? s.proofIntent : s.basicIntent);
    std::wstring source;
    if (s.useEmbedded && hasFile) source = outputProfile.empty() ? embedded() : outputProfile;
    m_sourcePath = source.empty() ? s.inputProfile : source;
    m_hasSource = true;
}

// A named profile that cannot be found or opened gives false and leaves the current source as it
// was. An empty name is accepted and leads to the configured input profile.
bool CLumvueColorManager::SetupDevelopOutputSource(const std::wstring& profile) {
    std::wstring path;
    if (!profile.empty()) {
        path = FindColorProfile(profile);
        if (path.empty() || !OpenProfileFile(path)) return false;
    }
    // The developed picture is a file's picture, its own profile the output profile or none.
    ChooseSourceProfile(true, path, [] { return std::wstring(); });
    return true;
}

// Needs a source set up beforehand. Null means the picture is painted unchanged: management is
// off, nothing would change, or no transform could be made. The proofed flag tells whether the
// result really simulates the proof device, which can be false although proofing is switched on.
std::shared_ptr<const DisplayTransform> CLumvueColorManager::ApplyToDC(bool manage, bool noProof, bool* proofed) {
    if (proofed) *proofed = false;
    if (!HasSettings() || !manage || !m_hasSource) return nullptr;
    const ColorMgtSettings s = Settings();
    if (!s.enabled) return nullptr;
    CheckSettings(s);
    const bool proofing = s.proof && !noProof && !s.proofProfile.empty();
    // An empty monitor profile is sRGB; sRGB to sRGB changes nothing.
    if (!proofing && m_sourcePath.empty() && s.monitorProfile.empty()) return nullptr;

    int64_t size = 0, modified = 0;
    FileStamp(m_sourcePath, size, modified);
    // The proof fields stay blank for a plain paint, so paints with and without proofing get
    // separate entries under the same settings.
    const TransformKey key{m_sourcePath, size, modified, s.monitorProfile, proofing ? s.proofProfile : std::wstring(),
                           m_sourceIntent, proofing ? ColorIntentToLcms(s.proofIntent) : 0u};
    {
        // The lock covers only the lookup, not the slow build below. Two threads may therefore
        // build the same transform; the later one replaces the entry, and the earlier result stays
        // alive with its user.
        std::lock_guard lock(m_lock);
        if (auto it = m_transforms.find(key); it != m_transforms.end()) {
            if (proofed) *proofed = it->second.proofed;
            return it->second.transform;
        }
    }

    // A source profile that does not open leaves the picture as it is; a monitor profile that
    // does not open stands for the screen's sRGB.
    const ICMProfile input = OpenOrSrgb(m_sourcePath);
    ICMProfile monitor = OpenOrSrgb(s.monitorProfile);
    if (!monitor) monitor = OpenOrSrgb(std::wstring());
    std::shared_ptr<const DisplayTransform> made;
    bool soft = false;
    if (input && monitor) {
        cmsHTRANSFORM handle = nullptr;
        if (proofing) {
            // A proof profile that does not open gives the plain transform, never a failed paint.
            ICMProfile proof = OpenProfileFile(s.proofProfile);
            if (proof) {
                // The source reaches the simulated device with the proof intent; the device's
                // colours reach the monitor as they are (relative, or absolute to show its paper).
                const uint32_t toMonitor = m_sourceIntent == INTENT_ABSOLUTE_COLORIMETRIC ? INTENT_ABSOLUTE_COLORIMETRIC
                                                                                          : INTENT_RELATIVE_COLORIMETRIC;
                handle = cmsCreateProofingTransform(input.Get(), TYPE_BGR_8, monitor.Get(), TYPE_BGR_8, proof.Get(),
                                                    m_sourceIntent, toMonitor,
                                                    cmsFLAGS_SOFTPROOFING | cmsFLAGS_NOCACHE);
                soft = handle != nullptr;
            }
        }
        // The table version is tried before the general transform, and only if no proofing handle
        // exists.
        if (!handle && m_sourceIntent != INTENT_ABSOLUTE_COLORIMETRIC) {
            auto shaper = std::make_shared<MatrixShaperTransform>();
            if (shaper->Build(input.Get(), monitor.Get())) made = std::move(shaper);
        }
        if (!handle && !made)
            handle = cmsCreateTransform(input.Get(), TYPE_BGR_8, monitor.Get(), TYPE_BGR_8, m_sourceIntent,
                                        cmsFLAGS_NOCACHE);
        if (handle) made = std::make_shared<LcmsDisplayTransform>(handle);
    }
    std::lock_guard lock(m_lock);
    ++m_builds;
    // A null result is stored too, so an unusable profile is not opened again on every paint; a
    // new file stamp or changed settings lead to another attempt.
    m_transforms[key] = {made, soft};
    if (proofed) *proofed = soft;
    return made;
}

bool CLumvueColorManager::GetProfileDescription(const std::wstring& path, std::wstring& text) {
    text.clear();
    std::vector<uint8_t> bytes;
    // The size limit bounds what is read into memory; a file that cannot be read leaves the text
    // empty.
    return ReadProfileFile(path, bytes, kMaxProfileBytes) && ReadProfileDescription(bytes.data(), bytes.size(), text);
}

std::wstring CLumvueColorManager::GetCachedProfilePath(Image& image) {
    CICMCache* cache = Cache();
    return cache ? cache->GetProfilePath(image) : std::wstring();
}

std::wstring CLumvueColorManager::GetCachedProfilePath(ICMProfileImage& image) {
    CICMCache* cache = Cache();
    return cache ? cache->GetProfilePath(image) : std::wstring();
}

std::wstring CLumvueColorManager::GetProfileCacheFolder() {
    CICMCache* cache = Cache();
    return cache ? cache->GetCacheFolder() : std::wstring();
}

// The cache is asked to forget the file first; if it does not know the path, a file of that name
// in the cache folder is deleted. For /other/x.icc that means x.icc in the cache folder, not the
// file at the given path.
bool CLumvueColorManager::RemoveCachedProfile(const std::wstring& path) {
    CICMCache* cache = Cache();
    if (!cache || path.empty()) return false;
    if (cache->ForgetFile(path, true)) return true;
    // A profile named by its file: only its name counts, and only inside the cache folder.
    const size_t slash = path.find_last_of(L'/');
    const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const std::wstring& folder = cache->GetCacheFolder();
    if (name.empty() || name[0] == L'.' || folder.empty()) return false;
    // Folder and name are joined without a separator, so the cache folder has to end in a slash.
    const std::string file = win::WideToUtf8(folder + name);
    struct stat info {};
    // lstat does not follow links, so a link is not a regular file here and is left alone.
    return lstat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && unlink(file.c_str()) == 0;
}

namespace {
std::atomic<ColorOptionsDialogRunner> g_colorOptionsDialog{nullptr};
}  // namespace

void SetColorOptionsDialogRunner(ColorOptionsDialogRunner runner) { g_colorOptionsDialog = runner; }

int CLumvueColorManager::OpenOptionsDialog(wxWindow* parent) {
    // The runner is read once, so the value tested is also the one called even if another thread
    // sets a new one.
    ColorOptionsDialogRunner run = g_colorOptionsDialog;
    if (!run || !m_options || !HasSettings()) return kOptionsDialogCancel;
    bool modified = false;
    return run(parent, m_options, IsCompareManager(), SettingsIndex(), &modified) == kOptionsDialogOK
               ? kOptionsDialogOK
               : kOptionsDialogCancel;
}

bool CLumvueColorManager::IsEnabled() const { return HasSettings() && Settings().enabled; }
bool CLumvueColorManager::IsEnabledAndPreview() const {
    // One copy serves both flags, so they come from the same moment.
    const ColorMgtSettings s = Settings();
    return HasSettings() && s.enabled && s.enabledPreview;
}
// This getter and those below take a fresh copy on each call; code that needs several matching
// values should call Settings once.
int CLumvueColorManager::GetBasicIntent() const { return HasSettings() ? Settings().basicIntent : 0; }
int CLumvueColorManager::GetProofIntent() const { return HasSettings() ? Settings().proofIntent : 0; }
bool CLumvueColorManager::IsProofing() const { return HasSettings() && Settings().proof; }
bool CLumvueColorManager::IsUseEmbedded() const { return HasSettings() && Settings().useEmbedded; }
std::wstring CLumvueColorManager::GetInputProfile() const { return Settings().inputProfile; }
std::wstring CLumvueColorManager::GetMonitorProfile() const { return Settings().monitorProfile; }
std::wstring CLumvueColorManager::GetPrinterProfile() const { return Settings().printerProfile; }
std::wstring CLumvueColorManager::GetProofProfile() const { return Settings().proofProfile; }

// -- CLumvueCompareColorManager --

void CLumvueCompareColorManager::Init(COptions* options, int index) {
    // The base call binds the common settings and chooses a source. An index out of range keeps
    // that binding but turns off the purge, so this object does not empty the profile folder when
    // destroyed.
    CLumvueColorManager::Init(options);
    if (index < 0 || index >= COptions::kColorMgtInstances || !options) {
        m_purge = false;
        return;
    }
    m_index = index;
    // The slot's own settings replace the common ones, and the source must be chosen again because
    // its profile and intent came from the earlier binding.
    BindSettings(options->GetColorMgtOptionsAt(index));
    SetupSourceColorSpace(static_cast<Image*>(nullptr));
}
