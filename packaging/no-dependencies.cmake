# Read by cpack when the program is linked statically. Such a package depends
# on no other, as it means to: CPack's note that no dependencies were set,
# which reads like a fault, is left out, and every other message kept.
function(message)
  if(NOT ARGV1 MATCHES "^CPACK_DEBIAN_PACKAGE_DEPENDS not set")
    _message(${ARGV})
  endif()
endfunction()
