# vy_library(<name> [DIR <subdir>] DEPS <targets...>)
# One static library per subsystem folder. Sources are every .cpp/.h of the
# folder, so adding a class means adding its two files and nothing else.
function(vy_library name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB _src CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h ${ARG_DIR}/*.qrc)
  if(NOT _src)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${_src})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# vy_test(<name> DIR <folder> DEPS <targets...> [WIDGETS [PROJECT_FONTS]])
# One GoogleTest binary per folder of tests/. Binaries without widgets, and
# widget ones marked PROJECT_FONTS, see only the project's fonts.
function(vy_test name)
  cmake_parse_arguments(ARG "WIDGETS;PROJECT_FONTS" "DIR" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
  if(NOT _src)
    return()
  endif()
  add_executable(${name} ${_src})
  if(ARG_WIDGETS AND ARG_PROJECT_FONTS)
    target_link_libraries(${name} PRIVATE vy_testmain_widgets_fonts)
  elseif(ARG_WIDGETS)
    target_link_libraries(${name} PRIVATE vy_testmain_widgets)
  else()
    target_link_libraries(${name} PRIVATE vy_testmain_gui)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest)
  target_compile_definitions(${name} PRIVATE
    VY_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    VY_TEST_ERRORS_DIR="${PROJECT_SOURCE_DIR}/tests/errors"
    VY_TEST_GOLDEN_DIR="${PROJECT_SOURCE_DIR}/tests/golden")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
