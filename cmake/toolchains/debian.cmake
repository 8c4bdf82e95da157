# Cross-builds for any Debian architecture with Debian's cross toolchain for
# it (g++-<triple>):
#   cmake -B build/armhf --toolchain cmake/toolchains/debian.cmake -DDEB_HOST_ARCH=armhf
# DEB_HOST_ARCH may also come from the environment.
if(NOT DEB_HOST_ARCH)
  set(DEB_HOST_ARCH "$ENV{DEB_HOST_ARCH}")
endif()
if(NOT DEB_HOST_ARCH)
  message(FATAL_ERROR "Set DEB_HOST_ARCH to the Debian architecture to build for, e.g. armhf")
endif()
# The compiler checks run in projects of their own, which read this file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES DEB_HOST_ARCH QUADRATIC_ARCH_TRIPLE
     QUADRATIC_ARCH_PROCESSOR)
if(NOT QUADRATIC_ARCH_TRIPLE)
  include(${CMAKE_CURRENT_LIST_DIR}/../DebianArch.cmake)
  quadratic_debian_arch(${DEB_HOST_ARCH})
endif()

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${QUADRATIC_ARCH_PROCESSOR})
set(CMAKE_C_COMPILER ${QUADRATIC_ARCH_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${QUADRATIC_ARCH_TRIPLE}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${QUADRATIC_ARCH_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
