// Which entry points a plug-in file exports, read from its ELF dynamic symbol table. No code
// of the file runs: discovery must not trust what it has not loaded yet.
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string_view>
#include <vector>

#include "PlugIns/PlugInManager.h"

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

class File {
public:
    explicit File(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        struct stat st {};
        if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) size_ = uint64_t(st.st_size);
    }
    ~File() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool Ok() const { return fd_ >= 0 && size_ > 0; }
    uint64_t Size() const { return size_; }
    // Reads exactly `count` bytes at `offset`, refusing ranges outside the file.
    bool Read(uint64_t offset, uint64_t count, void* into) const {
        if (offset > size_ || count > size_ - offset) return false;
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

private:
    int fd_;
    uint64_t size_ = 0;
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

bool ReadPlugInExports(const std::string& path, uint32_t& kinds) {
    kinds = 0;
    File file(path);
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
            kinds |= KindOfSymbol(std::string_view(strings.data() + sym.st_name));
        }
        return true;
    }
    // A shared library without a dynamic symbol table exports nothing.
    return true;
}
