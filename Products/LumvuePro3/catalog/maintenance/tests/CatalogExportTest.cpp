// The export's destination checks, the text file's name, the request's values, the space check
// and the volume-relative texts.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>

#include "Catalog/tables/VolumeQuery.h"
#include "ExportTestChoices.h"
#include "Maintenance/CatalogExport.h"
#include "ScratchFolder.h"
#include "Win/WidePath.h"

namespace CatalogExportTest_cpp {
namespace {

namespace fs = std::filesystem;

// Answers the errno given for a path, ENOENT for the others.
class FakeProbe : public CPathProbe {
public:
    // Keyed by the exact path text, so an answer counts when the check probes the path as it was
    // given. An entry of 0 is what the real probe answers for an existing folder.
    std::map<std::wstring, int> answers;
    // The timeout is ignored: a hung device is played by an ETIMEDOUT entry, so no test has to
    // wait for it.
    int Probe(const std::wstring& path, std::chrono::milliseconds) const override {
        const auto found = answers.find(path);
        return found == answers.end() ? ENOENT : found->second;
    }
};

VolumeInfo Volume(const wchar_t* root, const wchar_t* fileSystem, DWORD serial) {
    VolumeInfo volume;
    volume.root = root;
    volume.fileSystem = fileSystem;
    volume.serial = serial;
    return volume;
}

// One ordinary volume at the root and two disc file systems mounted below it. A path such as
// /home/me lies on the ext4 volume, while anything under /media/disc or /media/bd lies on a disc
// and is refused as a destination.
const CFixedVolumeQuery& Volumes() {
    static const CFixedVolumeQuery volumes({Volume(L"/", L"ext4", 0x1111), Volume(L"/media/disc", L"iso9660", 0x2222),
                                            Volume(L"/media/bd", L"udf", 0x3333)});
    return volumes;
}

std::wstring Wide(const fs::path& path) { return win::WideOfPath(path); }

TEST(CatalogExport, CheckDestinationPathRefusesReservedNamesMediaAndFailingDevices) {
    struct Case {
        const wchar_t* path;
        int probeAnswer;  // 0: ENOENT
        bool accepted;
        int code;
    };
    // A reserved name is matched in any case and as the whole last part of the path, with a
    // closing separator ignored: Com3/ is refused, while COM10, LPT0 and nul.txt pass. A folder
    // that does not exist yet is a good destination, hence the ENOENT rows that are accepted.
    // EACCES is accepted too, but its errno is handed back as the code.
    const Case cases[] = {
        {L"/home/me/nul", 0, false, 4},        {L"/home/me/Com3/", 0, false, 4},
        {L"/home/me/lpt9", 0, false, 4},       {L"/home/me/clock$", 0, false, 4},
        {L"/home/me/COM10", 0, true, 0},       {L"/home/me/LPT0", 0, true, 0},
        {L"/home/me/a:b", 0, false, 4},        {L"/home/me/what?", 0, false, 4},
        {L"/home/me/nul.txt", 0, true, 0},     {L"/", 0, true, 0},
        {L"/media/disc/Export", 0, false, 1},  {L"/media/bd", 0, false, 1},
        {L"/mnt/gone", EIO, false, 2},         {L"/mnt/nodev", ENODEV, false, 2},
        {L"/mnt/hung", ETIMEDOUT, false, 3},   {L"/mnt/long", ENAMETOOLONG, false, 4},
        {L"/mnt/bytes", EILSEQ, false, 4},     {L"/root/private", EACCES, true, EACCES},
        {L"/home/me/Export", -1, true, 0},
    };
    for (const Case& c : cases) {
        FakeProbe probe;
        // The table's 0 leaves the map empty, so the probe answers ENOENT; -1 is turned into an
        // answer of 0, an existing folder. Other values are passed on as the errno.
        if (c.probeAnswer) probe.answers[c.path] = c.probeAnswer == -1 ? 0 : c.probeAnswer;
        // Starts at a value no row expects, so the rows with code 0 show that the check writes the
        // code on acceptance as well.
        int code = -7;
        EXPECT_EQ(CheckDestinationPath(c.path, code, Volumes(), probe), c.accepted) << c.path;
        EXPECT_EQ(code, c.code) << c.path;
    }
}

TEST(CatalogExport, ProbeAnswersTheSystemsError) {
    ScratchFolder scratch;
    const CPathProbe probe;
    EXPECT_EQ(probe.Probe(Wide(scratch.path()), std::chrono::seconds(10)), 0);
    EXPECT_EQ(probe.Probe(Wide(scratch.path() / "missing"), std::chrono::seconds(10)), ENOENT);
    // A path below a plain file gives ENOTDIR rather than ENOENT, so the probe keeps the two
    // errors apart.
    EXPECT_EQ(probe.Probe(Wide(scratch.Write("file", "x") / "below"), std::chrono::seconds(10)), ENOTDIR);
}

TEST(CatalogExport, DestinationPageNextChecksFolderModeAndTextMode) {
    ScratchFolder scratch;
    const fs::path catalog = scratch.path() / "Catalog";
    fs::create_directories(catalog / "Sub");
    // Gives the catalog a second name, so its row passes only if folders are compared after links
    // are resolved, not as text.
    fs::create_symlink(catalog, scratch.path() / "Link");
    fs::create_directories(scratch.path() / "Old");
    scratch.Write("Old/Config.dbf", "x");
    scratch.Write("Old/list.txt", "x");
    // Ends in a separator, which the length helpers count. With a base of 20 characters,
    // ofLength(220) adds 199 letters, and the closing separator makes 220.
    const std::wstring base = Wide(scratch.path()) + L"/";
    // A destination of `length` characters with its separator.
    const auto ofLength = [&](size_t length) { return base + std::wstring(length - base.size() - 1, L'd'); };
    // A text file name whose full path takes `length` characters.
    const auto fileOfLength = [&](size_t length) {
        // Takes off the base, "Old/" and ".txt", 8 characters for the last two. With a base of 20,
        // a length of 229 gives 201 letters, and 20 + 4 + 201 + 4 is 229 again. The length must
        // exceed the base by at least 8, or the unsigned subtraction wraps.
        return std::wstring(length - base.size() - std::wstring(L"Old/.txt").size(), L'f') + L".txt";
    };
    struct Case {
        const char* what;
        int mode;
        std::wstring path, name;
        unsigned message, question;
        int refusal;
        std::wstring nameAfter;
    };
    // The limits are tested on both sides: 220 characters pass and 221 fail for a folder, 229 pass
    // and 230 fail for a text file's full path. The extension is added before the name is checked,
    // so "prn" becomes prn.txt and passes, and "a|b" is refused with its extension already on. An
    // existing catalog or file is no refusal: the message stays 0 and the question is set.
    const Case cases[] = {
        {"the catalog folder", 0, Wide(catalog), L"", kExportIntoCatalog, 0, 0, L""},
        {"the catalog through a link", 0, base + L"Link/", L"", kExportIntoCatalog, 0, 0, L""},
        {"a folder inside the catalog", 0, Wide(catalog / "Sub" / "New"), L"", kExportIntoCatalog, 0, 0, L""},
        {"a text file inside the catalog", 1, Wide(catalog), L"list", kExportIntoCatalog, 0, 0, L"list"},
        {"a reserved name", 0, base + L"aux", L"", kExportPathRefused, 0, 4, L""},
        {"220 characters", 0, ofLength(220), L"", 0, 0, 0, L""},
        {"221 characters", 0, ofLength(221), L"", kExportFolderTooLong, 0, 0, L""},
        {"a folder holding a catalog", 0, base + L"Old", L"", 0, kExportAskReplaceCatalog, 0, L""},
        {"a new folder", 0, base + L"New", L"", 0, 0, 0, L""},
        {"upper-case extension", 1, base + L"New", L"list.TXT", 0, 0, 0, L"list.TXT.txt"},
        {"no extension", 1, base + L"New", L"list", 0, 0, 0, L"list.txt"},
        {"an existing file", 1, base + L"Old", L"list.txt", 0, kExportAskReplaceFile, 0, L"list.txt"},
        {"a refused character in the file name", 1, base + L"Old", L"a|b", kExportPathRefused, 0, 4, L"a|b.txt"},
        {"a device name with its extension", 1, base + L"Old", L"prn", 0, 0, 0, L"prn.txt"},
        {"229 characters", 1, base + L"Old", fileOfLength(229), 0, 0, 0, fileOfLength(229)},
        {"230 characters", 1, base + L"Old", fileOfLength(230), kExportFileTooLong, 0, 0, fileOfLength(230)},
    };
    const CPathProbe probe;
    for (const Case& c : cases) {
        // Made anew for each row, because the check writes the completed file name back into the
        // choices.
        ExportChoices choices;
        choices.mode = c.mode;
        choices.path = c.path;
        choices.fileName = c.name;
        // Both outputs start away from 0, so a row that expects 0 fails if the check leaves one of
        // them unset.
        unsigned question = 99;
        int refusal = 99;
        // The catalog is handed over with a closing separator while most rows name it or its
        // subfolders without one, so the comparison must not depend on it.
        EXPECT_EQ(CheckExportDestination(choices, Wide(catalog) + L"/", Volumes(), probe, question, refusal), c.message)
            << c.what;
        EXPECT_EQ(question, c.question) << c.what;
        EXPECT_EQ(refusal, c.refusal) << c.what;
        // The name is compared in text mode alone, and not after a refusal for lying in the
        // catalog.
        if (c.mode == 1 && c.message != kExportIntoCatalog) {
            EXPECT_EQ(choices.fileName, c.nameAfter) << c.what;
        }
    }
}

// The comparison is case-sensitive: list.TXT gets a second extension, while list.txt is left as it
// is.
TEST(CatalogExport, TextFileNameGetsItsExtensionUnlessItEndsInExactlyTxt) {
    for (auto [name, expected] : std::initializer_list<std::pair<const wchar_t*, const wchar_t*>>{
             {L"list.TXT", L"list.TXT.txt"}, {L"list.txt", L"list.txt"}, {L"list", L"list.txt"},
             {L".txt", L".txt"}, {L"list.tx", L"list.tx.txt"}, {L"", L".txt"}})
        EXPECT_EQ(ExportTextFileName(name), expected) << name;
}

TEST(CatalogExport, RequestValuesFollowModeOptionsAndSelection) {
    struct Case {
        const char* what;
        int mode, variant, a, b, c, kind;
        int32_t modeValue, selectionKind;
        uint16_t flags;
        const wchar_t* target;
        size_t ids;
    };
    // In text mode the flags add up: a gives 2, b gives 1 and c gives 4, so a and b together make
    // 3. Mode 0 leaves them at 0 even with c set, yet c still makes the selection count there, as
    // the third row shows. A selection without a kind goes out as kind 1.
    const Case cases[] = {
        {"whole catalog copied", 0, 0, 0, 0, 0, 1, 1, 0, 0, L"/x/Export/", 0},
        {"selection copied", 0, 1, 0, 0, 0, 3, 1, 3, 0, L"/x/Export/", 3},
        {"option C left set from text mode", 0, 0, 0, 0, 1, 1, 1, 1, 0, L"/x/Export/", 3},
        {"text: keywords and categories", 1, 1, 1, 1, 0, 1, 0, 1, 3, L"/x/Export/list.txt", 3},
        {"text: categories only", 1, 1, 0, 1, 0, 1, 0, 1, 1, L"/x/Export/list.txt", 3},
        {"text: assets of a selection handed in without kind", 1, 1, 0, 0, 1, 0, 0, 1, 4, L"/x/Export/list.txt", 3},
    };
    for (const Case& c : cases) {
        ExportChoices choices = ExportTestChoices(c.mode, c.variant, c.a, c.b, c.c);
        choices.selectionKind = c.kind;
        // Every row gets three IDs, so the 0 expected for the whole catalog shows that the
        // selection is dropped, not that there was none.
        choices.selection = {11, 12, 13};
        const ExportRequestValues values = MakeExportRequestValues(choices);
        EXPECT_EQ(values.mode, c.modeValue) << c.what;
        EXPECT_EQ(values.selectionKind, c.selectionKind) << c.what;
        EXPECT_EQ(values.flags, c.flags) << c.what;
        EXPECT_EQ(values.target, c.target) << c.what;
        EXPECT_EQ(values.ids.size(), c.ids) << c.what;
    }
}

// Each file is rounded down before the sum: 0 + 2 + 4 is 6. Adding the bytes first would give
// 8071, which is 7 KB, so the sizes tell the two ways apart.
TEST(CatalogExport, SpaceCheckCountsWholeKilobytesOfTheCatalogsFiles) {
    ScratchFolder scratch;
    scratch.Write("Asset.dbf", std::string(1023, 'a'));   // 0 KB
    scratch.Write("Config.dbf", std::string(2048, 'c'));  // 2 KB
    scratch.Write("Thumb.dbf", std::string(5000, 't'));   // 4 KB
    fs::create_directories(scratch.path() / "Temp");
    scratch.Write("Temp/big", std::string(100000, 'b'));  // not counted: no recursion
    const int64_t size = CatalogSizeKB(Wide(scratch.path()));
    EXPECT_EQ(size, 6);
    // Room equal to the catalog's size is not enough; the free space must be larger.
    EXPECT_FALSE(HasRoomForExport(6, size));
    EXPECT_TRUE(HasRoomForExport(7, size));
    // A missing folder counts as 0 KB instead of raising an error.
    EXPECT_EQ(CatalogSizeKB(Wide(scratch.path() / "missing")), 0);
}

TEST(CatalogExport, VolumeRelativePathsNameTheRootAndThePathBelowItsMount) {
    struct Case {
        const wchar_t *path, *mount, *root, *expected;
    };
    // The mount is cut off only where it ends at a separator, so /database/x keeps its whole path
    // although it begins with /data. A path equal to its mount leaves a bare backslash after the
    // root, and a closing separator on either text makes no difference.
    const Case cases[] = {
        {L"/home/me/Documents", L"/", L"Local\\0A1B2C3D", L"<Local\\0A1B2C3D>\\home\\me\\Documents"},
        {L"/home/me/Desktop/", L"/", L"Local\\0A1B2C3D", L"<Local\\0A1B2C3D>\\home\\me\\Desktop"},
        {L"/data/Photos/2009", L"/data", L"Local\\00000042", L"<Local\\00000042>\\Photos\\2009"},
        {L"/data", L"/data/", L"Local\\00000042", L"<Local\\00000042>\\"},
        {L"/database/x", L"/data", L"Local\\00000042", L"<Local\\00000042>\\database\\x"},
    };
    for (const Case& c : cases) EXPECT_EQ(MakeVolumeRelativePath(c.path, c.mount, c.root), c.expected) << c.path;
}

TEST(CatalogExport, BrowseStartsInTheNearestExistingFolder) {
    ScratchFolder scratch;
    fs::create_directories(scratch.path() / "a" / "b");
    const std::wstring base = Wide(scratch.path());
    // Two missing levels are climbed, and the result has no closing separator.
    EXPECT_EQ(BrowseStartFolder(base + L"/a/b/missing/deeper/"), base + L"/a/b");
    EXPECT_EQ(BrowseStartFolder(base + L"/a/"), base + L"/a");
    EXPECT_EQ(BrowseStartFolder(L"/"), L"/");
    EXPECT_EQ(BrowseStartFolder(L""), L"");
    // With no existing folder on the way, the climb ends at the root.
    EXPECT_EQ(BrowseStartFolder(L"/no-such-folder-of-lumvue/x"), L"/");
}

}  // namespace
}  // namespace CatalogExportTest_cpp
