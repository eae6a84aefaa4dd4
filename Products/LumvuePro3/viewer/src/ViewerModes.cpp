/*
 * Holds the rules for moving between the viewer's modes, for the save question on the way out, and
 * for exchanging images with the develop editor. ViewerModeState carries the flags from one step
 * to the next: entering sets them, the mode buttons and the save question read them, and taking a
 * developed image back updates them. The functions decide what happens and in which order, while
 * host interfaces ask the user and do the storing. Smaller helpers read camera data, work out the
 * edit panel's width and reduce deep images for display.
 */
#include "Viewer/ViewerModes.h"

#include <algorithm>
#include <cmath>

#include "Foundation/RegistryKey.h"
#include "ImageDocument/Image.h"
#include "Metadata/ExifMetadata.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/PixelFormat.h"
#include "Registry/Registry.h"
#include "Viewer/HostCallbacks.h"

namespace {

// EXIF tables usually list these tags in hexadecimal, as 0xA403 and 0x9208.
constexpr uint16_t kExifWhiteBalance = 41987, kExifLightSource = 37384;
// Small enough that a RAW decoder serves it from the camera's preview.
constexpr int kCameraRecordSide = 64;

}  // namespace

void ViewerModeState::EnterEdit(bool develop) {
    editMode = true;
    developMode = develop;
    documentReplaced = false;
}

// editMode is not touched here; EnterEdit is what sets it. oneShot makes the session end with its
// first closed filter or closing result, as FilterEnded and TakeDevelopedImageBack show.
void ViewerModeState::BeginDevelop(int entryValue) {
    developMode = true;
    developEntry = entryValue;
    developSession = true;
    oneShot = true;
    developImageDelivered = false;
    developImageArrived = false;
}

// Edit mode itself stays on. Clearing oneShot turns the session into an ordinary edit, so the end
// of a filter no longer asks to leave.
void ViewerModeState::DevelopToEdit() {
    developMode = false;
    filterProgress = imageModified = oneShot = unappliedEdit = developImageArrived = false;
}

// returnMode, developSession and documentReplaced keep their values, so they can still be read
// once edit mode is off.
void ViewerModeState::LeaveEdit() {
    editMode = developMode = oneShot = false;
    developEntry = 0;
    developImageArrived = false;
    unappliedEdit = filterProgress = false;
}

// True only when the filter has closed in a one-shot session. A filter that stays open keeps its
// unapplied edit, which QuerySaveChanges still has to ask about.
bool ViewerModeState::FilterEnded(bool staysOpen) {
    filterProgress = false;
    if (staysOpen) return false;
    unappliedEdit = false;
    return oneShot;
}

ModeBarAction OnModeBarButton(ViewerModeState& state, int button, const ModeBarFacts& facts) {
    // While leaving edit mode asks about the edits, the buttons wait for its answer.
    if (state.queryInProgress) return ModeBarAction::nothing;
    const bool inEdit = state.editMode;
    // Leaving takes more than one step, so the target is noted in returnMode and only the way out
    // is returned. Pressing the manage button in develop mode stores kModeManage and returns
    // endDevelop.
    const ModeBarAction leave = state.developMode ? ModeBarAction::endDevelop : ModeBarAction::leaveEdit;
    switch (button) {
        case kModeManage:
            if (inEdit) {
                state.returnMode = kModeManage;
                return leave;
            }
            state.returnMode = kModeView;
            return ModeBarAction::switchToManage;
        case kModeView:
            if (!inEdit) return ModeBarAction::nothing;
            // A busy editor keeps edit mode; develop mode ends through its page whatever it does.
            if (!state.developMode && facts.editorBusy) return ModeBarAction::nothing;
            state.returnMode = kModeView;
            return leave;
        case kModeEdit:
            if (inEdit) return ModeBarAction::nothing;
            state.returnMode = kModeView;
            // Without an item, or with a storage model of 0, the edit button leads to develop mode
            // instead.
            return facts.hasItem && facts.storageModel != 0 ? ModeBarAction::enterEdit : ModeBarAction::enterDevelop;
        case kModeOnline:
            if (inEdit) {
                state.returnMode = kModeOnline;
                return leave;
            }
            state.returnMode = kModeView;
            return ModeBarAction::switchToOnline;
        default: return ModeBarAction::nothing;
    }
}

namespace {
// Discarded or saved: the history is gone and the image counts as unchanged.
bool Settled(ViewerModeState& state, ISaveQueryHost& host) {
    host.ClearHistory();
    state.imageModified = false;
    return true;
}
}  // namespace

// True lets the caller go on. False with cancelled set means the user backed out, or the save in
// the storage branch failed. False with it clear comes from a failed save elsewhere, a read-only
// file or a storage answer of 0. The pointer may be null.
bool QuerySaveChanges(ViewerModeState& state, ISaveQueryHost& host, bool* cancelled, bool warnStorage) {
    if (cancelled) *cancelled = false;
    const auto cancel = [&] {
        if (cancelled) *cancelled = true;
        return false;
    };
    const bool editing = state.editMode && !state.developMode;
    // Leaving hides the history but not an open edit: with three history entries and no unapplied
    // edit, nothing is asked about saving while state.leaving is set.
    const bool unsaved = (editing && state.unappliedEdit) || (host.HistoryCount() >= 1 && !state.leaving);
    if (unsaved) {
        if (host.CurrentIsRaw()) {
            switch (host.AskRaw()) {
                case 23:
                    // The open filter is applied before the save, or the saved image would lack
                    // the edit still in progress.
                    if (editing && state.unappliedEdit) host.ApplyOpenFilter();
                    // A failed save keeps the edits and the mode.
                    return host.SaveImage(false, false) && Settled(state, host);
                case 24: return Settled(state, host);
                default: return cancel();
            }
        }
        if (state.editMode && warnStorage) {
            switch (host.AskStorageModel(false)) {
                case 1: return Settled(state, host);
                case 2:
                    // Unlike the other saves, a failure here is reported as a cancel.
                    if (!host.SaveImage(false, true)) return cancel();
                    host.ReopenIfOtherFile();
                    return Settled(state, host);
                default: return cancel();
            }
        }
        switch (host.AskSaveChanges()) {
            case 21488: return Settled(state, host);
            case 21489:
                // The read-only check comes before the filter is applied, so a refusal leaves the
                // open edit as it was.
                if (host.IsReadOnly()) {
                    host.ShowReadOnly();
                    return false;
                }
                if (editing && state.unappliedEdit) host.ApplyOpenFilter();
                return host.SaveImage(true, false) && Settled(state, host);
            case 21510:
                if (editing && state.unappliedEdit) host.ApplyOpenFilter();
                return host.SaveImage(false, false) && Settled(state, host);
            default: return cancel();
        }
    }
    // Reached with nothing unsaved. Answer 0 stops the caller, 2 first inserts the saved copy, and
    // other answers simply go on.
    if (warnStorage && host.StorageModel() != 0) {
        const int answer = host.AskStorageModel(true);
        if (answer == 0) return false;
        if (answer == 2) host.InsertSavedCopy();
    }
    host.ClearHistory();
    return true;
}

DevelopRequest ChooseDevelopRequest(const DevelopRequestFacts& facts) {
    DevelopRequest request;
    // Once the image has arrived, the request is returned as constructed, with nothing filled in.
    if (facts.arrived) return request;
    request.send = true;
    // A cached developed image wins over a new document, and the current image is the last choice.
    request.source = facts.cachedDeveloped ? DevelopSource::cachedDeveloped
                     : facts.newDocument   ? DevelopSource::newDocument
                                           : DevelopSource::currentImage;
    if (!facts.raw) return request;
    if (facts.developQuery && !facts.storedSettings && facts.newDocument) {
        // The editor develops from a decode at the size it shows.
        request.code = kDevelopSizedRequest;
        // Replaces a cachedDeveloped choice made above, since the sized decode has to come from
        // the new document.
        request.source = DevelopSource::newDocument;
        request.width = facts.areaWidth;
        request.height = facts.areaHeight;
    } else {
        request.code = kDevelopRawRequest;
    }
    return request;
}

std::optional<AsShotWhiteBalance> CameraWhiteBalanceOf(Image& picture) {
    ExifMetadata* exif = picture.GetExifMetadata();
    if (!exif) return std::nullopt;
    // A missing tag and one that does not read as an integer both become an empty value, so
    // CameraWhiteBalance decides what to make of a gap.
    auto field = [exif](uint16_t tag) -> std::optional<int> {
        int32_t value = 0;
        const ExifMetadataItem* item = exif->FindTag(tag);
        if (!item || !item->GetInt(value)) return std::nullopt;
        return value;
    };
    return CameraWhiteBalance(field(kExifWhiteBalance), field(kExifLightSource));
}

bool ReadCameraRecord(Image& picture, IDP_RawInfo& record, float multipliers[4]) {
    ImageLoadOptions options;
    options.width = options.height = kCameraRecordSide;
    options.bitsPerPixel = 24;
    // The request only needs to be set: the document asks nothing of what it points to.
    int request = 0;
    options.developInfoRequest = &request;
    // The decode comes first, because the two queries after it depend on what it loaded. record is
    // written only when all three succeed, and as a copy.
    if (!picture.Decode(options) || !picture.GetRawInfo() || !picture.GetDevelopFactors(multipliers)) return false;
    record = *picture.GetRawInfo();
    return true;
}

int EditPanelWidth(std::optional<uint32_t> stored, int dpi) {
    // dpi is used as a percentage: a stored 400 at 150 gives 600. With nothing stored, 150 gives
    // 350 * 150 / 100 = 525. The unscaled fallback is also the lower limit, so a stored 200 at 100
    // comes out as 298.
    const int fallback = dpi <= 100 ? 298 : 350;
    // A stored value beyond any screen is treated as missing rather than overflowing.
    const int64_t base = stored && *stored <= 100000 ? int64_t(*stored) : fallback;
    // Computed in 64 bits, as 100000 times a large dpi would not fit an int. A dpi of zero or less
    // counts as 1.
    const int64_t scaled = base * std::max(dpi, 1) / 100;
    return int(std::max<int64_t>(scaled, fallback));
}

std::optional<uint32_t> ReadStoredEditPanelWidth(const std::wstring& keyPath) {
    RegistryKey key;
    // A missing key and a missing value give the same empty result, for which EditPanelWidth uses
    // its fallback.
    if (key.OpenReadKey(HKEY_LOCAL_MACHINE, keyPath.c_str()) != ERROR_SUCCESS) return std::nullopt;
    DWORD value = 0;
    if (key.QueryDWORDValue(L"EditPanelWidth", value) != ERROR_SUCCESS) return std::nullopt;
    return uint32_t(value);
}

// Formats other than the two deep ones come back as the same image, not a copy. A null input is
// returned before its format is read.
CImagePtr ToDisplayDepth(const CImagePtr& image) {
    if (image.IsNull()) return image;
    const int format = image->GetPixelFormat();
    if (format == PF_RGB48) return CImagePtr(ConvertImage48To24(image.GetDIB()));
    if (format == PF_GRAY16) return CImagePtr(ConvertGray16To24(image.GetDIB()));
    return image;
}

void TakeDevelopedImageBack(ViewerModeState& state, DevelopDoneResult& result, IDevelopDoneHost& host) {
    const bool changed = host.OpenFilterChangedSettings();
    // The result is shown only while the editor stays open and keep is not set.
    if (!result.closing && !result.keep) host.ShowResultImage(result.image);
    host.SetUndoLabel(result.description);
    std::wstring settings;
    const bool haveSettings = host.GetDevelopSettingsText(settings);
    // The parameters are stored first: a rendering that fails afterwards loses none of them.
    if (changed && haveSettings) {
        host.StoreRawParameters(settings);
        host.Trace(L"SetRAWProcessingParameters");
    }
    state.imageModified = false;
    if (changed) {
        const int maxThumb = host.MaxDisplayThumbSize();
        const CImagePtr developed = host.GetDevelopedImage();
        // Two depths are used from here on: the rendering is stored from the developed image as
        // delivered, while the page and the catalog preview get the display version. A 48-bit
        // result is thus stored deep and shown in 24 bits.
        const CImagePtr shown = ToDisplayDepth(developed);
        // If either image is missing, the page, the preview, the changed items and the file times
        // all stay as they were.
        if (!developed.IsNull() && !shown.IsNull()) {
            host.Trace(L"GetDevelopedImage");
            if (!host.RenderingExcluded()) host.StoreRendering(developed, settings, maxThumb);
            host.Trace(L"Replace RIP");
            host.RecordChangedItem();
            if (host.HasDocument()) {
                host.ReplaceDocumentPage(shown);
                state.documentReplaced = true;
            }
            host.ReplaceCatalogPreview(shown);
            host.StampFileTimes();
        }
    }
    if (!result.keep && state.oneShot && result.closing) host.LeaveEditMode();
    // The result's images are released on each path through the function, so the caller must not
    // use them afterwards.
    result.image.Release();
    result.secondImage.Release();
    result.reserved.Release();
}
