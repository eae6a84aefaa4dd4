// i4check: the index file checked page by page and against the records, for the catalog's
// check after a crash.
#include "CdxFile.h"
#include "Engine.h"

#include <map>
#include <strings.h>

using namespace xbase;

namespace {

int Defect(DATA4* d, const std::string& tag, const std::string& what) {
    const std::string& path = d->index->file.path();
    return Fail(d->code, e4index, path + ": tag " + tag + ": " + what, path, tag);
}

std::string Key(const std::string& entry) { return entry.substr(0, entry.size() - 4); }

// Each counted record that passes the filter has its key in the tag exactly once; a unique
// tag holds one entry per key, naming one of the records that have it.
int CheckEntries(DATA4* d, TAG4* t, const std::vector<CdxEntry>& found, std::vector<std::string>& expected) {
    const uint32_t count = static_cast<uint32_t>(d->recCount);
    for (const auto& e : found)
        if (e.rec > count)
            return Defect(d, t->name, "an entry names record " + std::to_string(e.rec) + " beyond the count " + std::to_string(count));
    std::sort(expected.begin(), expected.end());
    if (!t->unique) {
        size_t i = 0;
        for (const auto& e : found) {
            const std::string entry = EntryOf(e.key, e.rec);
            if (i < expected.size() && expected[i] < entry)
                return Defect(d, t->name, "record " + std::to_string(EntryRecord(expected[i])) + " is missing");
            if (i == expected.size() || expected[i] != entry)
                return Defect(d, t->name, "the entry of record " + std::to_string(e.rec) + " does not match the record");
            ++i;
        }
        if (i < expected.size()) return Defect(d, t->name, "record " + std::to_string(EntryRecord(expected[i])) + " is missing");
        return 0;
    }
    std::map<std::string, std::vector<uint32_t>> holders;  // key -> records that have it
    for (const auto& e : expected) holders[Key(e)].push_back(EntryRecord(e));
    const std::string* previous = nullptr;
    for (const auto& e : found) {
        if (previous && *previous == e.key) return Defect(d, t->name, "a unique key is held twice (record " + std::to_string(e.rec) + ")");
        previous = &e.key;
        auto it = holders.find(e.key);
        if (it == holders.end() || std::find(it->second.begin(), it->second.end(), e.rec) == it->second.end())
            return Defect(d, t->name, "the entry of record " + std::to_string(e.rec) + " does not match the record");
    }
    // Every found key is a distinct holder key, both in key order: the first gap is missing.
    auto it = found.begin();
    for (const auto& holder : holders) {
        if (it == found.end() || it->key != holder.first)
            return Defect(d, t->name, "record " + std::to_string(holder.second.front()) + " is missing");
        ++it;
    }
    return 0;
}

int CheckHeld(DATA4* d) {
    INDEX4* ix = d->index.get();
    const std::string& path = ix->file.path();
    std::vector<uint8_t> image;
    {
        IndexLock lock(ix, false, !d->exclusive);
        std::vector<uint32_t> pages;
        std::vector<CdxRecordImage> records;
        int rc = ReadIndexFile(d, image, pages, records);
        if (rc) return rc;
    }
    std::vector<CdxTagHeader> headers;
    uint32_t counter = 0;
    std::string err;
    if (ReadCdxDirectory(CdxImageReader(image), image.size(), path, headers, counter, err)) return Fail(d->code, e4index, err, path);
    std::vector<TAG4*> tags;
    std::vector<char> trails;
    for (const auto& h : headers) {
        TAG4* t = nullptr;
        for (auto& own : ix->tags)
            if (::strcasecmp(own->name.c_str(), h.name.c_str()) == 0) t = own.get();
        if (!t) return Defect(d, h.name, "the tag is not known to this handle");
        if (t->keyLen != h.keyLen) return Defect(d, h.name, "key length " + std::to_string(h.keyLen) + " does not match its expression");
        tags.push_back(t);
        trails.push_back(TrailFor(t));
    }
    for (auto& own : ix->tags)
        if (std::find(tags.begin(), tags.end(), own.get()) == tags.end()) return Defect(d, own->name, "the tag is missing from the file");
    std::vector<std::vector<CdxEntry>> found;
    if (CheckCdxFile(image, path, headers, trails, found, err)) return Fail(d->code, e4index, err, path);
    std::map<TAG4*, std::vector<std::string>> expected;
    int rc = VisitRecordEntries(d, [&](long, TAG4* t, std::string&& e) { expected[t].push_back(std::move(e)); });
    if (rc < 0) return rc;
    for (size_t i = 0; i < tags.size(); ++i)
        if ((rc = CheckEntries(d, tags[i], found[i], expected[tags[i]])) < 0) return rc;
    return 0;
}

}  // namespace

int i4check(INDEX4* i) {
    if (!i) return e4parm;
    DATA4* d = i->data;
    if (!d->exclusive && !d->tableLocked) {
        int rc = d4lockAll(d);
        if (rc != 0) return rc;
        rc = i4check(i);
        int u = d4unlock(d);
        return rc ? rc : u;
    }
    // Entries of records a dead writer never counted go, as the next append would drop them
    // (nobody appends while the table is locked); what this handle deferred goes out, so the
    // file is what is checked.
    if (!d->dbf.readOnly()) {
        int rc = RefreshCount(d);
        if (rc == 0) rc = DropUncountedEntries(d, static_cast<uint32_t>(d->recCount) + 1);
        if (rc < 0) return rc;
    }
    int rc = d4flush(d);
    if (rc < 0) return rc;
    return CheckHeld(d);
}
