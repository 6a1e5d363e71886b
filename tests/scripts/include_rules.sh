#!/usr/bin/env bash
# The folders of src/ include each other only as src/include-rules.txt allows.
set -euo pipefail
cd "$(dirname "$0")/../.."
python3 tools/check_includes.py
