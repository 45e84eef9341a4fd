# tarsimo_library_headers(<target> <folder> <header>...)
#
# Gives a library an include root of its own that holds only its public headers,
# so that the build enforces the layers: code finds a library's headers only when
# it links that library, directly or through a chain of PUBLIC dependencies.
#
# - The root is ${CMAKE_BINARY_DIR}/include/<target>; each header listed appears
#   there as <folder>/<header>, a symbolic link to the header in the source folder
#   (a copy where the file system cannot make links; a copy is refreshed only at the
#   next configure). The root is made afresh at every configure, so a header taken
#   off the list is gone from it.
# - The root is the target's PUBLIC include directory (INTERFACE for a header-only
#   library). Includes keep their spelling, the folder under src/ (or tests/):
#   #include "port/com_port.h". A header of a library that the including code does
#   not link is not found, and the build fails there.
# - Headers that only the library's own sources use are not listed; those sources
#   include them by their plain name from their own folder ("port_worker.h"), and no
#   listed header may include them.
# - <folder> is the headers' folder as includes spell it: "port", "textedit/model".
function(tarsimo_library_headers target folder)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${folder})
  foreach(header IN LISTS ARGN)
    set(source ${CMAKE_CURRENT_SOURCE_DIR}/${header})
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "tarsimo_library_headers(${target}): no header ${source}")
    endif()
    file(CREATE_LINK ${source} ${root}/${folder}/${header} SYMBOLIC COPY_ON_ERROR)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
