// The toolkit's floor for the start-up benchmark: one frame, shown, and exit once its first paint
// has completed.
#include <wx/app.h>
#include <wx/frame.h>

#include "FirstPaint.h"

class BareApp : public wxApp {
public:
    bool OnInit() override {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Bare", wxDefaultPosition, wxSize(1024, 700));
        ExitAfterFirstPaint(frame);
        frame->Show();
        return true;
    }
};

wxIMPLEMENT_APP(BareApp);
