/*
 * Turns a byte range into a Xerces document under fixed limits and then measures the tree.
 * ParseUntrusted checks the size, starts Xerces, sets up a parser whose handler counts what goes
 * wrong, and passes the finished tree through DepthWithin before the caller gets it. The tree
 * outlives the parser, so its ownership moves into the result. Each parse has its own parser,
 * handler and entity budget; what lasts between calls is the once-flag of StartXerces and a
 * constant feature name.
 */
#include "XmlDom/XmlDom.h"

#include <mutex>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/Wrapper4InputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "Win/TextCodec.h"

using namespace xercesc;

namespace xmldom {

void StartXerces() {
    static std::once_flag once;
    // If Initialize throws, the flag stays unset and the next call tries again.
    std::call_once(once, [] { XMLPlatformUtils::Initialize(); });
}

namespace {

// Counts errors and hands every diagnostic on to the caller's handler.
class CountingHandler : public DOMErrorHandler {
public:
    explicit CountingHandler(DOMErrorHandler* next) : next_(next) {}
    bool handleError(const DOMError& error) override {
        // A fatal error raises both counts, so `errors` includes the fatal ones: one mismatched
        // end tag leaves both at 1.
        if (error.getSeverity() != DOMError::DOM_SEVERITY_WARNING) ++errors;
        if (error.getSeverity() == DOMError::DOM_SEVERITY_FATAL_ERROR) ++fatalErrors;
        // The return value is dropped: the caller's handler can watch the parse but not stop it.
        if (next_) next_->handleError(error);
        // Go on after errors (a fatal one stops Xerces anyway), so that every one is seen.
        return true;
    }
    int errors = 0;
    int fatalErrors = 0;

private:
    DOMErrorHandler* next_;
};

struct ParserRelease {
    void operator()(DOMLSParser* parser) const { parser->release(); }
};

}  // namespace

ParsedDocument ParseUntrusted(std::string_view bytes, const char* systemId, DOMErrorHandler* handler,
                              const UntrustedOptions& options) {
    ParsedDocument result;
    // A size equal to the limit still passes. A refusal here comes before Xerces is started, so
    // both counts stay 0.
    if (bytes.size() > options.maxBytes) {
        result.refused = true;
        return result;
    }
    StartXerces();
    static const XMLCh kLs[] = {chLatin_L, chLatin_S, chNull};
    DOMImplementation* implementation = DOMImplementationRegistry::getDOMImplementation(kLs);
    // `refused` stays false here although there is no document, so callers must test `document`
    // itself.
    if (!implementation) return result;

    // Declared before the parser, which keeps pointers to both.
    SecurityManager security;
    security.setEntityExpansionLimit(XMLSize_t(kMaxEntityExpansions));
    CountingHandler counting(handler);
    std::unique_ptr<DOMLSParser, ParserRelease> parser(static_cast<DOMImplementationLS*>(implementation)->createLSParser(
        DOMImplementationLS::MODE_SYNCHRONOUS, nullptr, XMLPlatformUtils::fgMemoryManager, nullptr));
    DOMConfiguration* config = parser->getDomConfig();
    config->setParameter(XMLUni::fgDOMNamespaces, false);
    config->setParameter(XMLUni::fgXercesSchema, false);
    config->setParameter(XMLUni::fgXercesSchemaFullChecking, false);
    config->setParameter(XMLUni::fgXercesLoadSchema, false);
    config->setParameter(XMLUni::fgDOMValidateIfSchema, options.validateIfSchema);
    config->setParameter(XMLUni::fgDOMDatatypeNormalization, options.datatypeNormalization);
    config->setParameter(XMLUni::fgXercesLoadExternalDTD, false);
    config->setParameter(XMLUni::fgXercesDisableDefaultEntityResolution, true);
    config->setParameter(XMLUni::fgXercesSecurityManager, static_cast<void*>(&security));
    // Entity references are replaced by their text; no entity nodes stay in the tree.
    config->setParameter(XMLUni::fgDOMEntities, false);
    config->setParameter(XMLUni::fgDOMErrorHandler, static_cast<DOMErrorHandler*>(&counting));
    // Without this the parser would own the tree and free it when it is released at the end of
    // this function.
    config->setParameter(XMLUni::fgXercesUserAdoptsDOMDocument, true);

    MemBufInputSource memory(reinterpret_cast<const XMLByte*>(bytes.data()), XMLSize_t(bytes.size()),
                             systemId ? systemId : "document");
    // `false` keeps the wrapper from adopting `memory`, a local that it must not delete.
    Wrapper4InputSource input(&memory, false);
    result.document.reset(parser->parse(&input));
    result.errors = counting.errors;
    result.fatalErrors = counting.fatalErrors;
    // After a fatal error the partial tree is measured too, so one result can be refused and still
    // carry error counts.
    if (result.document && !DepthWithin(result.document.get(), options.maxDepth)) {
        result.document.reset();
        result.refused = true;
    }
    return result;
}

// Goes down to the first child, else across to the next sibling, else up until an ancestor has
// one, with `depth` following each move. With limit 3, a fourth nested element is met at depth 4
// and fails, while a text node at depth 4 passes.
bool DepthWithin(const DOMNode* root, int limit) {
    if (!root) return true;
    int depth = 0;
    const DOMNode* node = root->getFirstChild();
    if (node) depth = 1;
    while (node) {
        if (depth > limit && node->getNodeType() == DOMNode::ELEMENT_NODE) return false;
        if (const DOMNode* child = node->getFirstChild()) {
            node = child;
            ++depth;
            continue;
        }
        // The climb ends at `root`, whose own siblings are outside the question when it is part of
        // a larger tree.
        while (node && node != root && !node->getNextSibling()) {
            node = node->getParentNode();
            --depth;
        }
        if (!node || node == root) break;
        node = node->getNextSibling();
    }
    return true;
}

std::wstring ToWide(const XMLCh* text) {
    if (!text) return {};
    return win::Utf16ToWide(reinterpret_cast<const char16_t*>(text));
}

}  // namespace xmldom
