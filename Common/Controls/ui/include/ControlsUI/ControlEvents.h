// The notifications the controls send their owners. A notification's id is the message number
// the owners know it by; its payload is typed. Messages that answer with a value are direct calls
// on the control instead.
#pragma once

#include <wx/event.h>
#include <wx/window.h>
#include <wx/weakref.h>

class CControlEvent : public wxCommandEvent {
public:
    CControlEvent(int message = 0, wxWindow* sender = nullptr);
    wxEvent* Clone() const override { return new CControlEvent(*this); }

    int Message() const { return GetId(); }
    // The sending control; null once it is gone.
    wxWindow* Sender() const { return m_sender.get(); }

    long First() const { return m_first; }
    long Second() const { return m_second; }
    double Value() const { return m_value; }
    const wxString& Text() const { return m_text; }
    CControlEvent& WithInts(long first, long second = 0) {
        m_first = first;
        m_second = second;
        return *this;
    }
    CControlEvent& WithValue(double value) {
        m_value = value;
        return *this;
    }
    CControlEvent& WithText(const wxString& text) {
        m_text = text;
        return *this;
    }

private:
    wxWeakRef<wxWindow> m_sender;
    long m_first = 0;
    long m_second = 0;
    double m_value = 0;
    wxString m_text;
};

wxDECLARE_EVENT(EVT_CONTROL_NOTIFY, CControlEvent);

// Sends the notification to the sender's parent (or the given owner) at once; true when handled.
bool NotifyOwner(CControlEvent& event, wxWindow* owner = nullptr);
