// Parsers of outside data meet damaged input: random edits of valid documents
// must give a result code, never a read or write out of bounds (this file
// earns its keep under the AddressSanitizer build).
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Foundation/Base64.h"
#include "Foundation/ByteBuffer.h"
#include "Foundation/DevelopSettingsText.h"
#include "Foundation/XMLParser.h"

namespace MalformedInputTest_cpp {
namespace {
namespace {

template <class S>
S Mutate(S text, std::mt19937& rng, const S& alphabet) {
    const int edits = 1 + int(rng() % 4);
    for (int e = 0; e < edits; ++e) {
        const size_t at = text.empty() ? 0 : rng() % (text.size() + 1);
        switch (rng() % 3) {
            case 0:
                if (at < text.size()) text.erase(at, 1 + rng() % 3);
                break;
            case 1: text.insert(text.begin() + long(at), alphabet[rng() % alphabet.size()]); break;
            default:
                if (at < text.size()) text[at] = alphabet[rng() % alphabet.size()];
        }
    }
    return text;
}

TEST(MalformedInput, XmlParserAndWriterSurviveRandomEdits) {
    const std::wstring seed =
        L"<?xml version=\"1.0\" encoding=\"utf-8\"?><r a=\"1\" b=\"x &amp; y\"><i id=\"2\"/>t&lt;x<j>u</j></r>";
    const std::wstring alphabet = L"<>/?=\"' \r\n\t&;ampltgquo!xyz";
    std::mt19937 rng(1234);
    for (int i = 0; i < 3000; ++i) {
        const std::wstring text = Mutate(seed, rng, alphabet);
        CXMLParser p;
        if (p.Parse(text.c_str()) == 1 && p.GetRoot()) {
            std::wstring out;
            p.GetXML(out);
            CXMLParser again;
            ASSERT_EQ(again.Parse(out.c_str()), 1) << std::string(text.begin(), text.end());
            std::wstring twice;
            again.GetXML(twice);
            EXPECT_EQ(twice, out) << std::string(text.begin(), text.end());
            delete p.GetRoot()->Clone();
        }
    }
}

TEST(MalformedInput, Base64DecodersSurviveRandomEdits) {
    const std::string seed = "Zm9vYmFyZm9vYg==";
    const std::string alphabet("AZaz09+/=*\0 -_", 14);
    std::mt19937 rng(99);
    std::vector<BYTE> out(16);
    for (int i = 0; i < 3000; ++i) {
        const std::string text = Mutate(seed, rng, alphabet);
        if (text.empty()) continue;
        // Exact-size heap copies so that a read past the input is caught.
        std::vector<char> in(text.begin(), text.end());
        const size_t capacity = rng() % 13;
        DWORD count = 0;
        const HRESULT hr = Base64Decode(out.data(), capacity, &count, in.data(), in.size());
        EXPECT_LE(count, capacity);
        if (hr == S_OK) {
            EXPECT_GT(count, 0u);
        }
        std::vector<char16_t> wide(text.begin(), text.end());
        Base64DecodeW(out.data(), capacity, &count, wide.data(), wide.size());
        EXPECT_LE(count, capacity);
    }
}

TEST(MalformedInput, MemoryReaderSurvivesTruncatedData) {
    // Each value is read whole when the data reaches its end, and not at all before.
    CMemoryWriter w(8);
    std::vector<uint32_t> ends;
    w.WriteStringA("abc");
    ends.push_back(w.GetSize());
    w.WriteStringW(u"de");
    ends.push_back(w.GetSize());
    w.WriteMultiStringA("x\0yz\0");
    ends.push_back(w.GetSize());
    w.WriteMultiStringW(u"p\0\0");
    ends.push_back(w.GetSize());
    for (uint32_t cut = 0; cut <= w.GetSize(); ++cut) {
        std::vector<uint8_t> data(w.GetData(), w.GetData() + cut);
        CMemoryReader r(data.data(), cut);
        std::unique_ptr<char[]> a(r.ReadStringA());
        ASSERT_EQ(a != nullptr, cut >= ends[0]) << cut;
        if (!a) continue;
        EXPECT_STREQ(a.get(), "abc");
        std::unique_ptr<char16_t[]> b(r.ReadStringW());
        ASSERT_EQ(b != nullptr, cut >= ends[1]) << cut;
        if (!b) continue;
        EXPECT_EQ(std::u16string(b.get()), u"de");
        std::unique_ptr<char[]> c(r.ReadMultiStringA());
        ASSERT_EQ(c != nullptr, cut >= ends[2]) << cut;
        if (!c) continue;
        EXPECT_EQ(std::string(c.get(), 6), std::string("x\0yz\0\0", 6));
        std::unique_ptr<char16_t[]> d(r.ReadMultiStringW());
        ASSERT_EQ(d != nullptr, cut >= ends[3]) << cut;
        if (!d) continue;
        EXPECT_EQ(std::u16string(d.get(), 3), std::u16string(u"p\0\0", 3));
        EXPECT_EQ(r.GetRemaining(), 0u);
    }
}

TEST(MalformedInput, DevelopSettingsSurviveRandomEdits) {
    const std::wstring seed = L"<?xml?><parameters><int id=\"A\">12</int><string id=\"S\">v</string></parameters>";
    const std::wstring alphabet = L"<>/intsrg=\"-0123456789 ";
    std::mt19937 rng(7);
    // A value comes out as it stands while its element is intact and the first of its tag.
    auto intact = [](const std::wstring& text, const std::wstring& element, const std::wstring& tag) {
        const size_t at = text.find(tag);
        return at != std::wstring::npos && at >= 2 && text.compare(at, element.size(), element) == 0;
    };
    for (int i = 0; i < 2000; ++i) {
        const std::wstring text = Mutate(seed, rng, alphabet);
        CDevelopSettingsText s(text.c_str());
        const int a = s.GetInt(L"<int id=\"A\">");
        if (intact(text, L"<int id=\"A\">12</int>", L"<int id=\"A\">")) {
            EXPECT_EQ(a, 12);
        }
        std::wstring str;
        const int found = s.GetString(L"<string id=\"S\">", str);
        if (intact(text, L"<string id=\"S\">v</string>", L"<string id=\"S\">")) {
            EXPECT_EQ(found, 1);
            EXPECT_EQ(str, L"v");
        }
        // The crop tags cannot come out of the edits, so they are inserted before the first
        // closing parameters tag, or nowhere when there is none past the start.
        s.SetCroppedRotatedSize(1, 2);
        const size_t end = text.find(L"</parameters>");
        const bool inserted = end != std::wstring::npos && end > 1;
        int w = 0, h = 0;
        EXPECT_EQ(s.GetCroppedRotatedSize(w, h), inserted ? 1 : 0) << std::string(text.begin(), text.end());
        EXPECT_EQ(std::pair(w, h), inserted ? std::pair(1, 2) : std::pair(0, 0));
        if (!inserted) {
            EXPECT_EQ(s.GetSettingsText(), text);
        }
    }
}

}  // namespace
}  // namespace
}  // namespace MalformedInputTest_cpp
