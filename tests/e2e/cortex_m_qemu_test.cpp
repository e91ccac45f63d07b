// The example firmware for the Cortex-M3 board MPS2 AN385 running on QEMU's emulation of it, its
// UART a pseudo-terminal, and the real program connected to it: the firmware's readings reach the
// panel and the firmware obeys the panel's switch and set-point.
#include "emulated_board.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

#ifdef PANELYX_TANK_M3_ELF

TEST(CortexMOnQemu, FirmwareStreamsToThePanelAndObeysItsSwitchAndSetPoint) {
    const QString qemu = QStandardPaths::findExecutable("qemu-system-arm");
    if (qemu.isEmpty())
        GTEST_SKIP() << "qemu-system-arm is not installed (tools/install-deps.sh installs it)";
    TEmulatedBoard board(qemu, {"-machine", "mps2-an385", "-kernel", PANELYX_TANK_M3_ELF});
    std::vector<TTankRow> rows;
    ASSERT_NO_FATAL_FAILURE(RecordTankPanel(board, rows));

    ExpectTankStreamsAndObeys(rows);
    const auto first = std::find_if(rows.begin(), rows.end(), TankObeyed);
    ASSERT_NE(first, rows.end());
    // The firmware models the tank: within its walls, the water between the inflow's 12 degC and
    // the room's 20 degC. The temperature follows the level in each beat, so the first level
    // recorded may come before any temperature.
    const auto sampled = rows.begin() + 1;
    for (auto r = rows.begin(); r != rows.end(); ++r) {
        EXPECT_GE(r->level, 0);
        EXPECT_LE(r->level, 200);
        if (r < sampled)
            continue;
        EXPECT_GE(r->temperature, 12) << "at second " << r->seconds;
        EXPECT_LE(r->temperature, 20) << "at second " << r->seconds;
    }
    // Once the pump runs, each reading finds the tank fuller (until it is full) and the water no
    // warmer: the switch acts on the firmware's state, not only on its answer.
    for (auto r = first; r + 1 != rows.end(); ++r) {
        EXPECT_TRUE(r[1].level > r[0].level || r[1].level == 200)
            << "level " << r[0].level << " then " << r[1].level << " at second " << r[1].seconds;
        if (r >= sampled) {
            EXPECT_LE(r[1].temperature, r[0].temperature) << "at second " << r[1].seconds;
        }
    }
}

#else

TEST(CortexMOnQemu, FirmwareStreamsToThePanelAndObeysItsSwitchAndSetPoint) {
    GTEST_SKIP() << "the example firmware was not built: arm-none-eabi-gcc is missing "
                    "(tools/install-deps.sh installs it)";
}

#endif

} // namespace
