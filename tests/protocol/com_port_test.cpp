// The serial port on a real pseudo-terminal pair: the port opens the slave, the test plays the
// device on the master.
#include "protocol/com_port.h"
#include "protocol/fake_port.h"
#include "protocol/real_port_fixtures.h"
#include "protocol/serial_devices.h"
#include "protocol/trace.h"

#include <asm/termbits.h>
#include <cerrno>
#include <deque>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/wait.h>

namespace {

using Seen = std::vector<std::string>;

// Plays the device on the pty's master while the port under test opens the slave, so what a test
// writes passes through the real terminal driver and the port's own receive thread. The tests look
// at records only after Sync or WaitFor, because delivery happens on that other thread.
class ComPortTest : public RealPortTest {
protected:
    void SetUp() override {
        RealPortTest::SetUp();
        port.device = pty.SlavePath();
    }
    // Disconnects before the base class cleans up, so the port is closed while the base's objects
    // are still in place. Several tests have already disconnected by then, so a second Disconnect
    // has to be harmless.
    void TearDown() override {
        port.Disconnect();
        RealPortTest::TearDown();
    }
    // Connect opens and configures the device, StartReceiving begins the reading; tests that only
    // look at settings call Connect alone. A failed ASSERT in here leaves just this helper, not
    // the test that called it.
    void Open() {
        ASSERT_TRUE(port.Connect());
        port.StartReceiving();
    }
    // The synchronising characters go in on the device side, so they travel the same line behind
    // everything the test wrote before.
    void Sync() {
        SyncThrough([&](const std::string& c) { pty.Write(c); });
    }

    // Declared before the port, so it is destroyed after it: the port still has a live line when
    // its destructor closes the slave.
    TPty pty;
    TComPort port{terminal};
};

TEST_F(ComPortTest, ReceivesCommandsBetweenNoiseAndAcrossReads) {
    auto& r5 = Record(5);
    auto& r6 = Record(6);
    auto& r7 = Record(7);
    auto& r8 = Record(8);
    auto& r9 = Record(9);
    Open();
    // The comma is read as a decimal sign, so channel 5 gets 12.3. The command for channel 7 is
    // left open after "#7F1" and completed by the "5;" of the next write, giving 15 whether or not
    // the driver joins the two writes into one read.
    pty.Write("noise\r\n#5F12,3;junk;;#6SHallo Welt;x#7F1");
    pty.Write("5;");
    // Three special cases: the slash makes channel 8 inactive, "abc" is no number and so reaches
    // no receiver, and the second "#" abandons the empty "#6S" so that only "S:2" follows.
    pty.Write("/#8F3;#9Fabc;#6S#6S2;");
    Sync();
    EXPECT_EQ(r5.Seen(), (Seen{"F:12.3"}));
    EXPECT_EQ(r6.Seen(), (Seen{"S:Hallo Welt", "S:2"}));
    EXPECT_EQ(r7.Seen(), (Seen{"F:15"}));
    EXPECT_EQ(r8.Seen(), Seen{}) << "inactive: stored, not forwarded";
    EXPECT_EQ(StoredValue(terminal, 8), 3);
    EXPECT_EQ(r9.Seen(), Seen{});
}

TEST_F(ComPortTest, ControlCharactersInsideATextValue) {
    auto& r6 = Record(6);
    Open();
    // Four cases in one stream: CR LF shrinks to CR, a lone LF stays, a TAB vanishes and a lone CR
    // stays. The last one also needs the raw line, since a driver with ICRNL set would turn that
    // CR into LF.
    pty.Write("#6SA\r\nB;#6SC\nD;#6SE\tF;#6SG\rH;");
    Sync();
    EXPECT_EQ(r6.Seen(), (Seen{"S:A\rB", "S:C\nD", "S:EF", "S:G\rH"}));
}

TEST_F(ComPortTest, TooLongCommandIsDroppedAndHuntingResumes) {
    auto& r6 = Record(6);
    Open();
    // The first command would be 304 characters with its ";", above the 255 the assembler takes.
    // The rest of its x's and its ";" are skipped as noise until the next "#".
    pty.Write("#6S" + std::string(300, 'x') + ";#6SOK;");
    Sync();
    EXPECT_EQ(r6.Seen(), (Seen{"S:OK"}));
}

TEST_F(ComPortTest, NothingIsEchoedToTheDevice) {
    Open();
    // On a cooked line the driver would echo this text to the master, and would take 0x03 and 0x1A
    // as the interrupt and suspend keys instead of passing them on.
    pty.Write("#5F1;hello\r\nworld\n\x03\x1a#6SX;");
    Sync();
    EXPECT_EQ(pty.Read(100), "");
}

TEST_F(ComPortTest, SendsWholeCommandsWhileReceivingWithoutDeadlock) {
    // Four threads work at once: the device thread writes, the port's receive thread answers, the
    // test thread sends, and the reader empties the master so that the output buffer cannot stay
    // full.
    constexpr int kCount = 1500;
    // The device's values on channel 11 are answered on channel 12 from inside the delivery,
    // i.e. by the port's own receive thread, as the in/out instrument does.
    struct TEcho : TReceiver {
        // Calculate takes no lock of its own: it reads the value and uses the NoLock send, while
        // the test's own read of channel 11 further down takes terminal.Lock() first.
        TTerminal& t;
        explicit TEcho(TTerminal& terminal) : t(terminal) {}
        void Calculate() override {
            bool sent = false;
            t.SendCommandNoLock(12, "#12F" + FormatNumber(t.Value(11)) + ";", sent);
        }
        void CalculateStr() override {}
    } echo(terminal);
    terminal.AddReceiver(11, &echo);
    Open();

    // The device reads until the last command of each kind has come (or a generous time-out),
    // then once more until the line is quiet, so that anything sent after them is seen too.
    const std::string lastA = "#100SA" + std::to_string(kCount - 1) + ";",
                      lastEcho = "#12F" + std::to_string(kCount - 1) + ";";
    // Only the reader thread touches this string until it is joined; the test thread looks at it
    // afterwards, so it needs no lock.
    std::string output;
    std::thread reader([&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while ((output.find(lastA) == std::string::npos || output.find(lastEcho) == std::string::npos) &&
               std::chrono::steady_clock::now() < end)
            output += pty.Read(20);
        output += pty.Read(50);
    });
    std::thread device([&] {
        // The "x" and the CR LF are noise between commands, which the port has to skip while it is
        // also sending.
        for (int i = 0; i < kCount; ++i)
            pty.Write("x#11F" + std::to_string(i) + ";\r\n");
    });
    // These sends compete with the echoes from the receive thread for the same line, which is
    // where commands could get mixed or the two senders could block each other.
    for (int i = 0; i < kCount; ++i)
        port.Send("#100SA" + std::to_string(i) + ";");
    device.join();
    reader.join();
    {
        std::lock_guard<TDecoderMutex> g(terminal.Lock());
        EXPECT_EQ(terminal.Value(11), kCount - 1);
    }
    // The echo receiver is a local registered by pointer, and the port goes on receiving until
    // TearDown, so it has to be taken out before this function returns.
    terminal.ClearReceivers();

    // Each piece up to a ";" must be exactly the next command of one of the two senders. For
    // "#100SA0;#12F0;#100SA1;" the counters run to 2 and 1; a lost, repeated, swapped or mixed
    // command matches neither and fails. The order between the two senders is left open.
    int nextA = 0;
    int nextEcho = 0;
    size_t start = 0;
    for (size_t end = output.find(';'); end != std::string::npos; end = output.find(';', start = end + 1)) {
        std::string cmd = output.substr(start, end - start);
        if (cmd == "#100SA" + std::to_string(nextA))
            ++nextA;
        else if (cmd == "#12F" + std::to_string(nextEcho))
            ++nextEcho;
        else
            FAIL() << "interleaved or lost: " << cmd;
    }
    // After the loop start lies just behind the last ";", so equality means no partial command
    // trails at the end.
    EXPECT_EQ(start, output.size());
    EXPECT_EQ(nextA, kCount);
    EXPECT_EQ(nextEcho, kCount);
}

// A device that talks before the port opens: what waited in the driver is not read, so no burst
// of old values, and no half command joins what comes after the connect.
TEST_F(ComPortTest, WhatTheDeviceSentBeforeTheConnectIsNotRead) {
    auto& r5 = Record(5);
    auto& r6 = Record(6);
    pty.Write("#5F1;\r\n#5F2;\r\n#5F");
    Open();
    // If the waiting "#5F" had survived the connect, "3;" would complete it to "#5F3;" and channel
    // 5 would see a value. With it discarded, "3;" is mere noise.
    pty.Write("3;#6F4;");
    Sync();
    EXPECT_EQ(r5.Seen(), Seen{});
    EXPECT_EQ(r6.Seen(), (Seen{"F:4"}));
}

TEST_F(ComPortTest, HalfCommandIsCompletedAtDisconnect) {
    auto& r5 = Record(5);
    terminal.SetMonitorSink(&monitor);
    MonitorPort(port);
    Open();
    pty.Write("#5F12");
    // Waits until the port has really read the characters; a Disconnect before that could leave
    // them in the driver with nothing to complete.
    ASSERT_TRUE(WaitFor([&] { return monitor.Chars() == "#5F12"; }));
    port.Disconnect();
    EXPECT_EQ(r5.Seen(), (Seen{"F:12"}));
    // The monitor shows the command with a ";" that the device never sent: closing the port
    // supplies it.
    EXPECT_EQ(monitor.Commands(), (Seen{"'#5F12;' +"}));
}

TEST_F(ComPortTest, DeviceGoneIsLostPromptlyAndEndsTheHalfCommand) {
    auto& r5 = Record(5);
    terminal.SetMonitorSink(&monitor);
    MonitorPort(port);
    Open();
    EXPECT_FALSE(port.IsLost());
    pty.Write("#5F7");
    ASSERT_TRUE(WaitFor([&] { return monitor.Chars() == "#5F7"; }));
    auto closed = std::chrono::steady_clock::now();
    // Closing the master hangs up the slave, as when a USB adapter is pulled out.
    pty.Close();
    ASSERT_TRUE(WaitFor([&] { return port.IsLost(); }));
    // Promptly, not after some long time-out (generous for loaded machines).
    EXPECT_LT(std::chrono::steady_clock::now() - closed, std::chrono::seconds(2));
    EXPECT_TRUE(port.Terminal().Ports().AnyLost());
    // Checked without any further wait, so the half command has to be delivered before the port
    // reports itself lost.
    EXPECT_EQ(r5.Seen(), (Seen{"F:7"}));
    port.Send("#5F1;"); // must neither block nor fail loudly
    port.Disconnect();
    // A lost port stays lost until Disconnect, which clears the state as well as the connection.
    EXPECT_FALSE(port.IsLost());
    EXPECT_FALSE(port.connected());
}

// Settings as the device sees them, read through a second descriptor of the slave.
termios2 SlaveSettings(const std::string& path) {
    // O_NOCTTY keeps the pty from becoming the test process's own controlling terminal. This plain
    // open succeeds beside the port's descriptor, so the settings can be read while the port is
    // connected.
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios2 t{};
    ioctl(fd, TCGETS2, &t);
    close(fd);
    return t;
}

TEST_F(ComPortTest, EveryListedBaudRateReachesTheDriverInRawMode) {
    for (int baud : {300, 600, 1200, 2400, 4800, 7200, 9600, 14400, 19200, 38400, 57600, 115200, 230400,
                     460800, 921600}) {
        // Settings take effect at Connect, hence the reconnect for each rate. Rates such as 7200
        // and 14400 have no B constant on Linux, so the checks compare the plain numbers in
        // c_ispeed and c_ospeed.
        port.baudRate = baud;
        ASSERT_TRUE(port.Connect()) << baud;
        termios2 t = SlaveSettings(pty.SlavePath());
        EXPECT_EQ(t.c_ispeed, static_cast<speed_t>(baud));
        EXPECT_EQ(t.c_ospeed, static_cast<speed_t>(baud));
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
        EXPECT_EQ(t.c_iflag & (ICRNL | INLCR | IGNCR | IXON | IXOFF), 0u);
        EXPECT_EQ(t.c_oflag & OPOST, 0u);
        EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
        port.Disconnect();
    }
}

TEST_F(ComPortTest, StopBitsAndStickParityReachTheDriver) {
    // A pseudo-terminal keeps these flags (it forces 8 data bits and clears parity enable).
    const struct {
        char parity;
        int stopBits;
        unsigned expected;
    } cases[] = {{'N', 0, 0},
                 {'N', 2, CSTOPB},
                 {'O', 0, PARODD},
                 {'M', 0, CMSPAR | PARODD},
                 {'S', 2, CMSPAR | CSTOPB}};
    // With parity enable cleared by the pty, even parity would look the same as none here, so 'E'
    // is checked only in the SerialLine test, on a bare struct without a device.
    for (const auto& c : cases) {
        port.parity = c.parity;
        port.stopBits = c.stopBits;
        ASSERT_TRUE(port.Connect());
        EXPECT_EQ(SlaveSettings(pty.SlavePath()).c_cflag & (CSTOPB | PARODD | CMSPAR), c.expected)
            << c.parity;
        port.Disconnect();
    }
}

TEST(SerialLine, MapsDataBitsParityAndStopBitsOntoACookedLine) {
    const struct {
        TSerialLine line;
        bool valid;
        unsigned cflag; // among CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CBAUD
    } cases[] = {
        {{9600, 8, 'N', 0}, true, CS8 | B9600},
        {{9600, 7, 'E', 0}, true, CS7 | PARENB | B9600},
        {{9600, 7, 'o', 2}, true, CS7 | PARENB | PARODD | CSTOPB | B9600},
        {{115200, 8, 'M', 0}, true, CS8 | PARENB | PARODD | CMSPAR | B115200},
        {{7200, 8, 'S', 0}, true, CS8 | PARENB | CMSPAR | BOTHER},
        {{14400, 7, 'n', 2}, true, CS7 | CSTOPB | BOTHER},
        {{9600, 9, 'N', 0}, false, 0},
        {{9600, 8, 'X', 0}, false, 0},
        {{0, 8, 'N', 0}, false, 0},
        {{9600, 8, 'N', 3}, false, 0},
    };
    for (const auto& c : cases) {
        // Starts from a line with nearly everything set the wrong way, so a flag that is merely
        // left alone shows up: 'N' has to remove PARENB, the data bits have to replace CS5, and
        // the rate has to replace B50.
        termios2 t{};
        t.c_iflag = ICRNL | IXON | IXOFF | INLCR | ISTRIP;
        t.c_oflag = OPOST | ONLCR;
        t.c_lflag = ICANON | ECHO | ECHOE | ISIG | IEXTEN;
        t.c_cflag = CRTSCTS | PARENB | CS5 | B50 | HUPCL;
        ASSERT_EQ(MakeRawLine(c.line, t), c.valid)
            << c.line.baudRate << " " << c.line.dataBits << c.line.parity;
        // For a refused line only the return value is checked; what the struct then holds is left
        // open.
        if (!c.valid)
            continue;
        // For example 9600 baud, 7 bits, 'o' and 2 stop bits give CS7, PARENB, PARODD, CSTOPB and
        // B9600. Stop bits 0 means no CSTOPB. A rate without a constant gives BOTHER, and the
        // number itself is then found in c_ospeed.
        EXPECT_EQ(t.c_cflag & (CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CBAUD), c.cflag)
            << c.line.baudRate;
        // CREAD is needed to receive at all, and CLOCAL makes the line ignore the modem control
        // signals, so a device that drives none of them still works.
        EXPECT_EQ(t.c_cflag & (CREAD | CLOCAL | CRTSCTS), CREAD | CLOCAL);
        EXPECT_EQ(t.c_iflag, 0u);
        EXPECT_EQ(t.c_oflag & OPOST, 0u);
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
        EXPECT_EQ(t.c_ospeed, static_cast<speed_t>(c.line.baudRate));
    }
}

TEST_F(ComPortTest, ConnectFailuresLeaveThePortClosedWithARedMark) {
    std::mutex traceLock;
    std::vector<std::string> lines;
    SetTraceSink([&](std::string_view s) {
        std::lock_guard<std::mutex> g(traceLock);
        lines.emplace_back(s);
    });
    TComPort holder(terminal); // holds the pty slave, so a second port cannot take it
    holder.device = pty.SlavePath();
    ASSERT_TRUE(holder.Connect());
    TRecordingMark mark;
    port.SetStatusMark(&mark);
    using Step = TPXPort::TFaultStep;
    // The port names the step that failed and the system's reason, for the user.
    const struct {
        // The error is the system's errno where a call failed: ENOENT for the missing device and
        // EWOULDBLOCK for the lock the holder has. /dev/null is refused for its kind, not by a
        // failing call, so its error is 0.
        std::string device;
        int dataBits;
        Step step;
        int error;
    } cases[] = {{"/dev/ttyUSB987654", 8, Step::Open, ENOENT},
                 {"/dev/null", 8, Step::NotSerial, 0},
                 {pty.SlavePath(), 8, Step::Lock, EWOULDBLOCK}};
    for (const auto& c : cases) {
        port.device = c.device;
        port.dataBits = c.dataBits;
        EXPECT_FALSE(port.Connect()) << c.device;
        EXPECT_FALSE(port.connected());
        EXPECT_EQ(mark.color, TPXPort::kStatusRed);
        EXPECT_EQ(port.LastFault().step, c.step) << c.device;
        EXPECT_EQ(port.LastFault().error, c.error) << c.device;
        EXPECT_EQ(port.LastFault().detail, c.device) << "the device that failed";
    }
    // Frees the slave, which port.device still names after the last case. The next failure can
    // then come only from the 9 data bits.
    holder.Disconnect();
    port.dataBits = 9;
    EXPECT_FALSE(port.Connect());
    EXPECT_EQ(port.LastFault().step, Step::Configure);
    EXPECT_EQ(port.LastFault().error, EINVAL);
    port.dataBits = 8;
    // Succeeds on the very device whose configuration just failed, so that failure must have
    // released both the descriptor and the lock.
    EXPECT_TRUE(port.Connect());
    EXPECT_EQ(port.LastFault().step, Step::None) << "a success forgets the last failure";
    EXPECT_EQ(mark.color, TPXPort::kStatusGreen);
    // Connecting again while connected counts as success and leaves only the last trace line.
    EXPECT_TRUE(port.Connect());
    // The sink refers to locals of this test, so it is removed before they go out of scope and
    // before TearDown disconnects the port.
    SetTraceSink(nullptr);
    // Seven lines: the holder's success, three failed cases and the 9 data bits, then the port's
    // success and its repeated connect. Disconnecting the holder adds none.
    EXPECT_EQ(lines,
              (Seen{"ComPort: Verbindung erfolgreich", "ComPort: Verbindung konnte nicht hergestellt werden",
                    "ComPort: Verbindung konnte nicht hergestellt werden",
                    "ComPort: Verbindung konnte nicht hergestellt werden",
                    "ComPort: Verbindung konnte nicht hergestellt werden", "ComPort: Verbindung erfolgreich",
                    "ComPort: Verbindung ist bereits vorhanden"}));
    // The mark is a local too, and TearDown still works on the port after it is gone.
    port.SetStatusMark(nullptr);
}

// Only serial devices are opened, whatever name a project file gives: links are followed to
// the device, and a device of the families is tried even when it is not there.
TEST_F(ComPortTest, OnlySerialDevicesAreOpened) {
    namespace fs = std::filesystem;
    // The process id keeps test runs side by side apart; remove_all clears what an earlier process
    // with the same id may have left.
    const fs::path dir = fs::temp_directory_path() / ("panelyx-links-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::create_symlink(pty.SlavePath(), dir / "board");
    fs::create_symlink("/dev/null", dir / "sink");
    std::ofstream(dir / "file") << "x";
    using Step = TPXPort::TFaultStep;
    // NotSerial means refused for what the path leads to, Open means accepted as a serial name but
    // not present. So "sink" fails through its target /dev/null, "board" works through the pty,
    // and "/dev/pts/../null" is not taken for a pty by its prefix.
    const struct {
        std::string device;
        Step step;
    } cases[] = {
        {"/dev/null", Step::NotSerial},
        {"/dev/tty", Step::NotSerial},
        {"/dev/tty1", Step::NotSerial},
        {"/dev/console", Step::NotSerial},
        {"/dev/ptmx", Step::NotSerial},
        {"/dev/pts/ptmx", Step::NotSerial},
        {"COM0", Step::NotSerial},
        {(dir / "sink").string(), Step::NotSerial},
        {(dir / "file").string(), Step::NotSerial},
        {"/dev/pts/../null", Step::NotSerial},
        {"ttyUSB987654", Step::Open},
        {"/dev/rfcomm987654", Step::Open},
        {"COM987654", Step::Open},
        {(dir / "board").string(), Step::None},
        {pty.SlavePath(), Step::None},
    };
    for (const auto& c : cases) {
        port.device = c.device;
        EXPECT_EQ(port.Connect(), c.step == Step::None) << c.device;
        EXPECT_EQ(port.LastFault().step, c.step) << c.device;
        if (c.step != Step::None) {
            // The detail holds the mapped path, not the typed name: "COM987654" is reported as
            // "/dev/ttyS987653".
            EXPECT_EQ(port.LastFault().detail, SerialDevicePath(c.device));
        }
        port.Disconnect();
    }
    fs::remove_all(dir);

    // Another driver's serial line counts when sysfs shows hardware behind it.
    const fs::path sys = fs::temp_directory_path() / ("panelyx-sys-" + std::to_string(getpid()));
    // Only the first entry gets a "device" directory, and that alone decides between the two
    // names. The sysfs root is passed in, so the result does not depend on the machine's hardware.
    fs::create_directories(sys / "ttymxc0" / "device");
    fs::create_directories(sys / "tty7");
    std::string real;
    EXPECT_TRUE(IsSerialDevicePath("/dev/ttymxc0", real, sys.string()));
    EXPECT_EQ(real, "/dev/ttymxc0");
    EXPECT_FALSE(IsSerialDevicePath("/dev/tty7", real, sys.string()));
    fs::remove_all(sys);
}

// A pseudo-terminal that is a session's terminal (a shell's) is refused; once the session is
// gone the same pseudo-terminal is an ordinary free one.
TEST_F(ComPortTest, ASessionsTerminalIsRefused) {
    // The child reports through "ready" that it has taken the terminal, then holds it until the
    // parent closes "release".
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const std::string slave = pty.SlavePath();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A session leader opening a terminal without O_NOCTTY makes it the session's terminal.
        close(ready[0]);
        // The child must drop its copy of the write end, or its read below would never see end of
        // file and it would never exit.
        close(release[1]);
        char c = 0;
        // setsid works because a freshly forked child leads no process group. The descriptor is
        // left open on purpose, so the terminal stays in use.
        const bool ok = setsid() >= 0 && open(slave.c_str(), O_RDWR) >= 0;
        c = ok ? '1' : '0';
        [[maybe_unused]] ssize_t n = write(ready[1], &c, 1);
        n = read(release[0], &c, 1);
        // _exit leaves without running the exit handlers and destructors copied from the test
        // process.
        _exit(0);
    }
    // With the parent's write end closed, a child that dies early makes the read below return 0
    // instead of blocking for good.
    close(ready[1]);
    close(release[0]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, '1') << "the child could not take the terminal";
    EXPECT_FALSE(port.Connect());
    EXPECT_EQ(port.LastFault().step, TPXPort::TFaultStep::Terminal);
    EXPECT_EQ(port.LastFault().detail, slave);
    // Closing the last write end wakes the child; waitpid then makes sure the session leader is
    // gone before the port tries again.
    close(release[1]);
    int status = 0;
    waitpid(child, &status, 0);
    close(ready[0]);
    EXPECT_TRUE(port.Connect());
}

// Settings as a program in a terminal leaves them: cooked, echo, 4800 baud.
termios2 CookedSettings(const std::string& path) {
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios2 t{};
    ioctl(fd, TCGETS2, &t);
    t.c_iflag |= ICRNL | IXON;
    t.c_oflag |= OPOST | ONLCR;
    t.c_lflag |= ICANON | ECHO | ISIG;
    t.c_cflag = (t.c_cflag & ~(CBAUD | CSIZE)) | B4800 | CS7;
    t.c_cc[VMIN] = 1;
    ioctl(fd, TCSETS2, &t);
    // Reads the settings back because the driver need not keep what it was given: a pty turns the
    // CS7 above into 8 bits. The caller can then compare with what was really in force.
    ioctl(fd, TCGETS2, &t);
    close(fd);
    return t;
}

// Compares field by field so that a failure tells which group of settings differs; c_line is left
// out.
void ExpectSameSettings(const termios2& a, const termios2& b) {
    EXPECT_EQ(a.c_iflag, b.c_iflag);
    EXPECT_EQ(a.c_oflag, b.c_oflag);
    EXPECT_EQ(a.c_cflag, b.c_cflag);
    EXPECT_EQ(a.c_lflag, b.c_lflag);
    EXPECT_EQ(a.c_ispeed, b.c_ispeed);
    EXPECT_EQ(a.c_ospeed, b.c_ospeed);
    EXPECT_TRUE(std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc)));
}

// The port puts the device's own settings back when it closes it: by Disconnect, when the
// port is destroyed, and when a connect fails after opening the device.
TEST_F(ComPortTest, TheDevicesSettingsAreRestoredWhenThePortCloses) {
    const termios2 before = CookedSettings(pty.SlavePath());
    ASSERT_TRUE(port.Connect());
    port.StartReceiving();
    EXPECT_EQ(SlaveSettings(pty.SlavePath()).c_lflag & (ICANON | ECHO), 0u) << "raw while open";
    port.Disconnect();
    ExpectSameSettings(SlaveSettings(pty.SlavePath()), before);
    {
        // No Disconnect here: the end of the block destroys the port, and its destructor has to
        // restore the settings.
        TComPort other(terminal);
        other.device = pty.SlavePath();
        other.baudRate = 9600;
        ASSERT_TRUE(other.Connect());
        EXPECT_EQ(SlaveSettings(pty.SlavePath()).c_ospeed, 9600u);
    }
    ExpectSameSettings(SlaveSettings(pty.SlavePath()), before);
    // 9 data bits are refused only after the device has been opened, so this covers the restore on
    // a failed connect.
    port.dataBits = 9;
    EXPECT_FALSE(port.Connect());
    ExpectSameSettings(SlaveSettings(pty.SlavePath()), before);
}

TEST(ComPort, DescriptionAndDeviceNames) {
    TTerminal terminal;
    TComPort port(terminal);
    EXPECT_EQ(port.GetDescription(), "COM5 | 115200");
    port.device = "/dev/ttyUSB0";
    port.baudRate = 9600;
    EXPECT_EQ(port.GetDescription(), "/dev/ttyUSB0 | 9600");
    // COMn counts from 1 and ttyS from 0, so "com12" becomes ttyS11, in either case of letters.
    // COM0 and COMx have no such number and just get "/dev/" in front, while a name with a slash
    // stays as it is.
    const std::pair<const char*, const char*> paths[] = {
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"COM1", "/dev/ttyS0"},
        {"com12", "/dev/ttyS11"},
        {"ttyACM0", "/dev/ttyACM0"},
        {"COM0", "/dev/COM0"},
        {"COMx", "/dev/COMx"},
        {"./dev", "./dev"},
    };
    for (const auto& [name, path] : paths)
        EXPECT_EQ(SerialDevicePath(name), path) << name;
}

TEST(SerialDevices, ListsOnlyHardwareBackedSerialDevicesInOrder) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("panelyx-tty-" + std::to_string(getpid()));
    fs::remove_all(root);
    // Builds one entry of a made-up sysfs tty directory: "device" stands for hardware behind the
    // name, "type" for the UART type that serial slots report.
    auto entry = [&](const std::string& name, bool device, const char* type = nullptr) {
        fs::create_directories(root / name);
        if (device)
            fs::create_directories(root / name / "device");
        if (type)
            std::ofstream(root / name / "type") << type << "\n";
    };
    entry("ttyS0", true, "4");
    entry("ttyS1", true, "0"); // slot without a UART
    entry("ttyS10", true, "4");
    entry("ttyUSB10", true);
    entry("ttyUSB2", true);
    entry("ttyUSB3", false); // no device behind it
    entry("ttyACM0", true);
    entry("ttyAMA0", true);
    entry("ttyAMA1", false);
    entry("rfcomm3", false); // bound, not connected: no device yet
    entry("tty5", true);
    entry("ttyprintk", false);
    entry("ttyUSBx", true);
    entry("rfcommx", false);
    // Families come in a fixed order and numbers sort by value, so ttyUSB2 precedes ttyUSB10.
    // rfcomm3 is listed even without a device, tty5 is left out despite having one, and names
    // without a number are dropped.
    EXPECT_EQ(SerialDeviceNames(root.string(), "/dev"),
              (Seen{"/dev/ttyS0", "/dev/ttyS10", "/dev/ttyUSB2", "/dev/ttyUSB10", "/dev/ttyACM0",
                    "/dev/ttyAMA0", "/dev/rfcomm3"}));
    fs::remove_all(root);
    // A missing directory gives an empty list, not an exception.
    EXPECT_EQ(SerialDeviceNames(root.string(), "/dev"), Seen{});

    Seen list{"stale"};
    // Runs against the real machine, so only the form can be checked: the old entry is replaced,
    // and "-" may appear only as the sole entry.
    TComPort::ListDevices(list);
    ASSERT_FALSE(list.empty());
    EXPECT_LE(list.size(), 100u);
    for (const auto& name : list)
        EXPECT_TRUE(name == "-" ? list.size() == 1
                                : name.rfind("/dev/tty", 0) == 0 || name.rfind("/dev/rfcomm", 0) == 0)
            << name;
}

} // namespace
