# Debian's hardening flags (as dpkg-buildflags gives them with hardening=+all, less what needs a newer
# toolchain): fortified libc calls, a stack protector on functions with arrays or addresses taken,
# read-only relocations bound at start, and position-independent executables.
# Left out of the sanitizer and fuzz builds, whose instrumentation replaces the checked libc calls, and out
# of the WebAssembly build, which has no stack protector runtime, no ELF relocations and no glibc.
option(HTE_HARDENING "Build with Debian's hardening flags" ON)
set(HTE_HARDENED OFF)
if(HTE_HARDENING AND NOT HTE_SANITIZE AND NOT HTE_BUILD_FUZZ AND NOT EMSCRIPTEN)
    set(HTE_HARDENED ON)
    include(CheckPIESupported)
    check_pie_supported(LANGUAGES CXX)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    add_compile_options(-fstack-protector-strong)
    # _FORTIFY_SOURCE needs the optimiser (glibc warns without it, and warnings are errors in CI).
    add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
    add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
