// MD5 digests (RFC 1321): of whole files, for upload headers that carry one, and streamed over
// memory for the cache keys of the batch edit engine. One digest core serves both; MD5 is never
// used here for anything that needs security.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// A streaming MD5 over libcrypto's digest: Update any number of times, then Final once (a spent
// stream takes nothing more until Init). Each call returns false only when libcrypto fails.
class Md5Stream {
public:
    static constexpr size_t kDigestBytes = 16;

    Md5Stream();
    ~Md5Stream();
    Md5Stream(const Md5Stream&) = delete;
    Md5Stream& operator=(const Md5Stream&) = delete;

    // Starts a new digest; the constructor has already started one.
    bool Init();
    bool Update(const void* bytes, size_t length);
    bool Final(uint8_t (&digest)[kDigestBytes]);

    // The 16 digest bytes as 32 lower-case hexadecimal digits and a terminating zero (33 chars).
    static void ToHex(const uint8_t (&digest)[kDigestBytes], char* text);

private:
    struct Context;
    std::unique_ptr<Context> context_;
    bool usable_ = false;
};

// The file's digest as 32 lower-case hexadecimal digits in a new text (new[]; the caller frees
// it with delete[]), or null when the file cannot be opened or read. The path is UTF-8.
char* MD5FileHex(const char* path);
