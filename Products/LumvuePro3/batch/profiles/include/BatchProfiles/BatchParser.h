// Loading a batch profile: the file becomes a DOM document through the hardened Xerces-C set-up
// (profiles are exchanged between users, so nothing is fetched, entities are bounded, and files
// over 16 MiB or nested deeper than 256 elements load as no profile), and the walker hands every
// element whose key path names an operation to that operation's reader. Other elements are
// passed over without a message.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <xercesc/dom/DOMErrorHandler.hpp>
#include <xercesc/dom/DOMNode.hpp>

#include "BatchProfiles/BatchReader.h"
#include "XmlDom/XmlDom.h"

// The operations a profile holds, in the order the walker tries them; the key path of each is
// "VykSystems.Lumvue.BatchProcess." and its name.
inline constexpr const wchar_t* kBatchOperationNames[] = {
    L"Crop",   L"Sharpness", L"Color",  L"ChannelMixer", L"Sepia",       L"NoiseRemoval", L"Exposure",
    L"LCE",    L"Resize",    L"Vignette", L"Rotate",     L"TextOverlay", L"ImageOverlay", L"OutputOption"};
inline constexpr const wchar_t kBatchProcessKeyPath[] = L"VykSystems.Lumvue.BatchProcess";

// What the walker fills: the settings object of each operation (the output option's for
// "OutputOption"), or null for one the set does not hold.
class IBatchOperationSet {
public:
    virtual ~IBatchOperationSet() = default;
    virtual CBatchProOperation* GetOperationSettings(std::wstring_view operation) = 0;
};

// Each operation's reader is registered under its operation name, so that the walker reaches the
// readers without knowing them. False for a name that is no operation.
using BatchReaderFactory = std::unique_ptr<CBatchOperationReader> (*)();
bool RegisterBatchReader(std::wstring_view operation, BatchReaderFactory factory);
BatchReaderFactory FindBatchReader(std::wstring_view operation);

// Remembers whether Xerces reported an error, and writes each diagnostic to the standard error
// stream; parsing goes on.
class XMLParserErrorHandler : public xercesc::DOMErrorHandler {
public:
    bool handleError(const xercesc::DOMError& error) override;
    bool SawErrors() const { return m_bSawErrors; }
    void ResetErrors() { m_bSawErrors = false; }

private:
    bool m_bSawErrors = false;
};

// The document of a profile file, or null (an empty path, a file that cannot be read, is over
// 16 MiB, nests too deep, or that Xerces could not parse to its end: malformed, an external
// entity or DTD that is never fetched, too many entity expansions). A document that came only
// with validation errors is returned as Xerces gave it.
xmldom::DocumentPtr ParseProfileFile(const std::wstring& path);
// The same over the bytes of a file; `name` names them in the diagnostics.
xmldom::DocumentPtr ParseProfileBytes(std::string_view bytes, const std::wstring& name);

class BatchParser {
public:
    BatchParser() = default;
    explicit BatchParser(IBatchOperationSet* operations) : m_pOperations(operations) {}

    void SetOperationSet(IBatchOperationSet* operations) { m_pOperations = operations; }
    // Visits the node and every element below it once, in document order; with `trace` set each
    // element's key path goes to the trace. An operation element that occurs twice is read twice.
    void Parse(const xercesc::DOMNode* node, int32_t trace);

private:
    void Read(std::wstring_view operation, const xercesc::DOMElement* element);

    IBatchOperationSet* m_pOperations = nullptr;
};
