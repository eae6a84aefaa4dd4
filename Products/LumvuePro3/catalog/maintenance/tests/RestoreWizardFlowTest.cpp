// The option page's rules over a restore whose catalog answers a list of units the test makes:
// the mode a catalog opens in, the units of a set (a span of discs once), the set file
// remembered across mode changes and the questions of Next.
#include <gtest/gtest.h>

#include <filesystem>

#include "Data/CatalogSeam.h"
#include "Maintenance/BackupArchive.h"
#include "Maintenance/BackupSetFile.h"
#include "Maintenance/Restore.h"
#include "Maintenance/RestoreWizardFlow.h"
#include "RestoreFakes.h"
#include "ScratchFolder.h"

namespace RestoreWizardFlowTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace restore_fakes;

CBackupInfo Unit(int64_t root, int64_t unit, uint32_t date, int64_t span = 0, const std::wstring& name = L"Set") {
    CBackupInfo info;
    info.RootName = name;
    info.RootID = root;
    info.UnitID = unit;
    info.SpanID = span;
    info.Date.dwLowDateTime = date;
    info.Date.dwHighDateTime = 0x01DA0000;
    info.Value1 = kBackupSetCatalogOnly;
    return info;
}

class RestoreOptions : public ::testing::Test {
protected:
    CRestore& Restore() {
        restore_ = std::make_unique<CRestore>(catalog, scratch.path().wstring() + L"/Catalog", nullptr, nullptr,
                                              questions, &dialogs);
        restore_->LoadBackupList();
        return *restore_;
    }
    // A unit folder as the backup leaves it: the set file and the archive.
    std::wstring UnitFolder(const std::string& name, CBackupInfo unit) {
        const fs::path folder = scratch.path() / name;
        fs::create_directories(folder);
        unit.Location = folder.wstring();
        EXPECT_EQ(WriteBackupSetFile(unit, (folder / kBackupSetFileName).wstring()), kSetFileOK);
        scratch.Write(name + "/" + fs::path(kBackupArchiveName).string(), "PK");
        return unit.Location;
    }

    ScratchFolder scratch;
    UnitCatalog catalog;
    Questions questions;
    Dialogs dialogs;
    std::unique_ptr<CRestore> restore_;
};

TEST_F(RestoreOptions, TheRecordedUnitsChooseTheMode) {
    struct Case {
        const char* name;
        std::vector<CBackupInfo> units;
        bool recorded;
        size_t sets;
        int set;             // the set selected
        size_t units0;       // the selected set's entries
    };
    CBackupInfo defaulted = Unit(2, 20, 100, 0, L"Second");
    defaulted.Default = true;
    const Case cases[] = {
        {"no unit", {}, false, 0, -1, 0},
        // The newest first: set 1 has a span of three discs and an older unit.
        {"a span once", {Unit(1, 13, 300, 7), Unit(1, 12, 300, 7), Unit(1, 11, 300, 7), Unit(2, 21, 250, 0, L"Second"),
                         Unit(1, 10, 200)}, true, 2, 0, 2},
        {"the default set", {Unit(1, 10, 300), defaulted}, true, 2, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        catalog.units = c.units;
        CRestoreOptionFlow flow(Restore());
        const RestoreOptionView& view = flow.View();
        EXPECT_EQ(view.recordedEnabled, c.recorded);
        EXPECT_EQ(view.fileMode, !c.recorded);
        EXPECT_EQ(view.ready, c.recorded);  // without units only Back until a set file is opened
        EXPECT_EQ(view.details, c.recorded);
        EXPECT_FALSE(view.nameAndDate);
        EXPECT_EQ(flow.Sets().size(), c.sets);
        EXPECT_EQ(flow.SetIndex(), c.set);
        EXPECT_EQ(flow.SetUnits().size(), c.units0);
        EXPECT_EQ(flow.UnitDates().size(), c.units0);

    }
}

TEST_F(RestoreOptions, TheUnitsOfASetFollowTheSetChosen) {
    catalog.units = {Unit(1, 13, 300, 7), Unit(1, 12, 300, 7), Unit(2, 21, 250), Unit(2, 20, 150), Unit(1, 10, 200)};
    CRestore& restore = Restore();
    CRestoreOptionFlow flow(restore);
    ASSERT_EQ(flow.SetUnits().size(), 2u);
    EXPECT_EQ(flow.SetUnits()[0].SpanID, 7);
    EXPECT_EQ(restore.SelectedUnit()->UnitID, flow.SetUnits()[0].UnitID);
    flow.ChooseUnit(1);
    EXPECT_EQ(restore.SelectedUnit()->UnitID, 10);
    flow.ChooseSet(1);
    ASSERT_EQ(flow.SetUnits().size(), 2u);
    EXPECT_EQ(flow.SetUnits()[0].UnitID, 21);
    EXPECT_EQ(restore.SelectedUnit()->UnitID, 21);
    EXPECT_TRUE(flow.View().ready);
}

TEST_F(RestoreOptions, TheSetFileIsRememberedAcrossModes) {
    catalog.units = {Unit(1, 10, 300)};
    CBackupInfo elsewhere = Unit(5, 50, 400, 0, L"Elsewhere");
    dialogs.browsed = UnitFolder("elsewhere", elsewhere) + L"/" + kBackupSetFileName;
    CRestore& restore = Restore();
    CRestoreOptionFlow flow(restore);

    flow.FileMode();  // no set file yet
    EXPECT_FALSE(flow.View().ready);
    EXPECT_FALSE(flow.View().details);
    flow.Browse();
    EXPECT_TRUE(flow.View().ready);
    EXPECT_TRUE(flow.View().nameAndDate);
    EXPECT_EQ(flow.View().texts.name, L"Elsewhere");
    EXPECT_EQ(flow.RememberedPath(), dialogs.browsed);

    flow.RecordedMode();
    EXPECT_EQ(restore.SelectedUnit()->UnitID, 10);
    EXPECT_FALSE(flow.View().nameAndDate);
    flow.FileMode();  // read again
    EXPECT_EQ(restore.SelectedUnit()->UnitID, 50);
    EXPECT_TRUE(flow.View().ready);
    EXPECT_TRUE(flow.View().nameAndDate);

    // A cancelled dialog keeps the set file opened before, without a message.
    dialogs.browsed.clear();
    flow.Browse();
    EXPECT_TRUE(flow.View().ready);
    EXPECT_TRUE(questions.asked.empty());

    // The set file gone: returning to file mode forgets it and clears the details.
    fs::remove_all(scratch.path() / "elsewhere");
    flow.RecordedMode();
    flow.FileMode();
    EXPECT_FALSE(flow.View().ready);
    EXPECT_FALSE(flow.View().details);
    EXPECT_TRUE(flow.RememberedPath().empty());
}

TEST_F(RestoreOptions, ABrowseWithoutASetFileSaysSo) {
    struct Case {
        const char* name;
        std::string file;  // what the dialog answers; empty: cancelled
    };
    const Case cases[] = {{"cancelled", ""}, {"unreadable", "broken/Lumvue.bkup"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        questions.asked.clear();
        if (!c.file.empty()) {
            fs::create_directories(scratch.path() / "broken");
            dialogs.browsed = scratch.Write(c.file, "not a set file").wstring();
        } else {
            dialogs.browsed.clear();
        }
        catalog.units.clear();
        CRestoreOptionFlow flow(Restore());
        flow.Browse();
        EXPECT_EQ(questions.asked, std::vector<unsigned>{kRestoreSetFileUnreadable});
        EXPECT_FALSE(flow.View().ready);
        EXPECT_FALSE(flow.View().details);
    }
}

TEST_F(RestoreOptions, NextChecksTheUnitThenAsks) {
    struct Case {
        const char* name;
        bool folder;       // the unit folder is there
        bool disc;         // the unit was written to discs
        int confirm;       // the answer to question 6268
        bool goesOn;
        std::vector<unsigned> asked;
    };
    const Case cases[] = {
        {"yes", true, false, kBackupAnswerYes, true, {kRestoreConfirm}},
        {"no keeps the page", true, false, kBackupAnswerNo, false, {kRestoreConfirm}},
        {"no unit folder", false, false, kBackupAnswerYes, false, {kRestoreNoUnitFolder}},
        {"a disc not found", false, true, kBackupAnswerYes, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBackupInfo unit = Unit(1, 10, 300);
        if (c.disc) unit.Value1 |= kBackupSetToDiscs;
        unit.Location = c.folder ? UnitFolder("unit", unit) : (scratch.path() / "gone").wstring();
        catalog.units = {unit};
        questions.asked.clear();
        questions.confirm = c.confirm;
        dialogs.skipOffered.clear();
        CRestoreOptionFlow flow(Restore());
        EXPECT_EQ(flow.Next(), c.goesOn);
        EXPECT_EQ(questions.asked, c.asked);
        // The check before Next never offers Skip.
        for (bool offered : dialogs.skipOffered) EXPECT_FALSE(offered);
        EXPECT_EQ(dialogs.skipOffered.empty(), !c.disc);
    }
}

}  // namespace
}  // namespace RestoreWizardFlowTest_cpp
