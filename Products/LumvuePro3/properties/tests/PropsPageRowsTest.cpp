// The metadata pages' rows over the real field registry and an item held in memory: which fields
// get rows and of which kind, headers, the summary's stand-ins, the custom layout's rules; and the
// image page's texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "Data/MetadataHandler.h"
#include "Data/MetadataValue.h"
#include "Data/Tree.h"
#include "Options/GenericOptions.h"
#include "Properties/PropsPageRows.h"

namespace PropsPageRowsTest_cpp {
namespace {
namespace {

// Loads the real field definitions and gives the groups simple names, G1, G2 and so on, starting
// from 1, so group 0 keeps whatever name it has.
struct Registry {
    Registry() {
        handler.Load();
        for (int g = 1; g < CMetadataHandler::kGroupCount; ++g) handler.GetGroup(g)->name = L"G" + std::to_wstring(g);
    }
    std::unique_ptr<MetadataFieldTree> Tree() const {
        auto tree = std::make_unique<MetadataFieldTree>();
        handler.BuildFieldTree(*tree, 2, 0, nullptr);
        return tree;
    }
    CMetadataHandler handler;
};

// A value of the field's own kind from a text: numbers, "n/d" rationals, date-time ticks, texts.
MetadataValue ValueOf(const MetadataField* field, const std::wstring& text) {
    // Numeric texts must parse, since std::stoi and its relatives throw on anything else, and
    // `field` must not be null.
    switch (field->GetKind()) {
        case MetadataField::kInteger: return MetadataValue(field, int32_t(std::stoi(text)));
        case MetadataField::kDouble: return MetadataValue(field, std::stod(text));
        case MetadataField::kRational: {
            const size_t slash = text.find(L'/');
            MetadataRational rational;
            // "1/250" gives 1 over 250. Without a slash, as in "8", substr takes the whole text
            // and the denominator becomes 1.
            rational.Set(std::stoi(text.substr(0, slash)), slash == std::wstring::npos ? 1 : std::stoi(text.substr(slash + 1)));
            return MetadataValue(field, rational);
        }
        case MetadataField::kDateTime: {
            // Ticks need 64 bits, so they are split into a low and a high half in the order the
            // value expects. As a FILETIME, the 133590000000000000 used below falls on 1 May 2024.
            const uint64_t ticks = std::stoull(text);
            return MetadataValue(field, int32_t(uint32_t(ticks)), int32_t(uint32_t(ticks >> 32)));
        }
        default: return MetadataValue(field, text);
    }
}

// Values by field, as texts of the fields' own kinds.
struct MemoryItem : props::IRowSource {
    // Texts are converted once, here, so each ID must name a field of the registry. The handler is
    // kept by reference and must outlive the item.
    MemoryItem(const CMetadataHandler& handler, std::map<int32_t, std::wstring> texts) : m_handler(handler) {
        for (const auto& [id, text] : texts) values[id] = ValueOf(handler.GetField(id), text);
    }
    bool GetValue(int32_t field, MetadataValue& value) override {
        const auto it = values.find(field);
        // A field without a value is reported by false, with `value` left as the caller passed it;
        // the row builders then decide whether the field still gets a row.
        if (it == values.end()) return false;
        value = it->second;
        return true;
    }
    bool HasTextMetadata() override { return comment; }
    std::map<int32_t, MetadataValue> values;
    bool comment = false;
    const CMetadataHandler& m_handler;
};

// Lists the field IDs in row order. With headers asked for, each appears as its negated group ID,
// which lets one vector check rows and headers together; group 0 therefore appears as plain 0.
std::vector<int32_t> Fields(const CPropertyItemArray& rows, bool withHeaders = false) {
    std::vector<int32_t> out;
    for (int i = 0; i < rows.GetCount(); ++i)
        if (!rows.GetItem(i)->IsHeader()) out.push_back(rows.GetItem(i)->GetFieldIndex());
        else if (withHeaders) out.push_back(-rows.GetItem(i)->GetGroupID());
    return out;
}

// Skips headers and gives the first row of the field, or null if it has none, so callers that use
// the result directly rely on the row being there.
const CPropertyListItem* RowOf(const CPropertyItemArray& rows, int32_t field) {
    for (int i = 0; i < rows.GetCount(); ++i)
        if (!rows.GetItem(i)->IsHeader() && rows.GetItem(i)->GetFieldIndex() == field) return rows.GetItem(i);
    return nullptr;
}

bool Has(const std::vector<int32_t>& v, int32_t x) { return std::ranges::find(v, x) != v.end(); }

}  // namespace

TEST(PropsPageRows, ExifRowsByEditKindVisibilityAndPermission) {
    Registry r;
    // Two EXIF fields made list fields: they get no row however they are filled.
    r.handler.GetField(62)->SetEditorKind(MetadataField::kEditChoice);
    r.handler.GetField(63)->SetEditorKind(MetadataField::kEditMultiLine);
    const auto tree = r.Tree();
    // Fields 62 and 63 are given values on purpose: with these in place, only their editor kind
    // can explain why they get no row.
    MemoryItem item(r.handler, {{55, L"Acme"}, {62, L"Kari"}, {63, L"x"}});
    CPropertyItemArray rows;
    props::BuildExifRows(rows, *tree, r.handler, item, false, false);
    const std::vector<int32_t> fields = Fields(rows);
    EXPECT_TRUE(Has(fields, 55));
    EXPECT_FALSE(Has(fields, 62));
    EXPECT_FALSE(Has(fields, 63));
    // Every row hangs below a header of its own group, which comes before it; no header stays empty.
    for (int i = 0; i < rows.GetCount(); ++i) {
        const CPropertyListItem* row = rows.GetItem(i);
        if (row->IsHeader()) {
            // A header in the last position could have no rows below it, and the check also keeps
            // the next line from reading past the end.
            ASSERT_LT(i + 1, rows.GetCount());
            EXPECT_EQ(rows.GetItem(i + 1)->GetParentHeader(), row) << "empty header of group " << row->GetGroupID();
            continue;
        }
        ASSERT_NE(row->GetParentHeader(), nullptr);
        EXPECT_EQ(row->GetParentHeader()->GetGroupID(), row->GetGroupID());
        // The parent has to be in the array already when its row comes, so a header added late or
        // left out of the array would fail here.
        EXPECT_LT(rows.IndexOf(row->GetParentHeader()), i);
        const MetadataField* field = r.handler.GetField(row->GetFieldIndex());
        // With a writable file, the field's own read-only flag alone decides; the last argument,
        // turned on further down, overrides it for every row.
        EXPECT_EQ(row->IsEditable(), !field->IsReadOnly()) << row->GetFieldIndex();
        EXPECT_EQ(row->IsNumeric(), field->GetKind() == MetadataField::kInteger) << row->GetFieldIndex();
        // Fields that do not show when empty have a value here.
        if (!field->ShowsWhenEmpty()) {
            EXPECT_FALSE(row->GetValueText().empty()) << row->GetFieldIndex();
        }
    }
    EXPECT_EQ(RowOf(rows, 55)->GetValueText(), L"Acme");

    // A file that cannot take EXIF: nothing is editable.
    CPropertyItemArray readOnly;
    props::BuildExifRows(readOnly, *tree, r.handler, item, false, true);
    for (int i = 0; i < readOnly.GetCount(); ++i) EXPECT_FALSE(readOnly.GetItem(i)->IsEditable());
}

// The item has no values at all, so the row for field 52 depends on two things: the file has a
// text comment, and the field shows when empty.
TEST(PropsPageRows, CommentRowOnlyWithATextCommentInTheFile) {
    Registry r;
    const auto tree = r.Tree();
    for (bool comment : {false, true}) {
        MemoryItem item(r.handler, {});
        item.comment = comment;
        CPropertyItemArray rows;
        props::BuildExifRows(rows, *tree, r.handler, item, false, false);
        EXPECT_EQ(Has(Fields(rows), 52), comment && r.handler.GetField(52)->ShowsWhenEmpty()) << comment;
    }
}

TEST(PropsPageRows, SummaryStandInsAndOrder) {
    Registry r;
    const auto tree = r.Tree();
    struct Case {
        std::map<int32_t, std::wstring> values;
        std::vector<int32_t> expected;  // the summary's rows of the capture group, in order
    };
    // Values are given in a map sorted by ID, so the expected order cannot come from the input. In
    // the last case 70 follows 80 because it sits in the place of 81.
    const Case cases[] = {
        // 80 and 81 have rows: 69 and 70 are not listed.
        {{{80, L"1/250"}, {81, L"5.6"}, {69, L"8"}, {70, L"5"}, {76, L"133590000000000000"}}, {76, 80, 81}},
        // Neither: 69 and 70 take their places.
        {{{69, L"8"}, {70, L"5"}, {73, L"200"}}, {69, 70, 73}},
        // Only 80: 70 stands in for 81.
        {{{80, L"1/250"}, {69, L"8"}, {70, L"5"}}, {80, 70}},
    };
    for (const Case& c : cases) {
        MemoryItem item(r.handler, c.values);
        CPropertyItemArray rows;
        props::BuildExifRows(rows, *tree, r.handler, item, true, false);
        std::vector<int32_t> capture;
        for (int32_t id : Fields(rows, true)) {
            ASSERT_GE(id, 0) << "the summary has no headers";
            // Rows that show when empty may be in the group as well; they are passed over so that
            // the comparison covers only fields with a value.
            if (RowOf(rows, id)->GetGroupID() == props::kSummaryGroup && !RowOf(rows, id)->GetValueText().empty())
                capture.push_back(id);
            EXPECT_TRUE(std::ranges::find(props::kSummaryFields, id) != std::end(props::kSummaryFields)) << id;
            // The summary is a flat list, so its rows must not point to a header.
            EXPECT_EQ(RowOf(rows, id)->GetParentHeader(), nullptr);
        }
        EXPECT_EQ(capture, c.expected);
    }
}

// The full list of rows is the same whether or not the texts can be edited, and although only two
// fields have values: the layout depends on neither.
TEST(PropsPageRows, IptcLayoutIsFixedAndFollowsTheWritePermission) {
    Registry r;
    MemoryItem item(r.handler, {{366, L"Oslo"}, {358, L"north, gulls"}});
    for (bool editable : {true, false}) {
        CPropertyItemArray rows;
        props::BuildIptcRows(rows, item, editable);
        const std::vector<int32_t> all = Fields(rows, true);
        // Zero and the negative numbers are headers, with groups 0 to 5, while the checks below
        // expect group 21 for the field rows. Unlike in the EXIF list, a row's group is therefore
        // not its header's.
        EXPECT_EQ(all, (std::vector<int32_t>{0,    376, 377, 372, 360, -1,  358, -2,  354, 355, 356, -3,  375, 364, 365, 373,
                                             374, -4,  352, 361, 359, 366, 367, 368, 369, 370, 371, -5,  353, 363, 357, 362}));
        for (int i = 0; i < rows.GetCount(); ++i) {
            const CPropertyListItem* row = rows.GetItem(i);
            if (row->IsHeader()) continue;
            EXPECT_EQ(row->IsEditable(), editable);
            EXPECT_EQ(row->GetGroupID(), 21);
            // Only these two fields hold several values, so exactly these rows must be marked as
            // such.
            EXPECT_EQ(row->IsMultiValue(), row->GetFieldIndex() == 358 || row->GetFieldIndex() == 356);
        }
        EXPECT_EQ(RowOf(rows, 366)->GetValueText(), L"Oslo");
        EXPECT_EQ(RowOf(rows, 369)->GetTextLimit(), 3);
        EXPECT_EQ(RowOf(rows, 361)->GetEditKind(), kEditDate);
        EXPECT_EQ(RowOf(rows, 363)->GetEditKind(), kEditLookupList);
    }
}

// One layout is built under five sets of rules. Rules about what a file can hold remove rows,
// while rules about writing keep the row and only turn off editing.
TEST(PropsPageRows, CustomLayoutRules) {
    Registry r;
    CPropertyPaneInfoTable layout;
    layout.m_owner = 1;
    // Fields before any title, then a title and fields below it.
    for (int32_t id : {19, 4}) layout.Add(new CCustomPropertyData(id, 1, 0, L"", 0));
    // The final 1 makes the title start collapsed, which is checked on the parent of field 20
    // below.
    layout.Add(new CCustomPropertyData(0, 0, 1, L"Pictures", 1));
    // Field 16 is in the layout but in none of the expected lists: it gets no row even for a fully
    // writable image.
    for (int32_t id : {366, 55, 13, 16, 20}) layout.Add(new CCustomPropertyData(id, 4, 0, L"", 0));
    MemoryItem item(r.handler, {{19, L"boats"}, {366, L"Oslo"}});

    struct Case {
        const char* what;
        props::CustomRowRules rules;
        std::vector<int32_t> fields;
        std::map<int32_t, bool> editable;
    };
    // The starting point for the other rule sets, which copy it and then change single flags by
    // name, so each case differs only in what it is about.
    props::CustomRowRules writable{true, true, true, true, true, true, false};
    props::CustomRowRules noIptc = writable;
    noIptc.iptcSupported = false;
    props::CustomRowRules unwritable = writable;
    unwritable.iptcWritable = unwritable.exifWritable = false;
    props::CustomRowRules readOnlyMedia = writable;
    // Fields 19 and 20 remain editable in this case although the page and the file are not,
    // whereas 366, which lives in the file, becomes read-only.
    readOnlyMedia.pageEditable = readOnlyMedia.iptcWritable = readOnlyMedia.exifWritable = false;
    props::CustomRowRules notImage = writable;
    // A file that is no image loses both 366 and 55, while a type without IPTC loses only 366.
    notImage.isImage = false;
    const Case cases[] = {
        {"writable image", writable, {19, 4, 366, 55, 13, 20}, {{19, true}, {4, false}, {366, true}, {13, false}}},
        {"type without IPTC", noIptc, {19, 4, 55, 13, 20}, {{55, true}}},
        {"unwritable file", unwritable, {19, 4, 366, 55, 13, 20}, {{366, false}, {55, false}, {19, true}}},
        {"read-only media", readOnlyMedia, {19, 4, 366, 55, 13, 20}, {{19, true}, {20, true}, {366, false}}},
        {"not an image", notImage, {19, 4, 13, 20}, {{19, true}}},
    };
    for (const Case& c : cases) {
        CPropertyItemArray rows;
        props::BuildCustomRows(rows, layout, r.handler, item, c.rules);
        EXPECT_EQ(Fields(rows), c.fields) << c.what;
        // Lists just the rows that matter to the case, so a row absent from the map is not checked
        // for editing.
        for (const auto& [id, editable] : c.editable) {
            const CPropertyListItem* row = RowOf(rows, id);
            ASSERT_NE(row, nullptr) << c.what << " " << id;
            EXPECT_EQ(row->IsEditable(), editable) << c.what << " " << id;
        }
        EXPECT_EQ(RowOf(rows, 19)->GetParentHeader(), nullptr) << "a field before any title has no parent";
        ASSERT_NE(RowOf(rows, 20)->GetParentHeader(), nullptr);
        EXPECT_TRUE(RowOf(rows, 20)->GetParentHeader()->IsCollapsed());
        EXPECT_EQ(RowOf(rows, 13)->GetEditKind(), kEditCheckBox);
    }
    // A read-only location leaves out the catalog's group.
    props::CustomRowRules location = writable;
    location.readOnlyLocation = true;
    CPropertyPaneInfoTable catalog;
    catalog.m_owner = 1;
    // Field 19 is entered under 2 and 366 under 4; in a read-only location only the latter is
    // expected to get a row.
    catalog.Add(new CCustomPropertyData(19, 2, 0, L"", 0));
    catalog.Add(new CCustomPropertyData(366, 4, 0, L"", 0));
    CPropertyItemArray rows;
    props::BuildCustomRows(rows, catalog, r.handler, item, location);
    EXPECT_EQ(Fields(rows), std::vector<int32_t>{366});
}

TEST(PropsPageRows, ImageTexts) {
    struct Case {
        props::ImageFacts facts;
        std::wstring depth, resolution, printSize;
    };
    const Case cases[] = {
        {{100, 50, 1, 1, true, 0, 0}, L"Black and white", L"Not available", L"Not available"},
        {{100, 50, 8, 1, true, 100, 0}, L"8-bit greyscale", L"100 dpi", L"1.00 x 0.50 inches"},
        {{100, 50, 24, 1, false, 0, 50}, L"24-bit colour", L"50 dpi", L"2.00 x 1.00 inches"},
        {{100, 50, 24, 1, false, 200, 200}, L"24-bit colour", L"200 dpi", L"0.50 x 0.25 inches"},
        {{100, 50, 24, 1, false, 100, 50}, L"24-bit colour", L"100 x 50 dpi", L"1.00 x 1.00 inches"},
    };
    for (const Case& c : cases) {
        const props::ImageTexts texts = props::BuildImageTexts(c.facts);
        EXPECT_EQ(texts.colourDepth, c.depth);
        EXPECT_EQ(texts.resolution, c.resolution);
        EXPECT_EQ(texts.printSize, c.printSize);
    }
    // 6000 times 4000 is 24 million pixels, hence 24.0 MP.
    EXPECT_EQ(props::BuildImageTexts({6000, 4000, 24, 1}).dimensions, L"6000 x 4000 pixels (24.0 MP)");
    // 100 pages of 24 MP at 24 bits: 7.2 GB, past 32 bits.
    EXPECT_EQ(props::ImageMemorySize(6000, 4000, 24, 100), 7200000000ull);
    // Sixteen pixels at 1 bit take 2 bytes a row; times 16 rows and 3 pages that is 96. Rows
    // padded to 4 bytes would give 192.
    EXPECT_EQ(props::ImageMemorySize(16, 16, 1, 3), 96u);
    // An image with no width takes no memory.
    EXPECT_EQ(props::ImageMemorySize(0, 16, 24, 1), 0u);
    // 721/10 is 72.1, and the result is rounded up to 73, not to the nearest whole number.
    EXPECT_EQ(props::ResolutionFromRational(721, 10), 73);
    EXPECT_EQ(props::ResolutionFromRational(300, 1), 300);
    // A zero denominator must not be divided by; the numerator is then taken as the resolution.
    EXPECT_EQ(props::ResolutionFromRational(300, 0), 300);
}

TEST(PropsPageRows, FillDirectivesTakesValuesInOrderAndDropsTheRest) {
    // A directive is replaced as a whole, including its precision, by the next text whatever its
    // letter, so %.1f simply takes "0.1". A doubled percent sign gives one and uses up no value.
    EXPECT_EQ(props::FillDirectives(L"%d x %d (%.1f MP) 100%%", {L"3", L"4", L"0.1"}), L"3 x 4 (0.1 MP) 100%");
    // Once the values have run out, the remaining directives turn into nothing, %n among them,
    // while the text around them stays.
    EXPECT_EQ(props::FillDirectives(L"%s and %s and %n", {L"a"}), L"a and  and ");
    // A lone percent sign at the end starts a directive that never finishes, and it is dropped.
    EXPECT_EQ(props::FillDirectives(L"tail %", {}), L"tail ");
}

}  // namespace
}  // namespace PropsPageRowsTest_cpp
