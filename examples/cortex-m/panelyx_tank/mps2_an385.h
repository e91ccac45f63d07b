// The few registers of the MPS2 AN385 board (Cortex-M3 at 25 MHz) that the example uses, from the
// board's and the core's manuals; no vendor headers needed.
#ifndef MPS2_AN385_H
#define MPS2_AN385_H

#include <stdint.h>

namespace board {

const uint32_t kCpuClockHz = 25000000;

// CMSDK APB UART: a one-byte buffer each way.
struct TUart {
    volatile uint32_t data;
    volatile uint32_t state;     // bit 0: transmit buffer full, bit 1: a byte received
    volatile uint32_t ctrl;      // bit 0: transmit, bit 1: receive, bit 3: receive interrupt
    volatile uint32_t intStatus; // write 1 to clear; bit 1: receive
    volatile uint32_t baudDiv;   // clock / baud rate, at least 16
};
const uint32_t kUartTxFull = 1u << 0;
const uint32_t kUartRxFull = 1u << 1;
const uint32_t kUartTxEnable = 1u << 0;
const uint32_t kUartRxEnable = 1u << 1;
const uint32_t kUartRxInterruptEnable = 1u << 3;
const uint32_t kUartRxInterrupt = 1u << 1;
const int kUart0RxIrq = 0;

inline TUart& Uart0() {
    return *reinterpret_cast<TUart*>(0x40004000u);
}

// The FPGA's user LEDs (bit 0: LED 0).
inline volatile uint32_t& Leds() {
    return *reinterpret_cast<volatile uint32_t*>(0x40028000u);
}

// The core's system timer.
struct TSysTick {
    volatile uint32_t ctrl; // bit 0: run, bit 1: interrupt, bit 2: CPU clock
    volatile uint32_t load;
    volatile uint32_t value;
};
inline TSysTick& SysTick() {
    return *reinterpret_cast<TSysTick*>(0xE000E010u);
}

inline void EnableIrq(int irq) {
    reinterpret_cast<volatile uint32_t*>(0xE000E100u)[irq / 32] = 1u << (irq % 32);
}

inline void DisableInterrupts() {
    __asm volatile("cpsid i" ::: "memory");
}
inline void EnableInterrupts() {
    __asm volatile("cpsie i" ::: "memory");
}
// Sleeps until an interrupt is pending; also wakes on one held back by DisableInterrupts.
inline void WaitForInterrupt() {
    __asm volatile("wfi" ::: "memory");
}

} // namespace board

#endif
