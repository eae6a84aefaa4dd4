// The image bar's cache of decoded documents in single-image mode: four entries, newest first,
// found by their exact path. The cache owns what it holds. A document that leaves it while a
// slot still shows it is closed only when no slot shows it any more, so that no view ever paints
// a freed picture; at the end every owned document is closed exactly once.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

template <class Document>
class DocumentCache {
public:
    static constexpr size_t kEntries = 4;
    using Closer = std::function<void(Document*)>;
    // Whether some slot's view holds the document.
    using Shown = std::function<bool(const Document*)>;

    DocumentCache(Closer close, Shown shown) : m_close(std::move(close)), m_shown(std::move(shown)) {}
    DocumentCache(const DocumentCache&) = delete;
    DocumentCache& operator=(const DocumentCache&) = delete;
    ~DocumentCache() { CloseAll(); }

    // The document becomes the newest entry; the oldest of a full cache leaves it.
    void Add(std::wstring path, Document* document) {
        if (!document || Owns(document)) return;
        m_entries.insert(m_entries.begin(), Entry{std::move(path), document});
        if (m_entries.size() > kEntries) {
            Document* oldest = m_entries.back().document;
            m_entries.pop_back();
            Retire(oldest);
        }
    }
    // The cached document whose path equals `path` exactly (case-sensitive), or null.
    Document* Find(std::wstring_view path) const {
        for (const Entry& entry : m_entries)
            if (entry.path == path) return entry.document;
        return nullptr;
    }
    // A slot stopped showing `document`: one that left the cache meanwhile is closed now unless
    // another slot shows it.
    void LetGo(const Document* document) {
        const auto it = std::find(m_retired.begin(), m_retired.end(), document);
        if (it == m_retired.end() || m_shown(document)) return;
        Document* retired = *it;
        m_retired.erase(it);
        m_close(retired);
    }
    // Closes every document the cache owns (call once no slot shows any).
    void CloseAll() {
        std::vector<Document*> owned;
        for (const Entry& entry : m_entries) owned.push_back(entry.document);
        owned.insert(owned.end(), m_retired.begin(), m_retired.end());
        m_entries.clear();
        m_retired.clear();
        for (Document* document : owned) m_close(document);
    }
    bool Owns(const Document* document) const {
        return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.document == document; }) ||
               std::find(m_retired.begin(), m_retired.end(), document) != m_retired.end();
    }
    size_t size() const { return m_entries.size(); }
    // The cached documents, newest first.
    std::vector<Document*> Documents() const {
        std::vector<Document*> documents;
        for (const Entry& entry : m_entries) documents.push_back(entry.document);
        return documents;
    }

private:
    struct Entry {
        std::wstring path;
        Document* document;
    };
    void Retire(Document* document) {
        if (m_shown(document)) m_retired.push_back(document);
        else m_close(document);
    }

    Closer m_close;
    Shown m_shown;
    std::vector<Entry> m_entries;
    std::vector<Document*> m_retired;  // left the cache while shown
};
