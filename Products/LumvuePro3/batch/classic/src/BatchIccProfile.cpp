#include "BatchClassic/BatchIccProfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "Browser/ImageOperationHelper.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/ICMCache.h"
#include "ImageDocument/Image.h"
#include "ImageDocument/ImageLoadOptions.h"
#include "ImageSaving/MetadataWriter.h"
#include "ImageSaving/SaveAs.h"
#include "Metadata/MetadataKinds.h"
#include "Metadata/MetadataList.h"
#include "PlugInABI/PlugInCommon.h"
#include "Registry/RegistryValues.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kJpegFormat = PI_FORMAT_ID('J', 'P', 'G', 0);
constexpr const wchar_t* kEncoderValue = L"BatchIccEncoderParams";

struct DwordSetting {
    const wchar_t* name;
    int32_t CBatchIccProfile::*member;
    int32_t fallback;
};

constexpr DwordSetting kDwordSettings[] = {
    {L"BatchIccReadProfile", &CBatchIccProfile::ReadEmbeddedProfile, 1},
    {L"BatchIccProfileFileOutput", &CBatchIccProfile::OutputMode, 1},
    {L"BatchIccProfileOverwrite", &CBatchIccProfile::OverwriteMode, 0},
    {L"BatchIccProfileSaveLastModified", &CBatchIccProfile::KeepLastModified, 0},
    {L"BatchIccProfileAutoClose", &CBatchIccProfile::AutoClose, 0},
    {L"BatchIccIntent", &CBatchIccProfile::RenderingIntent, 0},
    {L"BatchIccSaveDBInfo", &CBatchIccProfile::SaveDBInfo, 1},
    {L"BatchIccSaveMetadata", &CBatchIccProfile::SaveMetadata, 1},
};

struct StringSetting {
    const wchar_t* name;
    std::wstring CBatchIccProfile::*member;
};

constexpr StringSetting kStringSettings[] = {
    {L"BatchIccProfileOutputFolder", &CBatchIccProfile::OutputFolder},
    {L"BatchIccProfileTo", &CBatchIccProfile::TargetProfile},
    {L"BatchIccProfileFrom", &CBatchIccProfile::SourceProfile},
};

std::string Narrow(const std::wstring& path) { return win::WideToUtf8(path); }
std::wstring Wide(const fs::path& path) { return win::Utf8ToWide(path.string()); }

std::wstring FolderOf(const std::wstring& path) { return Wide(fs::path(Narrow(path)).parent_path()); }

// The log texts, in English when the language bundle lacks them.
std::wstring LogText(uint32_t id) {
    switch (id) {
    case kTextIccReadOnlyMedium: return BatchText(id, L"The folder is on a read-only medium.");
    case kTextIccUnreadable: return BatchText(id, L"The file could not be read.");
    case kTextIccSkipped: return BatchText(id, L"The file was skipped.");
    case kTextIccNoConvertedImage: return BatchText(id, L"No converted image was made.");
    case kTextIccFormatUnsupported: return BatchText(id, L"The pixel format cannot be converted.");
    default: return BatchText(kTextIccConversionFailed, L"The colour conversion failed.");
    }
}

}  // namespace

struct CBatchIccProfile::ConvertContext {
    CBatchIccProfile* operation;
    const IccProgress* progress;
    Image* image;
    std::wstring source;
    bool cancelled = false;
};

CBatchIccProfile::CBatchIccProfile(IBrowser* browser, CDirRefTable* changedItems, CDirRefTable* addedItems,
                                   CDirRefTable* removedItems, const std::wstring& helpFileName)
    : CBatchOperation(browser, changedItems, addedItems, removedItems, helpFileName),
      m_jpegSettings(nullptr, std::free) {}

CBatchIccProfile::~CBatchIccProfile() = default;

// ---- Settings ------------------------------------------------------------------------------

void CBatchIccProfile::LoadSettings(const std::wstring& registryKey, const std::wstring& defaultFolder,
                                    CDirRefTable* items) {
    SaveSettingsOnFinish = 1;
    // The answers belong to one run; the next starts asking again.
    ClearOverwriteAnswers();
    RegistryKeyPath = registryKey;
    SetItems(items);

    HKEY key = nullptr;
    const bool open = RegOpenKeyExW(HKEY_CURRENT_USER, registryKey.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS;
    for (const DwordSetting& s : kDwordSettings)
        this->*s.member = int32_t(open ? RegReadDword(key, s.name, DWORD(s.fallback)) : DWORD(s.fallback));
    for (const StringSetting& s : kStringSettings) this->*s.member = open ? RegReadString(key, s.name, L"") : L"";
    if (open) RegCloseKey(key);
    if (OutputFolder.empty()) OutputFolder = defaultFolder;

    m_jpegSettings.reset(LoadEncoderSettings(registryKey.c_str(), kEncoderValue, kJpegFormat, HKEY_CURRENT_USER));
    m_cache = std::make_unique<CICMCache>();
    if (!m_presetTarget.empty()) TargetProfile = m_presetTarget;

    // Relative paths name places in the first item's folder. Resolving them here, instead of
    // making that folder the current one, leaves every other thread's paths alone.
    m_baseFolder.clear();
    if (const DirEntryRefCountPtr first = GetItem(0); !first.IsNull()) {
        const std::wstring folder = FolderOf(first->GetPath());
        std::error_code error;
        if (fs::is_directory(Narrow(folder), error)) m_baseFolder = folder;
    }
}

bool CBatchIccProfile::SaveSettings() const {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, RegistryKeyPath.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    bool ok = true;
    for (const DwordSetting& s : kDwordSettings) ok = RegWriteDword(key, s.name, this->*s.member) && ok;
    for (const StringSetting& s : kStringSettings) ok = RegWriteString(key, s.name, this->*s.member) && ok;
    RegCloseKey(key);
    return ok;
}

std::wstring CBatchIccProfile::Resolve(const std::wstring& path) const {
    if (path.empty() || path.front() == L'/' || m_baseFolder.empty()) return path;
    return Wide(fs::path(Narrow(m_baseFolder)) / Narrow(path));
}

// ---- Output names --------------------------------------------------------------------------

std::wstring CBatchIccProfile::GetOutputPath(const std::wstring& source) const {
    switch (OutputMode) {
    case kOutputBesideSource: {
        const auto [stem, extension] = SplitExtension(source);
        return stem + L"_" + BatchText(kTextIccSuffix, L"converted") + extension;
    }
    case kOutputToFolder:
        return Wide(fs::path(Narrow(Resolve(OutputFolder))) / fs::path(Narrow(source)).filename());
    default:
        return source;
    }
}

namespace {
constexpr OverwriteQuestion kOverwriteQuestion{kTextIccAskOverwrite, L"The file %s exists already. Replace it?",
                                               kTextIccAskOverwriteCaption, L"File exists"};
}  // namespace

bool CBatchIccProfile::ResolveCollision(std::wstring& target, void* owner) {
    return ResolveOutputName(target, target, OverwriteMode, kOverwriteQuestion, owner);
}

// ---- Conversion ----------------------------------------------------------------------------

int CBatchIccProfile::ProgressCallback(const IccProgress& progress, int position, int total) {
    if (progress.pump && !progress.pump()) return 0;
    if (progress.setPosition) progress.setPosition(position, total);
    return 1;
}

void CBatchIccProfile::SaveProgress(void* context, void*, int done, int total) {
    auto& convert = *static_cast<ConvertContext*>(context);
    if (!ProgressCallback(*convert.progress, done, total)) convert.cancelled = true;
}

int32_t CBatchIccProfile::DecodeProgress(void* context, int32_t position, int32_t range) {
    auto& convert = *static_cast<ConvertContext*>(context);
    if (!ProgressCallback(*convert.progress, position, range)) convert.cancelled = true;
    return convert.cancelled ? 0 : 1;
}

CDIBPtr CBatchIccProfile::ConvertImageCallback(void* context, int page) {
    auto* convert = static_cast<ConvertContext*>(context);
    if (!convert || !convert->operation || !convert->image || !convert->operation->m_cache) return {};
    CBatchIccProfile& operation = *convert->operation;
    Image& image = *convert->image;
    // A cancel ends the item before its output is complete: the saver drops its temporary.
    if (convert->cancelled || !ProgressCallback(*convert->progress, 0, 100)) {
        convert->cancelled = true;
        return {};
    }
    if (page > 0 && image.SetCurrentPage(page) != 0) return {};
    ImageLoadOptions options;
    options.decodeMode = 2;
    // A picture of 16 bits a channel is converted and written at that depth.
    options.bitsPerPixel = operation.HighDepth ? 64 : 24;
    options.highBitDepth = operation.HighDepth ? 1 : 0;
    options.progress = &DecodeProgress;
    options.progressContext = convert;
    if (!image.Decode(options)) return {};
    const CDIBPtr decoded = operation.HighDepth ? image.GetPageBestDIB(page) : image.GetPageDIB(page);
    if (decoded.IsNull()) return {};

    // A picture that names no profile is taken to be sRGB.
    std::wstring sourceProfile = operation.Resolve(operation.SourceProfile);
    if (sourceProfile.empty()) sourceProfile = operation.m_cache->GetSrgbProfilePath();
    if (operation.ReadEmbeddedProfile) {
        if (const std::wstring embedded = operation.m_cache->GetProfilePath(image); !embedded.empty())
            sourceProfile = embedded;
    }
    CDIBPtr converted;
    const int32_t result = operation.m_cache->ConvertImage(decoded, sourceProfile,
                                                           operation.Resolve(operation.TargetProfile), converted);
    switch (result) {
    case kICMConverted: break;
    case kICMFormatUnsupported:
        operation.AddLogLine(convert->source, LogText(kTextIccFormatUnsupported));
        break;
    case kICMNoOutput:
        operation.AddLogLine(convert->source, LogText(kTextIccNoConvertedImage));
        break;
    default:
        operation.AddLogLine(convert->source, LogText(kTextIccConversionFailed));
        break;
    }
    return result == kICMConverted ? converted : CDIBPtr{};
}

bool CBatchIccProfile::WriteProfileItem(const std::wstring& target, const std::wstring& sourceName) {
    const std::wstring failure = BatchText(kTextIccConversionFailed, L"The colour profile could not be written.");
    const std::string path = Narrow(target);
    struct stat before {};
    const bool known = ::stat(path.c_str(), &before) == 0;
    // A read-only target is made writable for the write, and read-only again afterwards; one
    // that is not the user's cannot be.
    const bool readOnly = known && !(before.st_mode & S_IWUSR);
    if (readOnly && ::chmod(path.c_str(), (before.st_mode & 07777) | S_IWUSR) != 0) {
        AddLogLine(sourceName, failure);
        return false;
    }
    int written = 0;
    // A format that takes no profile keeps the converted pixels only.
    if (CanWriteMetadataKind(target.c_str(), md::kColorProfile) == 1) {
        auto* item = new CFileMetadataItem(md::kColorProfile, Narrow(Resolve(TargetProfile)));
        written = item->Length() > 0 ? WriteMetadataItem(target.c_str(), 0, item, nullptr, nullptr) : -1;
        item->Release();
        if (KeepLastModified && known) {
            const timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
            ::utimensat(AT_FDCWD, path.c_str(), times, 0);
        }
    }
    if (readOnly) ::chmod(path.c_str(), before.st_mode & 07777);
    if (written != 0) {
        AddLogLine(sourceName, failure);
        return false;
    }
    return true;
}

bool CBatchIccProfile::ProcessItem(int index, const IccProgress& progress, void* owner) {
    const DirEntryRefCountPtr item = GetItem(index);
    if (item.IsNull()) return false;
    const std::wstring source = item->GetPath();
    std::wstring target = GetOutputPath(source);

    if (TargetProfile.empty()) {
        AddLogLine(source, L"No target colour profile is chosen.");
        return false;
    }
    RunFiles().MarkRead(source);
    if (OutputMode != kOutputInPlace) {
        if (!ResolveOutputName(source, target, OverwriteMode, kOverwriteQuestion, owner)) {
            AddLogLine(source, LogText(kTextIccSkipped));
            return false;
        }
    } else {
        struct stat facts {};
        if (::stat(Narrow(source).c_str(), &facts) == 0 && !(facts.st_mode & S_IWUSR) &&
            !MayReplaceReadOnly(source, owner))
            return false;
    }

    Image image(source.c_str());
    if (image.GetFormatID() == 0) {
        AddLogLine(source, LogText(kTextIccUnreadable));
        return false;
    }
    image.ReadAllPageInfo();
    const int pageCount = std::max(1, image.GetPageCount());
    const void* encoder = image.GetFormatID() == kJpegFormat ? m_jpegSettings.get() : nullptr;
    m_cache->SetProfiles(Resolve(SourceProfile), Resolve(TargetProfile), RenderingIntent, true, ReadEmbeddedProfile != 0);

    ConvertContext context{this, &progress, &image, source};
    std::wstring errorText, finalPath;
    int existed = 0;
    const size_t logBefore = Log.size();
    const bool saved = CImageOperationHelper().SaveImageToFile(
        item, source, target, &image, pageCount, KeepLastModified != 0, SaveMetadata != 0, encoder, AddedItems,
        ChangedItems, Browser, &ConvertImageCallback, &context, &SaveProgress, &context, errorText, finalPath, existed,
        false);
    if (!saved) {
        if (context.cancelled) return false;
        if (IsOnCDROM(FolderOf(target)))
            AddLogLine(source, LogText(kTextIccReadOnlyMedium));
        else if (!errorText.empty())
            AddLogLine(source, errorText);
        else if (Log.size() == logBefore)
            AddLogLine(source, LogText(kTextIccUnreadable));
        return false;
    }

    // The cache must not hand out the profile it knew for the file before.
    m_cache->ForgetFile(finalPath, true);
    RunFiles().Claim(finalPath);
    OutputPaths.push_back(finalPath);
    WriteProfileItem(finalPath, source);
    if (DataManager) {
        CImageOperationHelper::UpdateCatalogForOutput(item, finalPath, SaveDBInfo != 0, DataManager);
        if (const DirEntryRefCountPtr output = DataManager->GetDirEntry(finalPath); !output.IsNull())
            CatalogOutputFile(output, true, true);
    }
    return true;
}
