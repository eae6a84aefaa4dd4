// The three small dialogs the backup shows while it prepares and writes discs: what to do with a
// disc that is not blank, the erase of a rewritable disc (on a thread of its own, with a bar that
// runs on an estimate) and what to write on a finished disc; and the backup's disc dialogs made of
// them for a parent window.
#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>

#include <atomic>
#include <string>
#include <thread>

#include "Maintenance/Backup.h"

class wxChoice;
class wxGauge;
class wxStaticText;

// Template 11019.
class CBackupLoadDiscOptions : public wxDialog {
public:
    enum : int { kMessage = 11013, kChoices = 11014, kDescription = 11015, kHoldsBackup = 11024 };
    CBackupLoadDiscOptions(wxWindow* parent, const std::wstring& message, bool keepAllowed, bool holdsBackup);
    // The entry chosen: 0 another disc, 1 quick erase, 2 full erase, 3 keep the disc.
    int GetChoice() const { return choice_; }

private:
    void Choose(int choice);

    wxChoice* choices_ = nullptr;
    wxStaticText* description_ = nullptr;
    int choice_ = 0;
};

// Template 11449: ends with wxID_OK when the erase succeeded, wxID_CANCEL when it failed or could
// not start. Until the erase has ended neither OK, Cancel, Escape nor the close box does anything.
class CBackupEraseDlg : public wxDialog {
public:
    enum : int { kText = 11021, kProgress = 11022 };
    CBackupEraseDlg(wxWindow* parent, CBurnerWrapper& recorder, bool quick);
    ~CBackupEraseDlg() override;
    bool Finished() const { return finished_; }
    int Estimate() const { return estimate_; }

private:
    void Start();
    void OnTick(wxTimerEvent&);
    void End();

    CBurnerWrapper& recorder_;
    const bool quick_;
    wxGauge* progress_ = nullptr;
    wxTimer timer_;
    std::thread eraser_;
    std::atomic<bool> done_{false};   // written by the erase's thread
    std::atomic<bool> result_{false};
    bool finished_ = false;
    int elapsed_ = 0, estimate_ = 1, shown_ = 0;
};

// Template 11016.
class CNameDiscReminderDlg : public wxDialog {
public:
    enum : int { kLabel = 11017, kAdvice = 11018 };
    CNameDiscReminderDlg(wxWindow* parent, const std::wstring& label);
};

// The backup's disc dialogs as modal windows over `parent`.
class CBackupDiscDialogsUI : public CBackupDiscDialogs {
public:
    explicit CBackupDiscDialogsUI(wxWindow* parent) : parent_(parent) {}
    int ChooseDiscOption(unsigned message, bool keepAllowed, bool holdsBackup) override;
    bool EraseDisc(CBurnerWrapper& recorder, bool quick) override;
    void RemindDiscLabel(const std::wstring& label) override;

private:
    wxWindow* parent_;
};
