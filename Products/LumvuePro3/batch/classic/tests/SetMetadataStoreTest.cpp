// The set-metadata ground: sequence numbers, a text field's two text lists and their registry
// value, and the value sets and templates, in a registry of the test's own.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "BatchClassic/SetMetadataStore.h"
#include "Foundation/RegistryKey.h"
#include "Registry/RegistryStore.h"
#include "WinTesting/ScratchRegistry.h"

namespace SetMetadataStoreTest_cpp {
namespace {

// Everything the tests save lies under this key. FakeTextItem and the fixture's Key() append
// "\BatchSetMetadata\..." themselves, so those paths must stay equal to the ones the store uses,
// or the reads would miss what it wrote.
constexpr const wchar_t* kAppKey = L"Software\\LumvueTest\\SetMetadata";

// The length of a run is a minimum width, filled with zeros: 7 in "###" gives "007". A minus sign
// takes one of the places, so -5 in "####" gives "-005". INT_MIN is here because its absolute
// value does not fit an int.
TEST(SequenceNumbers, RunsOfHashesBecomeTheCounter) {
    struct Case {
        const wchar_t* text;
        int counter;
        const wchar_t* expected;
    } cases[] = {
        {L"IMG_###", 7, L"IMG_007"},
        {L"##-#", 12, L"12-12"},
        {L"##", 123, L"123"},          // a number wider than its run is not cut
        {L"####", 123, L"0123"},
        {L"a\\#b", 5, L"a#b"},         // the backslash keeps the "#" and goes
        {L"\\##", 4, L"#4"},
        {L"x\\", 4, L"x\\"},           // a backslash before anything else stays
        {L"no number", 9, L"no number"},
        {L"", 1, L""},
        {L"#", -5, L"-5"},
        {L"####", -5, L"-005"},
        {L"#", INT_MIN, L"-2147483648"},
    };
    for (const Case& c : cases) {
        std::wstring text = c.text;
        // The text is changed in place, and the answer is true even when it holds no run or is
        // empty.
        EXPECT_TRUE(CNumberSequenceHandler(c.counter).Process(text));
        EXPECT_EQ(text, c.expected) << c.text << " with " << c.counter;
    }
}

// What a menu of the window side would be given.
struct MenuTexts : ITextListMenu {
    void Append(int command, const std::wstring& text) override { entries.emplace_back(command, text); }
    std::vector<std::pair<int, std::wstring>> entries;
};

// The texts come back as copies in list order, so a result taken earlier can be compared with the
// list after more additions.
std::vector<std::wstring> Texts(const CTextLists& lists, CTextLists::Which which) {
    std::vector<std::wstring> texts;
    for (const CPopUpMenuItem& entry : lists.Entries(which)) texts.push_back(entry.text);
    return texts;
}

TEST(TextLists, RecentTextsKeepTheTenLatestAndStoredTextsKeepTwenty) {
    CTextLists lists;
    using W = CTextLists::Which;
    for (int i = 1; i <= 11; ++i) lists.AddToTextList(L"caption " + std::to_wstring(i), W::Recent);
    std::vector<std::wstring> recent = Texts(lists, W::Recent);
    ASSERT_EQ(recent.size(), 10u);
    EXPECT_EQ(recent.front(), L"caption 11");
    EXPECT_EQ(recent.back(), L"caption 2") << "the 11th drops the oldest";
    lists.AddToTextList(L"caption 5", W::Recent);
    EXPECT_EQ(Texts(lists, W::Recent), recent) << "a text already there neither moves nor drops one";
    // "Caption 5" differs from "caption 5" only in case, so it counts as new and goes to the
    // front.
    lists.AddToTextList(L"Caption 5", W::Recent);
    EXPECT_EQ(Texts(lists, W::Recent).front(), L"Caption 5") << "compared with case";

    // The first two texts are equal and both are taken. From i = 20 on the answer is 0: a full
    // stored list refuses a new text, where the recent list drops its oldest.
    for (int i = 0; i < 25; ++i) EXPECT_EQ(lists.AddText(i < 2 ? L"same" : L"t" + std::to_wstring(i)), i < 20 ? 1 : 0);
    EXPECT_EQ(lists.Entries(W::Stored).size(), 20u);
    EXPECT_EQ(lists.Entries(W::Stored)[1].text, L"same") << "duplicates are kept";
    EXPECT_EQ(lists.GetMaxCount(), 20);

    // Commands follow positions, from 4000 and 4010.
    for (W which : {W::Recent, W::Stored}) {
        const int base = which == W::Recent ? 4000 : 4010;
        const auto& entries = lists.Entries(which);
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].command, base + int(i));
            // The addresses are compared, so the lookup must return the list's own entry and not a
            // copy of it.
            EXPECT_EQ(lists.FindMenuEntry(base + int(i), which), &entries[i]);
        }
        // With ten recent texts the first command past the end is 4010, which is also the first
        // stored text's command. The lookup must answer null here and not reach into the other
        // list.
        EXPECT_EQ(lists.FindMenuEntry(base + int(entries.size()), which), nullptr);
    }
}

TEST(TextLists, MenusShowCutRecentTextsAndWholeStoredOnes) {
    CTextLists lists;
    // 31 characters is the shortest text that gets cut: the recent menu shows its first 30 and
    // "...", while a text of exactly 30 is shown whole.
    const std::wstring longText(31, L'x');
    lists.AddToTextList(longText, CTextLists::Which::Recent);
    lists.AddToTextList(std::wstring(30, L'y'), CTextLists::Which::Recent);
    lists.AddText(longText);
    MenuTexts recent, stored;
    EXPECT_TRUE(lists.FillRecentMenu(recent));
    EXPECT_TRUE(lists.FillStoredMenu(stored));
    EXPECT_EQ(recent.entries, (std::vector<std::pair<int, std::wstring>>{{4000, std::wstring(30, L'y')},
                                                                          {4001, std::wstring(30, L'x') + L"..."}}));
    EXPECT_EQ(stored.entries, (std::vector<std::pair<int, std::wstring>>{{4010, longText}}));
    MenuTexts none;
    // An empty list answers false, which tells the caller that there is nothing to show.
    EXPECT_FALSE(CTextLists().FillRecentMenu(none));
    EXPECT_FALSE(CTextLists().FillStoredMenu(none));

    // Removing the first of three stored texts and adding one: each entry inserts its own text.
    CTextLists editor;
    for (const wchar_t* t : {L"one", L"two", L"three"}) editor.AddText(t);
    // Commands must follow the new positions after a removal. If "three" kept 4012, "four", added
    // as the third text, would get 4012 as well, and choosing one could insert the other.
    editor.RemoveText(L"one");
    editor.AddText(L"four");
    const std::vector<std::wstring> expected{L"two", L"three", L"four"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(editor.FindMenuEntry(4010 + i, CTextLists::Which::Stored)->text, expected[i]);
    std::vector<std::wstring> copied;
    editor.CopyTexts(copied);
    EXPECT_EQ(copied, expected);
}

TEST(TextLists, RegistryValueIsUtf16WithTwoTerminators) {
    // The empty text puts two zero units in a row in the middle of the value, so a reader that
    // stopped at the first such pair would lose the third text. The last character lies beyond 16
    // bits and needs a surrogate pair.
    const std::vector<std::wstring> texts{L"Anna", L"", L"caf\u00e9 \U0001F600"};
    const std::vector<uint8_t> bytes = EncodeTextListValue(texts);
    // Four characters, low byte first, then the two zero bytes that end the text.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 10),
              (std::vector<uint8_t>{'A', 0, 'n', 0, 'n', 0, 'a', 0, 0, 0}));
    EXPECT_EQ(ParseTextListValue(bytes), texts);
    EXPECT_EQ(EncodeTextListValue({}), (std::vector<uint8_t>{0, 0}));
    // A lone terminator is a valid list with no texts. Zero bytes of data, among the broken values
    // below, are no list at all.
    EXPECT_EQ(ParseTextListValue(std::vector<uint8_t>{0, 0}), std::vector<std::wstring>{});

    struct Broken {
        const char* what;
        std::vector<uint8_t> bytes;
    } broken[] = {
        {"odd length", {'a', 0, 0, 0, 0}},
        {"no terminator", {'a', 0, 'b', 0}},
        {"the last text's terminator only", {'a', 0, 0, 0}},
        {"empty", {}},
    };
    for (const Broken& b : broken) EXPECT_FALSE(ParseTextListValue(b.bytes)) << b.what;
}

// One text field of the operation: its value and its text lists under its setting name.
class FakeTextItem : public ISetMetadataValueItem {
public:
    explicit FakeTextItem(std::wstring setting) : setting(std::move(setting)) {}
    void Load(const RegistryKey& set) override {
        // Cleared first, so that a set without this value gives an empty text and not the one left
        // from before. Loading the template "Fresh" below depends on it.
        value.clear();
        set.QueryStringValue(setting.c_str(), value);
    }
    void Save(RegistryKey& set) override { set.SetString(setting.c_str(), value.c_str()); }
    void SaveTextLists(RegistryKey& recent, RegistryKey& stored, bool cancelled) override {
        lists.SaveTextLists(recent, stored, setting, value, cancelled);
    }
    // Reads both lists back from the registry, so a test can check what SaveTextLists wrote and
    // not what an item still holds in memory.
    void LoadTextLists(const std::wstring& appKey) {
        RegistryKey recent, stored;
        recent.Open(HKEY_CURRENT_USER, (appKey + L"\\BatchSetMetadata\\RecentlyUsed").c_str());
        stored.Open(HKEY_CURRENT_USER, (appKey + L"\\BatchSetMetadata\\StoredText").c_str());
        lists.Load(recent, stored, setting);
    }

    std::wstring setting, value;
    CTextLists lists;
};

class ValueSets : public testing::Test {
protected:
    // The store works on these two items through pointers: a test sets their values before a save
    // and reads them after a load.
    void SetUp() override { store_.SetItems({&caption_, &author_}); }
    RegistryKey& Key(const std::wstring& below) {
        // One key object serves every call, so a reference returned earlier refers to the newly
        // opened key after the next call.
        key_.Close();
        key_.Open(HKEY_CURRENT_USER, (std::wstring(kAppKey) + L"\\BatchSetMetadata\\" + below).c_str());
        return key_;
    }

    // Declared first so that it is destroyed last, after the store and key_ that work in it. The
    // items likewise outlive the store that points to them.
    wintest::ScratchRegistry registry_;
    FakeTextItem caption_{L"Caption"}, author_{L"Author"};
    BatchSetMetadataStore store_{kAppKey};
    RegistryKey key_;
};

TEST_F(ValueSets, LastUsedKeepsTheValuesUnlessOnlyTheOptionsAreSaved) {
    store_.LoadLastUsed();
    EXPECT_EQ(store_.StartAtNumbers, 1u);
    EXPECT_EQ(store_.OnlyEmpty + store_.AutoClose + store_.SaveAsDefault, 0u);

    caption_.value = L"Beach";
    store_.OnlyEmpty = store_.AutoClose = store_.SaveAsDefault = 1;
    store_.StartAtNumbers = 40;
    store_.SaveState(false, false);
    caption_.value = L"changed";
    store_.SaveAsDefault = 0;
    store_.StartAtNumbers = 7;
    store_.SaveState(true, true);  // the options alone: only SaveAsDefault is written

    caption_.value = author_.value = L"?";
    // Values that neither save wrote, so each expectation below shows that the load replaced them.
    // SaveAsDefault comes from the second save, the rest from the first: the start number is 40,
    // not 7.
    store_.OnlyEmpty = store_.AutoClose = store_.SaveAsDefault = 9;
    store_.LoadLastUsed();
    EXPECT_EQ(caption_.value, L"Beach");
    EXPECT_EQ(store_.OnlyEmpty, 1u);
    EXPECT_EQ(store_.AutoClose, 1u);
    EXPECT_EQ(store_.SaveAsDefault, 0u);
    EXPECT_EQ(store_.StartAtNumbers, 40u);

    // The finished run added its caption to the recently used texts, the cancelled one nothing.
    FakeTextItem reloaded(L"Caption");
    reloaded.LoadTextLists(kAppKey);
    EXPECT_EQ(Texts(reloaded.lists, CTextLists::Which::Recent), std::vector<std::wstring>{L"Beach"});
    // An empty value counts as a text too; "*" (any case) never does.
    for (const wchar_t* value : {L"*", L"", L"Sea"}) {
        caption_.value = value;
        store_.SaveState(false, false);
    }
    reloaded.LoadTextLists(kAppKey);
    EXPECT_EQ(Texts(reloaded.lists, CTextLists::Which::Recent), (std::vector<std::wstring>{L"Sea", L"", L"Beach"}));
}

TEST_F(ValueSets, AHandMadeValueOfOddLengthLoadsAsAnEmptyList) {
    // Five bytes end in half a UTF-16 unit. The whole value is refused, and the readable "a" at
    // its start is not kept.
    const uint8_t odd[] = {'a', 0, 0, 0, 0};
    Key(L"RecentlyUsed").SetBinary(L"Caption", odd, sizeof odd);
    caption_.LoadTextLists(kAppKey);
    EXPECT_TRUE(caption_.lists.Entries(CTextLists::Which::Recent).empty());
}

TEST_F(ValueSets, TemplatesAreNamedKeysFoundWithoutCase) {
    caption_.value = L"Wedding";
    store_.OnlyEmpty = 1;
    EXPECT_EQ(store_.SaveTemplate(L"Wedding", false), 1);
    caption_.value = L"Holiday";
    EXPECT_EQ(store_.SaveTemplate(L"Holiday", false), 1);
    // The refused save must write nothing: loading "Wedding" further down still gives the caption
    // "Wedding", not "other".
    caption_.value = L"other";
    EXPECT_EQ(store_.SaveTemplate(L"wedding", false), 0) << "the same name in another case";
    EXPECT_TRUE(store_.TemplateExists(L"WEDDING"));
    EXPECT_FALSE(store_.TemplateExists(L"Wed"));

    std::vector<std::wstring> names{L"before"};
    store_.GetTemplateNames(names);
    ASSERT_EQ(names.size(), 3u) << "appended to what the list held";
    // Compared as sets because the order of the names is not part of the check. The first element
    // is skipped, being the one the list held before.
    EXPECT_EQ(std::set<std::wstring>(names.begin() + 1, names.end()), (std::set<std::wstring>{L"Wedding", L"Holiday"}));

    store_.OnlyEmpty = 0;
    EXPECT_EQ(store_.LoadTemplate(L"Wedding"), 1);
    EXPECT_EQ(caption_.value, L"Wedding");
    EXPECT_EQ(store_.OnlyEmpty, 1u) << "a template holds the options too";
    // With true as the second argument an existing template is replaced, where false answered 0
    // above.
    EXPECT_EQ(store_.SaveTemplate(L"Wedding", true), 1);

    // A name with no key loads the defaults and is then a template.
    EXPECT_EQ(store_.LoadTemplate(L"Fresh"), 1);
    EXPECT_EQ(caption_.value, L"");
    EXPECT_EQ(store_.StartAtNumbers, 1u);
    EXPECT_TRUE(store_.TemplateExists(L"fresh"));

    // A backslash would open a deeper key, a name past the key-name limit the registry refuses: no
    // such name is a template.
    const std::wstring longest(BatchSetMetadataStore::kTemplateNameLimit, L'n');
    for (const std::wstring& bad : {std::wstring(L"a\\b"), std::wstring(), std::wstring(L"\\"), longest + L"n"}) {
        EXPECT_EQ(store_.SaveTemplate(bad, true), 0) << bad.size();
        EXPECT_EQ(store_.LoadTemplate(bad), 0) << bad.size();
        EXPECT_EQ(store_.DeleteTemplate(bad), 0) << bad.size();
    }
    EXPECT_EQ(store_.SaveTemplate(longest, false), 1);
    EXPECT_EQ(store_.DeleteTemplate(longest), 1);
    names.clear();
    store_.GetTemplateNames(names);
    // Wedding, Holiday and Fresh remain: the longest name was deleted again and the bad ones left
    // no key behind.
    EXPECT_EQ(names.size(), 3u);

    EXPECT_EQ(store_.DeleteTemplate(L"Holiday"), 1);
    EXPECT_FALSE(store_.TemplateExists(L"Holiday"));
}

// The registry's refusal is the answer: a template it would not delete stays listed.
TEST_F(ValueSets, ADeleteTheRegistryRefusesAnswersZero) {
    // The hive must take writes while the two templates are saved. It is closed to them only
    // before the second delete, so that the refusal comes from the registry and not from a name
    // that was never there.
    registry::SetMachineHiveWritable(true);
    BatchSetMetadataStore machine(kAppKey, HKEY_LOCAL_MACHINE);
    machine.SetItems({&caption_});
    ASSERT_EQ(machine.SaveTemplate(L"Kept", false), 1);
    ASSERT_EQ(machine.SaveTemplate(L"Gone", false), 1);
    EXPECT_EQ(machine.DeleteTemplate(L"Gone"), 1) << "while the hive takes it";
    registry::SetMachineHiveWritable(false);
    EXPECT_EQ(machine.DeleteTemplate(L"Kept"), 0);
    EXPECT_TRUE(machine.TemplateExists(L"Kept"));
}

}  // namespace
}  // namespace SetMetadataStoreTest_cpp
