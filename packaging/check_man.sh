#!/usr/bin/env bash
# Checks a man page as man shows it: groff has no warning about it, and every option that the
# program's --help names is described in it, so the page and the help cannot drift apart.
# Usage: packaging/check_man.sh PAGE.1 [PROGRAM]
set -euo pipefail

fail() {
    echo "check_man: $*" >&2
    exit 1
}

page=${1:-}
[ -f "$page" ] || fail "no man page '$page'"
warnings=$(MANWIDTH=80 man -l --warnings -E UTF-8 "$page" 2>&1 >/dev/null) || fail "man cannot show $page"
[ -z "$warnings" ] || fail "$page:"$'\n'"$warnings"
text=$(MANWIDTH=250 man -l -E UTF-8 "$page" 2>/dev/null)
if [ -n "${2:-}" ]; then
    # The help in English, without a display: it is printed before any window could be made.
    help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LC_ALL=C.UTF-8 "$2" --help) ||
        fail "$2 --help failed"
    options=$(grep -oE '(^|[][ ,|(])--?[a-z][a-z-]*=?' <<<"$help" | sed -E 's/^[][ ,|(]//' | sort -u)
    [ -n "$options" ] || fail "$2 --help names no option"
    for option in $options; do
        grep -qF -- "$option" <<<"$text" || fail "$page does not describe $option"
    done
fi
echo "check_man: $page passed"
