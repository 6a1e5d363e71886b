#!/usr/bin/env bash
# Installs what the content generators need (run by hand, not in CI):
# pictures (rsvg-convert, Pillow, numpy, pngquant), sounds (sox, oggenc), the
# music renderer (fluidsynth), the font, the Noto emoji from npm, a Python
# virtual environment for the voice tool and the checker's ear
# (requirements-voice.txt, requirements-ear.txt) in
# ${WORDSHOOT_TOOLS_VENV:-~/.cache/wordshoot-tools/venv}, and the sentence
# check's language model.
#
#   install-tools.sh            everything
#   install-tools.sh --ear      only the voice and ear environment (what a CI run needs
#                               when recordings changed since they were last heard)
#   install-tools.sh sentences  only the sentence check's language model (a venv in
#                               tools/content/.venv-sentences from requirements-sentences.txt)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
VENV=${WORDSHOOT_TOOLS_VENV:-$HOME/.cache/wordshoot-tools/venv}

sentence_venv() {
  local venv="$here/.venv-sentences"
  [ -x /usr/bin/python3 ] && /usr/bin/python3 -c "import venv, ensurepip" 2>/dev/null || {
    SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq python3-venv
  }
  [ -x "$venv/bin/python" ] || /usr/bin/python3 -m venv "$venv"
  "$venv/bin/pip" install -q -r "$here/requirements-sentences.txt"
}
if [ "${1:-}" = "sentences" ]; then
  sentence_venv
  exit 0
fi

PKGS=(python3-venv sox libsox-fmt-all vorbis-tools libebur128-1)
if [ "${1:-}" != "--ear" ]; then
  PKGS+=(python3-pil python3-numpy librsvg2-bin pngquant fonts-nanum fluidsynth fluid-soundfont-gm)
  command -v npm >/dev/null || PKGS+=(nodejs npm)
fi
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
[ -x "$VENV/bin/python" ] || python3 -m venv "$VENV"
"$VENV/bin/pip" install -q -r "$here/requirements-ear.txt"
if [ "${1:-}" != "--ear" ]; then
  (cd "$here/.." && [ -d node_modules/@iconify-json/noto ] || npm ci)
  sentence_venv
fi
