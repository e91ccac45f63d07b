#!/usr/bin/env bash
# Pictures to look at before a release, not kept in the repository: the demo's run, edit and
# interface pages on a small screen (1024x600) and at twice the pixel density, light and dark, in
# English and Chinese, under a virtual X server. Needs the packages of "tools/install-deps.sh --look".
#   bash tools/look.sh [OUTDIR]        (default: build/look)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-$root/build/look}")"
if [ -z "${PANELYX_LOOK_INNER:-}" ]; then
    "$root/tools/install-deps.sh" --look
    cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$root/build" -j "$(nproc)" --target panelyx
    export PANELYX_LOOK_INNER=1
    exec xvfb-run -a -s "-screen 0 2048x1200x24" bash "$0" "$out"
fi
mkdir -p "$out"
# The user's settings of these runs stay apart from the user's own.
config="$(mktemp -d)"
trap 'rm -rf "$config"' EXIT

# name, width, height, scale, language, scheme (light|dark)
shoot() {
    local name=$1 w=$2 h=$3 scale=$4 lang=$5 scheme=$6 theme=""
    [ "$scheme" = dark ] && theme="Adwaita:dark"
    XDG_CONFIG_HOME="$config" GTK_THEME="$theme" QT_SCALE_FACTOR="$scale" \
        "$root/build/panelyx" -geometry "${w}x${h}+0+0" "$root/examples/demo.pnlx" "-lang=$lang" &
    local pid=$!
    sleep 3
    local pw=$((w * scale)) ph=$((h * scale))
    # A click gives the window the keyboard (there is no window manager), then the keys show pages.
    xdotool mousemove $((pw / 2)) $((ph / 2)) click 1
    for page in 1 2 5; do
        xdotool key "ctrl+$page"
        sleep 1
        import -window root -crop "${pw}x${ph}+0+0" +repage "$out/$name-page$page.png"
    done
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}

for lang in en zh; do
    for scheme in light dark; do
        shoot "small-$lang-$scheme" 1024 600 1 "$lang" "$scheme"
    done
done
shoot "double-en-light" 1000 580 2 en light
shoot "double-zh-dark" 1000 580 2 zh dark
ls "$out"
