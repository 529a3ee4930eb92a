# Which standard-library facilities the toolchain has; base/Portable.h falls back to its own routines for
# the ones it lacks. HTE_PORTABLE_FALLBACK forces the fallbacks, to build natively what the WebAssembly
# toolchain builds.
include(CheckCXXSourceCompiles)

option(HTE_PORTABLE_FALLBACK "Use base/Portable.h's fallbacks even where the standard library has the calls" OFF)

set(CMAKE_REQUIRED_FLAGS "-std=c++20")
check_cxx_source_compiles("
#include <bit>
#include <cstdint>
int main() { return static_cast<int>(std::bit_cast<std::uint64_t>(1.0) >> 63); }"
    HTE_TOOLCHAIN_HAS_BIT_CAST)
check_cxx_source_compiles("
#include <charconv>
int main() {
    char text[32];
    double value = 0.0;
    const auto printed = std::to_chars(text, text + sizeof text, 1.5, std::chars_format::scientific, 14);
    const auto read = std::from_chars(text, printed.ptr, value, std::chars_format::scientific);
    return read.ec == std::errc{} ? 0 : 1;
}"
    HTE_TOOLCHAIN_HAS_FLOAT_CHARCONV)
unset(CMAKE_REQUIRED_FLAGS)

if(HTE_TOOLCHAIN_HAS_BIT_CAST AND NOT HTE_PORTABLE_FALLBACK)
    add_compile_definitions(HTE_HAS_STD_BIT_CAST=1)
endif()
if(HTE_TOOLCHAIN_HAS_FLOAT_CHARCONV AND NOT HTE_PORTABLE_FALLBACK)
    add_compile_definitions(HTE_HAS_STD_FLOAT_CHARCONV=1)
endif()
