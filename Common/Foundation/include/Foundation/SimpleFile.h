// Whole-file reading and writing over a file descriptor, in one of three
// modes, with static helpers on file names. Sizes are 32-bit: files of 4 GiB
// or more are outside its range (their size reads as 0 and they are not mapped).
#pragma once

#include "Foundation/String.h"

#include <cstdint>

class SimpleFile {
public:
    enum Mode : int32_t { ReadMode = 0, WriteMode = 1, AppendMode = 2 };

    // A mapped file: the descriptor, the view and its size.
    struct Mapping {
        int file = -1;
        void* view = nullptr;
        uint32_t size = 0;
    };

    SimpleFile() = default;
    SimpleFile(const String& name, int32_t mode);
    ~SimpleFile();

    SimpleFile(const SimpleFile&) = delete;
    SimpleFile& operator=(const SimpleFile&) = delete;

    int32_t Open(const String& name, int32_t mode);
    int32_t Close();
    uint32_t Read(void* buffer, uint32_t n);
    // n zero bytes read into a new block the caller frees with delete[].
    uint8_t* ReadNew(uint32_t n);
    uint32_t Write(const void* buffer, uint32_t n);
    int32_t IsOpen() const { return fd_ >= 0 ? 1 : 0; }
    int32_t IsEndOfFile() const;
    uint32_t GetSize() const;
    String GetName() const;

    static int32_t Exists(const String& name);  // * and ? match as wildcards in the last component
    static int32_t CreateEmpty(const String& name);
    static int32_t SetTimeToNow(const String& name);
    static uint32_t SizeOf(const String& name);
    static int32_t CreateOfSize(const String& name, uint32_t size);
    static int32_t MapForRead(const String& name, Mapping& mapping);
    static int32_t MapForWrite(const String& name, Mapping& mapping);
    static int32_t Unmap(Mapping& mapping);
    static String FileNameOf(const String& path);  // after the last '/'
    static String FolderOf(const String& path);    // before the last '/'

private:
    int fd_ = -1;
    int32_t mode_ = 0;
    uint32_t lastRead_ = 0;
    uint32_t lastWritten_ = 0;
    int32_t lastResult_ = 0;
    String name_;
};
