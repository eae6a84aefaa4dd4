/*
 * Chains and hand-made byte blocks go through md::WriteIptcBlock and md::ReadIptcBlock here, and
 * the results are compared as texts, as raw bytes and as exiftool's answer. Dataset builds the
 * input bytes, DatasetOrder lists what a written block holds, and ExiftoolRead gives a second
 * opinion that shares no reader with the code under test. A chain, whether made by hand or read
 * from bytes, is handed to md::FreeIptcChain by the test that obtained it. The last test covers
 * the Photoshop resource block that carries the IPTC bytes inside a JPEG.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "Metadata/IptcBlock.h"
#include "PlugInABI/PlugInCommon.h"

namespace IptcBlockTests_cpp {
namespace {
namespace {

// Builds one dataset in the short form: marker, record, dataset, then the length as two bytes,
// high byte first. Dataset(2, 5, "Title") gives 1C 02 05 00 05 and the five letters. Values must
// stay below 32768 bytes, because the top bit of the length announces the extended form.
std::vector<uint8_t> Dataset(uint8_t record, uint8_t dataset, const std::string& value) {
    std::vector<uint8_t> b(5 + value.size());
    b[0] = 0x1C;
    b[1] = record;
    b[2] = dataset;
    b[3] = uint8_t(value.size() >> 8);
    b[4] = uint8_t(value.size());
    std::copy(value.begin(), value.end(), b.begin() + 5);
    return b;
}

// What exiftool, an independent reader, makes of an IPTC block: the block is wrapped in the
// Photoshop segment of a JPEG that holds nothing else, and the answer is exiftool's tag lines
// ("-City=Zürich") followed by its warnings about the IPTC data.
std::vector<std::string> ExiftoolRead(const std::vector<uint8_t>& iptc) {
    // With no source block, the Photoshop resources are built from nothing around the IPTC bytes.
    const std::vector<uint8_t> resources = md::ReplaceIptcInPhotoshop(nullptr, 0, iptc);
    // Start of image, then an APP13 segment. A JPEG segment length counts its own two bytes but
    // not the marker, hence the + 2; the resources can therefore be at most 65533 bytes long.
    std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xED, uint8_t((resources.size() + 2) >> 8),
                                 uint8_t(resources.size() + 2)};
    jpeg.insert(jpeg.end(), resources.begin(), resources.end());
    jpeg.insert(jpeg.end(), {0xFF, 0xD9});
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char dir[] = "/tmp/lumvue-iptc-XXXXXX";
    if (!mkdtemp(dir)) return {"no temporary folder"};
    const std::string path = std::string(dir) + "/iptc.jpg";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before exiftool opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
    std::vector<std::string> lines;
    // Error output is merged into the lines, so a complaint from the tool shows up in the
    // comparison instead of getting lost.
    if (FILE* p = popen(("exiftool -args -IPTC:all -validate -warning -a " + path + " 2>&1").c_str(), "r")) {
        char line[4096];
        while (std::fgets(line, sizeof line, p)) {
            std::string text(line);
            if (!text.empty() && text.back() == '\n') text.pop_back();
            if (text.rfind("-Validate=", 0) == 0) continue;
            if (text.rfind("-Warning=", 0) == 0 && text.find("IPTC") == std::string::npos) continue;  // the bare JPEG
            lines.push_back(text);
        }
        // A failed run becomes a line of its own, so a missing exiftool makes the comparisons fail
        // with a readable reason.
        if (pclose(p) != 0) lines.push_back("exiftool failed (scripts/bootstrap installs it)");
    }
    std::filesystem::remove_all(dir);
    return lines;
}

// (record, dataset) of each dataset of an IIM block, in order.
std::vector<std::pair<int, int>> DatasetOrder(const std::vector<uint8_t>& b) {
    std::vector<std::pair<int, int>> order;
    // Steps from header to header by 5 plus the length and stops at the first byte that is no
    // marker or when fewer than 5 bytes are left. It reads short lengths alone, so it suits blocks
    // of small values: a "Title" dataset moves it on by 10.
    for (size_t at = 0; at + 5 <= b.size() && b[at] == 0x1C; at += 5 + size_t(b[at + 3] << 8 | b[at + 4]))
        order.emplace_back(b[at + 1], b[at + 2]);
    return order;
}

TEST(IptcBlock, DatasetsRoundTripWithRepeatsAndLongValues) {
    const char* keywords[] = {"sea", "sky", "boat"};
    // 40000 is 0x9C40, which has the top bit set and so cannot be a short length; this caption
    // forces the writer and the reader through the extended form.
    const std::string longCaption(40000, 'c');
    const char* caption = longCaption.c_str();
    const char* city = "Zürich";
    // Three texts under one key make one record with count 3; in the block they become three
    // datasets, which the reader has to gather into one record again.
    IptcRawRecord* chain = md::NewIptcRecord(md::IptcKey(2, 25), keywords, 3);
    chain->next = md::NewIptcRecord(md::IptcKey(2, 120), &caption, 1);
    chain->next->next = md::NewIptcRecord(md::IptcKey(2, 90), &city, 1);

    const std::vector<uint8_t> bytes = md::WriteIptcBlock(chain);
    IptcRawRecord* back = nullptr;
    ASSERT_EQ(md::ReadIptcBlock(bytes.data(), bytes.size(), &back), PI_OK);
    const IptcRawRecord* k = md::FindIptcRecord(back, md::IptcKey(2, 25));
    // The assertions stop the test before a null record or a missing text would be dereferenced
    // below.
    ASSERT_NE(k, nullptr);
    ASSERT_EQ(k->count, 3);
    EXPECT_STREQ(md::IptcText(*k, 2), "boat");
    const IptcRawRecord* c = md::FindIptcRecord(back, md::IptcKey(2, 120));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(std::string(md::IptcText(*c, 0)), longCaption);
    EXPECT_STREQ(md::IptcText(*md::FindIptcRecord(back, md::IptcKey(2, 90)), 0), city);
    EXPECT_EQ(md::FindIptcRecord(back, md::IptcKey(1, 90)), nullptr);  // the character set is structure
    md::FreeIptcChain(back);
    md::FreeIptcChain(chain);
}

// A key holds the dataset number above the record number: 2:5 is 0x50002 and 1:30 is 0x1E0001.
// Sorting by key would put 2:5 before 1:30, so the writer has to order by record first and by
// dataset second, whatever the order of the chain.
TEST(IptcBlock, RecordsThenDatasetsInAscendingOrderAsExiftoolReadsThem) {
    // Keys whose numeric order interleaves the records: 1:30, 2:5, 2:25, 1:100, 2:90.
    const char* keywords[] = {"sea", "sky"};
    const char* city = "Z\xC3\xBCrich";
    const char* uno = "urn:lumvue:0001";
    const char* service = "svc";
    const char* title = "Title";
    IptcRawRecord* chain = md::NewIptcRecord(md::IptcKey(2, 90), &city, 1);
    chain->next = md::NewIptcRecord(md::IptcKey(1, 100), &uno, 1);
    chain->next->next = md::NewIptcRecord(md::IptcKey(2, 25), keywords, 2);
    chain->next->next->next = md::NewIptcRecord(md::IptcKey(1, 30), &service, 1);
    chain->next->next->next->next = md::NewIptcRecord(md::IptcKey(2, 5), &title, 1);
    const std::vector<uint8_t> bytes = md::WriteIptcBlock(chain);
    md::FreeIptcChain(chain);

    // Five chain records become seven datasets: the keywords take two, in their original order,
    // and the writer adds 1:90 between 1:30 and 1:100.
    const std::vector<std::pair<int, int>> order = {{1, 30}, {1, 90}, {1, 100}, {2, 5}, {2, 25}, {2, 25}, {2, 90}};
    EXPECT_EQ(DatasetOrder(bytes), order);
    // Six lines for seven datasets, since exiftool joins the repeated keywords into one. Any
    // warning about the IPTC data would be an extra line and fail the comparison.
    const std::vector<std::string> expected = {
        "-ServiceIdentifier=svc", "-CodedCharacterSet=UTF8",       "-UniqueObjectName=urn:lumvue:0001",
        "-ObjectName=Title",      "-Keywords=sea, sky",            "-City=Z\xC3\xBCrich"};
    EXPECT_EQ(ExiftoolRead(bytes), expected);

    // A chain of record 2 alone still opens with the character set.
    const IptcRawRecord* only = md::NewIptcRecord(md::IptcKey(2, 5), &title, 1);
    EXPECT_EQ(DatasetOrder(md::WriteIptcBlock(only)), (std::vector<std::pair<int, int>>{{1, 90}, {2, 5}}));
    md::FreeIptcChain(const_cast<IptcRawRecord*>(only));
}

TEST(IptcBlock, LegacyTextIsReadAsWindows1252AndWrittenAsUtf8) {
    // No 1:90: the texts are Windows-1252, as exiftool also takes them.
    std::vector<uint8_t> legacy;
    // The literal is split after \x93 because C, a and f are hex digits and would be taken into
    // the escape. The bytes 0x93, 0x94 and 0x80 are curly quotes and the euro sign in Windows-1252
    // but control codes in Latin-1, so they tell the two apart.
    for (const auto& d : {Dataset(2, 5, "Title"), Dataset(2, 90, "Z\xFCrich"), Dataset(2, 120, "\x93" "Caf\xE9\x94 \x80 5")})
        legacy.insert(legacy.end(), d.begin(), d.end());
    const std::vector<std::string> legacyLines = ExiftoolRead(legacy);
    ASSERT_EQ(legacyLines, (std::vector<std::string>{"-ObjectName=Title", "-City=Z\xC3\xBCrich",
                                                     "-Caption-Abstract=\xE2\x80\x9C" "Caf\xC3\xA9\xE2\x80\x9D \xE2\x82\xAC 5"}));

    IptcRawRecord* chain = nullptr;
    ASSERT_EQ(md::ReadIptcBlock(legacy.data(), legacy.size(), &chain), PI_OK);
    EXPECT_STREQ(md::IptcText(*md::FindIptcRecord(chain, md::IptcKey(2, 90)), 0), "Z\xC3\xBCrich");
    const std::vector<uint8_t> rewritten = md::WriteIptcBlock(chain);
    md::FreeIptcChain(chain);
    std::vector<std::string> expected = legacyLines;
    // Rewriting may add the character set line and nothing else; it comes first because record 1
    // precedes record 2.
    expected.insert(expected.begin(), "-CodedCharacterSet=UTF8");
    EXPECT_EQ(ExiftoolRead(rewritten), expected);

    // Text that is valid UTF-8 stays as it is without 1:90; with 1:90 saying UTF-8 nothing is
    // decoded again; another character set is legacy.
    const struct {
        const char* name;
        // Value of the 1:90 dataset; an empty string means the block is built without one.
        std::string characterSet;
        std::string stored;
        std::string read;
    } rows[] = {{"utf-8 without 1:90", "", "M\xC3\xBCnchen", "M\xC3\xBCnchen"},
                {"utf-8 announced", "\x1B%G", "M\xC3\xBCnchen", "M\xC3\xBCnchen"},
                {"latin-1 announced", "\x1B-A", "M\xFCnchen", "M\xC3\xBCnchen"}};
    for (const auto& r : rows) {
        std::vector<uint8_t> block;
        if (!r.characterSet.empty()) block = Dataset(1, 90, r.characterSet);
        const std::vector<uint8_t> city = Dataset(2, 90, r.stored);
        block.insert(block.end(), city.begin(), city.end());
        IptcRawRecord* read = nullptr;
        ASSERT_EQ(md::ReadIptcBlock(block.data(), block.size(), &read), PI_OK) << r.name;
        ASSERT_NE(md::FindIptcRecord(read, md::IptcKey(2, 90)), nullptr) << r.name;
        // One side is a std::string, so this compares the characters and not the pointers.
        EXPECT_EQ(md::IptcText(*md::FindIptcRecord(read, md::IptcKey(2, 90)), 0), r.read) << r.name;
        md::FreeIptcChain(read);
    }
}

// Damage after a readable start is not an error: the reader returns PI_OK with what came before.
// PI_E_CORRUPT is for input that does not even begin with a marker, so the last row gives PI_OK
// with no records.
TEST(IptcBlock, BadBytesStopAtTheFirstDatasetThatDoesNotFit) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t code;
        int records;
    };
    // In the third row 0x7F 0xFF claims 32767 bytes where one is left. In the fourth, 0x80 9 says
    // that the length itself takes 9 bytes. In the last, four length bytes give 0x7F000000, about
    // 2.1 billion, with a single byte following, so the length must be checked before anything is
    // allocated or copied.
    const std::vector<Case> cases = {
        {"empty", {}, PI_E_CORRUPT, 0},
        {"no marker", {0x1D, 2, 5, 0, 1, 'a'}, PI_E_CORRUPT, 0},
        {"length past the end", {0x1C, 2, 5, 0, 1, 'a', 0x1C, 2, 120, 0x7F, 0xFF, 'b'}, PI_OK, 1},
        {"extended length of 9 bytes", {0x1C, 2, 5, 0, 1, 'a', 0x1C, 2, 120, 0x80, 9, 0, 0, 0}, PI_OK, 1},
        {"extended length past the end", {0x1C, 2, 120, 0x80, 4, 0x7F, 0, 0, 0, 'x'}, PI_OK, 0},
    };
    for (const Case& c : cases) {
        IptcRawRecord* chain = nullptr;
        EXPECT_EQ(md::ReadIptcBlock(c.bytes.data(), c.bytes.size(), &chain), c.code) << c.name;
        int n = 0;
        for (const IptcRawRecord* r = chain; r; r = r->next) ++n;
        EXPECT_EQ(n, c.records) << c.name;
        // What was read is written and read again unchanged.
        const std::vector<uint8_t> again = md::WriteIptcBlock(chain);
        IptcRawRecord* back = nullptr;
        // Without records there is nothing to write, and the result must read back as corrupt,
        // like the empty row, even where the first read returned PI_OK.
        EXPECT_EQ(md::ReadIptcBlock(again.data(), again.size(), &back), chain ? PI_OK : PI_E_CORRUPT) << c.name;
        int m = 0;
        for (const IptcRawRecord* r = back; r; r = r->next, ++m) {
            // Looked up by key and not by position, because the writer sorts and the chain may be
            // in another order.
            const IptcRawRecord* original = md::FindIptcRecord(chain, r->key);
            ASSERT_NE(original, nullptr) << c.name;
            ASSERT_EQ(r->count, original->count) << c.name;
            for (int32_t i = 0; i < r->count; ++i) EXPECT_STREQ(md::IptcText(*r, i), md::IptcText(*original, i)) << c.name;
        }
        EXPECT_EQ(m, n) << c.name;
        // Both pointers are null in the rows without records, so FreeIptcChain has to accept null.
        md::FreeIptcChain(back);
        md::FreeIptcChain(chain);
    }
}

TEST(IptcBlock, BinaryNumbersKeepTheirValues) {
    // Record versions, file format and version, preview format: 2-byte numbers, not texts.
    std::vector<uint8_t> block;
    // The explicit length 2 is needed because the values begin with a zero byte, which would end a
    // plain C string. The datasets are listed in the writer's order with 1:90 in place, which is
    // what allows the byte comparison below.
    for (const auto& d : {Dataset(1, 0, std::string("\0\4", 2)), Dataset(1, 20, std::string("\0\1", 2)),
                          Dataset(1, 22, std::string("\0\2", 2)), Dataset(1, 90, "\x1B%G"),
                          Dataset(2, 0, std::string("\0\4", 2)), Dataset(2, 5, "Title"),
                          Dataset(2, 200, std::string("\0\x0B", 2))})
        block.insert(block.end(), d.begin(), d.end());
    const std::vector<std::string> original = ExiftoolRead(block);
    // Seven datasets and seven lines, so exiftool had no warning to add; it also guards the
    // indexing that follows.
    ASSERT_EQ(original.size(), 7u);
    EXPECT_EQ(original[0], "-EnvelopeRecordVersion=4");
    EXPECT_EQ(original[4], "-ApplicationRecordVersion=4");

    IptcRawRecord* chain = nullptr;
    ASSERT_EQ(md::ReadIptcBlock(block.data(), block.size(), &chain), PI_OK);
    // In the chain the number is decimal text: 00 04 becomes "4" and 00 0B becomes "11". The
    // writer has to turn it back into two bytes, or the block would change.
    EXPECT_STREQ(md::IptcText(*md::FindIptcRecord(chain, md::IptcKey(2, 0)), 0), "4");
    EXPECT_STREQ(md::IptcText(*md::FindIptcRecord(chain, md::IptcKey(2, 200)), 0), "11");
    const std::vector<uint8_t> rewritten = md::WriteIptcBlock(chain);
    md::FreeIptcChain(chain);
    EXPECT_EQ(rewritten, block);
    EXPECT_EQ(ExiftoolRead(rewritten), original);
}

TEST(IptcBlock, CutBlocksGiveTheWholeDatasetsBeforeTheCut) {
    std::vector<uint8_t> whole;
    const std::vector<uint8_t> parts[] = {Dataset(1, 90, "\x1B%G"), Dataset(2, 5, "Title"), Dataset(2, 25, "sea"),
                                          {0x1C, 2, 120, 0x80, 0x02, 0x00, 0x04, 'l', 'o', 'n', 'g'}};
    // End offset of each dataset: 8, 18, 26 and 37.
    std::vector<size_t> ends;
    for (const auto& p : parts) {
        whole.insert(whole.end(), p.begin(), p.end());
        ends.push_back(whole.size());
    }
    // Starts at 5, the size of one complete header; sizes 5 to 7 are accepted but hold no whole
    // dataset.
    for (size_t size = 5; size <= whole.size(); ++size) {
        IptcRawRecord* chain = nullptr;
        ASSERT_EQ(md::ReadIptcBlock(whole.data(), size, &chain), PI_OK) << size;
        size_t datasets = size >= ends[0];  // 1:90 stays out of the chain
        for (const IptcRawRecord* r = chain; r; r = r->next) datasets += size_t(r->count);
        // upper_bound counts the ends that are not beyond the cut. At size 20 these are 8 and 18,
        // so 2 are expected: 1:90, counted by hand above, and the title. A cut exactly on an end
        // counts that dataset as whole.
        EXPECT_EQ(datasets, size_t(std::upper_bound(ends.begin(), ends.end(), size) - ends.begin())) << size;
        if (size == whole.size()) {  // the extended length was read
            EXPECT_STREQ(md::IptcText(*md::FindIptcRecord(chain, md::IptcKey(2, 120)), 0), "long");
        }
        md::FreeIptcChain(chain);
    }
}

TEST(IptcBlock, PhotoshopBlockKeepsOtherResources) {
    // A block with a resolution resource (0x03ED) and an old IPTC resource.
    std::vector<uint8_t> block = {'P', 'h', 'o', 't', 'o', 's', 'h', 'o', 'p', ' ', '3', '.', '0', 0};
    // Layout of a resource: 8BIM, a two-byte id, an empty name in two bytes, a four-byte size,
    // then the data padded to an even length. The size here is 3, and the final 0 is padding.
    const std::vector<uint8_t> res = {'8', 'B', 'I', 'M', 0x03, 0xED, 0, 0, 0, 0, 0, 3, 1, 2, 3, 0};
    const std::vector<uint8_t> old = {'8', 'B', 'I', 'M', 0x04, 0x04, 0, 0, 0, 0, 0, 6, 0x1C, 2, 5, 0, 1, 'a'};
    block.insert(block.end(), res.begin(), res.end());
    block.insert(block.end(), old.begin(), old.end());

    // Seven bytes, an odd number, so the new resource needs a pad byte that must not be counted in
    // the length found below.
    const std::vector<uint8_t> iptc = {0x1C, 2, 5, 0, 2, 'n', 'w'};
    const std::vector<uint8_t> out = md::ReplaceIptcInPhotoshop(block.data(), block.size(), iptc);
    size_t length = 0;
    const uint8_t* found = md::FindIptcInPhotoshop(out.data(), out.size(), &length);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(found, found + length), iptc);
    EXPECT_NE(std::search(out.begin(), out.end(), res.begin(), res.end()), out.end());

    // Empty IPTC data removes the resource. Finding none afterwards also shows that the old one
    // was replaced and not left behind the new one.
    const std::vector<uint8_t> removed = md::ReplaceIptcInPhotoshop(out.data(), out.size(), {});
    EXPECT_EQ(md::FindIptcInPhotoshop(removed.data(), removed.size(), &length), nullptr);
}

}  // namespace
}  // namespace
}  // namespace IptcBlockTests_cpp
