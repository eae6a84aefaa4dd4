// Xerces-C for XML that comes from outside the program (profiles exchanged between users,
// fragments embedded in image files). Every reader of such XML parses through ParseUntrusted, so
// that the defences live in one place: no external DTD or entity is ever fetched (file or
// network), entity expansion is bounded, documents over a size are refused before parsing and
// documents nested deeper than a limit after it.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMErrorHandler.hpp>
#include <xercesc/dom/DOMNode.hpp>

namespace xmldom {

// Starts Xerces-C once per process. Xerces counts its starts, so the program's own start may
// come before or not at all.
void StartXerces();

inline constexpr size_t kMaxDocumentBytes = size_t(16) << 20;
inline constexpr int kMaxElementDepth = 256;
// Expansions of general entities one document may make; far above what a hand-written file uses,
// far below what an expansion bomb needs.
inline constexpr size_t kMaxEntityExpansions = 1000;

struct DocumentRelease {
    void operator()(xercesc::DOMDocument* document) const {
        if (document) document->release();
    }
};
using DocumentPtr = std::unique_ptr<xercesc::DOMDocument, DocumentRelease>;

struct UntrustedOptions {
    // Validation against a grammar the document itself carries (its internal subset); none is
    // ever loaded from elsewhere.
    bool validateIfSchema = false;
    bool datatypeNormalization = false;
    size_t maxBytes = kMaxDocumentBytes;
    int maxDepth = kMaxElementDepth;
};

struct ParsedDocument {
    // Null when the bytes were refused (too large, too deep) or Xerces gave no document.
    DocumentPtr document;
    // Errors and fatal errors that Xerces reported; a document may come with some. After a
    // fatal error (malformed XML, an entity that may not be resolved, too many expansions) the
    // document holds only what came before it.
    int errors = 0;
    int fatalErrors = 0;
    bool refused = false;
};

// Parses `bytes` as a document. Namespaces and XML Schema are off. A document type declaration
// is read, but its external subset is never loaded, external entities are never resolved (their
// references report an error), and more than kMaxEntityExpansions expansions end the parse with
// a fatal error. `handler` (may be null) sees every diagnostic first. Xerces' own exceptions
// (XMLException, DOMException, OutOfMemoryException) pass to the caller, which reports them.
ParsedDocument ParseUntrusted(std::string_view bytes, const char* systemId, xercesc::DOMErrorHandler* handler,
                              const UntrustedOptions& options = {});

// True when no element below `root` is nested more than `limit` levels deep (the root's own
// child elements are at level 1; a document's element is at level 1). Walks without recursion, so any depth is safe to ask about.
bool DepthWithin(const xercesc::DOMNode* root, int limit);

// Xerces text (UTF-16) as the program's text; null gives the empty text.
std::wstring ToWide(const XMLCh* text);

}  // namespace xmldom
