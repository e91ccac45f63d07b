// Two receive threads decode while the GUI thread sends: deliveries and sends never overlap.
// Run under ThreadSanitizer this also checks that the decoder lock covers the plain data the
// receivers and ports touch.
#include "fake_port.h"
#include "protocol/terminal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

std::atomic<int> inside{0}; // deliveries and sends running right now
std::atomic<int> overlaps{0};

void Enter() {
    if (inside.fetch_add(1) != 0)
        ++overlaps;
}
void Leave() {
    inside.fetch_sub(1);
}

struct TCountingReceiver : TReceiver {
    explicit TCountingReceiver(TTerminal& t, int ch) : terminal(t), channel(ch) {}
    void Calculate() override {
        Enter();
        sum += terminal.Value(channel); // plain data: only safe under the decoder lock
        ++numbers;
        Leave();
    }
    void CalculateStr() override {
        Enter();
        lastText = terminal.Kanal(channel).text;
        ++texts;
        Leave();
    }
    TTerminal& terminal;
    int channel;
    double sum = 0;
    int numbers = 0;
    int texts = 0;
    std::string lastText;
};

class TSendingPort : public TFakePort {
public:
    using TFakePort::TFakePort;
    void Send(std::string_view command) override {
        Enter();
        TFakePort::Send(command);
        Leave();
    }
};

TEST(DecoderLock, DecodesAndSendsNeverInterleave) {
    constexpr int kCommands = 3000;
    TTerminal t;
    auto* portA = new TSendingPort(t, "A");
    auto* portB = new TSendingPort(t, "B");
    ASSERT_TRUE(t.Ports().ConnectAll());
    t.SetConnected(true);
    TCountingReceiver r5(t, 5), r6(t, 6);
    t.AddReceiver(5, &r5);
    t.AddReceiver(6, &r6);

    auto receive = [&](TPXPort* port, const char* prefix) {
        for (int i = 1; i <= kCommands; ++i) {
            const std::string cmd = prefix + std::to_string(i) + ";";
            port->HandleCommand(cmd, true);
        }
    };
    std::thread a(receive, portA, "#5F");
    std::thread b(receive, portB, "#6S");
    int sent = 0;
    for (int i = 0; i < kCommands; ++i) {
        bool ok = false;
        t.SendCommand(70, "#70F1;", ok);
        sent += ok;
    }
    a.join();
    b.join();

    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(r5.numbers, kCommands);
    EXPECT_DOUBLE_EQ(r5.sum, kCommands * (kCommands + 1) / 2.0);
    EXPECT_EQ(r6.texts, kCommands);
    EXPECT_EQ(r6.lastText, std::to_string(kCommands));
    EXPECT_EQ(sent, kCommands);
    EXPECT_EQ(portA->sent.size(), static_cast<size_t>(kCommands));
    EXPECT_EQ(portB->sent.size(), static_cast<size_t>(kCommands));
    t.SetConnected(false);
    t.Ports().Clear();
}

} // namespace
