# Tests of real windows: run a test binary on a desktop of its own (Xvfb with the openbox
# window manager, scripts/with-desktop), once per screen scale it asks for.
#
#   kit_add_desktop_test(target [SCALE 1 2] [TIMEOUT seconds])
#
# Each scale is one ctest test, `target.x<N>`, labelled `desktop`. The binary sees
# QT_QPA_PLATFORM=xcb and, for a scale other than 1, QT_SCALE_FACTOR.
set(KIT_WITH_DESKTOP ${CMAKE_CURRENT_LIST_DIR}/../scripts/with-desktop)

function(kit_add_desktop_test target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TIMEOUT" "SCALE")
  if(NOT arg_SCALE)
    set(arg_SCALE 1)
  endif()
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 300)
  endif()
  foreach(scale IN LISTS arg_SCALE)
    set(options)
    if(NOT scale STREQUAL "1")
      set(options --scale ${scale})
    endif()
    add_test(NAME ${target}.x${scale}
      COMMAND ${KIT_WITH_DESKTOP} ${options} $<TARGET_FILE:${target}>)
    set_tests_properties(${target}.x${scale} PROPERTIES
      LABELS desktop
      TIMEOUT ${arg_TIMEOUT})
  endforeach()
endfunction()
