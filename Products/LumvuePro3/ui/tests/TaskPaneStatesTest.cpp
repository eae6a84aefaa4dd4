/*
 * Checks the task pane's default document, its XML reader and writer, and the store that loads and
 * saves them in a folder. The fixture gives each of its tests an empty folder and a resource
 * module filled with command strings and the default document. A store test prepares or omits the
 * XML file, lets a CTaskPaneStates load it and queries states, groups and commands. It then ends
 * the store's scope, because a loaded store saves when it is destroyed, and compares the bytes
 * left on disk. The grammar and label tests use neither folder nor store and call the reader and
 * the label function directly.
 */
#include "Chrome/TaskPaneStates.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "Chrome/TaskPaneXml.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/Trace.h"
#include "Win/TextCodec.h"
#include "XmlBind/XmlBind.h"

namespace TaskPaneStatesTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// lexically_normal folds the ".." parts as text, without asking the file system, so the path is
// well formed even when the target does not exist yet.
const fs::path kTable = (fs::path(LUMVUE_TEST_DATA) / "../../defaults/TaskPaneDefaults.txt").lexically_normal();
const fs::path kDefault =
    (fs::path(LUMVUE_TEST_DATA) / "../../../../../Resources/1033/data/10519.bin").lexically_normal();

// Binary mode keeps every byte, which the exact comparisons rely on. A file that cannot be opened
// reads as an empty string, not as an error.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces any earlier content. The stream is a temporary, so it is flushed and closed at the end
// of the statement and the next line can already read the file.
void WriteFile(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

std::string Bytes(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// The document as our writer lays it out, from text written with plain line breaks for reading.
std::string Utf16(std::wstring_view text) {
    // The byte order mark has to go out before any text, since it must be the first thing in the
    // document.
    XmlBind::Utf16Output out;
    out.Bom();
    out << text;
    return Bytes(out.Bytes());
}

// Returns what the command prints on standard output; a caller that also wants the error text adds
// 2>&1 to the command.
std::string Shell(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
        // A tool that fails silently would otherwise return the same empty string as a clean run,
        // so a non-zero exit status puts a marker in front of the output.
        if (pclose(pipe) != 0) output = "failed: " + output;
    }
    return output;
}

// Each test gets its own instance, so changes to module_ or to the folder do not reach the next
// test.
class TaskPaneStatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep tests that run at the same time in
        // separate processes out of each other's folder.
        folder_ = fs::temp_directory_path() / ("taskpane-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A crashed run skips TearDown, and process ids are reused, so leftovers are removed
        // before the folder is created.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // Every command has a prompt and a short name; 2114 (no rating) has only its prompt.
        for (const auto& [name, id] : TaskPaneCommandTable())
            module_.SetString(UINT(id), L"Prompt of " + name + (id == 2114 ? L"" : L"\n" + name + L" label"));
        const std::string bytes = ReadFile(kDefault);
        // This is the resource a store falls back on when its folder has no usable XML file. A
        // test that wants no fallback passes a module without it.
        module_.SetData(kTaskPaneDefaultResource, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }
    void TearDown() override { fs::remove_all(folder_); }

    // The name must match the one the store uses in its folder, because the tests write this file
    // for Load and read it back after a save.
    fs::path File() const { return folder_ / "ProTaskPaneStates.xml"; }

    fs::path folder_;
    // Stores receive the address of this module, so it has to outlive them. As a fixture member it
    // does, since the stores are locals of the test body.
    ResourceModule module_;
};

// A state of one group for the grammar cases: `inner` stands in place of the group's commands.
std::wstring Doc(std::wstring_view inner, std::wstring_view version = L" Version=\"1.0\"") {
    // The version text carries its own leading blank and is pasted in unescaped, so an empty one
    // gives a root without attributes and a malformed one reaches the reader as it is.
    return std::wstring(L"<XMLTaskPane") + std::wstring(version) +
           L">\r<XMLTaskPaneState>\r<XMLStateName>FileList_NoSelection</XMLStateName>\r<XMLTaskGroup>\r"
           L"<XMLTaskGroupName>G</XMLTaskGroupName>\r<Collapsed>FALSE</Collapsed>\r<XMLTaskCommands>\r" +
           std::wstring(inner) + L"</XMLTaskCommands>\r</XMLTaskGroup></XMLTaskPaneState></XMLTaskPane>";
}

// Converts the text table to XML and demands that the checked-in default has exactly those bytes,
// so an edit of the table without a regenerated default fails here.
TEST_F(TaskPaneStatesTest, DefaultFileIsWrittenFromTheTable) {
    XMLTaskPane pane;
    std::wstring error;
    ASSERT_TRUE(ParseTaskPaneTable(ReadFile(kTable), pane, error)) << win::WideToUtf8(error);
    const std::string bytes = Bytes(WriteTaskPaneXml(pane));
    // Only the value "1" rewrites the default. The write comes before the comparison, so an update
    // run passes, but SetUp has already put the old bytes in module_, which this test does not
    // use.
    if (const char* update = std::getenv("LUMVUE_UPDATE_REFERENCES"); update && std::string(update) == "1") {
        fs::create_directories(kDefault.parent_path());
        WriteFile(kDefault, bytes);
    }
    EXPECT_EQ(ReadFile(kDefault), bytes) << "the default is stale: rerun with LUMVUE_UPDATE_REFERENCES=1";
    // Every state of the table has its groups, and every command is known.
    EXPECT_EQ(pane.states.size(), TaskPaneStateTable().size());
    for (const auto& state : pane.states) {
        EXPECT_TRUE(TaskPaneStateTable().count(state.name)) << win::WideToUtf8(state.name);
        for (const auto& group : state.groups)
            for (const auto& command : group.commands)
                EXPECT_TRUE(TaskPaneCommandTable().count(command.name)) << win::WideToUtf8(command.name);
    }
    // An independent reader takes it, and counts the same states.
    WriteFile(File(), bytes);
    // With --noout the tool prints nothing for a well-formed document, so the expected output is
    // empty and any complaint appears in the failure message.
    EXPECT_EQ(Shell("xmllint --noout '" + File().string() + "' 2>&1"), "");
    EXPECT_EQ(Shell("xmllint --xpath 'count(//XMLTaskPaneState)' '" + File().string() + "'"),
              std::to_string(pane.states.size()) + "\n");

    // A command outside any group, a group outside any state, and a line that is no known kind of
    // entry must each make the parser fail.
    for (const char* bad : {"  EDIT_COPY\n", "group G\n", "state S\nwhat\n"})
        EXPECT_FALSE(ParseTaskPaneTable(bad, pane, error)) << bad;
}

TEST_F(TaskPaneStatesTest, FirstLoadWritesTheDefaultThenReadsIt) {
    {
        // The inner scope ends the store, and with it the save on destruction, before the file is
        // compared again below.
        CTaskPaneStates store(folder_, &module_);
        ASSERT_TRUE(store.Load());
        // Checked while the store is still alive, so the file must have been written by Load
        // itself and not by the later save.
        EXPECT_EQ(ReadFile(File()), ReadFile(kDefault));
        const CTaskPaneState* state = store.GetState(40);
        ASSERT_TRUE(state);
        EXPECT_EQ(state->GetName(), L"FileList_SingleImageSelected");
        ASSERT_GT(state->GetGroupCount(), 0);
        const CTaskPaneStateGroup* group = state->GetGroup(0);
        ASSERT_TRUE(group && group->GetCommandCount() > 0);
        // SetUp stores "Prompt of X", a line break and "X label" for command X, so the label is
        // the part after the break.
        EXPECT_EQ(group->GetCommandLabel(0), group->GetCommandName(0) + L" label");
        // Ids without a state in the default, and the negative one, give null, so callers have to
        // test the pointer.
        for (int empty : {30, 36, 37, -1, 61}) EXPECT_EQ(store.GetState(empty), nullptr) << empty;
        EXPECT_EQ(state->GetGroup(-1), nullptr);
        EXPECT_EQ(state->GetGroup(state->GetGroupCount()), nullptr);
        // A bad index gives -1, which differs from the 0 that a valid index gives for an unknown
        // command.
        EXPECT_EQ(group->GetCommandId(-1), -1);
        EXPECT_EQ(group->GetCommandId(group->GetCommandCount()), -1);
        EXPECT_EQ(group->GetCommandName(-1), L"");
        EXPECT_EQ(group->GetCommandLabel(group->GetCommandCount()), L"");
    }
    // Saved untouched, the file is the default again.
    EXPECT_EQ(ReadFile(File()), ReadFile(kDefault));

    // Without the default there is nothing to load, and nothing is written.
    fs::remove(File());
    // Declared before the store, so it is destroyed after it; the store may still need the module
    // until then.
    ResourceModule bare;
    CTaskPaneStates store(folder_, &bare);
    EXPECT_FALSE(store.Load());
    // Save refuses when nothing was loaded. Otherwise a failed load could leave an empty document
    // behind.
    EXPECT_FALSE(store.Save());
    EXPECT_FALSE(fs::exists(File()));
}

TEST_F(TaskPaneStatesTest, RoundTripIsByteExact) {
    // Texts with every escaped character and one outside the basic plane; an unknown command.
    XMLTaskPane pane;
    // The braces nest as state name and groups, then group name, collapsed flag and commands.
    pane.states.push_back({L"CalendarPane_DayView", {{L"Day", false, {{L"CALENDAR_DAY_VIEW"}}}}});
    pane.states.push_back({L"FileList_SingleImageSelected",
                           {{L"<a & b> 'c' \"d\" \U0001F600", true, {{L"EDIT_RENAME"}, {L"X<&>'\"\U0001F600"}}},
                            {L"Plain", false, {{L"RATING_0"}}}}});
    const std::string bytes = Bytes(WriteTaskPaneXml(pane));
    WriteFile(File(), bytes);
    EXPECT_EQ(Shell("xmllint --noout '" + File().string() + "' 2>&1"), "");
    {
        CTaskPaneStates store(folder_, &module_);
        ASSERT_TRUE(store.Load());
        const CTaskPaneStateGroup* group = store.GetState(40)->GetGroup(0);
        EXPECT_EQ(group->GetCaption(), L"<a & b> 'c' \"d\" \U0001F600");
        // The flag comes back as an int, 1 for the TRUE in the file.
        EXPECT_EQ(group->GetCollapsed(), 1);
        EXPECT_EQ(group->GetCommandId(0), 2032);
        // An unknown command is kept with id 0 and its own name. Dropping it would lose text from
        // the user's file at the next save.
        EXPECT_EQ(group->GetCommandId(1), 0);
        EXPECT_EQ(group->GetCommandName(1), L"X<&>'\"\U0001F600");
        EXPECT_EQ(group->GetCommandLabel(1), L"");
        // A string with only its prompt labels the task with the prompt.
        EXPECT_EQ(store.GetState(40)->GetGroup(1)->GetCommandLabel(0), L"Prompt of RATING_0");
        // With the file gone, the bytes compared below can only come from the save that runs when
        // the store is destroyed.
        fs::remove(File());
    }
    EXPECT_EQ(ReadFile(File()), bytes);
}

TEST_F(TaskPaneStatesTest, WhatLoadKeepsAndDrops) {
    // The fresh module has no default document, so what this test sees must come from the file it
    // writes.
    module_ = ResourceModule();
    // EDIT_DELETE alone gets no string, which is what empties the groups below. The doubled break
    // in the others leaves an empty piece that the label must skip to reach "short".
    for (const auto& [name, id] : TaskPaneCommandTable())
        if (name != L"EDIT_DELETE") module_.SetString(UINT(id), L"p\n\nshort");
    // Laid out exactly as the writer does it, because the saved file is later compared with this
    // text byte for byte.
    const std::wstring group = L"<XMLTaskGroup>\r<XMLTaskGroupName>G</XMLTaskGroupName>\r<Collapsed>FALSE</Collapsed>\r"
                               L"<XMLTaskCommands>\r<XMLTaskCommand>EDIT_COPY</XMLTaskCommand></XMLTaskCommands>\r"
                               L"</XMLTaskGroup>";
    const std::wstring dropped = L"<XMLTaskGroup>\r<XMLTaskGroupName>Gone</XMLTaskGroupName>\r<Collapsed>TRUE</Collapsed>\r"
                                 L"<XMLTaskCommands>\r<XMLTaskCommand>EDIT_DELETE</XMLTaskCommand></XMLTaskCommands>\r"
                                 L"</XMLTaskGroup>";
    auto state = [](const wchar_t* name, const std::wstring& groups) {
        return std::wstring(L"<XMLTaskPaneState>\r<XMLStateName>") + name + L"</XMLStateName>\r" + groups +
               L"</XMLTaskPaneState>";
    };
    // In order: a state whose groups all become empty, two states of one name, a name with a
    // trailing blank, and a name that is not in the state table.
    WriteFile(File(), Utf16(L"<XMLTaskPane Version=\"1.0\">\r" + state(L"SearchPane", dropped + dropped) +
                            state(L"FileList_NoSelection", dropped + dropped) +
                            state(L"FileList_NoSelection", group + dropped) +
                            state(L"FileList_NoSelection ", group) + state(L"NoSuchState", group) +
                            L"</XMLTaskPane>"));
    {
        CTaskPaneStates store(folder_, &module_);
        ASSERT_TRUE(store.Load());
        // The later state of one name wins; a padded name is another name.
        const CTaskPaneState* noSelection = store.GetState(39);
        ASSERT_TRUE(noSelection);
        ASSERT_EQ(noSelection->GetGroupCount(), 2);
        // Both states of this name have two groups, so the count does not tell them apart. The
        // caption does: the earlier one would give "Gone".
        EXPECT_EQ(noSelection->GetGroup(0)->GetCaption(), L"G");
        EXPECT_EQ(noSelection->GetGroup(0)->GetCommandLabel(0), L"short");
        // A command without a string is dropped; its group stays, empty, while the pane runs.
        EXPECT_EQ(noSelection->GetGroup(1)->GetCommandCount(), 0);
        // The state whose two groups were both emptied can still be found while the store lives.
        ASSERT_TRUE(store.GetState(38));
    }
    // Empty groups, and the state they emptied, are not written, so the file still loads.
    const std::string saved = ReadFile(File());
    // Of five states only one is left, with one of its two groups. Writing an empty command list
    // would produce a document that the reader refuses.
    EXPECT_EQ(saved, Utf16(L"<XMLTaskPane Version=\"1.0\">\r" + state(L"FileList_NoSelection", group) + L"</XMLTaskPane>"));
    CTaskPaneStates again(folder_, &module_);
    EXPECT_TRUE(again.Load());
}

TEST(TaskPaneXml, Grammar) {
    const std::wstring command = L"<XMLTaskCommand>EDIT_COPY</XMLTaskCommand>";
    struct Case { std::wstring text; bool ok; };
    // The root needs exactly one attribute, a numeric Version with no blank before the equals
    // sign. Comments and CDATA are accepted, and text after the closing root tag is ignored, but
    // loose text directly inside the root is an error.
    const Case cases[] = {
        {Doc(command), true},
        {Doc(command, L" Version='2'"), true},
        {Doc(command, L" Version=\"-0.5e3\""), true},
        {Doc(command, L""), false},
        {Doc(command, L" Version=\"1\" Version=\"1\""), false},
        {Doc(command, L" Version=\"1\" Other=\"1\""), false},
        {Doc(command, L" Version =\"1\""), false},
        {Doc(command, L" Version=\"one\""), false},
        {Doc(L""), false},
        {Doc(L"<XMLTaskCommand x='1'>EDIT_COPY</XMLTaskCommand>"), false},
        {Doc(L"<XMLTaskCommand >EDIT_COPY</XMLTaskCommand>"), true},
        {Doc(L"<!-- between --><XMLTaskCommand><![CDATA[EDIT_COPY]]></XMLTaskCommand>"), true},
        {Doc(command) + L"<junk", true},
        {L"<!-- first -->\r" + Doc(command), true},
        {L"<XMLTaskPane Version=\"1\"></XMLTaskPane>", false},
        {L"<XMLTaskPanes Version=\"1\"></XMLTaskPanes>", false},
        {L"<XMLTaskPane Version=\"1\">text" + Doc(command).substr(26), false},
    };
    for (const Case& c : cases) {
        const std::string bytes = Utf16(c.text);
        XMLTaskPane pane;
        std::wstring error;
        // The reader takes a byte count, not a character count, so the size of the encoded string
        // is passed.
        EXPECT_EQ(ReadTaskPaneXml(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), pane, error), c.ok)
            << win::WideToUtf8(c.text) << " " << win::WideToUtf8(error);
    }
    // Element-level rules: a blank before ">" of a text element, a missing part, a bad boolean.
    const std::wstring good = Doc(command);
    struct Edit { const wchar_t* from; const wchar_t* to; };
    // The blank before the closing bracket is accepted for XMLTaskCommand in the table above but
    // refused for these elements.
    for (const Edit& e : {Edit{L"<XMLStateName>", L"<XMLStateName >"}, Edit{L"<Collapsed>", L"<Collapsed >"},
                          Edit{L"<XMLTaskCommands>", L"<XMLTaskCommands >"}, Edit{L"FALSE", L"false"},
                          Edit{L"<XMLTaskGroupName>G</XMLTaskGroupName>\r", L""},
                          Edit{L"<XMLTaskPaneState>", L"<XMLTaskPaneState a='1'>"}}) {
        std::wstring text = good;
        // Only the first match is replaced. Each search text must occur in the good document,
        // since replace throws when find returns npos.
        text.replace(text.find(e.from), std::wcslen(e.from), e.to);
        const std::string bytes = Utf16(text);
        XMLTaskPane pane;
        std::wstring error;
        EXPECT_FALSE(ReadTaskPaneXml(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), pane, error))
            << win::WideToUtf8(text);
    }
    // White space around a boolean is allowed; inside a name it is kept.
    std::wstring spaced = good;
    spaced.replace(spaced.find(L"FALSE"), 5, L" \r TRUE ");
    // The brackets are part of the search, so 11 characters are replaced: nine of the name and two
    // brackets.
    spaced.replace(spaced.find(L">EDIT_COPY<"), 11, L"> EDIT_COPY\n<");
    const std::string bytes = Utf16(spaced);
    XMLTaskPane pane;
    std::wstring error;
    ASSERT_TRUE(ReadTaskPaneXml(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), pane, error));
    EXPECT_TRUE(pane.states[0].groups[0].collapsed);
    EXPECT_EQ(pane.states[0].groups[0].commands[0].name, L" EDIT_COPY\n");
}

TEST(TaskPaneStates, LabelTakesTheSecondPieceElseTheFirst) {
    struct Case { const wchar_t* text; const wchar_t* label; };
    // Empty pieces do not count. The third text splits into prompt, short and third, so its label
    // is "short"; a lone line break has no piece at all and gives an empty label.
    for (const Case& c : {Case{L"prompt\nshort", L"short"}, Case{L"prompt", L"prompt"}, Case{L"prompt\n", L"prompt"},
                          Case{L"\n\nprompt\n\nshort\nthird", L"short"}, Case{L"", L""}, Case{L"\n", L""}})
        EXPECT_EQ(TaskCommandLabel(c.text), c.label) << win::WideToUtf8(c.text);
}

// At namespace scope because the trace hook is a lambda without captures, which cannot reach a
// local variable.
std::vector<std::wstring> g_traces;

TEST_F(TaskPaneStatesTest, BrokenFileIsKeptAsideAndTheDefaultShown) {
    // An older file set aside earlier must not stop the new one from taking its place.
    WriteFile(folder_ / "ProTaskPaneStates.xml.bad", "older");
    // Well-formed XML, but a pane without states breaks the reader's grammar, so this counts as
    // broken.
    WriteFile(File(), Utf16(L"<XMLTaskPane Version=\"1.0\"></XMLTaskPane>"));
    const std::string broken = ReadFile(File());
    g_traces.clear();
    const TraceHook old = SetTraceHook([](const wchar_t* line) { g_traces.emplace_back(line); });
    {
        CTaskPaneStates store(folder_, &module_);
        EXPECT_TRUE(store.Load());
        EXPECT_TRUE(store.GetState(40));
    }
    // Restored after the store is gone, so its last traces are still caught and later tests do not
    // write into g_traces.
    SetTraceHook(old);
    EXPECT_EQ(ReadFile(folder_ / "ProTaskPaneStates.xml.bad"), broken);
    EXPECT_EQ(ReadFile(File()), ReadFile(kDefault));
    // A fatal check, because back() on an empty vector is undefined.
    ASSERT_FALSE(g_traces.empty());
    EXPECT_NE(g_traces.back().find(L"broken"), std::wstring::npos);

    // When even the default cannot be had, nothing loads and the broken file is not overwritten.
    WriteFile(File(), broken);
    ResourceModule bare;
    {
        CTaskPaneStates store(folder_, &bare);
        EXPECT_FALSE(store.Load());
        EXPECT_EQ(store.GetState(40), nullptr);
    }
    // The broken file was moved aside before the default was looked for, and a store that loaded
    // nothing does not write one when it is destroyed.
    EXPECT_FALSE(fs::exists(File()));
    EXPECT_EQ(ReadFile(folder_ / "ProTaskPaneStates.xml.bad"), broken);
}

}  // namespace
}  // namespace
}  // namespace TaskPaneStatesTest_cpp
