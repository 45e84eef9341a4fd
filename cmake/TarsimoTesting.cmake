# tarsimo_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [GUI | CORE] [TIMEOUT s])
#
# Builds one GoogleTest executable and registers it with CTest. GUI tests, the ones
# that create widgets, get a main() that creates a QApplication and run on the
# offscreen platform; CORE tests, which need Qt's event loop but no widget, get one
# that creates a QCoreApplication; all other tests get gtest_main. Only GUI tests
# may need a display.
function(tarsimo_add_test NAME)
  cmake_parse_arguments(T "GUI;CORE" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${NAME} ${T_SOURCES})
  if(T_GUI)
    target_link_libraries(${NAME} PRIVATE ${T_LIBS} tarsimo_gui_test_main Qt6::Test GTest::gtest)
  elseif(T_CORE)
    target_link_libraries(${NAME} PRIVATE ${T_LIBS} tarsimo_core_test_main Qt6::Test GTest::gtest)
  else()
    target_link_libraries(${NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  add_test(NAME ${NAME} COMMAND ${NAME})
  set_tests_properties(${NAME} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    LABELS "${T_LABELS}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTEST_FUNCTION_TIMEOUT=120000;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endfunction()
