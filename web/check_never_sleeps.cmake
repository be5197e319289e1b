# Run before the browser build's link (web/web.cmake): every pattern of
# ASYNCIFY_REMOVE must name at least one function defined in the build's
# own libraries and objects (every .a under BUILD_DIR, the program's own
# objects) or in the libraries given, for a pattern that names nothing
# (after a rename, say) would leave that function rewritten for ASYNCIFY
# without a word, the .wasm larger and slower.
#   cmake -DNM=llvm-nm -DPATTERNS=a;b* -DBUILD_DIR=build-web -DLIBRARIES=x.a;y.a -P check_never_sleeps.cmake
# A pattern is matched as emscripten matches it, against the demangled name
# with its parameters, `*` standing for any characters.
file(GLOB_RECURSE own LIST_DIRECTORIES false "${BUILD_DIR}/*.a" "${BUILD_DIR}/CMakeFiles/vovorev.dir/*.o")
execute_process(COMMAND ${NM} -C --defined-only ${own} ${LIBRARIES}
  OUTPUT_VARIABLE symbols ERROR_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} could not read the libraries: ${own} ${LIBRARIES}")
endif()
# One name a line, without the address and the kind: "\nNAME\n".
string(REGEX REPLACE "(^|\n)[0-9a-f]* *[A-Za-z] " "\\1" names "\n${symbols}")
set(stale "")
foreach(pattern ${PATTERNS})
  string(REGEX REPLACE "([][.+?^$(){}|\\])" "\\\\\\1" regex "${pattern}")
  string(REPLACE "*" "[^\n]*" regex "${regex}")
  if(NOT names MATCHES "\n${regex}\n")
    list(APPEND stale "${pattern}")
  endif()
endforeach()
if(stale)
  list(JOIN stale "\n  " shown)
  message(FATAL_ERROR "ASYNCIFY_REMOVE (web/web.cmake) names functions that no library defines:\n  ${shown}\n"
    "Each names a function the page's sleep can never be under; rename the pattern with the function.")
endif()
