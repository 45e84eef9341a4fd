# tarsimo_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [GUI [XVFB] | CORE] [TIMEOUT s])
#
# Builds one GoogleTest executable and registers it with CTest. GUI tests, the ones
# that create widgets, get a main() that creates a QApplication and run on the
# offscreen platform, or with XVFB on Qt's xcb platform on an Xvfb of their own
# (support/xvfb_test_main.h); CORE tests, which need Qt's event loop but no widget,
# get one that creates a QCoreApplication; all other tests get gtest_main. Only GUI
# tests may need a display.
#
# A test finds the headers of its own folder and of the test folders above it, up
# to but not including tests/ (a test in tests/app/transmit includes
# "main_form_fixture.h" of tests/app). Helpers shared more widely are libraries of
# tests/support, found, like every library's headers, only by a test that links them.
#
# GoogleTest's header and the Qt and standard headers that most tests use are
# compiled once as a precompiled header, one for tests without widgets and one for
# widget tests, and every test program reuses it: those headers are most of a test
# file's compile time. Reuse needs the same flags and macros everywhere, so the two
# hosts link what their tests link (-Winvalid-pch turns any mismatch into an error).
# Qt Test stays out of them: its macros name each test's folders.
set(TARSIMO_TEST_PCH
    <gtest/gtest.h>
    <algorithm> <chrono> <functional> <memory> <random> <string> <thread> <vector>
    <QByteArray> <QCoreApplication> <QDir> <QElapsedTimer> <QFile> <QObject> <QString>
    <QTemporaryDir> <QThread> <QTimer>)
set(TARSIMO_GUI_TEST_PCH
    <QApplication> <QCheckBox> <QLineEdit> <QPushButton> <QWidget>)

# With the precompiled header GCC 12 reports out-of-bounds copies inside libstdc++'s
# std::string wherever a test builds strings from literals: false positives of that
# compiler's flow warnings, which the sanitizer build checks for real.
# In the builds with debug information, test programs carry line tables only
# (-g1): enough for every backtrace a failing test or a sanitizer prints, at about
# two thirds of the compile time of full debug information.
set(TARSIMO_TEST_COMPILE_FLAGS $<$<CONFIG:RelWithDebInfo>:-g1>)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND TARSIMO_TEST_COMPILE_FLAGS -Wno-array-bounds -Wno-stringop-overflow
       -Wno-stringop-overread)
endif()

foreach(kind core gui)
  add_library(tarsimo_test_pch_${kind} STATIC ${PROJECT_SOURCE_DIR}/tests/support/pch_host.cpp)
  set_target_properties(tarsimo_test_pch_${kind} PROPERTIES AUTOMOC OFF)
  target_compile_options(tarsimo_test_pch_${kind} PRIVATE ${TARSIMO_TEST_COMPILE_FLAGS})
endforeach()
target_link_libraries(tarsimo_test_pch_core PRIVATE GTest::gtest Qt6::Core)
target_precompile_headers(tarsimo_test_pch_core PRIVATE ${TARSIMO_TEST_PCH})
target_link_libraries(tarsimo_test_pch_gui PRIVATE GTest::gtest Qt6::Widgets)
target_precompile_headers(tarsimo_test_pch_gui PRIVATE ${TARSIMO_TEST_PCH} ${TARSIMO_GUI_TEST_PCH})

function(tarsimo_add_test NAME)
  cmake_parse_arguments(T "GUI;XVFB;CORE" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${NAME} ${T_SOURCES})
  if(T_GUI)
    set(test_main tarsimo_gui_test_main)
    if(T_XVFB)
      set(test_main tarsimo_xvfb_test_main)
    endif()
    target_link_libraries(${NAME} PRIVATE ${T_LIBS} ${test_main} Qt6::Test GTest::gtest)
    target_precompile_headers(${NAME} REUSE_FROM tarsimo_test_pch_gui)
  elseif(T_CORE)
    target_link_libraries(${NAME} PRIVATE ${T_LIBS} tarsimo_core_test_main Qt6::Test GTest::gtest)
    target_precompile_headers(${NAME} REUSE_FROM tarsimo_test_pch_core)
  else()
    target_link_libraries(${NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Qt6::Core)
    target_precompile_headers(${NAME} REUSE_FROM tarsimo_test_pch_core)
  endif()
  target_compile_options(${NAME} PRIVATE ${TARSIMO_TEST_COMPILE_FLAGS})
  # Qt's generated file of meta-object code includes the program's own headers only.
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${NAME}_autogen/mocs_compilation.cpp
                              PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  set(tests_root ${PROJECT_SOURCE_DIR}/tests)
  set(folder ${CMAKE_CURRENT_SOURCE_DIR})
  string(FIND "${folder}/" "${tests_root}/" at)
  while(at EQUAL 0 AND NOT folder STREQUAL tests_root)
    target_include_directories(${NAME} PRIVATE ${folder})
    get_filename_component(folder ${folder} DIRECTORY)
  endwhile()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  add_test(NAME ${NAME} COMMAND ${NAME})
  # Each test program keeps Qt's own settings (the file dialogs' history, behind a lock
  # file) in a folder of its own, so that test programs running side by side never
  # wait on one another's lock.
  set_tests_properties(${NAME} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    LABELS "${T_LABELS}"
    ENVIRONMENT "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-config/${NAME};QT_QPA_PLATFORM=offscreen;QTEST_FUNCTION_TIMEOUT=120000;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endfunction()
