#include "BatchClassic/BatchRotate.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "AlphaPlane.h"
#include "Browser/Rotate.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "ImageDocument/Image.h"
#include "ImageLib/PixelFormat.h"
#include "ImageOps/GeometryOps.h"
#include "ImageSaving/MetadataWriter.h"
#include "Metadata/ExifMetadata.h"
#include "Registry/RegistryValues.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

using DwordSetting = BatchDwordSetting<CBatchRotate>;

// Read and written always, in the order they are written.
constexpr DwordSetting kDwordSettings[] = {
    {L"BatchRotateForce", &CBatchRotate::Force, 1},
    {L"BatchRotateSaveLastModified", &CBatchRotate::SaveLastModified, 0},
    {L"BatchRotateFileOutput", &CBatchRotate::FileOutput, CBatchRotate::kReplaceOriginal},
    {L"BatchRotateOverwrite", &CBatchRotate::Overwrite, CBatchOperation::kOverwriteAsk},
    {L"BatchRotateAutoClose", &CBatchRotate::AutoClose, 0},
    {L"BatchRotateUsePreviousOperation", &CBatchRotate::UsePreviousOperation, 1},
    {L"BatchRotateSaveDBInfo", &CBatchRotate::SaveDBInfo, 1},
    {L"BatchRotateSaveMetadata", &CBatchRotate::SaveMetadata, 1},
};
constexpr DwordSetting kApplyToAllSetting[] = {{L"BatchRotateApplyToAll", &CBatchRotate::ApplyToAll, 1}};
constexpr DwordSetting kPreviousSetting[] = {
    {L"BatchRotatePreviousOperation", &CBatchRotate::PreviousOperation, CBatchRotate::kNoChange}};
constexpr const wchar_t* kOutputFolderValue = L"BatchRotateOutputFolder";

constexpr OverwriteQuestion kOverwriteQuestion{kTextRotateAskOverwrite, L"The file %s exists already. Replace it?",
                                               kTextRotateAskOverwriteCaption, L"File exists"};
constexpr uint16_t kOrientationTag = 274;

std::wstring LogText(uint32_t id) {
    switch (id) {
    case kTextRotateNothingToDo: return BatchText(id, L"There is nothing to turn.");
    case kTextRotateReplaceFailed: return BatchText(id, L"The turned file could not take the place of the result.");
    default: return BatchText(kTextRotateSaveFailed, L"The turned picture could not be saved.");
    }
}

}  // namespace

struct CBatchRotate::PageContext : BatchPageWork {
    CBatchRotate* operation = nullptr;
    Image* image = nullptr;
    int index = 0;
    int32_t rotation = kNoChange;
    bool allPages = false;
    void* owner = nullptr;
};

CBatchRotate::CBatchRotate(IBrowser* browser, CDirRefTable* changedItems, CDirRefTable* addedItems,
                           CDirRefTable* removedItems, const std::wstring& helpFileName)
    : CBatchOperation(browser, changedItems, addedItems, removedItems, helpFileName) {}

CBatchRotate::~CBatchRotate() = default;

// ---- Settings ------------------------------------------------------------------------------

void CBatchRotate::LoadSettings(const std::wstring& registryKey, const std::wstring& defaultFolder,
                                CDirRefTable* items) {
    RememberSettings = SaveDBInfo = SaveMetadata = 1;
    ApplyToAll = AllPages = CurrentOperation = AutoClose = 0;
    RegistryKeyPath = registryKey;
    {
        const CBatchSettingsKey key = BeginLoadSettings(registryKey, items);
        ReadDwordSettings(key.get(), *this, kDwordSettings);
        ReadDwordSettings(key.get(), *this, kPreviousSetting);
        // One item has nothing to apply to all.
        if (GetItemCount() > 1) ReadDwordSettings(key.get(), *this, kApplyToAllSetting);
        OutputFolder = key.ReadString(kOutputFolderValue);
    }
    if (OutputFolder.empty()) OutputFolder = defaultFolder;
    if (UsePreviousOperation) CurrentOperation = PreviousOperation;
    Files.assign(size_t(GetItemCount()), RotateFile{CurrentOperation, 0});
    TakeBaseFolder();
}

bool CBatchRotate::SaveSettings(bool writeApplyToAll) const {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, RegistryKeyPath.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    bool ok = WriteDwordSettings(key, *this, kDwordSettings);
    if (writeApplyToAll) ok = WriteDwordSettings(key, *this, kApplyToAllSetting) && ok;
    const int32_t previous = ApplyToAll || Files.empty() ? CurrentOperation : Files.back().operation;
    ok = RegWriteDword(key, kPreviousSetting[0].name, DWORD(previous)) && ok;
    ok = RegWriteString(key, kOutputFolderValue, OutputFolder) && ok;
    RegCloseKey(key);
    return ok;
}

// ---- Operations ----------------------------------------------------------------------------

int32_t CBatchRotate::TransformCodeOf(int32_t operation) {
    static constexpr int32_t kCodes[] = {0, 7, 6, 5, 0, 1, 2, 3, 4, 0};
    return operation >= 0 && operation < int32_t(std::size(kCodes)) ? kCodes[operation] : 0;
}

int32_t CBatchRotate::UprightCodeOf(int32_t orientation) { return CRotate::UprightTransformCode(orientation); }

int32_t CBatchRotate::ResolveExifOperation(int32_t orientation, bool exifRotate) {
    if (orientation <= 0) return kNoChange;
    if (exifRotate) return orientation == 1 || orientation > 8 ? kNoChange : kDecoderUpright;
    if (orientation == 6) return kRotateRight;
    if (orientation == 8) return kRotateLeft;
    return kNoChange;
}

int32_t CBatchRotate::OrientationOf(Image& image) {
    const std::unique_ptr<ExifMetadata> table(image.CopyExifMetadata(-1));
    int32_t orientation = 0;
    if (const ExifMetadataItem* tag = table ? table->FindTag(kOrientationTag) : nullptr) tag->GetInt(orientation);
    return orientation;
}

CDIBPtr CBatchRotate::PreviewOf(const CDIBPtr& picture, int32_t operation, int32_t orientation, bool exifRotate) {
    // With "ExifRotate" on the decoder has set the preview upright already.
    if (operation == kExifUpright) operation = exifRotate ? kNoChange : ResolveExifOperation(orientation, false);
    BatchPageWork work;
    return Transformed(picture, operation, static_cast<BatchPageWork*>(&work));
}

int32_t CBatchRotate::OperationOf(int index) const {
    if (ApplyToAll || index < 0 || size_t(index) >= Files.size()) return CurrentOperation;
    return Files[size_t(index)].operation;
}

bool CBatchRotate::AllPagesOf(int index) const {
    if (ApplyToAll || index < 0 || size_t(index) >= Files.size()) return AllPages != 0;
    return Files[size_t(index)].allPages != 0;
}

// ---- Output names --------------------------------------------------------------------------

std::wstring CBatchRotate::MakeOutputName(const std::wstring& source) const {
    return OutputNameFor(source, FileOutput, BatchText(kTextRotateSuffix, L"rotated"), OutputFolder);
}

bool CBatchRotate::CheckOutputCollision(const std::wstring& source, std::wstring& target, void* owner) {
    return ResolveOutputName(source, target, Overwrite, kOverwriteQuestion, owner);
}

// ---- Rotating ------------------------------------------------------------------------------

CDIBPtr CBatchRotate::TransformPage(void* context, int page) {
    // The save hands back the work it was given.
    auto& c = static_cast<PageContext&>(*static_cast<BatchPageWork*>(context));
    Image& image = *c.image;
    if (!c.GoOn()) return {};
    if (page == 0 && !c.operation->ConfirmMetadataLoss(image, c.index, page, c.owner, image.GetFormatID())) return {};
    const CDIBPtr decoded = DecodePage(image, page, c, true);
    if (decoded.IsNull()) return {};
    // The pages left out are written as they are.
    if (page > 0 && !c.allPages) return decoded;
    void* work = static_cast<BatchPageWork*>(&c);
    // The quarter turns and flips move colours only: the alpha moves beside them.
    if (decoded->GetPixelFormat() == PF_RGBA32) {
        CImagePtr colours, back;
        const CDIBPtr alpha = Transformed(AlphaOf(decoded), c.rotation, work);
        const CDIBPtr turned =
            Transformed(ConvertDIBFormat(colours, decoded, PF_RGB24, nullptr, nullptr).GetDIB(), c.rotation, work);
        if (alpha.IsNull() || turned.IsNull()) return {};
        const CDIBPtr result = ConvertDIBFormat(back, turned, PF_RGBA32, nullptr, nullptr).GetDIB();
        if (!result.IsNull()) SetAlpha(result, alpha);
        return result;
    }
    return Transformed(decoded, c.rotation, work);
}

CDIBPtr CBatchRotate::Transformed(const CDIBPtr& picture, int32_t rotation, void* work) {
    if (picture.IsNull()) return {};
    const auto progress = [](void* context, int done, int total) -> int {
        return BatchPageWork::DecodeProgress(context, done, total);
    };
    CImagePtr turned, flipped;
    switch (rotation) {
    case kRotateLeft: return RotateDIB(turned, picture, -90, progress, work).GetDIB();
    case kRotate180: return RotateDIB(turned, picture, 180, progress, work).GetDIB();
    case kRotateRight: return RotateDIB(turned, picture, 90, progress, work).GetDIB();
    case kFlipHorizontal: return FlipDIB(flipped, picture, 1, 0, progress, work).GetDIB();
    case kFlipVertical: return FlipDIB(flipped, picture, 0, 1, progress, work).GetDIB();
    case kTranspose:
    case kTransverse: {
        const CDIBPtr quarter = RotateDIB(turned, picture, rotation == kTranspose ? 90 : -90, progress, work).GetDIB();
        return quarter.IsNull() ? CDIBPtr() : FlipDIB(flipped, quarter, 1, 0, progress, work).GetDIB();
    }
    default: return picture;
    }
}

int CBatchRotate::TransformLosslessly(const DirEntryRefCountPtr& item, const std::wstring& target,
                                      int32_t code, const BatchPageProgress& progress) {
    BatchPageWork work;
    work.progress = &progress;
    CRotate::TransformTarget to;
    to.path = target;
    to.keepTime = SaveLastModified != 0;
    to.saveMetadata = SaveMetadata != 0;
    struct stat facts {};
    const bool existed = ::stat(win::WideToUtf8(target).c_str(), &facts) == 0;
    std::wstring error;
    const int done = CRotate::TransformFile(item, code, Force, to, &BatchPageWork::DecodeProgress, &work, &error);
    if (done < 0 || work.cancelled) return done < 0 ? -1 : 0;
    if (done == 0) {
        const std::wstring folder = win::Utf8ToWide(fs::path(win::WideToUtf8(target)).parent_path().string());
        if (IsOnCDROM(folder))
            AddLogLine(item->GetPath(), BatchText(kTextReadOnlyMedium, L"The folder is on a read-only medium."));
        else
            AddLogLine(target, error.empty() ? LogText(kTextRotateSaveFailed) : error);
        return 0;
    }
    RunFiles().Claim(target);
    OutputPaths.push_back(target);
    CDataManager* manager = DataManager ? DataManager : item->GetDataManager();
    if (const DirEntryRefCountPtr output = manager ? manager->GetDirEntry(target) : DirEntryRefCountPtr();
        !output.IsNull()) {
        CDirRefTable* table = existed ? ChangedItems : AddedItems;
        if (table) table->Add(output);
    }
    CatalogOutput(item, target, SaveDBInfo != 0);
    return 1;
}

bool CBatchRotate::RotateItem(int index, const BatchPageProgress& progress, void* owner) {
    const DirEntryRefCountPtr item = GetItem(index);
    if (item.IsNull()) return false;
    const std::wstring source = item->GetPath();
    int32_t rotation = OperationOf(index);
    if (rotation == kNoChange) {
        AddLogLine(source, LogText(kTextRotateNothingToDo));
        return false;
    }
    Image image(source.c_str());
    if (image.GetFormatID() == 0 || image.ReadAllPageInfo() != 0 || image.GetPageCount() <= 0) {
        AddLogLine(source, UnreadablePictureText());
        return false;
    }
    const int32_t orientation = rotation == kExifUpright ? OrientationOf(image) : 0;
    const bool exifRotate = GetExifRotateSetting() != 0;
    if (rotation == kExifUpright) rotation = ResolveExifOperation(orientation, exifRotate);
    if (rotation == kNoChange) {
        AddLogLine(source, LogText(kTextRotateNothingToDo));
        return false;
    }

    std::wstring target = MakeOutputName(source);
    if (!MayWriteOutput(source, target, FileOutput == kReplaceOriginal, Overwrite, kOverwriteQuestion,
                        L"The result's name is taken: the file was skipped.",
                        owner))
        return false;

    // JPEG files turn without recompression where they can; operation 9 turns by the file's own
    // orientation, so that its stored picture ends upright.
    if (image.GetFormatID() == kJpegFormat) {
        const int32_t code = rotation == kDecoderUpright ? UprightCodeOf(orientation) : TransformCodeOf(rotation);
        if (code != 0) {
            const int done = TransformLosslessly(item, target, code, progress);
            if (done >= 0) return done > 0;
        }
    }

    PageContext context;
    context.progress = &progress;
    context.operation = this;
    context.image = &image;
    context.index = index;
    context.rotation = rotation;
    context.allPages = AllPagesOf(index);
    context.owner = owner;
    BatchOutputSave save;
    save.keepTime = SaveLastModified != 0;
    save.saveMetadata = SaveMetadata != 0;
    save.keepOriginal = true;
    save.failedText = LogText(kTextRotateSaveFailed);
    std::wstring finalPath;
    if (!SaveOutput(item, target, image, &TransformPage, context, save, finalPath)) return false;
    // The stored picture was turned as the file holds it: its old orientation would turn it again.
    if (SaveMetadata && !exifRotate) {
        std::unique_ptr<ExifMetadata> table;
        {
            Image written(finalPath.c_str());
            if (written.GetFormatID() != 0) table.reset(written.CopyExifMetadata(-1));
        }
        ExifMetadataItem* tag = table ? table->FindTag(kOrientationTag) : nullptr;
        int32_t value = 1;
        if (tag && tag->GetInt(value) && value != 1) {
            tag->SetShort(uint16_t(1));
            struct stat before {};
            const std::string file = win::WideToUtf8(finalPath);
            const bool known = ::stat(file.c_str(), &before) == 0;
            WriteExifMetadata(finalPath.c_str(), 0, *table, nullptr, nullptr);
            if (known && SaveLastModified) {
                const timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
                ::utimensat(AT_FDCWD, file.c_str(), times, 0);
            }
        }
    }
    CatalogOutput(item, finalPath, SaveDBInfo != 0);
    return true;
}
