// Start-up for the MPS2 AN385 (Cortex-M3): the vector table and the reset handler, which sets up
// the C and C++ run-time state (initialised data, zeroed data, static constructors) and runs main.
// The initial stack pointer comes first in the table; the linker script puts it there.
#include <stdint.h>

extern uint32_t __data_load[], __data_start[], __data_end[], __bss_start[], __bss_end[];
extern void (*__init_array_start[])(void);
extern void (*__init_array_end[])(void);

int main(void);

void ResetHandler(void);

// A fault or an interrupt nobody handles: stop here, where a debugger finds it.
static void Halt(void) {
    for (;;) {
    }
}

void NmiHandler(void) __attribute__((weak, alias("Halt")));
void HardFaultHandler(void) __attribute__((weak, alias("Halt")));
void SysTickHandler(void) __attribute__((weak, alias("Halt")));
void Uart0RxHandler(void) __attribute__((weak, alias("Halt")));

typedef void (*TVector)(void);

// The core's exceptions from reset on, then the board's interrupts; those the firmware never enables
// stay empty.
__attribute__((section(".vectors"), used)) static const TVector kVectors[15 + 32] = {
    ResetHandler,     // reset
    NmiHandler,       // NMI
    HardFaultHandler, // hard fault
    Halt,             // memory management fault
    Halt,             // bus fault
    Halt,             // usage fault
    0,                // reserved
    0,                // reserved
    0,                // reserved
    0,                // reserved
    Halt,             // SVCall
    Halt,             // debug monitor
    0,                // reserved
    Halt,             // PendSV
    SysTickHandler,   // SysTick
    Uart0RxHandler,   // interrupt 0: UART 0 received a byte
};

void ResetHandler(void) {
    for (uint32_t *from = __data_load, *to = __data_start; to < __data_end;)
        *to++ = *from++;
    for (uint32_t* p = __bss_start; p < __bss_end;)
        *p++ = 0;
    for (void (**f)(void) = __init_array_start; f < __init_array_end; ++f)
        (*f)();
    main();
    Halt();
}
