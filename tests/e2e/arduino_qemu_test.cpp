// The example sketch for the Arduino Uno running on QEMU's emulated Uno, its serial port a
// pseudo-terminal, and the real program connected to it: the sketch's readings reach the panel
// and the sketch obeys the panel's switch and set-point.
#include "emulated_board.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

#ifdef PANELYX_TANK_ELF

TEST(ArduinoOnQemu, SketchStreamsToThePanelAndObeysItsSwitchAndSetPoint) {
    const QString qemu = QStandardPaths::findExecutable("qemu-system-avr");
    if (qemu.isEmpty())
        GTEST_SKIP() << "qemu-system-avr is not installed (tools/install-deps.sh installs it)";
    TEmulatedBoard board(qemu, {"-machine", "uno", "-bios", PANELYX_TANK_ELF});
    std::vector<TTankRow> rows;
    ASSERT_NO_FATAL_FAILURE(RecordTankPanel(board, rows));

    ExpectTankStreamsAndObeys(rows);
    // Each reading within the sensors' range (QEMU's ADC reads 0).
    for (const TTankRow& r : rows) {
        EXPECT_GE(r.level, 0);
        EXPECT_LE(r.level, 200);
        EXPECT_GE(r.temperature, 0);
        EXPECT_LE(r.temperature, 500);
    }
}

#else

TEST(ArduinoOnQemu, SketchStreamsToThePanelAndObeysItsSwitchAndSetPoint) {
    GTEST_SKIP() << "the example sketch was not built: avr-gcc or the Arduino core is missing "
                    "(tools/install-deps.sh installs them)";
}

#endif

} // namespace
