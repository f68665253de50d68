# fxhost preview's page, embedded: the HTML, CSS and JavaScript under fxhost/preview/page/ become
# raw string literals in a generated source file, rewritten (and so recompiled) only when a page file
# changes. CMake runs again by itself when one does.
set(VM_PREVIEW_PAGE_DIR ${CMAKE_SOURCE_DIR}/fxhost/preview/page)
# file, the path it is served at after the token, content type (in UTF-8)
set(VM_PREVIEW_PAGE_ASSETS "index.html||text/html" "page.css|page.css|text/css" "page.js|page.js|text/javascript"
                           "icon.svg|icon.svg|image/svg+xml")

function(vm_embed_preview_page output)
  set(entries "")
  foreach(asset IN LISTS VM_PREVIEW_PAGE_ASSETS)
    string(REPLACE "|" ";" parts "${asset}")
    list(GET parts 0 file)
    list(GET parts 1 name)
    list(GET parts 2 type)
    file(READ ${VM_PREVIEW_PAGE_DIR}/${file} text)
    string(APPEND entries "      {\"${name}\", \"${type}; charset=utf-8\", R\"page(${text})page\"},\n")
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VM_PREVIEW_PAGE_DIR}/${file})
  endforeach()
  file(WRITE ${output}.new
       "// Generated from fxhost/preview/page/ by cmake/preview_page.cmake; edit those files.\n"
       "#include \"fxhost/preview/page_assets.h\"\n\n"
       "namespace fxhost {\n\n"
       "const std::vector<PageAsset>& PageAssets() {\n"
       "  static const std::vector<PageAsset> assets = {\n"
       "${entries}"
       "  };\n"
       "  return assets;\n"
       "}\n\n"
       "}  // namespace fxhost\n")
  configure_file(${output}.new ${output} COPYONLY)
endfunction()
