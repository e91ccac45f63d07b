// A formula bound to the channel table: what the compile pass registers for each kind, what the
// decoder delivers, and that a binding leaves the channel lists when it goes.
#include "expr/formula_binding.h"
#include "protocol/terminal.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Keeps numbers and texts in separate lists, each in arrival order, so a test can compare whole
// delivery sequences; how numbers and texts interleave is not recorded.
struct Recorder : TValueSink {
    std::vector<double> values;
    std::vector<std::string> texts;
    void SetValue(double v) override { values.push_back(v); }
    void SetValueStr(const std::string& t) override { texts.push_back(t); }
};

// Searches by address: a binding counts as listed only if this very object is in the list, not one
// with an equal formula.
bool Listed(const TPtrList& list, const TReceiver* r) {
    return std::find(list.begin(), list.end(), r) != list.end();
}

TEST(FormulaBinding, CompileRegistersByKind) {
    struct Case {
        int kind;
        const char* formula;
        bool valid, empty;
        std::vector<int> receiverChannels;
        int outputChannel;
    };
    // An outputChannel of 0 is what a binding without an output reports. Formulas that fail must
    // leave no registration behind: "#5+" names channel 5, yet expects no receiver there.
    const Case cases[] = {
        {kIONumericIn, "#5+#6*2", true, false, {5, 6}, 0},
        {kIONumericIn, "#5+", false, false, {}, 0},
        {kIONumericIn, "  ", false, true, {}, 0},
        {kIOTextIn, "#25", true, false, {25}, 0},
        {kIOTextIn, "#25+1", false, false, {}, 0}, // texts come from one channel only
        {kIOOutput, "#7", true, false, {}, 7},
        {kIOOutput, "#7+1", false, false, {}, 0},
        {kIONumericOrText, "#3", true, false, {3}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        // Each case gets its own channel table, so registrations of one formula cannot show up in
        // the next. It is declared before the binding and therefore outlives it, which the binding
        // needs to leave the lists when destroyed.
        TTerminal terminal;
        TFormulaBinding b(c.kind);
        b.Compile(c.formula, terminal);
        EXPECT_EQ(b.formulaValid, c.valid);
        EXPECT_EQ(b.formulaEmpty, c.empty);
        EXPECT_EQ(b.outputChannel, c.outputChannel);
        // The range covers more than the channels named in the table, so a registration on a wrong
        // channel fails as well. For the output "#7" it also shows that an output is not a
        // receiver of its channel.
        for (int ch = 0; ch < 30; ++ch) {
            const bool expected = std::find(c.receiverChannels.begin(), c.receiverChannels.end(), ch) !=
                                  c.receiverChannels.end();
            EXPECT_EQ(Listed(terminal.Kanal(ch).receivers, &b), expected) << "channel " << ch;
        }
        EXPECT_EQ(Listed(terminal.Kanal(7).outputUsers, &b), c.outputChannel == 7);
    }
}

TEST(FormulaBinding, DeliveriesReachTheSinkOrAreStored) {
    TTerminal terminal;
    Recorder sink;
    TFormulaBinding toSink(kIONumericOrText, nullptr, &sink);
    TFormulaBinding holder(kIONumericIn);
    // Shares the sink with toSink, so the sink's list shows both deliveries in the order the
    // bindings were compiled: 4 from "#5", then 4+1=5.
    TFormulaBinding compound(kIONumericOrText, nullptr, &sink);
    toSink.Compile("#5", terminal);
    holder.Compile("#5*2", terminal);
    compound.Compile("#5+1", terminal);
    bool forwarded = false;
    terminal.ManualReceive("#5F4;", forwarded);
    terminal.ManualReceive("#5SHallo;", forwarded);
    // The compound formula evaluates the number; only the single channel also takes the text.
    EXPECT_EQ(sink.values, (std::vector<double>{4, 5}));
    EXPECT_EQ(sink.texts, std::vector<std::string>{"Hallo"});
    // Without a sink the result 4*2=8 stays in the binding, and the text that arrived afterwards
    // has not disturbed it.
    EXPECT_EQ(holder.currentValue, 8);
    EXPECT_TRUE(holder.numeric);
    EXPECT_TRUE(holder.changed);
}

TEST(FormulaBinding, WithoutDependenciesOnlyEvaluatesOnDemand) {
    TTerminal terminal;
    TFormulaBinding b(kIONumericIn);
    // Has to be set before Compile, since that is where the registration takes place.
    b.registerDependencies = false;
    b.Compile("#2*3", terminal);
    EXPECT_TRUE(b.formulaValid);
    EXPECT_TRUE(terminal.Kanal(2).receivers.empty());
    terminal.Kanal(2).value = 7;
    std::lock_guard lock(terminal.Lock());
    // No delivery triggers this binding, so the caller evaluates it, holding the decoder lock
    // itself: 7*3=21.
    b.Calculate();
    EXPECT_EQ(b.currentValue, 21);
}

TEST(FormulaBinding, LeavesTheChannelListsWhenDestroyed) {
    TTerminal terminal;
    auto in = std::make_unique<TFormulaBinding>(kIONumericIn);
    auto out = std::make_unique<TFormulaBinding>(kIOOutput);
    in->Compile("#1+#2", terminal);
    out->Compile("#9", terminal);
    // Checked before the reset, so that the empty lists below prove a removal and not a
    // registration that never happened.
    ASSERT_EQ(terminal.Kanal(1).receivers.size(), 1u);
    ASSERT_EQ(terminal.Kanal(9).outputUsers.size(), 1u);
    in.reset();
    out.reset();
    EXPECT_TRUE(terminal.Kanal(1).receivers.empty());
    EXPECT_TRUE(terminal.Kanal(2).receivers.empty());
    EXPECT_TRUE(terminal.Kanal(9).outputUsers.empty());
    // Starts as true, so the false below must have been written by ManualReceive.
    bool forwarded = true;
    terminal.ManualReceive("#1F1;", forwarded); // nothing left to deliver to
    EXPECT_FALSE(forwarded);
}

} // namespace
