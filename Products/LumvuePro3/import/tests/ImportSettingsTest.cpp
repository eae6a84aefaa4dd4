// The two preset lists and their registry records: checked against a second reader and writer
// written from the record tables in python3 (import_presets.py beside this file), against
// damaged values, and as the dialog's combo boxes show them.
#include <gtest/gtest.h>
#include <stdio.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/ItemIdList.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceModule.h"
#include "Import/ImportSettings.h"
#include "ImportPresetsScript.h"
#include "Win/TextCodec.h"
#include "WinTesting/ScratchRegistry.h"

namespace ImportSettingsTest_cpp {
namespace {

namespace fs = std::filesystem;

// The lists under test get this key through Init, and ReadValue and WriteValue open the same one,
// so a test can look at or replace the very bytes that a list saves and loads.
constexpr const wchar_t* kKey = L"Software\\LumvueTest\\Acquire";
using import_presets::RunScript;

// Turns the texts of a tag into a plain vector that can be compared with a literal list.
std::vector<std::wstring> Words(const TagTexts& texts) { return std::vector<std::wstring>(texts.begin(), texts.end()); }

CPidl ListOf(const fs::path& path) {
    return CPidl(GetItemIdListFromPath(win::Utf8ToWide(path.string()).c_str()), FALSE);
}

// A combo box as the dialog's adapter keeps it: texts with their data and a selection.
class FakeCombo : public IPresetCombo {
public:
    void ResetContent() override { entries.clear(), selected = -1; }
    // Appends through InsertString and returns the new row's index. A fresh row has 0 as its data
    // until SetItemData is called, and inserting does not move the selection.
    int AddString(const std::wstring& text) override { return InsertString(int(entries.size()), text); }
    int InsertString(int index, const std::wstring& text) override {
        entries.insert(entries.begin() + index, {text, 0});
        return index;
    }
    void SetItemData(int index, intptr_t data) override { entries.at(size_t(index)).second = data; }
    intptr_t GetItemData(int index) const override { return entries.at(size_t(index)).second; }
    int GetCount() const override { return int(entries.size()); }
    int GetCurSel() const override { return selected; }
    void SetCurSel(int index) override { selected = index; }

    std::vector<std::pair<std::wstring, intptr_t>> entries;
    int selected = -1;
};

class ImportPresets : public ScratchRegistryTest {
protected:
    void SetUp() override {
        // The base sets up first and is torn down last, so the scratch registry is there for as
        // long as the fixture's own parts are in use.
        ScratchRegistryTest::SetUp();
        // A writable array and not a pointer to a literal, because mkdtemp replaces the X's in
        // place.
        char templ[] = "/tmp/lumvue-import-presets-XXXXXX";
        folder_ = mkdtemp(templ);
        // Both folders must really exist: loading drops a record whose destination is gone and
        // turns off a backup whose folder is gone.
        fs::create_directories(folder_ / "Pictures");
        fs::create_directories(folder_ / "Backup");
        bundle_.SetString(CImportSettingsBase::kNoPresetText, L"(none)");
        bundle_.SetString(CImportSettingsBase::kLastImportText, L"(last)");
        // The lists take their combo texts from the default module, so it is swapped for the
        // test's and put back in TearDown.
        previous_ = GetDefaultResourceModule();
        SetDefaultResourceModule(&bundle_);
    }
    void TearDown() override {
        SetDefaultResourceModule(previous_);
        fs::remove_all(folder_);
        ScratchRegistryTest::TearDown();
    }

    std::vector<uint8_t> ReadValue(const wchar_t* name) const {
        RegistryKey key;
        key.OpenReadKey(HKEY_CURRENT_USER, kKey);
        DWORD size = 0;
        // The query hands over an array that the caller must free, which the unique_ptr does. A
        // missing value gives a null pointer and so an empty vector.
        std::unique_ptr<BYTE[]> bytes(key.QueryValueAlloc(name, &size));
        return bytes ? std::vector<uint8_t>(bytes.get(), bytes.get() + size) : std::vector<uint8_t>();
    }
    // Stores raw bytes without going through a list, which is how the damaged values and the
    // second writer's values get into the registry.
    void WriteValue(const wchar_t* name, const std::vector<uint8_t>& bytes) {
        RegistryKey key;
        key.Open(HKEY_CURRENT_USER, kKey);
        ASSERT_EQ(key.SetBinary(name, bytes.data(), DWORD(bytes.size())), ERROR_SUCCESS);
    }
    std::string Decode(const wchar_t* name) {
        const fs::path file = folder_ / "value.bin";
        const std::vector<uint8_t> bytes = ReadValue(name);
        // The stream is a temporary that is closed at the end of this statement, so all the bytes
        // are in the file before the script opens it.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return RunScript("decode '" + file.string() + "'");
    }
    std::vector<uint8_t> ReadFile(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

    // A settings preset to the test's folders.
    std::unique_ptr<ImportSettings> Settings(const wchar_t* name) {
        auto preset = std::make_unique<ImportSettings>();
        preset->name = name;
        preset->destinationFolder = ListOf(folder_ / "Pictures");
        return preset;
    }
    template <class List>
    std::unique_ptr<List> Loaded(const wchar_t* value, const std::vector<uint8_t>& bytes) {
        // The value has to be in the registry before Load, and Init has to name the key before it;
        // this helper keeps that order for all its callers.
        WriteValue(value, bytes);
        auto list = std::make_unique<List>();
        list->Init(HKEY_CURRENT_USER, kKey);
        list->Load();
        return list;
    }
    static std::vector<uint8_t> RecordOf(const ImportSettingsBase& preset) {
        // Serialize is called twice: with null it returns the size that it needs, then it fills a
        // buffer of that size. Both calls must agree on the size.
        std::vector<uint8_t> bytes(preset.Serialize(nullptr));
        EXPECT_EQ(preset.Serialize(bytes.data()), bytes.size());
        return bytes;
    }

    fs::path folder_;
    ResourceModule bundle_;
    const ResourceModule* previous_ = nullptr;
};

// Joins records byte for byte. A preset value is a run of records laid end to end with no count in
// front, each starting with its own length.
std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(ImportPresets, SavedListsReadBackByASecondReader) {
    CImportSettings settings;
    settings.Init(HKEY_CURRENT_USER, kKey);
    auto named = Settings(L"Holiday");
    // These four switches and the last-used mark make up flags=16423 below: 16384 is the mark, as
    // the organise record with nothing else set shows, and the remaining 39 is 32 + 4 + 2 + 1, one
    // bit for each switch.
    named->backupEnabled = named->useSubfolder = named->renameEnabled = named->keepMediaNames = true;
    named->backupFolder = ListOf(folder_ / "Backup");
    named->subfolderMode = 3;
    named->subfolderTemplate = L"%Y-%m";
    named->renameTemplateName = L"Date and number";
    named->isLastUsed = 1;
    // The list takes over the released pointer.
    settings.Insert(named.release(), 0);
    auto unnamed = Settings(L"");
    unnamed->autoRotate = unnamed->deleteAfterImport = true;
    unnamed->subfolderMode = -1;
    // Index 5 is past the end of a one-item list, so the preset is appended and found at index 1.
    settings.Insert(unnamed.release(), 5);
    ASSERT_TRUE(settings.Save());
    const std::string pictures = (folder_ / "Pictures").string(), backup = (folder_ / "Backup").string();
    // The record lengths are computed and not written out, because the item-id lists in a record
    // depend on the temporary folder's path.
    EXPECT_EQ(Decode(CImportSettings::kValueName),
              "settings length=" + std::to_string(RecordOf(*settings.GetAt(0)).size()) + " flags=16423 mode=3\n"
              "  name=Holiday\n  destination=" + pictures + "\n  backup=" + backup +
              "\n  subfolder=%Y-%m\n  template=Date and number\n"
              "settings length=" + std::to_string(RecordOf(*settings.GetAt(1)).size()) + " flags=24 mode=-1\n"
              "  name=\n  destination=" + pictures + "\n  backup=-\n  subfolder=\n  template=\n");

    CImportOrganizeSettings organise;
    organise.Init(HKEY_CURRENT_USER, kKey);
    auto family = std::make_unique<ImportOrganizePreset>();
    family->name = L"Family";
    auto categories = std::make_unique<BaseTagInfo>();
    categories->tag = BaseTagInfo::kCategoryTag, categories->type = BaseTagInfo::kNumbers;
    // 4000000000 does not fit a signed 32-bit number, so it would come back negative if the values
    // were handled as signed anywhere on the way.
    for (uint32_t id : {7u, 11u, 4000000000u}) categories->numbers.push_back(id);
    auto keywords = std::make_unique<BaseTagInfo>();
    keywords->tag = 21, keywords->type = BaseTagInfo::kTexts;
    // The empty text in the middle is left out when the record is written. The last word holds
    // accented letters and a character beyond 16 bits, which takes two UTF-16 units.
    for (const wchar_t* word : {L"beach", L"", L"sea \u00e9t\u00e9 \U0001F30A"}) keywords->texts.push_back(word);
    auto empty = std::make_unique<BaseTagInfo>();  // no values: not written
    empty->tag = 30, empty->type = BaseTagInfo::kTexts;
    empty->texts.push_back(L"");
    auto other = std::make_unique<BaseTagInfo>();  // of no written type
    other->tag = 31, other->type = 3;
    other->numbers.push_back(1);
    family->tags.Add(categories.release());
    family->tags.Add(keywords.release());
    family->tags.Add(empty.release());
    family->tags.Add(other.release());
    family->isLastUsed = 1;
    organise.Insert(family.release(), 0);
    organise.Insert(new ImportOrganizePreset, 1);
    ASSERT_TRUE(organise.Save());
    // A head of 12 bytes starts the record and each entry, and the name is the first entry, with
    // tag -1. Family is 12 + 7 units of 2 bytes = 26, the numbers are 12 + 3 * 4 = 24, and the
    // words are 12 + (6 + 11) * 2 = 46, each with its closing 0. With the record's head that makes
    // 12 + 26 + 24 + 46 = 108.
    EXPECT_EQ(Decode(CImportOrganizeSettings::kValueName),
              "organise length=108 flags=16384\n"
              "  entry tag=-1 type=2 length=26 values=Family\n"
              "  entry tag=23 type=1 length=24 values=7|11|4000000000\n"
              "  entry tag=21 type=2 length=46 values=beach|sea \u00e9t\u00e9 \U0001F30A\n"
              "organise length=26 flags=0\n"
              "  entry tag=-1 type=2 length=14 values=\n");
}

TEST_F(ImportPresets, ListsOfASecondWriterLoad) {
    const fs::path file = folder_ / "written.bin";
    const std::string pictures = (folder_ / "Pictures").string(), backup = (folder_ / "Backup").string();
    // The script gets the folders as arguments, because the records have to name ones that exist
    // or the load would drop them.
    RunScript("settings '" + file.string() + "' '" + pictures + "' '" + backup + "'");
    auto settings = Loaded<CImportSettings>(CImportSettings::kValueName, ReadFile(file));
    ASSERT_EQ(settings->GetCount(), 2) << "the second unnamed record is dropped";
    const auto& holiday = *static_cast<ImportSettings*>(settings->GetAt(0));
    EXPECT_EQ(holiday.name, L"Holiday");
    EXPECT_TRUE(holiday.backupEnabled && holiday.useSubfolder && holiday.renameEnabled && holiday.keepMediaNames);
    EXPECT_FALSE(holiday.autoRotate || holiday.deleteAfterImport);
    EXPECT_EQ(holiday.isLastUsed, 1);
    EXPECT_EQ(holiday.destinationFolder.GetPath(), win::Utf8ToWide(pictures));
    EXPECT_EQ(holiday.backupFolder.GetPath(), win::Utf8ToWide(backup));
    EXPECT_EQ(holiday.subfolderMode, 3);
    EXPECT_EQ(holiday.subfolderTemplate, L"%Y-%m");
    EXPECT_EQ(holiday.renameTemplateName, L"Date and number");
    const auto& last = *static_cast<ImportSettings*>(settings->GetAt(1));
    EXPECT_EQ(last.name, L"");
    EXPECT_TRUE(last.autoRotate && last.deleteAfterImport);
    EXPECT_FALSE(last.backupEnabled || last.useSubfolder || last.renameEnabled);
    // No backup is a null item-id list, not a list for an empty path.
    EXPECT_EQ(last.backupFolder.GetPidl(), nullptr);
    EXPECT_EQ(settings->FindLastUsed(), 0);
    // What we write of it again is what the other writer wrote.
    ASSERT_TRUE(settings->Save());
    const std::vector<uint8_t> written = ReadFile(file);
    const std::vector<uint8_t> again = ReadValue(CImportSettings::kValueName);
    // The file still holds the unnamed record that loading dropped, so the saved value is shorter
    // and is compared with the start of the file only.
    EXPECT_EQ(again, std::vector<uint8_t>(written.begin(), written.begin() + ptrdiff_t(again.size())));

    RunScript("organise '" + file.string() + "'");
    auto organise = Loaded<CImportOrganizeSettings>(CImportOrganizeSettings::kValueName, ReadFile(file));
    ASSERT_EQ(organise->GetCount(), 2);
    const auto& family = *static_cast<ImportOrganizePreset*>(organise->GetAt(0));
    EXPECT_EQ(family.name, L"Family");
    EXPECT_EQ(family.isLastUsed, 1);
    // The name travels as an entry of the record but ends up in the preset's name, so it does not
    // count among the tags.
    ASSERT_EQ(family.tags.GetCount(), 2);
    const BaseTagInfo& categories = *family.tags.GetAt(0);
    EXPECT_EQ(categories.tag, 23);
    EXPECT_EQ(categories.type, 1);
    ASSERT_EQ(categories.numbers.size(), 3u);
    EXPECT_EQ(categories.numbers, (std::vector<uint32_t>{7, 11, 4000000000u}));
    const BaseTagInfo& keywords = *family.tags.GetAt(1);
    EXPECT_EQ(Words(keywords.texts), (std::vector<std::wstring>{L"beach", L"sea"}));
    const auto& unnamed = *static_cast<ImportOrganizePreset*>(organise->GetAt(1));
    EXPECT_EQ(unnamed.name, L"");
    ASSERT_EQ(unnamed.tags.GetCount(), 1);
    EXPECT_EQ(Words(unnamed.tags.GetAt(0)->texts), std::vector<std::wstring>{L"new"});
}

// Values an older program or a damaged hive left: what can be read is kept, the rest dropped.
TEST_F(ImportPresets, DamagedValuesKeepWhatCanBeRead) {
    auto good = Settings(L"Good");
    // The undamaged record from which the settings cases are made; each case spoils one thing, so
    // the result can be put down to that.
    const std::vector<uint8_t> record = RecordOf(*good);
    auto withBackup = Settings(L"Backed up");
    withBackup->backupEnabled = true;
    withBackup->backupFolder = ListOf(folder_ / "Backup");
    auto gone = Settings(L"Gone");
    // This folder is never created, so the record is well formed and yet names a destination that
    // does not exist.
    gone->destinationFolder = ListOf(folder_ / "Gone");
    const std::vector<uint8_t> goneRecord = RecordOf(*gone), backedUp = RecordOf(*withBackup);
    auto organise = std::make_unique<ImportOrganizePreset>();
    organise->name = L"Tags";
    auto keyword = std::make_unique<BaseTagInfo>();
    keyword->tag = 21, keyword->type = BaseTagInfo::kTexts;
    keyword->texts.push_back(L"sun");
    organise->tags.Add(keyword.release());
    const std::vector<uint8_t> organiseRecord = RecordOf(*organise);

    // Takes the bytes by value and returns the changed copy, leaving the record for the next case.
    // Offset 0 is the record's length and offset 4 its version, 65536 for settings and 65537 for
    // organise.
    const auto patched = [](std::vector<uint8_t> bytes, size_t at, uint32_t value) {
        win::Store32(bytes.data() + at, value, win::ByteOrder::Little);
        return bytes;
    };
    const auto cut = [](std::vector<uint8_t> bytes, size_t size) {
        bytes.resize(size);
        return bytes;
    };
    // The name's 0 unit and the list's first item count, counted from the record's start.
    const size_t nameEnd = 12 + 2 * 4, listStart = nameEnd + 2;
    std::vector<uint8_t> longItem = record;
    // Gives the first item of the list the size of the whole record. The list starts 22 bytes in,
    // so such an item must run past the record's end.
    win::Store16(longItem.data() + listStart, uint16_t(record.size()), win::ByteOrder::Little);
    std::vector<uint8_t> unterminated = record;
    unterminated.resize(nameEnd);  // "Good" without its 0
    // The length field is corrected to the 20 bytes that are left, so the missing 0 is the one
    // thing wrong and the next record is still found at the right place.
    unterminated = patched(unterminated, 0, uint32_t(unterminated.size()));
    std::vector<uint8_t> zeroEntry = organiseRecord;
    // The first entry starts right after the 12-byte head. With length 0 it takes the rest of its
    // record, so the name is read but the keyword entry behind it is swallowed. Of the two records
    // in that case only the second brings its tag, hence a count of 1.
    win::Store32(zeroEntry.data() + 12, 0, win::ByteOrder::Little);  // the name entry's length

    // A bad record is skipped by its length field and reading goes on behind it, so a good record
    // that follows survives. A length of 0 would never advance and ends the value, while one that
    // is past the end or negative is cut to the bytes that are left. The 11-byte tail is one byte
    // short of a head, so it is used up without giving a preset.
    const struct {
        const char* what;
        bool organise;
        std::vector<uint8_t> value;
        // The names of the presets that should survive, in the order in which they are stored.
        std::vector<std::wstring> names;
        int tags = 0;  // of the organise presets read
    } cases[] = {
        {"a settings record of the organise version", false, patched(record, 4, 65537), {}},
        {"an organise record of the settings version", true, patched(organiseRecord, 4, 65536), {}},
        {"an organise entry running past its record is cut to it", true,
         patched(organiseRecord, organiseRecord.size() - 20, 1000), {L"Tags"}, 1},
        {"a length field of 0 ends the value", false, record + patched(record, 0, 0) + record, {L"Good"}},
        {"a length past the value takes the rest", false, record + patched(record, 0, 1u << 30), {L"Good", L"Good"}},
        {"a negative length takes the rest", false, patched(record, 0, 0xFFFFFFF0u), {L"Good"}},
        {"a length below the head fails and reading goes on", false, patched(cut(record, 5), 0, 5) + backedUp,
         {L"Backed up"}},
        {"an item-id list running past its record is refused", false, longItem + backedUp, {L"Backed up"}},
        {"a list cut inside the record's end is refused", false, patched(cut(record, listStart + 3), 0, uint32_t(listStart + 3)), {}},
        {"a text without its 0 is refused", false, unterminated + backedUp, {L"Backed up"}},
        {"an 11-byte tail is used up and refused", false, record + std::vector<uint8_t>(11, 0x41), {L"Good"}},
        {"a destination that is gone drops the record", false, goneRecord + record, {L"Good"}},
        {"an empty value", false, {}, {}},
        {"an organise entry of length 0 takes the rest of its record", true, zeroEntry + organiseRecord,
         {L"Tags", L"Tags"}, 1},
    };
    for (const auto& c : cases) {
        // Held through the base class so that one loop can check both kinds of list; the count and
        // the names need nothing more.
        std::unique_ptr<CImportSettingsBase> list;
        if (c.organise)
            list = Loaded<CImportOrganizeSettings>(CImportOrganizeSettings::kValueName, c.value);
        else
            list = Loaded<CImportSettings>(CImportSettings::kValueName, c.value);
        std::vector<std::wstring> names;
        int tags = 0;
        for (int i = 0; i < list->GetCount(); ++i) {
            names.push_back(list->GetAt(i)->name);
            // The cast is valid because the organise flag also chose the list's class above. The
            // tags of all the presets read are added up.
            if (c.organise) tags += static_cast<ImportOrganizePreset*>(list->GetAt(i))->tags.GetCount();
        }
        EXPECT_EQ(names, c.names) << c.what;
        EXPECT_EQ(tags, c.tags) << c.what;
    }
}

TEST_F(ImportPresets, AVanishedBackupKeepsTheRecordWithTheBackupOff) {
    auto preset = Settings(L"Backed up");
    preset->backupEnabled = true;
    preset->backupFolder = ListOf(folder_ / "Backup");
    // The record is made while the backup folder still exists and the folder is removed
    // afterwards, so just the load sees it missing. A missing destination would drop the whole
    // record instead.
    const std::vector<uint8_t> record = RecordOf(*preset);
    fs::remove(folder_ / "Backup");
    auto list = Loaded<CImportSettings>(CImportSettings::kValueName, record);
    ASSERT_EQ(list->GetCount(), 1);
    const auto& read = *static_cast<ImportSettings*>(list->GetAt(0));
    EXPECT_FALSE(read.backupEnabled);
    EXPECT_EQ(read.backupFolder.GetPidl(), nullptr);
    EXPECT_EQ(read.destinationFolder.GetPath(), win::Utf8ToWide((folder_ / "Pictures").string()));
}

TEST_F(ImportPresets, NamesAreFoundWithoutCaseAndComparedWithIt) {
    CImportSettings list;
    list.Insert(Settings(L"Holiday").release(), 0);
    // Also inserted at 0, so Work stands before Holiday and the search below has to answer 1.
    list.Insert(Settings(L"Work").release(), 0);
    EXPECT_EQ(list.FindByName(L"hOLIDAY"), 1);
    EXPECT_EQ(list.FindByName(L"Home"), -1);
    EXPECT_EQ(list.GetByName(L"WORK"), list.GetAt(0));
    EXPECT_EQ(list.FindEqual(*list.GetAt(0)), -1) << "nothing compares through the base";

    const auto holiday = Settings(L"Holiday"), other = Settings(L"holiday");
    EXPECT_TRUE(holiday->Equals(*Settings(L"Holiday"), false)) << "no backups, the rest equal";
    EXPECT_FALSE(holiday->Equals(*other, false));
    // With the second argument true, names that differ in case no longer make two presets unequal.
    EXPECT_TRUE(holiday->Equals(*other, true));
    const auto withBackup = Settings(L"Holiday");
    withBackup->backupFolder = ListOf(folder_ / "Backup");
    EXPECT_FALSE(holiday->Equals(*withBackup, false)) << "a backup against none";
    const auto template2 = Settings(L"Holiday");
    template2->renameTemplateName = L"date";
    EXPECT_FALSE(holiday->Equals(*template2, false));

    ImportOrganizePreset a, b;
    a.name = L"Tags", b.name = L"TAGS";
    // Both presets get the same tag and text, so at first the name is all that differs between
    // them.
    for (ImportOrganizePreset* preset : {&a, &b}) {
        auto info = std::make_unique<BaseTagInfo>();
        info->tag = 21, info->type = BaseTagInfo::kTexts;
        info->texts.push_back(L"Sea");
        preset->tags.Add(info.release());
    }
    EXPECT_FALSE(a.Equals(b, false));
    EXPECT_TRUE(a.Equals(b, true));
    b.tags.GetAt(0)->texts.clear();
    b.tags.GetAt(0)->texts.push_back(L"sea");
    EXPECT_FALSE(a.Equals(b, true)) << "texts compare with case";
    a.tags.GetAt(0)->texts.clear();
    b.tags.GetAt(0)->texts.clear();
    // Both lists read "abc" when run together. They must still differ, so the texts have to be
    // compared one by one with their boundaries.
    for (const wchar_t* word : {L"ab", L"c"}) a.tags.GetAt(0)->texts.push_back(word);
    for (const wchar_t* word : {L"a", L"bc"}) b.tags.GetAt(0)->texts.push_back(word);
    EXPECT_FALSE(a.Equals(b, true)) << "the same characters in other texts";
}

TEST_F(ImportPresets, TheLastUsedMarkIsHeldByOnePreset) {
    CImportSettings list;
    auto first = Settings(L"First");
    first->isLastUsed = 1;
    list.Insert(first.release(), 0);
    auto second = Settings(L"Second");
    second->isLastUsed = 1;
    // Inserting a marked preset takes the mark from the one that held it. First has moved to index
    // 1 and lost its mark, and Second holds it at 0.
    list.Insert(second.release(), 0);
    EXPECT_EQ(list.GetAt(1)->isLastUsed, 0) << "the mark moved";
    EXPECT_EQ(list.FindLastUsed(), 0);
    // Index 9 is past the end and appends. After the next insert the order is Second, unnamed,
    // First, unnamed, and Move then takes Second from the front to index 3.
    list.Insert(Settings(L"").release(), 9);
    list.Insert(Settings(L"").release(), 1);
    list.Move(0, 3);
    EXPECT_EQ(list.GetAt(3)->name, L"Second");
    // Clears the mark and removes the unnamed presets as well, which leaves First and Second in
    // the order that they had.
    list.ClearLastUsed();
    ASSERT_EQ(list.GetCount(), 2) << "every unnamed preset goes";
    EXPECT_EQ(list.GetAt(0)->name, L"First");
    EXPECT_EQ(list.GetAt(1)->name, L"Second");
    EXPECT_EQ(list.FindLastUsed(), -1);
    list.RemoveByName(L"first");
    EXPECT_EQ(list.GetCount(), 1);
    // An index past the end is ignored and the remaining preset stays.
    list.RemoveAt(4);
    EXPECT_EQ(list.GetCount(), 1);
}

TEST_F(ImportPresets, TheComboShowsNoPresetFirstThenTheLastImport) {
    CImportSettings list;
    list.Init(HKEY_CURRENT_USER, kKey);
    FakeCombo combo;
    // A row from an earlier filling, which FillCombo has to clear away before it adds its own.
    combo.AddString(L"left over");
    list.FillCombo(combo);
    // The row for no preset carries -1 as its data. It is the row selected when the list is empty,
    // and GetSelected turns it into null.
    EXPECT_EQ(combo.entries, (std::vector<std::pair<std::wstring, intptr_t>>{{L"(none)", -1}}));
    EXPECT_EQ(combo.selected, 0);
    EXPECT_EQ(list.GetSelected(combo), nullptr);

    list.Insert(Settings(L"Work").release(), 0);
    list.Insert(Settings(L"").release(), 1);
    list.Insert(Settings(L"Holiday").release(), 2);
    ASSERT_TRUE(list.Save());
    list.FillCombo(combo);
    // Each row's data is the preset's index in the list, not the row's. The unnamed preset is
    // moved up to the second row but keeps its index 1, so the data reads -1, 1, 0, 2.
    EXPECT_EQ(combo.entries, (std::vector<std::pair<std::wstring, intptr_t>>{
                                 {L"(none)", -1}, {L"(last)", 1}, {L"Work", 0}, {L"Holiday", 2}}));
    EXPECT_EQ(combo.selected, -1);
    EXPECT_EQ(list.GetSelected(combo), nullptr);
    // Takes a list index and looks for the row whose data matches: Holiday is 2 in the list but
    // stands in row 3.
    list.SelectIndex(combo, 2);
    EXPECT_EQ(combo.selected, 3);
    EXPECT_EQ(list.GetSelected(combo)->name, L"Holiday");
    // No row carries 7, so nothing stays selected; the earlier selection is not kept.
    list.SelectIndex(combo, 7);
    EXPECT_EQ(combo.selected, -1);
    list.SelectIndex(combo, -1);
    EXPECT_EQ(list.GetSelected(combo), nullptr);
}

}  // namespace
}  // namespace ImportSettingsTest_cpp
