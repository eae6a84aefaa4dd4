// What the overlay settings' tests share: a profile around one operation element, read by the
// operation's reader into a settings object, and the one-attribute edits of an element.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include <xercesc/dom/DOM.hpp>

#include "BatchProfiles/BatchParser.h"
#include "Win/TextCodec.h"

namespace overlaytest {

inline std::string Profile(const std::wstring& element) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VykSystems>\n <Lumvue package=\"professional\" "
           "version=\"2.0\">\n"
           "  <BatchProcess>\n" +
           win::WideToUtf8(element) + "  </BatchProcess>\n </Lumvue>\n</VykSystems>\n";
}

// Reads the operation element `tag` of the profile around `element` into the target.
template <typename Reader>
void Read(const std::wstring& element, const char16_t* tag, CBatchProOperation& target) {
    const auto document = ParseProfileBytes(Profile(element), L"overlay.xml");
    ASSERT_TRUE(document);
    auto* found = static_cast<const xercesc::DOMElement*>(document->getElementsByTagName(tag)->item(0));
    ASSERT_NE(found, nullptr);
    Reader reader;
    reader.Bind(&target, found);
}

// The text with its first `from` replaced by `to`; the test fails when `from` is not there.
inline std::wstring Replaced(std::wstring text, const std::wstring& from, const std::wstring& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::wstring::npos) << win::WideToUtf8(from);
    return at == std::wstring::npos ? text : text.replace(at, from.size(), to);
}

}  // namespace overlaytest
