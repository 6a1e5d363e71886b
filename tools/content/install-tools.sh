#!/usr/bin/env bash
# Installs what the content generators need (run by hand, not in CI):
# pictures (rsvg-convert, Pillow, numpy, pngquant), voices (flite, festival
# and its American voices, sox, oggenc) and the speech recogniser that picks
# the voice for each word (pocketsphinx with its US English model), the
# music renderer (fluidsynth), the font, and the Noto emoji from npm.
#
#   install-tools.sh            everything below
#   install-tools.sh sentences  only the sentence check's language model (a venv in
#                               tools/content/.venv-sentences from requirements-sentences.txt)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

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

PKGS=(
  python3-pil python3-numpy librsvg2-bin pngquant fonts-nanum
  flite festival festvox-kallpc16k festvox-kdlpc16k festvox-us-slt-hts
  sox libsox-fmt-all vorbis-tools
  pocketsphinx pocketsphinx-en-us python3-pocketsphinx
  fluidsynth fluid-soundfont-gm
)
command -v npm >/dev/null || PKGS+=(nodejs npm)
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
(cd "$here/.." && [ -d node_modules/@iconify-json/noto ] || npm ci)
sentence_venv
