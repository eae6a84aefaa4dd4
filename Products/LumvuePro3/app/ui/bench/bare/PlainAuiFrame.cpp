// The start-up benchmark's second peer: a wxAuiManager frame with the browser frame's bars (a
// text strip, a tool bar, a status bar, a docked pane) in the toolkit's default art; exits once the
// first paint of its centre window has completed.
#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/aui/aui.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "FirstPaint.h"

class PlainAuiApp : public wxApp {
public:
    bool OnInit() override {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Plain", wxDefaultPosition, wxSize(1024, 700));
        manager_ = new wxAuiManager(frame);
        auto* strip = new wxAuiToolBar(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxAUI_TB_TEXT);
        for (const char* name : {"File", "Edit", "View", "Tools", "Help"}) strip->AddTool(wxID_ANY, name, wxBitmapBundle());
        strip->Realize();
        manager_->AddPane(strip, wxAuiPaneInfo().Name("MenuBar").ToolbarPane().Top().Row(0));
        auto* tools = new wxAuiToolBar(frame, wxID_ANY);
        for (const auto& art : {wxART_GO_BACK, wxART_GO_FORWARD, wxART_GO_UP, wxART_GO_HOME})
            tools->AddTool(wxID_ANY, wxString(), wxArtProvider::GetBitmapBundle(art, wxART_TOOLBAR, wxSize(16, 16)));
        tools->Realize();
        manager_->AddPane(tools, wxAuiPaneInfo().Name("ToolBar").ToolbarPane().Top().Row(1));
        frame->CreateStatusBar(4);
        manager_->AddPane(new wxPanel(frame), wxAuiPaneInfo().Name("Folders").Caption("Folders").Left());
        auto* centre = new wxWindow(frame, wxID_ANY);
        manager_->AddPane(centre, wxAuiPaneInfo().Name("FileList").CenterPane());
        manager_->Update();
        ExitAfterFirstPaint(centre);
        frame->Show();
        return true;
    }
    int OnExit() override {
        manager_->UnInit();
        delete manager_;
        return wxApp::OnExit();
    }

private:
    wxAuiManager* manager_ = nullptr;  // made once the toolkit has a display
};

wxIMPLEMENT_APP(PlainAuiApp);
