# Sourced by the web scripts: what Debian's emscripten needs to run here.
# Its JavaScript tools load modules from Debian's node folder, which a node
# that does not come from Debian does not search by itself.
case ":${NODE_PATH:-}:" in
  *:/usr/share/nodejs:*) ;;
  *) export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}" ;;
esac
# The compiler keeps its built system libraries in a cache; when the
# system's cache cannot be written (not root), use one beside the build.
if [ -z "${EM_CACHE:-}" ]; then
  system_cache=/usr/share/emscripten/cache
  if [ ! -w "$system_cache" ] || [ ! -w "$system_cache/cache.lock" ] 2>/dev/null; then
    export EM_CACHE="$PWD/build-web-cache"
  fi
fi
