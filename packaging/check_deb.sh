#!/usr/bin/env bash
# Checks a Panelyx Debian package: lintian finds nothing to report, its control fields and
# Depends, the files it installs, the desktop entry, project-file type, AppStream metadata and man
# pages as the desktop and man read them, and that the unpacked program answers --version and
# starts on its demo project and ends cleanly.
# Usage: packaging/check_deb.sh FILE.deb
#        packaging/check_deb.sh --cpack BUILD_DIR   (packs BUILD_DIR's install rules first)
set -euo pipefail

scratch=$(mktemp -d)
pid=""
cleanup() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
    echo "check_deb: $*" >&2
    exit 1
}

for tool in lintian appstreamcli desktop-file-validate dpkg-parsechangelog man update-mime-database; do
    command -v "$tool" >/dev/null || fail "$tool is missing (tools/install-deps.sh installs it)"
done

if [ "${1:-}" = "--cpack" ]; then
    [ -f "${2:-}/CPackConfig.cmake" ] || fail "no CPackConfig.cmake in '${2:-}'"
    cpack --config "$2/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
        { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
    deb=$(find "$scratch/out" -maxdepth 1 -name 'panelyx_*.deb' | head -n 1)
else
    deb=${1:-}
fi
[ -f "$deb" ] || fail "no package file '${deb}'"
echo "checking $deb"

# Control fields. Depends comes from dpkg-shlibdeps, so it must name the Qt 6 libraries the
# binary links, QCustomPlot and libmosquitto (the MQTT port).
info=$(dpkg-deb -I "$deb")
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = panelyx ] || fail "Package is '$(field Package)'"
[ "$(field Section)" = electronics ] || fail "Section is '$(field Section)'"
# A name and a contact address.
[[ "$(field Maintainer)" =~ ^[^\<\>@]+\ \<[^\<\>@\ ]+@[^\<\>@\ ]+\.[a-z]+\>$ ]] ||
    fail "Maintainer '$(field Maintainer)' is no name with an address"
[ -n "$(field Description)" ] || fail "no Description"
depends=$(field Depends)
for lib in libqt6core6 libqt6gui6 libqt6widgets6 libqcustomplot libmosquitto1; do
    grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
grep -q qt6-translations-l10n <<<"$(field Recommends)" || fail "Recommends lacks Qt's translations"

# Lintian, Debian's package checker: no error and no warning (informational tags are shown).
# Overrides, if ever needed, go into the package with the reason written beside each.
if ! lintian --fail-on error,warning --display-info "$deb" >"$scratch/lintian.log" 2>&1; then
    cat "$scratch/lintian.log" >&2
    fail "lintian reports errors or warnings"
fi
cat "$scratch/lintian.log"

# Files and their places. The desktop entry is named by the AppStream id.
contents=$(dpkg-deb -c "$deb")
metainfo=$(grep -oE ' \./usr/share/metainfo/[^/ ]+\.metainfo\.xml$' <<<"$contents" | head -n 1 | tr -d ' ')
[ -n "$metainfo" ] || fail "package lacks the AppStream metadata"
id=$(basename "$metainfo" .metainfo.xml)
for path in ./usr/bin/panelyx ./usr/bin/panelyx-sim "./usr/share/applications/$id.desktop" \
    ./usr/share/icons/hicolor/scalable/apps/panelyx.svg ./usr/share/mime/packages/panelyx.xml \
    ./usr/share/panelyx/examples/demo.pnlx ./usr/share/doc/panelyx/copyright \
    ./usr/share/doc/panelyx/changelog.gz ./usr/share/man/man1/panelyx.1.gz \
    ./usr/share/man/man1/panelyx-sim.1.gz; do
    grep -q " $path\$" <<<"$contents" || fail "package lacks $path"
done
grep -q -- "-rwxr-xr-x .* ./usr/bin/panelyx\$" <<<"$contents" || fail "usr/bin/panelyx is not executable"
if grep -q -e ' \./usr/local/' -e ' \./build' <<<"$contents"; then
    fail "package holds files outside /usr"
fi

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
file "$root/usr/bin/panelyx" | grep -q ", stripped" || fail "usr/bin/panelyx is not stripped"

# The desktop entry is valid, starts the installed binary with the double-clicked file and
# names the type that the MIME XML gives to *.pnlx.
desktop="$root/usr/share/applications/$id.desktop"
desktop-file-validate "$desktop" || fail "desktop entry does not validate"
grep -qx 'Exec=panelyx %f' "$desktop" || fail "desktop entry does not pass the file on"
grep -qx 'MimeType=application/x-panelyx-project;' "$desktop" || fail "desktop entry lacks the project type"
grep -qx 'Icon=panelyx' "$desktop" || fail "desktop entry lacks the icon"
mkdir -p "$scratch/mime/packages"
cp "$root/usr/share/mime/packages/panelyx.xml" "$scratch/mime/packages/"
XDG_DATA_DIRS="$scratch" update-mime-database "$scratch/mime" || fail "MIME XML is not accepted"
grep -qx 'application/x-panelyx-project:\*\.pnlx' "$scratch/mime/globs" || fail "*.pnlx is not mapped"
grep -q '<svg' "$root/usr/share/icons/hicolor/scalable/apps/panelyx.svg" || fail "icon is no SVG"

# The AppStream metadata validates together with the desktop entry and icon it points to.
appstreamcli validate-tree --no-net "$root" >"$scratch/appstream.log" 2>&1 ||
    { cat "$scratch/appstream.log" >&2; fail "AppStream metadata does not validate in the package"; }
# The changelog is Debian's, its newest entry this package's version.
zcat "$root/usr/share/doc/panelyx/changelog.gz" >"$scratch/changelog"
[ "$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)" = "$(field Version)" ] ||
    fail "the changelog's newest entry is not version $(field Version)"
# The man pages show without a warning.
for page in panelyx panelyx-sim; do
    warnings=$(man -l --warnings -E UTF-8 "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man page $page: $warnings"
done
# Both programs answer --version with the package's version, without a display.
for program in panelyx panelyx-sim; do
    answer=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/$program" --version)
    [ "$answer" = "$program $(field Version)" ] || fail "$program --version says '$answer'"
done

# The unpacked program opens the packaged demo, as after a double-click, and a SIGTERM ends it
# as closing the window does.
log="$scratch/run.log"
QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="panelyx.trace=true" XDG_CONFIG_HOME="$scratch/config" \
    "$root/usr/bin/panelyx" "$root/usr/share/panelyx/examples/demo.pnlx" 2>"$log" &
pid=$!
for _ in $(seq 300); do
    grep -q 'panelyx.trace: SecondInit' "$log" && break
    kill -0 "$pid" 2>/dev/null || { cat "$log" >&2; fail "program ended on its own"; }
    sleep 0.1
done
grep -q 'panelyx.trace: SecondInit' "$log" || { cat "$log" >&2; fail "program did not start within 30 s"; }
grep -q 'Load File: *".*/usr/share/panelyx/examples/demo\.pnlx"' "$log" || { cat "$log" >&2; fail "program did not load the demo"; }
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || { cat "$log" >&2; fail "program exited with $status after SIGTERM"; }
echo "package check: $(field Package) $(field Version) $(field Architecture) passed"
