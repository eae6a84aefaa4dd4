#include "ImageSaving/MetadataWriter.h"

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "ImageDocument/Image.h"
#include "ImageSaving/ImageSaver.h"
#include "Metadata/MetadataList.h"
#include "PixelChoice.h"
#include "PlugIns/PlugIn.h"
#include "PlugIns/PlugInKinds.h"
#include "PlugIns/PlugInManager.h"
#include "ImageSaving/TargetWriter.h"
#include "Win/TextCodec.h"

namespace {

constexpr uint32_t kCR2 = PI_FORMAT_ID('C', 'R', '2', 0);

std::string Narrow(const std::wstring& path) { return win::WideToUtf8(path); }

// The extension after the last dot of the file name; empty when there is none.
std::wstring ExtensionOf(const std::wstring& path) {
    const size_t slash = path.rfind(L'/');
    const size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return {};
    return path.substr(dot + 1);
}

bool ContainsTif(std::wstring extension) {
    for (wchar_t& c : extension) c = wchar_t(towlower(c));
    return extension.find(L"tif") != std::wstring::npos;
}

// Whether the file may be opened for writing, asked without opening it: closing a file opened
// for writing counts as a write to every folder watch (the frame would list the folder again
// each time the properties pane asks). Nothing here waits for other programs.
bool OpensForWriting(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

struct EncoderChoice {
    IE_PlugIn* encoder = nullptr;
    int index = -1;
    uint32_t formatId = 0;
};

// The encoder for the file's extension; 0, or -3 without extension, encoder or format record.
int ChooseEncoder(const std::wstring& path, EncoderChoice& out) {
    const std::wstring extension = ExtensionOf(path);
    if (extension.empty()) return -3;
    CPlugInManager* manager = GetImagePlugInManager();
    if (!manager) return -3;
    out.encoder = manager->FindEncoderByExtension(extension.c_str(), &out.index);
    if (ContainsTif(extension)) FindEncoderForTiffFile(path.c_str(), &out.index, &out.encoder);
    if (!out.encoder || out.index < 0 || out.index >= out.encoder->GetFormatCount()) return -3;
    out.formatId = out.encoder->GetFormats()[size_t(out.index)].formatId;
    return 0;
}

std::wstring SidecarPath(const std::wstring& path) {
    const std::wstring extension = ExtensionOf(path);
    return path.substr(0, path.size() - extension.size() - 1) + L".xmp";
}

int MapResult(int32_t r) {
    if (r == 0) return 0;
    if (r == -13) return -9;
    if (r == -5) return -2;
    return 1;
}

// `list` (taken; an empty list for none) with `item` added or, without one, every item of `kind`
// removed.
CMetadataList* Edited(CMetadataList* list, const MetadataKind& kind, MD_MetadataItem* item) {
    if (!list) list = new CMetadataList;
    if (item) list->AddItem(item);
    else list->RemoveItemsOfType(kind);
    return list;
}

// The document's metadata list (its current page's) edited so.
CMetadataList* EditedList(Image& document, const MetadataKind& kind, MD_MetadataItem* item) {
    return Edited(document.GetPageMetadata(document.GetCurrentPage()), kind, item);
}

// A copy of `read` edited so: the caller's list stays as it read it.
CMetadataList* EditedCopy(const CMetadataList& read, const MetadataKind& kind, MD_MetadataItem* item) {
    auto* list = new CMetadataList;
    for (int32_t i = 0, n = read.GetCount(); i < n; ++i) {
        MD_MetadataItem* had = read.GetItem(i);
        list->AddItem(had);
        had->Release();
    }
    return Edited(list, kind, item);
}

// Adds `item` (or, without one, removes every item of `kind`) and writes the list: the file's, or
// `read` when the caller has it.
int WriteList(const wchar_t* path, int32_t value, const MetadataKind& kind, MD_MetadataItem* item,
              PI_ProgressCallback progress, void* context, const CMetadataList* read = nullptr,
              bool keepTime = false) {
    if (!path) return -7;
    const std::wstring target(path);
    EncoderChoice choice;
    if (int r = ChooseEncoder(target, choice); r) return r;
    if (!choice.encoder->SupportsMetadata(choice.formatId, kind)) return -5;
    struct stat st;
    if (::stat(Narrow(target).c_str(), &st) != 0) return -1;
    const bool raw = IsRawDecoderPlugIn(choice.encoder);
    if (raw) {
        const std::string sidecar = Narrow(SidecarPath(target));
        if (::access(sidecar.c_str(), F_OK) == 0 && !OpensForWriting(sidecar)) return -2;
    } else if (!OpensForWriting(Narrow(target))) {
        return -2;
    }

    CMetadataList* list = nullptr;
    if (read) {
        list = EditedCopy(*read, kind, item);
    } else {
        Image document(path);
        list = EditedList(document, kind, item);
    }
    SaveProgressStage stage{progress, context, 0, 1};
    const IEP_Progress record = saving::ProgressRecord(stage);
    int32_t r;
    if (raw) {
        r = choice.encoder->SetMetadataListW(path, value, list, saving::Listened(stage, record));
    } else {
        // The plug-in rewrites a copy in the atomic writer's temporary file (a kernel copy, or
        // shared blocks where the file system has them), which replaces the file only when the
        // plug-in succeeded; whatever a failing plug-in does, the file stays as it was.
        saving::TargetWriter copy;
        if (!copy.OpenCopy(target)) {
            list->Release();
            return -2;
        }
        r = choice.encoder->SetMetadataListW(copy.EncoderPath().c_str(), value, list, saving::Listened(stage, record));
        if (r == 0 && !copy.Commit(keepTime)) r = -5;
    }
    list->Release();
    return MapResult(r);
}

MetadataKind KindOf(const MD_MetadataItem& item) {
    MetadataKind kind{};
    item.GetType(&kind);
    return kind;
}

// Writes an item made here and releases it.
int WriteOwned(const wchar_t* path, int32_t value, CMetadataItem* item, PI_ProgressCallback progress, void* context) {
    const int r = WriteMetadataItem(path, value, item, progress, context);
    item->Release();
    return r;
}

}  // namespace

void FindEncoderForTiffFile(const wchar_t* path, int* formatIndex, IE_PlugIn** encoder) {
    CPlugInManager* manager = GetImagePlugInManager();
    if (!path || !manager || !manager->FindDecoderByFormat(kCR2)) return;
    // For names with "tif" the document asks the CR2 decoder first.
    Image document(path);
    if (document.GetFormatID() != kCR2) return;
    int index = -1;
    if (IE_PlugIn* cr2 = manager->FindEncoderByExtension(L"cr2", &index)) {
        if (encoder) *encoder = cr2;
        if (formatIndex) *formatIndex = index;
    }
}

int CanWriteMetadataKind(const wchar_t* path, const MetadataKind& kind) {
    if (!path) return 0;
    EncoderChoice choice;
    if (int r = ChooseEncoder(path, choice); r) return ExtensionOf(path).empty() ? r : 0;
    if (!choice.encoder->SupportsMetadata(choice.formatId, kind)) return 0;
    return OpensForWriting(Narrow(path)) ? 1 : 0;
}

int CanWriteExif(const wchar_t* path) { return CanWriteMetadataKind(path, md::kExif); }
int CanWriteIptc(const wchar_t* path) { return CanWriteMetadataKind(path, md::kIptc); }
int CanWriteVykFields(const wchar_t* path) { return CanWriteMetadataKind(path, md::kVyk); }
bool FormatHoldsVykFields(const wchar_t* path) {
    EncoderChoice choice;
    return path && ChooseEncoder(path, choice) == 0 && choice.encoder->SupportsMetadata(choice.formatId, md::kVyk);
}
int CanWriteAudio(const wchar_t* path) { return CanWriteMetadataKind(path, md::kAudio); }
int CanWriteTextItem(const wchar_t* path) { return CanWriteMetadataKind(path, md::kText); }

int WriteMetadataItem(const wchar_t* path, int32_t value, MD_MetadataItem* item, PI_ProgressCallback progress,
                      void* context) {
    if (!path) return -7;
    if (!item) return -5;
    return WriteList(path, value, KindOf(*item), item, progress, context);
}

int WriteMetadataItemOver(const wchar_t* path, int32_t value, MD_MetadataItem* item, const CMetadataList* read,
                          PI_ProgressCallback progress, void* context, bool keepTime) {
    if (!path) return -7;
    if (!item || !read) return -5;
    return WriteList(path, value, KindOf(*item), item, progress, context, read, keepTime);
}

int RemoveMetadataKind(const wchar_t* path, int32_t value, const MetadataKind& kind, PI_ProgressCallback progress,
                       void* context) {
    return WriteList(path, value, kind, nullptr, progress, context);
}

int WriteExifMetadata(const wchar_t* path, int32_t value, const ExifMetadata& table, PI_ProgressCallback progress,
                      void* context) {
    return WriteOwned(path, value, new CExifMetadataItem(table), progress, context);
}

int WriteIptcMetadata(const wchar_t* path, int32_t value, const IptcMetadata& table, PI_ProgressCallback progress,
                      void* context) {
    return WriteOwned(path, value, new CIptcMetadataItem(table), progress, context);
}

int WriteVykMetadata(const wchar_t* path, int32_t value, const VykMetadata& table, PI_ProgressCallback progress,
                     void* context) {
    return WriteOwned(path, value, new CVykMetadataItem(table), progress, context);
}

int WriteAudioFileMetadata(const wchar_t* path, int32_t value, const wchar_t* audioPath,
                           PI_ProgressCallback progress, void* context) {
    if (!path) return -7;
    if (!audioPath) return -1;
    auto* item = new CFileMetadataItem(md::kAudio, std::filesystem::path(Narrow(audioPath)));
    if (!item->GetData()) {
        item->Release();
        return -1;  // the sound file cannot be read
    }
    return WriteOwned(path, value, item, progress, context);
}

int WriteTextMetadata(const wchar_t* path, int32_t value, const wchar_t* text, PI_ProgressCallback progress,
                      void* context) {
    if (!path) return -7;
    const std::string narrow = win::WideToUtf8(text ? text : L"");
    return WriteOwned(path, value, new CStringMetadataItem(md::kText, narrow.c_str()), progress, context);
}

int WriteExifMetadataToFile(const wchar_t* path, int32_t page, const ExifMetadata& table,
                            PI_ProgressCallback progress, void* context) {
    const int r = WriteExifMetadata(path, page, table, progress, context);
    return r == 1 ? -8 : r;
}

int WriteExifMetadataToTarget(saving::TargetWriter& file, uint32_t formatId, int32_t page, const ExifMetadata& table,
                              PI_ProgressCallback progress, void* context) {
    if (!file.IsOpen()) return -7;
    CPlugInManager* manager = GetImagePlugInManager();
    int index = -1;
    IE_PlugIn* encoder = manager ? manager->FindEncoderByFormat(formatId, &index) : nullptr;
    if (!encoder || IsRawDecoderPlugIn(encoder)) return -3;
    if (!encoder->SupportsMetadata(formatId, md::kExif)) return -5;
    // The name stays the same while the plug-in rewrites the file in place.
    const std::wstring name = file.EncoderPath();
    CExifMetadataItem* item = new CExifMetadataItem(table);
    CMetadataList* list = nullptr;
    {
        const std::unique_ptr<Image> document = file.OpenDocument();
        list = EditedList(*document, md::kExif, item);
    }
    item->Release();
    SaveProgressStage stage{progress, context, 0, 1};
    const IEP_Progress record = saving::ProgressRecord(stage);
    const int32_t r = encoder->SetMetadataListW(name.c_str(), page, list, saving::Listened(stage, record));
    list->Release();
    const int mapped = MapResult(r);
    return mapped == 1 ? -8 : mapped;
}

int WriteFileSoundItem(const wchar_t* path, int32_t flags, const wchar_t* soundPath, PI_ProgressCallback progress,
                       void* context) {
    if (!soundPath) return RemoveMetadataKind(path, flags, md::kAudio, progress, context);
    return WriteAudioFileMetadata(path, flags, soundPath, progress, context);
}

int WritePlainTextItem(const wchar_t* path, const wchar_t* text) {
    return WriteTextMetadata(path, 0, text, nullptr, nullptr);
}

int RemoveICCProfileBlock(const wchar_t* path) {
    return RemoveMetadataKind(path, 0, md::kColorProfile, nullptr, nullptr);
}
