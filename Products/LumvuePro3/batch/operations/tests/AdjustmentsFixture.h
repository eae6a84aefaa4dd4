// Loading operation settings from profile text the way a profile load does: the walker hands
// each element to the reader registered for its operation.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "BatchOperations/BatchAdjustments.h"
#include "BatchOperations/BatchGeometry.h"
#include "BatchOperations/BatchVignette.h"
#include "BatchProfiles/BatchParser.h"
#include "ScratchFolder.h"
#include "ToolOutput.h"
#include "Win/TextCodec.h"

namespace adjusttest {

// The frame every profile has, around the operation elements.
inline std::string Profile(const std::wstring& elements) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VykSystems>\n <Lumvue package=\"professional\" version=\"2.0\">\n"
           "  <BatchProcess>\n" + win::WideToUtf8(elements) + "\n  </BatchProcess>\n </Lumvue>\n</VykSystems>\n";
}

// An operation set that holds one settings object under its operation's name.
struct OneOperation : IBatchOperationSet {
    OneOperation(std::wstring_view name, CBatchProOperation& settings) : name(name), settings(settings) {}
    CBatchProOperation* GetOperationSettings(std::wstring_view operation) override {
        return operation == name ? &settings : nullptr;
    }
    std::wstring name;
    CBatchProOperation& settings;
};

// Reads the elements into the settings registered under `operation`.
inline void Load(const std::wstring& elements, std::wstring_view operation, CBatchProOperation& settings) {
    ASSERT_TRUE(RegisterBatchAdjustmentReaders() && RegisterBatchGeometryReaders() && RegisterBatchVignetteReader());
    const xmldom::DocumentPtr document = ParseProfileBytes(Profile(elements), L"adjustments.xml");
    ASSERT_TRUE(document) << win::WideToUtf8(elements);
    OneOperation set(operation, settings);
    BatchParser parser(&set);
    parser.Parse(document->getDocumentElement(), 0);
}

// The element `written` gives, read into `fresh`, gives the same element without a debug line.
inline void ExpectReadsBackEqual(CBatchProOperation& written, std::wstring_view operation, CBatchProOperation& fresh) {
    const std::wstring xml = written.GetXML(12);
    Load(xml, operation, fresh);
    EXPECT_EQ(fresh.GetXML(12), xml);
    EXPECT_EQ(fresh.GetDebugInfo(), L"");
}

// An XPath expression and what xmllint prints for it.
struct XPathValue {
    const char* xpath;
    const char* value;
};

// An independent reader's view of the elements as one profile: xmllint finds it well formed and
// prints each expression's value.
inline void ExpectXmllintReads(const std::wstring& elements, std::initializer_list<XPathValue> cases) {
    ScratchFolder folder;
    const std::string path = folder.Write("profile.xml", Profile(elements)).string();
    EXPECT_EQ(ToolOutput("xmllint --noout '" + path + "' 2>&1"), "");
    for (const XPathValue& c : cases)
        EXPECT_EQ(ToolOutput("xmllint --xpath '" + std::string(c.xpath) + "' '" + path + "'"), c.value) << c.xpath;
}

// The text with every line's leading blanks cut by `by` where it has that many.
inline std::wstring Outdent(const std::wstring& text, size_t by) {
    std::wstring result;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        end = end == std::wstring::npos ? text.size() : end + 1;
        std::wstring line = text.substr(start, end - start);
        if (line.compare(0, by, std::wstring(by, L' ')) == 0) line.erase(0, by);
        result += line;
        start = end;
    }
    return result;
}

}  // namespace adjusttest
