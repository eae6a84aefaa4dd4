// Image sources: the base contract with a streaming source, files (parts, byte order,
// shortcuts, sizes), memory and resource blocks.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "DocumentFixture.h"
#include "Foundation/ItemIdList.h"
#include "Foundation/ResourceModule.h"

namespace SourceTests_cpp {
namespace {
namespace {

// A later source kind: the bytes arrive in pieces, and EnsureAvailable raises the available
// size as far as they have come.
class StreamingSource : public ImageSource {
public:
    StreamingSource(std::vector<uint8_t> bytes, uint32_t arrived) : bytes_(std::move(bytes)), arrived_(arrived) {}
    int Open() override {
        data_ = bytes_.data();
        totalSize_ = uint32_t(bytes_.size());
        availableSize_ = std::min(arrived_, totalSize_);
        return 1;
    }
    int EnsureAvailable(uint32_t size) override {
        ++asked;
        if (size > availableSize_) availableSize_ = std::min(totalSize_, std::max(size, availableSize_ + 64));
        return availableSize_ >= size ? 1 : 0;
    }
    void Close() override { data_ = nullptr; }
    const wchar_t* GetName(int* notAFile) override {
        if (notAFile) *notAFile = 1;
        return L"stream.fak";
    }
    int asked = 0;

private:
    std::vector<uint8_t> bytes_;
    uint32_t arrived_;
};

}  // namespace

TEST(ImageSource, BaseEnsureAvailableRaisesToTheTotal) {
    const uint8_t bytes[10] = {};
    MemoryImageSource source(L"m", bytes, sizeof bytes);
    uint32_t available = 0;
    EXPECT_EQ(ImageSource::ReadCallback(&source, 10, &available), 1);
    EXPECT_EQ(available, 10u);
    EXPECT_EQ(ImageSource::ReadCallback(&source, 11, nullptr), 0);
    EXPECT_EQ(source.GetAvailableSize(), 10u);
}

TEST(ImageSource, StreamingSourceOpensProbesAndDecodesThroughTheDocument) {
    FakeScript script;
    auto* source = new StreamingSource(FakeImage(script), 8);
    Image image(source, true);
    ASSERT_EQ(image.Open(), 0);
    const IDP_SourceDescriptorW* d = image.GetSourceDescriptor();
    EXPECT_EQ(d->flags & IDP_SOURCE_NOT_A_FILE, 1u);
    EXPECT_EQ(d->totalSize, sizeof(FakeScript));
    uint32_t available = 0;
    EXPECT_EQ(d->read(d->source, 40, &available), 1);
    EXPECT_GE(available, 40u);
    EXPECT_GT(source->asked, 0);
    image.CloseDecoder();
    ASSERT_TRUE(image.Decode(ImageLoadOptions()));
    EXPECT_EQ(PixelsOf(image.GetPageDIB()), FakePixels(script, 0));
}

TEST(FileImageSource, ByteOrderPartsAndSizes) {
    std::vector<uint8_t> mm = {'M', 'M', 0, 42, 1, 2, 3, 4, 5, 6};
    std::vector<uint8_t> ii = {'I', 'I', 42, 0, 1, 2, 3, 4, 5, 6};
    const fs::path m = WriteFile("mm.bin", mm), i = WriteFile("ii.bin", ii);
    struct Case {
        fs::path path;
        uint64_t offset;
        uint32_t length;
        int open, littleEndian;
        uint32_t total;
    } cases[] = {
        {m, 0, 0, 1, 0, 10},   // "MM": big-endian, whole file
        {i, 0, 0, 1, 1, 10},   // "II"
        {m, 4, 0, 1, 1, 6},    // a part of length 0 reaches the end; its own first bytes decide
        {m, 4, 3, 1, 1, 3},
        {m, 4, 100, 1, 1, 6},  // never more than the file holds
        {m, 10, 0, 0, 1, 0},   // nothing left past the offset
        {Env().dir / "missing.bin", 0, 0, 0, 1, 0},
        {Env().dir, 0, 0, 0, 1, 0},  // a folder
    };
    for (const Case& c : cases) {
        FileImageSource source(W(c.path).c_str(), c.offset, c.length);
        EXPECT_EQ(source.Open(), c.open) << c.path << " " << c.offset;
        EXPECT_EQ(source.IsLittleEndian(), c.littleEndian) << c.path << " " << c.offset;
        EXPECT_EQ(source.GetTotalSize(), c.total) << c.path << " " << c.offset;
        if (c.open && c.offset == 4) {
            EXPECT_EQ(source.GetData()[0], 1);
        }
        source.Close();
        EXPECT_EQ(source.GetData(), nullptr);
    }
    // Small parts are read, larger ones mapped (from an offset inside a page): the same bytes.
    std::vector<uint8_t> big(70000);
    for (size_t k = 0; k < big.size(); ++k) big[k] = uint8_t(k % 251);
    big[0] = big[1] = 'M';
    const fs::path b = WriteFile("big.bin", big);
    struct Part {
        uint64_t offset;
        uint32_t length;
    } parts[] = {{0, 0}, {0, 65536}, {0, 65537}, {100, 0}, {4996, 0}, {4995, 0}, {69999, 0}};
    for (const Part& part : parts) {
        FileImageSource source(W(b).c_str(), part.offset, part.length);
        ASSERT_EQ(source.Open(), 1) << part.offset << " " << part.length;
        const size_t total = part.length ? part.length : big.size() - part.offset;
        ASSERT_EQ(source.GetTotalSize(), total) << part.offset << " " << part.length;
        EXPECT_EQ(std::memcmp(source.GetData(), big.data() + part.offset, total), 0) << part.offset << " " << part.length;
        EXPECT_EQ(source.IsLittleEndian(), part.offset == 0 ? 0 : 1);
        source.Close();
        EXPECT_EQ(source.GetData(), nullptr);
    }
}

TEST(FileImageSource, FourGibibytesOrMoreDoNotOpenAndAnswer200) {
    const fs::path big = Env().dir / "big.fak";
    {
        std::vector<uint8_t> head = FakeImage(FakeScript());
        const int fd = ::open(big.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, head.data(), head.size()), ssize_t(head.size()));
        ASSERT_EQ(::ftruncate(fd, off_t(1) << 32), 0);  // sparse
        ::close(fd);
    }
    Image image(W(big).c_str());
    EXPECT_EQ(image.Open(), kImageSourceFailed);
    // A part below the limit is fine.
    Image part(W(big).c_str(), uint64_t(0), uint32_t(4096));
    EXPECT_EQ(part.Open(), 0);
    fs::remove(big);
}

TEST(FileImageSource, ShortcutReportsItsTargetsName) {
    const fs::path target = WriteFile("target.fak", FakeImage(FakeScript()));
    const fs::path link = Env().dir / "photo.lnk";
    ASSERT_GE(CreateShortcutToPath(W(target).c_str(), W(link).c_str(), L""), 0);
    Image image(W(link).c_str());
    ASSERT_EQ(image.Open(), 0);
    int notAFile = 1;
    EXPECT_EQ(std::wstring(image.GetSource()->GetName(&notAFile)), W(target));
    EXPECT_EQ(notAFile, 0);
    EXPECT_EQ(image.GetSourceDescriptor()->flags & IDP_SOURCE_NOT_A_FILE, 0u);
}

TEST(MemoryAndResourceSources, DescriptorsSayNotAFile) {
    const std::vector<uint8_t> bytes = FakeImage(FakeScript());
    ResourceModule module;
    module.SetData(7, bytes);
    Image memory(L"held.fak", bytes.data(), uint32_t(bytes.size()));
    Image resource(L"res.fak", &module, 7u);
    Image missing(L"none.fak", &module, 8u);
    for (Image* image : {&memory, &resource}) {
        ASSERT_EQ(image->Open(), 0);
        EXPECT_EQ(image->GetSourceDescriptor()->flags & IDP_SOURCE_NOT_A_FILE, 1u);
        image->CloseDecoder();
        ASSERT_TRUE(image->Decode(ImageLoadOptions()));
        EXPECT_EQ(PixelsOf(image->GetPageDIB()), FakePixels(FakeScript(), 0));
    }
    EXPECT_EQ(missing.Open(), kImageSourceFailed);
}

// Pages a decoder has passed are given back; the bytes stay the file's, read again when touched,
// and only the mapping's pages behind the margin leave the process's resident set.
TEST(FileImageSource, PassedPagesGoBackAndStayReadable) {
    std::vector<uint8_t> bytes(size_t(6) << 20);
    for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = uint8_t((k * 131) >> 8);
    const fs::path file = WriteFile("passed.bin", bytes);
    const auto residentKb = [&](const uint8_t* data) {
        // The Rss line of the mapping that holds `data`.
        std::ifstream maps("/proc/self/smaps");
        std::string line;
        bool inside = false;
        while (std::getline(maps, line)) {
            unsigned long from = 0, to = 0;
            // Only a mapping's first line starts with its range.
            if (std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2)
                inside = uintptr_t(data) >= from && uintptr_t(data) < to;
            if (inside && line.rfind("Rss:", 0) == 0) return std::stol(line.substr(4));
        }
        return -1L;
    };
    for (uint64_t offset : {uint64_t(0), uint64_t(4097)}) {
        FileImageSource source(W(file).c_str(), offset);
        ASSERT_EQ(source.Open(), 1);
        const uint8_t* data = source.GetData();
        const size_t total = source.GetTotalSize();
        uint64_t sum = 0;
        for (size_t k = 0; k < total; k += 512) sum += data[k];
        const long before = residentKb(data);
        EXPECT_GE(before, 5 * 1024) << offset;
        source.Passed(uint32_t(total / 2));
        source.Passed(uint32_t(total));
        const long after = residentKb(data);
        // All but the last margin of 256 KiB (and a page) went back.
        EXPECT_LE(after, 256 + 8) << offset;
        EXPECT_EQ(std::memcmp(data, bytes.data() + offset, total), 0) << offset;
        uint64_t again = 0;
        for (size_t k = 0; k < total; k += 512) again += data[k];
        EXPECT_EQ(again, sum);
        source.Close();
    }
}

}  // namespace
}  // namespace SourceTests_cpp
