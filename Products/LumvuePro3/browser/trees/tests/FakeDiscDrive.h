// A disc in a fake drive for the window tests of the disc commands: a CD-ROM mount of the folder's
// "cd" (id 0012-ABCD, from a by-uuid link of the folder's own "dev") holding DCIM/a.jpg and
// DCIM/b.jpg, whose JPEG names the probe takes for pictures. The disc dialogs answer as `answers`
// says by template (a missing one is cancelled): the naming dialog names the disc "Beach", the
// folder choice takes every folder with pictures; `shown` lists the templates in their order.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include <wx/textctrl.h>

#include "Data/Volumes.h"
#include "DataUI/NorrithCatalogueDialogs.h"

class FakeDiscDrive {
public:
    explicit FakeDiscDrive(const std::filesystem::path& folder) : m_folder(folder) {
        namespace fs = std::filesystem;
        fs::create_directories(folder / "dev/disk/by-uuid");
        fs::create_directories(folder / "cd/DCIM");
        std::ofstream(folder / "dev/sr0") << "";
        fs::create_symlink("../../sr0", folder / "dev/disk/by-uuid/0012-ABCD");
        for (const char* name : {"a.jpg", "b.jpg"}) AddFile(std::string("DCIM/") + name);
        AddFile("readme.txt");
        mount.mountPoint = (folder / "cd").wstring();
        mount.fileSystem = L"iso9660";
        mount.source = (folder / "dev/sr0").wstring();
        sources.drives.mounts = [this] { return inserted ? std::vector<MountEntry>{mount} : std::vector<MountEntry>{}; };
        sources.drives.sources = {(folder / "sys").string(), (folder / "dev").string()};
        sources.probe = [](const fs::path& file) -> std::optional<PictureFacts> {
            if (file.extension() != ".jpg") return std::nullopt;
            return PictureFacts{640, 480, 24, 1, 2, 0};
        };
        sources.run = [this](wxDialog& dialog) {
            shown.push_back(dialog.GetId());
            const auto answer = answers.find(dialog.GetId());
            if (answer == answers.end() || !answer->second) return int(wxID_CANCEL);
            if (auto* name = dynamic_cast<CNorrithNameDlg*>(&dialog)) {
                name->Edit()->SetValue(L"Beach");
                return name->Accept() == 0 ? int(wxID_OK) : int(wxID_CANCEL);
            }
            if (auto* folders = dynamic_cast<CSpecifyFoldersDlg*>(&dialog)) {
                wxCommandEvent all(wxEVT_BUTTON, CSpecifyFoldersDlg::kSelectAllID);
                folders->ProcessWindowEvent(all);
                folders->Apply();
            }
            return int(wxID_OK);
        };
    }
    FakeDiscDrive(const FakeDiscDrive&) = delete;
    FakeDiscDrive& operator=(const FakeDiscDrive&) = delete;

    // A file on the disc, by its path below the disc's root.
    void AddFile(const std::string& path) const { std::ofstream(m_folder / "cd" / path) << "x"; }
    void RemoveFile(const std::string& path) const { std::filesystem::remove(m_folder / "cd" / path); }
    // Another disc in the drive: its id becomes `id`.
    void ChangeID(const char* id) const {
        for (const auto& link : std::filesystem::directory_iterator(m_folder / "dev/disk/by-uuid"))
            std::filesystem::remove(link.path());
        std::filesystem::create_symlink("../../sr0", m_folder / "dev/disk/by-uuid" / id);
    }

    MountEntry mount;
    bool inserted = true;  // the drive holds the disc
    DiscCommandSources sources;
    std::map<int, bool> answers{{CNorrithNameDlg::kTemplateID, true}, {CSpecifyFoldersDlg::kTemplateID, true}};
    std::vector<int> shown;

private:
    std::filesystem::path m_folder;
};
