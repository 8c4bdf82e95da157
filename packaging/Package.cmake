# The manual page, the licence and changelog, and the Debian package.
set(QUADRATIC_MAINTAINER
    "quadratic maintainers <maintainers@users.noreply.c-seed-7ea28489.example>")

# The program needs nothing but a compiler; the documents also need gzip.
find_program(GZIP gzip)
if(NOT GZIP AND NOT WIN32)
  message(STATUS "gzip not found (Debian's gzip): the manual page and changelog are left out")
endif()
if(GZIP AND NOT WIN32)
  # Compressed as Debian wants it; man reads it the same from any prefix.
  set(man ${PROJECT_BINARY_DIR}/man/quadratic.1)
  add_custom_command(
    OUTPUT ${man}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/man/quadratic.1 ${man}
    COMMAND ${GZIP} -9nf ${man}
    DEPENDS ${PROJECT_SOURCE_DIR}/man/quadratic.1
    COMMENT "Compressing the manual page")
  # The changelog's version is the project's.
  configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${PROJECT_BINARY_DIR}/doc/changelog @ONLY)
  add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/doc/changelog.gz
    COMMAND ${GZIP} -9nkf ${PROJECT_BINARY_DIR}/doc/changelog
    DEPENDS ${PROJECT_BINARY_DIR}/doc/changelog
    COMMENT "Compressing the changelog")
  add_custom_target(quadratic_docs ALL DEPENDS ${man}.gz ${PROJECT_BINARY_DIR}/doc/changelog.gz)
  install(FILES ${man}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${PROJECT_BINARY_DIR}/doc/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
if(NOT WIN32)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

set(CPACK_PACKAGE_NAME quadratic)
set(CPACK_PACKAGE_CONTACT "${QUADRATIC_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "quadratic asks for three integer coefficients a, b and c, solves\n"
    "a*x^2 + b*x + c = 0 in double precision, and prints the discriminant and\n"
    "the real roots, with an exact-sign discriminant and cancellation-free roots.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/stage.cmake)
set(CPACK_QUADRATIC_STRIP "${CMAKE_STRIP}")
set(CPACK_DEBIAN_PACKAGE_SECTION math)
# A static binary needs no shared libraries, and so no other package (CPack
# says so as it builds one); a dynamic one asks dpkg which.
if(QUADRATIC_quadratic_STATIC)
  set(CPACK_QUADRATIC_OVERRIDES "${CMAKE_CURRENT_LIST_DIR}/lintian-overrides")
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "")
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)
