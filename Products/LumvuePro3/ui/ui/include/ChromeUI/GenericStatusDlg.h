// A small modal wait dialog: a message, a caption and a running busy snake. The caller ends it.
#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>

class CEZSnakeCtrl;
class wxStaticText;

class CGenericStatusDlg : public wxDialog {
public:
    // String ids of the message and the caption; 0 keeps the dialog's own text (none).
    CGenericStatusDlg(wxWindow* parent, unsigned messageId, unsigned captionId);
    ~CGenericStatusDlg() override;
    CEZSnakeCtrl* GetSnake() const { return m_snake; }
    wxString GetMessage() const;

private:
    CEZSnakeCtrl* m_snake;
    wxStaticText* m_message;
    wxTimer m_timer;
};
