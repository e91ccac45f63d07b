// Receiving a numeric command allocates nothing: the assembler has a fixed buffer and the
// decoder converts in place. Counted with a replaced global operator new.
#include "fake_port.h"
#include "protocol/command_assembler.h"
#include "protocol/number_text.h"
#include "protocol/terminal.h"
#include "support/counting_new.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TReadingReceiver : TReceiver {
    explicit TReadingReceiver(TTerminal& t) : terminal(t) {}
    void Calculate() override { sum += terminal.Value(5) + 1; }
    void CalculateStr() override { length += terminal.Kanal(25).text.size(); }
    TTerminal& terminal;
    double sum = 0;
    size_t length = 0;
};

// Feeds the stream through the assembler to the port's decoder; returns the allocations made.
long Receive(TPXPort& port, TCommandAssembler& assembler, const std::string& stream) {
    const long before = CountedAllocations();
    for (char c : stream)
        if (assembler.Feed(c) == TCommandAssembler::TFeed::Complete)
            port.HandleCommand(assembler.Command(), assembler.Active());
    return CountedAllocations() - before;
}

TEST(Allocation, ReceivingCommandsAllocatesNothing) {
    TTerminal t;
    TFakePort port(t);
    TReadingReceiver r(t);
    t.AddReceiver(5, &r);
    t.AddReceiver(25, &r);
    TCommandAssembler assembler;

    std::string numbers, texts;
    for (int i = 0; i < 1000; ++i) {
        numbers += "#5F12,3;";
        texts += "#25STest;";
    }
    Receive(port, assembler, texts); // the first text sizes the channel's string
    EXPECT_EQ(Receive(port, assembler, numbers), 0);
    EXPECT_EQ(Receive(port, assembler, texts), 0);
    EXPECT_NEAR(r.sum, 1000 * 13.3, 1e-6);
    EXPECT_EQ(r.length, 2000u * 4);

    char buf[32];
    const long before = CountedAllocations();
    EXPECT_EQ(std::string_view(buf, FormatNumber(1.23456e20, buf)), "1.23456E20");
    EXPECT_EQ(CountedAllocations() - before, 0);
}

} // namespace
