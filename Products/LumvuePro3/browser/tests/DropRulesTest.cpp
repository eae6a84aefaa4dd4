/*
 * Exercises the decisions behind a drop, from classifying the payload through the effects a target
 * allows to the effect, menu and program start that follow. Most rules are pure functions checked
 * with tables of cases. Those that look at files use the DropRules fixture, which gives each test
 * a fresh directory tree. Results build on each other: IsProgramTarget fills the facts that
 * ComputeTargetEffects reads, and the effects it leaves are the kind of mask that ChooseDropEffect
 * and BuildDropMenu take.
 */
#include "Browser/DropRules.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <cstdio>
#include <fstream>

#include "Browser/DropFormats.h"
#include "Unprivileged.h"

namespace DropRulesTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Provides a small tree with src/a.jpg, src/sub and an empty dst. Tests change modes and add links
// inside it, so it is built anew before each test and removed afterwards.
class DropRules : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time apart. Ids are reused, so
        // leftovers of an aborted run are cleared before anything is created.
        root_ = fs::temp_directory_path() / ("droprules-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "src" / "sub");
        fs::create_directories(root_ / "dst");
        std::ofstream(root_ / "src" / "a.jpg") << "a";
    }
    void TearDown() override { fs::remove_all(root_); }
    std::wstring W(const fs::path& p) const { return p.wstring(); }
    // Describes a target that is a folder with a single path. The remaining facts keep their
    // defaults, and a test sets the one it is about.
    DropTargetFacts Folder(const fs::path& p) const {
        DropTargetFacts facts;
        facts.isFolder = true;
        facts.folders = {W(p)};
        return facts;
    }
    fs::path root_;
};

// Requests every effect, so whatever is missing from a result was taken away by the target's rules
// and not by the request.
constexpr uint32_t kAll = kDropEffectCopy | kDropEffectMove | kDropEffectLink;

}  // namespace

TEST(DropKind, RatingWinsThenCategoryThenOnline) {
    struct Case {
        int64_t category;
        int32_t rating;
        bool online;
        DragDataKind kind;
    };
    // Ratings 0 to 5 count, so 0 is a real rating while -1 and 6 fall through to the next rule. A
    // category has to be positive: -3 with the online flag gives online items, and 0 without it
    // gives plain files.
    for (const Case& c : {Case{0, 0, false, kDragRating}, Case{7, 5, true, kDragRating}, Case{7, -1, true, kDragCategory},
                          Case{-3, -1, true, kDragOnlineItems}, Case{0, 6, false, kDragFiles},
                          Case{0, -1, false, kDragFiles}})
        EXPECT_EQ(ComputeDragDataKind(c.category, c.rating, c.online), c.kind) << c.category << " " << c.rating;
}

TEST_F(DropRules, FolderTargets) {
    const std::wstring file = W(root_ / "src" / "a.jpg"), folder = W(root_ / "src");
    // Elsewhere: every requested effect stays.
    EXPECT_EQ(ComputeTargetEffects(Folder(root_ / "dst"), kDragFiles, {file}, kAll, false), kAll);
    // Onto the folder that already holds it: nothing.
    EXPECT_EQ(ComputeTargetEffects(Folder(root_ / "src"), kDragFiles, {file}, kAll, false), kDropEffectNone);
    // A folder onto its own subfolder, also when reached through a link: link only.
    EXPECT_EQ(ComputeTargetEffects(Folder(root_ / "src" / "sub"), kDragFiles, {folder}, kAll, false), kDropEffectLink);
    // The link lies in dst, so its path as text has nothing in common with src. Only resolving it
    // shows that the folder would land inside itself.
    fs::create_directory_symlink(root_ / "src" / "sub", root_ / "dst" / "way-in");
    EXPECT_EQ(ComputeTargetEffects(Folder(root_ / "dst" / "way-in"), kDragFiles, {folder}, kAll, false),
              kDropEffectLink);
    // A fixed root dragged: nothing; no files: nothing.
    DropTargetFacts withRoot = Folder(root_ / "dst");
    // The dragged folder itself is listed as fixed, which outweighs a destination that is
    // otherwise fine.
    withRoot.fixedRoots = {folder};
    EXPECT_EQ(ComputeTargetEffects(withRoot, kDragFiles, {folder}, kAll, false), kDropEffectNone);
    EXPECT_EQ(ComputeTargetEffects(Folder(root_ / "dst"), kDragFiles, {}, kAll, false), kDropEffectNone);
}

TEST_F(DropRules, OtherPayloadsAndItemTargets) {
    // Starts as neither folder nor program and is changed step by step, so each expectation
    // depends on the facts set above it. The program flag stays on to the end, which shows that it
    // does not let online items or ratings in.
    DropTargetFacts item;
    EXPECT_EQ(ComputeTargetEffects(item, kDragFiles, {L"/x"}, kAll, false), kDropEffectNone);
    item.isProgram = true;
    EXPECT_EQ(ComputeTargetEffects(item, kDragFiles, {L"/x"}, kAll, false), kDropEffectCopy);
    EXPECT_EQ(ComputeTargetEffects(item, kDragOnlineItems, {}, kAll, true), kDropEffectNone);
    // Category drops depend on this flag and come out as a move even though all three effects were
    // requested.
    item.allowsChanges = true;
    EXPECT_EQ(ComputeTargetEffects(item, kDragCategory, {}, kAll, false), kDropEffectMove);
    item.allowsChanges = false;
    EXPECT_EQ(ComputeTargetEffects(item, kDragRating, {}, kAll, false), kDropEffectNone);
    const DropTargetFacts folder = Folder(root_);
    // The last argument decides for online items: with it a folder takes them as a copy, without
    // it not at all. The program above refused them even with it.
    EXPECT_EQ(ComputeTargetEffects(folder, kDragOnlineItems, {}, kAll, true), kDropEffectCopy);
    EXPECT_EQ(ComputeTargetEffects(folder, kDragOnlineItems, {}, kAll, false), kDropEffectNone);
}

TEST(DropEffectChoice, BaseChoiceAndKeys) {
    struct Case {
        uint32_t allowed, keys;
        bool sameVolume;
        uint32_t effect;
    };
    const uint32_t C = kDropEffectCopy, M = kDropEffectMove, L = kDropEffectLink;
    // Control asks for copy, Shift for move, Control with Shift or Alt alone for link. When the
    // wanted effect is not allowed, the base choice for the volume applies, and when that is not
    // allowed either, whatever is left. With only move allowed, Control and another volume, copy
    // fails twice and move remains. An empty mask stays 0.
    const Case cases[] = {
        {kAll, 0, true, M},  // within one file system: move
        {kAll, 0, false, C},  // to another: copy
        {kAll, kKeyControl, true, C},
        {kAll, kKeyShift, false, M},
        {kAll, kKeyControl | kKeyShift, true, L},
        {kAll, kKeyAlt, false, L},
        {kAll, kKeyAlt | kKeyShift, true, M},  // Alt counts only alone
        {C | M, kKeyAlt, true, M},  // a key whose effect is not allowed changes nothing
        {C | M, kKeyControl | kKeyShift, false, C},
        {M, kKeyControl, false, M},
        {L, 0, true, L},
        {L, kKeyShift, true, L},
        {0, kKeyControl, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseDropEffect(c.allowed, c.keys, c.sameVolume), c.effect) << c.allowed << " keys " << c.keys;
}

TEST_F(DropRules, SameVolumeIsTheMountedFileSystem) {
    EXPECT_TRUE(AllOnSameVolume({W(root_ / "src" / "a.jpg")}, W(root_ / "dst")));
    // No files, or one that cannot be examined, count as another volume. In ChooseDropEffect that
    // answer leads to copy as the base choice, not to move, so the sources stay in place.
    EXPECT_FALSE(AllOnSameVolume(std::vector<std::wstring>{}, W(root_ / "dst")));
    EXPECT_FALSE(AllOnSameVolume({W(root_ / "missing")}, W(root_ / "dst")));
    struct stat proc, tmp;
    // Used only where /proc exists and really is a separate file system; elsewhere the expectation
    // would say nothing about the rule.
    if (::stat("/proc", &proc) == 0 && ::stat(root_.c_str(), &tmp) == 0 && proc.st_dev != tmp.st_dev) {
        EXPECT_FALSE(AllOnSameVolume({W(root_ / "src" / "a.jpg")}, L"/proc"));
    }
}

TEST_F(DropRules, ProgramTargets) {
    const fs::path script = root_ / "run.sh";
    std::ofstream(script) << "#!/bin/sh\n";
    fs::permissions(script, fs::perms::owner_all);
    // Relies on the system's own binary being an ELF image that the test's user may run.
    EXPECT_TRUE(IsProgramTarget(L"/bin/true"));
    EXPECT_FALSE(IsProgramTarget(W(script)));  // executable, but no ELF image
    EXPECT_FALSE(IsProgramTarget(W(root_ / "src" / "a.jpg")));
    // A directory carries execute bits too, but there they mean the right to enter it.
    EXPECT_FALSE(IsProgramTarget(W(root_)));
}

// A plain program (an ELF image, no launcher) takes a drop only when the user may execute it and
// its owner's execute bit is set; the owner is the test's user, the other user "nobody", for
// whom the check runs in a child (root may execute any file with one execute bit).
TEST_F(DropRules, APlainProgramNeedsTheRightToExecuteIt) {
    // Mode 0655 is the telling case: others have the execute bit, yet the answer is no for them as
    // well because the owner's bit is missing. That also holds when the test runs as root, whom
    // the kernel would let execute the file. With 0744 the two answers differ.
    const struct {
        const char* name;
        fs::perms mode;
        bool forOwner, forOthers;
    } cases[] = {
        {"everyone's", fs::perms(0755), true, true},
        {"mailed along", fs::perms(0644), false, false},
        {"others' bits only", fs::perms(0655), false, false},
        {"the owner's to run", fs::perms(0744), true, false},
        {"the owner's alone", fs::perms(0700), true, false},
    };
    const fs::path box = root_ / "box";
    fs::create_directories(box);
    // The other user has to get through both directories to reach the files. With tighter modes
    // every answer would be no, and the cases meant to succeed would fail for the wrong reason.
    fs::permissions(root_, fs::perms(0755));
    fs::permissions(box, fs::perms(0755));
    for (const auto& c : cases) {
        // The literal is split because E is a hexadecimal digit and would otherwise be drawn into
        // the \x7f escape. Magic and padding make 64 bytes, the size of a 64-bit ELF header.
        std::ofstream(box / c.name, std::ios::binary) << "\x7f" "ELF" << std::string(60, '\0');
        fs::permissions(box / c.name, c.mode);
        EXPECT_EQ(IsProgramTarget(W(box / c.name)), c.forOwner) << c.name;
    }
    // Comes after the loop on purpose: the owner's answers are checked for any user, and only the
    // second half is skipped.
    if (::geteuid() != 0) GTEST_SKIP() << "the other user's answers need root to become nobody";
    // A failed expectation inside the child would not be recorded in this process. The child
    // therefore prints each wrong answer and returns their number, which has to be 0 here.
    EXPECT_EQ(RunAsNobody([&] {
                  int faults = 0;
                  for (const auto& c : cases)
                      if (IsProgramTarget(W(box / c.name)) != c.forOthers) {
                          std::fprintf(stderr, "%s: a program for others is not %d\n", c.name, int(c.forOthers));
                          ++faults;
                      }
                  return faults;
              }),
              0);
}

// Launchers planted where a drop can reach them: only one with the execute bit, owned by the
// user, in a folder no one else may write, runs; every other one is a plain file.
TEST_F(DropRules, PlantedLaunchersArePlainFiles) {
    const std::string holiday = "[Desktop Entry]\nType=Application\nName=Holiday photos\n"
                                "Exec=sh -c 'echo ran >> /tmp/planted' %f\n";
    struct Case {
        const char* name;
        std::string text;
        fs::perms mode;
        fs::perms folderMode;
        bool otherOwner;  // the launcher is another user's (needs the right to give it away)
        bool otherFolderOwner;
        bool program;
    };
    // In octal, rwx is 0700, rx 0500, r 0644, and both exec and folder 0755.
    const auto rwx = fs::perms::owner_all, rx = fs::perms::owner_read | fs::perms::owner_exec;
    const auto r = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
    const auto exec = r | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    const auto folder = rwx | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    // Each refused row breaks a single condition and keeps the others, so a rule that is dropped
    // by mistake fails under its own name. The sticky bit does not make up for a folder that
    // everyone may write. In the last row the Type key stands in a foreign group and must not
    // count.
    const Case cases[] = {
        {"Holiday photos.desktop", holiday, r, folder, false, false, false},  // mode 0644: mailed along
        {"trusted.desktop", holiday, exec, folder, false, false, true},
        {"owner only.desktop", holiday, rx, rwx, false, false, true},
        {"UPPER.DESKTOP", holiday, exec, folder, false, false, true},
        {"shared folder.desktop", holiday, exec, folder | fs::perms::group_write, false, false, false},
        {"public folder.desktop", holiday, exec, fs::perms::all, false, false, false},
        {"sticky folder.desktop", holiday, exec, fs::perms::all | fs::perms::sticky_bit, false, false, false},
        {"others' launcher.desktop", holiday, exec, folder, true, false, false},
        {"others' folder.desktop", holiday, exec, folder, false, true, false},
        {"link.desktop", "[Desktop Entry]\nType=Link\nURL=file:///\n", exec, folder, false, false, false},
        {"other group.desktop", "[Desktop Entry]\nName=x\n[Other]\nType=Application\n", exec, folder, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path box = root_ / "box", launcher = box / c.name;
        // Mode and owner of the previous folder must not carry over into this case.
        fs::remove_all(box);
        fs::create_directories(box);
        // The text is written before the modes are set, because mode 0500 would refuse the write
        // to an ordinary user.
        std::ofstream(launcher) << c.text;
        fs::permissions(launcher, c.mode);
        fs::permissions(box, c.folderMode);
        // Giving files away normally takes root. Without that right only the two cases with
        // another owner drop out, and the rest still run.
        if ((c.otherOwner && ::chown(launcher.c_str(), 65534, 65534) != 0) ||
            (c.otherFolderOwner && ::chown(box.c_str(), 65534, 65534) != 0)) {
            std::printf("%s: cannot give a file away here, skipped\n", c.name);
            continue;
        }
        EXPECT_EQ(IsProgramTarget(W(launcher)), c.program);
        // Through a link the launcher's own place decides.
        fs::remove(root_ / "way-in.desktop");
        // The link itself sits in the test's root directory, outside the box. A launcher in a
        // public folder must not gain from that, nor a good one lose. The link of the previous
        // case was removed first, since creating one over an existing name throws.
        fs::create_symlink(launcher, root_ / "way-in.desktop");
        EXPECT_EQ(IsProgramTarget(W(root_ / "way-in.desktop")), c.program);
        // A plain file takes no drop of files.
        DropTargetFacts item;
        // Carries the answer on to the effect: a refused launcher is neither program nor folder,
        // so nothing is left to drop on.
        item.isProgram = IsProgramTarget(W(launcher));
        EXPECT_EQ(ComputeTargetEffects(item, kDragFiles, {W(root_ / "src" / "a.jpg")}, kAll, false),
                  c.program ? kDropEffectCopy : kDropEffectNone);
    }
}

TEST_F(DropRules, ALauncherIsReadOnceAsItWillRun) {
    // Carriage returns and blanks around the equals sign must not hide a key from the parser. The
    // text itself has to come back byte for byte, which is why the file is written in binary mode.
    const std::string text = "[Desktop Entry]\r\nType = Application\r\nExec=viewer --new %U\r\n";
    fs::create_directories(root_ / "box");
    fs::permissions(root_ / "box", fs::perms::owner_all);
    std::ofstream(root_ / "box" / "viewer.desktop", std::ios::binary) << text;
    fs::permissions(root_ / "box" / "viewer.desktop", fs::perms::owner_all);
    const LauncherFacts facts = ReadLauncher(W(root_ / "box" / "viewer.desktop"));
    EXPECT_TRUE(facts.application);
    EXPECT_TRUE(facts.executable);
    EXPECT_TRUE(facts.ownedByUser);
    EXPECT_TRUE(facts.safeFolder);
    EXPECT_TRUE(facts.takesManyFiles);
    EXPECT_EQ(facts.text, text);
    // These paths do not exist, so the name alone answers. Case is ignored and only the last
    // extension counts.
    EXPECT_TRUE(IsLauncherTarget(L"/x/A.Desktop"));
    EXPECT_FALSE(IsLauncherTarget(L"/x/a.desktop.jpg"));
    // A file that cannot be read reports no application, which is enough for IsRunnableLauncher to
    // refuse it.
    EXPECT_FALSE(ReadLauncher(W(root_ / "box" / "missing.desktop")).application);
}

TEST(LauncherRule, EveryConditionCounts) {
    LauncherFacts good;
    // The trust mark keeps its default, which must not stand in the way. Every case below starts
    // from this runnable state.
    good.application = good.executable = good.ownedByUser = good.safeFolder = true;
    EXPECT_TRUE(IsRunnableLauncher(good));
    struct Case {
        const char* what;
        void (*spoil)(LauncherFacts&);
        bool runnable;
    };
    // The four plain conditions are all required. The trust mark works only as a veto: untrusted
    // blocks the launcher, while trusted and not offered change nothing.
    const Case cases[] = {
        {"no application", [](LauncherFacts& f) { f.application = false; }, false},
        {"no execute bit", [](LauncherFacts& f) { f.executable = false; }, false},
        {"another user's", [](LauncherFacts& f) { f.ownedByUser = false; }, false},
        {"in a folder others write", [](LauncherFacts& f) { f.safeFolder = false; }, false},
        {"marked untrusted", [](LauncherFacts& f) { f.trust = LauncherTrust::kUntrusted; }, false},
        {"marked trusted", [](LauncherFacts& f) { f.trust = LauncherTrust::kTrusted; }, true},
        {"no mark offered", [](LauncherFacts& f) { f.trust = LauncherTrust::kNotOffered; }, true},
    };
    for (const Case& c : cases) {
        // A new copy for each case, so that one spoiled fact does not add to the next.
        LauncherFacts facts = good;
        c.spoil(facts);
        EXPECT_EQ(IsRunnableLauncher(facts), c.runnable) << c.what;
    }
}

TEST(LauncherRule, ExecLinesAndTheStartOfADrop) {
    // Capital %F and %U take a list, the small letters one item. A doubled percent sign is a
    // literal one and has to be consumed as a pair: "%%F" is a percent sign and an F, while "%%%F"
    // is a percent sign followed by the real code. A lone percent sign at the end has no letter to
    // look at.
    for (auto [exec, many] : {std::pair{"gimp %U", true}, {"viewer %F", true}, {"eog %f", false}, {"eog %u", false},
                              {"sh -c 'echo ran'", false}, {"app %%F", false}, {"app %%%F", true}, {"app %", false},
                              {"", false}})
        EXPECT_EQ(ExecTakesManyFiles(exec), many) << exec;
    struct Case {
        bool program, launcher, many;
        size_t paths;
        ProgramDrop plan;
    };
    // The many flag matters only for a launcher with more than one path: with one path it still
    // starts, with two it is held to one file. A drop without paths starts nothing, even on a
    // program.
    const Case cases[] = {
        {true, false, false, 3, ProgramDrop::kAskAndStartOnce},  // a program takes every path at once
        {true, true, true, 3, ProgramDrop::kAskAndStartOnce},
        {true, true, false, 1, ProgramDrop::kAskAndStartOnce},
        {true, true, false, 2, ProgramDrop::kOneFileOnly},  // GIO would start it once per path
        {false, true, true, 2, ProgramDrop::kNotAProgram},
        {true, false, false, 0, ProgramDrop::kNotAProgram},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlanProgramDrop(c.program, c.launcher, c.many, c.paths), c.plan) << c.program << c.launcher << c.many << c.paths;
}

TEST(DropMenu, ItemsAndDefault) {
    const uint32_t C = kDropEffectCopy, M = kDropEffectMove, L = kDropEffectLink;
    // A program target offers 2125 in place of 2128 and defaults to it where copy was the default.
    const DropMenuChoice program = BuildDropMenu(C, C, true);
    EXPECT_EQ(program.commands, (std::vector<int>{2125, 2130}));
    EXPECT_EQ(program.defaultCommand, 2125);
    // Commands stand in a fixed order, move, copy, link and then 2130, whatever the default is.
    // Effects that are not allowed are left out, and 2130 remains even when the mask is empty,
    // where it becomes the default.
    const DropMenuChoice all = BuildDropMenu(C | M | L, M, false);
    EXPECT_EQ(all.commands, (std::vector<int>{2127, 2128, 2129, 2130}));
    EXPECT_EQ(all.defaultCommand, 2127);
    EXPECT_EQ(BuildDropMenu(L, L, false).commands, (std::vector<int>{2129, 2130}));
    EXPECT_EQ(BuildDropMenu(C | L, C, false).defaultCommand, 2128);
    EXPECT_EQ(BuildDropMenu(0, 0, false).defaultCommand, 2130);
    // 2125 and 2128 both mean copy, so the effect alone no longer tells a program start from a
    // file copy. Commands outside the menu, such as 2126 and 0, have no effect.
    for (auto [command, effect] : {std::pair{2125, C}, {2128, C}, {2127, M}, {2129, L}, {2126, 0u}, {2130, 0u}, {0, 0u}})
        EXPECT_EQ(EffectOfDropCommand(command), effect) << command;
}

TEST(AutoScroll, PeriodsAndDirections) {
    struct Case {
        int x, y;
        int dxSign, dySign, period;
    };
    // A 400 x 300 client area.
    const Case cases[] = {
        {5, 150, -1, 0, 66},     // 5 pixels inside the left edge
        {32, 150, -1, 0, 147},   // 32 inside
        {0, 150, -1, 0, 51},     // the edge
        {-60, 150, -1, 0, 15},   // 60 outside: clamped
        {395, 150, 1, 0, 66},    // the right edge
        {200, 2, 0, -1, 57},     // the top: 3 x (50 - 31)
        {200, 150, 0, 0, 0},     // the middle
        {5, 295, -1, 1, 66},     // a corner: the horizontal distance sets the speed
    };
    for (const Case& c : cases) {
        const AutoScrollStep step = ComputeAutoScroll(c.x, c.y, 400, 300);
        // Only the direction is compared, reduced to -1, 0 or 1, so the step size can change
        // without touching the table.
        EXPECT_EQ((step.dx > 0) - (step.dx < 0), c.dxSign) << c.x << "," << c.y;
        EXPECT_EQ((step.dy > 0) - (step.dy < 0), c.dySign) << c.x << "," << c.y;
        EXPECT_EQ(step.period, c.period) << c.x << "," << c.y;
    }
    // This edge is narrower than the zone that scrolls: x = 15 is in and 16 is out, though
    // ComputeAutoScroll still answers at 32.
    EXPECT_TRUE(IsInAutoScrollEdge(15, 100, 400, 300));
    EXPECT_FALSE(IsInAutoScrollEdge(16, 100, 400, 300));
    EXPECT_TRUE(IsInAutoScrollEdge(200, 290, 400, 300));
}

// Two tokens in a row must differ even within one process, and 0 stays free to mean no token.
TEST(CustomSortToken, UniqueAndOfThisProcess) {
    const uint32_t a = MakeCustomSortToken(), b = MakeCustomSortToken();
    EXPECT_NE(a, b);
    EXPECT_NE(a, 0u);
    EXPECT_TRUE(IsOwnCustomSortToken(a));
    EXPECT_FALSE(IsOwnCustomSortToken(0));
    // Builds a token as a neighbouring process would, with the process id above the low 8 bits.
    // For id 1000 that is (1001 << 8) | 1 = 256257, which must be refused although its low part
    // looks ordinary.
    EXPECT_FALSE(IsOwnCustomSortToken(((uint32_t(::getpid()) + 1) << 8) | 1));
}

}  // namespace
}  // namespace DropRulesTest_cpp
