#include "Data/MetadataSchemes.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

#include "Foundation/ResourceModule.h"

namespace {

constexpr bool In(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

// EXIF tags of fields 49 to 125; fields 126 to 156 take tags 45056 to 45086.
constexpr int32_t kExifTags[] = {
    1,     5,     8,     11,    270,   271,   272,   274,   282,   283,   296,   305,   306,   315,   318,   319,
    529,   531,   532,   33432, 33434, 33437, 34850, 34852, 34855, 34856, 36864, 36867, 36868, 37121, 37122, 37377,
    37378, 37379, 37380, 37381, 37382, 37383, 37384, 37385, 37386, 37500, 37510, 37520, 37521, 37522, 40960, 40961,
    40962, 40963, 40964, 40965, 41483, 41484, 41486, 41487, 41488, 41492, 41493, 41495, 41728, 41729, 41730, 37396,
    41985, 41986, 41987, 41988, 41989, 41990, 41991, 41992, 41993, 41994, 41995, 41996, 42016};
constexpr int32_t kExifNames112[] = {35124, 35128, 35115, 35116, 35117, 35118, 35125,
                                     35119, 35120, 35121, 35126, 35127, 35122, 35123};

constexpr int32_t ExifGroupCode(int32_t f) {
    if (In(f, 49, 52)) return 0;
    if (In(f, 54, 61) || In(f, 64, 67)) return 1;
    if (f == 75 || f == 90 || f == 95 || f == 109 || f == 126) return 7;
    if (In(f, 127, 156)) return 3;
    return 2;
}

constexpr std::array<SchemeRow, 108> MakeExifRows() {
    std::array<SchemeRow, 108> rows{};
    for (int32_t i = 0; i < 108; ++i) {
        const int32_t f = 49 + i;
        const int32_t tag = f <= 125 ? kExifTags[i] : 45056 + (f - 126);
        const int32_t name = f <= 111 ? 35001 + (f - 49)
                           : f <= 125 ? kExifNames112[f - 112]
                           : f <= 152 ? 35064 + (f - 126)
                                      : 35497 + (f - 153);
        const bool editable = f == 52 || f == 53 || f == 54 || f == 55 || f == 61 || f == 62 || f == 68 ||
                              f == 76 || f == 77 || f == 91 || f == 97 || f == 98;
        const int32_t reserved = (In(f, 53, 55) || f == 61 || f == 62 || f == 68 || f == 76 || f == 77 || In(f, 91, 94))
                                     ? 2
                                 : (f == 97 || f == 98) ? 4
                                                        : 0;
        rows[size_t(i)] = {f, tag, editable ? 1 : 0, editable ? 0 : 1, name, ExifGroupCode(f), reserved};
    }
    return rows;
}

constexpr std::array<SchemeRow, 24> MakeMediaRows() {
    std::array<SchemeRow, 24> rows{};
    for (int32_t i = 0; i < 24; ++i) {
        const int32_t f = 157 + i;
        rows[size_t(i)] = {f, f <= 162 ? 61440 + (f - 157) : 61696 + (f - 163), 0, 1, 35091 + i, 5, 0};
    }
    return rows;
}

constexpr SchemeRow Iptc(int32_t field, int32_t dataset, int32_t name) {
    return {field, dataset ? IptcSchemeKey(2, dataset) : 0, 0, 1, name, 0, 0};
}

// The first 24 rows are searched; the last two only build fields.
constexpr SchemeRow kIptcRows[] = {
    Iptc(352, 5, 17164),   Iptc(353, 7, 17165),   Iptc(354, 10, 17166),  Iptc(355, 15, 17167),  Iptc(356, 20, 17168),
    Iptc(357, 22, 17169),  Iptc(358, 25, 17170),  Iptc(359, 0, 17171),   Iptc(360, 40, 17172),  Iptc(361, 0, 17173),
    Iptc(362, 65, 17174),  Iptc(363, 75, 17175),  Iptc(364, 80, 17176),  Iptc(365, 85, 17177),  Iptc(366, 90, 17178),
    Iptc(367, 92, 17179),  Iptc(368, 95, 17180),  Iptc(369, 100, 17181), Iptc(370, 101, 17182), Iptc(371, 103, 17183),
    Iptc(372, 105, 17184), Iptc(373, 110, 17185), Iptc(374, 115, 17186), Iptc(375, 116, 17187), Iptc(376, 120, 17188),
    Iptc(377, 122, 17190)};
constexpr size_t kIptcSearched = 24;

constexpr SchemeRow kOwnRows[] = {{17, 4, 0, 1, 17077, 0, 0}, {18, 3, 0, 1, 17074, 0, 0}, {19, 2, 0, 1, 17075, 0, 0},
                                  {20, 7, 0, 1, 17076, 0, 0}, {21, 5, 0, 1, 17078, 0, 0}, {22, 8, 0, 1, 17079, 0, 0},
                                  {23, 9, 0, 1, 17217, 0, 0}, {24, 6, 0, 1, 17212, 0, 0}, {25, 1, 0, 1, 17299, 0, 0},
                                  {27, 10, 0, 1, 17127, 0, 0}};

constexpr auto kExifRows = MakeExifRows();
constexpr auto kMediaRows = MakeMediaRows();

// Maker-note fields: the labels each maker's decoder gives, in the order it gives them.
constexpr int32_t kCanonNames[] = {35421, 35458, 35388, 35365, 35395, 35404, 35375, 35366, 35457, 35461, 35408,
                                   35427, 35339, 35378, 35490, 35386, 35405, 35383, 35402, 35442, 35357};
constexpr int32_t kCasioNames[] = {35454, 35453, 35397, 35388, 35387, 35435, 35490, 35372, 35461, 35366, 35457, 35358};
constexpr int32_t kOlympusNames[] = {35471, 35415, 35420, 35373, 35470, 35446};
constexpr int32_t kNikonNames[] = {35453, 35363, 35401, 35358, 35490, 35394, 35372, 35384, 35410,
                                   35403, 35395, 35390, 35561, 35409, 35386, 35562, 35366, 35336,
                                   35711, 35425, 35338, 35710, 35563, 35564, 35457};
constexpr int32_t kFujifilmNames[] = {35453, 35461, 35490, 35362, 35481, 35388, 35391, 35420,
                                      35395, 35466, 35447, 35354, 35352, 35396, 35346};
constexpr int32_t kMinoltaNames[] = {35378, 35388, 35490, 35404, 35453, 35524, 35427, 35501, 35032, 35033, 35421, 35372,
                                     35035, 35354, 35502, 35503, 35041, 35504, 35505, 35506, 35507, 35036, 35508, 35509,
                                     35510, 35511, 35512, 35457, 35366, 35461, 35513, 35386, 35408, 35007, 35514, 35515,
                                     35363, 35516, 35517, 35518, 35034, 35519, 35520, 35521, 35395, 35522, 35523};
constexpr int32_t kPentaxNames[] = {35506, 35507, 35453, 35388, 35395, 35339, 35021, 35022, 35408,
                                    35035, 35427, 35116, 35565, 35041, 35457, 35366, 35461};
constexpr int32_t kEpsonNames[] = {35571, 35606, 35573, 35574, 35576, 35577, 35578, 35585, 35586,
                                   35587, 35588, 35589, 35590, 35591, 35592, 35593, 35594, 35595,
                                   35596, 35597, 35598, 35599, 35600, 35601, 35602, 35603};

struct MakerTable {
    int32_t group, nameID, firstField;
    std::span<const int32_t> names;
};
// In field order; the groups are built in the order of kMakerGroupOrder.
constexpr MakerTable kMakerTables[] = {
    {13, 17191, 181, kCanonNames},   {14, 17200, 202, kCasioNames},    {15, 17202, 214, kOlympusNames},
    {16, 17203, 220, kNikonNames},   {17, 17201, 245, kFujifilmNames}, {18, 17224, 260, kMinoltaNames},
    {19, 17225, 307, kPentaxNames},  {20, 17226, 324, kEpsonNames}};

std::vector<SchemeRow> MakeMakerRows(const MakerTable& table) {
    std::vector<SchemeRow> rows;
    for (size_t i = 0; i < table.names.size(); ++i)
        rows.push_back({table.firstField + int32_t(i), table.names[i], 0, 1, 0, 0, 0});
    return rows;
}

const std::vector<std::vector<SchemeRow>>& MakerRows() {
    static const std::vector<std::vector<SchemeRow>> rows = [] {
        std::vector<std::vector<SchemeRow>> all;
        for (const MakerTable& table : kMakerTables) all.push_back(MakeMakerRows(table));
        return all;
    }();
    return rows;
}

struct IndexEntry {
    int32_t key;
    int32_t row;
};

std::span<const SchemeRow> SearchedRows(int32_t scheme) {
    switch (scheme) {
        case kSchemeExif: return kExifRows;
        case kSchemeMedia: return kMediaRows;
        case kSchemeIptc: return std::span(kIptcRows).first(kIptcSearched);
        case kSchemeOwn: return kOwnRows;
        default: return {};
    }
}

// The key indexes, sorted once. Rows without a key (the IPTC date pairs) are left out.
const std::array<std::vector<IndexEntry>, 4>& Indexes() {
    static const std::array<std::vector<IndexEntry>, 4> indexes = [] {
        std::array<std::vector<IndexEntry>, 4> all;
        for (int32_t scheme = 0; scheme < 4; ++scheme) {
            const auto rows = SearchedRows(scheme);
            for (size_t i = 0; i < rows.size(); ++i)
                if (rows[i].key != 0) all[size_t(scheme)].push_back({rows[i].key, int32_t(i)});
            std::sort(all[size_t(scheme)].begin(), all[size_t(scheme)].end(),
                      [](const IndexEntry& a, const IndexEntry& b) { return a.key < b.key; });
        }
        return all;
    }();
    return indexes;
}

constexpr int32_t kEnumeratedTags[] = {274,   531,   34850, 37121, 37383, 37384, 40961, 41488, 41495, 41985,
                                       41986, 41987, 41989, 41990, 41991, 41992, 41993, 41994, 41996, 45086,
                                       61440, 61443, 61444, 61704, 61705, 61710, 61711};

// The group of a scheme-0 group code.
int32_t ExifGroup(int32_t code) {
    switch (code) {
        case 0: return 6;
        case 1: return 7;
        case 2: return 8;
        case 3: return 9;
        case 4: return 10;
        case 6: return 11;
        default: return 12;
    }
}

void NameGroup(CMetadataHandler& handler, int32_t group, int32_t nameID, int32_t parent, int32_t& displayOrder) {
    CMetadataHandler::FieldGroup* g = handler.GetGroup(group);
    g->nameID = nameID;
    g->name = LoadResourceString(nullptr, UINT(nameID));
    g->displayOrder = displayOrder++;
    g->parent = parent;
}

void AddRowField(CMetadataHandler& handler, int32_t group, const SchemeRow& row, uint32_t flags, uint64_t readMask,
                 int32_t tag, int32_t& displayOrder) {
    handler.AddField(group, std::make_unique<MetadataField>(row.field, flags, displayOrder++, MetadataField::kEditText,
                                                            row.readOnly != 0, false, row.nameID,
                                                            row.showWhenEmpty != 0, readMask, tag));
}

}  // namespace

void SortSchemeIndexes() { (void)Indexes(); }

bool FindSchemeRow(int32_t scheme, int32_t key, SchemeRow* row) {
    if (scheme < 0 || scheme > 3) return false;
    const std::vector<IndexEntry>& index = Indexes()[size_t(scheme)];
    auto it = std::lower_bound(index.begin(), index.end(), key,
                               [](const IndexEntry& e, int32_t k) { return e.key < k; });
    if (it == index.end() || it->key != key) return false;
    if (row) *row = SearchedRows(scheme)[size_t(it->row)];
    return true;
}

bool HasSchemeRow(int32_t scheme, int32_t key, SchemeRow* row) { return FindSchemeRow(scheme, key, row); }

bool GetSchemeFieldID(int32_t scheme, int32_t key, int32_t* field) {
    if (field) *field = -1;
    SchemeRow row{};
    if (!FindSchemeRow(scheme, key, &row)) return false;
    if (field) *field = row.field;
    return true;
}

bool GetListOnlyIptcFieldID(int32_t key, int32_t* field) {
    for (const SchemeRow& row : std::span(kIptcRows).subspan(kIptcSearched))
        if (row.key == key) {
            if (field) *field = row.field;
            return true;
        }
    if (field) *field = -1;
    return false;
}

bool IsEnumeratedExifTag(int32_t tag) {
    return std::find(std::begin(kEnumeratedTags), std::end(kEnumeratedTags), tag) != std::end(kEnumeratedTags);
}

std::span<const SchemeRow> GetSchemeRows(int32_t scheme) {
    return scheme == kSchemeIptc ? std::span<const SchemeRow>(kIptcRows) : SearchedRows(scheme);
}

std::span<const SchemeRow> GetMakerNoteRows(int32_t group) {
    if (group < 13 || group > 20) return {};
    return MakerRows()[size_t(group - 13)];
}

void AddMakerNoteFields(CMetadataHandler& handler, int32_t group, int32_t& displayOrder,
                        std::span<const SchemeRow> rows) {
    for (const SchemeRow& row : rows) {
        // Maker rows: field, display name, show-when-empty, read-only.
        const SchemeRow field{row.field, 0, row.showWhenEmpty, row.readOnly, row.key, 0, 0};
        AddRowField(handler, group, field, 6, 0, 0, displayOrder);
    }
}

bool FindMakerNoteField(std::span<const SchemeRow> rows, const std::wstring& label, int32_t* field) {
    // Without the language texts every name is empty; an empty label must not match them all.
    if (label.empty()) return false;
    for (const SchemeRow& row : rows) {
        if (LoadResourceString(nullptr, UINT(row.key)) != label) continue;
        if (field) *field = row.field;
        return true;
    }
    return false;
}

void AddSchemeFields(CMetadataHandler& handler, int32_t& displayOrder) {
    SortSchemeIndexes();
    NameGroup(handler, 4, 17204, 0, displayOrder);
    handler.GetGroup(4)->iconID = 17119;
    for (int32_t g = 6; g <= 20; ++g) handler.GetGroup(4)->children.push_back(g);
    for (int32_t g = 6; g <= 12; ++g) NameGroup(handler, g, 17192 + (g - 6), 4, displayOrder);
    NameGroup(handler, 5, 17205, 0, displayOrder);

    for (const SchemeRow& row : kExifRows)
        AddRowField(handler, ExifGroup(row.group), row, IsEnumeratedExifTag(row.key) ? 2 : 6,
                    row.field == 76 ? 0x4000 : 0, row.key, displayOrder);
    for (const SchemeRow& row : kMediaRows) AddRowField(handler, 5, row, 4, 0, 0, displayOrder);

    for (const MakerTable& table : kMakerTables) {
        NameGroup(handler, table.group, table.nameID, 4, displayOrder);
        AddMakerNoteFields(handler, table.group, displayOrder, GetMakerNoteRows(table.group));
    }

    for (const auto& [id, nameID] : {std::pair{350, 35490}, std::pair{351, 35386}}) {
        auto field = std::make_unique<MetadataField>(id, 6, displayOrder++, MetadataField::kEditText, true, false,
                                                     nameID, false, 0, 0);
        field->SetKind(MetadataField::kText);
        handler.AddField(12, std::move(field));
    }

    NameGroup(handler, 21, 17206, 0, displayOrder);
    for (const SchemeRow& row : kIptcRows) AddRowField(handler, 21, row, 6, 0, row.key, displayOrder);
}
