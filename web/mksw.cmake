# Writes the service worker (sw.js) into the site: the SHA-256 of every file it keeps, and its
# cache's version, a hash of them all, so that each build with a change has a cache of its own.
# cmake -DSITE=<site folder> -DIN=<sw.js.in> -DFILES="a;b;..." -P mksw.cmake
set(sums "")
set(list "")
foreach(f IN LISTS FILES)
  file(SHA256 ${SITE}/${f} sum)
  string(APPEND sums "${f} ${sum}\n")
  list(APPEND quoted "\"${f}\": \"${sum}\"")
endforeach()
string(SHA256 all "${sums}")
string(SUBSTRING ${all} 0 16 QUILM_SITE_VERSION)
list(JOIN quoted ",\n  " QUILM_SITE_LIST)
configure_file(${IN} ${SITE}/sw.js @ONLY)
