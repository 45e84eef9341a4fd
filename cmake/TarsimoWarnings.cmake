# Warnings are on for all of our own code and clean; Qt's headers are system headers.
# They are errors only where asked (TARSIMO_WERROR, on in the project's own scripts),
# so a packager or a newer compiler is never stopped by a new warning.
set(TARSIMO_WARNING_FLAGS
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual
    -Wimplicit-fallthrough -Wformat=2)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 at -O3 reports overlapping copies inside libstdc++'s own std::string
  # concatenation: a known false positive of that compiler.
  list(APPEND TARSIMO_WARNING_FLAGS -Wno-restrict)
endif()
if(TARSIMO_WERROR)
  list(APPEND TARSIMO_WARNING_FLAGS -Werror)
endif()
