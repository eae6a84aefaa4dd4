/*
 * Checks that CDiscContent reads and writes disc content files, using images built in memory at
 * fixed byte offsets. Header and Entry lay out the content file, Folders lays out the separate
 * folder file, and Load hands both to the loader. Since the count fields are passed apart from the
 * data, a test can make the two disagree and see how the loader copes. Later tests save to a
 * temporary folder and load again, run the folder selection functions over the small tree in
 * kTree, and decode packed bitmaps. In the selection functions order matters: the marks must be
 * set before a deselected folder is looked up.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "Catalog/util/MappedRecordFile.h"
#include "Data/DiscContent.h"

namespace DiscContentTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Builds files byte by byte at the offsets the format names, without our structures.
struct Bytes {
    std::vector<uint8_t> b;
    // Writes the low byte first, whatever the host's byte order: At(8, 11228) stores DC 2B 00 00.
    // The buffer grows with zeros when the value lies past its end and is otherwise overwritten in
    // place, which is how the tests damage a finished file.
    void At(size_t offset, uint32_t v, int size = 4) {
        if (b.size() < offset + size) b.resize(offset + size);
        for (int i = 0; i < size; ++i) b[offset + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    // Writes neither a length nor a terminator, so a text ends where the zeros around it begin.
    void Text16At(size_t offset, const std::u16string& s) {
        for (size_t i = 0; i < s.size(); ++i) At(offset + 2 * i, s[i], 2);
    }
    void Put(uint32_t v, int size = 4) { At(b.size(), v, size); }
    void PutRaw(const void* p, size_t n) {
        auto* q = static_cast<const uint8_t*>(p);
        for (size_t i = 0; i < n; ++i) b.push_back(q[i]);
    }
    // The prefix counts bytes, not characters: "ab" becomes 04 00 61 00 62 00, and an empty text
    // is just two zero bytes.
    void PutText(const std::u16string& s) {
        Put(static_cast<uint32_t>(2 * s.size()), 2);
        for (char16_t c : s) Put(c, 2);
    }
};

Bytes Header(uint32_t kind, uint32_t count) {
    Bytes h;
    // The full size comes first so that fields not set below read as zero and the texts written
    // into them are terminated.
    h.b.resize(11228);
    std::memcpy(h.b.data(), kDiscContentSignature, 8);
    h.At(8, 11228);
    h.At(12, 1);
    h.At(16, kind);
    h.At(20, 0x0012ABCD);
    h.Text16At(24, u"HOLIDAY");
    h.Text16At(48, u"0012-ABCD");
    // The count is independent of how many times Entry is called afterwards, so the caller must
    // keep the two in step unless a mismatch is wanted.
    h.At(112, count);
    h.At(116, 0x11223344);
    h.At(120, 0x01D00000);
    h.Text16At(284, u"Summer 2003");
    h.Text16At(476, u"/media/cdrom");
    return h;
}

// Appends one entry: a fixed block of 388 bytes, then the texts, the path first. The loader
// expects three texts, or four when kPictFourthText is in the flags, so the caller must pass a
// list that fits the flags.
void Entry(Bytes& f, uint32_t flags, int imageNumber, std::vector<std::u16string> texts) {
    // Taken before the buffer grows, because the offsets below count from the start of this
    // entry's block.
    const size_t at = f.b.size();
    f.b.resize(at + 388);
    f.At(at + 0, 388);
    f.At(at + 4, flags);
    f.At(at + 8, static_cast<uint32_t>(imageNumber));
    f.At(at + 12, 7);
    // Read back as the signed value -1 in the second thumbnail slot.
    f.At(at + 16, 0xFFFFFFFF);
    f.At(at + 356, 3072, 2);
    f.At(at + 358, 2048, 2);
    f.At(at + 360, 24, 1);
    f.At(at + 362, 1, 2);
    f.At(at + 364, 0x00000001);
    f.At(at + 368, 0x00000002);  // 8 GiB + 1
    f.At(at + 376, kFormatPhotoCD);
    for (auto& t : texts) f.PutText(t);
}

struct Node {
    uint32_t selected, hasPictures, depth, parent;
    std::u16string name, parentPath;
};

// Layout: 8 signature bytes, a 4-byte count, then the nodes. A node is four 32-bit values, two
// text lengths and the two texts, so node 0 begins at offset 12. Nothing is checked here, which
// lets the tests write unsound trees.
Bytes Folders(const std::vector<Node>& nodes, uint32_t count) {
    Bytes f;
    f.PutRaw(kDiscFolderSignature, 8);
    f.Put(count);
    for (const auto& n : nodes) {
        for (uint32_t v : {n.selected, n.hasPictures, n.depth, n.parent}) f.Put(v);
        // Both lengths come before either text, and both are in bytes: "/media/cdrom" has 12
        // characters and is stored as 24.
        f.Put(static_cast<uint32_t>(2 * n.name.size()));
        f.Put(static_cast<uint32_t>(2 * n.parentPath.size()));
        for (char16_t c : n.name) f.Put(c, 2);
        for (char16_t c : n.parentPath) f.Put(c, 2);
    }
    return f;
}

// Parents stand before their children, an order the loader insists on. The root holds A and E, A
// holds B and D, and B holds C. B and D are selected in the file, so tests that make their own
// selection must clear these first.
const std::vector<Node> kTree = {
    {0, 1, 0, 0, u"/media/cdrom", u""},
    {0, 1, 1, 0, u"A", u"/media/cdrom"},
    {1, 1, 2, 1, u"B", u"/media/cdrom/A"},
    {0, 1, 3, 2, u"C", u"/media/cdrom/A/B"},
    {1, 1, 2, 1, u"D", u"/media/cdrom/A"},
    {0, 1, 1, 0, u"E", u"/media/cdrom"},
};

// A null folder pointer reaches the loader as null, which keeps "no folder file" distinct from an
// empty one. The span is a local of this function so that its address stays valid during the call.
int Load(CDiscContent& rec, const Bytes& content, const Bytes* folders, int flags = 3) {
    const std::span<const uint8_t> folderSpan = folders ? std::span<const uint8_t>(folders->b) : std::span<const uint8_t>();
    return rec.LoadDiscContentBytes(content.b, folders ? &folderSpan : nullptr, flags);
}

TEST(DiscContentTest, ReadsTheFieldsAtTheirOffsets) {
    Bytes f = Header(kDiscKindPhotoCD, 3);
    Entry(f, kPictTimeSet, 0, {u"PHOTO_CD\\IMAGES\\IMG0001.PCD", u"", u"caption"});
    // Its fourth text takes 14 bytes, a count and six characters. A reader that ignored the flag
    // would start the third entry at that count and get a wrong path for it.
    Entry(f, kPictFourthText, 1, {u"PHOTO_CD\\IMAGES\\IMG0002.PCD", u"a", u"", u"fourth"});
    Entry(f, 0, 2, {u"x", u"", u""});
    CDiscContent rec;
    ASSERT_EQ(Load(rec, f, nullptr), kDiscContentOK);
    EXPECT_TRUE(rec.IsHeaderLoaded());
    EXPECT_TRUE(rec.AreEntriesLoaded());
    EXPECT_EQ(rec.GetKind(), kDiscKindPhotoCD);
    EXPECT_EQ(rec.Header().serial, 0x0012ABCDu);
    EXPECT_EQ(rec.GetLabel(), L"HOLIDAY");
    EXPECT_EQ(rec.GetDiscID(), L"0012-ABCD");
    EXPECT_EQ(rec.GetName(), L"Summer 2003");
    EXPECT_EQ(rec.GetDriveRoot(), L"/media/cdrom");
    EXPECT_EQ(rec.Header().date.dwHighDateTime, 0x01D00000u);
    ASSERT_EQ(rec.Items().size(), 3u);
    const auto& first = rec.Items()[0];
    EXPECT_EQ(first.path, L"PHOTO_CD\\IMAGES\\IMG0001.PCD");
    EXPECT_FALSE(first.texts[0]);  // a count of 0 is no text
    EXPECT_EQ(first.texts[1], L"caption");
    EXPECT_FALSE(first.texts[2]);
    EXPECT_EQ(first.block.width, 3072);
    // The size is stored as two 32-bit halves, the low one first: 1 and 2 give 2 * 4294967296 + 1.
    EXPECT_EQ(first.block.FileSize(), (uint64_t{2} << 32) + 1);
    EXPECT_EQ(first.block.thumbnail[0], 7);
    EXPECT_EQ(first.block.thumbnail[1], -1);
    EXPECT_EQ(rec.Items()[1].texts[2], L"fourth");  // flag bit 1: four texts
    EXPECT_EQ(rec.Items()[2].path, L"x");           // so the second entry ended where it should
}

// A bad header refuses the file outright. Damage further on still gives kDiscContentOK and keeps
// the entries that were whole before it, so a caller has to ask AreEntriesLoaded to learn that
// some are missing.
TEST(DiscContentTest, DamagedContentFiles) {
    Bytes good = Header(kDiscKindPictureCD, 2);
    Entry(good, 0, 0, {u"Pictures\\001.jpg", u"", u""});
    Entry(good, 0, 1, {u"Pictures\\002.jpg", u"", u""});
    Bytes badSignature = good;
    // The last of the eight signature bytes, so a comparison that stopped early would let this
    // file through.
    badSignature.b[7] = 0xD1;
    Bytes shortHeader;
    shortHeader.b.assign(good.b.begin(), good.b.begin() + 11227);
    Bytes moreCounted = good;
    moreCounted.At(112, 5);
    Bytes cutEntry;
    // The last entry ends in two empty texts of 2 bytes each. Losing 3 bytes breaks both counts,
    // while the first entry stays whole.
    cutEntry.b.assign(good.b.begin(), good.b.end() - 3);
    Bytes oddText = Header(kDiscKindPictureCD, 1);
    Entry(oddText, 0, 0, {u"ab", u"", u""});
    // This is the byte length of the first entry's path. It was 4 for "ab"; 3 bytes cannot hold
    // whole 16-bit characters, and the entry is dropped.
    oddText.At(11228 + 388, 3, 2);
    Bytes hugeCount = good;
    // The loader has to stop at the end of the data and not at the count: the result is the same
    // two entries as with a count of 5.
    hugeCount.At(112, 0xFFFFFFFF);

    struct Case {
        const char* what;
        const Bytes* file;
        int result;
        size_t entries;
        bool allRead;
    };
    const Case cases[] = {
        {"wrong signature", &badSignature, kDiscContentErrorSignature, 0, false},
        {"header one byte short", &shortHeader, kDiscContentErrorSignature, 0, false},
        {"count above the entries", &moreCounted, kDiscContentOK, 2, false},
        {"last entry cut", &cutEntry, kDiscContentOK, 1, false},
        {"odd text length", &oddText, kDiscContentOK, 0, false},
        {"count of four billion", &hugeCount, kDiscContentOK, 2, false},
    };
    for (const auto& c : cases) {
        CDiscContent rec;
        EXPECT_EQ(Load(rec, *c.file, nullptr), c.result) << c.what;
        EXPECT_EQ(rec.Items().size(), c.entries) << c.what;
        EXPECT_EQ(rec.AreEntriesLoaded(), c.allRead) << c.what;
    }
}

TEST(DiscContentTest, HeaderTextsEndAtTheirField) {
    Bytes f = Header(kDiscKindPictureCD, 0);
    // The label field runs from offset 24 to 48, which is 12 characters. Filling it leaves no
    // terminator inside, so the reader must stop at the field's end instead of running on into
    // MNOP.
    f.Text16At(24, u"ABCDEFGHIJKLMNOP");  // 16 units run into the disc id field
    CDiscContent rec;
    ASSERT_EQ(Load(rec, f, nullptr), kDiscContentOK);
    EXPECT_EQ(rec.GetLabel(), L"ABCDEFGHIJKL");
}

TEST(DiscContentTest, FolderFileOnlyForGenericDiscs) {
    const Bytes folders = Folders(kTree, static_cast<uint32_t>(kTree.size()));
    Bytes garbage;
    garbage.Put(1234);
    CDiscContent pictureCD;
    // Four bytes of rubbish would fail as a folder file, so success here shows that it is not
    // looked at for this kind.
    EXPECT_EQ(Load(pictureCD, Header(kDiscKindPictureCD, 0), &garbage), kDiscContentOK);
    EXPECT_TRUE(pictureCD.Folders().empty());

    CDiscContent generic;
    // A generic disc cannot do without its folder file. The same record then loads properly on the
    // next line, so a failed load does not spoil it for another try.
    EXPECT_EQ(Load(generic, Header(kDiscKindGeneric, 0), nullptr), kDiscContentErrorOpen);
    ASSERT_EQ(Load(generic, Header(kDiscKindGeneric, 0), &folders), kDiscContentOK);
    ASSERT_EQ(generic.Folders().size(), kTree.size());
    EXPECT_EQ(generic.Folders()[3].name, L"C");
    EXPECT_EQ(generic.Folders()[3].Path(), L"/media/cdrom/A/B/C");
    // Path() gives the full path with slashes; this one leaves out the root and joins the names
    // with backslashes.
    EXPECT_EQ(BuildFolderNodePath(generic.Folders(), 3), L"A\\B\\C");
    EXPECT_TRUE(generic.Folders()[2].selected);
}

// Unlike damaged entries, one bad node rejects the whole folder file and leaves no folders behind,
// since the nodes refer to one another by index.
TEST(DiscContentTest, UnsoundFolderFilesFailTheLoad) {
    // Gives the change its own copy of the tree and of the count, so a case can alter either one
    // without touching kTree.
    auto with = [](auto change) {
        auto nodes = kTree;
        uint32_t count = static_cast<uint32_t>(nodes.size());
        change(nodes, count);
        return Folders(nodes, count);
    };
    Bytes cut = Folders(kTree, static_cast<uint32_t>(kTree.size()));
    cut.b.pop_back();
    Bytes badSignature = Folders(kTree, static_cast<uint32_t>(kTree.size()));
    badSignature.b[7] = 0xD0;
    Bytes oddName = Folders(kTree, static_cast<uint32_t>(kTree.size()));
    // Skips the signature, the count and the node's first four values to reach offset 28, where 24
    // was stored.
    oddName.At(8 + 4 + 16, 3);  // node 0's name length
    struct Case {
        const char* what;
        Bytes file;
    };
    // A parent index must be lower than the node's own. With n[1].parent = 2, nodes 1 and 2 would
    // point at each other and a climb towards the root would never end.
    const Case cases[] = {
        {"last node cut", cut},
        {"wrong signature", badSignature},
        {"more nodes counted than stored", with([](auto&, uint32_t& count) { count += 1; })},
        {"parent index out of range", with([](auto& n, uint32_t&) { n[3].parent = 99; })},
        {"parent after its child (a cycle)", with([](auto& n, uint32_t&) { n[1].parent = 2; })},
        {"node its own parent", with([](auto& n, uint32_t&) { n[2].parent = 2; })},
        {"name of 520 bytes", with([](auto& n, uint32_t&) { n[1].name = std::u16string(260, u'x'); })},
        {"odd name length", oddName},
    };
    for (const auto& c : cases) {
        CDiscContent rec;
        EXPECT_EQ(Load(rec, Header(kDiscKindGeneric, 0), &c.file), kDiscContentErrorFolders) << c.what;
        EXPECT_TRUE(rec.Folders().empty()) << c.what;
    }
    // The longest name allowed, 518 bytes, loads.
    CDiscContent rec;
    // 259 characters are 518 bytes. The nodes below still give the old name "A" in their parent
    // paths and the file loads, so those texts are not compared with the parent's name.
    const Bytes longest = with([](auto& n, uint32_t&) { n[1].name = std::u16string(259, u'x'); });
    EXPECT_EQ(Load(rec, Header(kDiscKindGeneric, 0), &longest), kDiscContentOK);
}

TEST(DiscContentTest, SavedFilesLoadAgain) {
    // The process id keeps test runs that go on at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("disc-content-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    CDiscContent rec;
    rec.Header().kind = kDiscKindGeneric;
    rec.SetDiscID(L"0012-ABCD");
    // The last character lies outside the 16-bit range, so it takes two units in the file and must
    // come back as one wide character on Linux.
    rec.SetName(L"Ferien \U0001F600");
    PictItem item;
    item.path = L"/media/cdrom/A/B/ä.jpg";
    item.texts[1] = L"note";
    rec.AddPictItem(item);
    rec.Folders().push_back({L"/media/cdrom", false, 0, L"", 0});
    rec.Folders().push_back({L"A", true, 0, L"/media/cdrom", 1});
    rec.SetDiscContentPath(dir / "disc.dcf");
    std::error_code ec;
    ASSERT_TRUE(rec.SaveDiscContent(ec)) << ec.message();

    CDiscContent back;
    back.SetDiscContentPath(dir / "disc.dcf");
    ASSERT_EQ(back.LoadDiscContent(CDiscContent::kLoadEntries), kDiscContentOK);  // entries alone take the header too
    EXPECT_EQ(back.GetName(), L"Ferien \U0001F600");
    ASSERT_EQ(back.Items().size(), 1u);
    EXPECT_EQ(back.Items()[0].path, item.path);
    EXPECT_EQ(back.Items()[0].texts[1], L"note");
    EXPECT_EQ(back.Items()[0].block.carried[2], 256);
    // The test names only disc.dcf; the folder list comes back with it, selection included.
    ASSERT_EQ(back.Folders().size(), 2u);
    EXPECT_TRUE(back.Folders()[1].selected);

    // A missing thumbnail store is made; a picture whose thumbnail is not in it loses its number.
    ASSERT_EQ(back.OpenDiscThumbnails(), CMappedRecordFile::kOK);
    // The store takes the content file's name with the extension in capitals, which matters on a
    // case-sensitive file system.
    EXPECT_TRUE(fs::exists(dir / "disc.DTF"));
    // The store has just been created and holds no thumbnail 3. The failed load resets the number
    // to -1 and marks the record as changed, so that the correction can be saved.
    back.Items()[0].block.thumbnail[0] = 3;
    EXPECT_FALSE(back.LoadDiscThumbnail(back.Items()[0], false, 160, 160));
    EXPECT_EQ(back.Items()[0].block.thumbnail[0], -1);
    EXPECT_TRUE(back.IsChanged());
    fs::remove_all(dir);
}

// MarkSelectedFolders marks the selected nodes and their ancestors below the root.
// AddDeselectedFolder then climbs from a deselected node until the next parent is marked or is the
// root, and adds the node it reached.
TEST(DiscContentTest, SelectionMarksAncestorsAndDeselectionFindsTheTopmostFolder) {
    CDiscContent rec;
    const Bytes folders = Folders(kTree, static_cast<uint32_t>(kTree.size()));
    ASSERT_EQ(Load(rec, Header(kDiscKindGeneric, 0), &folders), kDiscContentOK);
    auto& nodes = rec.Folders();
    std::vector<int> selected;

    // C at depth 3 marks B and A, never the root.
    for (auto& n : nodes) n.selected = false;
    nodes[3].selected = true;
    EXPECT_EQ(MarkSelectedFolders(selected, nodes), 1);
    EXPECT_EQ(selected, std::vector<int>{3});
    const bool markedC[] = {false, true, true, true, false, false};
    for (size_t i = 0; i < nodes.size(); ++i) EXPECT_EQ(nodes[i].marked, markedC[i]) << i;

    // Before the dialog C and D were chosen; the table gives the choice after it.
    struct Case {
        std::vector<int> after;
        int deselected;
        int removed;
    };
    // In the first row D is still chosen, so D and A are marked. From C the climb passes to B,
    // whose parent A is marked, and stops there with 2.
    const Case cases[] = {
        {{4}, 3, 2},  // D keeps A: only B (and C below it) goes
        {{}, 3, 1},   // nothing left below A: A goes
        {{}, 4, 1},
        {{3}, 4, 4},  // C keeps A: D alone goes
        {{5}, 3, 1},
    };
    for (const auto& c : cases) {
        // Clears the selection but not the marks, so MarkSelectedFolders has to reset those
        // itself. If A kept its mark from the first case, the second would give 2 instead of 1.
        for (auto& n : nodes) n.selected = false;
        for (int i : c.after) nodes[i].selected = true;
        MarkSelectedFolders(selected, nodes);
        std::vector<int> list;
        AddDeselectedFolder(list, nodes, c.deselected);
        EXPECT_EQ(list, std::vector<int>{c.removed}) << c.deselected;
    }

    // The root's parent index is never followed, whatever the file holds.
    nodes[0].parentIndex = 99;
    std::vector<int> list;
    AddDeselectedFolder(list, nodes, 0);
    EXPECT_EQ(list, std::vector<int>{0});
}

TEST(DiscContentTest, PackedThumbnails) {
    // Builds a 40-byte bitmap header, a palette and the pixel rows. The colour count in the header
    // and the number of palette entries written are separate, and `trim` takes bytes off the end.
    auto bitmap = [](int bits, uint32_t colours, int w, int h, size_t paletteEntries, long trim = 0) {
        Bytes b;
        b.Put(40);
        b.Put(static_cast<uint32_t>(w));
        b.Put(static_cast<uint32_t>(h));
        b.Put(1, 2);
        b.Put(static_cast<uint32_t>(bits), 2);
        b.b.resize(40);
        b.At(32, colours);
        // Entry i is the grey of value i, so a decoded pixel shows which palette index was used.
        for (size_t i = 0; i < paletteEntries; ++i) b.Put(static_cast<uint32_t>(i * 0x010101));
        // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes and are
        // stored in 16.
        const size_t stride = (static_cast<size_t>(w) * bits / 8 + 3) & ~size_t{3};
        b.b.resize(b.b.size() + stride * h - trim, 0x05);
        return b;
    };
    struct Case {
        const char* what;
        Bytes blob;
        bool decodes;
    };
    // A colour count of 0 in an 8-bit bitmap stands for 256 entries, or 1024 bytes. 257 colours
    // are refused even though the blob holds that many, because an 8-bit index cannot reach them.
    const Case cases[] = {
        {"8-bit, 0 colours, 1024 bytes of palette", bitmap(8, 0, 4, 2, 256), true},
        {"8-bit, 0 colours, one palette byte short", bitmap(8, 0, 4, 2, 256, 1), false},
        {"8-bit, 16 colours", bitmap(8, 16, 3, 3, 16), true},
        {"8-bit, 257 colours", bitmap(8, 257, 4, 2, 257), false},
        {"24-bit", bitmap(24, 0, 5, 2, 0), true},
        {"24-bit, pixels cut", bitmap(24, 0, 5, 2, 0, 1), false},
        {"negative height", bitmap(24, 0, 5, -2, 0), false},
        {"4-bit", bitmap(4, 16, 4, 2, 16), false},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodePackedThumbnail(c.blob.b).has_value(), c.decodes) << c.what;

    auto thumb = DecodePackedThumbnail(bitmap(8, 16, 3, 3, 16).b);
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->bgr[0], 5);  // index 5 of a grey ramp palette
    // Out-of-range indexes (5 with only 4 colours) take the last entry instead of reading past the palette.
    auto clipped = DecodePackedThumbnail(bitmap(8, 4, 4, 1, 4).b);
    ASSERT_TRUE(clipped);
    EXPECT_EQ(clipped->bgr[0], 3);

    // The width sets the scale: 160 / 400 is 0.4, which makes the height 100 * 0.4 = 40 and keeps
    // the proportions.
    const auto fitted = FitThumbnail(*DecodePackedThumbnail(bitmap(24, 0, 400, 100, 0).b), 160, 160);
    EXPECT_EQ(fitted.width, 160);
    EXPECT_EQ(fitted.height, 40);
}

}  // namespace
}  // namespace
}  // namespace DiscContentTest_cpp
