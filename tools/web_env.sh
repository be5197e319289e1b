# Sourced by the web scripts: what Debian's emscripten needs to run here.
# Its JavaScript tools load modules from Debian's node folder, which a node
# that does not come from Debian does not search by itself.
case ":${NODE_PATH:-}:" in
  *:/usr/share/nodejs:*) ;;
  *) export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}" ;;
esac
