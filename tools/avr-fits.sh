#!/usr/bin/env bash
# Prints an AVR program's flash and RAM use and fails if they exceed the given sizes.
# Usage: tools/avr-fits.sh PROGRAM.elf FLASH_BYTES RAM_BYTES
# Flash holds the code and the initial values of variables (.text + .data); RAM holds the
# variables (.data + .bss) and, at run time, the stack.
set -euo pipefail
read -r text data bss < <(avr-size -A "$1" | awk '$1==".text"{t=$2} $1==".data"{d=$2} $1==".bss"{b=$2}
                                                   END{print t+0, d+0, b+0}')
flash=$((text + data))
ram=$((data + bss))
echo "$(basename "$1"): flash $flash of $2 bytes, RAM $ram of $3 bytes (without the stack)"
if [ "$flash" -gt "$2" ] || [ "$ram" -gt "$3" ]; then
    echo "too large for the board" >&2
    exit 1
fi
