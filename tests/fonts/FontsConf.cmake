# The tests' fontconfig file, made from fonts.conf.in beside this file.

# <text> as XML character data and attribute text, in <out>.
function(vy_xml_text out text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  string(REPLACE "\"" "&quot;" text "${text}")
  string(REPLACE "'" "&apos;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Writes to <output> a configuration that takes the fonts of <font_dir> only and
# keeps its caches in <cache_dir>; the folders may hold "&", "<" or quotes.
function(vy_write_fonts_conf output font_dir cache_dir)
  vy_xml_text(VY_TEST_FONT_DIR_XML "${font_dir}")
  vy_xml_text(VY_TEST_FONT_CACHE_XML "${cache_dir}")
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/fonts.conf.in ${output} @ONLY)
endfunction()
