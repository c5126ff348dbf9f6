# Client code of Wayland protocols beyond the core one, generated from their
# XML: kaldovir_wayland_protocols(OUT FILE...) appends a header
# (NAME-client.h, in the current binary folder) and the code for each file
# to the list OUT; a relative path is one inside what wayland-protocols installs.
# A missing scanner or protocol file stops configure, naming its package.
kaldovir_pkg_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
kaldovir_pkg_variable(WAYLAND_SCANNER wayland-scanner wayland_scanner)
kaldovir_require_files(libwayland-bin ${WAYLAND_SCANNER})

function(kaldovir_wayland_protocols out)
  set(sources ${${out}})
  foreach(xml ${ARGN})
    if(NOT IS_ABSOLUTE ${xml})
      set(xml ${WAYLAND_PROTOCOLS_DIR}/${xml})
      kaldovir_require_files(wayland-protocols ${xml})
    endif()
    get_filename_component(stem ${xml} NAME_WE)
    set(header ${CMAKE_CURRENT_BINARY_DIR}/${stem}-client.h)
    set(code ${CMAKE_CURRENT_BINARY_DIR}/${stem}.c)
    add_custom_command(OUTPUT ${header} ${code}
      COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${header}
      COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${code}
      DEPENDS ${xml} VERBATIM)
    list(APPEND sources ${header} ${code})
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
