# Names the page's build: a digest of every file the page is made of (the page as
# written, before its build is named in it), written into the page's script address
# (tarmivo.js?build=ID) and into its service worker, with each file's own digest, so
# that any change to the build changes the worker and a browser that has the old one
# installs the new one whole and checked. Run after the browser build is linked.
#   cmake -DWEB_DIR=... -DBUILD_DIR=... -P tools/web-build-id.cmake
set(files tarmivo.js tarmivo.wasm tarmivo.data manifest.webmanifest icon-192.png icon-512.png README.md)
file(SHA256 ${WEB_DIR}/index.html digest)
foreach(name ${files})
  file(SHA256 ${BUILD_DIR}/${name} one)
  string(APPEND digest ${one})
endforeach()
string(SHA256 id "${digest}")
string(SUBSTRING ${id} 0 16 TARMIVO_WEB_BUILD_ID)

file(READ ${WEB_DIR}/index.html page)
string(FIND "${page}" "<script src=\"tarmivo.js\">" at)
if(at EQUAL -1)
  message(FATAL_ERROR "index.html has no <script src=\"tarmivo.js\"> to name the build in")
endif()
string(REPLACE "<script src=\"tarmivo.js\">" "<script src=\"tarmivo.js?build=${TARMIVO_WEB_BUILD_ID}\">" page "${page}")
file(WRITE ${BUILD_DIR}/index.html.new "${page}")
file(COPY_FILE ${BUILD_DIR}/index.html.new ${BUILD_DIR}/index.html ONLY_IF_DIFFERENT)
file(REMOVE ${BUILD_DIR}/index.html.new)

set(TARMIVO_WEB_DIGESTS "{")
foreach(name index.html ${files})
  file(SHA256 ${BUILD_DIR}/${name} one)
  string(APPEND TARMIVO_WEB_DIGESTS "\n  '${name}': '${one}',")
endforeach()
string(APPEND TARMIVO_WEB_DIGESTS "\n}")
configure_file(${WEB_DIR}/sw.js.in ${BUILD_DIR}/sw.js @ONLY)
