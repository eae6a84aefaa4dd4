/*
 * Checks how references such as <Catalog:Caption> in a template are replaced by an item's values,
 * and how such references are made from group and field numbers. Names sets up the texts, a fixed
 * locale and a loaded handler, while ValueItem supplies the values. Both the default module and
 * the locale are global, so a Names object has to live for the whole test. The second test ends
 * with a round trip in which a generated reference is expanded again.
 */
#include <gtest/gtest.h>

#include <map>

#include "Data/DirEntry.h"
#include "Data/MetadataField.h"
#include "Data/MetadataHandler.h"
#include "Data/MetadataUtility.h"
#include "Data/MetadataValue.h"
#include "Foundation/NumberFormat.h"
#include "Foundation/ResourceModule.h"
#include "Win/WinTime.h"

namespace MetadataUtilityTest_cpp {
namespace {
namespace {

// An item that answers the values it was given.
struct ValueItem : CDirEntry {
    ValueItem() : CDirEntry(L"/p/a.jpg", FindData{}) {}
    // Returns false for a field that was not given. That differs from a stored value marked as
    // having none, and the template cases cover both.
    bool GetMetadataValue(int32_t fieldID, MetadataValue& value, int32_t, bool) override {
        auto it = values.find(fieldID);
        if (it == values.end()) return false;
        value = it->second;
        return true;
    }
    std::map<int32_t, MetadataValue> values;
};

// Changes global state and puts it back in the destructor, so there should be one at a time.
struct Names {
    Names() {
        module.SetString(17063, L"Catalog");
        module.SetString(17075, L"Caption");
        module.SetString(17074, L"Date");
        module.SetString(17076, L"Notes");
        module.SetString(17077, L"Author");
        SetDefaultResourceModule(&module);
        handler.Load();
        // Fixed patterns make the date texts the same on every machine: 6.5.2024 07:08 for the
        // test date.
        locale.shortDatePattern = L"d.M.yyyy";
        locale.timePattern = L"HH:mm";
        SetUserLocale(locale);
    }
    ~Names() {
        // The default module points at the member below. The destructor body runs before members
        // are destroyed, so the pointer is cleared in time.
        SetDefaultResourceModule(nullptr);
        SetUserLocale(ReadUserLocale());
    }
    ResourceModule module;
    CMetadataHandler handler;
    UserLocale locale;
};

// 2024-05-06 07:08:09 as a file time.
uint64_t May6() {
    // The clock time goes in without a zone conversion, and the templates are expected to show the
    // same hour again. The seconds matter for the case with its own time pattern.
    SYSTEMTIME time{};
    time.wYear = 2024, time.wMonth = 5, time.wDay = 6, time.wHour = 7, time.wMinute = 8, time.wSecond = 9;
    FILETIME fileTime{};
    SystemTimeToFileTime(&time, &fileTime);
    return FileTimeToU64(fileTime);
}

}  // namespace

TEST(CMetadataUtility, ExpandsTemplates) {
    Names names;
    names.handler.GetField(18)->SetKind(MetadataField::kDateTime);  // as the catalog binds it
    // The plain pointer is kept for changing values later. The reference-counted item owns the
    // object, so it must not be deleted here.
    ValueItem* raw = new ValueItem;
    DirEntryRefCountPtr item(raw);
    raw->values[19] = MetadataValue(names.handler.GetField(19), std::wstring(L"Dunes"));
    const uint64_t may6 = May6();
    MetadataValue date;
    // The 64-bit time is passed as two halves, low first; the cast to 32 bits drops the upper
    // half.
    date.SetInt64(names.handler.GetField(18), uint32_t(may6), uint32_t(may6 >> 32));
    raw->values[18] = date;
    MetadataValue zero;
    zero.SetInt64(names.handler.GetField(18), 0, 0);
    MetadataValue empty(names.handler.GetField(20));
    // Field 20 is present in the item but empty, unlike Author, which the item does not know.
    empty.SetHasValue(false);
    raw->values[20] = empty;

    // A reference with an unknown group or field, or with a part missing, stays as written, while
    // a stray bracket is dropped. A separator goes on both sides of the value, after the name and
    // its colon: Caption:;Dunes;.
    const struct {
        const wchar_t* text;
        const wchar_t* separator;
        bool names;
        const wchar_t* expanded;
    } cases[] = {
        {L"Shot at <Catalog:Caption>", nullptr, false, L"Shot at Dunes"},
        {L"<Catalog:Nothing> and <Other:Caption>", nullptr, false, L"<Catalog:Nothing> and <Other:Caption>"},
        {L"<:Caption><Caption>", nullptr, false, L"<:Caption><Caption>"},
        {L"a<b", nullptr, false, L"ab"},
        {L"a>b", nullptr, false, L"ab"},
        {L"<Catalog:Caption>", L";", true, L"Caption:;Dunes;"},
        {L"x <Catalog:Caption>", L"|", false, L"x |Dunes|"},
        {L"[<Catalog:Notes>]", nullptr, true, L"[Notes:]"},  // a field without value: its name only
        {L"[<Catalog:Author>]", nullptr, true, L"[Author:]"},  // one the item does not answer at all
        {L"[<Catalog:Author>]", nullptr, false, L"[]"},
        {L"<Catalog:Date>", nullptr, false, L"6.5.2024 07:08"},
    };
    for (const auto& c : cases) {
        // The old text must not survive, which shows that the result replaces the output and is
        // not appended.
        std::wstring out = L"old";
        CMetadataUtility::ExpandMetadataTemplate(names.handler, c.text, out, item, c.separator, c.names, false, L"",
                                                 L"");
        EXPECT_EQ(out, c.expanded) << c.text;
    }

    std::wstring out;
    // With the flag set, the two patterns given here replace those of the locale, and date and
    // time are joined by a space. The calls that pass false get the locale's form.
    CMetadataUtility::ExpandMetadataTemplate(names.handler, L"<Catalog:Date>", out, item, nullptr, false, true,
                                             L"yyyy-MM-dd", L"HH.mm.ss");
    EXPECT_EQ(out, L"2024-05-06 07.08.09");
    raw->values[18] = zero;
    CMetadataUtility::ExpandMetadataTemplate(names.handler, L"at <Catalog:Date>.", out, item, nullptr, false, false,
                                             L"", L"");
    EXPECT_EQ(out, L"at .");  // a zero date adds nothing
    CMetadataUtility::ExpandMetadataTemplate(names.handler, L"<Catalog:Caption>", out, DirEntryRefCountPtr(), nullptr,
                                             false, false, L"", L"");
    EXPECT_EQ(out, L"<Catalog:Caption>");  // no item: the reference stays
}

TEST(CMetadataUtility, FieldTokensAndConditionLists) {
    Names names;
    std::wstring out;
    CMetadataUtility::FormatFieldToken(out, names.handler, 2, 19);
    EXPECT_EQ(out, L"<Catalog:Caption>");
    // The two lists run in parallel: the first holds groups, the second fields, giving the pairs 2
    // and 19, then 2 and 20. The references follow each other with nothing between them.
    CMetadataUtility::FormatMetadataConditionList(out, names.handler, {2, 2}, {19, 20});
    EXPECT_EQ(out, L"<Catalog:Caption><Catalog:Notes>");
    // Empty lists clear the text left by the call before.
    CMetadataUtility::FormatMetadataConditionList(out, names.handler, {}, {});
    EXPECT_EQ(out, L"");
    // No group has number 99, so the result is empty although field 19 exists.
    CMetadataUtility::FormatFieldToken(out, names.handler, 99, 19);
    EXPECT_EQ(out, L"");
    // The tokens expand back to the fields they name.
    ValueItem* raw = new ValueItem;
    DirEntryRefCountPtr item(raw);
    raw->values[19] = MetadataValue(names.handler.GetField(19), std::wstring(L"Sea"));
    CMetadataUtility::FormatFieldToken(out, names.handler, 2, 19);
    // The same string is template and result, so the template has to be read before the output
    // overwrites it.
    CMetadataUtility::ExpandMetadataTemplate(names.handler, out, out, item, nullptr, false, false, L"", L"");
    EXPECT_EQ(out, L"Sea");
}

}  // namespace
}  // namespace MetadataUtilityTest_cpp
