#!/usr/bin/env bash
# The minimised fuzz corpus of each target lives in one archive, fuzz/corpus/<target>.tar.xz, so
# that a merge that replaces a thousand inputs changes one file of the history, not a thousand.
# tools/fuzz.sh unpacks it into a scratch folder before fuzzing and packs the merged corpus back.
# Usage: tools/fuzz-corpus.sh unpack <target> <dir>   (dir is emptied first; no archive: empty)
#        tools/fuzz-corpus.sh pack <target> <dir>     (the regular files directly in dir)
# Packing is deterministic: names sorted, no times, owners or modes of the machine, one xz thread,
# so the same inputs give the same archive and an unchanged corpus leaves no change to commit.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
[ $# -eq 3 ] || {
    sed -n '5,6s/^# //p' "$0" >&2
    exit 2
}
action="$1"
archive="$root/fuzz/corpus/$2.tar.xz"
dir="$3"
case "$action" in
    unpack)
        rm -rf "$dir"
        mkdir -p "$dir"
        if [ -f "$archive" ]; then
            tar -xJf "$archive" -C "$dir"
        fi
        ;;
    pack)
        mkdir -p "$(dirname "$archive")"
        (cd "$dir" && find . -maxdepth 1 -type f -printf '%P\n' | LC_ALL=C sort) |
            tar --create --file=- --directory="$dir" --no-recursion --verbatim-files-from --files-from=- \
                --format=gnu --sort=name --mtime=@0 --owner=0 --group=0 --numeric-owner --mode=a=r,u+w |
            xz -T1 -6 -c >"$archive.tmp"
        mv "$archive.tmp" "$archive"
        ;;
    *)
        echo "unknown action: $action" >&2
        exit 2
        ;;
esac
