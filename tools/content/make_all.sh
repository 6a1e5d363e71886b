#!/usr/bin/env bash
# Regenerates all of assets/ that this folder owns (not config/ or Layout/),
# then the contact sheets in docs/content/ and the content check.
# Needs what install-tools.sh installs.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
py=/usr/bin/python3
(cd "$here/.." && [ -d node_modules/@iconify-json/noto ] || npm ci)
mkdir -p "$here/../../assets/Font"
cp /usr/share/fonts/truetype/nanum/NanumSquareRoundB.ttf "$here/../../assets/Font/"
"$py" "$here/make_tables.py"
"$py" "$here/draw_words.py"
"$py" "$here/draw_balls.py"
"$py" "$here/draw_art.py"
"$py" "$here/make_clips.py"
venv=${WORDSHOOT_TOOLS_VENV:-$HOME/.cache/wordshoot-tools/venv}
"$venv/bin/python" "$here/make_voices.py"
"$venv/bin/python" "$here/hear_voices.py" --report "$here/../../docs/content/recordings.txt"
"$py" "$here/make_sounds.py" > "$here/../../docs/content/sounds.txt"
"$py" "$here/contact_sheets.py"
