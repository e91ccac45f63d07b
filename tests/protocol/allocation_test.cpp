// Receiving a numeric command allocates nothing: the assembler has a fixed buffer and the
// decoder converts in place. Counted with a replaced global operator new.
#include "fake_port.h"
#include "protocol/command_assembler.h"
#include "protocol/number_text.h"
#include "protocol/terminal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace {
std::atomic<long> allocations{0};
}

// GCC takes the malloc/free pair of these replacements for a mismatch once they are inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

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
    const long before = allocations.load();
    for (char c : stream)
        if (assembler.Feed(c) == TCommandAssembler::TFeed::Complete)
            port.HandleCommand(assembler.Command(), assembler.Active());
    return allocations.load() - before;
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
    const long before = allocations.load();
    EXPECT_EQ(std::string_view(buf, FormatNumber(1.23456e20, buf)), "1.23456E20");
    EXPECT_EQ(allocations.load() - before, 0);
}

} // namespace
