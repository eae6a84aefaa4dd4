/*
 * Turns profile bytes into a Xerces document, then walks it and hands elements that match an
 * operation's key path to the reader registered for that operation. Readers have to be registered
 * before the walk, since an operation without a reader or a settings object is passed over. The
 * registry is shared by the whole process and guarded by its own lock. A failed parse is reported
 * as a null document, which callers must check.
 */
#include "BatchProfiles/BatchParser.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <map>
#include <mutex>
#include <vector>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/XMLException.hpp>

#include "BatchProfiles/BatchText.h"
#include "Win/CaseFold.h"
#include "Win/TextCodec.h"

using namespace xercesc;

namespace {

struct Registry {
    std::mutex lock;
    std::map<std::wstring, BatchReaderFactory> readers;
};

// The function-local static is built on first use, so a registration made during static
// initialisation finds it ready.
Registry& Readers() {
    static Registry registry;
    return registry;
}

// The comparison is exact, case included, and null means the name is not an operation.
// Registration goes through here, so the map holds no key outside kBatchOperationNames.
const wchar_t* CanonicalName(std::wstring_view operation) {
    for (const wchar_t* name : kBatchOperationNames)
        if (operation == name) return name;
    return nullptr;
}

std::string Narrow(const XMLCh* text) { return win::WideToUtf8(xmldom::ToWide(text)); }

// The whole file, when it is a regular file of at most the profile limit; nothing is read of a
// larger one.
bool ReadProfileBytes(const std::string& path, std::string& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat info {};
    // Type and size are asked of the open descriptor, not the path, so they describe the very file
    // that is read below.
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && size_t(info.st_size) <= xmldom::kMaxDocumentBytes;
    if (ok) {
        bytes.resize(size_t(info.st_size));
        size_t done = 0;
        while (ok && done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            // A read of zero bytes before the announced size means the file has shrunk, and that
            // fails like an error.
            ok = n > 0;
            if (ok) done += size_t(n);
        }
        // A file that grew meanwhile past the limit is no profile either.
        char more;
        // The extra read must meet the end of the file: growth by even one byte since fstat
        // refuses it.
        ok = ok && ::read(fd, &more, 1) == 0;
    }
    ::close(fd);
    return ok;
}

}  // namespace

bool RegisterBatchReader(std::wstring_view operation, BatchReaderFactory factory) {
    const wchar_t* name = CanonicalName(operation);
    if (!name || !factory) return false;
    Registry& registry = Readers();
    std::lock_guard<std::mutex> hold(registry.lock);
    registry.readers[name] = factory;
    return true;
}

// The lock covers only the lookup; the caller runs the returned factory after it is released. An
// unregistered name gives null.
BatchReaderFactory FindBatchReader(std::wstring_view operation) {
    Registry& registry = Readers();
    std::lock_guard<std::mutex> hold(registry.lock);
    const auto found = registry.readers.find(std::wstring(operation));
    return found == registry.readers.end() ? nullptr : found->second;
}

bool XMLParserErrorHandler::handleError(const DOMError& error) {
    m_bSawErrors = true;
    const char* kind = error.getSeverity() == DOMError::DOM_SEVERITY_WARNING ? "\nWarning at file "
                       : error.getSeverity() == DOMError::DOM_SEVERITY_ERROR ? "\nError at file "
                                                                             : "\nFatal Error at file ";
    const DOMLocator* where = error.getLocation();
    std::cerr << kind << (where ? Narrow(where->getURI()) : std::string()) << ", line "
              << (where ? where->getLineNumber() : 0) << ", char " << (where ? where->getColumnNumber() : 0)
              << "\n  Message: " << Narrow(error.getMessage()) << std::endl;
    // True asks the parser to carry on after an error it can recover from, so one run can report
    // several.
    return true;
}

// The name serves only as the label in messages and as the document's source name; the content
// comes from bytes alone. Exceptions from the parser end here as null.
xmldom::DocumentPtr ParseProfileBytes(std::string_view bytes, const std::wstring& name) {
    const std::string where = win::WideToUtf8(name);
    XMLParserErrorHandler errors;
    xmldom::ParsedDocument parsed;
    try {
        xmldom::UntrustedOptions options;
        options.validateIfSchema = true;
        options.datatypeNormalization = true;
        parsed = xmldom::ParseUntrusted(bytes, where.c_str(), &errors, options);
    } catch (const XMLException& failure) {
        std::cerr << "\nError during parsing: '" << where << "'\n"
                  << "Exception message is:  \n"
                  << Narrow(failure.getMessage()) << "\n";
        return nullptr;
    } catch (const DOMException& failure) {
        std::cerr << "\nDOM Error during parsing: '" << where << "'\n"
                  << "DOMException code is:  " << failure.code << "\n";
        if (failure.getMessage()) std::cerr << "Message is: " << Narrow(failure.getMessage()) << "\n";
        return nullptr;
    } catch (...) {
        // Xerces' out-of-memory report among them: a profile that large is no profile.
        std::cerr << "\nUnexpected exception during parsing: '" << where << "'\n";
        return nullptr;
    }
    // Warnings set this flag too, and it only prints: a document with recoverable errors is still
    // returned, and fatalErrors alone decides the refusal.
    if (errors.SawErrors()) std::cout << "\nErrors occurred, no output available\n";
    // What Xerces keeps of a document after a fatal error is only its beginning: read as a
    // profile it would apply half of one, and in a hostile file it is what came before the
    // entity that was refused. Such a file is no profile.
    if (parsed.fatalErrors) return nullptr;
    return std::move(parsed.document);
}

xmldom::DocumentPtr ParseProfileFile(const std::wstring& path) {
    if (path.empty()) return nullptr;
    std::string bytes;
    if (!ReadProfileBytes(win::WideToUtf8(path), bytes)) return nullptr;
    return ParseProfileBytes(bytes, path);
}

// Matching goes by full key path, ignoring case, so an operation's name elsewhere in the tree does
// not count. Descendants of a matched element are still visited, and a path that occurs twice is
// read twice, in document order.
void BatchParser::Parse(const DOMNode* node, int32_t trace) {
    // Pre-order through first child and next sibling, climbing by parent: no recursion.
    const DOMNode* root = node;
    for (const DOMNode* at = root; at;) {
        if (at->getNodeType() == DOMNode::ELEMENT_NODE) {
            const std::wstring path = GetKeyPath(at);
            if (trace) batch::TraceLine(path);
            // The paths are built once, in the order of kBatchOperationNames, so that index i
            // below serves both lists.
            static const std::vector<std::wstring> keys = [] {
                std::vector<std::wstring> made;
                for (const wchar_t* operation : kBatchOperationNames)
                    made.push_back(std::wstring(kBatchProcessKeyPath) + L"." + operation);
                return made;
            }();
            for (size_t i = 0; i < keys.size(); ++i) {
                if (win::EqualsNoCase(path, keys[i])) {
                    // The node type test above is what makes this cast valid.
                    Read(kBatchOperationNames[i], static_cast<const DOMElement*>(at));
                    break;
                }
            }
        }
        if (const DOMNode* child = at->getFirstChild()) {
            at = child;
            continue;
        }
        while (at != root && !at->getNextSibling()) at = at->getParentNode();
        // Back at the root the walk ends, so the siblings of the starting node are not visited.
        at = at == root ? nullptr : at->getNextSibling();
    }
}

// The reader lives for this one element only. A standard exception stops at this call, so the walk
// goes on with the next element, and values already set stay set.
void BatchParser::Read(std::wstring_view operation, const DOMElement* element) {
    if (!m_pOperations || !element) return;
    CBatchProOperation* target = m_pOperations->GetOperationSettings(operation);
    const BatchReaderFactory factory = FindBatchReader(operation);
    if (!target || !factory) return;
    try {
        std::unique_ptr<CBatchOperationReader> reader = factory();
        if (reader) reader->Bind(target, element);
    } catch (const std::exception& failure) {
        // Out of memory inside a reader: that element is left as far as it was read.
        batch::Trace(L"[BatchParser] >> exception message = %s", failure.what());
    }
}
