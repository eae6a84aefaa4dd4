// Moving the shown file into the private folder, over a fake frame and data layer: which step
// ends the command, when it copies instead, and which failures the viewer reports itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Viewer/PrivateFolderMove.h"

namespace PrivateFolderMoveTest_cpp {
namespace {
namespace {

// Runs MoveToPrivateFolder against a host whose answers are plain fields and which logs the
// actions asked of it. The command queries the host, may warn and unlock, then runs the copy or
// move and ends with a finish, a message or neither. Each case checks both the returned outcome
// and the joined log, so a step that is skipped, added or reordered shows up even when the outcome
// is right.
struct FakeHost : IPrivateFolderMoveHost {
    bool browser = true, item = true, root = true, allowed = true, warning = true, answerOk = true, tick = false;
    bool available = true, becomesAvailable = true;
    int parentKind = 0;
    int32_t code = 0;
    // Only actions are logged. The plain queries leave no trace, so their order and number are not
    // pinned by the tests.
    std::vector<std::string> calls;
    bool HasBrowserFrame() override { return browser; }
    bool HasCurrentItem() override { return item; }
    bool HasPrivateRoot() override { return root; }
    bool PrivateFoldersAllowed() override { return allowed; }
    bool ShowsWarning() override { return warning; }
    bool ConfirmWarning(bool& dontShowAgain) override {
        calls.push_back("warn");
        // Handed back even when the answer is no, which lets the "ticked and cancelled" row expect
        // the warning to be turned off although nothing is moved.
        dontShowAgain = tick;
        return answerOk;
    }
    void TurnWarningOff() override { calls.push_back("warning off"); }
    bool IsRootAvailable() override { return available; }
    void MakeRootAvailable() override {
        calls.push_back("unlock");
        // Unlocking can fail: with this false the root stays unavailable and the command must stop
        // before running anything.
        available = becomesAvailable;
    }
    int ParentFolderKind() override { return parentKind; }
    int32_t Run(int operation) override {
        // Any nonzero operation is logged as a move, zero as a copy.
        calls.push_back(operation ? "move" : "copy");
        return code;
    }
    void Finish(int) override { calls.push_back("finish"); }
    void ShowFailure(unsigned id) override { calls.push_back("message " + std::to_string(id)); }
};

// Ends every call with a semicolon, so "warn" and "move" become "warn;move;" and an untouched host
// gives an empty string.
std::string Calls(const FakeHost& host) {
    std::string joined;
    for (const std::string& call : host.calls) joined += call + ";";
    return joined;
}

}  // namespace

TEST(PrivateFolderMove, StepsAndOutcomes) {
    struct Row {
        const char* name;
        void (*setup)(FakeHost&);
        PrivateMoveOutcome outcome;
        const char* calls;
    };
    // The default host passes every check, so a setup changes only what its row is about. Parent
    // kinds 2 and 5 turn the move into a copy, while 0 and 3 do not. The "notAvailable" rows
    // expect an empty log: those checks come before the warning.
    const Row rows[] = {
        {"move", [](FakeHost&) {}, PrivateMoveOutcome::moved, "warn;move;finish;"},
        {"no warning", [](FakeHost& h) { h.warning = false; }, PrivateMoveOutcome::moved, "move;finish;"},
        {"parent kind 2 copies", [](FakeHost& h) { h.parentKind = 2; }, PrivateMoveOutcome::copied, "warn;copy;finish;"},
        {"parent kind 5 copies", [](FakeHost& h) { h.parentKind = 5; }, PrivateMoveOutcome::copied, "warn;copy;finish;"},
        {"parent kind 3 moves", [](FakeHost& h) { h.parentKind = 3; }, PrivateMoveOutcome::moved, "warn;move;finish;"},
        {"cancelled", [](FakeHost& h) { h.answerOk = false; }, PrivateMoveOutcome::cancelled, "warn;"},
        {"ticked and cancelled", [](FakeHost& h) { h.answerOk = false, h.tick = true; }, PrivateMoveOutcome::cancelled,
         "warn;warning off;"},
        {"unlocked first", [](FakeHost& h) { h.available = false; }, PrivateMoveOutcome::moved, "warn;unlock;move;finish;"},
        {"stays locked", [](FakeHost& h) { h.available = h.becomesAvailable = false; }, PrivateMoveOutcome::locked,
         "warn;unlock;"},
        {"not allowed", [](FakeHost& h) { h.allowed = false; }, PrivateMoveOutcome::notAvailable, ""},
        {"no browser frame", [](FakeHost& h) { h.browser = false; }, PrivateMoveOutcome::notAvailable, ""},
        {"no item", [](FakeHost& h) { h.item = false; }, PrivateMoveOutcome::notAvailable, ""},
        {"no root", [](FakeHost& h) { h.root = false; }, PrivateMoveOutcome::notAvailable, ""},
        {"failure -1", [](FakeHost& h) { h.code = -1; }, PrivateMoveOutcome::failed, "warn;move;message 973;"},
        {"failure -5", [](FakeHost& h) { h.code = -5; }, PrivateMoveOutcome::failed, "warn;move;message 973;"},
    };
    for (const Row& row : rows) {
        // A new host for each row, since both the changed fields and the log would otherwise carry
        // over.
        FakeHost host;
        row.setup(host);
        EXPECT_EQ(MoveToPrivateFolder(host), row.outcome) << row.name;
        EXPECT_EQ(Calls(host), row.calls) << row.name;
    }
    // The codes the data layer reports itself end without the viewer's message.
    for (int32_t code : {-18, -16, -11, -7}) {
        // The log must stop after the move: neither the finish step nor message 973, which -1 and
        // -5 do bring up.
        FakeHost host;
        host.code = code;
        EXPECT_EQ(MoveToPrivateFolder(host), PrivateMoveOutcome::failedQuietly) << code;
        EXPECT_EQ(Calls(host), "warn;move;") << code;
    }
}

}  // namespace
}  // namespace PrivateFolderMoveTest_cpp
