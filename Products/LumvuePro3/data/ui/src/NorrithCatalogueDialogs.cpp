/*
 * Supplies the questions, warnings and progress window for cataloguing a disc and for updating a
 * catalogued one. The constructor fills a table of callbacks, and the two functions at the end
 * choose a disc and pass it with that table to the catalogue code. Questions and warnings take the
 * progress window down first, and the next progress report builds it again. Dialogs are run
 * through a function from the sources, so the caller decides how they are shown.
 */
#include "DataUI/NorrithCatalogueDialogs.h"

#include <algorithm>

#include <wx/progdlg.h>

#include "Data/AssetStore.h"
#include "Data/DiscContent.h"
#include "Data/NorrithCatalog.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"
#include "Win/WidePath.h"

namespace fs = std::filesystem;

namespace {

wxString Text(int id) { return wxString(LoadResourceString(nullptr, UINT(id))); }

}  // namespace

CNorrithCatalogueDialogs::CNorrithCatalogueDialogs(CAssetStore& store, wxWindow* parent, int caption,
                                                   const DiscCommandSources& sources)
    : m_store(store), m_parent(parent), m_caption(caption), m_sources(sources) {
    // The callbacks capture this object, so the table may be used only while the object lives and
    // stays in place.
    m_ui.warn = [this](int text, int caption) {
        HideProgress();
        MessageBoxIDs(nullptr, m_parent, UINT(text), UINT(caption), MB_OK | MB_ICONWARNING);
    };
    m_ui.ask = [this](int text) {
        HideProgress();
        return MessageBoxIDs(nullptr, m_parent, UINT(text), UINT(m_caption), MB_YESNO | MB_ICONQUESTION) == IDYES;
    };
    m_ui.askName = [this](CDiscContent& record, const std::wstring& label) {
        CNorrithNameDlg dialog(record, label, m_parent);
        return Run(dialog) == wxID_OK;
    };
    m_ui.chooseFolders = [this](std::vector<ImageFolder>& nodes, const std::wstring& rootName) {
        // The dialog draws a record's nodes; they are lent to one for its time.
        CDiscContent record;
        // The nodes are moved out, not copied, so the caller's list must not be used until it is
        // filled again below.
        record.Folders() = std::move(nodes);
        CSpecifyFoldersDlg dialog(rootName, m_parent);
        dialog.SetRecord(record, [this](const ImageFolder& node) {
            return FolderHasPictures(win::PathOfWide(node.Path()), m_sources.probe);
        });
        const bool ok = Run(dialog) == wxID_OK;
        // Moved back on cancel too; otherwise the caller would be left without its folders.
        nodes = std::move(record.Folders());
        return ok;
    };
    m_ui.confirmRebind = [this](const std::wstring& discID, const std::wstring& label) {
        CConfirmRebindDlg dialog(discID, label, m_parent);
        return Run(dialog) == wxID_OK;
    };
    m_ui.rebind = [this](const std::wstring& discID, const std::wstring& label,
                         const DiscDrive&) -> std::optional<std::wstring> {
        CRebindNorrithDlg dialog(m_store, discID, label, Text(kTextRebindNote).ToStdWstring(), m_parent);
        // Cancelling and confirming without a chosen root both give no name.
        if (Run(dialog) != wxID_OK || !dialog.GetChosenRoot()) return std::nullopt;
        return dialog.GetChosenRoot()->Name;
    };
    m_ui.progress = [this](int position, int total) { return Progress(position, total); };
}

CNorrithCatalogueDialogs::~CNorrithCatalogueDialogs() = default;

// Dialogs must be shown through here, so that the modal progress window does not block them.
int CNorrithCatalogueDialogs::Run(wxDialog& dialog) {
    HideProgress();
    return m_sources.run(dialog);
}

void CNorrithCatalogueDialogs::HideProgress() {
    // An application-modal progress window that is only hidden keeps the other windows disabled
    // under the question: it goes, and the next report makes a new one.
    m_progress.reset();
}

// Gives false once the user has pressed the abort button, which is how the running work learns to
// stop.
bool CNorrithCatalogueDialogs::Progress(int position, int total) {
    if (!m_progress) {
        m_progress = std::make_unique<wxProgressDialog>(Text(m_caption), Text(kTextReadingDisc), 100, m_parent,
                                                        wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_AUTO_HIDE);
    }
    // Held at 99 because the window hides itself on reaching its maximum of 100. Position 5 of 8
    // gives 62, and an unknown total gives 0.
    const int percent = total > 0 ? std::clamp(position * 100 / total, 0, 99) : 0;
    return m_progress->Update(percent);
}

// Repeats until a disc is found or the user gives up; null means given up. The caller owns the
// returned disc.
std::unique_ptr<Norrith> CNorrithCatalogueDialogs::ChooseDisc(const fs::path& driveRoot) {
    const DriveChooser chooser = MakeDriveChooser(m_parent, m_sources.run);
    for (;;) {
        bool cancelled = false;
        std::unique_ptr<Norrith> disc =
            ::ChooseDisc(ListDiscDrives(m_sources.drives), driveRoot, [&](const std::vector<DiscDrive>& usable) {
                const int chosen = chooser(usable);
                // A negative choice is the user's cancel. It is noted so that a null disc for that
                // reason ends the loop, while a null disc without it leads to the request to
                // insert one.
                cancelled = chosen < 0;
                return chosen;
            });
        if (disc) {
            // The disc gets the same probe that the folder dialog uses for its picture test.
            disc->SetProbe(m_sources.probe);
            return disc;
        }
        if (cancelled) return nullptr;
        HideProgress();
        if (MessageBoxIDs(nullptr, m_parent, kTextInsertDisc, UINT(m_caption), MB_RETRYCANCEL | MB_ICONWARNING) !=
            IDRETRY)
            return nullptr;
    }
}

std::optional<std::wstring> CatalogueNewDisc(CAssetStore& store, const fs::path& driveRoot, wxWindow* parent,
                                             const DiscCommandSources& sources) {
    CNorrithCatalogueDialogs dialogs(store, parent, kTextCreateTitle, sources);
    const std::unique_ptr<Norrith> disc = dialogs.ChooseDisc(driveRoot);
    // No disc means that the user gave up, so the store is not touched.
    if (!disc) return std::nullopt;
    return CreateNorrith(store, *disc, dialogs.UI());
}

std::optional<std::wstring> UpdateCataloguedDisc(CAssetStore& store, wxWindow* parent, std::vector<std::wstring>& removed,
                                                 const DiscCommandSources& sources) {
    CNorrithCatalogueDialogs dialogs(store, parent, kTextUpdateTitle, sources);
    // The empty path names no drive to start from, unlike CatalogueNewDisc, which passes on the
    // caller's.
    const std::unique_ptr<Norrith> disc = dialogs.ChooseDisc({});
    if (!disc) return std::nullopt;
    return UpdateNorrith(store, *disc, dialogs.UI(), removed);
}
