#!/usr/bin/env bash
# Fails when a file of src/ includes a file of a layer above its own. The
# layers, bottom first, and what each may include are those of
# docs/architecture.md; each rule below names files and the include paths
# they may use.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0

# Prints every quoted include of the files matching pathspec $1 that does
# not match the extended regex $2, and marks the run as failed.
allow() {
  local found
  found=$(git ls-files --cached --others --exclude-standard -- "$1" |
    xargs -r grep -HnE '^\s*#\s*include\s*"' | grep -vE "#\s*include\s*\"($2)" || true)
  if [ -n "$found" ]; then
    sed 's/^/include against the layers: /' <<<"$found" >&2
    status=1
  fi
}

allow 'src/ruk/base/*' 'ruk/base/'
allow 'src/platform/*' 'ruk/base/|platform/'
allow 'src/gpu/*' 'ruk/base/|platform/|gpu/'
allow 'src/easymesh/*' 'ruk/base/|platform/|easymesh/'
allow 'src/audio/*' 'ruk/base/|platform/|audio/'
allow 'src/image/*' 'ruk/base/|platform/|image/|datadir\.h'
# The entity runtime runs frames; the renderer hooks into them.
allow 'src/entity.*' 'ruk/base/|platform/|entity\.h|ticker\.h'
allow 'src/ticker.*' 'ruk/base/|platform/|entity\.h|ticker\.h'
if git ls-files -- 'src/entity.*' 'src/ticker.*' | xargs grep -HnE '^\s*#\s*include\s*<GL/' >&2; then
  echo "the entity runtime includes OpenGL" >&2
  status=1
fi
# The scene renderer sits above the scene, its cameras and lights: only the
# application installs it.
if git ls-files --cached --others --exclude-standard -- 'src/*' ':!src/render/*' ':!src/sdlapp.cpp' |
  xargs grep -HnE '^\s*#\s*include\s*"render/' >&2; then
  echo "only render/ itself and the application include render/" >&2
  status=1
fi
exit $status
