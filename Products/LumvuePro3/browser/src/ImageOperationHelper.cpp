/*
 * Saves an image's pages to a file and brings the catalog and the view up to date with the result.
 * SaveImageToFile fetches each page through a callback, adjusts its metadata, writes it through a
 * CImageSaver to a temporary file and lets that file take the output's name at the end. A batch
 * argument narrows the metadata, may set another format and print resolution, and allows a new
 * name when the wanted one is taken. The EXIF helpers change a copy of the table and put it back
 * into the page's list. UpdateCatalogForOutput and RefreshOutputFolder look the output up by path,
 * so they are of use only once it exists.
 */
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
#include "Foundation/FilesAndFolders.h"
#include "Foundation/ResourceModule.h"
#include "ImageDocument/Image.h"
#include "ImageSaving/ImageSaver.h"
#include "Metadata/ExifMetadata.h"
#include "Metadata/MetadataList.h"
#include "PlugIns/PlugIn.h"
#include "PlugIns/PlugInManager.h"
#include "Win/TextCodec.h"

namespace {

constexpr int kPlugInTextLimit = 500;

// A text of the language bundle, with its English form when the bundle lacks it.
std::wstring Text(unsigned id) {
    // The bundle's text comes first. An id not listed below still gets the general save message,
    // so the result is not empty.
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
    // stat follows symbolic links, so a link and its target count as one file, as do two hard
    // links.
    struct stat x {}, y {};
    return ::stat(win::WideToUtf8(a).c_str(), &x) == 0 && ::stat(win::WideToUtf8(b).c_str(), &y) == 0 &&
           x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

}  // namespace

std::wstring CImageOperationHelper::GetFailureText(unsigned id) { return Text(id); }

bool CImageOperationHelper::IsExifRotateOn() {
    const DataManagerHooks& hooks = GetDataManagerHooks();
    // Without a hook to read the setting, rotation counts as on.
    return !hooks.ReadSetting || hooks.ReadSetting() != 0;
}

void CImageOperationHelper::GetSaveErrorText(int code, const CImageSaver& saver, std::wstring& text) {
    text.clear();
    // Only -5 carries a plug-in error, whose text is asked of the encoder. Without a manager, an
    // encoder or a text from it, the general message is used.
    if (code == -5) {
        wchar_t buffer[kPlugInTextLimit + 1] = {};
        CPlugInManager* manager = GetImagePlugInManager();
        if (manager && saver.GetEncoder() &&
            manager->GetEncoderErrorText(nullptr, saver.GetEncoder(), saver.GetLastPlugInError(), buffer,
                                         kPlugInTextLimit + 1) == 0) {
            // Ends the text at the last place of the 501-character buffer, whatever the plug-in
            // wrote there.
            buffer[kPlugInTextLimit] = L'\0';
            text = buffer;
        }
        if (!text.empty()) return;
    }
    text = Text(kSaveFailedTextID);
}

// Bit 1 adds the seven standard kinds, bit 2 audio and bit 8 the colour profile; other bits are
// ignored. So 11 (1 + 2 + 8) gives nine kinds, the most there can be, and 4 gives none, which
// makes a batch save write no metadata.
std::vector<MetadataKind> CImageOperationHelper::MetadataKindsOf(int32_t bits) {
    // One more kind of the metadata model that travels with the standard blocks.
    static constexpr MetadataKind kCompanionBlock{0x6775C521, 0x6BFB, 0x426A,
                                               {0xA0, 0xA9, 0x3C, 0xBF, 0xB7, 0x46, 0x40, 0x89}};
    static constexpr MetadataKind kStandard[] = {md::kText, md::kExif,       md::kIptc,      md::kMedia,
                                                 md::kXmp,  md::kResolution, kCompanionBlock};
    std::vector<MetadataKind> kinds;
    kinds.reserve(std::size(kStandard) + 2);
    if (bits & 1)
        for (const MetadataKind& kind : kStandard) kinds.push_back(kind);
    if (bits & 2) kinds.push_back(md::kAudio);
    if (bits & 8) kinds.push_back(md::kColorProfile);
    return kinds;
}

namespace {

// The table's tag of a type with one value, made when it is missing.
ExifMetadataItem* TagOf(ExifMetadata& table, uint16_t id, uint16_t type) {
    ExifMetadataItem* entry = table.FindTag(id);
    if (!entry) {
        entry = new ExifMetadataItem(id, type);
        table.AddEntry(entry);
    }
    // Also run for a tag that was found, so that an entry stored with another type or count fits
    // the value the caller sets next. A new tag is not put in its place here; the callers sort the
    // table afterwards.
    entry->SetType(id, type, 1);
    return entry;
}

// Changes the list's EXIF through `change`; a list without EXIF is left as it is.
void ChangeExif(CMetadataList* list, const std::function<void(ExifMetadata& table)>& change) {
    const ExifRawEntry* raw = list ? FindExifMetadata(list) : nullptr;
    if (!raw) return;
    // The change is made on a separate table built from the raw entry, and it reaches the list
    // only through the AddItem below.
    ExifMetadata table(raw);
    change(table);
    table.Sort();
    auto* item = new CExifMetadataItem(table);
    list->AddItem(item);
    // Drops the reference held here since the item was created.
    item->Release();
}

constexpr uint16_t kShort = 3, kRational = 5;

// Orientation 1 also where the EXIF had none: a RAW decoder takes the orientation from outside
// the EXIF, and a batch output says plainly that its pixels stand upright.
void SetUpright(CMetadataList* list) {
    // Tag 274 is the EXIF orientation, and the value 1 means that the pixels need no turning.
    ChangeExif(list, [](ExifMetadata& table) { TagOf(table, 274, kShort)->SetShort(uint16_t(1)); });
}

}  // namespace

void CImageOperationHelper::SetPrintResolution(ExifMetadata& table, int32_t dpi) {
    // Unit 2 is the inch, which makes the two rationals dots per inch: 300 is stored as 300/1 for
    // both X (282) and Y (283).
    TagOf(table, 296, kShort)->SetShort(uint16_t(2));
    TagOf(table, 282, kRational)->SetRational(uint32_t(dpi), 1u);
    TagOf(table, 283, kRational)->SetRational(uint32_t(dpi), 1u);
    table.Sort();
}

// Returns true only when the output stands complete under finalPath, which may differ from
// outputPath after a clash of names. existed tells whether a file was replaced, and it also
// selects the table that receives the item.
bool CImageOperationHelper::SaveImageToFile(const DirEntryRefCountPtr& sourceItem, const std::wstring& sourcePath,
                                            const std::wstring& outputPath, Image* image, int pageCount,
                                            bool keepTime, bool writeMetadata, const void* encoderParams,
                                            CDirRefTable* newItems, CDirRefTable* replacedItems, IBrowser* frame,
                                            PageCallback pageCallback, void* pageContext,
                                            ProgressCallback progress, void* progressContext,
                                            std::wstring& errorText, std::wstring& finalPath, int& existed,
                                            bool keepOriginal, const BatchSave* batch) {
    errorText.clear();
    existed = 0;
    finalPath = outputPath;
    if (!image || !pageCallback || pageCount <= 0) {
        errorText = Text(kSaveFailedTextID);
        return false;
    }
    const std::string source = win::WideToUtf8(sourcePath);
    // Read before anything is written, because the output may be the source itself and its old
    // time and mode would then be gone.
    struct stat sourceState {};
    const bool sourceKnown = ::stat(source.c_str(), &sourceState) == 0;
    // Read-only is the user's write bit; a hidden file is one whose name starts with a dot, which
    // a replacement keeps by keeping the name.
    const bool readOnly = sourceKnown && !(sourceState.st_mode & S_IWUSR);
    // A batch run's RAW source came through develop mode's RAW decoder, which stands it upright.
    const bool turnedUpright = IsExifRotateOn() ||
                               (!sourceItem.IsNull() && image->GetDevelopSettings() != nullptr) ||
                               (batch && IsRawDecoderPlugIn(image->GetDecoder()));
    const std::vector<MetadataKind> kinds = batch ? MetadataKindsOf(batch->metadataBits) : std::vector<MetadataKind>{};
    // For a batch the chosen kinds decide, and the caller's writeMetadata is overruled.
    if (batch) writeMetadata = !kinds.empty();
    const uint32_t formatId = batch && batch->formatId ? batch->formatId : image->GetFormatID();
    const bool newFile = batch && batch->newFile;
    CDataManager* manager = sourceItem.IsNull() ? nullptr : sourceItem->GetDataManager();
    COriginalsController originals(manager);

    // A new file that finds its name taken when it is put in place moves on to the next free one.
    for (int attempt = 0;; ++attempt) {
        const std::string output = win::WideToUtf8(finalPath);
        // Worked out again on each attempt, since finalPath may have changed.
        const bool replacesSource = SameFile(sourcePath, finalPath);
        // The pages go to a new file beside the output, which takes its name only when complete.
        CImageSaver saver;
        const bool sourceTime = batch && batch->keepSourceTime && sourceKnown;
        // The time is handed over as a pointer into sourceState, which lives outside the loop and
        // so outlasts the saver.
        saver.SetCommitRule(!newFile, sourceTime ? &sourceState.st_mtim : nullptr);
        if (int r = saver.OpenReplacing(formatId, finalPath.c_str()); r) {
            if (r == -8) errorText = Text(kNoTemporaryFileTextID);
            else GetSaveErrorText(r, saver, errorText);
            return false;
        }
        for (int page = 0; page < pageCount; ++page) {
            const CDIBPtr picture = pageCallback(pageContext, page);
            // errorText stays empty on this way out, so a caller can meet false without a message.
            if (picture.IsNull()) return false;  // the saver removes its temporary file
            IEP_PageW record{};
            record.header = picture->GetBitmapInfo();
            record.bits = picture->GetBits();
            record.pixelFormat = picture->GetPixelFormat();
            // A batch asks only for its chosen kinds; other saves take the page's metadata without
            // such a choice.
            CMetadataList* metadata = !writeMetadata ? nullptr
                                      : batch ? image->GetPageMetadata(page, int(kinds.size()), kinds.data())
                                              : image->GetPageMetadata(page);
            if (metadata) {
                // The pixels have already been turned, so an old orientation left in the EXIF
                // would make a viewer turn them again. A batch uses SetUpright, which adds the tag
                // where it is missing.
                if (turnedUpright && batch) SetUpright(metadata);
                else if (turnedUpright) MarkExifUpright(metadata);
                if (batch && batch->printResolution > 0)
                    ChangeExif(metadata, [dpi = batch->printResolution](ExifMetadata& table) {
                        SetPrintResolution(table, dpi);
                    });
                record.flags |= IEP_PAGE_METADATA;
                record.metadata = metadata;
            }
            const int r = saver.WritePage(page, 1, &record, encoderParams, nullptr, nullptr, 1);
            // Released before the result is checked, so the failing way out gives the list back
            // too. The record points to it, so this must not move above WritePage.
            if (metadata) metadata->Release();
            if (r) {
                GetSaveErrorText(r, saver, errorText);
                return false;
            }
            if (progress) progress(progressContext, pageContext, 100, 100);
        }

        struct stat old {};
        // lstat looks at the name itself, so even a symbolic link without a target counts as
        // existing. For a new file existed stays 0.
        if (!newFile && ::lstat(output.c_str(), &old) == 0) existed = 1;
        // An original is kept only when the save overwrites the source, not when it replaces some
        // other file.
        const bool keep = keepOriginal && existed && replacesSource;
        // The original is taken while the file still holds it, before the one rename.
        if (keep && !originals.BeforeFileChange(finalPath, false)) {
            saver.Abort();
            return false;
        }
        const int r = saver.Close(nullptr, nullptr, 0, nullptr, 0);
        // -9 is answered with a new name only if the batch can tell which names are taken, and at
        // most 1000 times. The next attempt has a new saver, so the callback is asked for every
        // page again and must be able to deliver them repeatedly.
        if (r == -9 && batch && batch->taken && attempt < 1000) {
            finalPath = MakeUniqueFileName(finalPath, L'_', [&](const std::wstring& candidate) {
                // The current name counts as taken even if the batch does not know it, so each
                // retry really moves on to another name.
                return candidate == finalPath || batch->taken(candidate);
            });
            continue;
        }
        if (r) {
            if (r == -8 || r == -9) errorText = Text(kReplaceFailedTextID);
            else GetSaveErrorText(r, saver, errorText);
            return false;
        }
        if (keep) originals.AfterFileChange(finalPath);
        break;
    }
    const std::string output = win::WideToUtf8(finalPath);

    // Skipped when the batch keeps the source time, because the saver was already given that time.
    // UTIME_OMIT leaves the access time alone, and only the modification time is copied.
    if (keepTime && sourceKnown && !(batch && batch->keepSourceTime)) {
        const timespec times[2] = {{0, UTIME_OMIT}, sourceState.st_mtim};
        ::utimensat(AT_FDCWD, output.c_str(), times, 0);
    }
    if (readOnly) {
        struct stat now {};
        // Takes the write bits from owner, group and others: 0644 becomes 0444. The mask 07777
        // removes the file type bits that st_mode also holds.
        if (::stat(output.c_str(), &now) == 0) ::chmod(output.c_str(), now.st_mode & 07777 & ~mode_t(0222));
    }

    if (manager) {
        const DirEntryRefCountPtr item = manager->GetDirEntry(finalPath);
        CDirRefTable* table = existed ? replacedItems : newItems;
        // An output that the manager does not know, or a table the caller left out, is passed over
        // without failing the save.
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
    // When no copy is wanted, finding the output is enough for true; otherwise the result of the
    // copy decides.
    return !copyCatalogData || CMetadataUtility::CopyCatalogInfo(sourceItem, output);
}

void CImageOperationHelper::RefreshOutputFolder(const std::wstring& outputPath, CDataManager* manager,
                                                IBrowser* frame) {
    if (!manager || !frame) return;
    const DirEntryRefCountPtr item = manager->GetDirEntry(outputPath);
    // Without an item for the path there is nothing to refresh, and the frame is not called.
    if (item.IsNull()) return;
    CDirRefTable items;
    items.Add(item);
    frame->RefreshItems(items);
}
