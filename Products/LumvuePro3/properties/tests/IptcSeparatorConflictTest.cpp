// IPTC list values whose names hold "," or ";": found, renamed to lookup items of the replaced
// names, old items deleted only when no asset holds them, both fields of the pair, and the
// remembered answers.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Options/PropertiesOptions.h"
#include "Properties/IptcSeparatorConflict.h"
#include "PropsFixture.h"
#include "Registry/RegistryStore.h"
#include "ScratchFolder.h"

namespace IptcSeparatorConflictTest_cpp {
namespace {
namespace {

using Names = std::vector<std::wstring>;

// An item whose field is unset and an item whose value is no list both give an empty result, so an
// expected empty list does not tell the two apart.
Names Held(const DirEntryRefCountPtr& item, int32_t field) {
    Names names;
    MetadataValue value;
    MetadataValueArray list;
    if (item->GetMetadataValue(field, value, 0, true) && value.GetList(list))
        for (const CDBLookupListItemRec& record : list) names.push_back(record.Value);
    return names;
}

// Options in a hive of the test's own, so that their saving touches nothing of the user's.
struct ScratchOptions {
    // The variable is set before the hives are closed, so that a hive opened from then on comes
    // from the scratch folder. The options object is built last for the same reason.
    ScratchOptions() {
        setenv("LUMVUE_REGISTRY_DIR", folder.path().c_str(), 1);
        registry::CloseHives();
        object = std::make_unique<CPropertiesOptions>(L"Software\\Test\\Properties");
        options = object.get();
    }
    // Teardown runs in reverse: the options object goes while the variable still points to the
    // scratch folder, then the hives close, and only then is the variable removed. Unsetting it
    // earlier would let a late save reach another hive.
    ~ScratchOptions() {
        options = nullptr;
        object.reset();
        registry::CloseHives();
        unsetenv("LUMVUE_REGISTRY_DIR");
    }
    // Declared first, so that the path exists when the constructor body runs and the folder
    // outlives the options object and the hives.
    ScratchFolder folder;
    std::unique_ptr<CPropertiesOptions> object;
    OptionsPtr<CPropertiesOptions> options;
};

// Keywords "harbour, north", "plain" and "gulls;terns"; categories "a;b" and "c".
struct Scene {
    Scene() {
        // Field 358 draws on lookup list 7358 and field 356 on 7356. The IDs are kept by name, for
        // the records below and for Hold.
        for (const wchar_t* name : {L"harbour, north", L"plain", L"gulls;terns"}) ids[name] = f.AddName(name, 7358);
        for (const wchar_t* name : {L"a;b", L"c"}) ids[name] = f.AddName(name, 7356);
        // Each record pairs an item's ID with its name. The order matters, since the tests expect
        // flags and renamed values at these positions.
        SetList(f.handler, item, 358, {{ids[L"harbour, north"], L"harbour, north"}, {ids[L"plain"], L"plain"},
                                       {ids[L"gulls;terns"], L"gulls;terns"}});
        SetList(f.handler, item, 356, {{ids[L"a;b"], L"a;b"}, {ids[L"c"], L"c"}});
    }
    // Another asset still holds the item.
    void Hold(int32_t field, const std::wstring& name) {
        // The key is the field's catalog number and the item's ID, both as text. The name must be
        // one the constructor added: for an unknown one the map would insert ID 0 and the entry
        // would concern no item.
        f.catalog.holders[{std::to_string(PropsCatalog::kFieldDBBase + field), std::to_wstring(ids[name])}] = 1;
    }
    PropsManager f;
    std::map<std::wstring, int64_t> ids;
    DirEntryRefCountPtr item = MakeItem(L"photo.jpg");
};

}  // namespace

TEST(IptcSeparatorConflict, FlagsTheNamesThatHoldASeparator) {
    Scene s;
    MetadataValueArray records;
    std::vector<uint32_t> flags;
    EXPECT_TRUE(FindSeparatorConflicts(s.item, 358, records, flags));
    // There is one flag per record, at the same index: 1 where the name holds a separator, 0 for
    // "plain".
    EXPECT_EQ(flags, (std::vector<uint32_t>{1, 0, 1}));
    EXPECT_EQ(records.size(), 3u);
    SetList(s.f.handler, s.item, 358, {{s.ids[L"plain"], L"plain"}});
    EXPECT_FALSE(FindSeparatorConflicts(s.item, 358, records, flags));
    // The arrays are refilled, not appended to: three flags became one. They are filled even when
    // the answer is false.
    EXPECT_EQ(flags, (std::vector<uint32_t>{0}));
    EXPECT_FALSE(FindSeparatorConflicts(MakeItem(L"empty.jpg"), 358, records, flags));
}

TEST(IptcSeparatorConflict, ReplacesByTheCharacterAddsNewNamesAndDeletesOnlyUnusedItems) {
    // The character is a parameter of the replacement, so two of them prove that none is built in.
    for (const wchar_t replacement : {L'_', L'#'}) {
        SCOPED_TRACE(std::string(1, char(replacement)));
        Scene s;
        s.Hold(358, L"gulls;terns");
        // Only the separator is swapped. The space after the comma stays, so "harbour, north"
        // becomes "harbour_ north".
        const std::wstring first = std::wstring(L"harbour") + replacement + L" north";
        const std::wstring second = std::wstring(L"gulls") + replacement + L"terns";
        MetadataValueArray records;
        std::vector<uint32_t> flags;
        // ReplaceSeparators works from the records and flags filled here, so the search has to
        // come first and for the same field.
        ASSERT_TRUE(FindSeparatorConflicts(s.item, 358, records, flags));
        ASSERT_TRUE(ReplaceSeparators(s.item, replacement, 358, records, flags, &s.f.manager));
        // New names take the positions of the old ones, and "plain" stays between them.
        EXPECT_EQ(Held(s.item, 358), (Names{first, L"plain", second}));
        // The unused old name left the list; the one another asset holds stayed.
        EXPECT_EQ(s.f.Names(7358), (Names{L"plain", L"gulls;terns", first, second}));
        EXPECT_EQ(Held(s.item, 356), (Names{L"a;b", L"c"})) << "the other field is left alone";
    }
}

TEST(IptcSeparatorConflict, AReplacedNameThatExistsTakesThatItem) {
    Scene s;
    const int64_t existing = s.f.AddName(L"a_b", 7356);
    // The field's own lookup list gets the same ID and name as the catalog's entry, so that the
    // replacement can find "a_b" as an existing item.
    s.f.manager.GetMetadataHandler()->GetField(356)->AddLookupItem([&] {
        CDBLookupListItemRec item;
        item.ID = existing, item.ListID = 7356, item.Value = L"a_b";
        return item;
    }());
    MetadataValueArray records;
    std::vector<uint32_t> flags;
    ASSERT_TRUE(FindSeparatorConflicts(s.item, 356, records, flags));
    ASSERT_TRUE(ReplaceSeparators(s.item, L'_', 356, records, flags, &s.f.manager));
    // The caller's records are rewritten in place: the first one, which was "a;b", now carries the
    // ID of the existing item.
    EXPECT_EQ(records[0].ID, existing);
    // "a;b" had no other holder and is gone, and "a_b" is there once, so no second item of that
    // name was added.
    EXPECT_EQ(s.f.Names(7356), (Names{L"c", L"a_b"}));
}

TEST(IptcSeparatorConflict, AFailedWriteDeletesNothing) {
    Scene s;
    // The cast is unchecked and relies on MakeItem returning a PropsItem, the type that has this
    // switch.
    static_cast<PropsItem*>(s.item.operator->())->refuseWrites = true;
    MetadataValueArray records;
    std::vector<uint32_t> flags;
    ASSERT_TRUE(FindSeparatorConflicts(s.item, 358, records, flags));
    EXPECT_FALSE(ReplaceSeparators(s.item, L'_', 358, records, flags, &s.f.manager));
    EXPECT_EQ(Held(s.item, 358), (Names{L"harbour, north", L"plain", L"gulls;terns"}));
    const Names names = s.f.Names(7358);
    // The old names are looked up one by one instead of comparing the whole list, so the test does
    // not depend on whether the new names were added before the write failed.
    EXPECT_NE(std::find(names.begin(), names.end(), L"harbour, north"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), L"gulls;terns"), names.end());
}

TEST(IptcSeparatorConflict, RememberedAnswersWithoutAsking) {
    // The result is 1 when the caller may go on and 0 when it must stop. The name lists are what
    // the two fields hold afterwards.
    struct Case {
        const char* name;
        int32_t action, dontAsk, applyToAll;
        int32_t result;
        bool asked, pairChanged;
        Names keywords, categories;
    };
    const Names oldKeywords{L"harbour, north", L"plain", L"gulls;terns"}, newKeywords{L"harbour_ north", L"plain", L"gulls_terns"};
    const Names oldCategories{L"a;b", L"c"}, newCategories{L"a_b", L"c"};
    // Action 0 replaces and 1 refuses, but only with dontAsk set; otherwise the callback decides.
    // With 0, 1, 1 both fields change and pairChanged reports the other one, while with 0, 1, 0
    // only field 358 changes. Action 7 changes nothing and still goes on.
    const Case cases[] = {
        {"ask", 0, 0, 1, 1, true, false, oldKeywords, oldCategories},
        {"refuse without asking", 1, 1, 1, 0, false, false, oldKeywords, oldCategories},
        {"replace in both", 0, 1, 1, 1, false, true, newKeywords, newCategories},
        {"replace in this one", 0, 1, 0, 1, false, false, newKeywords, oldCategories},
        {"unknown action", 7, 1, 1, 1, false, false, oldKeywords, oldCategories},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        ScratchOptions o;
        // With nullptr in place of a field the setting is stored for both fields of the pair: it
        // takes effect for 358 here, and SettingsOfOtherFieldsAreTheDefaults reads one back for
        // 356.
        o.object->SetConflictAction(nullptr, c.action);
        o.object->SetConflictDontAskAgain(nullptr, c.dontAsk);
        o.object->SetConflictApplyToAll(c.applyToAll);
        bool asked = false, pairChanged = false;
        // The callback replaces nothing itself and leaves its bool alone. Its 1 becomes the result
        // of the check, which is why the "ask" case ends with the old names and an unchanged pair.
        const IptcConflictAsk ask = [&](MetadataValueArray& records, std::vector<uint32_t>& flags, bool&) {
            asked = true;
            EXPECT_EQ(records.size(), 3u);
            EXPECT_EQ(flags, (std::vector<uint32_t>{1, 0, 1}));
            return 1;
        };
        EXPECT_EQ(CheckIptcSeparatorConflict(358, s.item, o.options, ask, pairChanged, &s.f.manager), c.result);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(pairChanged, c.pairChanged);
        EXPECT_EQ(Held(s.item, 358), c.keywords);
        EXPECT_EQ(Held(s.item, 356), c.categories);
    }
}

TEST(IptcSeparatorConflict, NoConflictGoesOnWithoutAsking) {
    Scene s;
    bool asked = false, pairChanged = false;
    // Field 356 still holds "a;b". Only the field handed to the check is searched, so this causes
    // no question.
    SetList(s.f.handler, s.item, 358, {{s.ids[L"plain"], L"plain"}});
    // The callback would set asked and return 0, so an unwanted call would show in both
    // expectations.
    EXPECT_EQ(CheckIptcSeparatorConflict(
                  358, s.item, {}, [&](MetadataValueArray&, std::vector<uint32_t>&, bool&) { return asked = true, 0; },
                  pairChanged, &s.f.manager),
              1);
    EXPECT_FALSE(asked);
}

TEST(IptcSeparatorConflict, SettingsOfOtherFieldsAreTheDefaults) {
    ScratchOptions o;
    o.object->SetConflictAction(nullptr, 1);
    o.object->SetConflictDontAskAgain(nullptr, 1);
    o.object->SetConflictReplaceChar(nullptr, L'#');
    // None of these is 356 or 358, so the values stored above must not show through.
    for (const int32_t field : {22, 357, 0}) {
        const IptcConflictSettings settings = ReadConflictSettings(o.options, field);
        EXPECT_EQ(settings.action, 0) << field;
        EXPECT_EQ(settings.dontAskAgain, 0) << field;
        EXPECT_EQ(settings.replaceChar, L'_') << field;
    }
    EXPECT_EQ(ReadConflictSettings(o.options, 356).replaceChar, L'#');
    // Without an options object the defaults apply as well, including applying to both fields.
    const IptcConflictSettings none = ReadConflictSettings({}, 358);
    EXPECT_EQ(none.action, 0);
    EXPECT_EQ(none.applyToAll, 1);
    EXPECT_EQ(none.replaceChar, L'_');
}

TEST(IptcSeparatorConflict, ReplacementCharacterChecks) {
    // 0 accepts the text. Length is tested before content: "_," holds a separator but gets 71 for
    // its two characters, while a lone "," gets 73.
    const std::pair<std::wstring, int32_t> cases[] = {{L"_", 0},  {L"#", 0},  {L"ab", 71}, {L"", 72},
                                                      {L",", 73}, {L";", 73}, {L"_,", 71}};
    for (const auto& [text, message] : cases) EXPECT_EQ(CheckReplacementText(text), message) << testing::PrintToString(text);
}

TEST(IptcSeparatorConflict, AnAnswerIsCarriedOutAndRememberedForOneOrBothFields) {
    Scene s;
    ScratchOptions o;
    MetadataValueArray records;
    std::vector<uint32_t> flags;
    ASSERT_TRUE(FindSeparatorConflicts(s.item, 356, records, flags));
    bool pairChanged = false;
    IptcConflictAnswer answer;
    // Choice 0 replaces and 1 refuses. With applyToBoth off, the answer is carried out and stored
    // for field 356 alone.
    answer.choice = 0, answer.replaceChar = L'+', answer.applyToBoth = false, answer.dontAskAgain = true;
    EXPECT_EQ(ApplyConflictAnswer(answer, s.item, 356, records, flags, o.options, pairChanged, &s.f.manager), 1);
    EXPECT_FALSE(pairChanged);
    EXPECT_EQ(Held(s.item, 356), (Names{L"a+b", L"c"}));
    EXPECT_EQ(Held(s.item, 358)[0], L"harbour, north");
    EXPECT_EQ(o.object->GetConflictReplaceChar(356), L'+');
    // Field 358 keeps the default character and its own "ask again" setting; only the shared
    // apply-to-all value changes.
    EXPECT_EQ(o.object->GetConflictReplaceChar(358), L'_');
    EXPECT_EQ(o.object->GetConflictDontAskAgain(356), 1);
    EXPECT_EQ(o.object->GetConflictDontAskAgain(358), 0);
    EXPECT_EQ(o.object->GetConflictApplyToAll(), 0);

    // The arrays still describe field 356 and must be refilled before an answer is applied to 358.
    ASSERT_TRUE(FindSeparatorConflicts(s.item, 358, records, flags));
    answer.choice = 1, answer.applyToBoth = true, answer.dontAskAgain = false;
    EXPECT_EQ(ApplyConflictAnswer(answer, s.item, 358, records, flags, o.options, pairChanged, &s.f.manager), 0);
    EXPECT_EQ(Held(s.item, 358)[0], L"harbour, north") << "a refusal changes nothing";
    // The refusal came from field 358 but is stored for 356 too, because applyToBoth is now on.
    EXPECT_EQ(o.object->GetConflictAction(356), 1);
    EXPECT_EQ(o.object->GetConflictAction(358), 1);
    // The 1 stored by the first answer is overwritten, so a later answer for both fields also
    // takes back an earlier "don't ask again".
    EXPECT_EQ(o.object->GetConflictDontAskAgain(356), 0);
}

}  // namespace
}  // namespace IptcSeparatorConflictTest_cpp
