// Random bytes as the sign-up's stored values: a value of the wrong size or no real date is
// refused, never read past its end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Browser/JoinSignup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto date = ReadSignupDate(data, size);
    if (date && (size != 16 || date->wMonth < 1 || date->wMonth > 12 || date->wDay < 1 || date->wDay > 31)) std::abort();
    const auto flag = ReadShowSignupFlag(data, size);
    if (flag.has_value() != (size == 4)) std::abort();
    return 0;
}
