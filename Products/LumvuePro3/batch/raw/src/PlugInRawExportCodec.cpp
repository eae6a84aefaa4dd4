/*
 * Carries one picture through decoding, developing, pixel conversion, resizing and encoding, then
 * writes metadata into the encoded file. Decode hangs a Picture on the image's untyped pixel
 * pointer, and the later steps cast it back, so nothing else may be stored there. Develop and
 * ConvertForEncoder replace the bitmap inside that Picture, while Resample builds a separate one
 * and leaves its input usable for further sizes. RewriteExif and EmbedProfile need the path Encode
 * has already written. The long plug-in calls report through ReportStep, which gets the codec
 * itself as context.
 */
#include "BatchRaw/PlugInRawExportCodec.h"

#include <cstdlib>
#include <cstring>

#include "Develop/Resample.h"
#include "ImageDocument/DevelopProcessing.h"
#include "ImageDocument/Image.h"
#include "ImageOps/GeometryOps.h"
#include "ImageOps/OperationNames.h"
#include "ImageSaving/ImageSaver.h"
#include "ImageSaving/MetadataWriter.h"
#include "ImageSaving/SaveAs.h"
#include "Metadata/ExifMetadata.h"
#include "Metadata/MetadataList.h"
#include "PlugIns/PlugInKinds.h"
#include "PlugIns/PlugInManager.h"
#include "Win/TextCodec.h"

namespace {

// What the codec keeps of a decoded picture beside its pixels.
struct Picture {
    // Copies of a RawExportImage share this Picture, so developing or converting one copy changes
    // the bitmap of the others too, but not their width and height.
    CDIBPtr dib;
    IDP_RawInfo raw{};
    bool hasRaw = false;
    float factors[4] = {1, 1, 1, 1};
    std::wstring decoderText;
    std::unique_ptr<ExifMetadata> exif;
};

// The image must come from a successful Decode or Resample: with empty pixels this dereferences
// null. A const image still gives a writable Picture.
Picture& PictureOf(const RawExportImage& image) { return *static_cast<Picture*>(image.pixels.get()); }

constexpr uint16_t kOrientation = 274, kPixelXDimension = 40962, kPixelYDimension = 40963, kResolutionUnit = 296,
                   kXResolution = 282, kYResolution = 283;
constexpr uint16_t kTypeShort = 3, kTypeLong = 4, kTypeRational = 5;

// An entry that exists is returned with the type it has; `type` counts only for a new one. Sorting
// after the insertion keeps the tags ascending, as EXIF directories require.
ExifMetadataItem& Entry(ExifMetadata& table, uint16_t tag, uint16_t type) {
    if (ExifMetadataItem* found = table.FindTag(tag)) return *found;
    auto* item = new ExifMetadataItem(tag, type);
    table.AddEntry(item);
    table.Sort();
    return *item;
}

// A SHORT or LONG entry as the tag already has it (LONG for a new one, the wider of the two).
void SetDimension(ExifMetadata& table, uint16_t tag, int32_t value) {
    // With an existing SHORT entry, 6000 stays a SHORT, while 70000 exceeds 65535 and goes in as a
    // LONG instead of being cut to 4464.
    ExifMetadataItem& entry = Entry(table, tag, kTypeLong);
    if (entry.type == kTypeShort && value <= 0xFFFF)
        entry.SetShort(uint16_t(value));
    else
        entry.SetLong(uint32_t(value));
}

}  // namespace

CPlugInRawExportCodec::CPlugInRawExportCodec(std::wstring registryKey, const CPlugInManager* plugIns)
    : m_registryKey(std::move(registryKey)), m_plugIns(plugIns) {}

// Without a progress function the answer is 1, so the plug-in goes on.
int32_t CPlugInRawExportCodec::ReportStep(void* codec, int32_t position, int32_t range) {
    const StepProgress& progress = static_cast<CPlugInRawExportCodec*>(codec)->m_stepProgress;
    return !progress || progress(position, range) ? 1 : 0;
}

// Looked up at each call, not in the constructor, and it may be null, so callers test it first.
const CPlugInManager* CPlugInRawExportCodec::PlugIns() const { return m_plugIns ? m_plugIns : GetImagePlugInManager(); }

std::wstring CPlugInRawExportCodec::Extension(uint32_t formatId) {
    wchar_t extension[32] = {};
    return PlugIns() && PlugIns()->GetFormatExtension(formatId, extension, 32) ? extension : L"";
}

bool CPlugInRawExportCodec::Decode(const std::wstring& path, RawExportImage& image, std::wstring& error) {
    Image document(path.c_str());
    ImageLoadOptions options;
    // 64 bits per pixel are four channels of 16 bits.
    options.bitsPerPixel = 64;
    options.highBitDepth = 1;
    options.decodeMode = 5;  // with the decoder's RAW information
    options.progress = ReportStep;
    options.progressContext = this;
    if (document.SetCurrentPage(0) < 0 || !document.Decode(options)) {
        error = L"The decoder could not read it.";
        return false;
    }
    // The caller's image is written only after the last check that can fail, so a failed Decode
    // leaves it as it was.
    auto picture = std::make_shared<Picture>();
    picture->dib = document.GetPageBestDIB(document.GetCurrentPage());
    if (picture->dib.IsNull()) {
        error = L"The page has no pixels.";
        return false;
    }
    // Copied by value, like the EXIF clone below, because the document is gone when Decode
    // returns.
    if (const IDP_RawInfo* raw = document.GetRawInfo()) {
        picture->raw = *raw;
        picture->hasRaw = true;
    }
    document.GetDevelopFactors(picture->factors);
    if (const wchar_t* text = document.GetEmbeddedDevelopDefaults()) picture->decoderText = text;
    if (ExifMetadata* exif = document.GetExifMetadata()) {
        picture->exif.reset(exif->Clone());
        image.hasOrientation = exif->FindTag(kOrientation) != nullptr;
    }
    image.width = picture->dib->GetWidth();
    image.height = picture->dib->GetHeight();
    image.pixels = picture;
    return true;
}

bool CPlugInRawExportCodec::Develop(RawExportImage& image, const std::wstring& settings, bool isRaw,
                                    std::wstring& error) {
    Picture& picture = PictureOf(image);
    CDIBPtr developed;
    // The result goes into a bitmap of its own, so a failed develop keeps the decoded one. The
    // size is taken again afterwards because the developed picture may differ from the decoded
    // one.
    ApplyDevelopProcessing(developed, picture.dib, isRaw ? 1 : 0, picture.factors, picture.hasRaw ? &picture.raw : nullptr,
                           picture.decoderText.c_str(), settings.c_str(), ReportStep, this);
    if (developed.IsNull()) {
        error = L"The develop settings could not be applied.";
        return false;
    }
    picture.dib = developed;
    image.width = developed->GetWidth();
    image.height = developed->GetHeight();
    return true;
}

bool CPlugInRawExportCodec::ConvertForEncoder(RawExportImage& image, ProcessingOptions& set, std::wstring& error) {
    // Loaded settings stay in the caller's set, so later files reuse them without another registry
    // read. The last copy of the set to go frees the block.
    if (!set.EncoderParams)
        if (void* block = LoadEncoderSettings(m_registryKey.c_str(), kBatchConvertEncoderParams, set.FormatID,
                                              HKEY_CURRENT_USER))
            set.EncoderParams = EncoderParamsBlock(block, std::free);
    IE_PlugIn* encoder = PlugIns() ? PlugIns()->FindEncoderByFormat(set.FormatID) : nullptr;
    if (!encoder) {
        error = L"No encoder writes the format.";
        return false;
    }
    int32_t formats[30] = {};
    // Goes in as the room in `formats` and comes back as the number of formats.
    int32_t count = 30;
    Picture& picture = PictureOf(image);
    const int current = picture.dib->GetPixelFormat();
    // An encoder that names no formats takes what it is given.
    if (encoder->GetValidPixelFormats(set.FormatID, set.EncoderParams.get(), &count, formats) < 0 || count <= 0)
        return true;
    // The count is capped at the array's size: an encoder reporting 40 formats still has only 30
    // looked at. When no usable format is chosen, the pixels stay as they are and the call
    // succeeds.
    const int chosen = ChooseNearestPixelFormat(current, formats, std::min(count, 30));
    if (chosen == current || chosen <= 0) return true;
    CImagePtr converted;
    ConvertDIBFormat(converted, picture.dib, chosen);
    if (converted.IsNull()) {
        error = L"The pixels could not be converted for the encoder.";
        return false;
    }
    picture.dib = converted;
    return true;
}

bool CPlugInRawExportCodec::Resample(const RawExportImage& image, int32_t width, int32_t height, RawExportImage& out,
                                     std::wstring& error) {
    const Picture& picture = PictureOf(image);
    CResampleParams params;
    params.width = width;
    params.height = height;
    params.method = 5;  // Lanczos, support 3
    CResample resample;
    auto sized = std::make_shared<Picture>();
    sized->dib = resample.Run(picture.dib, params);
    if (sized->dib.IsNull()) {
        error = L"The resampler failed.";
        return false;
    }
    // Only pixels and EXIF data go along. RAW information, develop factors and decoder text stay
    // behind, so developing has to come before resizing.
    if (picture.exif) sized->exif.reset(picture.exif->Clone());
    out.width = sized->dib->GetWidth();
    out.height = sized->dib->GetHeight();
    out.hasOrientation = image.hasOrientation;
    out.pixels = sized;
    return true;
}

int CPlugInRawExportCodec::Encode(const RawExportImage& image, const ProcessingOptions& set, const std::string& path) {
    return EncodeDIB(PictureOf(image).dib, set.FormatID, set.EncoderParams.get(), win::Utf8ToWide(path).c_str(), ReportStep,
                     this);
}

// Fails without an encoder, but a format that does not keep this kind of metadata counts as
// success, since there is nothing to write. Every way out releases the caller's reference; once
// added, the item lives on through the list.
bool CPlugInRawExportCodec::WriteItem(const std::string& path, uint32_t formatId, CMetadataItem* item) {
    // The output is still its temporary file, whose name tells no format: the set's encoder
    // writes the item into it, when its format keeps that kind.
    MetadataKind kind{};
    item->GetType(&kind);
    IE_PlugIn* encoder = PlugIns() ? PlugIns()->FindEncoderByFormat(formatId) : nullptr;
    if (!encoder || !encoder->SupportsMetadata(formatId, kind)) {
        item->Release();
        return !encoder ? false : true;
    }
    auto* list = new CMetadataList;
    list->AddItem(item);
    item->Release();
    const int32_t r = encoder->SetMetadataListW(win::Utf8ToWide(path).c_str(), 0, list, nullptr);
    list->Release();
    return r == 0;
}

bool CPlugInRawExportCodec::RewriteExif(const RawExportImage& image, const std::string& path, uint32_t formatId,
                                        const RawOutputTags& tags) {
    const Picture& picture = PictureOf(image);
    // Works on a clone, so one output's size and resolution do not leak into the next output made
    // from the same picture. A source without EXIF data starts from an empty table.
    std::unique_ptr<ExifMetadata> table(picture.exif ? picture.exif->Clone() : new ExifMetadata);
    // Orientation 1 means that the pixels are stored upright.
    if (tags.resetOrientation) Entry(*table, kOrientation, kTypeShort).SetShort(1);
    SetDimension(*table, kPixelXDimension, tags.width);
    SetDimension(*table, kPixelYDimension, tags.height);
    if (tags.dpi >= 1) {
        // Unit 2 is the inch, so 300 dpi is written as 300/1 in both directions.
        Entry(*table, kResolutionUnit, kTypeShort).SetShort(2);
        Entry(*table, kXResolution, kTypeRational).SetRational(uint32_t(tags.dpi), 1);
        Entry(*table, kYResolution, kTypeRational).SetRational(uint32_t(tags.dpi), 1);
    } else {
        // An output without a resolution of its own carries none, not the source's.
        for (uint16_t tag : {kResolutionUnit, kXResolution, kYResolution}) table->RemoveEntry(tag);
    }
    return WriteItem(path, formatId, new CExifMetadataItem(*table));
}

bool CPlugInRawExportCodec::EmbedProfile(const std::string& path, const ProcessingOptions& set) {
    auto* item = new CFileMetadataItem(md::kColorProfile, std::filesystem::path(win::WideToUtf8(set.ICCProfile)));
    // A profile that yields no data fails here, before the output is touched.
    if (!item->GetData()) {
        item->Release();
        return false;
    }
    return WriteItem(path, set.FormatID, item);
}
