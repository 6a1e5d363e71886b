#!/usr/bin/env bash
# The voice tool's and the ear's own tests (tools/content/test_voice_tools.py),
# run where the tools' virtual environment is installed (install-tools.sh);
# elsewhere skipped (exit 77).
# $1: the wordshoot binary (unused), $2: the build folder.
set -euo pipefail
VENV=${WORDSHOOT_TOOLS_VENV:-$HOME/.cache/wordshoot-tools/venv}
if ! "$VENV/bin/python" -c "import piper, soundfile, scipy" 2>/dev/null; then
  echo "voice_tools: no tools environment in $VENV (tools/content/install-tools.sh): skipped"
  exit 77
fi
cd tools/content
OMP_WAIT_POLICY=PASSIVE "$VENV/bin/python" -m unittest -v test_voice_tools 2>&1
