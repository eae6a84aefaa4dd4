// The fast viewer's application object: its start (InitInstance), its frame and its exit.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GlimvexApp/StartSteps.h"
#include "GlimvexAppUI/MainFrameWnd.h"
#include "GlimvexFramework/App.h"
#include "GlimvexFramework/Win.h"
#include "Instance/Instance.h"

class CPlugInManager;
class ResourceModule;

class CLumvueSnapvuApp : public CApp {
public:
    // `arguments`: the start's arguments, files absolute; `program`: the running program's file.
    CLumvueSnapvuApp(HINSTANCE instance, std::vector<std::wstring> arguments, std::filesystem::path program);
    ~CLumvueSnapvuApp() override;

    // 0 when started, 1 without the language bundle, 3 without the standard decoder plug-in.
    int InitInstance();
    // Builds the main frame and shows the start's file; false (after telling the user and posting
    // the quit) when the frame cannot be made.
    bool CreateFrame();
    void ExitInstance();

    const glimvex::ViewerTexts& GetTexts() const { return texts_; }
    const std::wstring& GetCompanyName() const { return companyName_; }
    const std::wstring& GetProductName() const { return productName_; }
    const std::wstring& GetInternalName() const { return internalName_; }
    const std::wstring& GetViewerKey() const { return viewerKey_; }
    const std::wstring& GetAssociationFile() const { return associationFile_; }
    const std::vector<std::wstring>& GetArguments() const { return arguments_; }
    CPlugInManager* GetPlugInManager() const { return plugIns_.get(); }
    CMainFrameWnd* GetFrame() const { return frame_.get(); }

private:
    std::vector<std::wstring> arguments_;
    std::filesystem::path program_;
    std::wstring companyName_, productName_, internalName_;
    WORD version_[4] = {};
    std::wstring viewerKey_;
    std::wstring associationFile_ = L"LumvuePro.sip";
    glimvex::ViewerTexts texts_;
    std::unique_ptr<ResourceModule> language_;
    std::unique_ptr<CPlugInManager> plugIns_;
    bool imagesStarted_ = false;
    bool threadsStarted_ = false;
    instance::HandOverServer server_;
    std::unique_ptr<CMainFrameWnd> frame_;
};

// The application object and its main frame, for every part of the viewer.
CLumvueSnapvuApp* GetSnapvuApp();
CMainFrameWnd* GetSnapvuFrame();

// The program entry after the arguments are read: where the start goes, and a run of the viewer
// when it stays here. `argc`/`argv` start the toolkit.
int RunGlimvex(const std::vector<std::wstring>& arguments, const std::filesystem::path& program, int argc, char** argv);
