// The stored destination history: its bytes against a layout python3's struct module writes, the
// records a damaged value still gives, the order of saving, and the value as sqlite3 reads it from
// the hive. Beside it the rules of typed destinations.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Browser/DestinationHistory.h"
#include "Foundation/ItemIdList.h"
#include "Registry/RegistryStore.h"

namespace DestinationHistoryTest_cpp {
namespace {

namespace fs = std::filesystem;
namespace dh = destination_history;

namespace {

const std::wstring kApp = L"Software\\Lumvue Test";

// python3 with `script` (fed on its standard input); its standard output.
std::string RunPython(const std::string& script, const std::string& input = {}) {
    char tmpl[] = "/tmp/lumvue-desthist-py-XXXXXX";
    const int fd = mkstemp(tmpl);
    EXPECT_GE(fd, 0);
    close(fd);
    std::ofstream(tmpl) << script;
    std::string command = std::string(PYTHON3) + " " + tmpl;
    if (!input.empty()) command = input + " | " + command;
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[512];
    while (pipe && fgets(buffer, sizeof buffer, pipe)) out += buffer;
    EXPECT_EQ(pipe ? pclose(pipe) : -1, 0) << out;
    fs::remove(tmpl);
    return out;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

dh::Entry PathEntry(const std::wstring& path) { return {path, {}, dh::kPathRecord}; }
dh::Entry ListEntry(const std::wstring& path) {
    LPITEMIDLIST list = GetItemIdListFromPath(path.c_str());
    const auto* bytes = reinterpret_cast<const uint8_t*>(list);
    dh::Entry entry{path, std::vector<uint8_t>(bytes, bytes + GetItemIdListSize(list)), dh::kItemIdListRecord};
    FreeItemIdList(list);
    return entry;
}

// The layout as a second writer gives it: kind, little-endian length, UTF-16LE units with their
// null, or the item-id list (a 16-bit count, the count included, and a UTF-8 component per item)
// with its 16-bit terminator; a 16-bit zero at the end.
const char* kWriter = R"(
import struct, sys
def path(p):
    u = p.encode('utf-16-le')
    return struct.pack('<BI', 1, len(u) // 2) + u + b'\0\0'
def ids(p):
    b = b''.join(struct.pack('<H', len(c.encode()) + 2) + c.encode() for c in p.split('/') if c)
    return struct.pack('<BI', 2, len(b)) + b + b'\0\0'
out = path('/t/pics') + ids('/t/\u00e9t\u00e9/out') + path('/home/me/\U0001F600') + ids('/') + b'\0\0'
open(sys.argv[0] + '.bin', 'wb').write(out)
print(sys.argv[0] + '.bin')
)";

TEST(DestinationHistory, RecordsOfBothKindsMatchAnIndependentWriterByteForByte) {
    std::string file = RunPython(kWriter);
    ASSERT_FALSE(file.empty());
    file.pop_back();
    const std::vector<uint8_t> fixture = ReadBytes(file);
    fs::remove(file);
    const std::vector<dh::Entry> entries = {PathEntry(L"/t/pics"), ListEntry(L"/t/\u00e9t\u00e9/out"),
                                            PathEntry(L"/home/me/\U0001F600"), ListEntry(L"/")};
    EXPECT_EQ(dh::Encode(entries), fixture);
    EXPECT_EQ(dh::Decode(fixture), entries);
    // The empty history is the final zero alone.
    EXPECT_EQ(dh::Encode({}), (std::vector<uint8_t>{0, 0}));
    EXPECT_TRUE(dh::Decode(std::vector<uint8_t>{0, 0}).empty());
}

// A damaged value ends at the record that does not fit; the records before it stay.
TEST(DestinationHistory, ADamagedRecordEndsTheLoadAtThatRecord) {
    const std::vector<uint8_t> good = dh::Encode({PathEntry(L"/a"), ListEntry(L"/b/c")});
    const std::vector<uint8_t> first(good.begin(), good.begin() + 1 + 4 + 2 * 3);  // "/a" record only
    auto with = [&](std::vector<uint8_t> tail) {
        std::vector<uint8_t> bytes = first;
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return bytes;
    };
    const std::vector<uint8_t> list(good.begin() + long(first.size()), good.end() - 2);  // "/b/c" record
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        size_t kept;
    } cases[] = {
        {"whole", good, 2},
        {"no final zero", with(list), 2},
        {"kind 3", with({3, 2, 0, 0, 0, 'x', 0, 0, 0, 0, 0}), 1},
        {"kind 0", with({0, 0, 0, 0, 0}), 1},
        {"length past the value", with({1, 0xFF, 0xFF, 0, 0, '/', 0, 0, 0}), 1},
        {"huge length", with({1, 0xFF, 0xFF, 0xFF, 0xFF, '/', 0, 0, 0}), 1},
        {"cut length field", with({1, 2, 0}), 1},
        {"path without terminator", with({1, 1, 0, 0, 0, '/', 0, 'x', 0}), 1},
        {"null inside the path", with({1, 2, 0, 0, 0, '/', 0, 0, 0, 0, 0}), 1},
        {"list with a dot-dot item", with({2, 4, 0, 0, 0, 4, 0, '.', '.', 0, 0}), 1},
        {"list item count below 3", with({2, 2, 0, 0, 0, 2, 0, 0, 0}), 1},
        {"list ends before its length", with({2, 5, 0, 0, 0, 3, 0, 'x', 0, 0, 9, 9}), 1},
        {"list cut", std::vector<uint8_t>(good.begin(), good.end() - 4), 1},
        {"empty value", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<dh::Entry> entries = dh::Decode(c.bytes);
        ASSERT_EQ(entries.size(), c.kept);
        if (c.kept) {
            EXPECT_EQ(entries[0], PathEntry(L"/a"));
        }
    }
    // An empty path names no folder (and is never written back): it is passed over, and the
    // records after it still load.
    std::vector<uint8_t> empty = {1, 0, 0, 0, 0, 0, 0};
    empty.insert(empty.end(), list.begin(), list.end());
    const std::vector<dh::Entry> entries = dh::Decode(with(empty));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(dh::Decode(dh::Encode(entries)).size(), 2u);
}

TEST(DestinationHistory, SavingPutsTheCurrentFirstDropsDuplicatesAndKeepsAHundred) {
    std::vector<dh::Entry> entries;
    for (int i = 0; i < 100; ++i) entries.push_back(PathEntry(L"/d/" + std::to_wstring(i)));
    // A 101st destination: the oldest goes.
    const dh::Entry fresh = PathEntry(L"/d/new");
    std::vector<dh::Entry> saved = dh::OrderForSaving(&fresh, entries);
    ASSERT_EQ(saved.size(), 100u);
    EXPECT_EQ(saved.front(), fresh);
    EXPECT_EQ(saved[1], entries[0]);
    EXPECT_EQ(saved.back(), entries[98]);
    EXPECT_EQ(dh::Decode(dh::Encode(saved)).size(), 100u);
    // Encoding alone also stops at a hundred.
    entries.push_back(fresh);
    EXPECT_EQ(dh::Decode(dh::Encode(entries)).size(), 100u);
    entries.pop_back();

    // One already there moves to the top instead of standing twice.
    const dh::Entry again = entries[40];
    saved = dh::OrderForSaving(&again, entries);
    ASSERT_EQ(saved.size(), 100u);
    EXPECT_EQ(saved[0], again);
    EXPECT_EQ(saved[40], entries[39]);
    EXPECT_EQ(saved[41], entries[41]);
    // Same text with another list (or none) is another destination.
    const dh::Entry withList = ListEntry(L"/d/40");
    saved = dh::OrderForSaving(&withList, {entries[40]});
    EXPECT_EQ(saved.size(), 2u);
    // A byte limit keeps whole records only.
    const std::vector<uint8_t> limited = dh::Encode(entries, 100, 30);
    EXPECT_LE(limited.size(), 30u);
    EXPECT_EQ(dh::Decode(limited).size(), 1u);  // 15 bytes a record: two and the zero are past 30
}

class DestinationHistoryStore : public testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/lumvue-desthist-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        setenv("LUMVUE_REGISTRY_DIR", dir_.c_str(), 1);
        registry::CloseHives();
    }
    void TearDown() override {
        registry::CloseHives();
        fs::remove_all(dir_);
        unsetenv("LUMVUE_REGISTRY_DIR");
    }
    std::string dir_;
};

// The stored value read by sqlite3 from the hive file and taken apart by python3's struct.
TEST_F(DestinationHistoryStore, TheStoredValueReadsTheSameWithOtherTools) {
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(dh::Read(HKEY_CURRENT_USER, kApp, dh::kValueName, bytes));
    const std::vector<dh::Entry> entries = {PathEntry(L"/t/\u00e9t\u00e9"), ListEntry(L"/srv/out/x"),
                                            PathEntry(L"/a")};
    ASSERT_TRUE(dh::Write(HKEY_CURRENT_USER, kApp, dh::kValueName, dh::Encode(entries)));
    registry::CloseHives();
    ASSERT_TRUE(dh::Read(HKEY_CURRENT_USER, kApp, dh::kValueName, bytes));
    EXPECT_EQ(dh::Decode(bytes), entries);
    registry::CloseHives();

    const std::string query = std::string(SQLITE3) + " -readonly " + dir_ +
                              "/user.db \"SELECT type, hex(data) FROM vals WHERE name = 'HistMCFDestFolder'\"";
    const std::string decoded = RunPython(R"(
import struct, sys
kind_of_value, hexdata = sys.stdin.read().strip().split('|')
data = bytes.fromhex(hexdata)
print('type', kind_of_value)
at = 0
while True:
    if data[at:at + 2] == b'\0\0' and at + 2 == len(data):
        print('end')
        break
    kind, length = struct.unpack_from('<BI', data, at)
    at += 5
    if kind == 1:
        text = data[at:at + 2 * length].decode('utf-16-le')
        assert data[at + 2 * length:at + 2 * length + 2] == b'\0\0'
        at += 2 * length + 2
    else:
        items, p = [], at
        while struct.unpack_from('<H', data, p)[0]:
            n = struct.unpack_from('<H', data, p)[0]
            items.append(data[p + 2:p + n].decode('utf-8'))
            p += n
        assert p == at + length
        text = '/' + '/'.join(items)
        at += length + 2
    print(kind, length, text.encode('unicode_escape').decode())
)",
                                          query);
    EXPECT_EQ(decoded, "type 3\n1 6 /t/\\xe9t\\xe9\n2 13 /srv/out/x\n1 2 /a\nend\n");
}

TEST(DestinationRules, TypedDestinations) {
    struct Case {
        const wchar_t* base;
        const wchar_t* text;
        const wchar_t* resolved;
    } cases[] = {
        {L"/t/a/b", L"../out", L"/t/a/out"},
        {L"/t/a/b", L"out/", L"/t/a/b/out"},
        {L"/t/a/b", L"./x/../y", L"/t/a/b/y"},
        {L"/t/a/b", L"/abs/dir", L"/abs/dir"},
        {L"/t/a/b", L"//abs//dir//", L"/abs/dir"},
        {L"/", L"../..", L"/"},
    };
    for (const Case& c : cases) EXPECT_EQ(dh::ResolveDestination(c.base, c.text), c.resolved) << c.text;

    // A plain substring test: a folder beside the source whose name starts with it counts too.
    EXPECT_TRUE(dh::ContainsSourcePath(L"/t/pics2", {L"/t/other.jpg", L"/t/pics"}));
    EXPECT_TRUE(dh::ContainsSourcePath(L"/t/pics/sub", {L"/t/pics"}));
    EXPECT_FALSE(dh::ContainsSourcePath(L"/t/Pics", {L"/t/pics"}));
    EXPECT_FALSE(dh::ContainsSourcePath(L"/t/out", {L"/t/pics", L""}));
}

}  // namespace
}  // namespace
}  // namespace DestinationHistoryTest_cpp
