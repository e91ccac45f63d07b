#!/usr/bin/env bash
# Checks the files that tell the desktop about the program, as the validators of freedesktop.org
# and AppStream read them; any remark of theirs, even a hint, fails the check.
# Usage: packaging/check_metadata.sh desktop ENTRY.desktop
#        packaging/check_metadata.sh metainfo ID.metainfo.xml ENTRY.desktop MIME.xml SOURCE_DIR RAW_URL
#   (RAW_URL: the address under which the metadata names the repository's files)
set -euo pipefail

fail() {
    echo "check_metadata: $*" >&2
    exit 1
}

case "${1:-}" in
desktop)
    entry=$2
    remarks=$(desktop-file-validate "$entry" 2>&1) || fail "$entry does not validate: $remarks"
    [ -z "$remarks" ] || fail "$entry: $remarks"
    ;;
metainfo)
    metainfo=$2 entry=$3 mime=$4 source=$5 raw=$6
    out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "$metainfo does not validate:"$'\n'"$out"
    if grep -qE '^[EWI]: ' <<<"$out"; then
        fail "$metainfo:"$'\n'"$out"
    fi
    # The id names the file and the desktop entry (installed as ID.desktop).
    id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$metainfo")
    [ "$(basename "$metainfo")" = "$id.metainfo.xml" ] || fail "$metainfo is not named after its id $id"
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
        fail "the launchable is not $id.desktop"
    # What the metadata says is provided is what the desktop entry and the MIME XML give.
    for type in $(sed -n 's/^MimeType=//p' "$entry" | tr ';' ' '); do
        grep -q "<mediatype>$type</mediatype>" "$metainfo" || fail "MIME type $type is not provided"
        grep -q "type=\"$type\"" "$mime" || fail "$mime does not define $type"
    done
    exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    grep -q "<binary>$exec</binary>" "$metainfo" || fail "the binary $exec is not provided"
    grep -q '<content_rating type="oars-1.1"' "$metainfo" || fail "no content rating"
    # Each screenshot is a picture of the repository, under the address of its files.
    images=$(sed -n 's:.*<image>\(.*\)</image>.*:\1:p' "$metainfo")
    [ -n "$images" ] || fail "no screenshot"
    for url in $images; do
        [ "${url#"$raw"/}" != "$url" ] || fail "screenshot $url is not under $raw"
        [ -f "$source/${url#"$raw"/}" ] || fail "screenshot $url names no file of the repository"
    done
    ;;
*)
    fail "usage: $0 desktop FILE | metainfo FILE DESKTOP MIME SOURCE_DIR RAW_URL"
    ;;
esac
echo "check_metadata: $1 passed"
