// The batch conversion of images from one colour profile to another: in place, beside the source
// under a suffixed name, or into an output folder. Each output is written through the image-
// operation routine, whose temporary beside the target takes the name only when complete, so a
// source that is converted in place is whole until its replacement is. Names that are taken are
// asked about, skipped, replaced or numbered; a name this run has already written, or that a
// source it has not read yet holds, is never replaced, and when every number is taken the file is
// skipped rather than an existing one lost.
//
// Questions go through IBatchQuestions, so the core runs without windows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "BatchClassic/BatchOperation.h"

class CICMCache;
class Image;

// Texts of the colour-profile conversion.
constexpr uint32_t kTextIccAskReadOnly = 4003;
constexpr uint32_t kTextIccReadOnlyMedium = 4050;
constexpr uint32_t kTextIccReadOnlySkipped = 4073;
constexpr uint32_t kTextIccAskOverwrite = 4094;
constexpr uint32_t kTextIccAskOverwriteCaption = 4095;
constexpr uint32_t kTextIccAskReadOnlyCaption = 4136;
constexpr uint32_t kTextIccUnreadable = 4277;
constexpr uint32_t kTextIccSkipped = 4288;
constexpr uint32_t kTextIccSuffix = 4289;
constexpr uint32_t kTextIccNoConvertedImage = 4296;
constexpr uint32_t kTextIccConversionFailed = 4297;
constexpr uint32_t kTextIccFormatUnsupported = 4298;

using IccProgress = BatchPageProgress;

class CBatchIccProfile : public CBatchOperation {
public:
    enum OutputMode : int32_t { kOutputInPlace = 0, kOutputBesideSource = 1, kOutputToFolder = 2 };

    CBatchIccProfile(IBrowser* browser, CDirRefTable* changedItems, CDirRefTable* addedItems,
                     CDirRefTable* removedItems, const std::wstring& helpFileName);
    ~CBatchIccProfile() override;

    // Replaces the stored target profile at the next LoadSettings.
    void SetTargetProfile(const std::wstring& path) { m_presetTarget = path; }

    // Reads the settings under `registryKey` (HKEY_CURRENT_USER) with their defaults; an empty
    // output folder becomes `defaultFolder`. Resets the overwrite answers of an earlier run and
    // makes the profile cache. Relative paths are taken from the first item's folder from now on.
    void LoadSettings(const std::wstring& registryKey, const std::wstring& defaultFolder, CDirRefTable* items);
    bool SaveSettings() const;

    // The target of `source` by the output mode.
    std::wstring GetOutputPath(const std::wstring& source) const;
    // For an existing target: true to write it (possibly under a new name in `target`), false
    // to skip it.
    bool ResolveCollision(std::wstring& target, void* owner);

    // Converts item `index`; true when the converted file was written. Failures are logged.
    bool ProcessItem(int index, const IccProgress& progress, void* owner);

    // The progress routine of a conversion: 0 to stop once the run is cancelled, else 1.
    static int ProgressCallback(const IccProgress& progress, int position, int total) {
        return ReportPageProgress(progress, position, total);
    }

    // The JPEG encoder block in use (the stored one when its size is right); null before
    // LoadSettings.
    const void* GetJpegEncoderSettings() const { return m_jpegSettings.get(); }
    // The same block for the JPEG encoder's dialog to edit, and its store as the default.
    void* GetEncoderParams() const { return m_jpegSettings.get(); }
    bool StoreEncoderParamsIfDefault() const;

    // The settings, in the order of the settings table.
    int32_t ReadEmbeddedProfile = 1;
    int32_t OutputMode = kOutputBesideSource;
    int32_t OverwriteMode = kOverwriteAsk;
    int32_t KeepLastModified = 0;
    int32_t AutoClose = 0;
    int32_t RenderingIntent = 0;
    int32_t SaveDBInfo = 1;
    int32_t SaveMetadata = 1;
    std::wstring OutputFolder;
    std::wstring TargetProfile;
    std::wstring SourceProfile;
    std::wstring RegistryKeyPath;
    int32_t SaveSettingsOnFinish = 0;
    // Pictures of 16 bits a channel are decoded, converted and written at that depth (the frames
    // keep high depths); 0 converts every picture at 8 bits a channel.
    int32_t HighDepth = 1;

private:
    struct ConvertContext;
    static CDIBPtr ConvertImageCallback(void* context, int page);

    std::wstring Resolve(const std::wstring& path) const { return ResolvePath(path); }
    bool WriteProfileItem(const std::wstring& target, const std::wstring& sourceName);

    std::wstring m_presetTarget;
    std::unique_ptr<void, void (*)(void*)> m_jpegSettings;
    std::unique_ptr<CICMCache> m_cache;
};
