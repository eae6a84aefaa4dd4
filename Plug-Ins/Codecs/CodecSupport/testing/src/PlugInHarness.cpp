/*
 * Gives tests a plug-in module loaded with dlopen, a registry folder of their own and small file
 * helpers. The PlugInModule constructor sets the registry folder before it loads the module, so
 * code that runs during loading already sees it.
 */
#include "CodecTesting/PlugInHarness.h"

#include <dlfcn.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>

#include "PlugInABI/PlugInABI.h"

namespace codec::testing {

void UsePrivateRegistry() {
    // One folder serves the whole process and is removed when statics are destroyed at exit.
    static const TempDir registry;
    setenv("LUMVUE_REGISTRY_DIR", registry.path.c_str(), 1);
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lumvue-codec.XXXXXX").string();
    // mkdtemp replaces the X's in place. If it fails, path stays empty and the destructor removes
    // nothing.
    if (mkdtemp(pattern.data())) path = pattern;
}

TempDir::~TempDir() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

PlugInModule::PlugInModule(const std::string& path) {
    UsePrivateRegistry();
    // Modules stay loaded for the life of the process, as the host keeps them.
    module_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module_) {
        const char* why = dlerror();
        error_ = why ? why : "dlopen failed";
    }
}

void* PlugInModule::Symbol(const char* name) const { return module_ ? dlsym(module_, name) : nullptr; }

void PlugInModule::Initialise() const {
    PI_InitInfo init{};
    init.size = sizeof init;
    if (auto decoder = Entry<decltype(&IDP_Init)>("IDP_Init")) decoder(&init);
    if (auto encoder = Entry<decltype(&IEP_Init)>("IEP_Init")) encoder(&init);
}

}  // namespace codec::testing
