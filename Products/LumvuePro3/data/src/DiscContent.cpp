/*
 * Reads and writes a disc's content record: a fixed header, then one block per picture followed by
 * its counted UTF-16LE texts, and for generic discs a second file holding the folder tree. Loading
 * goes from path to byte vector to a bounds-checked cursor, and saving builds the same layout in
 * memory before writing it atomically. Packed thumbnails are fetched by number from a separate
 * record file, decoded and shrunk to fit. The free functions at the end walk the folder tree, and
 * they rely on each parent standing before its children in the list.
 */
#include "Data/DiscContent.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "Catalog/util/MappedRecordFile.h"
#include "Win/AtomicFile.h"
#include "Win/ByteCursor.h"
#include "Win/TextCodec.h"

namespace {

// These structures are copied to and from the files as raw bytes, which is defined only for
// trivially copyable types; a std::wstring member, for example, would break both reading and
// writing.
static_assert(std::is_trivially_copyable_v<DiscContentHeader> && std::is_trivially_copyable_v<PictItemBlock> &&
              std::is_trivially_copyable_v<DftNodeRecord>);

// 1 GiB. ReadFile compares against it before allocating, which also catches a failed tellg: its -1
// becomes the largest size_t.
constexpr size_t kMaxFileBytes = size_t{1} << 30;

std::wstring FieldText(const char16_t* field, size_t units) {
    // A field filled to its last unit has no NUL; find then returns the end and the whole field is
    // the text.
    const size_t n = std::find(field, field + units, u'\0') - field;
    return win::Utf16ToWide(std::u16string_view(field, n));
}

// Cuts the text so that a NUL always remains: a field of 12 units keeps at most 11. The whole
// field is cleared first, so nothing of a longer earlier text gets into the saved file.
void SetFieldText(char16_t* field, size_t units, std::wstring_view text) {
    std::u16string utf16 = win::WideToUtf16(text);
    size_t n = std::min(utf16.size(), units - 1);
    // With 5 units, "abc" plus one surrogate pair is cut to 4, which would end in the high half
    // alone; the step back leaves "abc".
    if (n > 0 && n < utf16.size() && (utf16[n - 1] & 0xFC00) == 0xD800) --n;  // keep pairs whole
    std::fill(field, field + units, u'\0');
    std::copy_n(utf16.begin(), n, field);
}

// A text of the files: a byte count (read by the caller) and that many UTF-16LE bytes, into
// `out`. A text ends at a NUL unit. False for an odd count or one past the end.
bool ReadText(win::ByteCursor& cur, size_t byteCount, std::wstring& out) {
    if (byteCount % 2) return false;
    auto bytes = cur.bytes(byteCount);
    if (!bytes) return false;
    const uint8_t* p = bytes->data();
    const size_t units = byteCount / 2;
    // Puts the unit together from single bytes, low byte first, so the data may start at an odd
    // address: 41 00 gives 0x0041.
    const auto unit = [p](size_t i) { return char16_t(p[2 * i] | (p[2 * i + 1] << 8)); };
    size_t n = 0;
    bool surrogates = false;
    // The scan stops at a NUL, but the cursor has already passed all byteCount bytes, so the next
    // field is still read from the right place. The mask matches both surrogate halves, 0xD800 to
    // 0xDFFF.
    for (char16_t u; n < units && (u = unit(n)) != 0; ++n) surrogates |= (u & 0xF800) == 0xD800;
    if (surrogates) {
        std::u16string text(n, u'\0');
        std::memcpy(text.data(), p, n * 2);
        out = win::Utf16ToWide(text);
    } else {
        // Every unit is its own character: one allocation, no fill.
        struct Units {
            using iterator_category = std::forward_iterator_tag;
            using value_type = wchar_t;
            using difference_type = std::ptrdiff_t;
            using pointer = const wchar_t*;
            using reference = wchar_t;
            // Being a forward iterator, this lets assign measure the range before it copies; an
            // input iterator would make the string grow step by step.
            const uint8_t* at;
            wchar_t operator*() const { return wchar_t(at[0] | (at[1] << 8)); }
            Units& operator++() { at += 2; return *this; }
            Units operator++(int) { Units old = *this; at += 2; return old; }
            bool operator==(const Units& o) const { return at == o.at; }
        };
        out.assign(Units{p}, Units{p + 2 * n});
    }
    return true;
}

// Opens at the end so that tellg gives the size, then rewinds. An empty file succeeds with an
// empty vector; a short read gives false.
bool ReadFile(const std::filesystem::path& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const auto size = static_cast<size_t>(in.tellg());
    if (size > kMaxFileBytes) return false;
    out.resize(size);
    in.seekg(0);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size)));
}

template <class T>
void Append(std::vector<uint8_t>& out, const T& value) {
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof(T));
}

// The length is a 16-bit byte count, so a longer text is cut to 0xFFFE bytes. That is the largest
// even value that fits, and ReadText refuses odd counts.
void AppendText16(std::vector<uint8_t>& out, const std::wstring& text) {
    const auto bytes = win::WideToUtf16LE(text, false);
    Append(out, static_cast<uint16_t>(std::min<size_t>(bytes.size(), 0xFFFE)));
    out.insert(out.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(bytes.size(), 0xFFFE)));
}

}  // namespace

PictItem::PictItem() {
    block.blockSize = sizeof(PictItemBlock);
    // -1 marks a slot without a thumbnail; LoadDiscThumbnail tests for it and writes it back when
    // a stored record proves unreadable.
    block.thumbnail[0] = block.thumbnail[1] = -1;
    block.carried[0] = block.carried[1] = block.carried[2] = 256;
}

// The tree's root has no parent path and carries its full path as its name. A parent that already
// ends in "/" gets no second one, so "/" and "a" give "/a".
std::wstring ImageFolder::Path() const {
    if (parentPath.empty()) return name;
    if (parentPath.back() == L'/') return parentPath + name;
    return parentPath + L'/' + name;
}

CDiscContent::CDiscContent() {
    m_header = DiscContentHeader{};
    // Signature and size are set from the start, so a record that was never loaded can be saved
    // and will pass the signature check later.
    std::memcpy(m_header.signature, kDiscContentSignature, 8);
    m_header.headerSize = sizeof(DiscContentHeader);
}

CDiscContent::~CDiscContent() = default;

std::wstring CDiscContent::GetLabel() const { return FieldText(m_header.label, std::size(m_header.label)); }
std::wstring CDiscContent::GetDiscID() const { return FieldText(m_header.discID, std::size(m_header.discID)); }
std::wstring CDiscContent::GetName() const { return FieldText(m_header.name, std::size(m_header.name)); }
std::wstring CDiscContent::GetDriveRoot() const { return FieldText(m_header.driveRoot, std::size(m_header.driveRoot)); }
void CDiscContent::SetLabel(std::wstring_view t) { SetFieldText(m_header.label, std::size(m_header.label), t); }
void CDiscContent::SetDiscID(std::wstring_view t) { SetFieldText(m_header.discID, std::size(m_header.discID), t); }
void CDiscContent::SetName(std::wstring_view t) { SetFieldText(m_header.name, std::size(m_header.name), t); }
void CDiscContent::SetDriveRoot(std::wstring_view t) {
    SetFieldText(m_header.driveRoot, std::size(m_header.driveRoot), t);
}

std::filesystem::path CDiscContent::SiblingPath(const char* extension) const {
    auto path = m_path;
    // Works on a copy, so m_path stays as it is. The dot is supplied by replace_extension:
    // "disc.abc" with "DFT" becomes "disc.DFT".
    return path.replace_extension(extension);
}

// Reads the files into memory and leaves the parsing to LoadDiscContentBytes. The kind is peeked
// from the raw bytes, because whether a folder file is needed has to be known before the header is
// parsed.
int CDiscContent::LoadDiscContent(int flags) {
    std::vector<uint8_t> content, folders;
    if (m_path.empty() || !ReadFile(m_path, content)) return kDiscContentErrorOpen;
    // The folder file matters only to a generic disc; whether it is one the header says.
    const bool generic = content.size() >= sizeof(DiscContentHeader) &&
                         win::Load32(&content[offsetof(DiscContentHeader, kind)], win::ByteOrder::Little) == kDiscKindGeneric;
    // The folder file is also read when only entries are asked for but no header is loaded yet,
    // since LoadDiscContentBytes then adds the header to the request.
    if (generic && (flags & kLoadHeader || !m_headerLoaded) && !ReadFile(SiblingPath("DFT"), folders))
        return kDiscContentErrorOpen;
    const std::span<const uint8_t> folderSpan(folders);
    return LoadDiscContentBytes(content, generic ? &folderSpan : nullptr, flags);
}

// Parses the parts chosen by flags. `folderFile` may be null unless a header of the generic kind
// is being loaded; in that case null gives kDiscContentErrorOpen.
int CDiscContent::LoadDiscContentBytes(std::span<const uint8_t> file, const std::span<const uint8_t>* folderFile,
                                       int flags) {
    // The entries need the picture count from the header, so a request for entries alone brings
    // the header along the first time.
    if (flags == kLoadEntries && !m_headerLoaded) flags = kLoadHeader | kLoadEntries;
    win::ByteCursor cur(file);
    if (flags & kLoadHeader) {
        DiscContentHeader header;
        // Read into a local first: a file that is too short or has another signature clears
        // m_headerLoaded but leaves the old m_header intact.
        m_headerLoaded = cur.copy(&header, sizeof header) && std::memcmp(header.signature, kDiscContentSignature, 8) == 0;
        if (!m_headerLoaded) return kDiscContentErrorSignature;
        m_header = header;
    }
    if (flags & kLoadEntries) {
        m_items.clear();
        m_entriesLoaded = false;
        // Needed when the header step was skipped and the cursor still stands at the start of the
        // file.
        cur.seek(sizeof(DiscContentHeader));
        // The count is only a promise: entries are read while the file holds whole ones, and
        // no more room is taken than the bytes left could fill.
        constexpr size_t kSmallestEntry = sizeof(PictItemBlock) + 3 * sizeof(uint16_t);
        m_items.reserve(std::min<size_t>(m_header.pictureCount, cur.remaining() / kSmallestEntry));
        uint32_t read = 0;
        for (; read < m_header.pictureCount; ++read) {
            // Read in place; an entry the file does not hold whole is dropped again.
            PictItem& item = m_items.emplace_back();
            bool whole = cur.copy(&item.block, sizeof item.block);
            // The flag comes from the block just copied. If that copy failed, `whole` is false and
            // the loop below does not run.
            const int textCount = item.block.flags & kPictFourthText ? 4 : 3;
            for (int t = 0; t < textCount && whole; ++t) {
                auto count = cur.u16();
                whole = count.has_value();
                // A zero count leaves the path empty or the optional text unset. The writer stores
                // an unset text as a zero count too, so unset and empty look the same in the file.
                if (!whole || *count == 0) continue;
                std::wstring& text = t == 0 ? item.path : item.texts[t - 1].emplace();
                whole = ReadText(cur, *count, text);
            }
            if (!whole) {
                m_items.pop_back();
                break;
            }
        }
        // A file that ends early is no error: the whole entries are kept and the result can still
        // be kDiscContentOK. Only this flag tells whether all the promised entries were there.
        m_entriesLoaded = read == m_header.pictureCount;
    }
    // Runs after the entries, so a bad folder file is reported while the header and entries
    // already read stay in place.
    if (m_header.kind == kDiscKindGeneric && (flags & kLoadHeader)) {
        if (!folderFile) return kDiscContentErrorOpen;
        return LoadFolders(*folderFile);
    }
    return kDiscContentOK;
}

// Collects the nodes in a local list and replaces m_folders only once every record has been read
// and the tree has passed AreFolderNodesSound; any failure keeps the old folders.
int CDiscContent::LoadFolders(std::span<const uint8_t> file) {
    win::ByteCursor cur(file);
    auto signature = cur.bytes(8);
    auto count = cur.u32();
    if (!signature || std::memcmp(signature->data(), kDiscFolderSignature, 8) != 0 || !count)
        return kDiscContentErrorFolders;
    std::vector<ImageFolder> nodes;
    for (uint32_t i = 0; i < *count; ++i) {
        DftNodeRecord rec;
        if (!cur.copy(&rec, sizeof rec)) return kDiscContentErrorFolders;
        // Checked before any text is read. FolderFileBytes cuts its texts to the same limit, so
        // this class can read back what it writes.
        if (rec.nameBytes > kMaxFolderTextBytes || rec.parentPathBytes > kMaxFolderTextBytes)
            return kDiscContentErrorFolders;
        ImageFolder node;
        if (!ReadText(cur, rec.nameBytes, node.name) || !ReadText(cur, rec.parentPathBytes, node.parentPath))
            return kDiscContentErrorFolders;
        node.selected = rec.selected == 1;
        node.hasPictures = rec.hasPictures != 0;
        // Values above 0x7FFFFFFF would turn negative as int. A parent index of 0xFFFFFFFF becomes
        // 0x7FFFFFFF, which AreFolderNodesSound then refuses for every node but the first.
        node.depth = static_cast<int>(std::min<uint32_t>(rec.depth, 0x7FFFFFFF));
        node.parentIndex = static_cast<int>(std::min<uint32_t>(rec.parentIndex, 0x7FFFFFFF));
        nodes.push_back(std::move(node));
    }
    if (!AreFolderNodesSound(nodes)) return kDiscContentErrorFolders;
    m_folders = std::move(nodes);
    return kDiscContentOK;
}

// The count is taken from m_items and not from the header, so the file is consistent even if
// Header().pictureCount lags behind AddPictItem.
std::vector<uint8_t> CDiscContent::ContentFileBytes() const {
    std::vector<uint8_t> out;
    DiscContentHeader header = m_header;
    header.pictureCount = static_cast<uint32_t>(m_items.size());
    Append(out, header);
    for (const auto& item : m_items) {
        Append(out, item.block);
        AppendText16(out, item.path);
        // Together with the path this makes three texts, or four with the flag. The loader derives
        // its number from the same flag, so the two must change together.
        const int further = item.block.flags & kPictFourthText ? 3 : 2;
        for (int t = 0; t < further; ++t) AppendText16(out, item.texts[t].value_or(L""));
    }
    return out;
}

std::vector<uint8_t> CDiscContent::FolderFileBytes() const {
    std::vector<uint8_t> out(kDiscFolderSignature, kDiscFolderSignature + 8);
    Append(out, static_cast<uint32_t>(m_folders.size()));
    for (const auto& node : m_folders) {
        auto name = win::WideToUtf16LE(node.name, false);
        auto parent = win::WideToUtf16LE(node.parentPath, false);
        // Cut before the record is filled in, because the record must state the number of bytes
        // that really follow it.
        name.resize(std::min<size_t>(name.size(), kMaxFolderTextBytes));
        parent.resize(std::min<size_t>(parent.size(), kMaxFolderTextBytes));
        const DftNodeRecord rec{node.selected ? 1u : 0u, node.hasPictures ? 1u : 0u, static_cast<uint32_t>(node.depth),
                                static_cast<uint32_t>(node.parentIndex), static_cast<uint32_t>(name.size()),
                                static_cast<uint32_t>(parent.size())};
        Append(out, rec);
        out.insert(out.end(), name.begin(), name.end());
        out.insert(out.end(), parent.begin(), parent.end());
    }
    return out;
}

// Writes the content file first, then the folder file for a generic disc. Each write is atomic by
// itself but the two are not one step: when the second fails, the first has already been replaced.
bool CDiscContent::SaveDiscContent(std::error_code& error) const {
    const auto content = ContentFileBytes();
    if (!WriteFileAtomically(m_path, {reinterpret_cast<const char*>(content.data()), content.size()}, error))
        return false;
    if (m_header.kind != kDiscKindGeneric) return true;
    const auto folders = FolderFileBytes();
    return WriteFileAtomically(SiblingPath("DFT"), {reinterpret_cast<const char*>(folders.data()), folders.size()},
                                    error);
}

int CDiscContent::OpenDiscThumbnails() {
    auto store = std::make_unique<CMappedRecordFile>();
    store->SetSignature(kDiscThumbnailSignature);
    const std::string path = SiblingPath("DTF").string();
    // Creates a new store only when none exists at that path. m_thumbnails is replaced after
    // success alone, so a failure leaves the previous store in use.
    if (store->Open(path.c_str(), CMappedRecordFile::kCheckSignature) != CMappedRecordFile::kOK) {
        if (std::filesystem::exists(path)) return CMappedRecordFile::kErrorOpen;  // never overwrite a damaged one
        if (int rc = store->Create(path.c_str(), 0); rc != CMappedRecordFile::kOK) return rc;
    }
    m_thumbnails = std::move(store);
    return CMappedRecordFile::kOK;
}

// `second` chooses between the item's two thumbnail slots. Without an open store the result is
// empty but the number is kept, so the thumbnail can still be found after OpenDiscThumbnails.
std::optional<DiscThumbnail> CDiscContent::LoadDiscThumbnail(PictItem& item, bool second, int maxWidth,
                                                            int maxHeight) {
    int32_t& number = item.block.thumbnail[second ? 1 : 0];
    if (number == -1 || !m_thumbnails) return std::nullopt;
    const uint8_t* data = nullptr;
    int kind = 0, length = 0;
    std::optional<DiscThumbnail> thumb;
    if (m_thumbnails->Read(number, &data, &kind, &length) == CMappedRecordFile::kOK && kind == 1 && length >= 0)
        thumb = DecodePackedThumbnail({data, static_cast<size_t>(length)});
    if (!thumb) {
        // `number` refers into the item's own block, so this forgets the unreadable record for
        // good; m_changed marks the content as altered.
        number = -1;
        m_changed = true;
        return std::nullopt;
    }
    return FitThumbnail(std::move(*thumb), maxWidth, maxHeight);
}

// Leaves the header's pictureCount alone; the scans bring it up to date when they finish.
void CDiscContent::AddPictItem(PictItem item) {
    m_items.push_back(std::move(item));
    m_changed = true;
}

// Decodes a bitmap stored as header, palette and pixel rows without a file header. Accepts 8 or 24
// bits and sides of 1 to 4096, so a negative height is refused and the output stays within 48 MiB.
// Rows keep their stored order and pixels stay blue, green, red.
std::optional<DiscThumbnail> DecodePackedThumbnail(std::span<const uint8_t> blob) {
    win::ByteCursor cur(blob);
    auto headerSize = cur.u32();
    auto width = cur.i32();
    auto height = cur.i32();
    auto planes = cur.u16();
    auto bits = cur.u16();
    if (!headerSize || *headerSize < 40 || !width || !height || *width <= 0 || *height <= 0 || *width > 4096 ||
        *height > 4096 || !bits || (*bits != 8 && *bits != 24))
        return std::nullopt;
    (void)planes;
    uint32_t colours = 0;
    if (*bits == 8) {
        // In a bitmap info header the number of colours used stands at offset 32; zero means the
        // full 256 for 8-bit pixels. At 24 bits `colours` stays 0 and the palette read below is
        // empty.
        if (!cur.seek(32)) return std::nullopt;
        colours = cur.u32().value_or(0);
        if (colours == 0) colours = 256;
        if (colours > 256) return std::nullopt;
    }
    // Rows are padded to a multiple of four bytes: a width of 5 at 24 bits is 15 bytes, and (15 +
    // 3) & ~3 gives 16.
    const size_t stride = (static_cast<size_t>(*width) * *bits / 8 + 3) & ~size_t{3};
    // Goes by the stated header size, so a header longer than 40 bytes is skipped whole.
    if (!cur.seek(*headerSize)) return std::nullopt;
    auto palette = cur.bytes(size_t{colours} * 4);
    auto pixels = cur.bytes(stride * static_cast<size_t>(*height));
    if (!palette || !pixels) return std::nullopt;
    DiscThumbnail out;
    out.width = *width;
    out.height = *height;
    out.bgr.resize(static_cast<size_t>(*width) * *height * 3);
    for (int y = 0; y < *height; ++y) {
        const uint8_t* row = pixels->data() + stride * static_cast<size_t>(y);
        uint8_t* dst = &out.bgr[static_cast<size_t>(y) * *width * 3];
        for (int x = 0; x < *width; ++x, dst += 3) {
            if (*bits == 24) {
                std::memcpy(dst, row + 3 * x, 3);
            } else {
                // `colours` is at least 1 here, as zero became 256 above, so the subtraction
                // cannot wrap. Palette entries are four bytes, of which the first three are the
                // colour.
                const size_t index = std::min<size_t>(row[x], colours - 1);  // out-of-range indexes take the last entry
                std::memcpy(dst, palette->data() + 4 * index, 3);
            }
        }
    }
    return out;
}

// Only shrinks, by taking the nearest source pixel. A thumbnail that already fits, or a limit of
// zero or less, returns it unchanged. 768 x 512 into 96 x 96 takes the smaller scale, 0.125, and
// gives 96 x 64.
DiscThumbnail FitThumbnail(DiscThumbnail thumb, int maxWidth, int maxHeight) {
    if (maxWidth <= 0 || maxHeight <= 0 || (thumb.width <= maxWidth && thumb.height <= maxHeight)) return thumb;
    const double scale = std::min(double(maxWidth) / thumb.width, double(maxHeight) / thumb.height);
    DiscThumbnail out;
    // A very flat picture could round down to nothing: 400 x 2 into 96 x 96 has scale 0.24 and
    // height 0.48, which becomes 1.
    out.width = std::max(1, static_cast<int>(thumb.width * scale));
    out.height = std::max(1, static_cast<int>(thumb.height * scale));
    out.bgr.resize(static_cast<size_t>(out.width) * out.height * 3);
    for (int y = 0; y < out.height; ++y) {
        const int sy = std::min(thumb.height - 1, static_cast<int>(y / scale));
        for (int x = 0; x < out.width; ++x) {
            const int sx = std::min(thumb.width - 1, static_cast<int>(x / scale));
            std::memcpy(&out.bgr[(static_cast<size_t>(y) * out.width + x) * 3],
                        &thumb.bgr[(static_cast<size_t>(sy) * thumb.width + sx) * 3], 3);
        }
    }
    return out;
}

// Requires every node after the first to have a parent with a lower index. A climb through
// parentIndex therefore always reaches node 0. Node 0's own parent index is not looked at, and an
// empty list passes.
bool AreFolderNodesSound(const std::vector<ImageFolder>& nodes) {
    for (size_t i = 1; i < nodes.size(); ++i)
        if (nodes[i].parentIndex < 0 || static_cast<size_t>(nodes[i].parentIndex) >= i) return false;
    return true;
}

// Lists the selected nodes and marks them and their ancestors below the root. With 0 > 1 > 2 and
// only 2 selected, 2 and 1 are marked and the result is 1. An unsound tree gives 0, an empty list
// and no marks.
int MarkSelectedFolders(std::vector<int>& selected, std::vector<ImageFolder>& nodes) {
    selected.clear();
    for (auto& node : nodes) node.marked = false;
    if (!AreFolderNodesSound(nodes)) return 0;
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].selected) selected.push_back(static_cast<int>(i));
    for (int index : selected) {
        nodes[index].marked = true;
        // The root is marked only when it is selected itself; testing `index` first keeps its own
        // parent index from being followed.
        for (int up = nodes[index].parentIndex; index != 0 && up != 0; up = nodes[up].parentIndex) nodes[up].marked = true;
    }
    return static_cast<int>(selected.size());
}

// Adds the topmost folder above `node` that holds nothing marked, so MarkSelectedFolders has to
// run first. In 0 > 1 > 2 > 3 with nothing marked, 3 adds 1; with 1 marked it adds 2. The list is
// not checked for duplicates.
void AddDeselectedFolder(std::vector<int>& list, const std::vector<ImageFolder>& nodes, int node) {
    if (!AreFolderNodesSound(nodes) || node < 0 || static_cast<size_t>(node) >= nodes.size()) return;
    // Node 0 is the disc's root and never removed this way; parents come before their
    // children, so the climb ends.
    // The root's own parent index means nothing and is never followed.
    while (node != 0 && nodes[node].parentIndex != 0 && !nodes[nodes[node].parentIndex].marked)
        node = nodes[node].parentIndex;
    list.push_back(node);
}

// Joins the names from below the root down to the node: "Trip" holding "Day1" gives "Trip\Day1".
// The root itself, an index out of range or an unsound tree gives an empty path.
std::wstring BuildFolderNodePath(const std::vector<ImageFolder>& nodes, int node) {
    if (!AreFolderNodesSound(nodes) || node <= 0 || static_cast<size_t>(node) >= nodes.size()) return {};
    std::wstring path = nodes[node].name;
    for (int up = nodes[node].parentIndex; up != 0; up = nodes[up].parentIndex) path = nodes[up].name + L'\\' + path;
    return path;
}
