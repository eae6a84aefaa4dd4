#include "ChromeUI/SoundAnnotationPlayer.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/mediactrl.h>

#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"
#include "Win/WidePath.h"

SoundAnnotationPlayer::~SoundAnnotationPlayer() {
    CloseMedia();
    // Deleted at once: a window destroyed later could still deliver the media's events here.
    delete m_hidden;
}

int SoundAnnotationPlayer::Play(const std::wstring& file, const wchar_t* itemText, int itemValue, Callback callback,
                                intptr_t user) {
    if (!m_hidden) {
        m_hidden = new wxFrame(nullptr, wxID_ANY, "VykMCIWnd");
        m_hidden->Hide();
    }
    m_itemText.reset();
    m_itemValue = 0;
    m_file = file;
    m_callback = std::move(callback);
    m_user = user;
    // The sound before ends without a report of its end.
    CloseMedia();

    m_media = new wxMediaCtrl();
    if (!m_media->Create(m_hidden, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(1, 1), 0,
                         wxMEDIABACKEND_GSTREAMER)) {
        delete m_media;
        m_media = nullptr;
        return 0;
    }
    m_media->Bind(wxEVT_MEDIA_FINISHED, &SoundAnnotationPlayer::OnFinished, this);
    // A file the player cannot open is passed over silently.
    if (std::error_code error; !std::filesystem::is_regular_file(win::PathOfWide(file), error) || !m_media->Load(wxString(file))) {
        CloseMedia();
        return 0;
    }
    if (!m_media->Play()) {
        CloseMedia();
        wxString text = LoadResourceString(nullptr, kCannotPlayText);
        if (text.empty()) text = "The sound could not be played: %s";
        text.Replace("%s", wxString(file));
        ShowMessageBox(m_hidden, text.ToStdWstring(), LoadResourceString(nullptr, 100), MB_OK);
        return 0;
    }
    // The player opens the file in the background and never plays one it cannot read: Play waits
    // a while for the sound to start, handling no user input meanwhile.
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    std::unique_ptr<wxEventLoopBase> ownLoop;  // before the program's loop runs
    if (!loop) {
        ownLoop.reset(wxTheApp->GetTraits()->CreateEventLoop());
        loop = ownLoop.get();
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartWaitMs);
    m_endedWhileStarting = false;
    m_starting = true;
    // The control's end report is a command event, which the filtered yield holds back; a sound
    // that ran to its end before it was seen playing shows as stopped at its own length instead.
    const auto playedToItsEnd = [this] {
        return m_media && m_media->GetState() == wxMEDIASTATE_STOPPED && m_media->Length() > 0 &&
               m_media->Tell() >= m_media->Length();
    };
    while (m_media && m_media->GetState() != wxMEDIASTATE_PLAYING && !playedToItsEnd() &&
           std::chrono::steady_clock::now() < until) {
        loop->YieldFor(wxEVT_CATEGORY_ALL & ~wxEVT_CATEGORY_USER_INPUT);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    m_starting = false;
    // A sound too short to be seen playing has played all the same.
    const bool ended = m_endedWhileStarting || playedToItsEnd();
    if (ended) CloseMedia();
    if (!ended && (!m_media || m_media->GetState() != wxMEDIASTATE_PLAYING)) {
        CloseMedia();
        return 0;
    }
    if (m_callback) m_callback(m_user, kStarted);
    if (ended) {
        if (m_callback) m_callback(m_user, kEnded);
        return 1;
    }
    m_itemText = itemText ? std::optional<std::wstring>(itemText) : std::optional<std::wstring>(std::wstring());
    m_itemValue = itemValue;
    return 1;
}

int SoundAnnotationPlayer::Stop() {
    m_itemText.reset();
    m_itemValue = 0;
    const bool open = m_media != nullptr;
    if (open) {
        CloseMedia();
        if (m_callback) m_callback(m_user, kStopped);
    }
    m_callback = nullptr;
    m_user = 0;
    return open ? 1 : 0;
}

bool SoundAnnotationPlayer::IsPlaying() const { return m_media && m_media->GetState() == wxMEDIASTATE_PLAYING; }

long SoundAnnotationPlayer::GetLengthMs() const { return m_media ? long(m_media->Length()) : 0; }

void SoundAnnotationPlayer::CloseMedia() {
    if (!m_media) return;
    wxMediaCtrl* media = m_media;
    m_media = nullptr;
    media->Unbind(wxEVT_MEDIA_FINISHED, &SoundAnnotationPlayer::OnFinished, this);
    media->Stop();
    delete media;
}

void SoundAnnotationPlayer::OnFinished(wxMediaEvent&) {
    // The media goes once its own event is over; its end is reported now.
    wxMediaCtrl* media = m_media;
    m_media = nullptr;
    if (media) {
        media->Unbind(wxEVT_MEDIA_FINISHED, &SoundAnnotationPlayer::OnFinished, this);
        // Pending calls go with the hidden window, which takes the media with it.
        m_hidden->CallAfter([media] { delete media; });
    }
    m_itemText.reset();
    m_itemValue = 0;
    if (m_starting) {
        m_endedWhileStarting = true;  // Play reports the start and the end
        return;
    }
    const Callback callback = m_callback;
    const intptr_t user = m_user;
    if (callback) callback(user, kEnded);
}
