/*
 * Opens the print dialog for a host program and hands back its answer. The entry points differ in
 * the setup they give to Run, which builds the dialog, applies the launch settings, calls the
 * setup, runs the dialog when the setup answers non-zero, and empties its tables before it is
 * destroyed. The texts stored through SetProgram go into the request that Request builds, so they
 * have to be set before a request is taken.
 */
#include "PrintUI/PrintComponent.h"

#include <filesystem>

#include <wx/toplevel.h>

#include "Data/DirRefTable.h"
#include "FoundationUI/ProgressWindow.h"
#include "PrintUI/PrintDlg.h"
#include "Win/WidePath.h"

namespace {

constexpr UINT kReadingPagesText = 13391;

}  // namespace

CPrintComponent::CPrintComponent(std::wstring programFolder) : m_programFolder(std::move(programFolder)) {}

void CPrintComponent::SetProgram(std::wstring appKeyPath, std::wstring title, std::wstring helpFile) {
    m_appKeyPath = std::move(appKeyPath);
    m_title = std::move(title);
    m_helpFile = std::move(helpFile);
}

PrintRequest CPrintComponent::Request(void* owner) const {
    PrintRequest request = MakePrintRequest(m_appKeyPath, m_title);
    request.ownerWindow = owner;
    request.helpFile = m_helpFile;
    return request;
}

// Gives 0 when the setup refuses, otherwise what m_runModal or ShowModal returned. The inner block
// destroys the dialog before the owner is raised, so the owner comes forward with the dialog
// already gone.
int CPrintComponent::Run(const PrintRequest& request, PrintLaunch launch, const std::function<int(CPrintDlg&)>& setup) {
    auto* owner = static_cast<wxWindow*>(request.ownerWindow);
    int answer = 0;
    {
        CPrintDlg dlg(owner);
        // An empty help file stays an empty path; joined to the folder it would name the folder
        // itself.
        const std::wstring helpPath =
            request.helpFile.empty()
                ? std::wstring()
                : win::WideOfPath(win::PathOfWide(m_programFolder) / win::PathOfWide(request.helpFile));
        dlg.SetHelpPath(helpPath, m_programFolder);
        dlg.m_nLaunchMode = launch.launchMode;
        // A starting value: in the general launch mode PrepareDialog may replace it with the kind
        // stored in the registry.
        dlg.m_printKind = launch.printKind;
        // A setup that answers 0 opens nothing.
        if (setup(dlg)) answer = m_runModal ? m_runModal(dlg) : dlg.ShowModal();
        // The pictures go while the dialog, which joined its workers, still stands.
        dlg.m_pages.RemoveAll();
        dlg.m_images.RemoveAll();
    }
    if (owner) owner->Raise();
    return answer;
}

int CPrintComponent::PrintItems(const PrintRequest& request, CDataManager* dataManager, const CDirRefTable& items,
                                PrintLaunch launch) {
    return Run(request, launch, [&](CPrintDlg& dlg) { return dlg.SetupFromItems(request, dataManager, items); });
}

int CPrintComponent::PrintItemsAndImages(const PrintRequest& request, CDataManager* dataManager,
                                         const CDirRefTable& items, const Table<Image, Image*>& images,
                                         PrintLaunch launch) {
    return Run(request, launch,
               [&](CPrintDlg& dlg) { return dlg.SetupFromItemsAndImages(request, dataManager, items, images); });
}

int CPrintComponent::PrintImages(const PrintRequest& request, const Table<Image, Image*>& images, PrintLaunch launch) {
    return Run(request, launch, [&](CPrintDlg& dlg) { return dlg.SetupFromImages(request, images); });
}

int CPrintComponent::PrintItemsReadingPages(const PrintRequest& request, CDataManager* dataManager,
                                            const CDirRefTable& items, PrintLaunch launch) {
    bool cancelled = false;
    const int answer = Run(request, launch, [&](CPrintDlg& dlg) {
        dlg.SetupFromItems(request, dataManager, items);
        ProgressWindow progress(nullptr, static_cast<wxWindow*>(request.ownerWindow), 0, 0, 0, 0, 1);
        progress.SetTextID(kReadingPagesText);
        progress.Show();
        const int count = dlg.m_images.GetCount();
        // Progress counts pictures, so 4 of them report 1 of 4 up to 4 of 4. A cancel takes effect
        // between two pictures, not in the middle of one.
        for (int i = 0; i < count && !cancelled; ++i) {
            CPrintImage& image = *dlg.m_images.GetAt(i);
            {
                // The lock ends with this block, before PumpMessages runs other handlers, so none
                // of them meets a picture that is still locked.
                CPrintImageLock lock(image);
                if (!image.IsPageInfoComplete()) image.ReadAllPageInfo();
            }
            progress.SetProgress(i + 1, count);
            cancelled = progress.PumpMessages() == 0;
        }
        // A cancelled reading prints nothing: the dialog is not run.
        return cancelled ? 0 : 1;
    });
    return cancelled ? 0 : answer;
}
