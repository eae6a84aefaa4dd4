// The bridge between the metadata schemes that files carry (EXIF tags, media keys, IPTC
// datasets, the suite's own fields) and the metadata fields of the catalog: one row per key
// with the field it fills, the lookups over them, and the builder of the handler's built-in
// fields 49 to 377 with their groups 4 to 21.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "Data/MetadataHandler.h"

// One key of a scheme (or one maker-note field), seven 32-bit values.
struct SchemeRow {
    int32_t field;
    int32_t key;  // maker notes: the display-name string id
    int32_t showWhenEmpty;
    int32_t readOnly;
    int32_t nameID;  // maker notes: show-when-empty
    int32_t group;   // maker notes: read-only
    int32_t reserved;
};

enum MetadataScheme : int32_t { kSchemeExif = 0, kSchemeMedia = 1, kSchemeIptc = 2, kSchemeOwn = 3 };

// The IPTC key of a record and dataset.
constexpr int32_t IptcSchemeKey(int32_t record, int32_t dataset) { return dataset * 65536 + record; }

// Sorts the key indexes; the lookups sort them themselves on first use, so this only moves
// that work to the handler's build.
void SortSchemeIndexes();
// The row of `key` in `scheme` (0 to 3); false for an unknown key or scheme.
bool FindSchemeRow(int32_t scheme, int32_t key, SchemeRow* row);
bool HasSchemeRow(int32_t scheme, int32_t key, SchemeRow* row);
// The field of `key`; `field` is -1 when there is none.
bool GetSchemeFieldID(int32_t scheme, int32_t key, int32_t* field);
bool IsEnumeratedExifTag(int32_t tag);
// The field of one of the IPTC scheme's two list-only rows, the caption (2:120) and its writer
// (2:122): the scheme's look-ups pass them over, but what a file holds of them is still read into
// its item, or a caption line of the list would never show the file's caption.
bool GetListOnlyIptcFieldID(int32_t key, int32_t* field);

// The rows of one scheme in table order (the IPTC scheme with its two list-only rows).
std::span<const SchemeRow> GetSchemeRows(int32_t scheme);
// The maker-note rows of group 13 to 20 (field, display-name id, 0, 1, 0, 0, 0); empty for others.
std::span<const SchemeRow> GetMakerNoteRows(int32_t group);

// Builds the fields of every scheme into the handler, each taking the next display order.
void AddSchemeFields(CMetadataHandler& handler, int32_t& displayOrder);
void AddMakerNoteFields(CMetadataHandler& handler, int32_t group, int32_t& displayOrder,
                        std::span<const SchemeRow> rows);
// The field whose display name is `label`, exactly. An empty label names nothing.
bool FindMakerNoteField(std::span<const SchemeRow> rows, const std::wstring& label, int32_t* field);

// The handler's scheme builder.
class CEmbeddedSchemeTables : public CMetadataSchemeTables {
public:
    void AddSchemeFields(CMetadataHandler& handler, int32_t& displayOrder) override {
        ::AddSchemeFields(handler, displayOrder);
    }
    void SortSchemeIndexes() override { ::SortSchemeIndexes(); }
};
