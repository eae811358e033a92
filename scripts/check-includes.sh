#!/usr/bin/env bash
# Checks that the source folders form one layer order with no cycles
# (codec < taglib < foundation < shell < scanning < tools < options < app),
# each include resolved as the compiler resolves it; the rules and the order
# are described in check-includes.py, which does the work.
# Prints every offending include as "file:line: #include ... (rule)" and
# exits 1 when there is one.  Usage: scripts/check-includes.sh [source root]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="${1:-$(cd "$here/.." && pwd)}"
exec /usr/bin/python3 "$here/check-includes.py" "$root"
