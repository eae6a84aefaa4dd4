// The acquire flows' name evaluator over items that answer a caption and a catalog date, with the
// browser's formats from a registry of the test's own.
#include <gtest/gtest.h>

#include <limits.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Foundation/ResourceModule.h"
#include "Import/AcquireNaming.h"
#include "ImportNameItem.h"
#include "Options/BrowserOptions.h"
#include "Options/Options.h"
#include "ScriptedClashQuestion.h"
#include "ScratchFolder.h"
#include "Unprivileged.h"
#include "Win/TextCodec.h"
#include "WinTesting/ScratchRegistry.h"

namespace AcquireNamingTest_cpp {
namespace {

// The options are built after the base has set up its scratch registry and released before the
// base tears it down; keep that order, or they would outlive the registry they belong to.
class AcquireNamingTest : public ScratchRegistryTest {
protected:
    void SetUp() override {
        ScratchRegistryTest::SetUp();
        m_options = std::make_unique<COptions>(L"Software\\LumvueTest\\AcquireNaming");
    }
    void TearDown() override {
        m_options.reset();
        ScratchRegistryTest::TearDown();
    }
    DirEntryRefCountPtr Item(const std::wstring& caption) {
        SYSTEMTIME date{};
        // The date row of the template test spells out this moment, so the two must change
        // together.
        date.wYear = 2009, date.wMonth = 5, date.wDay = 17, date.wHour = 10, date.wMinute = 11, date.wSecond = 12;
        return m_world.Item(L"/scan/page.tif", caption, date);
    }

    ImportNameWorld m_world;
    std::unique_ptr<COptions> m_options;
};

TEST_F(AcquireNamingTest, TemplatesGiveNames) {
    // The tokens come from the test world instead of being typed in, so the rows can join them
    // with plain text.
    const std::wstring caption = m_world.Token(ImportNameWorld::kCaption), date = m_world.Token(ImportNameWorld::kDate);
    // The long rows are worked out from the 255 bytes a name may take. 296 letters and a
    // four-digit counter make 300, of which 255 letters stay. 250 letters and 123456789 make 259,
    // so the last four digits go. 200 characters of three bytes make 600, and 255 / 3 = 85 of them
    // fit.
    const struct {
        const char* what;
        std::wstring caption;
        std::wstring nameTemplate;
        int counter;
        std::wstring name;
    } cases[] = {
        {"a run of four", L"", L"IMG_####", 12, L"IMG_0012"},
        {"a counter longer than its run", L"", L"IMG_####", 12345, L"IMG_12345"},
        {"two runs", L"", L"##-###", 5, L"05-005"},
        {"no run: the same name for every counter", L"", L"scan", 7, L"scan"},
        {"what no long name holds", L"a:b?c", caption, 1, L"a-b-c"},
        {"a \"#\" of the metadata counts", L"no ##", caption, 7, L"no 07"},
        {"\"*\" is no placeholder here", L"", L"a*b", 1, L"a-b"},
        {"a date in the custom formats", L"", date + L"_####", 3, L"2009-05-17 10-11-12_0003"},
        {"dots from a token", L"..", caption, 1, L"-"},
        {"a template of 300 characters", L"", std::wstring(296, L'x') + L"####", 1, std::wstring(255, L'x')},
        {"digits past the end are cut", L"", std::wstring(250, L'x') + L"#", 123456789,
         std::wstring(250, L'x') + L"12345"},
        {"three-byte characters on a boundary", std::wstring(200, L'\u4e2d'), caption, 1,
         std::wstring(255 / 3, L'\u4e2d')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring name;
        EXPECT_TRUE(RenderAcquireName(c.nameTemplate, name, Item(c.caption), c.counter,
                                      m_options->GetBrowserOptions()));
        EXPECT_EQ(name, c.name);
        // Two limits hold at once: this one counts characters, the next one UTF-8 bytes. For the
        // three-byte characters the second is much the tighter.
        EXPECT_LE(name.size(), 259u);
        EXPECT_LE(win::WideToUtf8(name).size(), size_t(NAME_MAX));
    }
}

TEST_F(AcquireNamingTest, NoItemGivesTheExplanation) {
    ResourceModule module;
    module.SetString(kAcquireNoExampleText, L"No example");
    SetDefaultResourceModule(&module);
    // Starts with a text of its own, so the check below proves that a failed call replaces the
    // name and doesn't just leave it.
    std::wstring name = L"old";
    EXPECT_FALSE(RenderAcquireName(L"IMG_####", name, DirEntryRefCountPtr(), 1, m_options->GetBrowserOptions()));
    EXPECT_EQ(name, L"No example");
    // The module lives on this stack frame, so the default must be cleared before the test
    // returns. The checks above are EXPECT and not ASSERT, so this line is reached even when they
    // fail.
    SetDefaultResourceModule(nullptr);
}

// ---- free names and clashes ----

namespace fs = std::filesystem;

// Works on real files in a scratch folder, because the functions under test look at the disk to
// tell whether a name is taken.
class AcquireFreeNames : public ::testing::Test {
protected:
    std::wstring Path(const std::string& name) const { return win::Utf8ToWide((m_folder.path() / name).string()); }
    void Make(const std::string& name) const { m_folder.Write(name, "x"); }
    bool There(const std::string& name) const { return fs::exists(m_folder.path() / name); }

    ScratchFolder m_folder;
};

TEST_F(AcquireFreeNames, NumberedNamesBesideTheFile) {
    // Numbering starts at 2 and takes the first free number: with "photo.jpg" and "photo (2).jpg"
    // present the answer is 3. The extension is sought in the last path component only, and a dot
    // at its start doesn't count.
    const struct {
        const char* what;
        std::vector<std::string> present;
        std::string path, free;
    } cases[] = {
        {"the next free number", {"photo.jpg", "photo (2).jpg"}, "photo.jpg", "photo (3).jpg"},
        {"a free path stays", {}, "photo.jpg", "photo.jpg"},
        {"without an extension", {"README"}, "README", "README (2)"},
        {"a leading dot starts no extension", {".hidden"}, ".hidden", ".hidden (2)"},
        {"a folder's dot is no extension", {"a.b/photo"}, "a.b/photo", "a.b/photo (2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets a folder of its own, so files of an earlier row can't take a number.
        ScratchFolder folder;
        for (const std::string& name : c.present) {
            // Needed for "a.b/photo", whose folder must exist before the file is written; for the
            // other rows the parent is already there.
            fs::create_directories((folder.path() / name).parent_path());
            folder.Write(name, "x");
        }
        std::wstring path = win::Utf8ToWide((folder.path() / c.path).string());
        MakeAlternateFileName(path);
        EXPECT_EQ(path, win::Utf8ToWide((folder.path() / c.free).string()));
    }
}

TEST_F(AcquireFreeNames, TheFormatNeedsAllThreeInserts) {
    Make("photo.jpg");
    // The inserts are the base, the number and the extension with its dot. "%1 [%2]" lacks the
    // third and the empty text lacks them all, so both fall back to the form "photo (2).jpg".
    for (const auto& [text, free] : {std::pair<const wchar_t*, const char*>{L"%1_%2%3", "photo_2.jpg"},
                                     {L"%1 [%2]", "photo (2).jpg"},
                                     {L"", "photo (2).jpg"}}) {
        ResourceModule module;
        module.SetString(kAlternateNameFormat, text);
        SetDefaultResourceModule(&module);
        std::wstring path = Path("photo.jpg");
        MakeAlternateFileName(path);
        EXPECT_EQ(path, Path(free)) << win::WideToUtf8(text);
        SetDefaultResourceModule(nullptr);
    }
}

TEST_F(AcquireFreeNames, ALongBaseIsShortenedAndStaysShortened) {
    // A path of 257 characters: " (2)" takes it past 259.
    const fs::path folder = m_folder.path() / std::string(100, 'f');
    fs::create_directories(folder);
    // The folder, one separator and the name add up to 257. The scratch path's length varies, so
    // the name takes up the difference.
    const size_t nameLength = 257 - folder.string().size() - 1;
    const std::string name = std::string(nameLength - 4, 'n') + ".jpg";
    std::ofstream(folder / name) << "x";
    const std::wstring original = win::Utf8ToWide((folder / name).string());
    // The rest of the test means something only at this exact length, so it stops here otherwise.
    ASSERT_EQ(original.size(), 257u);
    std::wstring second = original;
    MakeAlternateFileName(second);
    // 257 and the four characters of " (2)" make 261, so the base has to lose at least two.
    EXPECT_LE(second.size(), 259u);
    EXPECT_TRUE(second.ends_with(L" (2).jpg"));
    std::ofstream(win::WideToUtf8(second)) << "x";
    // Starts again from the original long path, not from the shortened one, as a further clash on
    // the same file would.
    std::wstring third = original;
    MakeAlternateFileName(third);
    EXPECT_LE(third.size(), 259u);
    // " (2).jpg" is 8 characters; without them the shortened base is left, and the third name must
    // share it.
    EXPECT_EQ(third, second.substr(0, second.size() - 8) + L" (3).jpg") << "the base stays as short";

    // A name of 253 bytes: " (2)" would take it past NAME_MAX, so its base loses a character.
    const std::wstring wide = Path(win::WideToUtf8(std::wstring(83, L'\u4e2d')) + ".jpg");
    std::ofstream(win::WideToUtf8(wide)) << "x";
    std::wstring free = wide;
    MakeAlternateFileName(free);
    // 82 characters are 246 bytes, and " (2).jpg" makes 254. With 83 it would be 257, over the 255
    // allowed; a whole character goes, as cutting bytes would split one.
    EXPECT_EQ(free, Path(win::WideToUtf8(std::wstring(82, L'\u4e2d')) + " (2).jpg"));
}

TEST_F(AcquireFreeNames, TakingTheNameMovesOnWhenAnotherProgramWasFirst) {
    Make("photo.jpg");
    // Another program makes the proposed "photo (2).jpg" just before the creation.
    const auto attempt = [&](const std::wstring& candidate) {
        if (candidate == Path("photo (2).jpg")) Make("photo (2).jpg");
        // For "photo (2).jpg" the file now exists, so the creation reports a clash and the search
        // moves on to 3.
        return TryCreateFile(candidate);
    };
    std::wstring path = Path("photo.jpg");
    EXPECT_TRUE(MakeAlternateFileName(path, attempt));
    EXPECT_EQ(path, Path("photo (3).jpg"));
    // The name is taken by creating the file, not merely proposed, which closes the gap between
    // finding a free name and using it.
    EXPECT_TRUE(There("photo (3).jpg"));

    std::wstring free = Path("new.jpg");
    // The path itself is tried first, so a free one is created without a number.
    EXPECT_TRUE(MakeAlternateFileName(free, TryCreateFile));
    EXPECT_EQ(free, Path("new.jpg"));

    // A folder that takes no file: a failure that is no clash, the path as it was.
    std::wstring nowhere = Path("missing/photo.jpg");
    // Only a clash leads to the next number. A missing folder would fail for every number, so the
    // search has to end at once.
    EXPECT_FALSE(MakeAlternateFileName(nowhere, TryCreateFile));
    EXPECT_EQ(nowhere, Path("missing/photo.jpg"));
}

TEST_F(AcquireFreeNames, ClashesAreSettledByTheRunsPolicy) {
    // A result of 1 lets the run go on, also for a skipped file; 0 comes with the cancel flag in
    // these rows. An accepted answer becomes the policy, even the unknown 3 that stops the run,
    // while a dismissed question leaves it undecided. The last row scripts "keep both" to show
    // that a settled policy wins unasked.
    const struct {
        const char* what;
        int policyBefore;
        bool accept;
        int answer;
        int result, cancel, skip, policyAfter, asked;
        const char* path;  // the path to go on with
        bool oldThere;
    } cases[] = {
        {"keep both", kClashUndecided, true, kClashKeepBoth, 1, 0, 0, kClashKeepBoth, 1, "photo (2).jpg", true},
        {"skip", kClashUndecided, true, kClashSkip, 1, 0, 1, kClashSkip, 1, "photo.jpg", true},
        {"replace a read-only file", kClashUndecided, true, kClashReplace, 1, 0, 0, kClashReplace, 1, "photo.jpg",
         false},
        {"cancel", kClashUndecided, false, 0, 0, 1, 0, kClashUndecided, 1, "photo.jpg", true},
        {"another choice stops the run", kClashUndecided, true, 3, 0, 1, 0, 3, 1, "photo.jpg", true},
        {"a second clash asks nothing", kClashSkip, true, kClashKeepBoth, 1, 0, 1, kClashSkip, 0, "photo.jpg", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        const fs::path old = folder.Write("photo.jpg", "old");
        // Matters to the replace row: on POSIX, deleting a file depends on the rights of its
        // folder, not of the file.
        fs::permissions(old, fs::perms::owner_read | fs::perms::group_read);
        ScriptedQuestion question;
        question.accept = c.accept, question.answer = c.answer;
        int policy = c.policyBefore, cancel = 0, skip = 0;
        std::wstring path = win::Utf8ToWide(old.string());
        EXPECT_EQ(ResolveNameClash(policy, path, &question, cancel, skip), c.result);
        EXPECT_EQ(cancel, c.cancel);
        EXPECT_EQ(skip, c.skip);
        EXPECT_EQ(policy, c.policyAfter);
        EXPECT_EQ(question.asked, c.asked);
        EXPECT_EQ(path, win::Utf8ToWide((folder.path() / c.path).string()));
        // Only replacing removes the old file; its path is then free for the new one.
        EXPECT_EQ(fs::exists(old), c.oldThere);
    }
    // No clash: nothing asked, nothing changed.
    ScriptedQuestion question;
    int policy = kClashUndecided, cancel = 0, skip = 0;
    std::wstring path = Path("free.jpg");
    EXPECT_EQ(ResolveNameClash(policy, path, &question, cancel, skip), 1);
    EXPECT_EQ(question.asked, 0);
    EXPECT_EQ(path, Path("free.jpg"));
}

// Replacing in a folder that takes no deletion: not written, and the run goes on.
TEST_F(AcquireFreeNames, AFailedReplaceIsNotWrittenWithoutCancelling) {
    const fs::path locked = m_folder.path() / "locked";
    fs::create_directories(locked);
    const fs::path old = locked / "photo.jpg";
    std::ofstream(old) << "old";
    // Opens the outer folder to other accounts, so that the refusal below can come only from the
    // locked one.
    fs::permissions(m_folder.path(), fs::perms::all, fs::perm_options::add);
    fs::permissions(locked, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    // Permission bits don't hold back root, so the clash is settled under an account without
    // rights. The codes tell which check failed: 1 the result, 2 the flags, 3 the old file gone.
    const int code = RunAsNobody([&] {
        int policy = kClashReplace, cancel = 0, skip = 0;
        std::wstring path = win::Utf8ToWide(old.string());
        // No question is needed, since the policy is already decided.
        if (ResolveNameClash(policy, path, nullptr, cancel, skip) != 0) return 1;
        if (cancel != 0 || skip != 0) return 2;
        return fs::exists(old) ? 0 : 3;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(fs::exists(old));
}

}  // namespace
}  // namespace AcquireNamingTest_cpp
