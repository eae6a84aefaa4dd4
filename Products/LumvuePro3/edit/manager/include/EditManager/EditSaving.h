// The edit manager's saving: Save As and Save of the edited or the developed picture, which the
// host writes, and the message over the picture once it is written. The edit-mode page's menu asks
// here which of its commands can run.
#pragma once

class CEditMgr;

class CEditSaving {
public:
    explicit CEditSaving(CEditMgr& manager) : m_manager(manager) {}
    CEditSaving(const CEditSaving&) = delete;
    CEditSaving& operator=(const CEditSaving&) = delete;

    // Save As of the develop result (timer 9 and the develop dialog's Save As): the host asks
    // where and writes the picture the current settings develop (only the settings while a
    // reduced picture stands in), then the picture says 27416 for 2 seconds. 1 when written.
    int SaveDevelopedImage();
    // Save (the edit-mode page's 27398): the develop result as above while developing, else the
    // host writes the edited picture back, with the same message.
    int SaveImage();
    // The edit-mode page's menu commands: Save As (27224) always with a picture, Save (27398)
    // only for a current item the host can write back; sending a reduced copy (27228) needs a mail
    // or sharing service the program does not have.
    int CanRunPageCommand(int command);
    void RunPageCommand(int command);

private:
    // The save's 27416 over the picture, and the open dialog shown again.
    void SayImageSaved();

    CEditMgr& m_manager;
};
