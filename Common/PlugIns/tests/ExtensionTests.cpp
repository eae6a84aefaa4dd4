// Command extensions, pane extensions and the component manager.
#include <cstring>
#include <map>

#include "PlugIns/CmdExtList.h"
#include "PlugIns/ComponentManager.h"
#include "PlugIns/PaneExtensions.h"
#include "PlugInFixture.h"

namespace ExtensionTests_cpp {
namespace {

// The cases fix an order of precedence: 0x40 wins over 0x01 (0x41 gives 6), 0x02 wins over 0x04
// (0x06 gives 5), 0x04 over 0x08 (0x0C gives 2) and 0x08 over 0x20 (0x28 gives 4). With none of
// those bits set the kind is 1, but 0x80 alone gives 0.
TEST(CmdExtList, KindFromPlacementFlags) {
    struct Case {
        uint32_t flags;
        int kind;
    } cases[] = {
        {0x40, 6}, {0x41, 6}, {0x10, 1}, {0, 1}, {0x1, 5}, {0x2, 5}, {0x6, 5},
        {0x4, 2},  {0x8, 4},  {0x0C, 2}, {0x20, 1}, {0x28, 4}, {0x80, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(CCmdExtList::KindFromPlacement(c.flags), c.kind) << std::hex << c.flags;
}

// An extension maps to its tag whatever its case, and two spellings may share one: "jpeg" gives
// the JPG tag and "Tif" the four-letter TIFF. Three-letter tags are filled up with 0.
TEST(CmdExtList, FormatTagsOfPaths) {
    EXPECT_EQ(CCmdExtList::FormatTagOfPath(L"/a/b.jpeg"), PI_FORMAT_ID('J', 'P', 'G', 0));
    EXPECT_EQ(CCmdExtList::FormatTagOfPath(L"/a/b.Tif"), PI_FORMAT_ID('T', 'I', 'F', 'F'));
    EXPECT_EQ(CCmdExtList::FormatTagOfPath(L"/a/b.png"), PI_FORMAT_ID('P', 'N', 'G', 0));
    // The only dot belongs to the folder "a.b", so the file "c" has no extension and the tag is 0.
    EXPECT_EQ(CCmdExtList::FormatTagOfPath(L"/a.b/c"), 0u);
    EXPECT_EQ(CCmdExtList::FormatTagOfPath(L"/a/b.toolong"), 0u);
}

// Ids count up from 2548 over all listed commands. Ferrovane's first command takes 21803 from the
// fixed table, yet its place in the count is used up: it is the fifth row, 2548 + 4 = 2552, which
// nobody gets, and the next command continues with 2553.
TEST_F(PlugInTest, CommandIdsFromTheFixedTableOrCounted) {
    Install("command", "CX_Custom.apl");
    Install("command", "Ferrovane.apl");
    Install("command", "Unloaded.apl");
    // Disabled before the load, so Build finds no commands in it: the rows below hold the other
    // two files only, and look-ups by this name come back empty.
    Manager().SetPlugInEnabled(L"Unloaded.apl", false);
    Manager().LoadPlugIns();
    CCmdExtList list(&Manager());
    list.Build();
    struct Row {
        std::wstring file;
        int index;
        uint16_t id;
        int kind;
        bool known;
        uint32_t value;
    } rows[] = {
        {L"CX_Custom.apl", 0, 2548, 6, false, 11},  {L"CX_Custom.apl", 1, 2549, 2, false, 12},
        {L"CX_Custom.apl", 2, 2550, 1, false, 13},  {L"CX_Custom.apl", 3, 2551, 1, false, 14},
        {L"Ferrovane.apl", 0, 21803, 6, true, 11},  {L"Ferrovane.apl", 1, 2553, 2, true, 12},
        {L"Ferrovane.apl", 2, 2554, 1, true, 13},   {L"Ferrovane.apl", 3, 2555, 1, true, 14},
    };
    // Stops the test on a different count, because the loop runs to GetCount() and would otherwise
    // read past the end of rows.
    ASSERT_EQ(list.GetCount(), int(std::size(rows)));
    for (int i = 0; i < list.GetCount(); ++i) {
        const CCmdExtInfo* item = list.GetAt(i);
        EXPECT_EQ(item->plugIn->GetFileName(), rows[i].file) << i;
        EXPECT_EQ(item->commandIndex, rows[i].index) << i;
        EXPECT_EQ(item->commandId, rows[i].id) << i;
        EXPECT_EQ(item->kind, rows[i].kind) << i << " (a short record's placement reads as 0)";
        EXPECT_EQ(item->known, rows[i].known) << i;
        EXPECT_EQ(item->value, rows[i].value) << i;
    }
    // File names match without regard to case. Each plug-in has commands 0 to 3, so index 4 is the
    // first one that must be missing.
    EXPECT_TRUE(list.HasCommand(L"FERROVANE.apl", 0));
    EXPECT_FALSE(list.HasCommand(L"Ferrovane.apl", 4));
    EXPECT_FALSE(list.HasCommand(L"Unloaded.apl", 0));
    const CXP_CommandInfo* record = list.GetCommandRecord(2549);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->availability, 5u);
    EXPECT_EQ(record->formatTags[0], PI_FORMAT_ID('J', 'P', 'G', 0));
    EXPECT_EQ(list.GetCommandRecord(9999), nullptr);
    // Item 4 is Ferrovane's first command, after the four of CX_Custom.
    EXPECT_EQ(Manager().FindCommandExtensionByFileName(L"ferrovane.APL"), list.GetAt(4)->plugIn);
    EXPECT_EQ(Manager().FindCommandExtensionByFileName(L"Unloaded.apl"), nullptr);
}

namespace {
// Answers with the length of the path as the width, so a width read back from the plug-in proves
// both that this callback ran and which path it was given: "/pics/a.jpeg" has 12 characters.
int32_t FileInfoService(const char* path, CXP_ImageFileInfo* info) {
    info->width = int32_t(std::strlen(path));
    return 0;
}
}  // namespace

// The plug-in answers 100 plus the index of the command that ran, which ties each id to its
// command: 2549 is index 1 and gives 101, 2551 is index 3 and gives 103.
TEST_F(PlugInTest, InvokeHandsTheFilesAndHostCallbacks) {
    Install("command", "CX_Custom.apl");
    Manager().LoadPlugIns();
    CmdExtHostServices services;
    services.fileInfo = FileInfoService;
    // The services are set by a free function and not on the list, so they outlast it; the last
    // line of the test puts empty ones back for the tests that follow.
    SetCmdExtHostServices(services);
    CCmdExtList list(&Manager());
    list.Build();
    const std::vector<CCmdExtFile> files = {{L"/pics/a.jpeg", 0}, {L"/pics/b.png", 0}};
    EXPECT_EQ(list.Invoke(nullptr, files, 2549, nullptr), 101);
    EXPECT_EQ(list.Invoke(nullptr, files, 4000, nullptr), 0) << "no such command";
    using Fn = int32_t (*)(uint32_t*, int32_t*, int32_t*, int32_t*, const char**, uint32_t*);
    // The plug-in keeps what its last call received and hands it out through this export, the only
    // way to see the host's side of the call from within the plug-in.
    auto last = reinterpret_cast<Fn>(list.GetAt(0)->plugIn->GetProcAddress("TP_LastInvoke"));
    ASSERT_NE(last, nullptr);
    uint32_t magic = 0, tag = 0;
    int32_t fileInfo = 0, unsupported = 0, width = 0;
    const char* path = nullptr;
    EXPECT_EQ(last(&magic, &fileInfo, &unsupported, &width, &path, &tag), 1);
    EXPECT_EQ(magic, 0x1FFFu);
    EXPECT_STREQ(path, "/pics/a.jpeg");
    // The file was listed with 0 beside its path, yet the plug-in sees the JPG tag, the one
    // FormatTagOfPath gives for ".jpeg".
    EXPECT_EQ(tag, PI_FORMAT_ID('J', 'P', 'G', 0));
    EXPECT_EQ(fileInfo, 0);
    EXPECT_EQ(width, 12);
    EXPECT_EQ(unsupported, -4);
    // Takes a file name in any case instead of an id, and runs that plug-in's command 0.
    EXPECT_EQ(list.InvokeByFileName(nullptr, files, L"cx_custom.apl", nullptr), 100);
    // An empty file list is accepted; the command still runs.
    EXPECT_EQ(list.RunCommand(nullptr, {}, 2551, nullptr), 103);
    SetCmdExtHostServices({});
}

namespace {

// Window host without windows: it logs the notification codes sent to each window and the windows
// destroyed, so that the test can check both, and its two answers steer whether a pane may close.
struct FakeWindows : IPaneWindowHost {
    std::map<PI_HWND, std::vector<uint32_t>> sent;
    std::vector<PI_HWND> destroyed;
    intptr_t askAnswer = 0, mayAnswer = 1;
    intptr_t SendNotification(PI_HWND window, uint32_t, const PXP_Notification& record) override {
        sent[window].push_back(record.code);
        // Code 1 asks whether the pane wants to be consulted before closing, code 2 whether it may
        // close. By default it does not want to be asked; other codes answer 0.
        return record.code == 1 ? askAnswer : record.code == 2 ? mayAnswer : 0;
    }
    void DestroyWindow(PI_HWND window) override { destroyed.push_back(window); }
    bool IsWindowVisible(PI_HWND) override { return true; }
    void FitToParent(PI_HWND, PI_HWND) override {}
};

}  // namespace

// Unlike the command flags, 0x08 wins over 0x04 here: 0x0C gives 1, while 0x04 and 0x05 give 2.
// 0x40 and 0x80 give 0, and the remaining cases 1.
TEST(PaneInfo, PlacementFromFlags) {
    struct Case {
        uint32_t flags;
        int placement;
    } cases[] = {{0, 1}, {0x10, 1}, {0x20, 1}, {0x08, 1}, {0x0C, 1}, {0x04, 2}, {0x05, 2},
                 {0x01, 1}, {0x02, 1}, {0x40, 0}, {0x80, 0}};
    for (const auto& c : cases) EXPECT_EQ(CPaneInfo::PlacementFromFlags(c.flags), c.placement) << std::hex << c.flags;
}

TEST_F(PlugInTest, PanesAreNumberedStartedAndClosed) {
    Install("pane", "PX_A.apl");
    Install("pane", "PX_B.apl");
    Manager().LoadPlugIns();
    FakeWindows windows;
    CPaneExtensions panes(&windows);
    int context = 0;
    panes.Build(Manager(), &context);
    ASSERT_EQ(panes.GetCount(), 6);
    const int placements[] = {1, 2, 0, 1, 2, 0};
    for (int i = 0; i < 6; ++i) {
        // Commands are numbered from 2601 straight through both plug-ins, while the pane index
        // starts again at 0 in each: item 4 is command 2605, pane 1 of the second plug-in.
        EXPECT_EQ(panes.GetAt(i)->GetCommand(), 2601 + i);
        EXPECT_EQ(panes.GetAt(i)->GetPlacement(), placements[i]);
        EXPECT_EQ(panes.GetAt(i)->GetPaneIndex(), i % 3);
    }
    EXPECT_EQ(panes.GetAt(4)->GetPaneName(), L"Right");
    EXPECT_EQ(panes.GetAt(4)->GetValue(), 200u);

    // A made-up handle: FakeWindows never uses it, and the test only compares it with what the
    // plug-in received.
    PI_HWND parent = reinterpret_cast<PI_HWND>(uintptr_t(0x77));
    // The six panes take 2601 to 2606, so 2700 belongs to none and nothing starts.
    EXPECT_FALSE(panes.StartPaneByCommand(parent, 2700));
    ASSERT_TRUE(panes.StartPaneByCommand(parent, 2606));
    PX_PlugIn* b = panes.GetAt(5)->GetPlugIn();
    EXPECT_EQ(b->RefCount(), 1);
    PI_HWND window = panes.GetPaneWindowByCommand(2606);
    EXPECT_EQ(window, reinterpret_cast<PI_HWND>(uintptr_t(0x1002)));
    using Fn = int32_t (*)(PXP_StartInfo*);
    PXP_StartInfo seen{};
    reinterpret_cast<Fn>(b->GetProcAddress("TP_LastStart"))(&seen);
    EXPECT_EQ(seen.magic, 0x1FFFu);
    EXPECT_EQ(seen.pane, 2);
    EXPECT_EQ(seen.parent, parent);
    // The pointer given to Build must reach the plug-in unchanged.
    EXPECT_EQ(seen.hostContext, &context);
    EXPECT_EQ(seen.notifyMessage, CPaneInfo::NotificationMessage());
    // Every callback slot has to hold a function that can be called, also with null arguments, and
    // that answers -4.
    for (auto slot : seen.callbacks.slots) EXPECT_EQ(slot(nullptr, nullptr, nullptr), -4);

    // Both messages go to the pane's window and differ only in their number, so the two results
    // show that the pane's own answer is passed on.
    PI_Message key{window, 0x100, 0, 0}, other{window, 0x200, 0, 0};
    EXPECT_TRUE(panes.PreTranslatePaneMessage(key));
    EXPECT_FALSE(panes.PreTranslatePaneMessage(other));
    panes.OnUpdate(11);
    // The list holds the update's code 3 alone, so neither the start nor the translated messages
    // sent a notification through the host.
    EXPECT_EQ(windows.sent[window], (std::vector<uint32_t>{3}));
    // The pane asks to be asked and refuses; then agrees.
    windows.askAnswer = 1;
    windows.mayAnswer = 0;
    EXPECT_FALSE(panes.ClosePaneExtension(window));
    windows.mayAnswer = 1;
    EXPECT_TRUE(panes.ClosePaneExtension(window));
    // Exactly one entry: the refused close before it destroyed nothing.
    EXPECT_EQ(windows.destroyed, std::vector<PI_HWND>{window});
    EXPECT_EQ(panes.GetPaneWindowByCommand(2606), nullptr);
    EXPECT_EQ(b->RefCount(), 0);
    EXPECT_FALSE(b->IsLoaded()) << "the last release unloads the plug-in";
    EXPECT_TRUE(panes.StartPaneByCommand(parent, 2606)) << "a closed pane starts again";
}

namespace {

// Hands out the address of its value for any id, so a caller can tell by the number which provider
// answered.
struct Provider : IComponentProvider {
    explicit Provider(int v) : value(v) {}
    void* Request(const PI_GUID&) override { return &value; }
    int value;
};

// Writes its id and the value as one number, id * 100 + value: listener 3 told 7 logs 307. All
// listeners share one log, which therefore also shows the order they were told in.
struct Listener : IComponentListener {
    Listener(std::vector<int>& log, int id) : log(log), id(id) {}
    void Notify(const PI_GUID&, intptr_t value) override { log.push_back(id * 100 + int(value)); }
    std::vector<int>& log;
    int id;
};

// Adds nothing of its own; registering, querying and listening all come from the base.
struct Consumer : IComponentConsumer {};

}  // namespace

TEST(ComponentManager, RegisterReplacesAndListenersAreToldNewestFirst) {
    const PI_GUID a{0x83EF1BE8, 0xF622, 0x4EB1, {0x9C, 0x36, 0x2B, 0x1D, 0xB4, 0x10, 0xD9, 0xB7}};
    const PI_GUID b{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(CComponentManager::IdText(a), "{83EF1BE8-F622-4EB1-9C36-2B1DB410D9B7}");
    Consumer frame, other;
    Provider first(1), second(2);
    EXPECT_EQ(frame.QueryInterface(a), nullptr);
    frame.RegisterInterface(a, &first);
    frame.RegisterInterface(a, &second);
    EXPECT_EQ(*static_cast<int*>(frame.QueryInterface(a)), 2) << "the second registration replaces the first";
    EXPECT_EQ(frame.QueryInterface(b), nullptr);
    EXPECT_EQ(other.QueryInterface(a), nullptr) << "each consumer has its own registrations";
    // The first provider was already replaced, so taking it out must leave the second one in
    // place.
    frame.UnregisterInterface(a, &first);
    EXPECT_NE(frame.QueryInterface(a), nullptr) << "only the registered provider unregisters";
    frame.UnregisterInterface(a, &second);
    EXPECT_EQ(frame.QueryInterface(a), nullptr);

    std::vector<int> log;
    Listener l1(log, 1), l2(log, 2), l3(log, 3);
    frame.AddInterfaceListener(a, &l1);
    frame.AddInterfaceListener(a, &l2);
    frame.AddInterfaceListener(a, &l3);
    frame.AddInterfaceListener(b, &l1);
    frame.NotifyInterfaceListeners(a, 7);
    EXPECT_EQ(log, (std::vector<int>{307, 207, 107}));
    log.clear();
    frame.RemoveInterfaceListener(a, &l2);
    frame.NotifyInterfaceListeners(a, 0);
    frame.NotifyInterfaceListeners(b, 5);
    // Without the second listener, id a reaches 3 and then 1 with value 0 (300, 100). Only the
    // first listener was added for b, hence the single 105.
    EXPECT_EQ(log, (std::vector<int>{300, 100, 105}));
}

}  // namespace
}  // namespace ExtensionTests_cpp
