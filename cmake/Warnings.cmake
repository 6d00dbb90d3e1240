# Warnings are per target and cover only the code we write: our own source
# files are built with these flags; what moc, rcc, uic or a tool wrote into
# the build tree is built without them. WERROR=ON (CI turns it on) makes a
# warning stop the build; off by default, so that a newer compiler's new
# warnings do not break a user's build.
option(WERROR "Treat warnings in our own code as errors" OFF)
set(TEXTBOOK_WARNING_FLAGS -Wall -Wextra)
if(WERROR)
  list(APPEND TEXTBOOK_WARNING_FLAGS -Werror)
endif()

# textbook_warnings(target...): the target's own C and C++ sources get
# TEXTBOOK_WARNING_FLAGS; its property TEXTBOOK_WARNINGS says which flags.
# (Flags on the target itself would reach Qt's resource objects, which are
# built with a copy of the target's options.)
function(textbook_warnings)
  foreach(target ${ARGN})
    get_target_property(sources ${target} SOURCES)
    get_target_property(folder ${target} SOURCE_DIR)
    set(own "")
    foreach(source ${sources})
      if(source MATCHES "\\$<" OR NOT source MATCHES "\\.(c|cc|cpp)$")
        continue()
      endif()
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${folder})
      if(NOT path MATCHES "^${CMAKE_BINARY_DIR}/")
        list(APPEND own ${path})
      endif()
    endforeach()
    foreach(source ${own})
      # Flags a file already has stay (after ours, so they may relax them).
      get_property(options SOURCE ${source} TARGET_DIRECTORY ${target} PROPERTY COMPILE_OPTIONS)
      if(NOT "-Wall" IN_LIST options)
        set_property(SOURCE ${source} TARGET_DIRECTORY ${target} PROPERTY COMPILE_OPTIONS
                     ${TEXTBOOK_WARNING_FLAGS} ${options})
      endif()
    endforeach()
    if(own)
      set_target_properties(${target} PROPERTIES TEXTBOOK_WARNINGS "${TEXTBOOK_WARNING_FLAGS}")
    endif()
  endforeach()
endfunction()

# textbook_warnings_under(folder): textbook_warnings for every compiled target
# defined in `folder` and below. Called once after every folder is added, so
# a new target is covered without being listed anywhere.
function(textbook_warnings_under folder)
  get_directory_property(targets DIRECTORY ${folder} BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      textbook_warnings(${target})
    endif()
  endforeach()
  get_directory_property(children DIRECTORY ${folder} SUBDIRECTORIES)
  foreach(child ${children})
    textbook_warnings_under(${child})
  endforeach()
endfunction()
