# Everything the build knows about compilers, linkers and executable formats,
# in one place. Each option is used only where the toolchain takes it.
include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)

# The warning set every target of the project is built with. Warnings are
# errors only where CMAKE_COMPILE_WARNING_AS_ERROR says so (CI).
add_library(quadratic_warnings INTERFACE)
if(MSVC)
  target_compile_options(quadratic_warnings INTERFACE /W4 /permissive-)
else()
  target_compile_options(quadratic_warnings INTERFACE -Wall -Wextra -Wpedantic -Wconversion)
endif()

# The printed digits are part of the output, so the arithmetic must be the
# same on every compiler: no contraction of a*b+c into an fma behind our back.
if(MSVC)
  set(quadratic_strict_fp /fp:precise)
else()
  check_cxx_compiler_flag(-ffp-contract=off QUADRATIC_HAVE_FP_CONTRACT_OFF)
  if(NOT QUADRATIC_HAVE_FP_CONTRACT_OFF)
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not take -ffp-contract=off; without it the "
                        "compiler may fuse multiplies and adds and change the printed digits")
  endif()
  set(quadratic_strict_fp -ffp-contract=off)
endif()

# Each double operation must also be rounded once, to double. On 32-bit x86
# the compilers default to the x87 unit, which keeps intermediates, square
# roots among them, in 80-bit registers (FLT_EVAL_METHOD 2): sqrt(b*b) is then
# not |b|, and roots that are exactly 0 print as 2e-10. Storing variables to
# memory (-ffloat-store) would still round twice, which differs in rare
# cases; SSE2 arithmetic rounds every operation once, as on other machines.
# It needs a processor with SSE2 (Pentium 4, Athlon 64 or later), which is
# every processor Debian's i386 runs on from Debian 13. Elsewhere the probe
# passes as it is; a target without double evaluation and without SSE2
# stops here, as src/main.cpp would.
set(quadratic_eval_probe [[
#include <cfloat>
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD != 0
#error wider intermediates
#endif
int main() { return 0; }
]])
check_cxx_source_compiles("${quadratic_eval_probe}" QUADRATIC_DOUBLE_EVALUATION)
if(NOT QUADRATIC_DOUBLE_EVALUATION AND NOT MSVC)
  set(CMAKE_REQUIRED_FLAGS "-msse2 -mfpmath=sse")
  check_cxx_source_compiles("${quadratic_eval_probe}" QUADRATIC_DOUBLE_EVALUATION_SSE2)
  unset(CMAKE_REQUIRED_FLAGS)
  if(NOT QUADRATIC_DOUBLE_EVALUATION_SSE2)
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} keeps double intermediates in wider registers "
                        "(FLT_EVAL_METHOD is not 0) and takes no -msse2 -mfpmath=sse: the printed "
                        "roots would differ from every other machine")
  endif()
  list(APPEND quadratic_strict_fp -msse2 -mfpmath=sse)
endif()

# The C++ standard library the program is built against, where the compiler
# lets one choose (Clang's -stdlib): the clang preset takes LLVM's libc++, so
# that CI covers libstdc++ with GCC and libc++ with Clang. Only the program:
# the tests stay on the library that Debian's GoogleTest was built with.
set(QUADRATIC_STDLIB "" CACHE STRING "Build the program against this C++ library (-stdlib=...)")
set(quadratic_stdlib)
if(QUADRATIC_STDLIB)
  set(CMAKE_REQUIRED_FLAGS "-stdlib=${QUADRATIC_STDLIB}")
  set(CMAKE_REQUIRED_LINK_OPTIONS "-stdlib=${QUADRATIC_STDLIB}")
  check_cxx_source_compiles("#include <iostream>\nint main() { std::cout << 1; }"
                            QUADRATIC_HAVE_STDLIB_${QUADRATIC_STDLIB})
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(NOT QUADRATIC_HAVE_STDLIB_${QUADRATIC_STDLIB})
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} cannot build against ${QUADRATIC_STDLIB}: for "
                        "LLVM's libc++ install Debian's clang libc++-dev libc++abi-dev")
  endif()
  set(quadratic_stdlib -stdlib=${QUADRATIC_STDLIB})
endif()

# Adds `flag` to `list` when the compiler (kind COMPILE) or the linker (LINK)
# takes it. The probe has what the hardening acts on (a local array, a string
# function), so that a flag whose runtime support is missing fails here and
# not in the real build; on ELF, linker warnings count as failures.
set(quadratic_probe [[
#include <cstdio>
#include <cstring>
int main(int argc, char** argv) {
  char name[64] = {};
  std::strncpy(name, argv[0], sizeof name - 1);
  std::puts(name);
  return argc > 1;
}
]])
macro(quadratic_if_supported kind flag list)
  string(MAKE_C_IDENTIFIER "QUADRATIC_HAVE_${flag}" have)
  set(CMAKE_REQUIRED_QUIET ON)
  if(kind STREQUAL COMPILE)
    set(CMAKE_REQUIRED_FLAGS "${flag}")
  elseif(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
    set(CMAKE_REQUIRED_FLAGS -fPIE)
    set(CMAKE_REQUIRED_LINK_OPTIONS "LINKER:--fatal-warnings" "${flag}")
  else()
    set(CMAKE_REQUIRED_LINK_OPTIONS "${flag}")
  endif()
  check_cxx_source_compiles("${quadratic_probe}" ${have})
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  unset(CMAKE_REQUIRED_QUIET)
  if(${have})
    list(APPEND ${list} "${flag}")
  else()
    message(STATUS "The toolchain does not take ${flag}; building without it")
  endif()
endmacro()

set(quadratic_hardening_compile)
set(quadratic_hardening_link)
set(quadratic_static_compile)
set(quadratic_static_link)
if(NOT MSVC)
  # Also a link option: where the C library lacks the guard (MinGW), the
  # compiler driver then links its own.
  set(stack_protector)
  quadratic_if_supported(COMPILE -fstack-protector-strong stack_protector)
  list(APPEND quadratic_hardening_compile ${stack_protector})
  list(APPEND quadratic_hardening_link ${stack_protector})
endif()
if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
  list(APPEND quadratic_hardening_compile
       $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>)
  quadratic_if_supported(LINK "LINKER:-z,relro,-z,now" quadratic_hardening_link)
  quadratic_if_supported(LINK "LINKER:-z,noexecstack" quadratic_hardening_link)
  # A run is mostly process start-up. Statically linked, it skips the dynamic
  # loader and libstdc++'s relocations; packed relative relocations and
  # dropped unused sections shrink what little self-relocation is left.
  quadratic_if_supported(LINK -static-pie quadratic_static_link)
  if(quadratic_static_link)
    set(quadratic_static_compile -fPIE -ffunction-sections -fdata-sections)
    quadratic_if_supported(LINK "LINKER:-z,pack-relative-relocs" quadratic_static_link)
    quadratic_if_supported(LINK "LINKER:--gc-sections" quadratic_static_link)
  endif()
elseif(MINGW)
  # One .exe that needs no DLLs of the toolchain's.
  quadratic_if_supported(LINK -static quadratic_static_link)
endif()

# Builds src/main.cpp as `target`, statically linked when `static` is ON and
# the platform can; or, given one, another source that includes src/main.cpp,
# with exactly the program's options, left out of the default build. Sets
# QUADRATIC_<target>_STATIC to what was done.
function(quadratic_program target static)
  if(ARGN)
    add_executable(${target} EXCLUDE_FROM_ALL ${ARGN})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  else()
    add_executable(${target} ${PROJECT_SOURCE_DIR}/src/main.cpp)
  endif()
  target_compile_options(${target} PRIVATE ${quadratic_strict_fp} ${quadratic_hardening_compile}
                                           ${quadratic_stdlib})
  target_link_options(${target} PRIVATE ${quadratic_hardening_link} ${quadratic_stdlib})
  target_link_libraries(${target} PRIVATE quadratic_warnings)
  if(static AND quadratic_static_link)
    # CMake's own PIE support would append -pie, which undoes -static-pie.
    target_compile_options(${target} PRIVATE ${quadratic_static_compile})
    target_link_options(${target} PRIVATE ${quadratic_static_link})
    set(QUADRATIC_${target}_STATIC ON PARENT_SCOPE)
  else()
    if(static)
      message(STATUS "${target}: this toolchain cannot link statically; linking dynamically")
    endif()
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    set(QUADRATIC_${target}_STATIC OFF PARENT_SCOPE)
  endif()
endfunction()

# Lets POSITION_INDEPENDENT_CODE link dynamic builds as PIEs where it can.
include(CheckPIESupported)
check_pie_supported(OUTPUT_VARIABLE quadratic_pie_log LANGUAGES CXX)
