#!/bin/bash
# Runs every test of both architectures under Wine. Installs and builds what is missing.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/tools/install-deps.sh"
"$ROOT/tools/build.sh"
"$ROOT/tools/wine-up.sh"
source "$ROOT/tools/wine-env.sh"
status=0
ran=()
for arch in x64 x86; do
    if [ "$arch" = x86 ] && [ "$GREYLOOM_WIN32" = 0 ]; then
        echo "test: this kernel cannot run 32-bit programs, so Wine cannot run the x86 build;" \
            "its tests are left out (the x86 build itself was built above)" >&2
        continue
    fi
    # A test that fails runs once more: under Wine a program now and then ends without a word
    # at start or exit; a real failure fails twice and is reported with both outputs. Window
    # tests have displays of their own, so the tests run side by side, mostly waiting on Wine.
    (cd "$ROOT/build/$arch" && ctest --output-on-failure --repeat until-pass:2 -j 6 "$@") ||
        status=1
    ran+=("$arch")
done
# Said again at the end, where a long run's reader looks.
if [ "$GREYLOOM_WIN32" = 0 ]; then
    echo "test: ran the tests of ${ran[*]}; the x86 tests were left out (this kernel cannot run" \
        "32-bit programs)" >&2
else
    echo "test: ran the tests of ${ran[*]}" >&2
fi
exit $status
