# textbook_export_folder(target folder): the headers of src/<folder> are
# reached as "<folder>/name.h" only by `target` and whoever links it, so the
# compiler keeps the layers apart. The include path is a folder of the build
# tree holding nothing but a link to src/<folder>.
function(textbook_export_folder target folder)
  set(root ${CMAKE_BINARY_DIR}/exports/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT IS_SYMLINK ${root}/${folder})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL INTERFACE_LIBRARY)
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
