#include "Catalog/tables/AssetSchema.h"

namespace assetschema {

namespace {

enum : int32_t { I = 0, ID = 1, D = 2, B = 3, T = 4, S = 5, M = 6, L = 8, R = 10, MS = 11 };

// A sub-table column: client id, data type, display string, size, tag and full-text
// marks; a list by display text for single lookups and multi-string lists.
FieldSpec Col(int32_t client, int32_t type, unsigned string, int fieldSet, int32_t size = 0, bool indexed = false,
              bool fullText = false) {
    ListBinding list = (type == L || type == MS) ? kListByText : kNoList;
    return {nullptr, client, type, string, fieldSet, size, indexed, fullText, list};
}

// Maker-note memos: client ids and display strings in step.
void Memos(std::vector<FieldSpec>& out, int32_t firstClient, unsigned firstString, unsigned lastString,
           int fieldSet) {
    for (unsigned s = firstString; s <= lastString; ++s)
        out.push_back(Col(firstClient + int32_t(s - firstString), M, s, fieldSet));
}

std::vector<SubTableSpec> BuildSubTables() {
    std::vector<SubTableSpec> t;
    t.push_back({"AssetExif",
                 {Col(49, M, 22657, 6), Col(50, M, 22658, 6), Col(51, M, 22659, 6), Col(52, M, 22661, 6),
                  Col(54, M, 22515, 7), Col(55, M, 22516, 7), Col(56, L, 22517, 7), Col(57, R, 22518, 7),
                  Col(58, R, 22519, 7), Col(59, L, 22520, 7), Col(60, M, 22521, 7), Col(64, M, 22525, 7),
                  Col(65, M, 22526, 7), Col(66, L, 22527, 7), Col(67, M, 22528, 7), Col(75, M, 22536, 12),
                  Col(90, M, 22551, 12), Col(95, M, 22556, 12), Col(109, L, 22570, 12)}});
    const int img = 8;
    t.push_back({"ExifImage",
                 {Col(53, M, 22514, img),  Col(62, M, 22523, img),  Col(63, M, 22524, img),
                  Col(68, M, 22529, img),  Col(69, R, 22530, img),  Col(70, R, 22531, img),
                  Col(71, L, 22532, img),  Col(72, M, 22533, img),  Col(73, I, 22534, img),
                  Col(74, M, 22535, img),  Col(61, T, 22522, img, 0, true), Col(77, T, 22538, img, 0, true),
                  Col(78, S, 22539, img, 5), Col(79, R, 22540, img), Col(80, R, 22541, img),
                  Col(81, R, 22542, img, 8), Col(82, R, 22543, img), Col(83, R, 22544, img, 8),
                  Col(84, R, 22545, img, 8), Col(85, R, 22546, img), Col(86, L, 22547, img),
                  Col(87, L, 22548, img),  Col(88, L, 22549, img),  Col(89, R, 22550, img),
                  Col(91, M, 22552, img),  Col(92, M, 22553, img),  Col(93, M, 22554, img),
                  Col(94, M, 22555, img),  Col(96, L, 22557, img),  Col(97, I, 22558, img),
                  Col(98, I, 22559, img),  Col(99, M, 22560, img),  Col(100, I, 22561, img),
                  Col(101, R, 22562, img), Col(102, M, 22563, img), Col(103, R, 22564, img, 8),
                  Col(104, R, 22565, img, 8), Col(105, L, 22566, img), Col(106, M, 22567, img),
                  Col(107, R, 22568, img), Col(108, L, 22569, img), Col(110, L, 22571, img),
                  Col(111, M, 22572, img), Col(112, M, 22573, img), Col(113, L, 22574, img),
                  Col(114, L, 22575, img), Col(115, L, 22576, img), Col(116, R, 22577, img),
                  Col(117, I, 22578, img), Col(118, L, 22579, img), Col(119, L, 22580, img),
                  Col(120, L, 22581, img), Col(121, L, 22582, img), Col(122, L, 22583, img),
                  Col(123, M, 22584, img), Col(124, L, 22585, img), Col(125, M, 22586, img)}});
    const int gps = 9;
    SubTableSpec gpsTable{"ExifGPS", {}};
    // GPS: memo, lookup and rational kinds by client id.
    const int32_t gpsTypes[] = {M, L, M, L, M, L, R, M, M, L, L, R, L, R, L, R, L, R, M, L, M, L, M, L, R, L, R, M, M, M, M};
    for (int i = 0; i < 31; ++i) gpsTable.fields.push_back(Col(126 + i, gpsTypes[i], 22587u + unsigned(i), gps));
    t.push_back(std::move(gpsTable));
    SubTableSpec media{"AssetMedia", {}};
    media.fields.push_back(Col(157, L, 22656, 5));
    media.fields.back().list = kMediaTypeList;
    for (int i = 0; i < 23; ++i) {
        int32_t client = 158 + i;
        int32_t type = (client <= 167 || client == 170) ? M : I;
        media.fields.push_back(Col(client, type, 22662u + unsigned(i), 5));
    }
    t.push_back(std::move(media));
    SubTableSpec canon{"MakerCanon", {}}, casio{"MakerCasio", {}}, olympus{"MakerOlympus", {}},
        nikon{"MakerNikon", {}}, fuji{"MakerFuji", {}}, minolta{"MakerMinolta", {}}, pentax{"MakerPentax", {}},
        epson{"MakerEpson", {}};
    Memos(canon.fields, 181, 22685, 22705, 13);
    Memos(casio.fields, 202, 22706, 22717, 14);
    Memos(olympus.fields, 214, 22718, 22723, 15);
    Memos(nikon.fields, 220, 22724, 22731, 16);
    Memos(nikon.fields, 228, 22754, 22761, 16);
    Memos(nikon.fields, 236, 24008, 24014, 16);
    nikon.fields.push_back({"NMCOLORSPC", 243, M, 24075, 16, 0, false, false, kNoList});
    nikon.fields.push_back({"NMLENSTYPE", 244, M, 24076, 16, 0, false, false, kNoList});
    Memos(fuji.fields, 245, 22732, 22746, 17);
    Memos(minolta.fields, 260, 22961, 22999, 18);
    Memos(minolta.fields, 299, 24000, 24007, 18);
    Memos(pentax.fields, 307, 24022, 24038, 19);
    Memos(epson.fields, 324, 24049, 24074, 20);
    for (SubTableSpec* s : {&canon, &casio, &olympus, &nikon, &fuji, &minolta, &pentax, &epson})
        t.push_back(std::move(*s));
    const int iptc = 21;
    t.push_back({"AssetIPTC",
                 {Col(352, M, 22763, iptc),        Col(353, S, 22764, iptc, 32),      Col(354, L, 22765, iptc),
                  Col(355, L, 22766, iptc),        Col(356, MS, 22767, iptc),         Col(357, S, 22768, iptc, 16),
                  Col(358, MS, 22769, iptc, 0, false, true), Col(359, T, 22770, iptc),
                  Col(360, M, 22771, iptc, 0, false, true),  Col(361, T, 22772, iptc),
                  Col(362, S, 22773, iptc, 16),    Col(363, L, 22774, iptc),
                  Col(364, MS, 22775, iptc, 0, false, true), Col(365, MS, 22776, iptc),
                  Col(366, M, 22777, iptc),        Col(367, S, 22778, iptc, 16),      Col(368, M, 22779, iptc),
                  Col(369, S, 22780, iptc, 2),     Col(370, M, 22781, iptc),          Col(371, M, 22782, iptc),
                  Col(372, M, 22783, iptc, 0, false, true),  Col(373, M, 22784, iptc),
                  Col(374, M, 22785, iptc),        Col(375, M, 22786, iptc),
                  Col(376, M, 22788, iptc, 0, false, true),  Col(377, MS, 22787, iptc)}});
    return t;
}

}  // namespace

const char* const kFieldSetTitles[22] = {
    "",
    "File Properties",
    "Vyk Database Info",
    "Image Attributes",
    "General Exif Data",
    "Multimedia Attributes",
    "Exif File Info",
    "Exif Camera Info",
    "Exif Image Info",
    "Exif GPS Info",
    "Exif Thumbnail Info",
    "Exif Maker Notes",
    "Exif Unknown",
    "Exif Canon Maker Notes",
    "Exif Casio Maker Notes",
    "Exif Olympus Maker Notes",
    "Exif Nikon Maker Notes",
    "Exif Fuji Maker Notes",
    "Exif Minolta Maker Notes",
    "Exif Pentax Maker Notes",
    "Exif Epson Maker Notes",
    "IPTC",
};

const std::vector<FieldSpec>& AssetColumns() {
    static const std::vector<FieldSpec> columns = {
        {"FOLDER_ID", 0, ID, 22628, 0, 8, false, false, kNoList, "F_ID_TAG"},
        {"FILE_TP_ID", 1, ID, 22629, 0, 8, false, false, kNoList, "FTYPID_TAG"},
        {"SIZE", 8, D, 22636, 1, 0, false, false, kNoList},
        {"WIDTH", 44, I, 22638, 3, 0, false, false, kNoList},
        {"HEIGHT", 41, I, 22637, 3, 0, false, false, kNoList},
        {"BPP", 39, I, 22639, 3, 0, false, false, kNoList},
        {"IMAGE_TYPE", 43, L, 22655, 3, 0, true, false, kImageTypeList},
        {"NUM_PAGES", 42, I, 22640, 3, 0, false, false, kNoList},
        {"ISREADONLY", 13, B, 22641, 1, 0, false, false, kNoList},
        {"ISHIDDEN", 14, B, 22642, 1, 0, false, false, kNoList},
        {"HASASAUDIO", 15, B, 22653, 1, 0, false, false, kNoList},
        {"HASEMCPROF", 16, B, 22660, 1, 0, false, false, kNoList},
        {"HASEXIFSCN", 0, B, 22750, 0, 0, false, false, kNoList},
        {"SORT_ORDER", 2, I, 22631, 2, 0, true, false, kNoList},
        {"CAPTION", 19, M, 22643, 2, 0, false, true, kNoList},
        {"RATING", 21, I, 22646, 2, 0, true, false, kRatingList},
        {"NOTES", 20, M, 22644, 2, 0, false, true, kNoList},
        {"AUTHOR", 17, M, 22645, 2, 0, false, true, kNoList},
        {"FTMODIFIED", 10, T, 22647, 1, 0, true, false, kNoList},
        {"FTCREATED", 11, T, 22650, 1, 0, true, false, kNoList},
        {"FTACCESSED", 12, T, 22651, 1, 0, true, false, kNoList},
        {"VYKDATE", 18, T, 22648, 2, 0, true, false, kNoList},
        {"EXIFDATE", 76, T, 22649, 8, 0, true, false, kNoList},
        {"LMTSCNCMPL", 0, T, 22747, 0, 0, false, false, kNoList},
        {"RECCREDATE", 0, T, 22753, 0, 0, true, false, kNoList},
        {"CRC", 3, I, 22630, 2, 0, false, false, kNoList},
        {"ATTRS", 40, I, 22652, 3, 0, false, false, kNoList},
        {"KEYWORDS", kKeywordsClientID, MS, 22654, 2, 0, false, true, kKeywordList},
        {"RPP", 25, M, 22958, 0, 0, false, false, kNoList},
        {"RAWDATE", 29, T, 22959, 0, 0, false, false, kNoList},
        {"RPPUSED", 30, B, 22960, 0, 0, false, false, kNoList},
        {"ISTHMBROT", 31, B, 24039, 0, 0, false, false, kNoList},
    };
    return columns;
}

const FieldSpec& TaggedColumn() {
    static const FieldSpec tagged{"TAGGED", 24, B, 24015, 2, 0, false, false, kNoList, "TAGGEDTAG",
                                  "TAGGED>0 .AND. .NOT. DELETED()"};
    return tagged;
}

const std::vector<FieldSpec>& ReservedColumns() {
    static const std::vector<FieldSpec> columns = {
        {"RSVDBOOL1", 32, B, 24040, 0, 0, false, false, kNoList}, {"RSVDBOOL2", 33, B, 24041, 0, 0, false, false, kNoList},
        {"RSVDBOOL3", 34, B, 24042, 0, 0, false, false, kNoList}, {"RSVDMEMO1", 35, M, 24043, 0, 0, false, false, kNoList},
        {"RSVDINT1", 36, I, 24044, 0, 0, false, false, kNoList},  {"RSVDINT2", 37, I, 24045, 0, 0, false, false, kNoList},
        {"RSVDINT3", 38, I, 24046, 0, 0, false, false, kNoList},
    };
    return columns;
}

const std::vector<FieldSpec>& StateColumns() {
    static const std::vector<FieldSpec> columns = {
        {"VYKDBUPOFF", 26, B, 24090, 0, 0, false, false, kNoList, "DBUPOFFTAG", ".NOT. DELETED()"},
        {"HASVYKDBSC", 0, B, 24091, 0, 0, false, false, kNoList, "HASDBSCTAG", ".NOT. DELETED()"},
        {"IMGEDITED", 27, B, 24047, 0, 0, false, false, kNoList},
        {"DEVELOPED", 28, B, 24048, 0, 0, false, false, kNoList},
        {"VYKONLINE", 0, B, 24092, 0, 0, false, false, kNoList, "ONLINE_TAG", "VYKONLINE = 0"},
    };
    return columns;
}

const std::vector<SubTableSpec>& SubTables() {
    static const std::vector<SubTableSpec> tables = BuildSubTables();
    return tables;
}

namespace {

// Value strings first..first+count-1 in key order.
std::vector<unsigned> Range(unsigned first, unsigned count) {
    std::vector<unsigned> v;
    for (unsigned i = 0; i < count; ++i) v.push_back(first + i);
    return v;
}

}  // namespace

const std::vector<DefaultList>& DefaultLists() {
    static const std::vector<DefaultList> lists = {
        {22517, {"1", "2", "3", "4", "5", "6", "7", "8"}, Range(22789, 8)},
        {22520, {"2", "3"}, Range(22797, 2)},
        {22527, {"1", "2"}, Range(22799, 2)},
        {22532, {"0", "1", "2", "3", "4", "5", "6", "7", "8"}, Range(22801, 9)},
        {22547, {"0", "1", "2", "3", "4", "5", "6", "255"}, Range(22919, 8)},
        {22548,
         {"0", "1", "2", "3", "4", "9", "10", "11", "12", "13", "14", "15", "17", "18", "19", "20", "21", "22", "23",
          "24", "255"},
         Range(22810, 21)},
        {22549,
         {"0", "1", "5", "7", "13", "15", "16", "24", "25", "29", "31", "32", "65", "69", "71", "73", "77", "79", "89",
          "93", "95"},
         Range(22831, 21)},
        {22557, {"1", "2", "65535"}, {22852, 24089, 22853}},
        {22566, {"2"}, {22854}},
        {22569, {"1", "2", "3", "4", "5", "7", "8"}, Range(22855, 7)},
        {22570, {"3"}, {22862}},
        {22571, {"1"}, {22863}},
        {22574, {"0", "1"}, Range(22864, 2)},
        {22575, {"0", "1", "2"}, Range(22866, 3)},
        {22576, {"0", "1"}, Range(22869, 2)},
        {22579, {"0", "1", "2", "3"}, Range(22871, 4)},
        {22580, {"0", "1", "2", "3", "4"}, Range(22875, 5)},
        {22581, {"0", "1", "2"}, Range(22880, 3)},
        {22582, {"0", "1", "2"}, Range(22883, 3)},
        {22583, {"0", "1", "2"}, Range(22886, 3)},
        {22585, {"0", "1", "2", "3"}, Range(22889, 4)},
        {22588, {"N", "S"}, Range(22893, 2)},
        {22590, {"E", "W"}, Range(22895, 2)},
        {22592, {"0", "1"}, Range(22897, 2)},
        {22596, {"A", "V"}, Range(22899, 2)},
        {22597, {"2", "3"}, Range(22901, 2)},
        {22599, {"K", "M", "N"}, Range(22903, 3)},
        {22601, {"T", "M"}, Range(22906, 2)},
        {22603, {"T", "M"}, Range(22908, 2)},
        {22606, {"N", "S"}, Range(22910, 2)},
        {22608, {"E", "W"}, Range(22912, 2)},
        {22610, {"T", "M"}, Range(22914, 2)},
        {22612, {"K", "M", "N"}, Range(22916, 3)},
        {22765, {"1", "2", "3", "4", "5", "6", "7", "8"}, Range(22928, 8)},
        {22766,
         {"ACE", "CLJ", "DIS", "FIN", "EDU", "ENV", "HTH", "HUM", "LAB", "LIF", "POL", "REL", "SCI", "SOI", "SPO", "WAR",
          "WEA"},
         Range(22936, 17)},
        {22774, {"a", "p", "b"}, Range(22953, 3)},
    };
    return lists;
}

}  // namespace assetschema
