# Warnings are on for all of our own code and clean; Qt's headers are system headers.
set(TARSIMO_WARNING_FLAGS
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual
    -Wimplicit-fallthrough -Wformat=2)
if(TARSIMO_WERROR)
  list(APPEND TARSIMO_WARNING_FLAGS -Werror)
endif()
