// libFuzzer target of batch profiles: any bytes are parsed with the hardened set-up and walked;
// every operation element goes to its registered reader, and an operation without one yet to a
// reader that asks for integers, reals, flags, names and texts under the keys profiles use.
// Nothing may crash, read past its input, fetch anything or throw out of a reader.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "BatchProfiles/BatchParser.h"

namespace {

struct AnySettings : CBatchProOperation {
    AnySettings() {
        AddName(L"Custom", 0);
        AddName(L"Sunny", 1);
    }
    void Dump() override {}
    int64_t sum = 0;
};

class AnyReader : public CBatchOperationReader {
public:
    explicit AnyReader(std::wstring prefix) : CBatchOperationReader(L"BatchFuzzImpl", std::move(prefix)) {}

protected:
    void ReadSettings() override {
        auto* s = static_cast<AnySettings*>(Target());
        ReadActivated();
        for (const wchar_t* key : {L"@Red", L"@value", L".Text@value", L".Font@size", L"@activated"}) {
            ReadInt(key, [s](int32_t v) { s->sum += v; });
            ReadDouble(key, [s](double v) { s->sum += int64_t(v > 0 ? 1 : 0); });
            ReadBool(key, [s](int32_t v) { s->sum += v; });
            ReadName(key, [s](int32_t v) { s->sum += v; });
            ReadString(key, [](const std::wstring& v) { return !v.empty(); });
        }
    }
};

template <size_t N>
std::unique_ptr<CBatchOperationReader> MakeAny() {
    return std::make_unique<AnyReader>(std::wstring(kBatchProcessKeyPath) + L"." + kBatchOperationNames[N]);
}

template <size_t... N>
void RegisterMissing(std::index_sequence<N...>) {
    ((FindBatchReader(kBatchOperationNames[N]) ? void() : void(RegisterBatchReader(kBatchOperationNames[N], &MakeAny<N>))), ...);
}

struct AllOperations : IBatchOperationSet {
    CBatchProOperation* GetOperationSettings(std::wstring_view) override { return &settings; }
    AnySettings settings;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = [] {
        RegisterMissing(std::make_index_sequence<std::size(kBatchOperationNames)>());
        return true;
    }();
    (void)registered;
    const xmldom::DocumentPtr document =
        ParseProfileBytes(std::string_view(reinterpret_cast<const char*>(data), size), L"fuzz.xml");
    if (!document) return 0;
    AllOperations operations;
    BatchParser parser(&operations);
    parser.Parse(document->getDocumentElement(), 1);
    return 0;
}
