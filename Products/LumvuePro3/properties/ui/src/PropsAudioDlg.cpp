#include "PropertiesUI/PropsAudioDlg.h"

#include <wx/button.h>
#include <wx/mediactrl.h>
#include <wx/sizer.h>

#include "PropertiesUI/PropertyBar2.h"

CPropsAudioDlg::CPropsAudioDlg(CPropertyBar2* pane, wxWindow* host) : CPropertyDialog(pane, host) {
    // The toolkit's player draws no controls of its own for a sound: the page's buttons drive it.
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    m_play = new wxButton(this, kPlay, "Play");
    m_stop = new wxButton(this, kStop, "Stop");
    sizer->Add(m_play, 0, wxALL, kInset);
    sizer->Add(m_stop, 0, wxTOP | wxBOTTOM | wxRIGHT, kInset);
    SetSizer(sizer);
    SetSize(sizer->GetMinSize().x, sizer->GetMinSize().y);
    ApplyPageColours();
    m_play->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (m_player) m_player->Play();
    });
    m_stop->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (m_player) m_player->Stop();
    });
    EnableButtons();
    // The copy goes when the page is closed, not only when it is destroyed.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        if (!event.IsShown()) {
            ReleasePlayer();
            m_file.Remove();
        }
        event.Skip();
    });
}

CPropsAudioDlg::~CPropsAudioDlg() {
    ReleasePlayer();
    m_file.Remove();
}

void CPropsAudioDlg::ReleasePlayer() {
    if (m_player) m_player->Stop();
}

void CPropsAudioDlg::Refresh() {
    ReleasePlayer();
    CDirRefTable selection;
    if (GetPane()) GetPane()->GetSelection(selection);
    const std::wstring path = props::PrepareSound(selection, m_file);
    if (path.empty()) {
        // An item without sound: the player goes.
        if (m_player) {
            m_player->Destroy();
            m_player = nullptr;
        }
        EnableButtons();
        return;
    }
    if (!m_player) {
        // Made on first need, with the GStreamer back end, and kept for the next item with sound.
        m_player = new wxMediaCtrl();
        if (!m_player->Create(this, wxID_ANY, wxEmptyString, wxPoint(kInset, kInset), wxSize(1, 1), 0,
                              wxMEDIABACKEND_GSTREAMER)) {
            m_player->Destroy();
            m_player = nullptr;
            EnableButtons();
            return;
        }
        // A sound has no picture: the player's window stays out of sight.
        m_player->Hide();
    }
    m_player->Load(wxString(path));
    EnableButtons();
}

void CPropsAudioDlg::EnableButtons() {
    m_play->Enable(m_player != nullptr);
    m_stop->Enable(m_player != nullptr);
}
