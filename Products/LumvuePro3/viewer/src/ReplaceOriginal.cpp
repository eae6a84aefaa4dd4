#include "Viewer/ReplaceOriginal.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <memory>
#include <mutex>

#include "Data/DirEntry.h"
#include "Data/VirtualFolder.h"
#include "ImageDocument/Image.h"
#include "ImageOps/ToneOps.h"
#include "ImageSaving/ImageSaver.h"
#include "Metadata/MetadataList.h"
#include "PlugIns/PlugIn.h"
#include "PlugIns/PlugInManager.h"
#include "Win/TextCodec.h"

namespace {

// The levels stretch clips nothing at the dark end and half a per cent at the bright end.
constexpr double kDarkClipPercent = 0.0;
constexpr double kBrightClipPercent = 0.5;

std::mutex g_questionLock;
ReplaceOriginalQuestion g_question;

ReplaceOriginalQuestion InstalledQuestion() {
    std::lock_guard lock(g_questionLock);
    return g_question;
}

// The pixels are upright after decoding when the standard plug-in turns pictures by their
// orientation, or when the RAW decoder read them.
bool DecodedUpright(const Image& image) {
    return GetExifRotateSetting() != 0 || IsRawDecoderPlugIn(image.GetDecoder());
}

}  // namespace

void SetReplaceOriginalQuestion(ReplaceOriginalQuestion ask) {
    std::lock_guard lock(g_questionLock);
    g_question = std::move(ask);
}

int ReplaceOriginalWithAutoLevels(const DirEntryRefCountPtr& item, PI_ProgressCallback progress, void* context) {
    ReplaceOriginalSteps steps;
    steps.ask = InstalledQuestion();
    return ReplaceOriginalWithAutoLevels(item, progress, context, steps);
}

int ReplaceOriginalWithAutoLevels(const DirEntryRefCountPtr& item, PI_ProgressCallback progress, void* context,
                                  const ReplaceOriginalSteps& steps) {
    if (!steps.ask || !steps.ask(kReplaceOriginalQuestion)) return 0;
    if (item.IsNull()) return 0;
    const std::shared_ptr<CVirtualFolder> parent = item->GetParentFolder();
    if (!parent) return 0;
    const std::wstring path = item->GetPath();

    std::unique_ptr<Image> image = parent->CreateImage(path);
    if (!image || image->ReadAllPageInfo() != 0) return 0;
    const int pageCount = image->GetPageCount();
    if (pageCount <= 0) return 0;

    // The saver writes into an exclusively made file beside the original and renames it over
    // the original only at Close; until then the original is untouched, and destroying an
    // unclosed saver removes its file.
    CImageSaver saver;
    if (saver.OpenReplacing(image->GetFormatID(), path.c_str()) != 0) return 0;
    for (int page = 0; page < pageCount; ++page) {
        if (image->SetCurrentPage(page) != 0) return 0;
        ImageLoadOptions options;
        options.progress = progress;
        options.progressContext = context;
        if (!image->Decode(options)) return 0;
        const CDIBPtr decoded = image->GetPageDIB(page);
        if (decoded.IsNull()) return 0;
        CImagePtr corrected;
        AutoLevels(corrected, decoded, kDarkClipPercent, kBrightClipPercent);
        if (corrected.IsNull()) return 0;

        IEP_PageW record{};
        record.header = corrected->GetBitmapInfo();
        record.bits = corrected->GetBits();
        record.pixelFormat = corrected->GetPixelFormat();
        CMetadataList* metadata = image->GetPageMetadata(page);
        if (metadata) {
            if (DecodedUpright(*image)) MarkExifUpright(metadata);
            record.flags |= IEP_PAGE_METADATA;
            record.metadata = metadata;
        }
        const int written = saver.WritePage(page, 1, &record, nullptr, progress, context);
        if (metadata) metadata->Release();
        image->ReleasePage(page);
        if (written != 0 || (steps.pageWritten && !steps.pageWritten(page))) return 0;
    }
    image.reset();  // the decoder lets go of the original before it is replaced

    // The replacement keeps the original's permission bits; its modification time is given back.
    struct stat original {};
    const std::string name = win::WideToUtf8(path);
    const bool known = ::stat(name.c_str(), &original) == 0;
    if (saver.Close(progress, context, 0, nullptr, 0) != 0) return 0;
    if (known) {
        const timespec times[2] = {{0, UTIME_OMIT}, original.st_mtim};
        ::utimensat(AT_FDCWD, name.c_str(), times, 0);
    }
    return 1;
}
