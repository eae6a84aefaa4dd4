// The readers of the bytes of one image. A document hands their bytes to the decoder plug-ins
// through the source descriptor; later kinds (stream, archive, disc) subclass ImageSource and
// keep its seven slots and its three members.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ResourceModule;

class ImageSource {
public:
    ImageSource() = default;
    ImageSource(const ImageSource&) = delete;
    ImageSource& operator=(const ImageSource&) = delete;

    virtual ~ImageSource() = default;
    // 1 when the bytes are readable (data pointer and sizes set), 0 on failure.
    virtual int Open() { return 1; }
    virtual int IsLittleEndian() { return 1; }
    // 1 when at least `size` bytes are readable now; a streaming source raises the available
    // size as data arrives.
    virtual int EnsureAvailable(uint32_t size);
    virtual void Close() {}
    // The source's name (a path when notAFile is 0), or null.
    virtual const wchar_t* GetName(int* notAFile) { return nullptr; }
    virtual void SetName(const wchar_t* name) {}

    const uint8_t* GetData() const { return data_; }
    uint32_t GetTotalSize() const { return totalSize_; }
    uint32_t GetAvailableSize() const { return availableSize_; }

    // The read callback of the source descriptor: EnsureAvailable(size) with the available size.
    static int32_t ReadCallback(void* source, uint32_t size, uint32_t* available);

    // The decoder has read about the first `bytes` bytes and will rarely come back to them: a
    // source may give their memory back while the bytes stay readable (a mapped file's pages are
    // read again from the page cache when touched). Nothing for sources that own their bytes.
    virtual void Passed(uint32_t bytes) {}

protected:
    const uint8_t* data_ = nullptr;
    uint32_t totalSize_ = 0;
    uint32_t availableSize_ = 0;
};

// A file, or a part of it from `offset` for `length` bytes (0: to the end), mapped read-only (read
// into memory when it is small).
// A ".lnk" path is resolved to its target first. Files of 4 GiB or more (or parts that large)
// do not open: the decoder interface counts bytes in 32 bits.
class FileImageSource : public ImageSource {
public:
    FileImageSource(const wchar_t* path, uint64_t offset = 0, uint32_t length = 0);
    ~FileImageSource() override;
    int Open() override;
    int IsLittleEndian() override { return littleEndian_; }
    void Close() override;
    const wchar_t* GetName(int* notAFile) override;
    void SetName(const wchar_t* name) override { path_ = name ? name : L""; }
    // Unmaps the pages of the mapping before `bytes` (less a margin), so that a large file does
    // not stay resident beside the picture decoded from it.
    void Passed(uint32_t bytes) override;

private:
    std::wstring path_;
    int fd_ = -1;
    void* mapping_ = nullptr;  // the mapped view (from the page-aligned offset)
    std::vector<uint8_t> bytes_;  // or the bytes read, for a small file
    size_t mappedBytes_ = 0;
    size_t givenBack_ = 0;  // bytes of the mapping's start whose pages were given back
    uint64_t offset_ = 0;
    uint32_t length_ = 0;
    int littleEndian_ = 1;
};

// A caller's block, neither copied nor freed.
class MemoryImageSource : public ImageSource {
public:
    MemoryImageSource(const wchar_t* name, const void* data, uint32_t size);
    const wchar_t* GetName(int* notAFile) override;

private:
    wchar_t name_[261] = {};
};

// A raw-data block of a resource bundle, copied out while open.
class ResourceImageSource : public ImageSource {
public:
    ResourceImageSource(const wchar_t* name, const ResourceModule* module, unsigned resourceId);
    int Open() override;
    void Close() override;
    const wchar_t* GetName(int* notAFile) override;

private:
    const ResourceModule* module_;
    unsigned resourceId_;
    wchar_t name_[261] = {};
    std::vector<uint8_t> bytes_;
};
