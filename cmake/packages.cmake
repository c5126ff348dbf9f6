# What configure looks for, with the Debian package that brings it, so that a
# missing piece stops configure at once and names what to install instead of
# failing later in the build. Each package here belongs to a group of
# scripts/install-deps.sh (a test checks that).
set(KALDOVIR_MODULE_PACKAGES
  freetype2=libfreetype-dev
  fontconfig=libfontconfig-dev
  libpng=libpng-dev
  libdrm=libdrm-dev
  sdl2=libsdl2-dev
  x11=libx11-dev
  xrandr=libxrandr-dev
  xscrnsaver=libxss-dev
  x11-xcb=libx11-xcb-dev
  xcb-present=libxcb-present-dev
  wayland-client=libwayland-dev
  wayland-server=libwayland-dev
  wayland-scanner=libwayland-dev
  wayland-protocols=wayland-protocols
  xkbcommon=libxkbcommon-dev
  pixman-1=libpixman-1-dev
  cairo=libcairo2-dev
  xtst=libxtst-dev
  xext=libxext-dev)

function(kaldovir_package_of module out)
  foreach(pair ${KALDOVIR_MODULE_PACKAGES})
    if(pair MATCHES "^${module}=(.+)$")
      set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "the one that installs ${module}.pc" PARENT_SCOPE)
endfunction()

function(kaldovir_missing what packages)
  list(REMOVE_DUPLICATES packages)
  list(LENGTH packages count)
  list(JOIN packages " " names)
  set(noun "package")
  if(count GREATER 1)
    set(noun "packages")
  endif()
  message(FATAL_ERROR "missing ${what}: install the Debian ${noun} ${names} "
                      "(scripts/install-deps.sh installs them by group)")
endfunction()

if(NOT PKG_CONFIG_FOUND)
  kaldovir_missing("pkg-config" pkg-config)
endif()

# pkg_check_modules(PREFIX REQUIRED IMPORTED_TARGET MODULE...), naming the
# package of each module that is missing, also where it is one that a listed
# module requires.
macro(kaldovir_pkg_modules prefix)
  pkg_check_modules(${prefix} QUIET IMPORTED_TARGET ${ARGN})
  if(NOT ${prefix}_FOUND)
    kaldovir_report_missing_modules(${ARGN})
  endif()
endmacro()

function(kaldovir_report_missing_modules)
  set(modules)
  set(packages)
  foreach(module ${ARGN})
    execute_process(COMMAND ${PKG_CONFIG_EXECUTABLE} --print-errors --exists ${module}
                    RESULT_VARIABLE absent ERROR_VARIABLE errors OUTPUT_QUIET)
    if(absent)
      string(REGEX MATCHALL "Package '[^']+', required by" lines "${errors}")
      if(NOT lines)
        set(lines "Package '${module}', required by")
      endif()
      foreach(line ${lines})
        string(REGEX REPLACE "^Package '([^']+)'.*" "\\1" missing "${line}")
        kaldovir_package_of(${missing} package)
        list(APPEND modules ${missing})
        list(APPEND packages ${package})
      endforeach()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES modules)
  list(JOIN modules " " modules)
  kaldovir_missing("pkg-config module ${modules}" "${packages}")
endfunction()

# pkg_get_variable, failing when the module is missing or leaves it empty.
function(kaldovir_pkg_variable out module variable)
  pkg_get_variable(value ${module} ${variable})
  if(value STREQUAL "")
    kaldovir_package_of(${module} package)
    kaldovir_missing("pkg-config module ${module} (its ${variable})" "${package}")
  endif()
  set(${out} ${value} PARENT_SCOPE)
endfunction()

# Files that a package installs and the build reads, each checked at
# configure; a package too old to have one of them is named as such.
function(kaldovir_require_files package)
  foreach(file ${ARGN})
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "missing ${file}: install the Debian package ${package}, "
                          "or a newer one where it is installed")
    endif()
  endforeach()
endfunction()

# find_package(NAME REQUIRED), naming the package that brings it.
macro(kaldovir_find_package name package)
  find_package(${name} QUIET)
  if(NOT ${name}_FOUND)
    kaldovir_missing("CMake package ${name}" ${package})
  endif()
endmacro()
