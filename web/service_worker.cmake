# Writes the site's service worker: cmake -DSITE=dir -DTEMPLATE=file
# -DFILES="a;b;..." -P service_worker.cmake. The worker's cache is named by
# the SHA-256 of the files it keeps, so that every build that changes any of
# them is a new worker (docs/web.md, "Offline and updates"), and each file's
# own SHA-256 lets the worker check what it serves.
set(contents "")
set(listed "")
foreach(file ${FILES})
  file(SHA256 ${SITE}/${file} one)
  string(APPEND contents "${file} ${one}\n")
  string(APPEND listed "\n  [\"${file}\", \"${one}\"],")
  # The site's address itself is its page.
  if(file STREQUAL "index.html")
    string(APPEND listed "\n  [\"./\", \"${one}\"],")
  endif()
endforeach()
string(SHA256 build "${contents}")
string(SUBSTRING ${build} 0 16 VOVOREV_SITE_BUILD)
set(VOVOREV_SITE_FILES ${listed})
configure_file(${TEMPLATE} ${SITE}/service-worker.js @ONLY)
