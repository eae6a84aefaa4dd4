/*
 * Converts the colours of the listed pictures to a target profile and stores that profile in the
 * results. ProcessItem settles the output path, sets the profiles in the colour cache and calls
 * SaveOutput, which draws its pages from ConvertImageCallback; afterwards WriteProfileItem puts
 * the profile into the saved file and the catalogue is told. LoadSettings creates the cache, so it
 * has to run before the first ProcessItem.
 */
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

constexpr const wchar_t* kEncoderValue = L"BatchIccEncoderParams";

using DwordSetting = BatchDwordSetting<CBatchIccProfile>;
// A row here is enough for LoadSettings to read a setting and SaveSettings to write it; text
// settings have their own table below.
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

// Text settings carry no fallback. LoadSettings replaces an empty output folder itself, and an
// empty target profile stops ProcessItem.
constexpr StringSetting kStringSettings[] = {
    {L"BatchIccProfileOutputFolder", &CBatchIccProfile::OutputFolder},
    {L"BatchIccProfileTo", &CBatchIccProfile::TargetProfile},
    {L"BatchIccProfileFrom", &CBatchIccProfile::SourceProfile},
};

std::string Narrow(const std::wstring& path) { return win::WideToUtf8(path); }
std::wstring Wide(const fs::path& path) { return win::Utf8ToWide(path.string()); }


// The log texts, in English when the language bundle lacks them.
std::wstring LogText(uint32_t id) {
    switch (id) {
    case kTextIccUnreadable: return BatchText(id, L"The file could not be read.");
    case kTextIccSkipped: return BatchText(id, L"The file was skipped.");
    case kTextIccNoConvertedImage: return BatchText(id, L"No converted image was made.");
    case kTextIccFormatUnsupported: return BatchText(id, L"The pixel format cannot be converted.");
    default: return BatchText(kTextIccConversionFailed, L"The colour conversion failed.");
    }
}

}  // namespace

// Carries to the static callback what it cannot reach otherwise. The pointers own nothing and have
// no initial value, so ProcessItem sets both before SaveOutput runs.
struct CBatchIccProfile::ConvertContext : BatchPageWork {
    CBatchIccProfile* operation;
    Image* image;
    std::wstring source;
};

// The encoder block is released with std::free, so whatever is put into m_jpegSettings must come
// from the malloc family. It is null until LoadSettings fills it.
CBatchIccProfile::CBatchIccProfile(IBrowser* browser, CDirRefTable* changedItems, CDirRefTable* addedItems,
                                   CDirRefTable* removedItems, const std::wstring& helpFileName)
    : CBatchOperation(browser, changedItems, addedItems, removedItems, helpFileName),
      m_jpegSettings(nullptr, std::free) {}

CBatchIccProfile::~CBatchIccProfile() = default;

// ---- Settings ------------------------------------------------------------------------------

bool CBatchIccProfile::StoreEncoderParamsIfDefault() const {
    return CBatchOperation::StoreEncoderParamsIfDefault(RegistryKeyPath, kEncoderValue, kJpegFormat, m_jpegSettings.get());
}

void CBatchIccProfile::LoadSettings(const std::wstring& registryKey, const std::wstring& defaultFolder,
                                    CDirRefTable* items) {
    SaveSettingsOnFinish = 1;
    RegistryKeyPath = registryKey;
    {
        const CBatchSettingsKey key = BeginLoadSettings(registryKey, items);
        ReadDwordSettings(key.get(), *this, kDwordSettings);
        for (const StringSetting& s : kStringSettings) this->*s.member = key.ReadString(s.name);
    }
    if (OutputFolder.empty()) OutputFolder = defaultFolder;

    m_jpegSettings.reset(LoadEncoderSettings(registryKey.c_str(), kEncoderValue, kJpegFormat, HKEY_CURRENT_USER));
    // A new cache with each load, so no profile remembered from an earlier run is used again.
    m_cache = std::make_unique<CICMCache>();
    // A preset target wins over the stored one, which is why it is applied after the registry has
    // been read.
    if (!m_presetTarget.empty()) TargetProfile = m_presetTarget;

    TakeBaseFolder();
}

bool CBatchIccProfile::SaveSettings() const {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, RegistryKeyPath.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    // The writes go on after a failure, and one failure is enough to return false.
    bool ok = WriteDwordSettings(key, *this, kDwordSettings);
    for (const StringSetting& s : kStringSettings) ok = RegWriteString(key, s.name, this->*s.member) && ok;
    RegCloseKey(key);
    return ok;
}

// ---- Output names --------------------------------------------------------------------------

std::wstring CBatchIccProfile::GetOutputPath(const std::wstring& source) const {
    // With the English text, "cat.jpg" beside its source becomes "cat_converted.jpg"; the suffix
    // follows the language bundle. In a folder the file name is kept, and other modes return the
    // source path itself, which means writing in place.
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

CDIBPtr CBatchIccProfile::ConvertImageCallback(void* context, int page) {
    // The save hands back the work it was given.
    auto* convert = context ? static_cast<ConvertContext*>(static_cast<BatchPageWork*>(context)) : nullptr;
    // Without a cache there is nothing to convert with, so a run before LoadSettings gives no
    // pages.
    if (!convert || !convert->operation || !convert->image || !convert->operation->m_cache) return {};
    CBatchIccProfile& operation = *convert->operation;
    Image& image = *convert->image;
    // A cancel ends the item before its output is complete: the saver drops its temporary.
    if (!convert->GoOn()) return {};
    // A picture of 16 bits a channel is converted and written at that depth.
    const CDIBPtr decoded = DecodePage(image, page, *convert, operation.HighDepth != 0);
    if (decoded.IsNull()) return {};

    // A picture that names no profile is taken to be sRGB.
    std::wstring sourceProfile = operation.Resolve(operation.SourceProfile);
    // The source profile is chosen in three steps: the picture's own one if reading it is switched
    // on and it has one, then the profile from the settings, then sRGB. The fallback is settled
    // first and the embedded profile replaces it.
    if (sourceProfile.empty()) sourceProfile = operation.m_cache->GetSrgbProfilePath();
    if (operation.ReadEmbeddedProfile) {
        if (const std::wstring embedded = operation.m_cache->GetProfilePath(image); !embedded.empty())
            sourceProfile = embedded;
    }
    CDIBPtr converted;
    const int32_t result = operation.m_cache->ConvertImage(decoded, sourceProfile,
                                                           operation.Resolve(operation.TargetProfile), converted);
    // Each failure gets a log line under the source's name, here and not in ProcessItem, which
    // sees only that the save failed.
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
    // Whatever the cache left in the picture is handed on only with kICMConverted; an empty
    // picture tells the save that there is no page.
    return result == kICMConverted ? converted : CDIBPtr{};
}

// Works on the finished file, after its pixels have been saved. Returns true also for a format
// that cannot hold a profile, because written then stays 0.
bool CBatchIccProfile::WriteProfileItem(const std::wstring& target, const std::wstring& sourceName) {
    const std::wstring failure = BatchText(kTextIccConversionFailed, L"The colour profile could not be written.");
    const std::string path = Narrow(target);
    struct stat before {};
    // Taken before the file is touched: the mode and the time found here are what is put back at
    // the end.
    const bool known = ::stat(path.c_str(), &before) == 0;
    // A read-only target is made writable for the write, and read-only again afterwards; one
    // that is not the user's cannot be.
    const bool readOnly = known && !(before.st_mode & S_IWUSR);
    // The mask 07777 strips the file type from the mode: 0100444 becomes 0444, and with the
    // owner's write bit 0644.
    if (readOnly && ::chmod(path.c_str(), (before.st_mode & 07777) | S_IWUSR) != 0) {
        AddLogLine(sourceName, failure);
        return false;
    }
    int written = 0;
    // A format that takes no profile keeps the converted pixels only.
    if (CanWriteMetadataKind(target.c_str(), md::kColorProfile) == 1) {
        // The item is counted by reference, so it is let go with Release and not deleted. An item
        // without content, as from a profile that could not be read, counts as a failure and is
        // not written.
        auto* item = new CFileMetadataItem(md::kColorProfile, Narrow(Resolve(TargetProfile)));
        written = item->Length() > 0 ? WriteMetadataItem(target.c_str(), 0, item, nullptr, nullptr) : -1;
        item->Release();
        // Writing the profile sets a new time on the file, so the one from before is put back
        // afterwards.
        if (KeepLastModified && known) {
            const timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
            ::utimensat(AT_FDCWD, path.c_str(), times, 0);
        }
    }
    // Comes before the result is checked, so that the file is read-only again after a failed write
    // too.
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

    // Checked before the output name is settled, so nobody is asked about replacing a file when no
    // conversion can follow.
    if (TargetProfile.empty()) {
        AddLogLine(source, L"No target colour profile is chosen.");
        return false;
    }
    if (!MayWriteOutput(source, target, OutputMode == kOutputInPlace, OverwriteMode, kOverwriteQuestion,
                        LogText(kTextIccSkipped), owner))
        return false;

    Image image(source.c_str());
    if (image.GetFormatID() == 0) {
        AddLogLine(source, LogText(kTextIccUnreadable));
        return false;
    }
    image.ReadAllPageInfo();
    // Has to precede SaveOutput: the callback passes ConvertImage the profiles but not the
    // rendering intent, which reaches the cache only here.
    m_cache->SetProfiles(Resolve(SourceProfile), Resolve(TargetProfile), RenderingIntent, true, ReadEmbeddedProfile != 0);

    // The context and the image it points to live on this stack frame, so they are valid for the
    // callback only while SaveOutput runs.
    ConvertContext context;
    context.progress = &progress;
    context.operation = this;
    context.image = &image;
    context.source = source;
    BatchOutputSave save;
    save.keepTime = KeepLastModified != 0;
    save.saveMetadata = SaveMetadata != 0;
    // The stored block holds settings for JPEG, so a source of another format is saved with none.
    save.encoderParams = image.GetFormatID() == kJpegFormat ? m_jpegSettings.get() : nullptr;
    save.failedText = LogText(kTextIccUnreadable);
    std::wstring finalPath;
    if (!SaveOutput(item, target, image, &ConvertImageCallback, context, save, finalPath)) return false;

    // The cache must not hand out the profile it knew for the file before.
    m_cache->ForgetFile(finalPath, true);
    // The result is not looked at: a failure has already written its log line, and the item counts
    // as converted since its pixels are saved.
    WriteProfileItem(finalPath, source);
    // Comes last, so that the catalogue is told of the file once its profile, time and mode are
    // settled.
    CatalogOutput(item, finalPath, SaveDBInfo != 0);
    return true;
}
