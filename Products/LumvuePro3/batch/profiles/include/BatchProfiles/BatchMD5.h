// MD5 digests (RFC 1321) as text, for the cache keys of the batch edit engine: the same
// streaming core as MD5FileHex (Foundation/MD5.h). Never used for anything that needs security.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Foundation/MD5.h"

class CBatchMD5 {
public:
    CBatchMD5() = default;
    virtual ~CBatchMD5() = default;

    // Starts over; a new object has already started.
    void Init() { m_stream.Init(); }
    void Update(const void* bytes, size_t length) { m_stream.Update(bytes, length); }
    // Finishes the digest; the object is spent until Init. False when it was spent already.
    bool Final(uint8_t (&digest)[Md5Stream::kDigestBytes]) { return m_stream.Final(digest); }
    // Finishes the digest and gives it as 32 lower-case hexadecimal digits ("" when spent).
    std::wstring GetDigestText();

    static std::wstring DigestOfBuffer(const void* bytes, size_t length);

private:
    Md5Stream m_stream;
};
