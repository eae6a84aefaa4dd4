// What every converter of an earlier catalog generation shares: an engine context of its
// own that opens the old catalog's tables read-only, the target connection of the new
// catalog, the routines that open source tables and carry field values over, and the
// conversion of a copied table's text to UTF-8.
//
// Source tables are outside data: every column a step reads is checked for its type before
// the walk (1015 for a table that lacks one or holds another type), text is read within the
// field's width or the memo's length, and numbers stored as text are parsed strictly.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Catalog/connection/DBMaintenanceInterface.h"
#include "Catalog/records/DBTime.h"
#include "Converters/LegacyText.h"
#include "Win/WinTypes.h"

struct CODE4;
struct DATA4;
struct FIELD4;
class CDBConnectionCore;
class CDBConverterIDs;
class CDBTableBase;
class CQueryResultQueue;

// A source table open in a converter's context; closed when it goes.
class CSourceTable {
public:
    CSourceTable() = default;
    ~CSourceTable() { Close(); }
    CSourceTable(const CSourceTable&) = delete;
    CSourceTable& operator=(const CSourceTable&) = delete;

    DATA4* Get() const { return m_data; }
    DATA4** Out() { return &m_data; }
    void Close();

private:
    DATA4* m_data = nullptr;
};

class CDBConverterBase : public CDBConverter {
public:
    // What a step reads from a column: the types each kind accepts.
    enum class ColumnKind {
        Number,    // N, F, I, B, or C holding decimal text
        Text,      // C or M
        DateTime,  // T (8 bytes: day number and milliseconds)
        Any,
    };
    struct SourceColumn {
        const char* name;
        ColumnKind kind;
        FIELD4** field;
        bool optional = false;  // absent: the field stays null
    };

    CDBConverterBase(CDBConnectionCore* target, const std::string& sourcePath, CDBConverterIDs* ids,
                     std::vector<std::wstring>* listFiles, CQueryResultQueue* queue,
                     const std::string& codePage = CLegacyText::kDefaultCodePage);
    ~CDBConverterBase() override;

    // The whole conversion; 1013 is success.
    int Convert() override = 0;
    int GetFolderRoots(CDBFolderRootList*) override { return CDBS_NOT_SUPPORTED; }
    virtual int OpenSource() = 0;
    virtual int CloseSource() = 0;

    // Opens source folder + name read-only: 1017 (handle untouched) when the file is missing,
    // 1024 when the engine does not open it.
    int OpenSourceTable(const char* fileName, DATA4** table);
    // 1015 when a column that is not optional is missing or of a type its kind does not take.
    static int BindColumns(DATA4* table, std::initializer_list<SourceColumn> columns);

    // The field readers. A number field read as an integer: 1 -> 1, -1 -> 255, else 0.
    static uint8_t ReadTriState(FIELD4* field);
    // "T" -> 1, "F" -> 255, else 0.
    static uint8_t ReadLogicalField(FIELD4* field);
    // A date-time field: day number (Julian) and milliseconds, each half zero when it holds
    // 0 or four blanks; a year outside 0 to 9999 is 0, an hour above 99 is 0.
    static void ReadDateTimeField(FIELD4* field, SYSTEMTIME* out);
    static void DecodeDateTime(const unsigned char bytes[8], SYSTEMTIME* out);
    // The field's date as a timestamp (empty for a zero date or one that is no calendar time).
    static CDBTimestamp ReadTimestamp(FIELD4* field);
    // A number of the field, strictly: false for text that is not a number or a value that
    // does not fit. A blank field is 0.
    static bool ReadNumber(FIELD4* field, int64_t* out);
    static bool ReadInt32(FIELD4* field, int32_t* out);  // -2^31 to 2^32-1, wrapped
    static bool ReadDouble(FIELD4* field, double* out);
    // The bytes of a character or memo field up to its width or length and its first zero.
    static std::string_view RawText(FIELD4* field);
    // The field's text from the legacy code page, trailing blanks cut.
    std::wstring ReadText(FIELD4* field);
    std::string ReadTextUtf8(FIELD4* field);

    // Carries one value over: text converted to UTF-8 (cut to a character field's width on
    // a character boundary), date-times raw, doubles and integers as such, others as text.
    int CopyFieldValue(FIELD4* source, FIELD4* target);
    // Appends every live record of source name + ".dbf" to the target, field by position;
    // 1015 (nothing appended) when the two layouts differ, or when an append fails.
    int AppendSourceTable(const char* name, CDBTableBase* target);
    // Rewrites the table's character and memo text from the legacy code page into UTF-8: in
    // place, or for a table opened read-only rebuilt in the work folder "Expand/" beside it
    // (removed with its contents however the rebuild ends) and copied over the table.
    int ConvertTableTextToUTF8(CDBTableBase* target);

    CLegacyText& Text() { return m_text; }

protected:
    CODE4* m_code = nullptr;  // opens the source tables, read-only
    std::string m_sourceFolder;  // with its trailing separator (derived classes set it)
    CDBConnectionCore* m_target;
    std::string m_sourcePath;  // as the caller gave it
    CDBConverterIDs* m_ids;
    CQueryResultQueue* m_queue;
    int32_t m_hasProgress;
    std::vector<std::wstring>* m_listFiles;

private:
    CLegacyText m_text;
};
