# Writes the page's service worker with the build's identity: a digest of every file
# it caches, so that any change to the build changes the worker and a browser that
# has the old one installs the new one whole. Run after the browser build is linked.
#   cmake -DWEB_DIR=... -DBUILD_DIR=... -P tools/web-build-id.cmake
set(digest "")
foreach(name index.html tarmivo.js tarmivo.wasm tarmivo.data manifest.webmanifest icon-192.png icon-512.png)
  file(SHA256 ${BUILD_DIR}/${name} one)
  string(APPEND digest ${one})
endforeach()
string(SHA256 id "${digest}")
string(SUBSTRING ${id} 0 16 TARMIVO_WEB_BUILD_ID)
configure_file(${WEB_DIR}/sw.js.in ${BUILD_DIR}/sw.js @ONLY)
