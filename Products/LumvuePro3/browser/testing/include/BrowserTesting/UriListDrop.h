// A drag's data that offers files as the desktop's file list (text/uri-list), the one format a
// file manager hands over.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Browser/DropData.h"
#include "Browser/DropFormats.h"
#include "Win/UriList.h"

namespace testing_browser {

class UriListDrop : public IDropDataSource {
public:
    explicit UriListDrop(const std::vector<std::wstring>& paths) : m_text(win::WriteUriList(paths)) {}
    bool HasFormat(const std::string& format) override { return format == dropformat::kUriList; }
    std::optional<std::vector<uint8_t>> GetData(const std::string& format) override {
        if (!HasFormat(format)) return std::nullopt;
        return std::vector<uint8_t>(m_text.begin(), m_text.end());
    }

private:
    std::string m_text;
};

}  // namespace testing_browser
