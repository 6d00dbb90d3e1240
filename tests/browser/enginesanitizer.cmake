# Sanitizer builds (-DSANITIZE=...): undefined behaviour ends the test, as
# an address error does.
#
# Tests that run the web engine need more: the engine's library is not built
# with the sanitizers, frees some objects with a size its own allocator gave
# them (a "new-delete-type-mismatch" to ASan, not an error of ours) and
# leaves singletons at exit. Everything of ours is still checked.
function(browser_sanitizer_env)
  if(SANITIZE)
    set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  endif()
endfunction()

function(browser_engine_sanitizer_env)
  if(SANITIZE)
    browser_sanitizer_env(${ARGN})
    set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT
      "ASAN_OPTIONS=new_delete_type_mismatch=0:detect_leaks=1"
      "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/browser/engine-lsan.supp:print_suppressions=0")
  endif()
endfunction()

# The whole program, run as a user runs it, draws with the GL driver, which
# unloads its own library at exit: what it leaves there cannot be named, let
# alone suppressed, and D-Bus and ICU leave their allocations too. These runs
# check addresses and undefined behaviour; the suites that link our code in
# check its leaks.
function(program_sanitizer_env)
  if(SANITIZE)
    browser_sanitizer_env(${ARGN})
    set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT "ASAN_OPTIONS=new_delete_type_mismatch=0:detect_leaks=0")
  endif()
endfunction()
