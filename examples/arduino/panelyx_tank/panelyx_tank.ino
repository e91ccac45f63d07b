// Panelyx tank example for an Arduino Uno: streams the tank level (A0) and the temperature (A1)
// to the panel and obeys its pump switch and set-point.
//
//   board -> panel   #1F<level cm>;  #2F<temperature degC>;  four times a second
//                    #4F<seconds since start>;  once a second
//                    #20F<pump 0/1>;  #22F<set-point>;  on change and on command
//   panel -> board   #10F<0 off, 1 on, 2 auto>;  #12F<set-point cm>;
//
// The pump is the built-in LED. In auto mode it runs below set-point - 10 cm and stops above the
// set-point. Needs the Panelyx Device library (see README.md beside this folder).
#include <panelyx_device.h>

const long kBaudRate = 115200;
const unsigned long kBeatMs = 250;     // four readings a second
const float kTankHeightCm = 200;       // level sensor: 0..5 V for 0..200 cm
const float kMillivoltsPerDegree = 10; // temperature sensor: LM35, 10 mV per degC

enum TPumpMode { kOff = 0, kOn = 1, kAuto = 2 };

char line[32]; // the longest command the board takes; texts it does not need
TPumpMode mode = kOff;
bool pumpOn = false;
float setPoint = 150;
float level = 0;
unsigned long lastBeat = 0;
uint8_t beats = 0;
int32_t seconds = 0;

void Send(uint16_t channel, float value, uint8_t digits) {
    char command[24];
    const uint8_t n = WriteNumberCommand(command, sizeof command, channel, value, digits);
    Serial.write(command, n);
}

void SetPump(bool on) {
    if (on == pumpOn)
        return;
    pumpOn = on;
    digitalWrite(LED_BUILTIN, on ? HIGH : LOW);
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

// The beat: timer 1 counting freely where there is one (free as long as neither PWM on pins 9
// and 10 nor the Servo library needs it), millis() elsewhere. Timer 1 also runs on QEMU's
// emulated Uno, which lacks the timer 0 behind millis().
#if defined(TCCR1B) && defined(CS12) && F_CPU == 16000000L
const uint16_t kTicksPerBeat = 15625; // clock / 256: 62500 ticks a second
uint16_t lastTick = 0;

void StartBeat() {
    TCCR1A = 0;
    TCCR1B = _BV(CS12);
    lastTick = TCNT1;
}

// The counter wraps every 1.05 s; loop() comes by far more often.
bool Beat() {
    if (static_cast<uint16_t>(TCNT1 - lastTick) < kTicksPerBeat)
        return false;
    lastTick += kTicksPerBeat;
    return true;
}
#else
void StartBeat() {
    lastBeat = millis();
}

bool Beat() {
    if (millis() - lastBeat < kBeatMs)
        return false;
    lastBeat += kBeatMs;
    return true;
}
#endif

void setup() {
    pinMode(LED_BUILTIN, OUTPUT);
    digitalWrite(LED_BUILTIN, LOW);
    Serial.begin(kBaudRate);
    StartBeat();
}

void loop() {
    while (Serial.available() > 0)
        reader.Feed(static_cast<char>(Serial.read()));

    if (mode == kAuto) {
        if (level < setPoint - 10)
            SetPump(true);
        else if (level > setPoint)
            SetPump(false);
    } else {
        SetPump(mode == kOn);
    }

    if (!Beat())
        return;
    level = analogRead(A0) * (kTankHeightCm / 1023);
    const float temperature = analogRead(A1) * (5000.0f / 1023 / kMillivoltsPerDegree);
    Send(1, level, 4);
    Send(2, temperature, 3);
    if (++beats == 1000 / kBeatMs) {
        beats = 0;
        char command[16];
        Serial.write(command, WriteIntegerCommand(command, sizeof command, 4, ++seconds));
    }
}
