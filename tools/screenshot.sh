#!/usr/bin/env bash
# Makes the pictures of the README and the user guide (docs/images/*.png): starts the device
# simulator and the program under a virtual X server (Xvfb), clicks through the demo with xdotool
# and saves the screen. Needs the packages of "tools/install-deps.sh --look".
#   bash tools/screenshot.sh            all pictures
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ -z "${PANELYX_SHOT_INNER:-}" ]; then
    "$root/tools/install-deps.sh" --look
    cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$root/build" -j "$(nproc)" --target panelyx panelyx-sim
    export PANELYX_SHOT_INNER=1
    exec xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" "$@"
fi

out="$root/docs/images"
mkdir -p "$out"
work="$(mktemp -d)"
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# The window fills the 1280x800 screen at a fixed place, so the clicks below hit their targets.
start() { # project file, program options...
    "$root/build/panelyx" -geometry 1260x790+0+0 "$@" -lang=en &
    pids+=($!)
    sleep 3
}
stop() {
    kill "${pids[-1]}" 2>/dev/null || true
    wait "${pids[-1]}" 2>/dev/null || true
    unset 'pids[-1]'
    sleep 0.5
}
click() { xdotool mousemove "$1" "$2" click 1; sleep 0.7; }
double_click() { xdotool mousemove "$1" "$2" click --repeat 2 --delay 80 1; sleep 1; }
shoot() { # name: the screen, 8-bit colour, compressed
    import -window root "$work/shot.png"
    convert "$work/shot.png" -crop 1260x790+0+0 +repage -strip -colors 255 \
        -define png:compression-level=9 "PNG8:$out/$1.png"
    echo "$out/$1.png"
}

"$root/build/panelyx-sim" --seed 7 &
pids+=($!)

# The demo, connected: pump on automatic, the tank fills and drains around the set-point.
start "$root/examples/demo.pnlx" -runmode -connect
click 242 674 # "Auto" of the pump switch
click 543 673 # send the set-point 150
sleep 25
shoot demo
click 165 780 # the "Signals" sheet
click 445 673 # send the text "Hello device", which the device echoes
sleep 1
shoot demo-signals
stop

# Edit mode of the demo with the properties of the level display.
start "$root/examples/demo.pnlx"
double_click 445 167
shoot edit-properties
stop
# The same on a dark desktop, with settings of its own (a colour chosen in the menu would win).
mkdir -p "$work/config"
XDG_CONFIG_HOME="$work/config" GTK_THEME=Adwaita:dark start "$root/examples/demo.pnlx"
double_click 445 167
shoot edit-properties-dark
stop

# A first panel: one numeric display, one time chart and the UDP port of the demo.
cat > "$work/first.pnlx" <<'PNLX'
PXUDPPORT
ip "127.0.0.1"
port "15005"
clientIp "127.0.0.1"
clientPort "15006"
PXSHEET
name "First"
PXNUMERICDISP
denom "Level"
source "#1"
unit "cm"
position x=20 y=20
size x=260 y=60
showName true
showUnit true
decimal 1
fixedDecimal true
PXTIMECHART
denom "Level"
source1 "#1"
position x=300 y=20
size x=500 y=300
showName true
scaleTMax 30
axis1YMax 200
PNLX
start "$work/first.pnlx"
click 575 17 # the "Interface" page with the UDP port
click 180 160 # its settings
shoot first-interface
click 272 17 # back to "Edit"
shoot first-edit
double_click 150 170
shoot first-properties
stop
start "$work/first.pnlx" -runmode -connect
sleep 12
shoot first-run
stop
