// The audio annotation editor: the modal dialog in which the user records, plays and edits the
// sound of one image. It works on a working file of its own in the private temporary folder; on
// OK the result goes beside the image as ".wav" (optionally as 4-bit ADPCM again) and into the
// image itself when its format can hold audio. Everything runs on the user-interface thread: the
// one notification event of capture and playback is watched on the main loop.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/timer.h>

#include "Data/DirEntryRefCountPtr.h"
#include "Media/EventHandle.h"
#include "SoundEngine/CaptureFormats.h"
#include "SoundEngine/CaptureSession.h"
#include "SoundEngine/EditorFiles.h"
#include "SoundEngine/SoundDevice.h"

class CMyMacSliderCtrl;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxGauge;
class wxStaticText;
class wxToggleButton;

// The Open and Save dialogs' answer: the chosen path, or none when cancelled. Tests set their own.
using AudioFileChooser = std::function<std::optional<std::wstring>(wxWindow* owner, bool save, const std::wstring& title,
                                                                     const std::wstring& folder)>;
void SetAudioFileChooser(AudioFileChooser chooser);
// The help book the Help button opens (the program's, set at start-up).
void SetAudioEditorHelpFile(std::wstring path);

// 1 when the dialog ended with OK, else 0. `tempPath` is the calling frame's temporary sound file
// (may be null); the annotation is copied there and the copy is deleted afterwards.
int EditAudioAnnotation(DirEntryRefCountPtr item, const wchar_t* tempPath, wxWindow* owner = nullptr);

class CDlgAudioEditor : public wxDialog {
public:
    // Control ids of the dialog's layout.
    enum : int {
        kOpen = 3867, kSelectionStart = 3868, kSelectionEnd = 3869, kUseSelection = 3870, kModeMix = 3871,
        kModeAppend = 3872, kTimeText = 3873, kDeviceList = 3874, kSaveAs = 3875, kFileName = 3876,
        kFormatList = 3877, kPosition = 3878, kPlay = 3879, kStop = 3880, kModeOverwrite = 3885, kModeNew = 3886,
        kRecordingBar = 3887, kRecord = 4085, kModeInsert = 4086, kCrop = 4087, kDeleteSelection = 4088, kHelp = 9
    };
    static constexpr int kTemplateId = 241;
    // The result of a capture that could not be started or stopped.
    static constexpr int kCaptureFailed = 3;

    explicit CDlgAudioEditor(wxWindow* parent);
    ~CDlgAudioEditor() override;

    // Before the run: the working file (owned by the editor from now on) and the image.
    void SetWorkingFile(const std::wstring& path);
    void SetImage(const std::wstring& name, const std::wstring& folder);
    // Runs the dialog: wxID_OK, wxID_CANCEL or kCaptureFailed.
    int DoModal();

    // The state the window tests look at.
    const std::wstring& WorkingPath() const { return workingPath_; }
    bool IsRecording() const { return recording_; }
    bool IsPlaying() const;
    bool WasAdpcm() const { return wasAdpcm_; }
    uint32_t SoundLength() const;
    uint32_t Unit() const;
    const CEditorFiles& OwnFiles() const { return files_; }
    const CCaptureSession& Capture() const { return capture_; }
    CMyMacSliderCtrl* PositionSlider() const { return positionSlider_; }
    CMyMacSliderCtrl* SelectionStartSlider() const { return selectionStartSlider_; }
    CMyMacSliderCtrl* SelectionEndSlider() const { return selectionEndSlider_; }

    // The operations of the dialog (public for the tests that drive them as the buttons do).
    int LoadSound(const std::wstring* path);
    int SaveSound(const std::wstring* path, int64_t start, int64_t end, bool exclude);
    int MixRecording(const std::wstring& path, bool replace);
    int AppendRecording(const std::wstring& path);
    int InsertRecording(const std::wstring& path, uint64_t offset);
    int CheckRecordingFormat();

private:
    void BuildLayout();
    void OnInitDialog(wxInitDialogEvent& event);
    bool InitDialogSteps();
    void EndFatal(int result);
    HRESULT InitCapture(const std::string& deviceId);
    void FillDeviceList();
    void ProbeAndFillFormats();
    int SelectedFormatIndex() const;
    void SelectFormatOf(const WAVEFORMATEX& format);
    HRESULT ApplyFormatSelection();
    int OpenRecordingFile(const std::wstring& path);
    HRESULT RunCapture(bool on);
    void ReleaseAudio();
    std::wstring TemporarySoundName();
    void ShowFileName(const std::wstring& path);
    bool UpdateTime(bool fromSlider);
    HRESULT ArmPlayNotifications();
    void SetPlayingUi(bool playing);
    void StartWaitLoop();
    void StopWaitLoop();
    bool OnNotify();
    void OnIdleCheck();
    std::optional<std::vector<uint8_t>> SoundBytes(CSound& sound) const;
    int Message(unsigned textId, unsigned type);
    int MessageText(const std::wstring& text, unsigned type);

    void OnRecord(wxCommandEvent& event);
    void OnPlayPause(wxCommandEvent& event);
    void OnStop(wxCommandEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnSaveAs(wxCommandEvent& event);
    void OnCrop(wxCommandEvent& event);
    void OnDeleteSelection(wxCommandEvent& event);
    void OnUseSelection(wxCommandEvent& event);
    void OnRecordMode(wxCommandEvent& event);
    void OnDeviceChanged(wxCommandEvent& event);
    void OnFormatChanged(wxCommandEvent& event);
    void OnSliderScroll(wxCommandEvent& event);
    void OnPositionReleased(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void CleanUp();

    // Controls.
    wxGauge* recordingBar_ = nullptr;
    CMyMacSliderCtrl* selectionEndSlider_ = nullptr;
    CMyMacSliderCtrl* selectionStartSlider_ = nullptr;
    CMyMacSliderCtrl* positionSlider_ = nullptr;
    wxCheckBox* useSelectionBox_ = nullptr;
    std::array<wxCheckBox*, 5> modeBoxes_{};
    wxStaticText* timeText_ = nullptr;
    wxStaticText* fileNameText_ = nullptr;
    wxChoice* deviceList_ = nullptr;
    wxChoice* formatList_ = nullptr;
    wxButton* playButton_ = nullptr;
    wxToggleButton* recordButton_ = nullptr;

    bool useSelection_ = false;
    bool modified_ = false;
    bool recording_ = false;
    bool paused_ = false;
    bool wasAdpcm_ = false;
    bool ended_ = false;
    std::wstring workingPath_;
    std::wstring imageName_;
    std::wstring imageFolder_;
    std::wstring lastOpenedPath_;
    media::EventPtr notifyEvent_;
    std::unique_ptr<CSoundDevice> device_;
    std::unique_ptr<CSound> sound_;
    CCaptureSession capture_;
    CCaptureDeviceTable deviceTable_;
    std::vector<CaptureDeviceEntry> deviceEntries_;
    std::string deviceId_;
    std::array<bool, kFormatCount> formatSupported_{};
    std::vector<int> formatIndexes_;
    WAVEFORMATEX captureFormat_{};
    CEditorFiles files_;
    wxTimer startTimer_;
    wxTimer idleTimer_;
    unsigned watch_ = 0;
    bool audioBound_ = false;
};
