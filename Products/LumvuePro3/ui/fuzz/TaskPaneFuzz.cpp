// The task-pane file reader on arbitrary bytes; what it accepts must write and read back the same.
#include <cstdint>
#include <cstdlib>

#include "Chrome/TaskPaneXml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    XMLTaskPane pane;
    std::wstring error;
    if (!ReadTaskPaneXml(data, size, pane, error)) return 0;
    const auto bytes = WriteTaskPaneXml(pane);
    XMLTaskPane again;
    if (!ReadTaskPaneXml(bytes.data(), bytes.size(), again, error) || WriteTaskPaneXml(again) != bytes) std::abort();
    return 0;
}
