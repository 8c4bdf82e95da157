# Run by CPack on the staged package before it is built: strips the program
# as dh_strip does (.comment too), and adds the lintian override, which
# belongs to the package and not to every install.
set(usr "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
execute_process(COMMAND "${CPACK_QUADRATIC_STRIP}" --remove-section=.comment
                        --remove-section=.note "${usr}/bin/quadratic" COMMAND_ERROR_IS_FATAL ANY)
if(CPACK_QUADRATIC_OVERRIDES)
  file(MAKE_DIRECTORY "${usr}/share/lintian/overrides")
  file(COPY_FILE "${CPACK_QUADRATIC_OVERRIDES}" "${usr}/share/lintian/overrides/quadratic")
endif()
