// The toolkit's floor for the start-up benchmark: one frame, shown, and exit at the first idle.
#include <chrono>
#include <cstdio>

#include <wx/app.h>
#include <wx/frame.h>

class BareApp : public wxApp {
public:
    bool OnInit() override {
        (new wxFrame(nullptr, wxID_ANY, "Bare", wxDefaultPosition, wxSize(1024, 700)))->Show();
        Bind(wxEVT_IDLE, [this](wxIdleEvent&) {
            if (!idle_) {
                idle_ = true;
                const auto at = std::chrono::steady_clock::now().time_since_epoch();
                std::fprintf(stderr, "startup: idle at %lld ns\n",
                             static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(at).count()));
            }
            ExitMainLoop();
        });
        return true;
    }

private:
    bool idle_ = false;
};

wxIMPLEMENT_APP(BareApp);
