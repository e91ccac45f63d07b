/*
 * Tests an instrument that evaluates a formula and sends the result to a channel at a fixed
 * interval for as long as there is a connection. NewClock sets up the output, the formula and the
 * interval, Connect starts the clock and causes the first send, and WaitSent runs the event loop
 * to collect the timed ones. Sent() empties the list of commands as it reads it, so the first send
 * must be read before WaitSent counts later ones. Limits, labels, compile colours and the file
 * section are checked as well.
 */
#include "gui/instr_out_fixture.h"
#include "instruments/clock/clock.h"

#include <QElapsedTimer>

namespace {

class ClockTest : public OutputTest {
protected:
    // The formula and interval are taken by value because the setters get variables they may
    // change: SetInterval writes the clamped interval back into its argument.
    TPXClock* NewClock(const std::string& out, std::string formula, double interval = 1) {
        auto* c = Add<TPXClock>(out);
        c->SetInSource(formula);
        c->SetInterval(interval);
        return c;
    }
    // Waits until n more commands went out (or the time is up).
    std::vector<std::string> WaitSent(size_t n, int limitMs = 3000) {
        std::vector<std::string> got;
        QElapsedTimer t;
        t.start();
        // qWait keeps the event loop running so that the clock's timer can fire. The result can
        // hold more than n commands if several arrive in one round, and fewer if the time runs
        // out.
        while (got.size() < n && t.elapsed() < limitMs) {
            QTest::qWait(5);
            for (auto& s : Sent())
                got.push_back(s);
        }
        return got;
    }
};

// Intervals are in seconds and are clamped to 0.1 up to 2592000. The upper limit in milliseconds,
// 2592000000, does not fit a signed 32-bit integer, hence int64_t. Milliseconds are rounded while
// the stored seconds are not: 1.0005 stays 1.0005 but gives 1001 ms.
TEST_F(ClockTest, IntervalLimits) {
    auto* c = NewClock("#7", "1");
    EXPECT_EQ(c->IntervalMs(), 1000);
    struct Case {
        double in, stored;
        int64_t ms;
    } cases[] = {
        {0.05, 0.1, 100},
        {3000000, 2592000, 2592000000LL},
        {0, 0.1, 100},
        {-4, 0.1, 100},
        {0.25, 0.25, 250},
        {1.0005, 1.0005, 1001},
        {2592000, 2592000, 2592000000LL},
    };
    for (auto k : cases) {
        double v = k.in;
        c->SetInterval(v);
        // The setter corrects the caller's variable too, so 0.05 comes back as 0.1.
        EXPECT_EQ(v, k.stored) << k.in;
        double stored;
        c->GetInterval(stored);
        EXPECT_EQ(stored, k.stored) << k.in;
        EXPECT_EQ(c->IntervalMs(), k.ms) << k.in;
    }
}

TEST_F(ClockTest, SendsAtOnceThenEveryIntervalUntilDisconnect) {
    auto* c = NewClock("#7", "1+1", 0.1);
    Connect();
    EXPECT_EQ(Sent(), std::vector<std::string>{"#7F2;"}) << "the first send comes at connect";
    EXPECT_EQ(OneAnim(c), kAnimSent);
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(WaitSent(3), (std::vector<std::string>{"#7F2;", "#7F2;", "#7F2;"}));
    // Three intervals of 100 ms should take about 300 ms. The bound is a little lower because the
    // clock was already running when this timer started.
    EXPECT_GE(t.elapsed(), 290);
    Disconnect();
    EXPECT_FALSE(c->Running());
    // Longer than two intervals, so a timer that survived the disconnect would have sent by now.
    QTest::qWait(250);
    EXPECT_TRUE(Sent().empty());
}

// The formula reads channel 3 only when a send is due. Before any input the channel counts as 0,
// giving F0; after the 5 arrives, nothing happens until the next tick sends 5 * 2 = 10.
TEST_F(ClockTest, EvaluatesAtTheMomentOfSendingNotOnInput) {
    NewClock("#7", "#3*2", 0.1);
    Connect();
    EXPECT_EQ(Sent(), std::vector<std::string>{"#7F0;"});
    Receive("#3F5;");
    EXPECT_TRUE(Sent().empty()) << "an input does not trigger a send";
    EXPECT_EQ(WaitSent(1), std::vector<std::string>{"#7F10;"});
    EXPECT_TRUE(terminal.Kanal(3).receivers.empty()) << "the value formula is never a receiver";
}

TEST_F(ClockTest, InvalidFormulasNeverStart) {
    auto* badOut = NewClock("#7+1", "1", 0.1);
    auto* badValue = NewClock("#8", "1+", 0.1);
    auto* empty = NewClock("#9", "", 0.1);
    Connect();
    // Longer than the 0.1 s interval, so this would also catch a clock that skipped the send at
    // connect but still ran.
    QTest::qWait(150);
    EXPECT_TRUE(Sent().empty());
    for (TPXClock* c : {badOut, badValue, empty}) {
        EXPECT_FALSE(c->Running());
        EXPECT_TRUE(Anims(c).empty());
    }
}

// Only channels 50 to 60 are admitted, so 70 is refused. The clock shows this in red, where a push
// button shows yellow. The other two clocks do send but show no animation, one because it is
// switched off and one because it is hidden in run mode.
TEST_F(ClockTest, RefusedSendShowsRedAndAnimationOptions) {
    port->filterActive = true;
    port->lowerBound = 50;
    port->upperBound = 60;
    auto* refused = NewClock("#70", "1");
    auto* quiet = NewClock("#55", "2");
    bool off = false;
    quiet->SetShowAnim(off);
    auto* hidden = NewClock("#56", "3");
    hidden->hideInRun = true;
    Connect();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"#55F2;", "#56F3;"}));
    EXPECT_EQ(OneAnim(refused), kAnimInvalid);
    EXPECT_TRUE(Anims(quiet).empty());
    EXPECT_TRUE(Anims(hidden).empty());
}

TEST_F(ClockTest, ShownValueAndLabels) {
    auto* c = NewClock("#7", "10/3");
    EXPECT_EQ(c->Denom(), "Taktausgabe");
    EXPECT_EQ(c->NameLabel()->text(), "Taktausgabe");
    EXPECT_EQ(c->FormulaLabel()->text(), "10/3");
    EXPECT_EQ(c->OutputLabel()->text(), "=> #7");
    EXPECT_EQ(c->ValueLabel()->text(), "");
    bool on = true;
    c->SetShowValue(on);
    EXPECT_EQ(c->FormulaLabel()->text(), "10/3=");
    int decimal = 2;
    c->SetDecimal(decimal);
    // Connecting evaluates the formula, so the value label fills only now: 10/3 with at most two
    // decimals is "3.33".
    Connect();
    EXPECT_EQ(c->ValueLabel()->text(), "3.33");
    EXPECT_GE(c->ValueLabel()->x(), c->FormulaLabel()->geometry().right() + 5);
    bool fixed = true;
    decimal = 4;
    c->SetFixedDecimal(fixed);
    c->SetDecimal(decimal);
    // The new number of decimals shows without waiting for another send, and the further digits
    // appear because the value is held unrounded.
    EXPECT_EQ(c->ValueLabel()->text(), "3.3333");
    bool off = false;
    c->SetShowInSource(off);
    c->SetShowOutSource(off);
    c->SetShowDenom(off);
    EXPECT_EQ(c->FormulaLabel()->text(), "");
    EXPECT_EQ(c->OutputLabel()->text(), "");
    EXPECT_EQ(c->NameLabel()->text(), "");
}

// A clock with neither formula is neutral silver rather than invalid. As soon as one of the two is
// filled in, both must be valid.
TEST_F(ClockTest, CompileState) {
    struct Case {
        const char *out, *value;
        TColor pen;
    } cases[] = {
        {"", "", px_color::kSilver},
        {"#7", "1", px_color::kCompileValid},
        {"#7", "", px_color::kCompileInvalid},
        {"", "1", px_color::kCompileInvalid},
        {"#7+1", "1", px_color::kCompileInvalid},
    };
    std::vector<TPXClock*> all;
    for (auto c : cases)
        all.push_back(NewClock(c.out, c.value));
    // The colours are read only after run mode, compiling and the pass that shows the compile
    // state, in that order.
    page->EnterRunMode();
    Compile();
    page->Passes().ShowCompileState();
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i]->PenColor(), cases[i].pen) << cases[i].out << " / " << cases[i].value;
}

TEST_F(ClockTest, FileSectionAndReload) {
    auto* c = NewClock("#7", "time()", 2.5);
    bool on = true;
    c->SetShowValue(on);
    int decimal = 3;
    c->SetDecimal(decimal);
    const std::string text = Section(*c);
    EXPECT_EQ(text, "PXCLOCK\ndenom \"Taktausgabe\"\ninSource \"time()\"\noutSource \"#7\"\nshowDenom true\n"
                    "showInSource true\nshowOutSource true\nposition x=0 y=0\nsize x=120 y=60\n"
                    "interval 2,5\nhideInRun false\nshowAnim true\n");
    // Loads the clock's own section and a second one that holds only an interval. With the
    // original that makes three clocks, with the loaded ones at index 1 and 2 in file order.
    OutputFiles().LoadText(text + "PXCLOCK\ninterval 0,01\n", &loadContext);
    const std::vector<TPXClock*> clocks = All<TPXClock>();
    ASSERT_EQ(clocks.size(), 3u);
    TPXClock* loaded = clocks[1];
    // Show value and decimals are not stored: a reload returns to the defaults.
    bool shown = true;
    // Both variables start with values other than the defaults, true and 3, so the checks below
    // cannot pass on leftovers.
    loaded->GetShowValue(shown);
    loaded->GetDecimal(decimal);
    EXPECT_FALSE(shown);
    EXPECT_EQ(decimal, 20);
    EXPECT_EQ(Section(*loaded), text);
    EXPECT_EQ(clocks[2]->IntervalMs(), 100) << "a file value below the limit is clamped";
}

} // namespace
