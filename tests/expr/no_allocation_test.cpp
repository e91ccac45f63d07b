// Evaluations run once per received command: they must not allocate. Counts every allocation
// of this test binary through the replaced global operator new.
#include "expr_test_util.h"
#include "protocol/terminal.h"
#include "support/counting_new.h"

#include <mutex>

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
        std::lock_guard lock(terminal.Lock());
        const long before = CountedAllocations();
        for (int i = 0; i < 100; ++i)
            TInterpreter::Run(program, terminal);
        EXPECT_EQ(CountedAllocations() - before, 0);
    }
}

} // namespace
