#!/usr/bin/env bash
# Keeps the language models' verdicts on the sentences current (CI runs it
# before the tests). With an up-to-date tools/content/sentence_fit.json it
# only hashes the sentences: nothing is installed and no model runs. When a
# sentence or a topic's words changed, it sets up the models' venv
# (install-tools.sh sentences) and scores what changed; content_check then
# judges the new verdicts.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
if /usr/bin/python3 "$here/sentence_fit.py" --check; then
  exit 0
fi
"$here/install-tools.sh" sentences
"$here/.venv-sentences/bin/python" "$here/sentence_fit.py"
