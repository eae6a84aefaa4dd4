// The destination and backup folders made before an import: both made with their parents and
// given to the session, or the message of the first that cannot be made with the session's
// folders as they were (as an unprivileged user below a read-only folder, a file in the way,
// no path at all).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "Import/ImportFolders.h"
#include "Import/ImportSession.h"
#include "ScratchFolder.h"
#include "Unprivileged.h"
#include "Win/TextCodec.h"

namespace ImportFoldersTest_cpp {
namespace {

namespace fs = std::filesystem;

// Markers for a session left as it was: no case asks for these paths.
constexpr wchar_t kOldDestination[] = L"/old/destination", kOldBackup[] = L"/old/backup";

class ImportFolders : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(m_folder.path() / "locked");
        std::ofstream(m_folder.path() / "file") << "x";
        // The cases run as another user, who must be able to make "new" in here.
        fs::permissions(m_folder.path(), fs::perms::all, fs::perm_options::add);
        // Without an option the permissions are replaced, not added to, so the owner loses the
        // right to write as well.
        fs::permissions(m_folder.path() / "locked", fs::perms::owner_read | fs::perms::owner_exec |
                                                        fs::perms::group_read | fs::perms::group_exec |
                                                        fs::perms::others_read | fs::perms::others_exec);
    }
    std::wstring Path(const std::string& name) const { return win::Utf8ToWide((m_folder.path() / name).string()); }

    ScratchFolder m_folder;
};

// The cases share one folder on disk and run in order: "both there already" finds what the first
// case made, so moving or removing that one changes what is tested.
TEST_F(ImportFolders, TheFirstFolderThatCannotBeMadeIsToldAndTheSessionKeepsItsFolders) {
    // An answer of 0 means that the folders were made, any other value is the message expected. A
    // backup of nullopt is passed on as a null pointer.
    struct Case {
        const char* what;
        std::string destination;
        std::optional<std::string> backup;
        unsigned answer;
    };
    const Case cases[] = {
        {"both made with their parents", "new/a/b", "new/backup/c", 0},
        {"no backup asked for", "new/d", std::nullopt, 0},
        {"both there already", "new/a/b", "new/backup/c", 0},
        {"a destination below a read-only folder", "locked/dest/x", "new/backup/e", kDestinationNotMadeText},
        {"a backup below a read-only folder", "new/f", "locked/backup", kBackupNotMadeText},
        {"a file in the destination's way", "file/dest", std::nullopt, kDestinationNotMadeText},
        {"a destination that is a file", "file", std::nullopt, kDestinationNotMadeText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // As root every folder can be made: the check runs as an unprivileged user.
        const int code = RunAsNobody([&] {
            // The number returned tells which check failed: 1 the answer, 2 a session changed by a
            // failure, 3 a session not given the new folders, 4 a folder missing on disk. Each
            // case has a new session, so no folder is carried over.
            CImportSession session(nullptr, L"/media/card");
            session.SetDestinationFolder(kOldDestination);
            session.SetBackupFolder(kOldBackup);
            const std::wstring destination = Path(c.destination);
            const std::optional<std::wstring> backup = c.backup ? std::optional(Path(*c.backup)) : std::nullopt;
            if (MakeImportFolders(session, destination, backup ? &*backup : nullptr) != c.answer) return 1;
            std::wstring heldBackup;
            session.GetBackupFolder(heldBackup);
            // Both folders must be the old ones, also when only the backup failed: "new/f" can be
            // made, yet the session keeps its old destination.
            if (c.answer != 0)
                return session.GetDestinationFolder() == kOldDestination && heldBackup == kOldBackup ? 0 : 2;
            // With no backup asked for, the session's earlier backup folder stays and is not
            // cleared.
            if (session.GetDestinationFolder() != destination || heldBackup != (backup ? *backup : kOldBackup)) return 3;
            return fs::is_directory(m_folder.path() / c.destination) &&
                           (!c.backup || fs::is_directory(m_folder.path() / *c.backup))
                       ? 0
                       : 4;
        });
        EXPECT_EQ(code, 0);
    }
    // A failed attempt leaves no part of its path behind below the read-only folder.
    EXPECT_FALSE(fs::exists(m_folder.path() / "locked" / "dest"));
}

TEST_F(ImportFolders, AnEmptyDestinationIsNoFolder) {
    CImportSession session(nullptr, L"/media/card");
    session.SetDestinationFolder(kOldDestination);
    // An empty text is not the same as a null pointer: null asks for no backup, while this asks
    // for one that cannot be made.
    const std::wstring backup = L"";
    EXPECT_EQ(MakeImportFolders(session, L"", nullptr), kDestinationNotMadeText);
    // The destination is a folder that exists, so the answer can come only from the backup.
    EXPECT_EQ(MakeImportFolders(session, L"/tmp", &backup), kBackupNotMadeText);
    EXPECT_EQ(session.GetDestinationFolder(), kOldDestination);
}

}  // namespace
}  // namespace ImportFoldersTest_cpp
