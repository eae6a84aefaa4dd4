#include "Catalog/xml/XMLVykDatabase.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "Win/AtomicFile.h"
#include "Win/ByteCursor.h"

// ---- writing ----

class CXMLWriter {
public:
    void Raw(std::u16string_view s) { m_out += s; }
    void Ascii(const char* s) {
        while (*s) m_out += char16_t(static_cast<unsigned char>(*s++));
    }
    void Char(wchar_t c) {
        const uint32_t cp = static_cast<uint32_t>(c);
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            m_out += char16_t(0xD800 + ((cp - 0x10000) >> 10));
            m_out += char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            m_out += char16_t(cp > 0xFFFF ? 0xFFFD : cp);
        }
    }
    void Text(const std::wstring& s) {
        for (wchar_t c : s) Char(c);
    }
    void Int(int32_t v) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%d", v);
        Ascii(buf);
    }
    // "<Tag>" value "</Tag>" and a line feed; a null value as the empty pair.
    void TextChild(const char* tag, const CXMLText& value) {
        Ascii("<"), Ascii(tag), Ascii(">");
        if (value) VykXMLDBAcceptor_::WriteEscaped(*this, *value);
        Ascii("</"), Ascii(tag), Ascii(">\n");
    }
    void OptionalText(const char* tag, const CXMLText& value) {
        if (value) TextChild(tag, value);
    }
    void IntChild(const char* tag, int32_t value) {
        Ascii("<"), Ascii(tag), Ascii(">");
        Int(value);
        Ascii("</"), Ascii(tag), Ascii(">\n");
    }
    void OptionalInt(const char* tag, int32_t value) {
        if (value != 0) IntChild(tag, value);
    }
    template <class List>
    void ListOf(const char* tag, const List& list) {
        if (list.empty()) return;
        Ascii("<"), Ascii(tag), Ascii(">\n");
        for (const auto& element : list) element.Write(*this);
        Ascii("</"), Ascii(tag), Ascii(">\n");
    }
    void ValueList(const char* listTag, const char* tag, const std::vector<std::wstring>& values) {
        if (values.empty()) return;
        Ascii("<"), Ascii(listTag), Ascii(">\n");
        for (const std::wstring& v : values) {
            Ascii("<"), Ascii(tag), Ascii(">");
            VykXMLDBAcceptor_::WriteEscaped(*this, v);
            Ascii("</"), Ascii(tag), Ascii(">");
        }
        Ascii("</"), Ascii(listTag), Ascii(">\n");
    }
    std::u16string& Out() { return m_out; }

private:
    std::u16string m_out;
};

void VykXMLDBAcceptor_::WriteEscaped(CXMLWriter& out, const std::wstring& text) {
    for (wchar_t c : text) {
        switch (c) {
        case L'"': out.Ascii("&quot;"); break;
        case L'&': out.Ascii("&amp;"); break;
        case L'\'': out.Ascii("&apos;"); break;
        case L'<': out.Ascii("&lt;"); break;
        case L'>': out.Ascii("&gt;"); break;
        default: out.Char(c);
        }
    }
}

void CXMLKeyword::Write(CXMLWriter& out) const {
    out.Ascii("<Keyword>\n");
    out.TextChild("Name", Name);
    out.OptionalText("NewName", NewName);
    out.Ascii("</Keyword>");
}

void CXMLCategory::Write(CXMLWriter& out) const {
    out.Ascii("<Category>\n");
    out.TextChild("Name", Name);
    out.IntChild("Attributes", Attributes);
    out.OptionalInt("IconID", IconID);
    out.OptionalText("NewName", NewName);
    out.ListOf("CategoryList", CategoryList);
    out.Ascii("</Category>");
}

void CXMLAsset::Write(CXMLWriter& out) const {
    out.Ascii("<Asset>\n");
    out.TextChild("Name", Name);
    out.TextChild("Folder", Folder);
    out.TextChild("FileType", FileType);
    out.TextChild("ImageType", ImageType);
    out.OptionalInt("SortOrder", SortOrder);
    out.OptionalInt("CRC", CRC);
    out.OptionalText("DBDate", DBDate);
    out.OptionalText("Caption", Caption);
    out.OptionalText("Author", Author);
    out.OptionalText("Notes", Notes);
    out.OptionalInt("Rating", Rating);
    out.ValueList("AssetKeywordList", "AssetKeyword", AssetKeywordList);
    out.ValueList("AssetCategoryList", "AssetCategory", AssetCategoryList);
    out.Ascii("</Asset>");
}

void CXMLFolderRoot::Write(CXMLWriter& out) const {
    out.Ascii("<FolderRoot>\n");
    out.TextChild("Name", Name);
    out.TextChild("DiscID", DiscID);
    out.TextChild("RootType", RootType);
    out.TextChild("SysPath", SysPath);
    out.TextChild("DBRootPath", DBRootPath);
    out.TextChild("VolumeLabel", VolumeLabel);
    out.TextChild("FileSystemType", FileSystemType);
    out.Ascii("</FolderRoot>");
}

void CXMLVykDatabase::Write(CXMLWriter& out) const {
    out.Ascii("<VykDB Version=\"");
    if (Version) out.Text(*Version);  // written as it stands
    out.Ascii("\">\n");
    out.ListOf("KeywordList", KeywordList);
    out.ListOf("CategoryList", CategoryList);
    out.ListOf("AssetList", AssetList);
    out.ListOf("FolderRootList", FolderRootList);
    out.Ascii("</VykDB>");
}

std::u16string CXMLVykDatabase::Write() const {
    CXMLWriter out;
    Write(out);
    return std::move(out.Out());
}

bool CXMLVykDatabase::WriteToFile(const std::filesystem::path& file, std::error_code& error) const {
    const std::u16string text = Write();
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t c : text) {
        bytes += char(c & 0xFF);
        bytes += char(c >> 8);
    }
    return WriteFileAtomically(file, bytes, error);
}

// ---- reading ----

// The characters of the file, a position, and the first error. Every step does nothing once
// an error is recorded, so that reading unwinds to the acceptor.
class CXMLReadContext {
public:
    explicit CXMLReadContext(std::wstring text) : m_text(std::move(text)) {}

    bool Failed() const { return m_failed; }
    void Fail(const std::string& message) {
        if (m_failed) return;
        m_failed = true;
        m_error.message = message.substr(0, 256);
        m_error.position = m_pos;
    }
    const CXMLReadError& Error() const { return m_error; }
    bool AtEnd() const { return m_pos >= m_text.size(); }
    wchar_t Peek() const { return AtEnd() ? 0 : m_text[m_pos]; }
    void Advance() {
        if (!AtEnd()) ++m_pos;
    }
    bool Match(const char* literal) {
        if (m_failed) return false;
        size_t i = 0;
        for (; literal[i]; ++i)
            if (m_pos + i >= m_text.size() || m_text[m_pos + i] != wchar_t(static_cast<unsigned char>(literal[i])))
                return false;
        m_pos += i;
        return true;
    }
    void Expect(const char* literal) {
        if (m_failed || Match(literal)) return;
        Fail(AtEnd() ? "Unexpected end of file" : std::string("String expected: ") + literal + "\n");
    }
    // The literal followed by white space, "/", "<" or ">"; else the position stays.
    bool MatchOptionalTag(const char* literal) {
        const size_t start = m_pos;
        if (!Match(literal)) return false;
        const wchar_t next = Peek();
        if (!AtEnd() && (next <= 0x20 || next == L'/' || next == L'<' || next == L'>')) return true;
        m_pos = start;
        return false;
    }
    bool NextIsAlnum() const {
        const wchar_t c = Peek();
        return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9');
    }
    // White space, the byte-order mark, comments and "<?"/"<!" constructs.
    void Skip() {
        while (!m_failed && !AtEnd()) {
            const wchar_t c = Peek();
            if (c <= 0x20 || c == 0xFEFF) {
                ++m_pos;
            } else if (Match("<!--")) {
                const size_t end = m_text.find(L"-->", m_pos);
                if (end == std::wstring::npos) return Fail("Unexpected end of file");
                m_pos = end + 3;
            } else if (m_text.compare(m_pos, 2, L"<?") == 0 ||
                       (m_text.compare(m_pos, 2, L"<!") == 0 && m_text.compare(m_pos, 9, L"<![CDATA[") != 0)) {
                int depth = 0;
                do {
                    if (AtEnd()) return Fail("Unexpected end of file");
                    if (Peek() == L'<') ++depth;
                    if (Peek() == L'>') --depth;
                    ++m_pos;
                } while (depth > 0);
            } else {
                return;
            }
        }
    }
    int32_t ReadInt() {
        if (m_failed) return 0;
        bool negative = false;
        if (Peek() == L'+' || Peek() == L'-') {
            negative = Peek() == L'-';
            Advance();
        }
        uint32_t value = 0;  // wraps like the 32-bit value it is
        while (Peek() >= L'0' && Peek() <= L'9') {
            value = value * 10u + uint32_t(Peek() - L'0');
            Advance();
        }
        return static_cast<int32_t>(negative ? 0u - value : value);
    }
    // Text content up to the next "<" that opens no CDATA section; empty text is no value.
    CXMLText ReadText() {
        std::wstring text;
        while (!m_failed) {
            if (AtEnd()) {
                Fail("Unexpected end of file");
                break;
            }
            const wchar_t c = Peek();
            if (c == L'<') {
                if (!Match("<![CDATA[")) break;
                const size_t end = m_text.find(L"]]>", m_pos);
                if (end == std::wstring::npos) {
                    Fail("Unexpected end of file");
                    break;
                }
                text.append(m_text, m_pos, end - m_pos);
                m_pos = end + 3;
            } else if (c == L'&') {
                Advance();
                const wchar_t decoded = ReadEntity();
                if (!decoded) break;
                text += decoded;
            } else {
                text += c;
                Advance();
            }
            if (text.size() > VykXMLDBAcceptor_::kMaxTextLength) {
                Fail("Maximum length exceeded");
                break;
            }
        }
        if (m_failed || text.empty()) return std::nullopt;
        return text;
    }
    wchar_t ReadEntity() {
        const wchar_t first = Peek();
        Advance();
        switch (first) {
        case L'a':
            if (Match("mp;")) return L'&';
            if (Match("pos;")) return L'\'';
            Fail("Other character expected (145)");
            return 0;
        case L'g': Expect("t;"); return m_failed ? 0 : L'>';
        case L'l': Expect("t;"); return m_failed ? 0 : L'<';
        case L'n': Expect("bsp;"); return m_failed ? 0 : L' ';
        case L'q': Expect("uot;"); return m_failed ? 0 : L'"';
        default: Fail("Other character expected (146)"); return 0;
        }
    }
    // "<Tag>" text "</Tag>" after white space.
    CXMLText MandatoryText(const char* tag, bool emptyElementAllowed = false) {
        Skip();
        OpenMandatory(tag);
        return TextAfterStart(tag, emptyElementAllowed);
    }
    CXMLText OptionalText(const char* tag) {
        Skip();
        if (!MatchOptionalTag(Open(tag).c_str())) return std::nullopt;
        return TextAfterStart(tag, false);
    }
    int32_t MandatoryInt(const char* tag) {
        Skip();
        OpenMandatory(tag);
        return IntAfterStart(tag);
    }
    int32_t OptionalInt(const char* tag) {
        Skip();
        if (!MatchOptionalTag(Open(tag).c_str())) return 0;
        return IntAfterStart(tag);
    }
    void ExpectEnd(const char* tag) {
        Skip();
        Expect(("</" + std::string(tag) + ">").c_str());
    }

private:
    static std::string Open(const char* tag) { return "<" + std::string(tag); }
    void OpenMandatory(const char* tag) {
        Expect(Open(tag).c_str());
        if (!m_failed && NextIsAlnum()) Fail("White space expected after TAG");
    }
    CXMLText TextAfterStart(const char* tag, bool emptyElementAllowed) {
        if (emptyElementAllowed) {
            Skip();
            if (Match("/")) {
                Expect(">");
                return std::nullopt;
            }
        }
        Expect(">");
        CXMLText value = m_failed ? std::nullopt : ReadText();
        ExpectEnd(tag);
        return m_failed ? std::nullopt : value;
    }
    int32_t IntAfterStart(const char* tag) {
        Expect(">");
        Skip();
        const int32_t value = ReadInt();
        ExpectEnd(tag);
        return value;
    }

    std::wstring m_text;
    size_t m_pos = 0;
    bool m_failed = false;
    CXMLReadError m_error;
};

namespace {

// A list of repeated elements: "<List>" (or "<List/>" when `emptyForm`), the elements, the end.
// False when the list is absent.
template <class ReadOne>
bool ReadList(CXMLReadContext& in, const char* listTag, const char* elementTag, bool atLeastOne, ReadOne readOne) {
    in.Skip();
    if (!in.MatchOptionalTag(("<" + std::string(listTag)).c_str())) return false;
    if (!atLeastOne) {
        in.Skip();
        if (in.Match("/")) {
            in.Expect(">");
            return true;
        }
    }
    in.Expect(">");
    int count = 0;
    const std::string open = "<" + std::string(elementTag);
    while (!in.Failed()) {
        in.Skip();
        if (!in.MatchOptionalTag(open.c_str())) break;
        readOne();
        ++count;
    }
    if (atLeastOne && count == 0) in.Fail("At least one element expected in repetition");
    in.ExpectEnd(listTag);
    return true;
}

// The rest of a repeated element's start tag, then its content and end tag.
template <class Content>
void ReadElement(CXMLReadContext& in, const char* tag, Content content) {
    in.Skip();
    in.Expect(">");
    if (!in.Failed()) content();
    in.ExpectEnd(tag);
}

std::wstring DecodeUtf16(std::span<const uint8_t> bytes) {
    win::ByteCursor cursor(bytes, win::ByteOrder::Little);
    std::wstring text;
    text.reserve(bytes.size() / 2);
    while (auto unit = cursor.u16()) {
        uint32_t c = *unit;
        if (c >= 0xD800 && c <= 0xDBFF && sizeof(wchar_t) == 4) {
            win::ByteCursor look = cursor;
            if (auto low = look.u16(); low && *low >= 0xDC00 && *low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (*low - 0xDC00);
                cursor = look;
            }
        }
        text += static_cast<wchar_t>(c);
    }
    return text;
}

}  // namespace

void CXMLKeyword::Read(CXMLReadContext& in) {
    ReadElement(in, "Keyword", [&] {
        Name = in.MandatoryText("Name");
        NewName = in.OptionalText("NewName");
    });
}

void CXMLCategory::Read(CXMLReadContext& in, int depth) {
    if (depth > VykXMLDBAcceptor_::kMaxCategoryDepth) return in.Fail("Nesting too deep");
    ReadElement(in, "Category", [&] {
        Name = in.MandatoryText("Name");
        Attributes = in.MandatoryInt("Attributes");
        IconID = in.OptionalInt("IconID");
        NewName = in.OptionalText("NewName");
        ReadList(in, "CategoryList", "Category", true, [&] { AddCategory().Read(in, depth + 1); });
    });
}

void CXMLAsset::Read(CXMLReadContext& in) {
    ReadElement(in, "Asset", [&] {
        Name = in.MandatoryText("Name");
        Folder = in.MandatoryText("Folder");
        FileType = in.MandatoryText("FileType");
        ImageType = in.MandatoryText("ImageType");
        SortOrder = in.OptionalInt("SortOrder");
        CRC = in.OptionalInt("CRC");
        DBDate = in.OptionalText("DBDate");
        Caption = in.OptionalText("Caption");
        Author = in.OptionalText("Author");
        Notes = in.OptionalText("Notes");
        Rating = in.OptionalInt("Rating");
        auto value = [&](const char* tag, std::vector<std::wstring>& list) {
            ReadElement(in, tag, [&] { list.push_back(in.ReadText().value_or(std::wstring())); });
        };
        ReadList(in, "AssetKeywordList", "AssetKeyword", false, [&] { value("AssetKeyword", AssetKeywordList); });
        ReadList(in, "AssetCategoryList", "AssetCategory", false,
                 [&] { value("AssetCategory", AssetCategoryList); });
    });
}

void CXMLFolderRoot::Read(CXMLReadContext& in) {
    ReadElement(in, "FolderRoot", [&] {
        Name = in.MandatoryText("Name");
        DiscID = in.MandatoryText("DiscID");
        RootType = in.MandatoryText("RootType");
        SysPath = in.MandatoryText("SysPath");
        DBRootPath = in.MandatoryText("DBRootPath");
        VolumeLabel = in.MandatoryText("VolumeLabel");
        FileSystemType = in.MandatoryText("FileSystemType", true);
    });
}

void CXMLVykDatabase::Read(CXMLReadContext& in) {
    for (int pass = 0;; ++pass) {
        in.Skip();
        if (!in.Match("Version=")) {
            if (pass == 0) return in.Fail("Mandatory attribute missing: Version in VykDB");
            break;
        }
        if (pass > 0) return in.Fail("Duplicate attribute: Version");
        const wchar_t quote = in.Peek();
        if (quote != L'"' && quote != L'\'') return in.Fail("Quote expected");
        in.Advance();
        std::wstring value;
        while (!in.AtEnd() && in.Peek() != quote) {
            value += in.Peek();
            in.Advance();
            if (value.size() > VykXMLDBAcceptor_::kMaxTextLength) return in.Fail("Maximum attribute length exceeded");
        }
        if (in.AtEnd()) return in.Fail("Unexpected end of file");
        in.Advance();
        Version = std::move(value);
    }
    in.Skip();
    if (in.Match("/")) return in.Expect(">");
    in.Expect(">");
    if (in.Failed()) return;
    ReadList(in, "KeywordList", "Keyword", true, [&] { AddKeyword().Read(in); });
    ReadList(in, "CategoryList", "Category", true, [&] { AddCategory().Read(in, 1); });
    ReadList(in, "AssetList", "Asset", false, [&] { AddAsset().Read(in); });
    ReadList(in, "FolderRootList", "FolderRoot", false, [&] { AddFolderRoot().Read(in); });
    in.Skip();
    in.Expect("</VykDB>");
}

std::unique_ptr<CXMLVykDatabase> VykXMLDBAcceptor_::ReadDocument(std::span<const uint8_t> bytes,
                                                                 CXMLReadError* error) {
    CXMLReadContext in(DecodeUtf16(bytes));
    in.Skip();
    in.Expect("<VykDB");
    if (!in.Failed() && in.NextIsAlnum()) in.Fail("White space expected after TAG");
    auto document = std::make_unique<CXMLVykDatabase>();
    if (!in.Failed()) document->Read(in);
    if (!in.Failed()) return document;
    if (error) *error = in.Error();
    return nullptr;
}

std::unique_ptr<CXMLVykDatabase> VykXMLDBAcceptor_::ReadFile(const std::filesystem::path& file,
                                                             CXMLReadError* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = {"Cannot read file", 0};
        return nullptr;
    }
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return ReadDocument(bytes, error);
}
