// The viewer frame's three working modes without windows: view, edit (the edit manager takes the
// client area) and develop (edit mode with the develop group open). The mode state with its
// transition rules and menus, the question about unsaved edits, the choice of the develop decode,
// the steps that take the developed image back, and the edit panel's width.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Develop/CameraWhiteBalance.h"
#include "ImageOps/ImagePtr.h"

class Image;
struct IDP_RawInfo;

// The mode bar's buttons.
inline constexpr int kModeManage = 0, kModeView = 1, kModeEdit = 2, kModeOnline = 3;
// The menu of each mode.
inline constexpr int kViewModeMenu = 405, kEditModeMenu = 21957, kDevelopModeMenu = 21958;
// The commands of the modes: edit (from develop mode: edit the developed image), leave edit mode,
// and the edit history's undo, redo and undo all.
inline constexpr int kCommandEdit = 2356, kCommandLeaveEdit = 2195, kCommandUndo = 2311, kCommandRedo = 2312,
                     kCommandUndoAll = 21948;
// Develop mode's copy of the developed picture to the clipboard.
inline constexpr int kCommandCopyDeveloped = 21954;
// Edit mode's preview bar of the open filter, shown or hidden.
inline constexpr int kCommandPreviewBar = 2496;
// Closing the viewer: back to the browser frame (edit mode is left first).
inline constexpr int kCommandCloseViewer = 2232, kCommandCloseViewerToo = 2352;
// The main pane id that the edit view takes during edit mode.
inline constexpr int kMainPaneId = 59648;

// The zoom of view mode, kept across develop mode.
struct SavedZoomState {
    int fitMode = 3;
    bool fixedZoom = false;
    double zoom = 1.0;
    int viewerSetting = 0;
};

// The state; every transition goes through its operations.
struct ViewerModeState {
    bool editMode = false;      // edit or develop mode shows
    bool developMode = false;   // develop mode shows (edit mode too)
    int developEntry = 0;       // the entry value of develop mode; 0 outside it
    bool oneShot = false;       // edit mode runs one filter and ends with it
    int returnMode = kModeView; // where leaving edit mode goes
    bool developSession = false;
    bool developImageArrived = false, developImageDelivered = false;
    bool queryInProgress = false;
    bool editWindowsCreated = false;
    bool unappliedEdit = false, filterProgress = false;
    bool leaving = false, leavingToManage = false;
    bool documentReplaced = false, imageModified = false, pageModified = false;
    int savedPaneControlId = 0;
    bool editPanelFloating = false, previewFloating = false;
    bool enginePaused = false;
    std::optional<SavedZoomState> savedZoom;

    int Menu() const { return developMode ? kDevelopModeMenu : editMode ? kEditModeMenu : kViewModeMenu; }
    // The mode bar shows edit while edit or develop mode runs.
    int ModeBarButton() const { return editMode ? kModeEdit : kModeView; }

    // Entering edit mode (with `develop`, develop mode through edit mode).
    void EnterEdit(bool develop);
    // Develop mode's own entry: one-shot, a fresh session, nothing delivered yet.
    void BeginDevelop(int entryValue);
    // Develop mode hands its result to edit mode.
    void DevelopToEdit();
    // Back to view mode; the return mode stays for the hand-over that follows.
    void LeaveEdit();
    // A filter ended (applied or cancelled): true when edit mode ends with it.
    bool FilterEnded(bool staysOpen);
};

// What a mode-bar button does.
enum class ModeBarAction { nothing, leaveEdit, endDevelop, switchToManage, switchToOnline, enterEdit, enterDevelop };
struct ModeBarFacts {
    bool editorBusy = false;
    bool hasItem = false;
    int storageModel = 0;  // the current item's storage-model query
};
// Sets the return mode (and the leaving-to-manage flag) as the button asks and names the step.
ModeBarAction OnModeBarButton(ViewerModeState& state, int button, const ModeBarFacts& facts);

// The question about unsaved edits. The dialogs' answers and the saves come from the frame.
class ISaveQueryHost {
public:
    virtual ~ISaveQueryHost() = default;
    virtual bool CurrentIsRaw() = 0;
    virtual int StorageModel() = 0;
    virtual bool IsReadOnly() = 0;
    // The RAW question: 23 save, 24 don't save, 25 cancel.
    virtual int AskRaw() = 0;
    // The storage-model warning: 0 cancel, 1 discard, 2 saved (or save) a copy. `copySaving` is
    // the warning's own save of a copy when nothing is unsaved.
    virtual int AskStorageModel(bool copySaving) = 0;
    // The save-changes dialog: 2 cancel, 21488 discard, 21489 save, 21510 save as.
    virtual int AskSaveChanges() = 0;
    virtual void ShowReadOnly() = 0;
    virtual void ApplyOpenFilter() = 0;
    virtual bool SaveImage(bool useDefaults, bool addSavedCopy) = 0;
    // After a save under a new name: the new file becomes the document.
    virtual void ReopenIfOtherFile() = 0;
    // The storage warning's copy joins the list after the current item.
    virtual void InsertSavedCopy() = 0;
    virtual int HistoryCount() = 0;
    virtual void ClearHistory() = 0;
};
// True when the caller may go on; `cancelled` (when given) says the user chose cancel.
bool QuerySaveChanges(ViewerModeState& state, ISaveQueryHost& host, bool* cancelled, bool warnStorage);

// The develop decode request's bits (read by the background decoder).
inline constexpr uint32_t kDevelopSecondMode = 2, kDevelopPassFirst = 16, kDevelopPassSecond = 32, kDevelop24Bits = 64,
                          kDevelopKeep = 128, kDevelopSized = 512;
inline constexpr uint32_t kDevelopRawRequest = kDevelopKeep | kDevelopPassSecond | kDevelopPassFirst | kDevelopSecondMode;
inline constexpr uint32_t kDevelopSizedRequest = kDevelopSized | kDevelopKeep | kDevelopPassSecond | kDevelopPassFirst;
static_assert(kDevelopRawRequest == 178 && kDevelopSizedRequest == 688);

struct DevelopRequestFacts {
    bool arrived = false;
    bool raw = false;
    bool storedSettings = false;
    bool developQuery = false;  // the edit manager wants the sized decode
    bool cachedDeveloped = false;
    bool newDocument = false;   // a new image document of the item can be made
    int areaWidth = 0, areaHeight = 0;
};
enum class DevelopSource { none, cachedDeveloped, newDocument, currentImage };
struct DevelopRequest {
    bool send = false;
    uint32_t code = 0;
    DevelopSource source = DevelopSource::none;
    int width = 0, height = 0;
};
DevelopRequest ChooseDevelopRequest(const DevelopRequestFacts& facts);

// The white balance the camera was set to, from the picture's EXIF WhiteBalance and LightSource;
// none when the picture carries neither (or cannot be read).
std::optional<AsShotWhiteBalance> CameraWhiteBalanceOf(Image& picture);
// The RAW decoder's camera record and as-shot multipliers of a RAW file's document, from a decode
// at a small size (the camera's preview where the file has one): for a picture whose develop image
// came from the screen's picture, without a develop decode. False when the decoder gives none.
bool ReadCameraRecord(Image& picture, IDP_RawInfo& record, float multipliers[4]);

// "EditPanelWidth" of the machine hive: the stored value (or the default, 298 at up to 100
// logical pixels per inch, else 350) scaled by dpi / 100, never below the default.
int EditPanelWidth(std::optional<uint32_t> stored, int dpi);
std::optional<uint32_t> ReadStoredEditPanelWidth(const std::wstring& keyPath);

// Taking the developed image back: the frame's side of each step.
class IDevelopDoneHost {
public:
    virtual ~IDevelopDoneHost() = default;
    virtual bool OpenFilterChangedSettings() = 0;
    virtual void ShowResultImage(const CImagePtr& image) = 0;
    virtual void SetUndoLabel(const std::wstring& description) = 0;
    virtual bool GetDevelopSettingsText(std::wstring& text) = 0;
    virtual void StoreRawParameters(const std::wstring& settings) = 0;
    virtual int MaxDisplayThumbSize() = 0;
    virtual CImagePtr GetDevelopedImage() = 0;  // at the image window's client size
    virtual bool RenderingExcluded() = 0;
    virtual void StoreRendering(const CImagePtr& image, const std::wstring& settings, int maxThumbSize) = 0;
    virtual void RecordChangedItem() = 0;
    virtual bool HasDocument() = 0;
    virtual void ReplaceDocumentPage(const CImagePtr& image) = 0;
    virtual void ReplaceCatalogPreview(const CImagePtr& image) = 0;
    // The file's (and its companion's) last-write time becomes the item's date.
    virtual void StampFileTimes() = 0;
    virtual void LeaveEditMode() = 0;
    virtual void Trace(const wchar_t* label) = 0;
};
struct DevelopDoneResult;
void TakeDevelopedImageBack(ViewerModeState& state, DevelopDoneResult& result, IDevelopDoneHost& host);
// A 48-bit or 16-bit grey image at 24 bits; others as they are.
CImagePtr ToDisplayDepth(const CImagePtr& image);
