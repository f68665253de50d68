# The gallery's label font, built into fxhost: DejaVu Sans as Debian's fonts-dejavu-core installs
# it becomes a byte array in a source file generated in the build folder, so that every fxhost,
# Linux's and Windows', draws its labels from the same bytes and looks up no font where it runs.
# The file is 740 KB: it is written when the build first needs it and again only when the font
# changes, not on every configure. Included by CMakeLists.txt; run by the build with -P.
if(NOT CMAKE_SCRIPT_MODE_FILE)
  # Another DejaVuSans.ttf can be named with -DVM_LABEL_FONT_FILE=...; sheets are then the same
  # file only among builds of the same font version.
  find_file(VM_LABEL_FONT_FILE DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH
            NO_CMAKE_FIND_ROOT_PATH REQUIRED)

  function(vm_embed_label_font output)
    add_custom_command(
      OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -DVM_FONT=${VM_LABEL_FONT_FILE} -DVM_OUTPUT=${output}
              -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
      DEPENDS ${VM_LABEL_FONT_FILE} ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
      COMMENT "Building the label font into fxhost"
      VERBATIM)
  endfunction()
  return()
endif()

file(READ ${VM_FONT} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REPEAT "0x..," 24 row)
string(REGEX REPLACE "(${row})" "\\1\n" bytes "${bytes}")
get_filename_component(font_name ${VM_FONT} NAME)
# Written aside and renamed, so that an interrupted build leaves no half array behind.
file(WRITE ${VM_OUTPUT}.new
     "// Generated from ${font_name} by cmake/label_font.cmake.\n"
     "#include \"fxhost/gallery/label_font_file.h\"\n\n"
     "namespace fxhost {\n"
     "namespace {\n\n"
     "const unsigned char kFontBytes[] = {\n"
     "${bytes}\n"
     "};\n\n"
     "}  // namespace\n\n"
     "FontFile LabelFontFile() { return {kFontBytes, sizeof kFontBytes}; }\n\n"
     "}  // namespace fxhost\n")
file(RENAME ${VM_OUTPUT}.new ${VM_OUTPUT})
