// The disc commands with their dialogs: a new catalogued disc from the disc in a drive (New Disc)
// and a catalogued disc brought in line with its disc (Update Disc). The headless commands ask
// through NorrithCatalogueUI; this fills it with the disc dialogs, the message boxes and a
// progress window that comes with the scan's reports and goes for a question.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Data/DiscKinds.h"
#include "Data/NorrithCataloguing.h"
#include "DataUI/DiscDialogs.h"

class CAssetStore;
class wxProgressDialog;
class wxWindow;

// Texts of the disc commands' windows.
constexpr int kTextInsertDisc = 17113, kTextReadingDisc = 17199,
              kTextCataloguing = 17144, kTextUpdating = 17145;

// Where the disc commands find their drives, how their dialogs run and how a file is told to be a
// picture: the program's own unless tests give theirs.
struct DiscCommandSources {
    DiscDriveSource drives;
    DialogRunner run = RunModal;
    PictureProbe probe = ProbePictureFile;
};

class CNorrithCatalogueDialogs {
public:
    // `caption`: the command's title (kTextCreateTitle or kTextUpdateTitle). The naming, folder,
    // confirmation, re-bind and chooser dialogs go through the sources' runner.
    CNorrithCatalogueDialogs(CAssetStore& store, wxWindow* parent, int caption, const DiscCommandSources& sources);
    ~CNorrithCatalogueDialogs();
    CNorrithCatalogueDialogs(const CNorrithCatalogueDialogs&) = delete;
    CNorrithCatalogueDialogs& operator=(const CNorrithCatalogueDialogs&) = delete;

    const NorrithCatalogueUI& UI() const { return m_ui; }
    // The disc of `driveRoot`, else the only usable drive's, else the one the chooser picks among
    // several. Without a disc the user is asked to insert one (Retry and Cancel) until one is
    // found; nothing after Cancel or a cancelled choice.
    std::unique_ptr<Norrith> ChooseDisc(const std::filesystem::path& driveRoot);

private:
    bool Progress(int position, int total);
    // A dialog's turn: the progress window goes while it shows.
    int Run(wxDialog& dialog);
    void HideProgress();

    CAssetStore& m_store;
    wxWindow* m_parent;
    int m_caption;
    const DiscCommandSources& m_sources;
    NorrithCatalogueUI m_ui;
    std::unique_ptr<wxProgressDialog> m_progress;
};

// New Disc: the disc chosen, named, its folders chosen and catalogued. The new disc's name, or
// nothing (cancelled or failed; nothing of the disc is left in the catalog then).
std::optional<std::wstring> CatalogueNewDisc(CAssetStore& store, const std::filesystem::path& driveRoot,
                                             wxWindow* parent, const DiscCommandSources& sources = {});
// Update Disc: the disc chosen and matched with its catalogued disc (or one the user binds it
// to), new pictures added and, after the question, gone ones removed. The disc's name, or
// nothing; `removed` receives the virtual paths of the items that left the catalog.
std::optional<std::wstring> UpdateCataloguedDisc(CAssetStore& store, wxWindow* parent, std::vector<std::wstring>& removed,
                                                 const DiscCommandSources& sources = {});
