// The export run's codec in the program: the image plug-ins decode at full size and 16 bits per
// channel with the RAW information, the develop pipeline develops, the encoder's pixel formats
// decide the conversion, the Lanczos resampler sizes, the encoders write, and the metadata
// writer rewrites the outputs' EXIF data (the source's, with Orientation, pixel size and
// resolution set) and embeds the colour profile.
#pragma once

#include "BatchRaw/RawExportRun.h"

class CPlugInManager;

class CPlugInRawExportCodec : public IRawExportCodec {
public:
    // `registryKey`: where the encoder settings "BatchConvertEncoderParams" are kept.
    explicit CPlugInRawExportCodec(std::wstring registryKey, const CPlugInManager* plugIns = nullptr);

    void SetStepProgress(StepProgress progress) override { m_stepProgress = std::move(progress); }
    std::wstring Extension(uint32_t formatId) override;
    bool Decode(const std::wstring& path, RawExportImage& image, std::wstring& error) override;
    bool Develop(RawExportImage& image, const std::wstring& settings, bool isRaw, std::wstring& error) override;
    bool ConvertForEncoder(RawExportImage& image, ProcessingOptions& set, std::wstring& error) override;
    bool Resample(const RawExportImage& image, int32_t width, int32_t height, RawExportImage& out,
                  std::wstring& error) override;
    int Encode(const RawExportImage& image, const ProcessingOptions& set, const std::string& path) override;
    bool RewriteExif(const RawExportImage& image, const std::string& path, uint32_t formatId,
                     const RawOutputTags& tags) override;

private:
    // Writes `item` (whose reference it takes) into the output through the format's encoder.
    bool WriteItem(const std::string& path, uint32_t formatId, class CMetadataItem* item);

public:
    bool EmbedProfile(const std::string& path, const ProcessingOptions& set) override;

private:
    const CPlugInManager* PlugIns() const;
    // The plug-ins' progress callback over the step progress; 0 asks the plug-in to stop.
    static int32_t ReportStep(void* codec, int32_t position, int32_t range);

    std::wstring m_registryKey;
    const CPlugInManager* m_plugIns;
    StepProgress m_stepProgress;
};
