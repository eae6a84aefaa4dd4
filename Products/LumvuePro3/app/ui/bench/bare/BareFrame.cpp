// The toolkit's floor for the start-up benchmark: one frame, shown, and exit at the first idle.
#include <wx/app.h>
#include <wx/frame.h>

class BareApp : public wxApp {
public:
    bool OnInit() override {
        (new wxFrame(nullptr, wxID_ANY, "Bare", wxDefaultPosition, wxSize(1024, 700)))->Show();
        Bind(wxEVT_IDLE, [this](wxIdleEvent&) { ExitMainLoop(); });
        return true;
    }
};

wxIMPLEMENT_APP(BareApp);
