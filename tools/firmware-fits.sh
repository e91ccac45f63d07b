#!/usr/bin/env bash
# Prints a firmware's flash and RAM use and fails if they exceed the given sizes.
# Usage: tools/firmware-fits.sh SIZE_PROGRAM PROGRAM.elf FLASH_BYTES RAM_BYTES
# (SIZE_PROGRAM: the toolchain's size, e.g. avr-size or arm-none-eabi-size.)
# Flash holds the code, constants and the initial values of variables (text + data); RAM holds the
# variables (data + bss) and, at run time, the stack.
set -euo pipefail
read -r text data bss < <("$1" -B "$2" | awk 'NR==2{print $1, $2, $3}')
flash=$((text + data))
ram=$((data + bss))
echo "$(basename "$2"): flash $flash of $3 bytes, RAM $ram of $4 bytes (without the stack)"
if [ "$flash" -gt "$3" ] || [ "$ram" -gt "$4" ]; then
    echo "too large for the board" >&2
    exit 1
fi
