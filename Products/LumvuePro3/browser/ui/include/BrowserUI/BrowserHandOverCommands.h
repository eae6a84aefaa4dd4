// The hand-overs to other programs: File › Acquire and the imports, the Tools menu's photo frame,
// device detector, video wizard and file associations, the picture sounds, and the Help menu's
// help book and web pages. Where the programs and libraries lie is the program's folder, or the
// one a test gives.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BrowserUI/BrowserCommandGroup.h"
#include "Shell/Associations.h"

enum class AudioMode;
class CDirRefTable;
class SoundAnnotationPlayer;

// The menu help of the uploader manager's commands, which are off without a list of services.
inline constexpr const wchar_t* kNoUploadServicesHelp = L"Not available while no list of online services is set up";

class CHandOverCommands : public CBrowserCommandGroup {
public:
    explicit CHandOverCommands(IBrowserCommandHost& host);
    ~CHandOverCommands() override;
    const char* Name() const override { return "hand-overs"; }
    std::vector<CommandRange> Commands() const override;
    void Run(wxCommandEvent& event) override;
    void UpdateUI(wxUpdateUIEvent& event) override;

    std::filesystem::path HandOverFolder() const;
    void SetHandOverFolder(std::filesystem::path folder) { handOverFolder_ = std::move(folder); }
    // The shown folder to the photo-frame program (started when it does not run); true when it
    // took the folder.
    bool HandToPhotoFrame();
    bool CanHandToPhotoFrame();
    // Help by the focused pane; the topic it asked for last (0: the contents).
    void ShowContextHelp();
    int LastHelpTopic() const { return lastHelpTopic_; }
    std::wstring HelpFilePath() const;
    bool HasHelpBook() const;
    // The news and update service's answer for a page's connection code (none: it failed). Without
    // a service the web pages are off.
    using PageAddressSource = std::function<std::optional<std::wstring>(int code)>;
    void SetPageAddressSource(PageAddressSource source) { pageAddressSource_ = std::move(source); }
    bool OpenWebPage(int command);
    // The news and update service's list of upload services (none: no service, or it failed).
    // Without one the list is fetched from the "UploadServicesAddress" setting, over https only;
    // with neither, Share Online stays disabled.
    using UploadServicesSource = std::function<std::optional<std::wstring>()>;
    void SetUploadServicesSource(UploadServicesSource source) { uploadServicesSource_ = std::move(source); }
    // Tools › System › Share Online: the uploader manager over the focused pane's selection, run
    // modally; without the service's list it says so. True when the manager was shown.
    bool ShareOnline();
    bool CanShareOnline();
    // The same manager over `items`, owned by `owner` (the viewer hands its picture).
    bool ShareOnline(const CDirRefTable& items, wxWindow* owner);
    // A source of the list of services is set: the news service or the address setting.
    bool HasUploadServices() const;
    void SetAssociationQuestion(shell::AssociationQuestion ask) { associationQuestion_ = std::move(ask); }
    void CheckFileAssociations();
    bool RunVideoWizard();
    // The picture sounds: play, stop or toggle the focused item's; true when a sound started.
    bool PlaySound(AudioMode mode);
    bool IsSoundPlaying() const;
    // The unique number of the item whose sound plays; 0 when none.
    int PlayingSoundItem() const;
    SoundAnnotationPlayer* MediaWindow() const { return player_.get(); }
    int SoundEnds() const { return playEnds_; }
    bool CanChangeSound(bool deleting);
    // The sound editor on (item, the frame's temporary sound file): true when it saved a sound.
    void SetSoundEditor(std::function<bool(const DirEntryRefCountPtr&, const std::wstring&)> editor) {
        soundEditor_ = std::move(editor);
    }
    void EditSound();
    bool DeleteSound();
    // The import routine (frame, source kind, parent): 1 a running import came forward, 2 an import
    // dialog is open, 3 cancelled, 4 the scanner chosen; and the source kinds it can choose a source
    // of (the commands of the others stay disabled). And the scanner acquisition.
    using ImportRoutine = std::function<int(IBrowser*, int sourceKind, wxWindow* parent)>;
    void SetImportRoutine(ImportRoutine routine, std::vector<int> sourceKinds) {
        importRoutine_ = std::move(routine);
        importSourceKinds_ = std::move(sourceKinds);
    }
    bool CanImport(int command) const;
    void SetScannerAcquisition(std::function<void()> acquire) { scannerAcquisition_ = std::move(acquire); }
    // From Mobile Phone: the phone wizard over the frame; the command is enabled while one is set.
    void SetPhoneAcquisition(std::function<void()> acquire) { phoneAcquisition_ = std::move(acquire); }
    // The screen-capture set-up, saving into the folder the frame shows.
    void OpenScreenCapture();
    void RunImportCommand(int command);

private:
    struct Command {
        std::function<void()> run;
        std::function<bool()> enabled;
    };
    void Add(int command, std::function<void()> run, std::function<bool()> enabled);
    bool StartPhotoFrameProgram();
    DirEntryRefCountPtr FocusedSoundItem();
    static bool HasSoundAnnotation(const DirEntryRefCountPtr& item);
    void RedrawPlayingItem(int id);
    void StopSound();

    std::vector<std::pair<int, Command>> commands_;
    std::filesystem::path handOverFolder_;
    int lastHelpTopic_ = 0;
    PageAddressSource pageAddressSource_;
    UploadServicesSource uploadServicesSource_;
    shell::AssociationQuestion associationQuestion_;
    std::function<bool(const DirEntryRefCountPtr&, const std::wstring&)> soundEditor_;
    ImportRoutine importRoutine_;
    std::vector<int> importSourceKinds_;
    std::function<void()> scannerAcquisition_;
    std::function<void()> phoneAcquisition_;
    std::unique_ptr<SoundAnnotationPlayer> player_;
    int playEnds_ = 0;
};
