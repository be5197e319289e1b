# The browser build (included from CMakeLists.txt under emcmake): links the
# program for a page and lays out the served site in ${CMAKE_BINARY_DIR}/site.
# tools/web_build.sh configures it for speed (Release, -O3).
set(VOVOREV_WEB_SITE ${CMAKE_BINARY_DIR}/site)

# Only what may be on the stack while the host sleeps is rewritten for
# ASYNCIFY: the program's own procedures, the devices' input requests and the
# browser host's poll and wait. The analysis finds those by itself; what it
# would add only because it makes an indirect call that can never reach a
# sleep (the C++ runtime, printf, the page's event callbacks, which only
# queue) is kept out, which halves what ASYNCIFY adds to the .wasm.
set(VOVOREV_WEB_NEVER_SLEEPS
  "std::*" "__cxxabiv1::*" "operator new*"
  "printf_core" "iprintf" "out" "pad" "pop_arg" "fflush"
  "platform::(anonymous namespace)::BrowserHost::on_*"
  "platform::(anonymous namespace)::BrowserHost::queue*"
  "platform::(anonymous namespace)::BrowserHost::open*"
  "vovorev_pointer" "vovorev_picture" "vovorev_session" "vovorev_ended_words"
  "platform::describe::*" "platform::(anonymous namespace)::on_change*")
# The call stubs the linker itself makes.
set(VOVOREV_WEB_NEVER_SLEEPS_MADE_BY_THE_LINK "dynCall_*")
list(JOIN VOVOREV_WEB_NEVER_SLEEPS "\",\"" never_sleeps)

set_target_properties(vovorev PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${VOVOREV_WEB_SITE}
  SUFFIX ".js")
target_link_options(vovorev PRIVATE
  # For speed, as the code is compiled (tools/web_build.sh): the browser
  # runs the program's first frame in its first, unoptimising tier, where
  # every call not inlined costs, and gzipped it is no larger than -Oz.
  -O3
  # The program's polling loops stay as they are: the host sleeps inside them.
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=65536
  # The host's one sleep, in page_canvas.js.
  "-sASYNCIFY_IMPORTS=[\"js_sleep_until_woken\"]"
  "-sASYNCIFY_REMOVE=[\"${never_sleeps}\",\"${VOVOREV_WEB_NEVER_SLEEPS_MADE_BY_THE_LINK}\"]"
  # One factory, createVovorev(), so that the page can start the program again.
  -sMODULARIZE=1
  -sEXPORT_NAME=createVovorev
  -sENVIRONMENT=web
  # The page calls main itself, as an asynchronous call: its promise gives
  # main's return value, or the ExitStatus of an exit() on the way.
  -sINVOKE_RUN=0
  -sEXPORTED_FUNCTIONS=_main
  # UTF8ToString: the page reads the session and the end's words straight
  # from the exports while main sleeps (a ccall would take over main's promise).
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
  -sALLOW_MEMORY_GROWTH=1
  # Smaller than the default allocator; the program allocates little.
  -sMALLOC=emmalloc
  -sSUPPORT_LONGJMP=0
  -sTEXTDECODER=2
  -sDYNAMIC_EXECUTION=0
  # The page's hooks; instantiateWasm lets "Start again" reuse the module
  # the page compiled once.
  "-sINCOMING_MODULE_JS_API=[\"print\",\"printErr\",\"stdin\",\"stdout\",\"onAbort\",\"instantiateWasm\"]"
  # No file system: the standard streams go to the page's hooks and the
  # stroked font is built in (platform/hosts/web).
  -sFILESYSTEM=0
  # The page's side of the host: its canvas, pointer and sleep.
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/platform/hosts/web/page_streams.js"
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/platform/hosts/web/page_canvas.js")
# Each of those patterns must still name a function, in the build's own
# libraries and objects or in emscripten's C and C++ runtime
# (web/check_never_sleeps.cmake): checked before every link, so that a
# rename cannot leave one naming nothing.
set(runtime ${EMSCRIPTEN_SYSROOT}/lib/wasm32-emscripten)
add_custom_command(TARGET vovorev PRE_LINK
  COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} "-DPATTERNS=${VOVOREV_WEB_NEVER_SLEEPS}" -DBUILD_DIR=${CMAKE_BINARY_DIR}
    "-DLIBRARIES=${runtime}/libc.a;${runtime}/libc++.a;${runtime}/libc++abi.a"
    -P ${CMAKE_SOURCE_DIR}/web/check_never_sleeps.cmake
  VERBATIM)
set_property(TARGET vovorev APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/platform/hosts/web/page_streams.js ${CMAKE_SOURCE_DIR}/platform/hosts/web/page_canvas.js)

# The page itself, beside the program; copied again whenever it changes.
# Its script goes inside index.html (web/inline_page_script.cmake).
set(VOVOREV_WEB_COPIED manifest.webmanifest icon-192.png icon-512.png)
set(VOVOREV_WEB_PAGE_FILES index.html ${VOVOREV_WEB_COPIED})
set(page_outputs ${VOVOREV_WEB_SITE}/index.html)
add_custom_command(OUTPUT ${VOVOREV_WEB_SITE}/index.html
  COMMAND ${CMAKE_COMMAND} -DPAGE=${CMAKE_SOURCE_DIR}/web/index.html -DSCRIPT=${CMAKE_SOURCE_DIR}/web/vovorev-page.js
    -DOUT=${VOVOREV_WEB_SITE}/index.html -P ${CMAKE_SOURCE_DIR}/web/inline_page_script.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/web/vovorev-page.js
    ${CMAKE_SOURCE_DIR}/web/inline_page_script.cmake
  VERBATIM)
foreach(page_file ${VOVOREV_WEB_COPIED})
  add_custom_command(OUTPUT ${VOVOREV_WEB_SITE}/${page_file}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${page_file} ${VOVOREV_WEB_SITE}/${page_file}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/${page_file})
  list(APPEND page_outputs ${VOVOREV_WEB_SITE}/${page_file})
endforeach()

# The policy a server gives the page (docs/web.md, "Serving the page"): its
# inline script and style named by their digests, made from the page as
# served.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
add_custom_command(OUTPUT ${VOVOREV_WEB_SITE}/content-security-policy.txt
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/web/content_security_policy.py ${VOVOREV_WEB_SITE}/index.html
    ${VOVOREV_WEB_SITE}/content-security-policy.txt
  DEPENDS ${VOVOREV_WEB_SITE}/index.html ${CMAKE_SOURCE_DIR}/web/content_security_policy.py
  VERBATIM)
list(APPEND page_outputs ${VOVOREV_WEB_SITE}/content-security-policy.txt)

# The service worker, named by the contents of every file it keeps: written
# again after any of them changes.
set(VOVOREV_WEB_KEPT ${VOVOREV_WEB_PAGE_FILES} vovorev.js vovorev.wasm)
add_custom_command(OUTPUT ${VOVOREV_WEB_SITE}/service-worker.js
  COMMAND ${CMAKE_COMMAND} -DSITE=${VOVOREV_WEB_SITE} -DTEMPLATE=${CMAKE_SOURCE_DIR}/web/service-worker.js
    "-DFILES=${VOVOREV_WEB_KEPT}" -P ${CMAKE_SOURCE_DIR}/web/service_worker.cmake
  DEPENDS ${page_outputs} vovorev ${CMAKE_SOURCE_DIR}/web/service-worker.js ${CMAKE_SOURCE_DIR}/web/service_worker.cmake
  VERBATIM)
add_custom_target(vovorev_web_page ALL DEPENDS ${page_outputs} ${VOVOREV_WEB_SITE}/service-worker.js)
