#!/usr/bin/env bash
# Builds bare-metal firmware for a Cortex-M3 board with Debian's arm-none-eabi-gcc and newlib
# (nano), without any vendor SDK: the firmware folder brings its own start-up code (.c), its
# program (.cpp) and one linker script (.ld). Libraries are given as source folders.
# Usage: tools/build-cortex-m.sh FIRMWARE_DIR OUTDIR [LIBRARY_SRC_DIR...]
# Leaves OUTDIR/<folder name>.elf and .bin and prints arm-none-eabi-size's figures.
set -euo pipefail
src=$(realpath "$1")
out=$2
shift 2
name=$(basename "$src")
mkdir -p "$out/obj"
scripts=("$src"/*.ld)
[ ${#scripts[@]} -eq 1 ] && [ -e "${scripts[0]}" ] || { echo "$src needs exactly one linker script" >&2; exit 1; }

arch=(-mcpu=cortex-m3 -mthumb)
libs=()
for lib in "$@"; do
    libs+=(-I"$(realpath "$lib")")
done
# The firmware and the libraries are our own code: warnings are errors.
common=(-c -g -Os "${arch[@]}" -ffunction-sections -fdata-sections -flto -Wall -Wextra -Wpedantic -Werror "${libs[@]}")
cflags=("${common[@]}" -std=c11)
cxxflags=("${common[@]}" -std=c++11 -fno-exceptions -fno-rtti -fno-threadsafe-statics -fno-use-cxa-atexit)

objects=()
for source in "$src"/*.c "$src"/*.cpp; do
    [ -e "$source" ] || continue
    obj="$out/obj/$(basename "$source").o"
    case "$source" in
        *.c) arm-none-eabi-gcc "${cflags[@]}" "$source" -o "$obj" ;;
        *) arm-none-eabi-g++ "${cxxflags[@]}" "$source" -o "$obj" ;;
    esac
    objects+=("$obj")
done
for lib in "$@"; do
    for source in "$lib"/*.cpp; do
        [ -e "$source" ] || continue
        obj="$out/obj/lib_$(basename "$source").o"
        arm-none-eabi-g++ "${cxxflags[@]}" "$source" -o "$obj"
        objects+=("$obj")
    done
done
# Own start-up code instead of crt0, and only the libraries named: newlib-nano gives memcpy and
# friends, libgcc the soft floats. No system calls are linked in: firmware that needs one fails here.
arm-none-eabi-gcc -Os -g "${arch[@]}" -flto -nostdlib -T "${scripts[0]}" \
    -Wl,--gc-sections "${objects[@]}" -Wl,--start-group -lc_nano -lgcc -Wl,--end-group -o "$out/$name.elf"
arm-none-eabi-objcopy -O binary "$out/$name.elf" "$out/$name.bin"
arm-none-eabi-size "$out/$name.elf"
