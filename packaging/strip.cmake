# Run by cpack on the staged files before it packs them: strips the program
# as Debian's tools do, debugging symbols and the compiler's notes included.
file(GLOB programs ${CPACK_TEMPORARY_DIRECTORY}/usr/bin/*)
foreach(program ${programs})
  execute_process(COMMAND ${CPACK_KALDOVIR_STRIP} --remove-section=.comment --remove-section=.note --strip-unneeded
                          ${program}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot strip ${program}")
  endif()
endforeach()
if(NOT programs)
  message(FATAL_ERROR "no program staged in ${CPACK_TEMPORARY_DIRECTORY}/usr/bin")
endif()
