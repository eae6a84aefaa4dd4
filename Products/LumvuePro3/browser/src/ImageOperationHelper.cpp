#include "Browser/ImageOperationHelper.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "Browser/IBrowser.h"
#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "Data/MetadataUtility.h"
#include "Data/Originals.h"
#include "Foundation/ResourceModule.h"
#include "ImageDocument/Image.h"
#include "ImageSaving/ImageSaver.h"
#include "Metadata/ExifMetadata.h"
#include "Metadata/MetadataList.h"
#include "PlugIns/PlugInManager.h"
#include "Win/TextCodec.h"

namespace {

constexpr int kPlugInTextLimit = 500;

// A text of the language bundle, with its English form when the bundle lacks it.
std::wstring Text(unsigned id) {
    std::wstring text = LoadResourceString(nullptr, id);
    if (!text.empty()) return text;
    switch (id) {
        case CImageOperationHelper::kNoTemporaryFileTextID:
            return L"No temporary file could be created in the folder of the output file.";
        case CImageOperationHelper::kReplaceFailedTextID:
            return L"The output file could not be replaced with the new image.";
        default:
            return L"The image could not be saved.";
    }
}

// Two names of one file (device and inode); false when either is missing.
bool SameFile(const std::wstring& a, const std::wstring& b) {
    struct stat x {}, y {};
    return ::stat(win::WideToUtf8(a).c_str(), &x) == 0 && ::stat(win::WideToUtf8(b).c_str(), &y) == 0 &&
           x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

}  // namespace

bool CImageOperationHelper::IsExifRotateOn() {
    const DataManagerHooks& hooks = GetDataManagerHooks();
    return !hooks.ReadSetting || hooks.ReadSetting() != 0;
}

void CImageOperationHelper::GetSaveErrorText(int code, const CImageSaver& saver, std::wstring& text) {
    text.clear();
    if (code == -5) {
        wchar_t buffer[kPlugInTextLimit + 1] = {};
        CPlugInManager* manager = GetImagePlugInManager();
        if (manager && saver.GetEncoder() &&
            manager->GetEncoderErrorText(nullptr, saver.GetEncoder(), saver.GetLastPlugInError(), buffer,
                                         kPlugInTextLimit + 1) == 0) {
            buffer[kPlugInTextLimit] = L'\0';
            text = buffer;
        }
        if (!text.empty()) return;
    }
    text = Text(kSaveFailedTextID);
}

bool CImageOperationHelper::SaveImageToFile(const DirEntryRefCountPtr& sourceItem, const std::wstring& sourcePath,
                                            const std::wstring& outputPath, Image* image, int pageCount,
                                            bool keepTime, bool writeMetadata, const void* encoderParams,
                                            CDirRefTable* newItems, CDirRefTable* replacedItems, IBrowser* frame,
                                            PageCallback pageCallback, void* pageContext,
                                            ProgressCallback progress, void* progressContext,
                                            std::wstring& errorText, std::wstring& finalPath, int& existed,
                                            bool keepOriginal) {
    errorText.clear();
    existed = 0;
    finalPath = outputPath;
    if (!image || !pageCallback || pageCount <= 0) {
        errorText = Text(kSaveFailedTextID);
        return false;
    }
    const std::string source = win::WideToUtf8(sourcePath), output = win::WideToUtf8(outputPath);
    struct stat sourceState {};
    const bool sourceKnown = ::stat(source.c_str(), &sourceState) == 0;
    // Read-only is the user's write bit; a hidden file is one whose name starts with a dot, which
    // a replacement keeps by keeping the name.
    const bool readOnly = sourceKnown && !(sourceState.st_mode & S_IWUSR);
    const bool replacesSource = SameFile(sourcePath, outputPath);
    const bool turnedUpright =
        IsExifRotateOn() || (!sourceItem.IsNull() && image->GetDevelopSettings() != nullptr);

    // The pages go to a new file beside the output, which takes its name only when complete.
    CImageSaver saver;
    if (int r = saver.OpenReplacing(image->GetFormatID(), outputPath.c_str()); r) {
        if (r == -8) errorText = Text(kNoTemporaryFileTextID);
        else GetSaveErrorText(r, saver, errorText);
        return false;
    }
    for (int page = 0; page < pageCount; ++page) {
        const CDIBPtr picture = pageCallback(pageContext, page);
        if (picture.IsNull()) return false;  // the saver removes its temporary file
        IEP_PageW record{};
        record.header = picture->GetBitmapInfo();
        record.bits = picture->GetBits();
        record.pixelFormat = picture->GetPixelFormat();
        CMetadataList* metadata = writeMetadata ? image->GetPageMetadata(page) : nullptr;
        if (metadata) {
            if (turnedUpright) MarkExifUpright(metadata);
            record.flags |= IEP_PAGE_METADATA;
            record.metadata = metadata;
        }
        const int r = saver.WritePage(page, 1, &record, encoderParams, nullptr, nullptr, 1);
        if (metadata) metadata->Release();
        if (r) {
            GetSaveErrorText(r, saver, errorText);
            return false;
        }
        if (progress) progress(progressContext, pageContext, 100, 100);
    }

    struct stat old {};
    if (::lstat(output.c_str(), &old) == 0) existed = 1;
    CDataManager* manager = sourceItem.IsNull() ? nullptr : sourceItem->GetDataManager();
    COriginalsController originals(manager);
    const bool keep = keepOriginal && existed && replacesSource;
    // The original is taken while the file still holds it, before the one rename.
    if (keep && !originals.BeforeFileChange(outputPath, false)) {
        saver.Abort();
        return false;
    }
    if (int r = saver.Close(nullptr, nullptr, 0, nullptr, 0); r) {
        if (r == -8) errorText = Text(kReplaceFailedTextID);
        else GetSaveErrorText(r, saver, errorText);
        return false;
    }
    if (keep) originals.AfterFileChange(outputPath);

    if (keepTime && sourceKnown) {
        const timespec times[2] = {{0, UTIME_OMIT}, sourceState.st_mtim};
        ::utimensat(AT_FDCWD, output.c_str(), times, 0);
    }
    if (readOnly) {
        struct stat now {};
        if (::stat(output.c_str(), &now) == 0) ::chmod(output.c_str(), now.st_mode & 07777 & ~mode_t(0222));
    }

    if (manager) {
        const DirEntryRefCountPtr item = manager->GetDirEntry(outputPath);
        CDirRefTable* table = existed ? replacedItems : newItems;
        if (!item.IsNull() && table) table->Add(item);
    }
    return true;
}

bool CImageOperationHelper::UpdateCatalogForOutput(const DirEntryRefCountPtr& sourceItem,
                                                   const std::wstring& outputPath, bool copyCatalogData,
                                                   CDataManager* manager) {
    if (sourceItem.IsNull() || !manager) return false;
    const DirEntryRefCountPtr output = manager->GetDirEntry(outputPath);
    if (output.IsNull()) return false;
    return !copyCatalogData || CMetadataUtility::CopyCatalogInfo(sourceItem, output);
}

void CImageOperationHelper::RefreshOutputFolder(const std::wstring& outputPath, CDataManager* manager,
                                                IBrowser* frame) {
    if (!manager || !frame) return;
    const DirEntryRefCountPtr item = manager->GetDirEntry(outputPath);
    if (item.IsNull()) return;
    CDirRefTable items;
    items.Add(item);
    frame->RefreshItems(items);
}
