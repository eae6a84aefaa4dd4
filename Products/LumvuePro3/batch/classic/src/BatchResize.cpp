#include "BatchClassic/BatchResize.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "AlphaPlane.h"
#include "Browser/ImageOperationHelper.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Develop/Resample.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "ImageLib/PixelFormat.h"
#include "ImageDocument/ImageLoadOptions.h"
#include "ImageSaving/MetadataWriter.h"
#include "ImageSaving/SaveAs.h"
#include "PlugInABI/PlugInCommon.h"
#include "Registry/RegistryValues.h"
#include "Win/MulDiv.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

using DwordSetting = BatchDwordSetting<CBatchResize>;
// The unit that was never chosen reads as this and is then the locale's.
constexpr int32_t kUnitOfLocale = 65535;

constexpr DwordSetting kDwordSettings[] = {
    {L"BatchResizebAspectRatio", &CBatchResize::bAspectRatio, 1},
    {L"BatchResizebAspectRatioForActual", &CBatchResize::bAspectRatioForActual, 1},
    {L"BatchResizeActualResolution", &CBatchResize::ActualResolution, 3},
    {L"BatchResizeActualUnit", &CBatchResize::ActualUnit, kUnitOfLocale},
    {L"BatchResizeAspectRatio", &CBatchResize::AspectRatio, CBatchResize::kFitInside},
    {L"BatchResizeAspectRatioForActual", &CBatchResize::AspectRatioForActual, CBatchResize::kFitInside},
    {L"BatchResizeResize", &CBatchResize::Resize, CBatchResize::kAlways},
    {L"BatchResizePercentageApplyTo", &CBatchResize::PercentageApplyTo, CBatchResize::kBoth},
    {L"BatchResizePercent", &CBatchResize::Percent, 50},
    {L"BatchResizePixelHeight", &CBatchResize::PixelHeight, 600},
    {L"BatchResizePixelWidth", &CBatchResize::PixelWidth, 800},
    {L"BatchResizeOperation", &CBatchResize::Operation, CBatchResize::kPixels},
    {L"BatchResizeFileOutput", &CBatchResize::FileOutput, CBatchResize::kBesideOriginal},
    {L"BatchResizeOverwrite", &CBatchResize::Overwrite, CBatchOperation::kOverwriteAsk},
    {L"BatchResizeSaveLastModified", &CBatchResize::SaveLastModified, 0},
    {L"BatchResizeAutoClose", &CBatchResize::AutoClose, 0},
    {L"BatchResizeSaveDBInfo", &CBatchResize::SaveDBInfo, 1},
    {L"BatchResizeSaveMetadata", &CBatchResize::SaveMetadata, 1},
};
struct DoubleSetting {
    const wchar_t* name;
    double CBatchResize::*member;
    double fallback;
};
constexpr DoubleSetting kDoubleSettings[] = {
    {L"BatchResizeActualHeight", &CBatchResize::ActualHeight, 4.0},
    {L"BatchResizeActualWidth", &CBatchResize::ActualWidth, 6.0},
};
constexpr const wchar_t* kOutputFolderValue = L"BatchResizeOutputFolder";
constexpr const wchar_t* kEncoderValue = L"BatchResizeEncoderParams";

constexpr OverwriteQuestion kOverwriteQuestion{kTextResizeAskOverwrite, L"The file %s exists already. Replace it?",
                                               kTextResizeAskOverwriteCaption, L"File exists"};

std::string Narrow(const std::wstring& path) { return win::WideToUtf8(path); }

// The log texts, in English when the language bundle lacks them.
std::wstring LogText(uint32_t id) {
    switch (id) {
    case kTextResizeNotEnlarged: return BatchText(id, L"The picture would be made smaller, and only enlarging was asked for.");
    case kTextResizeNotReduced: return BatchText(id, L"The picture would be made larger, and only reducing was asked for.");
    case kTextResizeUnreadable: return UnreadablePictureText();
    case kTextResizeSameSize: return BatchText(id, L"The picture has that size already.");
    case kTextResizeSkipped: return BatchText(id, L"The file was skipped.");
    default: return BatchText(kTextResizeSaveFailed, L"The resized picture could not be saved.");
    }
}

double ReadDouble(HKEY key, const wchar_t* name, double fallback) {
    DWORD type = 0, size = sizeof(double);
    double value = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_BINARY || size != sizeof value)
        return fallback;
    return value;
}

// Centimetres where the locale measures in metres, else inches.
int32_t UnitOfLocale() {
    locale_t locale = newlocale(LC_MEASUREMENT_MASK, "", locale_t(0));
    if (!locale) locale = newlocale(LC_MEASUREMENT_MASK, "C", locale_t(0));
    if (!locale) return CBatchResize::kCentimetres;
    const char* measurement = nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, locale);
    const bool metric = measurement && measurement[0] == 1;
    freelocale(locale);
    return metric ? CBatchResize::kCentimetres : CBatchResize::kInches;
}

// round = +0.5 and cut, of a size that may be out of range (a NaN or a huge value reads 0).
LONG Rounded(double value) {
    const double rounded = std::trunc(value + 0.5);
    return rounded >= 1 && rounded <= double(INT32_MAX) ? LONG(rounded) : 0;
}

}  // namespace

struct CBatchResize::PageContext : BatchItemWork {
    CBatchResize* operation = nullptr;
};

CBatchResize::CBatchResize(IBrowser* browser, CDirRefTable* changedItems, CDirRefTable* addedItems,
                           CDirRefTable* removedItems, const std::wstring& helpFileName)
    : CBatchOperation(browser, changedItems, addedItems, removedItems, helpFileName) {}

CBatchResize::~CBatchResize() = default;

// ---- Settings ------------------------------------------------------------------------------

void CBatchResize::LoadSettings(const std::wstring& registryKey, const std::wstring& defaultFolder,
                                CDirRefTable* items) {
    SaveAsDefault = 1;
    RegistryKeyPath = registryKey;
    {
        const CBatchSettingsKey key = BeginLoadSettings(registryKey, items);
        ReadDwordSettings(key.get(), *this, kDwordSettings);
        for (const DoubleSetting& s : kDoubleSettings)
            this->*s.member = key ? ReadDouble(key.get(), s.name, s.fallback) : s.fallback;
        OutputFolder = key.ReadString(kOutputFolderValue);
    }
    if (OutputFolder.empty()) OutputFolder = defaultFolder;
    if (ActualUnit == kUnitOfLocale) ActualUnit = UnitOfLocale();

    m_encoderParams.reset(LoadEncoderSettings(registryKey.c_str(), kEncoderValue, kJpegFormat, HKEY_CURRENT_USER));
    TakeBaseFolder();
}

bool CBatchResize::SaveSettings() const {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, RegistryKeyPath.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    bool ok = WriteDwordSettings(key, *this, kDwordSettings);
    for (const DoubleSetting& s : kDoubleSettings) {
        const double value = this->*s.member;
        ok = RegSetValueExW(key, s.name, 0, REG_BINARY, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
                 ERROR_SUCCESS &&
             ok;
    }
    ok = RegWriteString(key, kOutputFolderValue, OutputFolder) && ok;
    RegCloseKey(key);
    return ok;
}

bool CBatchResize::StoreEncoderParamsIfDefault() const {
    return CBatchOperation::StoreEncoderParamsIfDefault(RegistryKeyPath, kEncoderValue, kJpegFormat,
                                                        m_encoderParams.get());
}

// ---- Sizes ---------------------------------------------------------------------------------

int CBatchResize::ResolutionOf(int32_t index) {
    static constexpr int kResolutions[] = {72, 96, 120, 300, 600};
    return index >= 0 && index < int32_t(std::size(kResolutions)) ? kResolutions[index] : 0;
}

double CBatchResize::InchesPerUnit(int32_t unit) {
    switch (unit) {
    case kCentimetres: return 0.3937008;
    case kMillimetres: return 0.03937008;
    default: return 1.0;
    }
}

double CBatchResize::ConvertUnit(double value, int32_t from, int32_t to) {
    // The factors of the pairs, so that a round trip of two-decimal values comes back.
    static constexpr double kFactors[3][3] = {{1.0, 2.54, 25.4}, {0.3937008, 1.0, 10.0}, {0.03937008, 0.1, 1.0}};
    const auto clampUnit = [](int32_t unit) { return unit >= kInches && unit <= kMillimetres ? unit : kInches; };
    const double converted = value * kFactors[clampUnit(from)][clampUnit(to)];
    return std::trunc(converted * 100 + 0.5) / 100;
}

SIZE CBatchResize::FitSize(SIZE old, SIZE box, int32_t rule) {
    if (old.cx <= 0 || old.cy <= 0 || box.cx <= 0 || box.cy <= 0) return {};
    const double w = old.cx, h = old.cy, W = box.cx, H = box.cy;
    const SIZE byWidth{box.cx, Rounded(W / w * h)};
    const SIZE byHeight{Rounded(H / h * w), box.cy};
    // The box is relatively wider than the picture.
    const bool wider = W / H > w / h;
    switch (rule) {
    case kFitWidth: return byWidth;
    case kFitHeight: return byHeight;
    case kFitInside: return wider ? byHeight : SIZE{box.cx, Rounded(h * (W / w))};
    case kCover: return wider ? SIZE{box.cx, Rounded(h * (W / w))} : byHeight;
    default: return {};
    }
}

bool CBatchResize::ComputeNewSize(SIZE old, SIZE& newSize, const std::wstring& source) {
    // A picture without pixels has no size to scale.
    if (old.cx <= 0 || old.cy <= 0) {
        AddLogLine(source, LogText(kTextResizeUnreadable));
        return false;
    }
    newSize = old;
    switch (Operation) {
    case kPercentage:
        if (PercentageApplyTo != kHeightOnly) newSize.cx = MulDiv(old.cx, Percent, 100);
        if (PercentageApplyTo != kWidthOnly) newSize.cy = MulDiv(old.cy, Percent, 100);
        break;
    case kPixels:
        if (bAspectRatio) {
            newSize = FitSize(old, {PixelWidth, PixelHeight}, AspectRatio);
        } else {
            newSize.cx = PixelWidth > 0 ? PixelWidth : old.cx;
            newSize.cy = PixelHeight > 0 ? PixelHeight : old.cy;
        }
        if (Resize == kEnlargeOnly && (newSize.cx < old.cx || newSize.cy < old.cy)) {
            AddLogLine(source, LogText(kTextResizeNotEnlarged));
            return false;
        }
        if (Resize == kReduceOnly && (newSize.cx > old.cx || newSize.cy > old.cy)) {
            AddLogLine(source, LogText(kTextResizeNotReduced));
            return false;
        }
        break;
    case kPrintSize: {
        const double pixelsPerUnit = ResolutionOf(ActualResolution) * InchesPerUnit(ActualUnit);
        // The fractions are cut off.
        const auto cut = [](double value) { return value >= 1 && value <= double(INT32_MAX) ? LONG(value) : LONG(0); };
        newSize = {cut(pixelsPerUnit * ActualWidth), cut(pixelsPerUnit * ActualHeight)};
        if (bAspectRatioForActual) newSize = FitSize(old, newSize, AspectRatioForActual);
        break;
    }
    default:
        break;
    }
    if (newSize.cx <= 0 || newSize.cy <= 0) {
        AddLogLine(source, LogText(kTextResizeUnreadable));
        return false;
    }
    return true;
}

// ---- Output names --------------------------------------------------------------------------

std::wstring CBatchResize::MakeOutputName(const std::wstring& source) const {
    return OutputNameFor(source, FileOutput, BatchText(kTextResizeSuffix, L"small"), OutputFolder);
}

bool CBatchResize::CheckExistingOutput(const std::wstring& source, std::wstring& target, void* owner) {
    return ResolveOutputName(source, target, Overwrite, kOverwriteQuestion, owner);
}

// ---- Resizing ------------------------------------------------------------------------------

CDIBPtr CBatchResize::ResizePage(void* context, int page) {
    // The save hands back the work it was given.
    auto& c = static_cast<PageContext&>(*static_cast<BatchPageWork*>(context));
    CBatchResize& operation = *c.operation;
    // Pictures of 16 bits a channel are resized and written at that depth.
    const CDIBPtr decoded = operation.DecodeItemPage(c, page, true, LogText(kTextResizeUnreadable));
    if (decoded.IsNull()) return {};
    const SIZE old{LONG(decoded->GetWidth()), LONG(decoded->GetHeight())};
    SIZE size;
    if (!operation.ComputeNewSize(old, size, c.source)) return {};
    // What the resampler would refuse is refused here, before gigabytes are asked for.
    const int64_t bytesPerPixel = decoded->GetBitCount() == 64 ? 8 : 3;
    if (bytesPerPixel * size.cx * size.cy > CResample::kMaxResultBytes) {
        operation.AddLogLine(c.source, LogText(kTextResizeUnreadable));
        return {};
    }
    if (size == old) {
        operation.AddLogLine(c.source, LogText(kTextResizeSameSize));
        return {};
    }
    CResampleParams params;
    params.width = int32_t(size.cx);
    params.height = int32_t(size.cy);
    params.method = 5;  // Lanczos, support 3
    params.progressFunc = [](void* work, int done, int total) -> int {
        return BatchPageWork::DecodeProgress(work, done, total);
    };
    params.progressData = static_cast<BatchPageWork*>(&c);
    CResample resample;
    CDIBPtr resized = resample.Run(decoded, params);
    // The resampler writes colours only: the alpha is resampled beside them.
    if (!resized.IsNull() && decoded->GetPixelFormat() == PF_RGBA32) {
        const CDIBPtr alpha = AlphaOf(decoded);
        SetAlpha(resized, alpha.IsNull() ? CDIBPtr() : resample.Run(alpha, params));
    }
    if (resized.IsNull() && !c.cancelled) operation.AddLogLine(c.source, LogText(kTextResizeSaveFailed));
    return resized;
}

bool CBatchResize::ResizeFile(int index, const BatchPageProgress& progress, void* owner) {
    const DirEntryRefCountPtr item = GetItem(index);
    if (item.IsNull()) return false;
    PageContext context;
    context.progress = &progress;
    context.operation = this;
    context.owner = owner;
    std::wstring finalPath;
    const BatchOutputSave save = BatchOutputSave::Rewrite(SaveLastModified, SaveMetadata, LogText(kTextResizeSaveFailed));
    if (!RewriteItem(index, MakeOutputName(item->GetPath()), FileOutput == kReplaceOriginal, Overwrite,
                     kOverwriteQuestion, LogText(kTextResizeSkipped), LogText(kTextResizeUnreadable), context,
                     &ResizePage, save, m_encoderParams.get(), finalPath))
        return false;
    if (Operation == kPrintSize) WriteResolution(finalPath, item->GetPath());
    CatalogOutput(item, finalPath, SaveDBInfo != 0);
    return true;
}

bool CBatchResize::WriteResolution(const std::wstring& path, const std::wstring& source) {
    const int dpi = ResolutionOf(ActualResolution);
    if (dpi <= 0) return true;
    std::unique_ptr<ExifMetadata> table;
    {
        // The picture is closed again before its file is rewritten.
        Image image(path.c_str());
        if (image.GetFormatID() == 0) return true;
        table.reset(image.CopyExifMetadata(-1));
    }
    // A format that keeps no EXIF has no place for the tags.
    if (!table) {
        if (CanWriteExif(path.c_str()) != 1) return true;
        table = std::make_unique<ExifMetadata>();
    }
    CImageOperationHelper::SetPrintResolution(*table, dpi);

    const std::string file = Narrow(path);
    struct stat before {};
    if (::stat(file.c_str(), &before) != 0) return true;
    // A read-only file is made writable for the write and read-only again on every way out.
    struct ModeGuard {
        const std::string& file;
        mode_t mode;
        bool changed = false;
        ~ModeGuard() {
            if (changed) ::chmod(file.c_str(), mode);
        }
    } guard{file, mode_t(before.st_mode & 07777)};
    if (!(before.st_mode & S_IWUSR)) {
        if (::chmod(file.c_str(), (before.st_mode & 07777) | S_IWUSR) != 0) {
            AddLogLine(source, L"The print resolution could not be written into the resized file.");
            return false;
        }
        guard.changed = true;
    }
    const int written = WriteExifMetadata(path.c_str(), 0, *table, nullptr, nullptr);
    if (SaveLastModified) {
        const timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
        ::utimensat(AT_FDCWD, file.c_str(), times, 0);
    }
    if (written != 0) {
        AddLogLine(source, L"The print resolution could not be written into the resized file.");
        return false;
    }
    return true;
}
