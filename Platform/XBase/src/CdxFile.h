// The compound index file (.cdx): a tag directory at offset 0 (itself a small index whose
// keys are tag names and whose record numbers are the offsets of the tag headers), then
// per tag a 1024-byte header (root page, key length, options, key and FOR expressions)
// and 512-byte pages: interior pages of (key, record, child) entries and compressed leaf
// pages. See docs/xbase-format.md for every byte.
#pragma once

#include <cstdint>
#include <array>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace xbase {

struct CdxTagHeader {
    std::string name;
    uint32_t offset = 0;
    uint32_t root = 0;
    uint32_t counter = 0;  // the directory's change counter when the tag last changed
    int slot = -1;         // its place in the directory header's change stamps (none: -1)
    int keyLen = 0;
    uint8_t options = 0;
    std::string expr, filter;
};

inline constexpr uint8_t kCdxUnique = 0x01;
inline constexpr uint8_t kCdxFor = 0x08;
inline constexpr uint8_t kCdxCompact = 0x20;
inline constexpr uint8_t kCdxCompound = 0x40;
inline constexpr uint8_t kCdxDirectory = 0x80;

struct CdxEntry {
    std::string key;
    uint32_t rec = 0;
};
// An entry looked at where its key bytes lie (a decoded page's keys, an edit's op).
struct CdxKeyRec {
    std::string_view key;
    uint32_t rec = 0;
};

// Reading goes page by page through `read`: the 512 bytes at a file offset (a multiple of
// 512 below the file's size), or null when they cannot be had. Only the page last returned
// is used at any time.
using CdxPageRead = std::function<const uint8_t*(uint32_t offset)>;
// Pages out of a whole image of the file.
CdxPageRead CdxImageReader(const std::vector<uint8_t>& image);

// Reads the directory and every tag header, in creation order. Returns 0 or e4index.
int ReadCdxDirectory(const CdxPageRead& read, uint64_t fileSize, const std::string& path,
                     std::vector<CdxTagHeader>& tags, uint32_t& counter, std::string& error);
// The offsets of the tag headers, from the directory alone.
int ReadCdxTagOffsets(const CdxPageRead& read, uint64_t fileSize, const std::string& path,
                      std::vector<uint32_t>& offsets, std::string& error);
// Decodes every leaf entry of a tag into (key, record) entries.
int ReadCdxEntries(const CdxPageRead& read, uint64_t fileSize, const std::string& path, const CdxTagHeader& tag,
                   char trailChar, std::set<std::string>& entries, std::string& error);

// Finds the first entry (key bytes, then the record big-endian) at or after `target` whose
// record `accept` takes, reading only the pages from the root down and along the leaf chain
// through `read` (a 512-byte page at a file offset, or null). `entry` is left empty at the
// end of the tag. `backward`: the last entry below `target` instead, along the chain to the
// left (empty at the start of the tag). Returns 0 or e4index.
int SeekCdxPages(const CdxPageRead& read, const std::string& path, const CdxTagHeader& tag, char trailChar,
                 const std::string& target, const std::function<bool(uint32_t)>& accept, std::string& entry,
                 std::string& error, bool backward = false);

// Hands `stop` each (key, record) at or after `target` in order (with `backward`, each below it
// in reverse order) until it returns true. Returns 0 or e4index.
int ScanCdxPages(const CdxPageRead& read, const std::string& path, const CdxTagHeader& tag, char trailChar,
                 const std::string& target, bool backward, const std::function<bool(const std::string&, uint32_t)>& stop,
                 std::string& error);

// Whether a key (its key bytes alone) lies above every entry of the tree whose root page is
// `root`: each interior entry bounds every entry beneath it, so an interior root's last one
// answers. False when that page cannot tell (a leaf root, a page that is no interior one).
bool CdxKeyAboveTree(const uint8_t* root, int keyLen, std::string_view key);

// Checks the whole file page by page (see TreeCheck) and the free page list; returns 0 or
// e4index with the first defect. `entries` receives each tag's entries in tree order.
int CheckCdxFile(const std::vector<uint8_t>& file, const std::string& path, const std::vector<CdxTagHeader>& tags,
                 const std::vector<char>& trails, std::vector<std::vector<CdxEntry>>& entries, std::string& error);

struct CdxTagImage {
    std::string name, expr, filter;
    bool unique = false;
    int keyLen = 0;
    char trailChar = ' ';
    const std::vector<CdxKeyRec>* entries = nullptr;  // in (key, record) order
};
// The file is laid out as the directory (header and pages), then each tag's header and
// pages in creation order. The directory's size depends only on the tag names.
size_t CdxDirectorySize(const std::vector<std::string>& names);
std::vector<uint8_t> BuildCdxDirectory(const std::vector<std::string>& names, const std::vector<uint32_t>& offsets,
                                       uint32_t counter);
// One tag's header and pages, placed at file offset `base`.
std::vector<uint8_t> BuildCdxTag(const CdxTagImage& tag, uint32_t base, uint32_t counter);
inline constexpr size_t kCdxPage = 512;
// Offset of the change counter of the directory header.
inline constexpr uint64_t kCdxCounterOffset = 8;

// A write that changes more than the first page goes through a journal: the new page images
// (and the data-file record the index change belongs to) are written past the end of the
// index, the journal's offset is set in the directory header (bytes 16-19, zero otherwise),
// then the record and the pages are written in place, the first page (whose image holds a
// zero journal offset) last. A reader that finds the offset set reads the images in place of
// the pages and the record; the next writer writes them in place.
inline constexpr uint64_t kCdxJournalOffset = 16;

// A commit that changes a tag's pages but not its root leaves the tag's header page as it is
// and writes the counter in the directory header instead (bytes 20-499, reserved in the
// format; zero in a file laid out whole): one 32-bit stamp for each of the first 120 tags in
// the order of their header offsets. A tag's change counter is the larger of its header's and
// its stamp; a stamp above the directory's own counter is not one of this engine's and is
// ignored. The directory header is written by every commit, so this saves the header page
// of each tag a commit touches (written twice: journal and place).
inline constexpr size_t kCdxTagStampsOffset = 20;
inline constexpr int kCdxTagStampSlots = 120;
// A tag's change counter from its header page and the directory header (`slot` as above).
uint32_t CdxTagCounter(const uint8_t* directory, const uint8_t* header, int slot);
void SetCdxTagStamp(uint8_t* directory, int slot, uint32_t counter);
struct CdxRecordImage {
    uint64_t pos = 0;  // in the data file
    std::string bytes;
};
// A journal is its head (made here: the pages it replaces and the records it holds), then the
// page images in the order of `targets`, then the records' bytes one after another.
std::vector<uint8_t> BuildCdxJournalHead(const std::vector<uint32_t>& targets, const std::vector<CdxRecordImage>& records);
// Applies a pending journal to the file image; `targets` receives the pages it replaced and
// `records` the data-file records it holds.
int ApplyCdxJournal(std::vector<uint8_t>& image, const std::string& path, std::vector<uint32_t>& targets,
                    std::vector<CdxRecordImage>& records, std::string& error);

// Changes trees in place, page by page: an insert or erase rewrites the leaf it touches, a
// leaf or interior page that overflows is split into new right siblings, one left empty is
// unlinked and put on the free page list, and the path above follows. New pages come from the
// free list, then from the end of the file. Pages are read through `read` (the caller holds
// the index lock) and the changed ones are collected for one journaled write.
class CdxTreeEdit {
public:
    using Page = std::array<uint8_t, 512>;
    // `ofTag`: a page of the tree edited (which a cache may hold), else a free page.
    using ReadPage = std::function<bool(uint32_t offset, bool ofTag, uint8_t* out)>;
    CdxTreeEdit(ReadPage read, std::string path, uint32_t freeHead, uint64_t fileEnd);

    // The tag edited next (its root is taken and kept up to date).
    void SetTag(const CdxTagHeader& tag, char trailChar);
    uint32_t Root() const { return tag_.root; }
    // Entries are key bytes then the record, big-endian. Inserting a present entry or erasing
    // an absent one changes nothing. Return 0 or e4index with `error` set.
    int Insert(const std::string& entry, std::string& error);
    int Erase(const std::string& entry, std::string& error);
    // Entries (in order, each at most once) to be present (true) or absent, from `next` on:
    // those that fall in one leaf change it once, so a batch costs a pass over the leaves it
    // touches. Stops early (`next` tells where) once the tree is more than `maxHeight` deep.
    using Op = std::pair<std::string, bool>;
    int Apply(const std::vector<Op>& ops, size_t& next, int maxHeight, std::string& error);
    // A page as edited (or read for editing) so far, or null.
    const uint8_t* Held(uint32_t offset) const;
    // Levels of the tree from the root to the leaves. Pages hold as few as two entries
    // (one where a key is so long that an interior page holds two), so a tree of long keys
    // can grow deep; the writer lays such a tag out anew.
    int Height();
    // Lays the tag's tree out again, packed, in pages of the free list (its own old pages) or
    // the file's end: a tree that churn left deep becomes as shallow as its entries allow.
    int Repack(std::string& error);
    // The pages as edited so far, for seeks under the same lock.
    CdxPageRead Reader();

    uint32_t FreeHead() const { return freeHead_; }
    uint64_t End() const { return end_; }
    // Changed pages, by offset (in no order); `freed` tells the ones now on the free list.
    const std::unordered_map<uint32_t, Page>& Pages() const { return pages_; }
    bool Changed(uint32_t offset) const { return changed_.count(offset) != 0; }
    bool Freed(uint32_t offset) const { return freed_.count(offset) != 0; }

private:
    struct Bound {
        std::string key;
        uint32_t rec = 0, child = 0;
    };
    struct Piece {  // a page that replaced a child, with its last entry (none when empty)
        uint32_t page = 0;
        bool empty = true;
        std::string key;
        uint32_t rec = 0;
    };
    struct Step {
        uint32_t page = 0;
        size_t index = 0;
    };
    uint8_t* Get(uint32_t off, bool ofTag = true);
    uint8_t* Change(uint32_t off);
    int Allocate(uint32_t& off);
    void Release(uint32_t off);
    int Defect(const std::string& what);
    int Descend(const std::string& target, std::vector<Step>& path, uint32_t& leaf);
    int Interior(uint32_t off, std::vector<Bound>& out);
    // Where a page was: root or not, and its siblings.
    struct Place {
        bool root = false;
        uint32_t left = 0xFFFFFFFFu, right = 0xFFFFFFFFu;
    };
    Place PlaceOf(uint32_t off);
    int StoreLeaf(uint32_t off, const std::vector<CdxKeyRec>& entries, const Place& place, std::vector<Piece>& pieces);
    int StoreInterior(uint32_t off, const std::vector<Bound>& entries, const Place& place, std::vector<Piece>& pieces);
    int Relink(const Place& place, std::vector<Piece>& pieces);
    int Unlink(uint32_t off);
    // `pieces` replace the child at the end of `path` (none: it was removed); `absorbedNext`:
    // the child took in its right sibling, whose entry goes too.
    int Propagate(const std::vector<Step>& path, uint32_t child, std::vector<Piece> pieces, bool absorbedNext = false);
    // An interior page one entry over full hands that entry to a sibling under the same page
    // `above` that has room, instead of splitting (`shifted`): pages that hold only two entries
    // of a long key would otherwise split into halves of one entry and the tree grow a level
    // for every few splits below.
    int ShiftToSibling(const Step& above, uint32_t page, const Place& place, std::vector<Bound>& bounds, bool& shifted);
    // Applies the ops from `next` that fall in the leaf of ops[next]; `next` moves past them.
    int Leaf(const std::vector<Op>& ops, size_t& next);
    // Packs entries into a scratch leaf (as many as fit; how many is returned), and whether
    // they fit in one.
    size_t PackScratch(const std::vector<CdxKeyRec>& entries, Page& scratch);
    bool FitOneLeaf(const std::vector<CdxKeyRec>& entries);
    // A root left with one child hands the tree to it, as often as that holds.
    int ShrinkRoot();

    ReadPage read_;
    std::string path_;
    uint32_t freeHead_;
    uint64_t end_;
    CdxTagHeader tag_;
    char trail_ = ' ';
    // Looked up at every step of every descent and leaf change: a batch's commit holds
    // thousands, which a search tree walked node by node.
    std::unordered_map<uint32_t, Page> pages_;
    std::unordered_set<uint32_t> changed_, freed_;
    std::string* error_ = nullptr;
    // Levels of the tag's tree as the last descent found them (0: not known); a changed root
    // forgets it. Each change asks for the height, so it is not walked again each time.
    int height_ = 0;
    // A merged leaf's keys, its entries and the merged ones, kept from leaf to leaf: a batch's
    // commit merges thousands of leaves, and three allocations each were a tenth of its
    // allocator's time.
    std::string leafKeys_;
    std::vector<CdxKeyRec> leafEntries_, leafMerged_;
};

}  // namespace xbase
