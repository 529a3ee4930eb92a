// libFuzzer entry of one target, chosen at compile time with HTE_FUZZ_TARGET; a broken property aborts so
// that the fuzzer keeps the input as a crash.
#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

namespace hte::fuzz {

void Check(bool ok, std::string_view what, std::string_view detail) {
    if (!ok) {
        std::fprintf(stderr, "broken property: %.*s [%.*s]\n", static_cast<int>(what.size()), what.data(),
                     static_cast<int>(detail.size()), detail.data());
        std::abort();
    }
}

} // namespace hte::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return hte::fuzz::HTE_FUZZ_TARGET(data, size);
}
