#!/usr/bin/env bash
# Builds an Arduino sketch for an Arduino Uno (ATmega328P, 16 MHz) with avr-gcc and the Arduino
# core from Debian's arduino-core-avr, the way the Arduino IDE does (same flags, link-time
# optimisation), without the IDE. Libraries are given as source folders.
# Usage: tools/build-sketch.sh SKETCH.ino OUTDIR [LIBRARY_SRC_DIR...]   (libraries: their .cpp files)
# Leaves OUTDIR/<sketch>.elf and .hex and prints avr-size's figures.
set -euo pipefail
sketch=$(realpath "$1")
out=$2
shift 2
core=${ARDUINO_AVR_DIR:-/usr/share/arduino/hardware/arduino/avr}
mkdir -p "$out/obj"
name=$(basename "$sketch" .ino)

common=(-mmcu=atmega328p -DF_CPU=16000000L -DARDUINO=10819 -DARDUINO_AVR_UNO -DARDUINO_ARCH_AVR
        -I"$core/cores/arduino" -I"$core/variants/standard")
libs=()
for lib in "$@"; do
    libs+=(-I"$(realpath "$lib")")
done
cflags=(-c -g -Os -w -std=gnu11 -ffunction-sections -fdata-sections -flto -fno-fat-lto-objects)
cxxbase=(-c -g -Os -std=gnu++11 -fno-exceptions -ffunction-sections -fdata-sections -fno-threadsafe-statics -flto)
# Debian's core (WString.cpp) wants C's DECIMAL_DIG, which avr-gcc 5's <float.h> gives C only.
cxxflags=("${cxxbase[@]}" -w -fpermissive -Wno-error=narrowing -DDECIMAL_DIG=__DECIMAL_DIG__)
sflags=(-c -g -x assembler-with-cpp -flto)

objects=()
compile() { # SOURCE OBJECT
    case "$1" in
        *.c) avr-gcc "${cflags[@]}" "${common[@]}" "${libs[@]}" "$1" -o "$2" ;;
        *.S) avr-gcc "${sflags[@]}" "${common[@]}" "$1" -o "$2" ;;
        *) avr-g++ "${cxxflags[@]}" "${common[@]}" "${libs[@]}" "$1" -o "$2" ;;
    esac
}

# The IDE's sketch preprocessing, reduced to what a sketch with its functions declared before
# use needs: Arduino.h first, then the sketch as C++.
{
    echo '#include <Arduino.h>'
    echo "#line 1 \"$sketch\""
    cat "$sketch"
} > "$out/obj/$name.ino.cpp"
# The sketch and the libraries (C++ only) are our own code: warnings are errors.
ours=("${cxxbase[@]}" -Wall -Wextra -Werror "${common[@]}" "${libs[@]}")
avr-g++ "${ours[@]}" "$out/obj/$name.ino.cpp" -o "$out/obj/$name.ino.o"
objects+=("$out/obj/$name.ino.o")
for lib in "$@"; do
    for src in "$lib"/*.cpp; do
        [ -e "$src" ] || continue
        obj="$out/obj/lib_$(basename "$src").o"
        avr-g++ "${ours[@]}" "$src" -o "$obj"
        objects+=("$obj")
    done
done
for src in "$core"/cores/arduino/*.c "$core"/cores/arduino/*.cpp "$core"/cores/arduino/*.S; do
    obj="$out/obj/core_$(basename "$src").o"
    [ "$obj" -nt "$src" ] || compile "$src" "$obj"
    objects+=("$obj")
done
avr-gcc -w -Os -g -flto -fuse-linker-plugin -Wl,--gc-sections -mmcu=atmega328p "${objects[@]}" -lm \
    -o "$out/$name.elf"
avr-objcopy -O ihex -R .eeprom "$out/$name.elf" "$out/$name.hex"
avr-size -A "$out/$name.elf" | awk '$1==".text"||$1==".data"||$1==".bss"{print}'
