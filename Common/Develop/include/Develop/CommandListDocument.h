// The command-list document in which the develop settings and the settings of every effect page
// travel as text: <?xml version="1.0"?><command><name>NAME</name><parameters>...</parameters>
// </command>, each parameter an element named after its type ("int", "float", "float-array",
// "int-array", "string") with an "id" attribute and its value as text.
//
// Numbers are written and read in the C locale whatever the process locale is, because the
// texts are compared and stored byte for byte. A parser holds one document; it keeps no state
// beyond it, so each thread uses a parser of its own.
#pragma once

#include "Foundation/XMLParser.h"

class CEITCCXMLParser : public CXMLParser {
public:
    // Only the program writes these documents, and a half-read one must change nothing: text
    // that is not well formed does not parse.
    CEITCCXMLParser() { RequireWellFormed(); }

    // The element types of the parameters.
    static constexpr const wchar_t* kInt = L"int";
    static constexpr const wchar_t* kFloat = L"float";
    static constexpr const wchar_t* kFloatArray = L"float-array";
    static constexpr const wchar_t* kIntArray = L"int-array";
    static constexpr const wchar_t* kString = L"string";

    // Replaces the document with a command of that name and no parameters.
    bool CreateCommand(const wchar_t* name);
    // The parameter of that type and id (both compared with case), or null. With `create` a
    // missing one is appended to "parameters"; a document without "parameters" gives null.
    CXMLNode* FindParameter(const wchar_t* id, const wchar_t* type, bool create);

    // Each replaces the text of the parameter (creating it first); false only when the document
    // has no "parameters" element. Lookups start after the parameter found last, so a reader
    // that asks in document order finds each at once.
    bool SetInt(const wchar_t* id, int value);
    bool SetFloat(const wchar_t* id, double value);                              // "%f"
    bool SetFloatArray(const wchar_t* id, const double* values, int count);      // "%d " then "%g " each
    bool SetIntArray(const wchar_t* id, const int* values, int count);           // "%d " then "%d " each
    bool SetString(const wchar_t* id, const wchar_t* text);

    // False, the output untouched, when the parameter is missing. A float that is not finite
    // counts as missing.
    bool GetInt(const wchar_t* id, int& value);
    bool GetFloat(const wchar_t* id, double& value);
    // The count written in the text goes to `count`, then that many values to `values`. The count
    // is outside input: one below 0 or above `capacity` makes the parameter missing (nothing
    // stored). False too when the text holds fewer values than its count (or a float that is not
    // finite); the count and the values before the gap are then stored.
    bool GetFloatArray(const wchar_t* id, double* values, int& count, int capacity);
    bool GetIntArray(const wchar_t* id, int* values, int& count, int capacity);
    // At most `length` characters, terminator included: the text is cut at length - 1.
    bool GetString(const wchar_t* id, wchar_t* buffer, int length);

    // While on, the setters append without looking for the id first: for a writer that sets
    // every id of a new document once. Off after CreateCommand.
    void SetAppendOnly(bool on) { m_appendOnly = on; }

    // The command element ("command" as the root or as a child of it), or null.
    CXMLNode* GetCommand() const;
    CXMLNode* GetParameters() const;

private:
    CXMLNode* Lookup(const wchar_t* id, const wchar_t* type, bool create);

    size_t m_next = 0;  // where the next lookup starts
    bool m_appendOnly = false;
};
