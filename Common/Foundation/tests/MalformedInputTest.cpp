// Parsers of outside data meet damaged input: random edits of valid documents
// must give a result code, never a read or write out of bounds (this file
// earns its keep under the AddressSanitizer build).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Foundation/Base64.h"
#include "Foundation/ByteBuffer.h"
#include "Foundation/DevelopSettingsText.h"
#include "Foundation/XMLParser.h"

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
    CMemoryWriter w(8);
    w.WriteStringA("abc");
    w.WriteStringW(u"de");
    w.WriteMultiStringA("x\0yz\0");
    w.WriteMultiStringW(u"p\0\0");
    for (uint32_t cut = 0; cut <= w.GetSize(); ++cut) {
        std::vector<uint8_t> data(w.GetData(), w.GetData() + cut);
        CMemoryReader r(data.data(), cut);
        delete[] r.ReadStringA();
        delete[] r.ReadStringW();
        delete[] r.ReadMultiStringA();
        delete[] r.ReadMultiStringW();
        EXPECT_LE(r.GetRemaining(), cut);
    }
}

TEST(MalformedInput, DevelopSettingsSurviveRandomEdits) {
    const std::wstring seed = L"<?xml?><parameters><int id=\"A\">12</int><string id=\"S\">v</string></parameters>";
    const std::wstring alphabet = L"<>/intsrg=\"-0123456789 ";
    std::mt19937 rng(7);
    for (int i = 0; i < 2000; ++i) {
        CDevelopSettingsText s(Mutate(seed, rng, alphabet).c_str());
        s.GetInt(L"<int id=\"A\">");
        std::wstring str;
        s.GetString(L"<string id=\"S\">", str);
        s.SetCroppedSize(1, 2);
        int w = 0, h = 0;
        s.GetCroppedSize(w, h);
    }
}

}  // namespace
