# Run before the browser build's link (web/web.cmake): every pattern of
# ASYNCIFY_REMOVE must name at least one function defined in the libraries
# given, for a pattern that names nothing (after a rename, say) would leave
# that function rewritten for ASYNCIFY without a word, the .wasm larger and
# slower.
#   cmake -DNM=llvm-nm -DPATTERNS=a;b* -DLIBRARIES=x.a;y.a -P check_never_sleeps.cmake
# A pattern is matched as emscripten matches it, against the demangled name
# with its parameters, `*` standing for any characters.
execute_process(COMMAND ${NM} -C --defined-only ${LIBRARIES}
  OUTPUT_VARIABLE symbols ERROR_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} could not read the libraries: ${LIBRARIES}")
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
