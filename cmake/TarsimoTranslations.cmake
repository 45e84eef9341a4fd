# The translations of the user interface, translations/tarsimo_<language>.ts, made
# into catalogues by Qt's lrelease (Debian qt6-l10n-tools) at build time.
#
# tarsimo_embed_translations(<target>) embeds them in <target> as
# :/i18n/tarsimo_<language>.qm. TARSIMO_LUPDATE names Qt's lupdate, which the test
# of the translations runs over the sources.
find_program(TARSIMO_LRELEASE lrelease HINTS /usr/lib/qt6/bin NO_DEFAULT_PATH)
find_program(TARSIMO_LRELEASE lrelease)
find_program(TARSIMO_LUPDATE lupdate HINTS /usr/lib/qt6/bin NO_DEFAULT_PATH)
find_program(TARSIMO_LUPDATE lupdate)
if(NOT TARSIMO_LRELEASE OR NOT TARSIMO_LUPDATE)
  message(FATAL_ERROR "Qt's lrelease and lupdate are missing: install qt6-l10n-tools "
                      "(scripts/setup.sh)")
endif()
set(TARSIMO_TRANSLATIONS_DIR ${PROJECT_SOURCE_DIR}/translations)

function(tarsimo_embed_translations target)
  file(GLOB ts_files CONFIGURE_DEPENDS ${TARSIMO_TRANSLATIONS_DIR}/tarsimo_*.ts)
  set(qm_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_qm)
  set(qm_files)
  foreach(ts IN LISTS ts_files)
    get_filename_component(name ${ts} NAME_WE)
    set(qm ${qm_dir}/${name}.qm)
    add_custom_command(OUTPUT ${qm}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${qm_dir}
      COMMAND ${TARSIMO_LRELEASE} -silent ${ts} -qm ${qm}
      DEPENDS ${ts}
      COMMENT "Making the catalogue ${name}.qm")
    list(APPEND qm_files ${qm})
  endforeach()
  qt_add_resources(${target} ${target}_translations PREFIX /i18n BASE ${qm_dir}
    FILES ${qm_files})
endfunction()
