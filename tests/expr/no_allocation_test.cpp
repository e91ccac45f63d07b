// Evaluations run once per received command: they must not allocate. Counts every allocation
// of this test binary through the replaced global operator new.
#include "expr_test_util.h"
#include "protocol/terminal.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> allocations{0};
}

// GCC takes the malloc/free pair of these replacements for a mismatch once they are inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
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

TEST(NoAllocation, EvaluationDoesNotAllocate) {
    TTerminal terminal;
    terminal.Kanal(2).value = 51;
    const char* formulas[] = {"if(#2>50;#1*2;min(#3;#4))", "max(#1;#2;3)/0", "sqrt(#2)^2-time()+sheet(1)",
                              "-(#1+#2)*nroot(3;#2)"};
    for (const char* formula : formulas) {
        SCOPED_TRACE(formula);
        TTokenList tokens;
        TIntList channels;
        TProgram program;
        ASSERT_TRUE(TLexer::Tokenise(formula, tokens, channels).success);
        ASSERT_TRUE(TParser::Parse(tokens, program));
        const long before = allocations.load();
        for (int i = 0; i < 100; ++i)
            TInterpreter::Run(program, terminal);
        EXPECT_EQ(allocations.load() - before, 0);
    }
}

} // namespace
