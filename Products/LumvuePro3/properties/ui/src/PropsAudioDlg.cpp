#include "PropertiesUI/PropsAudioDlg.h"

#include <wx/mediactrl.h>
#include <wx/sizer.h>

#include "PropertiesUI/PropertyBar2.h"

CPropsAudioDlg::CPropsAudioDlg(CPropertyBar2* pane, wxWindow* host) : CPropertyDialog(pane, host) {
    SetSizer(new wxBoxSizer(wxVERTICAL));
    SetSize(200, 60);
    ApplyPageColours();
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
            GetSizer()->Detach(m_player);
            m_player->Destroy();
            m_player = nullptr;
        }
        return;
    }
    if (!m_player) {
        // Made on first need, with the GStreamer back end, and kept for the next item with sound.
        m_player = new wxMediaCtrl();
        if (!m_player->Create(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(-1, 46), 0,
                              wxMEDIABACKEND_GSTREAMER)) {
            m_player->Destroy();
            m_player = nullptr;
            return;
        }
        m_player->ShowPlayerControls(wxMEDIACTRLPLAYERCONTROLS_DEFAULT);
        GetSizer()->Add(m_player, 1, wxEXPAND | wxALL, kInset);
        Layout();
    }
    m_player->Load(wxString(path));
}
