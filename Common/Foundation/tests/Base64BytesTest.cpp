// The byte forms EncodeBase64 / DecodeBase64, checked against coreutils' base64.
#include "Foundation/Base64.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "ToolOutput.h"

namespace Base64BytesTest_cpp {
namespace {
namespace {

std::string ToolBase64(const std::filesystem::path& file) { return ToolOutput("base64 -w0 '" + file.string() + "'"); }

TEST(Base64Bytes, RoundTripsAndMatchesCoreutils) {
    ScratchFolder folder;
    std::mt19937 random(5);
    for (int n : {1, 2, 3, 4, 5, 255, 1000}) {
        std::string bytes(size_t(n), '\0');
        for (auto& c : bytes) c = char(random());
        const BYTE* in = reinterpret_cast<const BYTE*>(bytes.data());
        std::string text(Base64EncodedLength(size_t(n)) + 1, '#');
        ASSERT_EQ(EncodeBase64(text.data(), int(text.size()), in, n), 0);
        ASSERT_EQ(text.back(), '\0');
        text.pop_back();
        EXPECT_EQ(text, ToolBase64(folder.Write("b", bytes))) << n << " bytes";

        std::vector<BYTE> back((text.size() + 3) / 4 * 3);
        DWORD count = 0;
        ASSERT_EQ(DecodeBase64(back.data(), &count, text.c_str(), int(text.size())), 0);
        EXPECT_EQ(std::string(back.begin(), back.begin() + count), bytes);
    }
    // Room for the terminator is part of the size.
    char small[5];
    const BYTE three[3] = {1, 2, 3};
    EXPECT_EQ(EncodeBase64(small, 4, three, 3), kBase64NoRoom);
    EXPECT_EQ(EncodeBase64(small, 5, three, 3), 0);
    EXPECT_EQ(EncodeBase64(small, 1, three, 0), 0);
    EXPECT_STREQ(small, "");
}

TEST(Base64Bytes, RefusesWholeValuesThatAreNotBase64) {
    const struct {
        const char* text;
        int length;
        int status;
        std::string bytes;
    } cases[] = {
        {"Zm9vYmFy", 8, 0, "foobar"},
        {"Zg==Zm9v", 8, 0, "f"},               // decoding stops after the padded group
        {"Zm8=!!!!", 8, 0, "fo"},              // so what follows it is never looked at
        {"Zm9vZ*9v", 8, kBase64NotBase64, ""}, // a bad character in a later group refuses all
        {"Zm9v\nZm9v", 9, kBase64NotBase64, ""},
        {"Zm9vYm", 6, kBase64NotBase64, ""},   // a group cut short
        {"=Zm9", 4, kBase64NotBase64, ""},
        {"Zm9v", 0, kBase64NoText, ""},
        {"Zm9v", -4, kBase64NoText, ""},
    };
    for (const auto& c : cases) {
        BYTE out[12];
        DWORD count = 99;
        EXPECT_EQ(DecodeBase64(out, &count, c.text, c.length), c.status) << c.text;
        EXPECT_EQ(std::string(out, out + count), c.bytes) << c.text;
    }
    BYTE out[3];
    DWORD count = 0;
    char text[8];
    EXPECT_EQ(DecodeBase64(nullptr, &count, "Zm9v", 4), kBase64NullPointer);
    EXPECT_EQ(DecodeBase64(out, nullptr, "Zm9v", 4), kBase64NullPointer);
    EXPECT_EQ(DecodeBase64(out, &count, nullptr, 4), kBase64NullPointer);
    EXPECT_EQ(EncodeBase64(nullptr, 8, out, 1), kBase64NullPointer);
    EXPECT_EQ(EncodeBase64(text, 8, nullptr, 1), kBase64NullPointer);
    EXPECT_EQ(EncodeBase64(text, 8, out, -1), kBase64NoRoom);
}

}  // namespace
}  // namespace
}  // namespace Base64BytesTest_cpp
