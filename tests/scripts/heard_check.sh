#!/usr/bin/env bash
# The checker's ear on the shipped recordings: every word heard as its word,
# every riddle and sentence as written. The transcripts are cached by file
# hash in tools/content/heard.json; only when a recording changed since it was
# last heard does this install the recogniser (install-tools.sh --ear) and run
# it on the changed ones, into a copy of the cache.
# $1: the wordshoot binary (unused), $2: the build folder.
set -euo pipefail
tools="$(pwd)/tools/content"
set +e
python3 "$tools/hear_voices.py" --cached-only
rc=$?
set -e
if [ "$rc" -ne 3 ]; then exit "$rc"; fi
echo "== recordings changed since they were heard: running the recogniser"
"$tools/install-tools.sh" --ear
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cp "$tools/heard.json" "$tmp/heard.json" 2>/dev/null || true
VENV=${WORDSHOOT_TOOLS_VENV:-$HOME/.cache/wordshoot-tools/venv}
"$VENV/bin/python" "$tools/hear_voices.py" --cache "$tmp/heard.json"
