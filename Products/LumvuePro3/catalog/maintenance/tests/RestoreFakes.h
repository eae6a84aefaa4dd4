// The restore's partners in the wizard's tests: a catalog that answers the units it was given,
// the questions answered (6268 as the test says), and the dialogs whose file dialog answers the
// test's set file and whose disc request records whether Skip was offered.
#pragma once

#include <string>
#include <vector>

#include "Data/CatalogSeam.h"
#include "Maintenance/Restore.h"
#include "Maintenance/RestoreWizardFlow.h"

namespace restore_fakes {

// Answers the units it was given, nothing else.
struct UnitCatalog : CNullCatalog {
    int32_t GetBackupList(std::vector<CBackupInfo>& out) override {
        out = units;
        return kCatalogCreated;  // 513, a request done
    }
    std::vector<CBackupInfo> units;
};

struct Questions : CBackupQuestions {
    int Ask(unsigned id, const std::wstring&, unsigned) override {
        asked.push_back(id);
        return id == kRestoreConfirm ? confirm : kBackupAnswerOK;
    }
    std::vector<unsigned> asked;
    int confirm = kBackupAnswerYes;
};

struct Dialogs : CRestoreDialogs {
    bool MapDrives(const std::vector<CDBFolderRootRec>&, const std::vector<CDBFolderRootRec>&, DriveMap&) override {
        return false;
    }
    int InsertDisc(const std::wstring&, const std::wstring&, bool offerSkip) override {
        skipOffered.push_back(offerSkip);
        return kBackupAnswerCancel;
    }
    bool BrowseForSetFile(std::wstring& path) override {
        if (browsed.empty()) return false;
        path = browsed;
        return true;
    }
    std::wstring browsed;  // empty: the dialog is cancelled
    std::vector<bool> skipOffered;
};

}  // namespace restore_fakes
