# Writes the served index.html: cmake -DPAGE=index.html -DSCRIPT=vovorev-page.js
# -DOUT=file -P inline_page_script.cmake. The page's script goes inside the
# page, where web/index.html names it, instead of beside it: one request
# less before the program's first frame, and the script runs as the page is
# parsed instead of after its own file has come (docs/performance.md).
file(READ ${PAGE} page)
file(READ ${SCRIPT} script)
set(tag "<script src=\"vovorev-page.js\"></script>")
string(FIND "${page}" "${tag}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${PAGE} does not name its script as ${tag}")
endif()
# Inside a script element the page's parser ends the script at "</script".
string(FIND "${script}" "</script" closes)
if(NOT closes EQUAL -1)
  message(FATAL_ERROR "${SCRIPT} holds \"</script\", which would end it inside the page")
endif()
string(REPLACE "${tag}" "<script>\n${script}</script>" page "${page}")
file(WRITE ${OUT} "${page}")
