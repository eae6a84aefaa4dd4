#include "Browser/Rotate.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <utility>

#include "Browser/ImageOperationHelper.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/MetadataField.h"
#include "Data/MetadataHandler.h"
#include "Data/MetadataValue.h"
#include "Data/Originals.h"
#include "Develop/FreeAngleRotate.h"
#include "Foundation/ResourceModule.h"
#include "ImageDocument/Image.h"
#include "ImageOps/GeometryOps.h"
#include "ImageSaving/ImageSaver.h"
#include "ImageSaving/MetadataWriter.h"
#include "ImageSaving/TargetWriter.h"
#include "Metadata/ExifMetadata.h"
#include "Metadata/MetadataList.h"
#include "PlugIns/PlugInKinds.h"
#include "PlugIns/PlugInManager.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"

namespace {

constexpr uint32_t kJpegFormat = PI_FORMAT_ID('J', 'P', 'G', 0);
constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kSoftwareTag = 0x0131;
constexpr uint16_t kDateTimeTag = 0x0132;
constexpr uint16_t kSubSecTimeTag = 0x9290;
constexpr uint16_t kPixelXTag = 0xA002;
constexpr uint16_t kPixelYTag = 0xA003;
constexpr uint16_t kAsciiType = 2;

// The plug-ins' transform code: 5, 6, 7 for a quarter, half and three-quarter turn; 0 leaves
// the picture as it is. Whole turns count off first, so 450 turns as 90 does (as the decoding
// path turns it).
int32_t TransformCode(unsigned angle) {
    switch (angle % 360) {
        case 90: return 5;
        case 180: return 6;
        case 270: return 7;
        default: return 0;
    }
}

// The file's EXIF orientation; 1 without one.
int32_t StoredOrientation(Image& image) {
    int32_t orientation = 1;
    if (const std::unique_ptr<ExifMetadata> table{image.CopyExifMetadata(-1)})
        if (const ExifMetadataItem* o = table->FindTag(kOrientationTag)) o->GetInt(orientation);
    return orientation;
}

void SetAscii(ExifMetadata& table, uint16_t tag, const std::string& text) {
    if (ExifMetadataItem* entry = table.FindTag(tag)) {
        entry->SetType(tag, kAsciiType, uint32_t(text.size()));
        entry->SetText(text.c_str());
        return;
    }
    table.AddEntry(new ExifMetadataItem(tag, kAsciiType, text.c_str(), -1));
    table.Sort();
}

// A size as one SHORT where it fits (as the tags are mostly written), else as a LONG, so that
// a wide picture never gets a wrapped number.
void SetDimension(ExifMetadataItem& entry, int value) {
    if (value <= 0xFFFF) entry.SetShort(uint16_t(value));
    else entry.SetLong(uint32_t(value));
}

// Everything one rotation holds, released in one place on every way out.
struct Rotation {
    std::unique_ptr<Image> image;
    CImageSaver saver;
    saving::TargetWriter lossless;
    CPendingFieldValues fields;
};

// The lossless transform of the file into `out` by every loaded encoder plug-in that offers one.
// 1 done, 0 no plug-in offers it, -1 one failed.
int TransformLosslessly(const std::wstring& path, const std::wstring& target, int32_t code,
                        saving::TargetWriter& out, PI_ProgressCallback progress, void* context,
                        std::wstring* errorText = nullptr) {
    CPlugInManager* manager = GetImagePlugInManager();
    if (!manager) return 0;
    Table<IE_PlugIn, IE_PlugIn*> encoders;
    manager->GetEncoderPlugIns(encoders, 0);
    int done = 0;
    for (int i = 0; i < encoders.GetCount(); ++i) {
        IE_PlugIn* encoder = encoders.GetAt(i);
        if (!encoder || !encoder->IsLoaded() || !encoder->HasJpegTransform()) continue;
        if (!out.IsOpen() && !out.Open(target)) return -1;
        // The plug-in writes the temporary file in place through its descriptor (also when it runs
        // in a worker process); a crash of the worker is a failure like any other.
        wchar_t error[IEP_JPEGTRANS_ERROR_UNITS] = {};
        if (encoder->JPEGTrans(path.c_str(), out.EncoderPath().c_str(), code, progress, context, error) <= 0) {
            if (errorText) *errorText = error;
            out.Discard();
            return -1;
        }
        done = 1;
    }
    return done;
}

// One page decoded, turned and handed to the saver (opened on the first page).
bool RotatePage(Rotation& r, const std::wstring& path, int page, unsigned angle, uint32_t fillColor,
                PI_ProgressCallback progress, void* context, int keepHighBitDepth) {
    Image& image = *r.image;
    ImageLoadOptions options;
    options.decodeMode = 2;
    options.progress = progress;
    options.progressContext = context;
    options.bitsPerPixel = keepHighBitDepth ? 64 : 24;
    options.highBitDepth = keepHighBitDepth ? 1 : 0;
    if (!image.Decode(options)) return false;
    if (page == 0 && r.saver.Open(image.GetFormatID(), path.c_str()) != 0) return false;
    CDIBPtr source = image.GetPage16BitDIB(-1);
    if (source.IsNull()) source = image.GetPageDIB(-1);
    if (source.IsNull()) return false;

    CDIBPtr turned;
    const unsigned turn = angle % 360;
    if (turn == 0) {
        turned = source;
    } else if (turn % 90 == 0) {
        CImagePtr result;
        turned = RotateDIB(result, source, int(turn), progress, context).GetDIB();
    } else {
        CFreeAngleRotateParams params;
        params.angle = double(angle);
        params.interpolation = 2;
        params.background = fillColor;
        params.progressFunc = progress;
        params.progressData = context;
        CFreeAngleRotate filter;
        turned = filter.Run(source, params);
    }
    if (turned.IsNull()) return false;

    IEP_PageW record{};
    record.header = turned->GetBitmapInfo();
    record.bits = turned->GetBits();
    record.pixelFormat = turned->GetPixelFormat();
    CMetadataList* metadata = image.GetPageMetadata(page);
    if (metadata) {
        record.flags |= IEP_PAGE_METADATA;
        record.metadata = metadata;
        if (const ExifRawEntry* raw = FindExifMetadata(metadata)) {
            ExifMetadata copy(raw);
            CRotate::UpdateExif(copy, turned->GetWidth(), turned->GetHeight(), r.fields);
            auto* item = new CExifMetadataItem(copy);
            metadata->AddItem(item);
            item->Release();
        }
    }
    const int written = r.saver.WritePage(page, 1, &record, nullptr, progress, context, 1);
    if (metadata) metadata->Release();
    return written == 0;
}

// After a lossless transform: the EXIF update goes into the temporary file, which then replaces
// the file in one rename (the kept original taken just before). `modified` is the time the
// result gets (null: an existing result's own with `keepTime`).
bool FinishLossless(Rotation& r, const std::wstring& path, COriginalsController* originals, bool updateExif = true,
                    bool keepTime = true, const timespec* modified = nullptr) {
    std::unique_ptr<ExifMetadata> table(r.image->CopyExifMetadata(-1));
    if (!table) table = std::make_unique<ExifMetadata>();
    int width = 0, height = 0;
    {
        const std::unique_ptr<Image> rotated = r.lossless.OpenDocument();
        if (rotated && rotated->ReadAllPageInfo() == 0) {
            width = rotated->GetWidth(0);
            height = rotated->GetHeight(0);
            // The file still carries the old orientation, by which the decoder gives the size
            // turned upright when "ExifRotate" is on; the tags describe the stored picture, which
            // is upright from now on.
            int32_t orientation = 1;
            if (const ExifMetadataItem* o = table->FindTag(kOrientationTag)) o->GetInt(orientation);
            if (orientation >= 5 && orientation <= 8 && CImageOperationHelper::IsExifRotateOn())
                std::swap(width, height);
        }
    }
    CRotate::UpdateExif(*table, width, height, r.fields);
    CRotate::StampExif(*table, r.fields);
    // A file left rotated with its old orientation would show turned twice: a failed update
    // fails the rotation, and the file stays as it was.
    if (updateExif && WriteExifMetadataToTarget(r.lossless, kJpegFormat, 0, *table) != 0) return false;
    if (originals && !originals->BeforeFileChange(path, false)) return false;
    if (!r.lossless.Commit(keepTime, modified, true)) return false;
    if (originals) originals->AfterFileChange(path);
    return true;
}

}  // namespace

void CPendingFieldValues::ApplyTo(const DirEntryRefCountPtr& item) const {
    if (item.IsNull()) return;
    CDataManager* manager = item->GetDataManager();
    CMetadataHandler* handler = manager ? manager->GetMetadataHandler() : nullptr;
    if (!handler) return;
    for (const Value& v : values_) {
        const MetadataField* field = handler->GetField(v.field);
        if (!field) continue;
        MetadataValue value;
        bool set = false;
        switch (v.kind) {
            case Kind::Text:
                // A text field takes the text itself, a list field the lookup item of that name.
                set = field->GetKind() == MetadataField::kText || field->GetKind() == MetadataField::kText2
                          ? value.SetString(field, v.text)
                          : value.SetFromText(field, v.text) && !value.IsEmpty();
                break;
            case Kind::Int: set = value.SetInt(field, int32_t(uint32_t(v.number))); break;
            case Kind::Int64: set = value.SetInt64(field, uint32_t(v.number), uint32_t(v.number >> 32)); break;
        }
        if (set) item->SetMetadataValue(v.field, value, 1, false);
    }
}

void CRotate::UpdateExif(ExifMetadata& table, int width, int height, CPendingFieldValues& fields) {
    if (ExifMetadataItem* orientation = table.FindTag(kOrientationTag)) {
        orientation->SetShort(uint16_t(1));
        fields.SetText(kOrientationField, L"1");
    }
    ExifMetadataItem* x = table.FindTag(kPixelXTag);
    ExifMetadataItem* y = table.FindTag(kPixelYTag);
    if (width > 0 && height > 0 && x && y) {
        SetDimension(*x, width);
        SetDimension(*y, height);
        fields.SetInt(kWidthField, width);
        fields.SetInt(kHeightField, height);
    }
}

void CRotate::StampExif(ExifMetadata& table, CPendingFieldValues& fields) {
    std::wstring software = LoadResourceString(nullptr, kSoftwareTextID);
    if (software.empty()) software = L"Lumvue Pro";
    std::string narrow;
    for (wchar_t c : software) narrow += c < 0x80 ? char(c) : '?';
    SetAscii(table, kSoftwareTag, narrow);
    fields.SetText(kSoftwareField, software);

    SYSTEMTIME now{};
    GetLocalTime(&now);
    char text[32];
    std::snprintf(text, sizeof text, "%04hu:%02hu:%02hu %02hu:%02hu:%02hu", now.wYear, now.wMonth, now.wDay,
                  now.wHour, now.wMinute, now.wSecond);
    SetAscii(table, kDateTimeTag, text);
    FILETIME local{};
    // The catalog keeps the local time itself as a file time (no change of time zone).
    if (SystemTimeToFileTime(&now, &local)) fields.SetInt64(kDateTimeField, FileTimeToU64(local));
    std::snprintf(text, sizeof text, "%d", int(now.wMilliseconds));
    SetAscii(table, kSubSecTimeTag, text);
    fields.SetText(kSubSecTimeField, std::wstring(text, text + std::char_traits<char>::length(text)));
}

int32_t CRotate::UprightTransformCode(int32_t orientation) {
    // Orientation 2 is mirrored, 3 upside down, 4 mirrored upside down, 5 transposed, 6 turned a
    // quarter left (it shows after a quarter right), 7 transversed, 8 turned a quarter right.
    static constexpr int32_t kCodes[9] = {0, 0, 1, 6, 2, 3, 5, 4, 7};
    return orientation >= 0 && orientation <= 8 ? kCodes[orientation] : 0;
}

int CRotate::RotateFile(DirEntryRefCountPtr item, unsigned angle, uint32_t fillColor, int allowLossless,
                        PI_ProgressCallback progress, void* context, int keepHighBitDepth, int keepOriginal) {
    if (item.IsNull()) return 0;
    const std::wstring path = item->GetPath();
    const size_t slash = path.rfind(L'/');
    if (slash == std::wstring::npos || slash + 1 == path.size()) return 0;  // no parent folder

    Rotation r;
    r.image = std::make_unique<Image>(path.c_str());
    if (r.image->ReadAllPageInfo() != 0) return 0;
    std::unique_ptr<COriginalsController> originals;
    if (keepOriginal) originals = std::make_unique<COriginalsController>(item->GetDataManager());

    bool lossless = false;
    const int pages = r.image->GetPageCount();
    for (int page = 0; page < pages; ++page) {
        if (r.image->SetCurrentPage(page) < 0) return 0;
        if (allowLossless && r.image->GetFormatID() == kJpegFormat && angle % 90 == 0) {
            // A turn of 0 brings the picture upright by its orientation: the transform that
            // orientation asks for, not a copy (which would leave it on its side once the
            // orientation is reset).
            const int32_t code = angle % 360 == 0 ? CRotate::UprightTransformCode(StoredOrientation(*r.image)) : TransformCode(angle);
            const int done = TransformLosslessly(path, path, code, r.lossless, progress, context);
            if (done < 0) return 0;
            if (done > 0) {
                lossless = true;
                break;
            }
        }
        if (!RotatePage(r, path, page, angle, fillColor, progress, context, keepHighBitDepth)) return 0;
    }
    if (lossless) {
        if (!FinishLossless(r, path, originals.get())) return 0;
    } else if (pages <= 0 || r.saver.Close(progress, context, 0, originals.get(), 0) != 0) {
        return 0;
    }
    r.fields.ApplyTo(item);
    return 1;
}

int CRotate::TransformFile(DirEntryRefCountPtr item, int32_t code, int force, const TransformTarget& target,
                           PI_ProgressCallback progress, void* context, std::wstring* errorText) {
    if (item.IsNull() || code < 1 || code > 7) return 0;
    const std::wstring path = item->GetPath();
    const std::wstring result = target.path.empty() ? path : target.path;
    Rotation r;
    r.image = std::make_unique<Image>(path.c_str());
    if (r.image->GetFormatID() != kJpegFormat) return -1;
    if (r.image->ReadAllPageInfo() != 0 || r.image->GetPageCount() <= 0) return 0;
    // Edge blocks that are not whole move only by being trimmed: that is the user's choice.
    if (!force && (r.image->GetWidth(0) % 16 != 0 || r.image->GetHeight(0) % 16 != 0)) return -1;

    // The result is the source when both name one file, whatever the spelling of the names.
    struct stat source {}, existing {};
    if (::stat(win::WideToUtf8(path).c_str(), &source) != 0) return 0;
    const bool exists = ::stat(win::WideToUtf8(result).c_str(), &existing) == 0;
    const bool inPlace = exists && existing.st_dev == source.st_dev && existing.st_ino == source.st_ino;
    std::unique_ptr<COriginalsController> originals;
    if (inPlace && target.keepOriginal) originals = std::make_unique<COriginalsController>(item->GetDataManager());

    const int done = TransformLosslessly(path, result, code, r.lossless, progress, context, errorText);
    if (done == 0) return -1;
    if (done < 0) return 0;
    // The source's time on the result when it is to be kept; an existing result keeps its own
    // otherwise only when it is the source itself.
    const timespec* modified = target.keepTime ? &source.st_mtim : nullptr;
    if (!FinishLossless(r, path, originals.get(), target.saveMetadata, false, modified)) {
        r.lossless.Discard();
        return 0;
    }
    // A read-only source gives a read-only result.
    if (!inPlace && !(source.st_mode & S_IWUSR)) {
        const std::string narrow = win::WideToUtf8(result);
        struct stat written {};
        if (::stat(narrow.c_str(), &written) == 0) ::chmod(narrow.c_str(), written.st_mode & 07777 & ~mode_t(0222));
    }
    if (inPlace) r.fields.ApplyTo(item);
    return 1;
}
