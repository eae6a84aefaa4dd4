#include "SoundEditorUI/DlgAudioEditor.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include <wx/busyinfo.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>
#include <wx/utils.h>

#include "ControlsUI/PropertySheetWithHelp.h"
#include "Data/DirEntry.h"
#include "Foundation/PathStrings.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/ProgressWindow.h"
#include "FoundationUI/WindowHelpers.h"
#include "ImageSaving/MetadataWriter.h"
#include "SoundEditorUI/MyMacSliderCtrl.h"
#include "SoundEngine/Adpcm.h"
#include "SoundEngine/SoundBindings.h"
#include "SoundEngine/SoundEdits.h"
#include "Win/TempFolder.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"

namespace {

namespace fs = std::filesystem;

// Texts of the language bundle.
enum : unsigned {
    kNoFormatText = 1265, kFileFilterText = 1266, kCaptureInitText = 1267, kCaptionText = 1268, kPauseCaption = 1269,
    kSaveTitle = 1270, kRecordingFileStatus = 1271, kOpenTitle = 1272, kLoadingStatus = 1273, kFileFailedText = 1274,
    kCaptureRunText = 1275, kSaveChangesText = 1276, kPlayCaption = 1277, kDepthText = 1278, kSixteenToEightText = 1279,
    kEightToSixteenText = 1280, kRateText = 1281, kRateQuestionText = 1282, kUnsupportedText = 1284,
    kSaveAdpcmText = 1285, kEmbedText = 1287, kEmbedTitle = 1288, kEmbedFailedText = 1289, kInsertAtEndText = 1290,
    kCropEmptyText = 1291, kCropSmallText = 1292, kDeleteEmptyText = 1293, kDeleteAllText = 1294,
    kDeleteSmallText = 1295, kRecordingFileText = 1296, kAppendFailedText = 1297, kInsertFailedText = 1298,
    kProgramName = 100
};
constexpr int kStartTimer = 6;
constexpr int kStartDelayMs = 50;
constexpr int kIdleCheckMs = 500;
constexpr int kHelpContext = 200;
constexpr uint32_t HH_HELP_CONTEXT = 15;
// Crop and Delete selection keep at least this much of a sound.
constexpr uint64_t kLeastSound = 256;
constexpr const wchar_t* kNoConverterText = L"Cannot save to file because Tonvale.dll is not found";

AudioFileChooser& Chooser() {
    static AudioFileChooser chooser;
    return chooser;
}
std::wstring& HelpFile() {
    static std::wstring path;
    return path;
}
// The folders the Open and Save dialogs remember between runs.
std::wstring& OpenFolder() {
    static std::wstring folder;
    return folder;
}
std::wstring& SaveFolder() {
    static std::wstring folder;
    return folder;
}

std::wstring Text(unsigned id) { return LoadResourceStringOr(nullptr, id, L""); }
wxString Wx(const std::wstring& text) { return wxString(text.c_str()); }

std::wstring FolderOf(const std::wstring& path) {
    const size_t slash = path.rfind(L'/');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}
std::wstring NameOf(const std::wstring& path) {
    const size_t slash = path.rfind(L'/');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}
bool Exists(const std::wstring& path) {
    std::error_code error;
    return !path.empty() && fs::is_regular_file(win::PathOfWide(path), error);
}

std::optional<std::wstring> RunFileDialog(wxWindow* owner, bool save, const std::wstring& title, const std::wstring& folder) {
    if (Chooser()) return Chooser()(owner, save, title, folder);
    wxFileDialog dialog(owner, Wx(title), Wx(folder), wxEmptyString, Wx(Text(kFileFilterText)),
                        save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    std::wstring path = dialog.GetPath().ToStdWstring();
    if (save && path.rfind(L'.') == std::wstring::npos) path += L".wav";
    return path;
}

void EnableControl(wxWindow* parent, int id, bool on) {
    if (wxWindow* window = parent->FindWindow(id)) window->Enable(on);
}

}  // namespace

void SetAudioFileChooser(AudioFileChooser chooser) { Chooser() = std::move(chooser); }
void SetAudioEditorHelpFile(std::wstring path) { HelpFile() = std::move(path); }

int EditAudioAnnotation(DirEntryRefCountPtr item, const wchar_t* tempPath, wxWindow* owner) {
    CDlgAudioEditor dialog(owner);
    if (!item.IsNull()) {
        // The frame's temporary sound file receives the copy; the editor works on it and deletes it.
        if (tempPath && *tempPath && (item->HasEmbeddedAudio(0, true) || item->CheckAudioFile(0, 0, true)) &&
            item->CopyFile(tempPath))
            dialog.SetWorkingFile(tempPath);
        const std::wstring path = item->GetPath();
        const DirEntryRefCountPtr parent = item->GetParent(0);
        dialog.SetImage(NameOf(path), parent.IsNull() ? FolderOf(path) : parent->GetPath());
    }
    const int result = dialog.DoModal();
    return result == wxID_OK ? 1 : 0;
}

CDlgAudioEditor::CDlgAudioEditor(wxWindow* parent)
    : wxDialog(parent, kTemplateId, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      notifyEvent_(std::make_shared<media::CEventHandle>()),
      capture_(notifyEvent_),
      startTimer_(this, kStartTimer),
      idleTimer_(this) {
    CMmioBinding::Instance().Load();
    BuildLayout();
    Bind(wxEVT_INIT_DIALOG, &CDlgAudioEditor::OnInitDialog, this);
    Bind(wxEVT_TOGGLEBUTTON, &CDlgAudioEditor::OnRecord, this, kRecord);
    Bind(wxEVT_BUTTON, &CDlgAudioEditor::OnPlayPause, this, kPlay);
    Bind(wxEVT_BUTTON, &CDlgAudioEditor::OnStop, this, kStop);
    Bind(wxEVT_BUTTON, &CDlgAudioEditor::OnOpen, this, kOpen);
    Bind(wxEVT_BUTTON, &CDlgAudioEditor::OnSaveAs, this, kSaveAs);
    Bind(wxEVT_BUTTON, &CDlgAudioEditor::OnCrop, this, kCrop);
    Bind(wxEVT_BUTTON, &CDlgAudioEditor::OnDeleteSelection, this, kDeleteSelection);
    Bind(wxEVT_CHECKBOX, &CDlgAudioEditor::OnUseSelection, this, kUseSelection);
    for (int id : {kModeMix, kModeAppend, kModeOverwrite, kModeNew, kModeInsert})
        Bind(wxEVT_CHECKBOX, &CDlgAudioEditor::OnRecordMode, this, id);
    Bind(wxEVT_CHOICE, &CDlgAudioEditor::OnDeviceChanged, this, kDeviceList);
    Bind(wxEVT_CHOICE, &CDlgAudioEditor::OnFormatChanged, this, kFormatList);
    Bind(EVT_MAC_SLIDER_SCROLL, &CDlgAudioEditor::OnSliderScroll, this);
    Bind(EVT_MAC_SLIDER_RELEASED, &CDlgAudioEditor::OnPositionReleased, this, kPosition);
    Bind(wxEVT_BUTTON, &CDlgAudioEditor::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CDlgAudioEditor::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_BUTTON, &CDlgAudioEditor::OnHelp, this, kHelp);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
        wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
        OnCancel(cancel);
    });
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { StartWaitLoop(); }, kStartTimer);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnIdleCheck(); }, idleTimer_.GetId());
    Bind(wxEVT_SET_CURSOR, [this](wxSetCursorEvent& event) {
        // While recording the pointer says so over the whole dialog.
        if (recording_) event.SetCursor(wxCursor(wxCURSOR_ARROWWAIT));
        else event.Skip();
    });
}

CDlgAudioEditor::~CDlgAudioEditor() {
    StopWaitLoop();
    ReleaseAudio();
    CMmioBinding::Instance().Release();
}

void CDlgAudioEditor::BuildLayout() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* file = new wxBoxSizer(wxHORIZONTAL);
    file->Add(new wxButton(this, kOpen, "Op&en..."), 0, wxRIGHT, 6);
    file->Add(new wxButton(this, kSaveAs, "Save &as..."), 0, wxRIGHT, 6);
    fileNameText_ = new wxStaticText(this, kFileName, wxEmptyString, wxDefaultPosition, wxSize(260, -1),
                                     wxST_ELLIPSIZE_MIDDLE);
    file->Add(fileNameText_, 1, wxALIGN_CENTER_VERTICAL);
    top->Add(file, 0, wxEXPAND | wxALL, 8);

    auto* play = new wxStaticBoxSizer(wxVERTICAL, this, "Sound");
    positionSlider_ = new CMyMacSliderCtrl(play->GetStaticBox(), kPosition, TBS_BOTTOM);
    play->Add(new wxStaticText(play->GetStaticBox(), wxID_ANY, "Position"), 0, wxLEFT | wxTOP, 4);
    play->Add(positionSlider_, 0, wxEXPAND | wxALL, 4);
    timeText_ = new wxStaticText(play->GetStaticBox(), kTimeText, L"00:00.0 / 00:00.0");
    auto* transport = new wxBoxSizer(wxHORIZONTAL);
    playButton_ = new wxButton(play->GetStaticBox(), kPlay, Wx(Text(kPlayCaption)));
    transport->Add(playButton_, 0, wxRIGHT, 6);
    transport->Add(new wxButton(play->GetStaticBox(), kStop, "S&top"), 0, wxRIGHT, 6);
    recordButton_ = new wxToggleButton(play->GetStaticBox(), kRecord, "&Record");
    transport->Add(recordButton_, 0, wxRIGHT, 12);
    transport->Add(timeText_, 0, wxALIGN_CENTER_VERTICAL);
    play->Add(transport, 0, wxALL, 4);
    recordingBar_ = new wxGauge(play->GetStaticBox(), kRecordingBar, kNotifyCount - 1, wxDefaultPosition, wxSize(-1, 10));
    play->Add(recordingBar_, 0, wxEXPAND | wxALL, 4);
    top->Add(play, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);

    auto* selection = new wxStaticBoxSizer(wxVERTICAL, this, "Selection");
    useSelectionBox_ = new wxCheckBox(selection->GetStaticBox(), kUseSelection, "&Use selection");
    selection->Add(useSelectionBox_, 0, wxALL, 4);
    auto* sliders = new wxFlexGridSizer(2, 4, 6);
    sliders->AddGrowableCol(1);
    selectionStartSlider_ = new CMyMacSliderCtrl(selection->GetStaticBox(), kSelectionStart, TBS_BOTH);
    selectionEndSlider_ = new CMyMacSliderCtrl(selection->GetStaticBox(), kSelectionEnd, TBS_BOTH);
    sliders->Add(new wxStaticText(selection->GetStaticBox(), wxID_ANY, "Start"), 0, wxALIGN_CENTER_VERTICAL);
    sliders->Add(selectionStartSlider_, 1, wxEXPAND);
    sliders->Add(new wxStaticText(selection->GetStaticBox(), wxID_ANY, "End"), 0, wxALIGN_CENTER_VERTICAL);
    sliders->Add(selectionEndSlider_, 1, wxEXPAND);
    selection->Add(sliders, 0, wxEXPAND | wxALL, 4);
    auto* edits = new wxBoxSizer(wxHORIZONTAL);
    edits->Add(new wxButton(selection->GetStaticBox(), kCrop, "&Crop to selection"), 0, wxRIGHT, 6);
    edits->Add(new wxButton(selection->GetStaticBox(), kDeleteSelection, "&Delete selection"), 0);
    selection->Add(edits, 0, wxALL, 4);
    top->Add(selection, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);

    auto* recordingBox = new wxStaticBoxSizer(wxVERTICAL, this, "Recording");
    auto* modes = new wxBoxSizer(wxHORIZONTAL);
    const std::pair<int, const char*> modeLabels[] = {
        {kModeNew, "&New"}, {kModeAppend, "A&ppend"}, {kModeInsert, "&Insert"}, {kModeMix, "&Mix"}, {kModeOverwrite, "O&verwrite"}};
    for (size_t i = 0; i < 5; ++i) {
        modeBoxes_[i] = new wxCheckBox(recordingBox->GetStaticBox(), modeLabels[i].first, modeLabels[i].second);
        modes->Add(modeBoxes_[i], 0, wxRIGHT, 10);
    }
    recordingBox->Add(modes, 0, wxALL, 4);
    auto* lists = new wxFlexGridSizer(2, 4, 6);
    lists->AddGrowableCol(1);
    deviceList_ = new wxChoice(recordingBox->GetStaticBox(), kDeviceList, wxDefaultPosition, wxSize(260, -1));
    formatList_ = new wxChoice(recordingBox->GetStaticBox(), kFormatList, wxDefaultPosition, wxSize(260, -1));
    lists->Add(new wxStaticText(recordingBox->GetStaticBox(), wxID_ANY, "Device"), 0, wxALIGN_CENTER_VERTICAL);
    lists->Add(deviceList_, 1, wxEXPAND);
    lists->Add(new wxStaticText(recordingBox->GetStaticBox(), wxID_ANY, "Format"), 0, wxALIGN_CENTER_VERTICAL);
    lists->Add(formatList_, 1, wxEXPAND);
    recordingBox->Add(lists, 0, wxEXPAND | wxALL, 4);
    top->Add(recordingBox, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kHelp, "&Help"), 0);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "&OK"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0);
    top->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);
}

void CDlgAudioEditor::SetWorkingFile(const std::wstring& path) {
    workingPath_ = path;
    files_.Adopt(path);
}

void CDlgAudioEditor::SetImage(const std::wstring& name, const std::wstring& folder) {
    imageName_ = name;
    imageFolder_ = folder;
}

int CDlgAudioEditor::DoModal() {
    const int result = ShowModal();
    StopWaitLoop();
    ReleaseAudio();
    files_.DeleteAll();
    workingPath_.clear();
    return result;
}

bool CDlgAudioEditor::IsPlaying() const { return sound_ && sound_->IsAnyBufferPlaying(); }
uint32_t CDlgAudioEditor::SoundLength() const { return sound_ ? sound_->BufferBytes(0) : 0; }
uint32_t CDlgAudioEditor::Unit() const { return PositionUnit(SoundLength()); }

int CDlgAudioEditor::Message(unsigned textId, unsigned type) { return MessageText(Text(textId), type); }

int CDlgAudioEditor::MessageText(const std::wstring& text, unsigned type) {
    test_events::Event("audio editor message").Add("text", win::WideToUtf8(text));
    const std::wstring caption = LoadResourceStringOr(nullptr, kProgramName, L"Lumvue Pro");
    if (const MessageBoxHandler handler = CurrentMessageBoxHandler()) return handler(this, text, caption, type);
    return ShowMessageBox(this, text, caption, type);
}

void CDlgAudioEditor::EndFatal(int result) {
    ended_ = true;
    StopWaitLoop();
    ReleaseAudio();
    // Ending from the initialisation waits for the modal loop to run.
    CallAfter([this, result] {
        if (IsModal()) EndModal(result);
    });
}

void CDlgAudioEditor::OnInitDialog(wxInitDialogEvent& event) {
    event.Skip();
    if (!InitDialogSteps()) return;
    test_events::Event("audio editor ready")
        .Add("formats", int(formatIndexes_.size()))
        .Add("sound", int(SoundLength()))
        .Add("adpcm", wasAdpcm_);
    startTimer_.StartOnce(kStartDelayMs);
}

bool CDlgAudioEditor::InitDialogSteps() {
    if (FAILED(InitCapture(deviceId_))) {
        Message(kCaptureInitText, MB_OK | MB_ICONERROR);
        EndFatal(wxID_CANCEL);
        return false;
    }
    ProbeAndFillFormats();
    recording_ = false;
    if (formatList_->GetCount() == 0) {
        Message(kNoFormatText, MB_OK | MB_ICONERROR);
        EndFatal(wxID_CANCEL);
        return false;
    }
    FormatFromIndex(SelectedFormatIndex(), &captureFormat_);
    positionSlider_->SetRange(0, kNotifyCount - 1);
    positionSlider_->SetPos(0);
    positionSlider_->SetSelection(0, kNotifyCount - 1);
    positionSlider_->SetTicFreq(5);
    selectionStartSlider_->SetRange(0, kNotifyCount - 1);
    selectionStartSlider_->SetPos(0);
    selectionEndSlider_->SetRange(0, kNotifyCount - 1);
    selectionEndSlider_->SetPos(kNotifyCount - 1);
    recordingBar_->SetValue(0);
    modeBoxes_[0]->SetValue(true);
    EnableControl(this, kCrop, false);
    EnableControl(this, kDeleteSelection, false);
    SetTitle(Wx(Text(kCaptionText) + L" " + imageName_));
    if (workingPath_.empty()) {
        for (int id : {kPlay, kStop, kModeAppend, kModeInsert, kPosition, kSaveAs}) EnableControl(this, id, false);
    } else {
        wasAdpcm_ = false;
        WAVEFORMATEX format{};
        bool supported = ReadWavFormat(workingPath_.c_str(), &format) == 0;
        if (supported && format.wFormatTag == WAVE_FORMAT_PCM) {
            supported = format.wBitsPerSample != 24 && format.wBitsPerSample != 32;
            if (supported) LoadSound(&workingPath_);
        } else if (supported) {
            supported = format.wBitsPerSample == 4;
            if (supported) {
                const std::wstring converted = TemporarySoundName();
                if (!converted.empty() && ConvertAdpcmToPcm(workingPath_.c_str(), converted.c_str()) == kAdpcmOk) {
                    workingPath_ = converted;
                    LoadSound(&workingPath_);
                    wasAdpcm_ = true;
                } else {
                    supported = false;
                }
            }
        }
        if (!supported) {
            Message(kUnsupportedText, MB_OK);
            EndFatal(wxID_CANCEL);
            return false;
        }
        if (sound_ && sound_->BufferAt(0)) {
            SelectFormatOf(sound_->BufferAt(0)->Format());
            FormatFromIndex(SelectedFormatIndex(), &captureFormat_);
            EnableControl(this, kModeAppend, true);
        }
    }
    if (FAILED(capture_.CreateBuffer(captureFormat_))) {
        Message(kFileFailedText, MB_OK | MB_ICONERROR);
        EndFatal(wxID_CANCEL);
        return false;
    }
    return true;
}

HRESULT CDlgAudioEditor::InitCapture(const std::string& deviceId) {
    if (!audioBound_) {
        audioBound_ = true;
        if (!CDSoundBinding::Instance().Load()) return E_FAIL;
    }
    FillDeviceList();
    if (device_) return E_FAIL;
    device_ = std::make_unique<CSoundDevice>();
    if (const HRESULT hr = device_->Initialize(nullptr, DSSCL_PRIORITY, 2, 22050, 16); FAILED(hr)) return hr;
    return capture_.OpenDevice(deviceId);
}

void CDlgAudioEditor::FillDeviceList() {
    const int selected = deviceList_->GetSelection();
    deviceList_->Clear();
    CDSoundBinding& binding = CDSoundBinding::Instance();
    deviceEntries_ = deviceTable_.Fill(binding.CaptureEnumerate ? binding.CaptureEnumerate()
                                                                : std::vector<media::CaptureDeviceInfo>{});
    for (const CaptureDeviceEntry& entry : deviceEntries_) deviceList_->Append(Wx(entry.description));
    if (!deviceEntries_.empty())
        deviceList_->SetSelection(selected >= 0 && selected < int(deviceEntries_.size()) ? selected : 0);
}

void CDlgAudioEditor::ProbeAndFillFormats() {
    const wxBusyCursor busy;
    formatSupported_ = capture_.ProbeFormats();
    formatIndexes_ = SupportedFormatIndexes(formatSupported_);
    formatList_->Clear();
    for (int index : formatIndexes_) {
        WAVEFORMATEX format;
        FormatFromIndex(index, &format);
        formatList_->Append(Wx(FormatLabel(format)));
    }
    if (!formatIndexes_.empty()) formatList_->SetSelection(0);
}

int CDlgAudioEditor::SelectedFormatIndex() const {
    const int selected = formatList_->GetSelection();
    return selected >= 0 && selected < int(formatIndexes_.size()) ? formatIndexes_[size_t(selected)] : 0;
}

void CDlgAudioEditor::SelectFormatOf(const WAVEFORMATEX& format) {
    const int found = formatList_->FindString(Wx(FormatLabel(format)), true);
    if (formatList_->GetCount() > 0) formatList_->SetSelection(found == wxNOT_FOUND ? 0 : found);
}

HRESULT CDlgAudioEditor::ApplyFormatSelection() {
    FormatFromIndex(SelectedFormatIndex(), &captureFormat_);
    return capture_.CreateBuffer(captureFormat_);
}

std::wstring CDlgAudioEditor::TemporarySoundName() {
    std::wstring stem = imageName_;
    if (const size_t dot = stem.rfind(L'.'); dot != std::wstring::npos) stem.resize(dot);
    return files_.Make(stem);
}

void CDlgAudioEditor::ShowFileName(const std::wstring& path) {
    const std::wstring name = NameOf(path);
    fileNameText_->SetLabel(Wx(imageName_.empty() ? name : imageName_ + L" (" + name + L")"));
}

bool CDlgAudioEditor::UpdateTime(bool fromSlider) {
    if (!timeText_ || !sound_ || !sound_->BufferAt(0)) return false;
    media::CPcmPlayer* buffer = sound_->BufferAt(0);
    const uint64_t position = fromSlider ? uint64_t(positionSlider_->GetPos()) * Unit() : buffer->PlayCursor();
    bool atEnd = false;
    timeText_->SetLabel(Wx(SoundTimeText(position, SoundLength(), buffer->Format().nAvgBytesPerSec, &atEnd)));
    return atEnd;
}

HRESULT CDlgAudioEditor::ArmPlayNotifications() {
    if (!sound_ || !sound_->BufferAt(0)) return E_FAIL;
    std::vector<media::NotifyPosition> positions;
    for (uint32_t offset : PlayNotifyOffsets(SoundLength())) positions.push_back({offset, notifyEvent_});
    return sound_->BufferAt(0)->SetNotifications(std::move(positions)) ? S_OK : E_FAIL;
}

void CDlgAudioEditor::SetPlayingUi(bool playing) {
    EnableControl(this, kStop, playing);
    EnableControl(this, kPlay, true);
    EnableControl(this, kRecord, !playing);
    EnableControl(this, kOpen, !playing);
    playButton_->SetLabel(Wx(Text(playing ? kPauseCaption : kPlayCaption)));
    if (wxWindow* focus = FindWindow(playing ? kStop : kPlay)) focus->SetFocus();
    test_events::Event("audio editor playing").Add("playing", playing);
}

// The wait loop: the notification event is watched on the main loop and a timer looks twice a
// second whether anything still plays; both end with the dialog.
void CDlgAudioEditor::StartWaitLoop() {
    if (ended_) return;
    if (!IsShown()) Show();
    if (!watch_) watch_ = media::WatchEvent(notifyEvent_, [this] { return OnNotify(); });
    idleTimer_.Start(kIdleCheckMs);
}

void CDlgAudioEditor::StopWaitLoop() {
    startTimer_.Stop();
    idleTimer_.Stop();
    if (watch_) media::RemoveEventWatch(watch_);
    watch_ = 0;
}

bool CDlgAudioEditor::OnNotify() {
    if (ended_) {
        watch_ = 0;
        return false;
    }
    if (IsPlaying()) {
        media::CPcmPlayer* buffer = sound_->BufferAt(0);
        positionSlider_->SetPos(SliderFromCursor(buffer->PlayCursor(), Unit()));
        if (UpdateTime(false)) positionSlider_->SetPos(kNotifyCount - 1);
        if (useSelection_ && positionSlider_->GetPos() >= selectionEndSlider_->GetPos() &&
            selectionEndSlider_->GetPos() >= selectionStartSlider_->GetPos()) {
            sound_->Stop();
            playButton_->SetLabel("&Play");
        }
        return true;
    }
    if (recording_) {
        const int previous = recordingBar_->GetValue();
        recordingBar_->SetValue(previous >= int(kNotifyCount) - 2 ? 0 : previous + 1);
        if (FAILED(capture_.Drain())) {
            // The recording file keeps what was written; nothing more is drained.
            watch_ = 0;
            return false;
        }
        test_events::Event("audio editor drained").Add("bytes", static_cast<long long>(capture_.BytesDrained()));
    }
    return true;
}

void CDlgAudioEditor::OnIdleCheck() {
    wxWindow* stop = FindWindow(kStop);
    if (stop && stop->IsEnabled() && sound_ && !IsPlaying()) SetPlayingUi(false);
}

int CDlgAudioEditor::LoadSound(const std::wstring* path) {
    if (!path) {
        std::wstring folder = OpenFolder();
        if (folder.empty() || folder.find(L"Temp") != std::wstring::npos) folder = imageFolder_;
        const std::optional<std::wstring> chosen = RunFileDialog(this, false, Text(kOpenTitle), folder);
        if (!chosen) return -2;
        lastOpenedPath_ = *chosen;
        // The chosen file is only read: the editor works on a copy of its own.
        if (Exists(*chosen)) {
            const std::wstring copy = TemporarySoundName();
            WAVEFORMATEX format{};
            bool copied = false;
            if (!copy.empty()) {
                if (ReadWavFormat(chosen->c_str(), &format) == 0 && format.wFormatTag != WAVE_FORMAT_PCM &&
                    format.wBitsPerSample == 4)
                    copied = ConvertAdpcmToPcm(chosen->c_str(), copy.c_str()) == kAdpcmOk;
                else {
                    std::error_code error;
                    copied = fs::copy_file(win::PathOfWide(*chosen), win::PathOfWide(copy),
                                           fs::copy_options::overwrite_existing, error);
                }
            }
            if (copied) {
                if (workingPath_ != copy) files_.Delete(workingPath_);
                workingPath_ = copy;
                lastOpenedPath_ = copy;
            } else {
                files_.Delete(copy);
            }
        }
        OpenFolder() = FolderOf(*chosen);
    } else {
        lastOpenedPath_ = *path;
    }
    if (sound_) {
        sound_->Stop();
        sound_->RewindAll();
    }
    EnableControl(this, kPlay, false);
    EnableControl(this, kStop, false);
    fileNameText_->SetLabel(Wx(Text(kLoadingStatus)));
    fileNameText_->SetLabel(wxEmptyString);
    sound_.reset();
    // A file the user chose that is not there never becomes the editor's sound.
    const bool usable = !lastOpenedPath_.empty() && (path || files_.Owns(lastOpenedPath_));
    if (!usable || !device_ ||
        FAILED(device_->CreateSound(&sound_, lastOpenedPath_.c_str(), DSBCAPS_CTRLPOSITIONNOTIFY, GUID_NULL, 1))) {
        sound_.reset();
        fileNameText_->SetLabel(Wx(Text(kFileFailedText)));
        return -1;
    }
    UpdateTime(false);
    ShowFileName(lastOpenedPath_);
    SetPlayingUi(false);
    if (path) OpenFolder() = FolderOf(lastOpenedPath_);
    return 0;
}

std::optional<std::vector<uint8_t>> CDlgAudioEditor::SoundBytes(CSound& sound) const {
    media::CPcmPlayer* buffer = sound.BufferAt(0);
    if (!buffer) return std::nullopt;
    uint8_t *first = nullptr, *second = nullptr;
    uint32_t firstBytes = 0, secondBytes = 0;
    if (!buffer->Lock(0, 0, &first, &firstBytes, &second, &secondBytes)) return std::nullopt;
    std::vector<uint8_t> bytes(first, first + firstBytes);
    if (second) bytes.insert(bytes.end(), second, second + secondBytes);
    buffer->Unlock();
    return bytes;
}

int CDlgAudioEditor::SaveSound(const std::wstring* path, int64_t start, int64_t end, bool exclude) {
    std::wstring target;
    if (!path) {
        const std::optional<std::wstring> chosen = RunFileDialog(this, true, Text(kSaveTitle), SaveFolder());
        if (!chosen) return -2;
        target = *chosen;
    } else {
        target = *path;
    }
    if (!sound_) return -3;
    sound_->Stop();
    media::CPcmPlayer* buffer = sound_->BufferAt(0);
    if (!buffer) return -4;
    const WAVEFORMATEX format = buffer->Format();
    const std::optional<std::vector<uint8_t>> bytes = SoundBytes(*sound_);
    if (!bytes) return E_FAIL;
    const ByteRange range = SaveRange(start, end, bytes->size(), EditAlignment(format));
    if (FAILED(WriteSoundFile(target, format, SavedParts(*bytes, range, exclude)))) {
        fileNameText_->SetLabel(Wx(Text(kFileFailedText)));
        return -1;
    }
    ShowFileName(target);
    EnableControl(this, kRecord, true);
    SaveFolder() = FolderOf(target);
    return 0;
}

int CDlgAudioEditor::CheckRecordingFormat() {
    if (!sound_) return -1;
    media::CPcmPlayer* buffer = sound_->BufferAt(0);
    if (!buffer || SoundLength() == 0 || !capture_.HasDevice() || !capture_.HasBuffer()) return 0;
    const WAVEFORMATEX old = buffer->Format(), recorded = capture_.Format();
    auto deep = [](const WAVEFORMATEX& f) { return f.wBitsPerSample == 24 || f.wBitsPerSample == 32; };
    if (deep(old) || deep(recorded)) return Message(kDepthText, MB_OK), 0;
    if (old.wBitsPerSample == 16 && recorded.wBitsPerSample == 8) return Message(kSixteenToEightText, MB_OK), 0;
    if (old.wBitsPerSample == 8 && recorded.wBitsPerSample == 16) return Message(kEightToSixteenText, MB_OK), 0;
    if (old.nSamplesPerSec == recorded.nSamplesPerSec && old.nChannels == recorded.nChannels) return 1;
    const wxString question =
        wxString::Format(Wx(Text(kRateText)), unsigned(old.nSamplesPerSec), ChannelWord(old.nChannels),
                         unsigned(recorded.nSamplesPerSec), ChannelWord(recorded.nChannels)) +
        wxString::Format(Wx(Text(kRateQuestionText)), unsigned(old.nSamplesPerSec), ChannelWord(old.nChannels));
    if (MessageText(question.ToStdWstring(), MB_YESNO | MB_ICONQUESTION) == IDYES) {
        formatList_->SetFocus();
        SelectFormatOf(old);
        ApplyFormatSelection();
        return 0;
    }
    return 1;
}

int CDlgAudioEditor::MixRecording(const std::wstring& path, bool replace) {
    if (!sound_) return kEditNoSound;
    const wxBusyCursor busy;
    if (!sound_->BufferAt(0)) return kEditNoSound;
    if (SoundLength() < 1) return kEditEmpty;
    if (path.empty()) return kEditNoPath;
    std::unique_ptr<CSound> temp;
    if (FAILED(device_->CreateSound(&temp, path.c_str(), DSBCAPS_CTRLPOSITIONNOTIFY, GUID_NULL, 1))) return kEditNoSound;
    if (!temp->BufferAt(0) || temp->BufferBytes(0) == 0) return kEditBadRange;
    const WAVEFORMATEX oldFormat = sound_->BufferAt(0)->Format(), newFormat = temp->BufferAt(0)->Format();
    ByteRange range;
    if (!MixRange(SoundLength(), useSelection_, selectionStartSlider_->GetPos(), selectionEndSlider_->GetPos(), Unit(),
                  EditAlignment(oldFormat), temp->BufferBytes(0), &range))
        return kEditBadRange;
    sound_->RewindAll();
    temp->RewindAll();
    const std::optional<std::vector<uint8_t>> recording = SoundBytes(*temp);
    media::CPcmPlayer* buffer = sound_->BufferAt(0);
    uint8_t *first = nullptr, *second = nullptr;
    uint32_t firstBytes = 0, secondBytes = 0;
    if (!recording || !buffer->Lock(0, 0, &first, &firstBytes, &second, &secondBytes)) return E_FAIL;
    MixSamples(std::span<uint8_t>(first, firstBytes), range, *recording, oldFormat, newFormat, replace);
    buffer->Unlock();
    temp.reset();
    SaveSound(&workingPath_, 0, 0, false);
    return kEditOk;
}

int CDlgAudioEditor::AppendRecording(const std::wstring& path) { return InsertRecording(path, UINT64_MAX); }

// An offset of UINT64_MAX appends.
int CDlgAudioEditor::InsertRecording(const std::wstring& path, uint64_t offset) {
    const bool append = offset == UINT64_MAX;
    if (!sound_) return kEditNoSound;
    if (!append && offset >= SoundLength()) {
        Message(kInsertAtEndText, MB_OK);
        return kEditNoSound;
    }
    const wxBusyCursor busy;
    if (!sound_->BufferAt(0)) return kEditNoSound;
    if (SoundLength() < 1) return kEditEmpty;
    if (path.empty()) return kEditNoPath;
    std::unique_ptr<CSound> temp;
    if (FAILED(device_->CreateSound(&temp, path.c_str(), DSBCAPS_CTRLPOSITIONNOTIFY, GUID_NULL, 1))) return kEditNoSound;
    if (!temp->BufferAt(0) || temp->BufferBytes(0) == 0) return kEditBadRange;
    const WAVEFORMATEX oldFormat = sound_->BufferAt(0)->Format(), newFormat = temp->BufferAt(0)->Format();
    sound_->RewindAll();
    if (FAILED(temp->RewindAll())) {
        Message(kFileFailedText, MB_OK);
        return kEditNoRewind;
    }
    const std::optional<std::vector<uint8_t>> old = SoundBytes(*sound_), recording = SoundBytes(*temp);
    if (!old || !recording) return E_FAIL;
    std::vector<uint8_t> combined;
    const int result = CombineBytes(*old, *recording, oldFormat, newFormat, append, offset, &combined);
    if (result != kEditOk) return result;
    temp.reset();
    sound_.reset();
    if (FAILED(WriteSoundFile(workingPath_, oldFormat, {std::span<const uint8_t>(combined)}))) {
        fileNameText_->SetLabel(Wx(Text(kFileFailedText)));
        return kEditNoSound;
    }
    ShowFileName(workingPath_);
    EnableControl(this, kRecord, true);
    return kEditOk;
}

int CDlgAudioEditor::OpenRecordingFile(const std::wstring& path) {
    fileNameText_->SetLabel(wxEmptyString);
    if (capture_.OpenRecordingFile(path) != 0) {
        fileNameText_->SetLabel(Wx(Text(kRecordingFileStatus)));
        return -1;
    }
    ShowFileName(path);
    EnableControl(this, kRecord, true);
    return 0;
}

HRESULT CDlgAudioEditor::RunCapture(bool on) {
    const HRESULT hr = capture_.Run(on);
    if (on && FAILED(hr)) return hr;
    for (int id : {kDeviceList, kFormatList, kOpen, kPlay}) EnableControl(this, id, !on);
    return hr;
}

void CDlgAudioEditor::ReleaseAudio() {
    capture_.Release();
    sound_.reset();
    device_.reset();
    if (audioBound_) CDSoundBinding::Instance().Release();
    audioBound_ = false;
}

void CDlgAudioEditor::OnRecord(wxCommandEvent&) {
    const wxBusyCursor busy;
    recording_ = !recording_;
    EnableControl(this, kSaveAs, true);
    const bool combining = modeBoxes_[1]->GetValue() || modeBoxes_[2]->GetValue() || modeBoxes_[3]->GetValue() ||
                           modeBoxes_[4]->GetValue();
    // The recording goes to a file of its own; the mode then combines it with the loaded sound
    // into the working file.
    if (recording_) {
        if (combining && CheckRecordingFormat() == 0) {
            recording_ = false;
            recordButton_->SetValue(false);
            return;
        }
        EnableControl(this, kRecord, false);
        if (workingPath_.empty()) workingPath_ = TemporarySoundName();
        if (workingPath_.empty() || OpenRecordingFile(workingPath_) != 0) {
            recording_ = false;
            Message(kRecordingFileText, MB_OK);
            wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
            OnCancel(cancel);
            return;
        }
    }
    if (FAILED(RunCapture(recording_))) {
        Message(kCaptureRunText, MB_OK | MB_ICONERROR);
        recording_ = false;
        EndFatal(kCaptureFailed);
        return;
    }
    EnableControl(this, kRecord, true);
    recordButton_->SetValue(recording_);
    test_events::Event("audio editor recording").Add("recording", recording_);
    if (!recording_) {
        const bool haveSound = bool(sound_);
        uint64_t offset = 0;
        bool inserted = false;
        if (modeBoxes_[1]->GetValue() && haveSound) {
            if (AppendRecording(workingPath_) != kEditOk) Message(kAppendFailedText, MB_OK);
        } else if (modeBoxes_[2]->GetValue() && haveSound) {
            offset = useSelection_ ? uint64_t(selectionStartSlider_->GetPos()) * Unit() : 0;
            if (InsertRecording(workingPath_, offset) != kEditOk) Message(kInsertFailedText, MB_OK);
            inserted = true;
        } else if (modeBoxes_[3]->GetValue() && haveSound) {
            MixRecording(workingPath_, false);
        } else if (modeBoxes_[4]->GetValue() && haveSound) {
            MixRecording(workingPath_, true);
        }
        recordingBar_->SetValue(0);
        positionSlider_->SetPos(0);
        modified_ = true;
        LoadSound(&workingPath_);
        if (inserted) selectionStartSlider_->SetPos(int(offset / Unit()));
        EnableControl(this, kPosition, true);
        for (int id : {kModeAppend, kModeInsert}) EnableControl(this, id, sound_ != nullptr);
        test_events::Event("audio editor recorded").Add("bytes", int(SoundLength()));
    }
    SetFocus();
}

void CDlgAudioEditor::OnPlayPause(wxCommandEvent&) {
    if (paused_) {
        if (sound_ && SUCCEEDED(sound_->Play(0, 0))) {
            paused_ = false;
            SetPlayingUi(true);
        }
        return;
    }
    if (!sound_ || recording_) return;
    if (IsPlaying()) {
        sound_->Stop();
        paused_ = true;
        playButton_->SetLabel("&Play");
        return;
    }
    ArmPlayNotifications();
    if (media::CPcmPlayer* buffer = sound_->BufferAt(0)) {
        int p = positionSlider_->GetPos();
        if (useSelection_) {
            p = selectionStartSlider_->GetPos();
            positionSlider_->SetPos(p);
        }
        if (p == int(kNotifyCount) - 1) {
            p = 0;
            positionSlider_->SetPos(0);
        }
        buffer->SetPosition(uint32_t(std::min<uint64_t>(uint64_t(p) * Unit(), SoundLength() ? SoundLength() - 1 : 0)));
    }
    if (SUCCEEDED(sound_->Play(0, 0))) {
        paused_ = false;
        SetPlayingUi(true);
    }
}

void CDlgAudioEditor::OnStop(wxCommandEvent&) {
    if (sound_) {
        sound_->Stop();
        sound_->RewindAll();
        positionSlider_->SetPos(0);
        UpdateTime(true);
    }
    SetPlayingUi(false);
}

void CDlgAudioEditor::OnSliderScroll(wxCommandEvent& event) {
    if (event.GetId() != kPosition || !sound_ || !sound_->BufferAt(0)) return;
    const uint64_t offset = uint64_t(positionSlider_->GetPos()) * Unit();
    sound_->BufferAt(0)->SetPosition(uint32_t(std::min<uint64_t>(offset, SoundLength() ? SoundLength() - 1 : 0)));
    UpdateTime(true);
}

void CDlgAudioEditor::OnPositionReleased(wxCommandEvent&) {
    if (!sound_ || !(IsPlaying() || paused_)) return;
    paused_ = false;
    const uint64_t offset = uint64_t(positionSlider_->GetPos()) * Unit();
    if (sound_->BufferAt(0))
        sound_->BufferAt(0)->SetPosition(uint32_t(std::min<uint64_t>(offset, SoundLength() ? SoundLength() - 1 : 0)));
}

void CDlgAudioEditor::OnOpen(wxCommandEvent&) {
    positionSlider_->SetPos(0);
    if (LoadSound(nullptr) == 0) {
        for (int id : {kPlay, kModeAppend, kModeInsert, kPosition, kSaveAs}) EnableControl(this, id, true);
        SelectFormatOf(sound_->BufferAt(0)->Format());
        ApplyFormatSelection();
    }
    modified_ = true;
}

void CDlgAudioEditor::OnSaveAs(wxCommandEvent&) {
    if (!sound_) return;
    // The chosen file is the user's: it is written and never becomes the working file.
    if (SaveSound(nullptr, 0, 0, false) != -2 && !recording_) {
        modified_ = true;
        LoadSound(&workingPath_);
        positionSlider_->SetPos(0);
    }
}

void CDlgAudioEditor::OnCrop(wxCommandEvent&) {
    const uint64_t L = SoundLength(), u = Unit();
    uint64_t s = uint64_t(selectionStartSlider_->GetPos()) * u, e = uint64_t(selectionEndSlider_->GetPos()) * u;
    bool warned = false;
    if (!useSelection_) s = e = 0;
    else if (s == e) {
        Message(kCropEmptyText, MB_OK);
        s = e = 0;
        warned = true;
    }
    const uint64_t span = e > s ? e - s : s - e;
    if (L - std::min(L, span) < kLeastSound && !warned && span != 0) {
        Message(kCropSmallText, MB_OK);
        return;
    }
    if (SaveSound(&workingPath_, int64_t(s), int64_t(e), false) != -2 && !recording_) {
        modified_ = true;
        LoadSound(&workingPath_);
        positionSlider_->SetPos(0);
        selectionStartSlider_->SetPos(0);
        selectionEndSlider_->SetPos(kNotifyCount - 1);
    }
}

void CDlgAudioEditor::OnDeleteSelection(wxCommandEvent&) {
    const uint64_t L = SoundLength(), u = Unit();
    uint64_t s = uint64_t(selectionStartSlider_->GetPos()) * u, e = uint64_t(selectionEndSlider_->GetPos()) * u;
    bool exclude = true;
    if (useSelection_ && s == e) {
        Message(kDeleteEmptyText, MB_OK);
        s = e = 0;
        exclude = false;
    } else if (!useSelection_) {
        s = e = 0;
        exclude = false;
    }
    if (exclude && selectionStartSlider_->GetPos() < 1 && selectionEndSlider_->GetPos() >= int(kNotifyCount) - 1) {
        Message(kDeleteAllText, MB_OK);
        s = e = 0;
        exclude = false;
    }
    const uint64_t span = e > s ? e - s : s - e;
    if (L - std::min(L, span) < kLeastSound) {
        Message(kDeleteSmallText, MB_OK);
        return;
    }
    if (SaveSound(&workingPath_, int64_t(s), int64_t(e), exclude) != -2 && !recording_) {
        modified_ = true;
        LoadSound(&workingPath_);
        positionSlider_->SetPos(0);
        selectionStartSlider_->SetPos(selectionEndSlider_->GetPos());
    }
}

void CDlgAudioEditor::OnUseSelection(wxCommandEvent&) {
    useSelection_ = useSelectionBox_->GetValue();
    EnableControl(this, kCrop, useSelection_);
    EnableControl(this, kDeleteSelection, useSelection_);
}

void CDlgAudioEditor::OnRecordMode(wxCommandEvent& event) {
    auto* clicked = dynamic_cast<wxCheckBox*>(event.GetEventObject());
    if (!clicked) clicked = dynamic_cast<wxCheckBox*>(FindWindow(event.GetId()));
    if (!clicked || !clicked->GetValue()) return;
    for (wxCheckBox* box : modeBoxes_)
        if (box != clicked) box->SetValue(false);
}

void CDlgAudioEditor::OnDeviceChanged(wxCommandEvent&) {
    const int selected = deviceList_->GetSelection();
    if (selected < 0 || selected >= int(deviceEntries_.size()) || deviceEntries_[size_t(selected)].identifier < 0) return;
    deviceId_ = deviceTable_.Identifier(deviceEntries_[size_t(selected)].identifier);
    ReleaseAudio();
    if (FAILED(InitCapture(deviceId_))) {
        Message(kCaptureInitText, MB_OK | MB_ICONERROR);
        StopWaitLoop();
        return;
    }
    LoadSound(&workingPath_);
    if (sound_ && sound_->BufferAt(0)) {
        sound_->BufferAt(0)->SetPosition(uint32_t(std::min<uint64_t>(uint64_t(positionSlider_->GetPos()) * Unit(),
                                                                     SoundLength() ? SoundLength() - 1 : 0)));
        UpdateTime(true);
    }
    ProbeAndFillFormats();
    FormatFromIndex(SelectedFormatIndex(), &captureFormat_);
    capture_.CreateBuffer(captureFormat_);
}

void CDlgAudioEditor::OnFormatChanged(wxCommandEvent&) { ApplyFormatSelection(); }

void CDlgAudioEditor::OnOK(wxCommandEvent&) {
    if (recording_) {
        wxCommandEvent stop(wxEVT_TOGGLEBUTTON, kRecord);
        OnRecord(stop);
        recording_ = false;
        recordButton_->SetValue(false);
    }
    if (modified_) {
        const int answer = Message(kSaveChangesText, MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL) return;
        if (answer == IDYES && sound_) {
            if (imageName_.empty()) {
                SaveSound(nullptr, 0, 0, false);
            } else {
                const std::wstring target = AnnotationTargetPath(imageFolder_, imageName_);
                bool saved = true;
                if (wasAdpcm_ && Message(kSaveAdpcmText, MB_YESNO | MB_ICONQUESTION) == IDYES) {
                    // Our encoder stands where the outside converter was: the PCM working file
                    // becomes IMA ADPCM beside the image, replaced only when complete.
                    saved = SaveSound(&workingPath_, 0, 0, false) == 0 &&
                            ConvertPcmToImaAdpcm(workingPath_.c_str(), target.c_str()) == kAdpcmOk;
                    if (!saved) MessageText(kNoConverterText, MB_OK);
                } else {
                    saved = SaveSound(&target, 0, 0, false) == 0;
                }
                if (saved) {
                    wchar_t imagePath[4096] = {};
                    CombinePath(imagePath, imageFolder_.c_str(), imageName_.c_str());
                    if (CanEmbedAudio(imagePath)) {
                        ProgressWindow progress(nullptr, this, 0, 0, 0, 0, 0);
                        progress.SetTitleID(kEmbedTitle);
                        progress.SetTextID(kEmbedText);
                        progress.Show();
                        const int embedded = EmbedAudio(imagePath, 0, target.c_str(), ProgressCallback, &progress);
                        progress.Hide();
                        if (embedded == 0) ::unlink(win::WideToUtf8(target).c_str());
                        else Message(kEmbedFailedText, MB_OK | MB_ICONWARNING);
                        test_events::Event("audio editor embedded").Add("result", embedded);
                    }
                    test_events::Event("audio editor saved").Add("target", win::WideToUtf8(target));
                }
            }
        }
    }
    CleanUp();
    EndModal(wxID_OK);
}

void CDlgAudioEditor::CleanUp() {
    ended_ = true;
    StopWaitLoop();
    ReleaseAudio();
    files_.DeleteAll();
    workingPath_.clear();
}

void CDlgAudioEditor::OnCancel(wxCommandEvent&) {
    if (recording_) capture_.Run(false);
    recording_ = false;
    CleanUp();
    if (IsModal()) EndModal(wxID_CANCEL);
}

void CDlgAudioEditor::OnHelp(wxCommandEvent&) { ShowHtmlHelp(this, HelpFile(), HH_HELP_CONTEXT, kHelpContext); }
