/*
 * Renders a finished MD5 state as hex text, two characters per digest byte; when Final fails, the
 * text is empty.
 */
#include "BatchProfiles/BatchMD5.h"

std::wstring CBatchMD5::GetDigestText() {
    uint8_t digest[Md5Stream::kDigestBytes];
    if (!Final(digest)) return {};
    char text[2 * Md5Stream::kDigestBytes + 1];
    Md5Stream::ToHex(digest, text);
    return std::wstring(text, text + 2 * Md5Stream::kDigestBytes);
}

std::wstring CBatchMD5::DigestOfBuffer(const void* bytes, size_t length) {
    CBatchMD5 digest;
    digest.Update(bytes, length);
    return digest.GetDigestText();
}
