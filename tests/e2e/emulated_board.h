#pragma once
// A board emulated by QEMU running the tank example firmware (the Uno sketch, the Cortex-M
// firmware: both speak the same channels), its serial port a pseudo-terminal, and the real program
// connected to it through a project that steers the pump and records what the board reports.
#include "program.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The emulated board; killed at the end (it may sit in a write to the terminal, deaf to SIGTERM).
class TEmulatedBoard {
public:
    // machineArgs: the machine and the firmware, e.g. {"-machine", "uno", "-bios", elf}.
    TEmulatedBoard(const QString& qemu, const QStringList& machineArgs) {
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(qemu,
                       machineArgs + QStringList{"-serial", "pty", "-display", "none", "-monitor", "none"});
    }
    ~TEmulatedBoard() {
        process_.kill();
        process_.waitForFinished(5000);
    }
    TEmulatedBoard(const TEmulatedBoard&) = delete;
    TEmulatedBoard& operator=(const TEmulatedBoard&) = delete;

    // The board's serial port as qemu reports it ("char device redirected to /dev/pts/3").
    QString WaitForTerminal() {
        const QRegularExpression pattern("redirected to (/dev/pts/\\d+)");
        for (int waited = 0; waited < 10000; waited += 50) {
            output_ += process_.readAll();
            const QRegularExpressionMatch m = pattern.match(output_);
            if (m.hasMatch())
                return m.captured(1);
            if (process_.state() == QProcess::NotRunning)
                break;
            process_.waitForReadyRead(50);
        }
        return {};
    }
    QString Output() const { return output_; }

private:
    QProcess process_;
    QString output_;
};

// Raw from the start, so the terminal does not echo the board's output back to it before the
// program opens the port.
inline bool MakeRaw(const QString& path) {
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    if (fd < 0)
        return false;
    termios t{};
    bool ok = tcgetattr(fd, &t) == 0;
    cfmakeraw(&t);
    ok = ok && tcsetattr(fd, TCSANOW, &t) == 0;
    ::close(fd);
    return ok;
}

struct TTankRow {
    double level, temperature, seconds, pump, setPoint;
};

// The recorder's rows: one per level reading, the other channels sampled with it.
inline std::vector<TTankRow> ReadTankRows(const QString& path) {
    std::vector<TTankRow> rows;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return rows;
    QList<QByteArray> lines = f.readAll().split('\n');
    lines.removeLast(); // empty, or a line still being written
    for (const QByteArray& line : lines) {
        const QList<QByteArray> cells = line.split(' ');
        if (cells.size() != 5)
            continue;
        rows.push_back({cells[0].toDouble(), cells[1].toDouble(), cells[2].toDouble(), cells[3].toDouble(),
                        cells[4].toDouble()});
    }
    return rows;
}

// What the panel asks for: the set-point 77.5 and "pump on".
inline bool TankObeyed(const TTankRow& r) {
    return r.pump == 1 && r.setPoint == 77.5;
}
inline bool TankCounted(const TTankRow& r) {
    return r.seconds > 0;
}

// Makes the board's terminal raw, runs the program with a project on it that sends the set-point
// and "pump on" twice a second, and records until the board's seconds moved on twice after it
// obeyed; then stops the program. Use with ASSERT_NO_FATAL_FAILURE.
inline void RecordTankPanel(TEmulatedBoard& board, std::vector<TTankRow>& rows) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString terminal = board.WaitForTerminal();
    ASSERT_FALSE(terminal.isEmpty()) << board.Output().toStdString();
    ASSERT_TRUE(MakeRaw(terminal)) << terminal.toStdString();

    const QString project = dir.filePath("tank.pnlx");
    QFile file(project);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        QString("PXCOMPORT\nport \"%1\"\nbaudrate 115200\ndatabit 8\nparity \"N\"\nstopbit 1\n"
                "PXSHEET\nname \"Tank\"\n"
                "PXCLOCK\ndenom \"Sollwert\"\ninSource \"77,5\"\noutSource \"#12\"\ninterval 0,5\n"
                "PXCLOCK\ndenom \"Pumpe\"\ninSource \"1\"\noutSource \"#10\"\ninterval 0,5\n"
                "PXFILEREC\ndenom \"Log\"\nchannelQty 5\nsource \"#1\"\nsource2 \"#2\"\nsource3 \"#4\"\n"
                "source4 \"#20\"\nsource5 \"#22\"\nfile \"tank.dat\"\nordinal false\ntimestamp false\n"
                "csvfile false\n")
            .arg(terminal)
            .toUtf8());
    file.close();
    TProgram program({project, "-runmode", "-connect"});
    ASSERT_TRUE(program.Process().waitForStarted(10000));
    ASSERT_TRUE(program.WaitForTrace("panelyx.trace: ComPort: Verbindung erfolgreich"))
        << program.Errors().toStdString();

    // The board reports once a second how long it runs (counted from its own start, before the
    // program connected): wait until that moved on twice after the switch and set-point came back.
    for (int i = 0; i < 300; ++i) {
        rows = ReadTankRows(dir.filePath("tank.dat"));
        const auto first = std::find_if(rows.begin(), rows.end(), TankObeyed);
        const auto firstCounted = std::find_if(rows.begin(), rows.end(), TankCounted);
        if (first != rows.end() && firstCounted != rows.end() &&
            rows.back().seconds >= std::max(first->seconds, firstCounted->seconds) + 2)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(::kill(pid_t(program.Process().processId()), SIGTERM), 0);
    ASSERT_TRUE(program.Process().waitForFinished(10000));
    EXPECT_EQ(program.Process().exitCode(), 0);
}

// What every tank firmware does: the switch state and set-point come back and stay, and it keeps
// streaming at its beat of four level readings a second, none lost on the way.
inline void ExpectTankStreamsAndObeys(const std::vector<TTankRow>& rows) {
    const auto first = std::find_if(rows.begin(), rows.end(), TankObeyed);
    ASSERT_NE(first, rows.end()) << "switch state and set-point never came back; " << rows.size() << " rows";
    EXPECT_GE(rows.back().seconds, first->seconds + 2) << "the board stopped streaming";
    const auto firstCounted = std::find_if(rows.begin(), rows.end(), TankCounted);
    ASSERT_NE(firstCounted, rows.end()) << "the board's seconds never arrived";
    for (double second = firstCounted->seconds + 1; second < rows.back().seconds; ++second)
        EXPECT_EQ(
            std::count_if(rows.begin(), rows.end(), [&](const TTankRow& r) { return r.seconds == second; }),
            4)
            << "readings in second " << second;
    // Once obeyed, the state stays: nothing switched the pump off again.
    EXPECT_TRUE(std::all_of(first, rows.end(), TankObeyed));
}
