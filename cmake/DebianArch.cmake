# What a Debian architecture name (i386, armhf, s390x, ...) means to the
# build. dpkg-architecture, Debian's own table, gives its GNU triple and CPU;
# from those follow the cross compiler (<triple>-g++ in Debian's
# g++-<triple>), the CMake processor name, and the qemu-user binary that
# runs its programs here. Sets, in the caller's scope:
#   QUADRATIC_ARCH_TRIPLE     GNU triple, e.g. arm-linux-gnueabihf
#   QUADRATIC_ARCH_PROCESSOR  CMAKE_SYSTEM_PROCESSOR, as uname -m names it
#   QUADRATIC_ARCH_QEMU       qemu-user binary name, empty where this machine
#                             runs the programs itself
function(quadratic_debian_arch arch)
  find_program(QUADRATIC_DPKG_ARCHITECTURE dpkg-architecture)
  if(NOT QUADRATIC_DPKG_ARCHITECTURE)
    message(FATAL_ERROR "dpkg-architecture not found: install Debian's dpkg-dev")
  endif()
  execute_process(COMMAND ${QUADRATIC_DPKG_ARCHITECTURE} -a${arch} OUTPUT_VARIABLE vars
                  ERROR_VARIABLE why RESULT_VARIABLE failed)
  string(REGEX MATCH "DEB_HOST_GNU_TYPE=([^\n]*)" _ "${vars}")
  set(triple "${CMAKE_MATCH_1}")
  string(REGEX MATCH "DEB_HOST_GNU_CPU=([^\n]*)" _ "${vars}")
  set(cpu "${CMAKE_MATCH_1}")
  if(failed OR NOT triple OR why MATCHES "error")
    message(FATAL_ERROR "'${arch}' is not a Debian architecture (dpkg-architecture: ${why})")
  endif()

  # uname -m and qemu name a few CPUs otherwise than GNU does.
  set(processor ${cpu})
  set(qemu ${cpu})
  if(cpu MATCHES "^i[3-6]86$")
    set(qemu i386)
  elseif(cpu MATCHES "^powerpc(.*)$")
    set(processor ppc${CMAKE_MATCH_1})
    set(qemu ppc${CMAKE_MATCH_1})
  elseif(cpu MATCHES "^mips(64)?el$")
    set(processor mips${CMAKE_MATCH_1})
  endif()
  # An x86-64 machine runs 32-bit x86 programs natively.
  if(CMAKE_HOST_SYSTEM_PROCESSOR STREQUAL cpu
     OR (CMAKE_HOST_SYSTEM_PROCESSOR STREQUAL "x86_64" AND qemu STREQUAL "i386"))
    set(qemu "")
  endif()
  set(QUADRATIC_ARCH_TRIPLE ${triple} PARENT_SCOPE)
  set(QUADRATIC_ARCH_PROCESSOR ${processor} PARENT_SCOPE)
  set(QUADRATIC_ARCH_QEMU ${qemu} PARENT_SCOPE)
endfunction()
