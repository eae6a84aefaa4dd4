// The view's image commands: the leave question over a rotated picture, the full-size decode,
// rotating, saving, the wallpaper, the associations, the clipboard, deleting the file and the
// hand-over to the main program.
#include "GlimvexViewerUI/PView.h"

#include "PViewShared.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <vector>

#include <wx/brush.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/dc.h>
#include <wx/display.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "Controls/menus/BCMenu.h"
#include "Foundation/ResourceModule.h"
#include "GlimvexApp/FileSysEntry.h"
#include "GlimvexApp/MainProgramLink.h"
#include "GlimvexApp/ViewerSettings.h"
#include "GlimvexFramework/App.h"
#include "GlimvexFramework/ColorScheme.h"
#include "GlimvexFramework/StatusBar.h"
#include "GlimvexFramework/WinClass.h"
#include "GlimvexViewerUI/PVImageView.h"
#include "GlimvexViewerUI/ThemedMenus.h"
#include "FoundationUI/AssociationQuestion.h"
#include "FoundationUI/WindowHelpers.h"
#include "GlimvexApp/StartDecision.h"
#include "GlimvexViewer/ImageCommandRules.h"
#include "ImageLibUI/Clipboard.h"
#include "ImageLibUI/SaveAsDialog.h"
#include "ImageOps/GeometryOps.h"
#include "ImageSaving/SaveAs.h"
#include "ImageSaving/Wallpaper.h"
#include "Metadata/MetadataList.h"
#include "Metadata/RawChains.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/Registry.h"
#include "Shell/AssociationCheck.h"
#include "Shell/FileOperations.h"
#include "ImageDocument/Image.h"
#include "ImageDocument/ImageSource.h"
#include "Win/TextCodec.h"

using glimvex::CFileSysEntry;
using glimvex::ViewerSettings;
using namespace pview;

namespace {

// "We may write it": the file itself and its folder (the new file is made beside it and renamed
// over it), whatever an attribute says.
bool MayReplace(const std::wstring& path) {
    const std::filesystem::path file(win::WideToUtf8(path));
    // A bare name such as "a.png" has no parent path, so the current folder is tested as ".";
    // "/pics/a.png" tests "/pics".
    const std::string folder = file.has_parent_path() ? file.parent_path().string() : std::string(".");
    return ::access(file.c_str(), W_OK) == 0 && ::access(folder.c_str(), W_OK) == 0;
}

// The part before the last slash, without the slash: "/pics/a.png" gives "/pics". A name with no
// slash gives an empty string, which callers have to expect.
std::wstring FolderPart(const std::wstring& path) {
    const size_t slash = path.find_last_of(L'/');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// The leave question over a rotated picture: replace the file, save a copy, discard the turn or
// stay. Its answer is the id of the button.
int RunLeaveImageDialog(wxWindow* parent, bool okEnabled) {
    wxDialog dialog(parent, wxID_ANY, "Rotated Picture", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
                    "LeaveImage");
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(&dialog, wxID_ANY, "The picture was rotated. Save the rotated picture?"), 0,
                wxALL, 12);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* save = new wxButton(&dialog, wxID_OK, "&Save");
    // Save is greyed out when the caller says the file can't be replaced; the other three answers
    // stay available.
    save->Enable(okEnabled);
    row->Add(save, 0, wxRIGHT, 6);
    row->Add(new wxButton(&dialog, 1006, "Save a &Copy..."), 0, wxRIGHT, 6);
    row->Add(new wxButton(&dialog, 1007, "&Discard"), 0, wxRIGHT, 6);
    row->Add(new wxButton(&dialog, wxID_CANCEL, "Cancel"));
    column->Add(row, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxALIGN_RIGHT, 12);
    dialog.SetSizerAndFit(column);
    // wxDialog ends by itself only for the affirmative and the escape id, so the two buttons with
    // their own ids need a handler. The id is captured by value because the loop variable is gone
    // by the time a button is pressed.
    for (int id : {1006, 1007}) dialog.Bind(wxEVT_BUTTON, [&dialog, id](wxCommandEvent&) { dialog.EndModal(id); }, id);
    dialog.SetAffirmativeId(wxID_OK);
    dialog.SetEscapeId(wxID_CANCEL);
    dialog.CentreOnParent();
    const int answer = dialog.ShowModal();
    // The wx ids are turned into IDOK and IDCANCEL, the values the switch in ConfirmLeaveImage
    // tests; 1006 and 1007 pass through unchanged.
    return answer == wxID_OK ? IDOK : answer == wxID_CANCEL ? IDCANCEL : answer;
}

// Orientation (tag 274) of the EXIF chain in `list` set to 1: the saved pixels are upright.
void SetUprightOrientation(CMetadataList* list) {
    // The walk doesn't stop at the first match: each entry with tag 274 and a count of one is set.
    // An empty chain leaves the loop at once.
    for (auto* entry = const_cast<ExifRawEntry*>(FindExifMetadata(list)); entry; entry = entry->next) {
        if (entry->tag != 274 || entry->count != 1) continue;
        // The value is written in the width its type declares, two bytes for type 3 (SHORT) and
        // four for type 4 (LONG). An entry of another type is left alone.
        if (entry->type == 3) {
            const uint16_t one = 1;
            std::memcpy(entry->value.bytes, &one, sizeof one);
        } else if (entry->type == 4) {
            const uint32_t one = 1;
            std::memcpy(entry->value.bytes, &one, sizeof one);
        }
    }
}

}  // namespace

// ---- Image commands --------------------------------------------------------------------------

bool PView::IsRawEntry() {
    // Takes lock_ itself, so the callers here call it outside their own locked blocks. An index
    // with no entry counts as not raw.
    std::lock_guard lock(lock_);
    CFileSysEntry* entry = table_.GetAt(current_);
    return entry && entry->IsRawFile() != 0;
}

void PView::ShowInfo(UINT textId, UINT captionId, long style) {
    // When the tell hook is set it replaces the message box and receives the bare text ids; the
    // style is not passed on.
    if (tell) return tell(textId, captionId);
    wxMessageBox(wxString(Text(textId)), wxString(Text(captionId)), wxOK | style, frame_.FrameWindow().GetHwnd());
}

// True means the view may move on to another picture, false that it must stay. Without a rotated
// picture nothing is asked. Each answer that returns true has first dropped rotated_, here or in
// SaveImageFile, so a second call passes straight through.
bool PView::ConfirmLeaveImage() {
    if (rotated_.IsNull() || !image_) {
        manualZoom_ = false;
        return true;
    }
    if (wxTopLevelWindow* top = TopOf(frame_.FrameWindow()); top && top->IsIconized()) top->Iconize(false);
    const bool okEnabled = !IsRawEntry();
    const int answer = askLeave ? askLeave(okEnabled) : RunLeaveImageDialog(GetHwnd(), okEnabled);
    CFileSysEntry* entry = nullptr;
    {
        std::lock_guard lock(lock_);
        entry = table_.GetAt(current_);
    }
    // The table is looked up again after the answer, since the current entry may have gone while
    // the question was open. With no entry left there is nothing to save to: the turn is dropped,
    // the view cleared, and the caller is told not to go on.
    if (!entry) {
        rotated_.Release();
        ClearImage();
        PlaceImageWindow();
        if (GetHwnd()) GetHwnd()->Refresh();
        UpdateStatus(1);
        return false;
    }
    switch (answer) {
    case IDOK:
        // The askLeave hook can answer IDOK even though the choice was disabled, so the raw case
        // is refused here as well.
        if (!okEnabled) return false;
        if (!MayReplace(entry->GetPath())) {
            ShowInfo(glimvex::kReadOnlyText, glimvex::kReadOnlyCaption, wxICON_INFORMATION);
            return false;
        }
        [[fallthrough]];
    case 1006:
        // Both save answers arrive here. IDOK makes the argument false, which replaces the file
        // without a dialog; 1006 makes it true and asks for a place. A cancelled or failed save
        // keeps the turn and the view stays.
        if (SaveImageFile(answer == 1006) != 1) return false;
        manualZoom_ = false;
        return true;
    case 1007: {
        // The next display reads the file again: no stale page of the entry is ever shown.
        rotated_.Release();
        entry->SetReload(true);
        manualZoom_ = false;
        // Flags of 0 leave out kOwnsImage: unlike the temporary image made in ShowRotated, image_
        // must not be handed over to the view.
        imageView_->SetImage(image_, 0, image_->GetCurrentPage());
        StartDecodeOrNotify();
        OnLayout();
        UpdateStatus(0);
        return true;
    }
    default: return false;
    }
}

// The caller owns the returned image, or gets null when the picture can't be taken over.
Image* PView::CreateImageFromDIB(const CDIBPtr& picture) {
    auto* image = new Image();
    if (!image->SetFromDIB(picture)) {
        delete image;
        return nullptr;
    }
    return image;
}

// Brings the page to the dimensions stated by the file and returns 1 on success. The decode thread
// is stopped and a running decode finished first, so that nothing else works on the image while
// its pages are examined or decoded again.
int PView::DecodeFullSize(Image* image, int page, bool deep) {
    if (!image) return 0;
    if (imageView_) imageView_->StopDecodeThread();
    if (image->IsDecoding()) image->FinishDecode(1);
    if (!image->IsPageDecodedFullSize(page)) image->Reset(false);
    CDIBPtr decoded = image->GetPageDIB(page);
    if (decoded.IsNull()) decoded = image->GetPage16BitDIB(page);
    const int width = image->GetFileWidth(page), height = image->GetFileHeight(page);
    // A page decoded smaller for display doesn't count. If the file says 6000 x 4000 and the page
    // is 1500 x 1000, the comparison fails and a new decode at 6000 x 4000 follows.
    if (!decoded.IsNull() && decoded->GetWidth() == width && decoded->GetHeight() == height) return 1;
    ImageLoadOptions options;
    options.width = width;
    options.height = height;
    options.bitsPerPixel = deep ? 64 : 24;
    options.highBitDepth = deep ? 1 : 0;
    options.decodeMode = 2;
    if (page >= 0) image->SetCurrentPage(page);
    return image->Decode(options) ? 1 : 0;
}

CDIBPtr PView::GetFullSizeImage() {
    // The rotated picture comes before the file's own pixels. This is what makes turns add up: a
    // second Rotate starts from the result of the first.
    if (!rotated_.IsNull()) return rotated_;
    if (!image_) return {};
    const int page = image_->GetCurrentPage();
    if (!DecodeFullSize(image_, page, true)) return {};
    CDIBPtr deep = image_->GetPage16BitDIB(page);
    // The 16-bit page is preferred so that no depth is lost; the ordinary page serves when there
    // is none.
    return deep.IsNull() ? image_->GetPageDIB(page) : deep;
}

// Wraps the turned picture in a temporary image for the view, while image_ keeps pointing at the
// unturned one. Setting rotated_ is what makes ConfirmLeaveImage ask and the save, copy and
// full-size paths use the turned pixels.
int PView::ShowRotated(const CDIBPtr& picture) {
    Image* image = CreateImageFromDIB(picture);
    if (!image || !imageView_) {
        delete image;
        return 0;
    }
    // From here the view owns the image, so the later returns must not delete it, unlike the
    // failure path above.
    imageView_->SetImage(image, ImageView::kOwnsImage, -1);
    rotated_ = picture;
    if (image->GetFileWidth(-1) < 1 || image->GetFileHeight(-1) < 1) return 0;
    if (frame_.GetFitMode() == 3) {
        ComputeFitZoom();
        imageView_->SetZoom(imageView_->GetZoom());
    } else {
        SetZoom(1.0);
    }
    PlaceImageWindow();
    return 1;
}

int PView::Rotate(int angle) {
    if (!imageView_ || !CanOpenImage(image_)) return 0;
    // The busy state is set by hand, so each return below this line has to clear it again.
    frame_.SetBusy(true);
    wxBusyCursor busy;
    imageView_->ScrollBy(-99999999, -99999999);
    const CDIBPtr source = GetFullSizeImage();
    if (source.IsNull()) {
        frame_.SetBusy(false);
        return 0;
    }
    CImagePtr turned;
    RotateDIB(turned, source, angle % 360);
    if (turned.IsNull()) {
        frame_.SetBusy(false);
        return 0;
    }
    // rotation_ keeps its old value when rotated_ is released. After a turn by 90 that was
    // discarded, a new turn by 90 must therefore start from 0, not from the stale 90.
    const int before = rotated_.IsNull() ? 0 : rotation_;
    wxWindow* inner = imageView_->GetImageWindow();
    // Freezing hides the steps in between, the new image at the old zoom and its later placement,
    // until Thaw.
    inner->Freeze();
    const int shown = ShowRotated(turned.GetDIB());
    inner->Thaw();
    rotation_ = glimvex::AddRotation(before, angle);
    PlaceImageWindow();
    inner->Refresh(false);
    frame_.SetBusy(false);
    UpdateStatus(0);
    return shown;
}

int PView::RunSave(CSaveAsRequest& request) {
    // The folder watch is off while the file is written, so the view's own save isn't met as a
    // change from outside.
    frame_.StopFolderWatch();
    // A decode still running reads from the file that may be about to be replaced, so it is
    // finished before the save starts.
    if (image_ && image_->IsDecoding()) image_->FinishDecode(1);
    const int result = ::SaveImageAs(request);
    frame_.FrameWindow().SetTimer(kWatchTimer, 1000);  // the watch resumes a moment later
    return result;
}

// Saves the rotated picture over its file or as a copy, or an unrotated one through the dialog.
// Returns 1 only when something was saved; a cancelled question or dialog gives 0 and leaves
// rotated_ in place.
int PView::SaveImageFile(bool asCopy) {
    if (!imageView_ || !image_) return 0;
    std::wstring path;
    {
        std::lock_guard lock(lock_);
        // Only the path is copied out under the lock; the questions and the save below run without
        // holding it.
        if (CFileSysEntry* entry = table_.GetAt(current_)) path = entry->GetPath();
    }
    if (path.empty()) return 0;
    const bool rotated = !rotated_.IsNull();
    if (!rotated && !CanOpenImage(image_)) return 0;
    Image* shown = imageView_->GetImage() ? imageView_->GetImage() : image_;
    // Asked on the silent path too, so replacing a file with high bit depth still needs a
    // confirmation.
    if (shown->IsHighBitDepth(-1) &&
        wxMessageBox(wxString(Text(glimvex::kDeepPictureText)), wxString(Text(glimvex::kDeepPictureCaption)),
                     wxOK | wxCANCEL | wxICON_WARNING, frame_.FrameWindow().GetHwnd()) != wxOK)
        return 0;
    if (wxTopLevelWindow* top = TopOf(frame_.FrameWindow()); top && top->IsIconized()) top->Iconize(false);
    const int page = std::max(0, image_->GetCurrentPage());
    CSaveAsRequest request;
    if (rotated) {
        imageView_->StopDecodeThread();
        if (image_->IsDecoding()) image_->FinishDecode(1);
        request.picture = rotated_;
    } else if (image_->IsPageDecoded(-1) && imageView_->GetImage() == image_) {
        request.picture = GetFullSizeImage();
    } else {
        imageView_->StopDecodeThread();
        request.picture = GetFullSizeImage();
    }
    if (request.picture.IsNull()) return 0;
    CMetadataList* metadata = image_->GetPageMetadata(page);
    request.metadata = metadata;
    request.settings.formatId = image_->GetFormatID();
    request.page = 0;
    request.resources = CApp::GetLanguageModule();
    request.owner = frame_.FrameWindow().GetHwnd();
    request.registryKey = glimvex::kApplicationKey;
    request.dialogName = L"SaveOptions";
    // The request holds plain pointers into path and, below, into initial. Both strings must live
    // and stay unchanged until RunSave returns.
    request.sourcePath = path.c_str();
    request.path = rotated ? path : std::wstring(path.substr(path.find_last_of(L'/') + 1));
    // An unrotated save proposes the folder used last, or the picture's own the first time.
    // "/pics/a.png" with a last folder "/out" proposes "/out/a.png".
    if (!rotated) request.path = (lastSaveFolder_.empty() ? FolderPart(path) : lastSaveFolder_) + L"/" + request.path;
    const std::wstring initial = rotated ? std::wstring() : lastSaveFolder_;
    request.initialFolder = initial.empty() ? nullptr : initial.c_str();
    request.extraOption = 0;
    // Replacing the file goes without the dialog; a copy always asks where.
    request.silent = rotated && !asCopy ? 1 : 0;
    // Has to come before RunSave, which writes this metadata. With the old orientation kept, a
    // program that honours the tag would turn the already upright pixels once more.
    if (metadata && request.keepMetadata && (IsRawEntry() || GetExifRotateSetting() != 0))
        SetUprightOrientation(metadata);
    const int saved = RunSave(request);
    // The reference is given back whether or not the save succeeded, and only after RunSave,
    // because the request still points at it.
    if (metadata) metadata->Release();
    frame_.SetBusy(false);
    if (GetHwnd()) GetHwnd()->SetCursor(wxCursor(wxCURSOR_ARROW));
    if (saved != 1) return 0;
    // Read from the request after the save, so that a folder chosen in the dialog is remembered
    // for the next proposal.
    lastSaveFolder_ = FolderPart(request.path);
    if (rotated) {
        rotated_.Release();
        std::lock_guard lock(lock_);
        // The entry is read again at its next display, as its decoded page may no longer match the
        // file. This happens after a rotated copy as well.
        if (CFileSysEntry* entry = table_.GetAt(current_)) entry->SetReload(true);
    }
    return 1;
}

void PView::SetWallpaper(int flags) {
    if (!imageView_ || !CanOpenImage(image_)) return;
    const ViewerSettings& s = ViewerSettings::Instance();
    const double gamma = s.GammaEnable ? s.GammaFactor : 1.0;
    const RECT selection = imageView_->GetSelectionRect(1);
    const bool selected = selection.right > selection.left && selection.bottom > selection.top;
    const std::wstring path = GetCurrentPath();
    // Negative flags pass neither a path nor flags. An empty selection is passed as null, and a
    // gamma of 1.0 stands for no correction.
    SetDesktopWallpaper(CApp::GetLanguageModule(), GetHwnd(), nullptr, flags < 0 ? nullptr : path.c_str(), nullptr,
                        flags < 0 ? 0 : flags, gamma, selected ? &selection : nullptr);
}

void PView::PerformAssociations() {
    int flag = int(ViewerSettings::Instance().VerifyFileAssocs);
    const shell::AssociationQuestion ask = askAssociations ? askAssociations : AssociationQuestionFor(L"Lumvue Pro");
    // The flag is handed over by address and may come back changed; it is stored in the settings
    // only when the call returns 0.
    if (shell::PerformAssociations(AssociationFile(programFolder), 1, programFolder / "Glimvex", &flag, ask) == 0)
        ViewerSettings::Instance().VerifyFileAssocs = DWORD(flag);
}

void PView::CopyToClipboard() {
    if (!imageView_ || !CanOpenImage(image_)) return;
    // Whatever page is already decoded is taken as it is, and a full decode runs only when there
    // is none.
    CDIBPtr picture = !rotated_.IsNull() ? rotated_ : image_->GetPageDIB(-1);
    if (picture.IsNull()) picture = GetFullSizeImage();
    const RECT selection = imageView_->GetSelection();
    if (!picture.IsNull() && selection.right > selection.left && selection.bottom > selection.top) {
        CImagePtr cropped;
        CropDIB(cropped, picture, selection);
        // If cropping fails, the whole picture is copied instead of nothing.
        if (!cropped.IsNull()) picture = cropped.GetDIB();
    }
    if (picture.IsNull() || !CopyImageToClipboard(picture))
        ShowLastErrorID(CApp::GetLanguageModule(), frame_.FrameWindow().GetHwnd(), glimvex::kClipboardFailedCaption);
}

// Returns 1 once the file is gone and its entry removed. A refused question or a failed removal
// returns 0 before the table is touched, so the entry stays listed.
int PView::DeleteCurrentFile() {
    const std::wstring path = GetCurrentPath();
    if (path.empty() || !imageView_) return 0;
    const std::wstring caption = Text(glimvex::kDeleteCaption);
    auto ask = [&](UINT textId) {
        const std::wstring text = Format300(Text(textId), path, L"");
        return askYesNo ? askYesNo(text, caption)
                        : wxMessageBox(wxString(text), wxString(caption), wxYES_NO | wxICON_QUESTION,
                                       frame_.FrameWindow().GetHwnd()) == wxYES;
    };
    if (!ask(glimvex::kTrashQuestion)) return 0;
    // The picture lets go of its file first.
    imageView_->StopDecodeThread();
    if (image_ && image_->IsDecoding()) image_->FinishDecode(1);
    const DWORD trashed = trash ? trash(path) : shell::Trash(win::WideToUtf8(path));
    // Where the trash isn't supported, a second question is needed before the file is unlinked,
    // since that can't be undone. Any other trash error just ends the command.
    if (trashed == ERROR_NOT_SUPPORTED) {
        if (!ask(glimvex::kDeleteForGoodQuestion)) return 0;
        if (::unlink(win::WideToUtf8(path).c_str()) != 0) return 0;
    } else if (trashed != 0) {
        return 0;
    }
    StopReadAhead();
    rotated_.Release();
    // A refresh under way merges into the table; the entry is taken out once it has.
    if (discovery_) discovery_->WaitForListing();
    CFileSysEntry* removed = nullptr;
    int index = 0, countBefore = 0;
    {
        std::lock_guard lock(lock_);
        // Index, count and removal share one lock, so they describe the same state of the table.
        // The count is taken before the removal because IndexAfterDelete expects it that way.
        index = current_;
        countBefore = table_.GetCount();
        removed = table_.GetAt(index);
        if (removed) table_.RemoveAt(index);
    }
    if (!removed) return 0;
    // The view and the current picture let go of the entry's picture before it goes.
    imageView_->SetImage(nullptr, ImageView::kKeepPages | ImageView::kNoRepaint);
    {
        std::lock_guard lock(lock_);
        image_ = nullptr;
    }
    probed_ = nullptr;
    const int next = glimvex::IndexAfterDelete(index, countBefore);
    // A negative index means no picture is left: the user is told and the frame gets its close
    // command through the message queue, after this method has returned.
    if (next < 0) {
        delete removed;
        ShowInfo(glimvex::kNoPictureLeftText, glimvex::kNoPictureLeftCaption, 0);
        ::PostMessage(frame_.FrameWindow().GetHwnd(), WM_COMMAND, MAKEWPARAM(int(glimvex::kFrameStopAndCloseCommand), 0), 0);
        return 1;
    }
    {
        std::lock_guard lock(lock_);
        current_ = -1;  // a new entry is shown, never the removed one again
    }
    ShowImageAt(next);
    // The entry is freed only after the next picture is shown, when neither image_ nor the view
    // refers to its picture any more.
    delete removed;
    UpdateStatus(0);
    return 1;
}

void PView::OpenInMain(std::vector<std::wstring> arguments) {
    if (GetCurrentPath().empty()) return;
    // The path is one element of the argument vector, never quoted into a command line.
    glimvex::MainProgramLink link;
    // Asked before the start, because a successful start changes the answer. It decides whether
    // the viewer closes at once or waits for the main program to appear.
    const bool absent = link.IsMainProgramAbsent();
    const int result = link.StartMainProgram(arguments);
    if (result < glimvex::kStarted) {
        ShowInfo(glimvex::StartFailureText(result), glimvex::kStartFailedCaption, wxICON_WARNING);
        return;
    }
    if (absent) WaitAndClose();
    else ::PostMessage(frame_.FrameWindow().GetHwnd(), WM_DESTROY, 0, 0);
}

void PView::OpenInMainProgram() { OpenInMain({L"/si", GetCurrentPath()}); }
void PView::OpenInMainProgramPlain() { OpenInMain({GetCurrentPath()}); }

void PView::WaitAndClose() {
    // Probes every 300 ms for at most 10 s, then closes a second later; the window keeps painting.
    waited_ = 0;
    // The timer is a member because it has to outlive this method; a second call replaces the
    // earlier timer.
    waitTimer_ = std::make_unique<wxTimer>();
    waitTimer_->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { AfterWait(); });
    waitTimer_->Start(300);
}

void PView::AfterWait() {
    // A negative waited_ marks the last phase: the main program was found or the wait ran out, and
    // the closing second has passed.
    if (waited_ < 0) {
        waitTimer_->Stop();
        ::PostMessage(frame_.FrameWindow().GetHwnd(), WM_DESTROY, 0, 0);
        return;
    }
    waited_ += 300;
    // Time is counted in ticks, not read from a clock. After 33 ticks waited_ is 9900 and probing
    // goes on; the 34th makes it 10200 and ends the wait even if the main program is still absent.
    if (!glimvex::MainProgramLink().IsMainProgramAbsent() || waited_ >= 10000) {
        waited_ = -1;
        // Starting a running timer again replaces its 300 ms interval, so AfterWait is called just
        // once more.
        waitTimer_->Start(1000, wxTIMER_ONE_SHOT);
    }
}
