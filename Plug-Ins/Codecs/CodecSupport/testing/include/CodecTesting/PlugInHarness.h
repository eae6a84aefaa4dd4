// Loads a plug-in module for its tests and benchmarks, as the host does (dlopen by path, entry
// points by name, IDP_Init and IEP_Init called), with settings in a registry of this run.
//
//   struct MyPlugIn : codec::testing::PlugInModule {
//       MyPlugIn() : PlugInModule(LUMVUE_PLUGIN_PATH) { Initialise(); }
//       CODEC_PLUGIN_ENTRY(IDP_OpenImageW)
//       CODEC_PLUGIN_ENTRY(IDP_CloseImage)
//   };
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace codec::testing {

// Settings go to a registry of this test run, never the user's (once per process).
void UsePrivateRegistry();

// A new folder under the system's temporary folder, removed with everything in it.
struct TempDir {
    std::filesystem::path path;
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::wstring File(const std::string& name) const { return (path / name).wstring(); }
    std::string Narrow(const std::string& name) const { return (path / name).string(); }
    std::string operator/(const std::string& name) const { return Narrow(name); }
};

std::vector<uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

class PlugInModule {
public:
    // Uses the private registry, then loads the module; a module that does not load leaves every
    // entry null (Loaded() false, Error() says why).
    explicit PlugInModule(const std::string& path);
    PlugInModule(const PlugInModule&) = delete;
    PlugInModule& operator=(const PlugInModule&) = delete;

    bool Loaded() const { return module_ != nullptr; }
    const std::string& Error() const { return error_; }
    // Null when the module does not export `name`.
    void* Symbol(const char* name) const;
    template <class F>
    F Entry(const char* name) const {
        return reinterpret_cast<F>(Symbol(name));
    }
    // Calls IDP_Init and IEP_Init, those the module exports.
    void Initialise() const;

private:
    void* module_ = nullptr;
    std::string error_;
};

}  // namespace codec::testing

// A member bound to the module's entry point of the same name, inside a PlugInModule.
#define CODEC_PLUGIN_ENTRY(name) decltype(&::name) name = Entry<decltype(&::name)>(#name);
