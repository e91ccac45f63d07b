// Panelyx tank example for the MPS2 AN385 board (Cortex-M3), bare metal. The board has no analog
// inputs, so it models the tank: the pump fills it, an outlet drains it, and the cold inflow
// cools the water that the room warms again. Same channels as the Uno sketch, so the same panel
// serves both:
//
//   board -> panel   #1F<level cm>;  #2F<temperature degC>;  four times a second
//                    #4F<seconds since start>;  once a second
//                    #20F<pump 0/1>;  #22F<set-point>;  on change and on command
//   panel -> board   #10F<0 off, 1 on, 2 auto>;  #12F<set-point cm>;
//
// In auto mode the pump runs below set-point - 10 cm and stops above the set-point; LED 0 shows
// it. UART 0 at 115200 baud, 8N1; the beat comes from the SysTick.
#include "mps2_an385.h"

#include <panelyx_device.h>

namespace {

const uint32_t kBaudRate = 115200;
const uint32_t kTicksPerSecond = 1000;
const uint32_t kBeatTicks = 250; // four readings a second
const uint8_t kBeatsPerSecond = kTicksPerSecond / kBeatTicks;
const double kTankHeightCm = 200;
const double kFillPerBeat = 1.5;  // cm the running pump adds
const double kDrainPerBeat = 0.5; // cm the outlet takes
const double kInflowDegrees = 12;
const double kRoomDegrees = 20;

enum TPumpMode { kOff = 0, kOn = 1, kAuto = 2 };

volatile uint32_t ticks = 0; // milliseconds since start

char line[32]; // the longest command the board takes; texts it does not need
TPumpMode mode = kOff;
bool pumpOn = false;
double setPoint = 150;
double level = 50;
double temperature = kRoomDegrees;
uint8_t beats = 0;
int32_t seconds = 0;

void Write(const char* data, uint8_t length) {
    board::TUart& uart = board::Uart0();
    for (uint8_t i = 0; i < length; ++i) {
        while (uart.state & board::kUartTxFull) {
        }
        uart.data = static_cast<uint8_t>(data[i]);
    }
}

void Send(uint16_t channel, double value, uint8_t digits) {
    char command[24];
    Write(command, WriteNumberCommand(command, sizeof command, channel, value, digits));
}

void SetPump(bool on) {
    if (on == pumpOn)
        return;
    pumpOn = on;
    board::Leds() = on ? 1 : 0;
    Send(20, on ? 1 : 0, 1);
}

void OnCommand(const TDeviceCommand& command, void*) {
    // "/" before "#" means: store, do not act. Texts are not used here.
    if (command.isText)
        return;
    if (command.channel == 12) {
        setPoint = command.number;
        Send(22, setPoint, 4);
    } else if (command.channel == 10 && command.active) {
        const int wanted = static_cast<int>(command.number);
        mode = wanted == kOn ? kOn : wanted == kAuto ? kAuto : kOff;
        Send(20, pumpOn ? 1 : 0, 1); // the state now, even if it does not change
    }
}

TDeviceReader reader(line, sizeof line, OnCommand);

void Beat() {
    level += (pumpOn ? kFillPerBeat : 0) - kDrainPerBeat;
    level = level < 0 ? 0 : level > kTankHeightCm ? kTankHeightCm : level;
    temperature += ((pumpOn ? kInflowDegrees : kRoomDegrees) - temperature) * 0.02;
    Send(1, level, 4);
    Send(2, temperature, 3);
    if (++beats == kBeatsPerSecond) {
        beats = 0;
        char command[16];
        Write(command, WriteIntegerCommand(command, sizeof command, 4, ++seconds));
    }
}

bool Received() {
    return board::Uart0().state & board::kUartRxFull;
}

} // namespace

extern "C" void SysTickHandler() {
    ticks = ticks + 1;
}

// Only wakes the main loop, which takes the byte.
extern "C" void Uart0RxHandler() {
    board::Uart0().intStatus = board::kUartRxInterrupt;
}

int main() {
    board::TUart& uart = board::Uart0();
    uart.baudDiv = board::kCpuClockHz / kBaudRate;
    uart.ctrl = board::kUartTxEnable | board::kUartRxEnable | board::kUartRxInterruptEnable;
    board::EnableIrq(board::kUart0RxIrq);
    board::TSysTick& sysTick = board::SysTick();
    sysTick.load = board::kCpuClockHz / kTicksPerSecond - 1;
    sysTick.value = 0;
    sysTick.ctrl = 7; // run on the CPU clock, interrupt on each wrap

    uint32_t lastBeat = 0;
    for (;;) {
        while (Received())
            reader.Feed(static_cast<char>(uart.data));

        if (mode == kAuto) {
            if (level < setPoint - 10)
                SetPump(true);
            else if (level > setPoint)
                SetPump(false);
        } else {
            SetPump(mode == kOn);
        }

        if (ticks - lastBeat >= kBeatTicks) {
            lastBeat += kBeatTicks;
            Beat();
            continue;
        }
        // Sleep until a byte or a tick comes; with interrupts held back one arriving between the
        // check and the sleep still wakes it.
        board::DisableInterrupts();
        if (!Received() && ticks - lastBeat < kBeatTicks)
            board::WaitForInterrupt();
        board::EnableInterrupts();
    }
}
