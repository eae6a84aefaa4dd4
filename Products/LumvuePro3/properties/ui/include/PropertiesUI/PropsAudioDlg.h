// The audio annotation page of the properties pane: plays the sound attached to the one shown
// item (recorded inside the picture, or a ".wav" beside it) from a private temporary copy.
#pragma once

#include "Properties/AudioPage.h"
#include "PropertiesUI/PropertyDialog.h"

class wxButton;
class wxMediaCtrl;

class CPropsAudioDlg : public CPropertyDialog {
public:
    static constexpr int kInset = 7;
    enum Control { kPlay = 3701, kStop = 3702 };

    CPropsAudioDlg(CPropertyBar2* pane, wxWindow* host);
    ~CPropsAudioDlg() override;

    bool IsApplicable(const CDirRefTable& selection) override { return props::IsAudioPageApplicable(selection); }
    void Refresh() override;

    wxMediaCtrl* GetPlayer() const { return m_player; }
    wxButton* GetPlayButton() const { return m_play; }
    // The copy the player plays; empty when there is none.
    const std::wstring& GetSoundPath() const { return m_file.GetPath(); }

private:
    void ReleasePlayer();
    void EnableButtons();

    wxMediaCtrl* m_player = nullptr;
    wxButton* m_play;
    wxButton* m_stop;
    props::CTempSoundFile m_file;
};
