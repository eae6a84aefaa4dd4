// Which entry points a plug-in file exports, read from its ELF dynamic symbol table. No code
// of the file runs: discovery must not trust what it has not loaded yet.
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "PlugIns/PlugInManager.h"
#include "PlugIns/PlugInSymbolCache.h"

namespace {

#if defined(__x86_64__)
constexpr uint16_t kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr uint16_t kMachine = EM_AARCH64;
#else
#error "no ELF machine id for this build"
#endif

// The dynamic symbol table of a plug-in with a few hundred exports is small; a larger one
// is not a plug-in of ours.
constexpr uint64_t kMaxTableBytes = 16u << 20;
// Longer names are no entry point of ours, and the cache keeps a name's length in 16 bits.
constexpr size_t kMaxSymbolName = 1024;

// A plug-in file opened once. Discovery's small files come in with one read of their first
// bytes, which serves the headers and tables that lie there; a range past them is read on its own.
class File {
public:
    explicit File(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        struct stat st {};
        if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) {
            regular_ = true;
            size_ = uint64_t(st.st_size);
            mtimeNs_ = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        }
        if (size_ > 0) {
            head_.resize(size_t(size_ <= kWholeBytes ? size_ : std::min<uint64_t>(size_, kHeadBytes)));
            if (!ReadFromFile(0, head_.size(), head_.data())) head_.clear();
        }
    }
    ~File() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool Ok() const { return fd_ >= 0 && size_ > 0 && !head_.empty(); }
    // Opened as a regular file and its first bytes read: what it holds is known, library or not.
    bool Known() const { return Ok() || (fd_ >= 0 && regular_ && size_ == 0); }
    uint64_t Size() const { return size_; }
    int64_t ModificationTime() const { return mtimeNs_; }
    // Reads exactly `count` bytes at `offset`, refusing ranges outside the file.
    bool Read(uint64_t offset, uint64_t count, void* into) const {
        if (offset > size_ || count > size_ - offset) return false;
        if (count <= head_.size() && offset <= head_.size() - count) {
            if (count > 0) std::memcpy(into, head_.data() + offset, size_t(count));
            return true;
        }
        return ReadFromFile(offset, count, into);
    }

private:
    // Most plug-ins are a few tens of kilobytes and are read whole; of a larger one the first
    // bytes hold the ELF and program headers and, as linkers place them, the dynamic symbols and
    // their names, leaving the section headers at the end for a read of their own.
    static constexpr uint64_t kWholeBytes = 256u << 10;
    static constexpr uint64_t kHeadBytes = 64u << 10;

    bool ReadFromFile(uint64_t offset, uint64_t count, void* into) const {
        auto* p = static_cast<char*>(into);
        while (count > 0) {
            ssize_t n = ::pread(fd_, p, count, off_t(offset));
            if (n <= 0) return false;
            p += n;
            offset += uint64_t(n);
            count -= uint64_t(n);
        }
        return true;
    }

    int fd_;
    bool regular_ = false;
    uint64_t size_ = 0;
    int64_t mtimeNs_ = 0;
    std::vector<char> head_;
};

uint32_t KindOfSymbol(std::string_view name) {
    if (name == "AMP_Init") return PI_KIND_ARCHIVE;
    if (name == "DCP_Init") return PI_KIND_CAMERA;
    if (name == "IDP_Init") return PI_KIND_DECODER;
    if (name == "IEP_Init") return PI_KIND_ENCODER;
    if (name == "CXP_Init") return PI_KIND_COMMAND;
    if (name == "PXP_Init") return PI_KIND_PANE;
    return 0;
}

}  // namespace

namespace {

// The ELF header and program headers of a shared library of this machine whose loadable
// segments lie inside the file. The loader maps segments without checking them against the
// file's size: touching a page past the end of a cut file raises SIGBUS in the host.
bool CheckImage(const File& file, Elf64_Ehdr& eh) {
    if (!file.Read(0, sizeof eh, &eh)) return false;
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64 ||
        eh.e_ident[EI_DATA] != ELFDATA2LSB || eh.e_type != ET_DYN || eh.e_machine != kMachine)
        return false;
    if (eh.e_phnum == 0 || eh.e_phentsize != sizeof(Elf64_Phdr) || eh.e_phnum > 1024) return false;
    std::vector<Elf64_Phdr> segments(eh.e_phnum);
    if (!file.Read(eh.e_phoff, uint64_t(eh.e_phnum) * sizeof(Elf64_Phdr), segments.data())) return false;
    for (const Elf64_Phdr& ph : segments) {
        // A position-independent program is ET_DYN too; it names an interpreter, a library does not.
        if (ph.p_type == PT_INTERP) return false;
        if (ph.p_type == PT_LOAD && (ph.p_offset > file.Size() || ph.p_filesz > file.Size() - ph.p_offset))
            return false;
    }
    return true;
}

}  // namespace

bool IsLoadablePlugInFile(const std::string& path) {
    File file(path);
    Elf64_Ehdr eh;
    return file.Ok() && CheckImage(file, eh);
}

uint32_t PlugInKindsOf(const std::vector<std::string>& functions) {
    uint32_t kinds = 0;
    for (const auto& name : functions) kinds |= KindOfSymbol(name);
    return kinds;
}

bool ReadPlugInSymbols(const std::string& path, PlugInFileSymbols& out) {
    out = PlugInFileSymbols{};
    File file(path);
    // The identity is given only for a file whose contents were read: one that could not be
    // opened or read now is tried again at the next scan.
    if (file.Known()) {
        out.size = file.Size();
        out.mtimeNs = file.ModificationTime();
    }
    if (!file.Ok()) return false;
    Elf64_Ehdr eh;
    if (!CheckImage(file, eh)) return false;
    if (eh.e_shentsize != sizeof(Elf64_Shdr) || eh.e_shnum == 0 || eh.e_shnum > 4096) return false;

    std::vector<Elf64_Shdr> sections(eh.e_shnum);
    if (!file.Read(eh.e_shoff, uint64_t(eh.e_shnum) * sizeof(Elf64_Shdr), sections.data())) return false;

    for (const Elf64_Shdr& sh : sections) {
        if (sh.sh_type != SHT_DYNSYM) continue;
        if (sh.sh_link >= sections.size() || sh.sh_entsize != sizeof(Elf64_Sym)) return false;
        const Elf64_Shdr& strSh = sections[sh.sh_link];
        if (strSh.sh_type != SHT_STRTAB) return false;
        if (sh.sh_size > kMaxTableBytes || strSh.sh_size > kMaxTableBytes || strSh.sh_size == 0) return false;
        std::vector<Elf64_Sym> symbols(sh.sh_size / sizeof(Elf64_Sym));
        std::vector<char> strings(strSh.sh_size);
        if (!file.Read(sh.sh_offset, symbols.size() * sizeof(Elf64_Sym), symbols.data()) ||
            !file.Read(strSh.sh_offset, strings.size(), strings.data()))
            return false;
        strings.back() = '\0';  // a name running off the table ends there
        for (const Elf64_Sym& sym : symbols) {
            if (sym.st_shndx == SHN_UNDEF || ELF64_ST_TYPE(sym.st_info) != STT_FUNC) continue;
            const int bind = ELF64_ST_BIND(sym.st_info);
            if (bind != STB_GLOBAL && bind != STB_WEAK) continue;
            if (ELF64_ST_VISIBILITY(sym.st_other) != STV_DEFAULT) continue;
            if (sym.st_name >= strings.size()) continue;
            const std::string_view name(strings.data() + sym.st_name);
            if (name.empty() || name.size() > kMaxSymbolName) continue;
            out.functions.emplace_back(name);
        }
        break;
    }
    // A shared library without a dynamic symbol table exports nothing.
    out.library = true;
    return true;
}

bool ReadPlugInExports(const std::string& path, uint32_t& kinds) {
    PlugInFileSymbols symbols;
    const bool library = ReadPlugInSymbols(path, symbols);
    kinds = library ? PlugInKindsOf(symbols.functions) : 0;
    return library;
}
