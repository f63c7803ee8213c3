# Reads the tests' fontconfig file with fontconfig itself, written into a folder
# whose name holds "&", "<", ">" and quotes: it must parse, keep the system's
# family aliases ("mono", "sans", "sans serif") and take no font outside the
# project's font folder, not even one in the user's own font folder, which the
# system's configuration names.
# Usage: cmake -DWORK=<scratch folder> -DFONT_DIR=<the project's font folder> -P CheckFontsConf.cmake
include(${CMAKE_CURRENT_LIST_DIR}/FontsConf.cmake)

find_program(FC_MATCH fc-match)
find_program(FC_LIST fc-list)
if(NOT FC_MATCH OR NOT FC_LIST)
  message(FATAL_ERROR "fc-match and fc-list are needed (scripts/deps.sh installs fontconfig)")
endif()

file(REMOVE_RECURSE "${WORK}")
set(dir "${WORK}/a&b<c>'d\"e")
file(MAKE_DIRECTORY "${dir}/home/.local/share/fonts")
file(COPY_FILE "${FONT_DIR}/DejaVuSans.ttf" "${dir}/home/.local/share/fonts/UsersOwnSans.ttf")
vy_write_fonts_conf("${dir}/fonts.conf" "${FONT_DIR}" "${dir}/cache")
set(ENV{FONTCONFIG_FILE} "${dir}/fonts.conf")
set(ENV{HOME} "${dir}/home")
set(ENV{XDG_DATA_HOME} "${dir}/home/.local/share")
set(ENV{XDG_CONFIG_HOME} "${dir}/home/.config")
set(ENV{XDG_CACHE_HOME} "${dir}/home/.cache")

set(failures "")
foreach(case "mono|DejaVu Sans Mono" "monospace|DejaVu Sans Mono" "sans|DejaVu Sans" "sans serif|DejaVu Sans"
             "sans-serif|DejaVu Sans" "serif|DejaVu Serif")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 family)
  list(GET case 1 expected)
  execute_process(COMMAND ${FC_MATCH} -f "%{family[0]}" "${family}"
                  OUTPUT_VARIABLE got ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT errors STREQUAL "" OR NOT got STREQUAL expected)
    string(APPEND failures "  \"${family}\" gives \"${got}\", not \"${expected}\" ${errors}\n")
  endif()
endforeach()

execute_process(COMMAND ${FC_LIST} -f "%{file}\n" OUTPUT_VARIABLE files ERROR_VARIABLE errors)
string(STRIP "${files}" files)
string(REPLACE "\n" ";" files "${files}")
if(NOT files OR NOT errors STREQUAL "")
  string(APPEND failures "  no font is listed ${errors}\n")
endif()
foreach(file IN LISTS files)
  string(FIND "${file}" "${FONT_DIR}/" at)
  if(NOT at EQUAL 0)
    string(APPEND failures "  ${file} is taken\n")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "The tests' fonts.conf, written as ${dir}/fonts.conf:\n${failures}")
endif()
