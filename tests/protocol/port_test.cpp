/*
 * Tests the port list of a terminal with fake ports that write each call into a shared log, so the
 * order of calls across ports can be compared as one sequence. The tests cover connecting all
 * ports or none, filtered sending, monitor selection, status marks, and removal of ports. A port
 * joins its terminal's list when it is constructed, and the list destroys the ports it still
 * holds.
 */
#include "fake_port.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class PortListTest : public ::testing::Test {
protected:
    // The observer is detached first because it may be a local of the test body, already gone, and
    // Clear would call it. Clear runs here because members are destroyed in reverse order: marks
    // and log would go before the terminal, while dying ports still write to the log.
    void TearDown() override {
        t.Ports().SetObserver(nullptr);
        t.Ports().Clear();
    }
    // The list owns the returned port, so tests do not have to delete it. Marks are held by
    // pointer to keep their addresses when the vector grows.
    TFakePort* Add(const std::string& name) {
        auto* p = new TFakePort(t, name, &log);
        marks.push_back(std::make_unique<TRecordingMark>());
        p->SetStatusMark(marks.back().get());
        return p;
    }

    TTerminal t;
    std::vector<std::string> log;
    std::vector<std::unique_ptr<TRecordingMark>> marks;
};

TEST_F(PortListTest, EmptyListConnectsAndSendsNothing) {
    EXPECT_TRUE(t.Ports().ConnectAll());
    EXPECT_FALSE(t.Ports().AnyLost());
    // Starting at true shows that Send itself clears the flag when no port takes the command.
    bool sent = true;
    t.Ports().Send(5, "#5F1;", sent);
    EXPECT_FALSE(sent);
    t.Ports().Send(500, "#500F1;", sent);
    EXPECT_FALSE(sent);
}

TEST_F(PortListTest, ConnectsAllOrNone) {
    auto* a = Add("A");
    auto* b = Add("B");
    auto* c = Add("C");
    b->canOpen = false;
    EXPECT_FALSE(t.Ports().ConnectAll());
    // C is still tried after B fails, so one attempt shows the state of every port. Only the ports
    // that did open are closed again.
    EXPECT_EQ(log, (std::vector<std::string>{"A:connect", "B:connect", "C:connect", "A:close", "C:close"}));
    for (auto* p : {a, b, c})
        EXPECT_FALSE(p->connected());
    // Each mark shows whether its own port could be opened.
    EXPECT_EQ(marks[0]->color, TPXPort::kStatusGreen);
    EXPECT_EQ(marks[1]->color, TPXPort::kStatusRed);
    EXPECT_EQ(marks[2]->color, TPXPort::kStatusGreen);
    EXPECT_TRUE(marks[1]->visible);
    EXPECT_EQ(t.Ports().FirstFailed(), b) << "names the port that stopped the connect";

    c->canOpen = false;
    EXPECT_FALSE(t.Ports().ConnectAll());
    EXPECT_EQ(t.Ports().FirstFailed(), b) << "the first in list order";
    c->canOpen = true;
    b->canOpen = true;
    log.clear();
    EXPECT_TRUE(t.Ports().ConnectAll());
    // Starting is a separate pass, so no port runs before all of them are open.
    t.Ports().StartAll();
    EXPECT_EQ(log, (std::vector<std::string>{"A:connect", "B:connect", "C:connect", "A:start", "B:start",
                                             "C:start"}));
    EXPECT_EQ(marks[1]->color, TPXPort::kStatusGreen);
    // A successful connect also forgets the failure of the attempt before.
    EXPECT_EQ(t.Ports().FirstFailed(), nullptr);
    log.clear();
    t.Ports().DisconnectAll();
    EXPECT_EQ(log, (std::vector<std::string>{"A:close", "B:close", "C:close"}));
}

TEST_F(PortListTest, AnyLostStopsAtTheFirstLostPort) {
    Add("A");
    Add("B")->lost = true;
    Add("C");
    EXPECT_TRUE(t.Ports().AnyLost());
    // C is not in the log because the question stops at B.
    EXPECT_EQ(log, (std::vector<std::string>{"A:lost?", "B:lost?"}));
}

TEST_F(PortListTest, SendsThroughThePortsWhoseFilterAdmitsTheChannel) {
    auto* a = Add("A"); // filter off
    auto* b = Add("B");
    b->filterActive = true;
    b->lowerBound = 100;
    b->upperBound = 199;
    ASSERT_TRUE(t.Ports().ConnectAll());
    const struct {
        int channel;
        bool toA, toB;
    } cases[] = {{150, true, true}, {60, true, false}, {20, true, true}, {0, true, true}, {200, true, false}};
    for (const auto& c : cases) {
        a->sent.clear();
        b->sent.clear();
        const std::string cmd = "#" + std::to_string(c.channel) + "F1;";
        bool sent = false;
        t.Ports().Send(c.channel, cmd, sent);
        EXPECT_TRUE(sent) << cmd;
        EXPECT_EQ(a->sent.size(), c.toA ? 1u : 0u) << cmd;
        EXPECT_EQ(b->sent.size(), c.toB ? 1u : 0u) << cmd;
    }

    // Now neither filter takes channel 60, A admitting 300..310 and B 100..199, so sent must turn
    // false although both ports are connected.
    a->filterActive = true;
    a->lowerBound = 300;
    a->upperBound = 310;
    bool sent = true;
    t.Ports().Send(60, "#60F1;", sent);
    EXPECT_FALSE(sent);
}

TEST_F(PortListTest, SelectMonitorMarksOnlyTheChosenPort) {
    auto* a = Add("A");
    auto* b = Add("B");
    auto* c = Add("C");
    // Ports are numbered from 1, and 0, 4 and -1 select none. The rows run on the same list, so
    // each choice must also undo the one before.
    const struct {
        int n;
        bool a, b, c;
    } cases[] = {{2, false, true, false},  {1, true, false, false},  {3, false, false, true},
                 {0, false, false, false}, {4, false, false, false}, {-1, false, false, false}};
    for (const auto& k : cases) {
        t.Ports().SelectMonitor(k.n);
        EXPECT_EQ(a->monitored(), k.a) << k.n;
        EXPECT_EQ(b->monitored(), k.b) << k.n;
        EXPECT_EQ(c->monitored(), k.c) << k.n;
    }
}

TEST_F(PortListTest, HideStatusAllHidesEveryMark) {
    Add("A");
    Add("B");
    t.Ports().ConnectAll();
    t.Ports().HideStatusAll();
    EXPECT_FALSE(marks[0]->visible);
    EXPECT_FALSE(marks[1]->visible);
}

TEST_F(PortListTest, ClearDestroysFromLastToFirstAndTellsTheObserver) {
    // Writes into the same log as the ports, which shows how its calls interleave with their
    // destruction. The size is read inside the call, so left:2 means that C is already out.
    struct TObserver : TPortList::TObserver {
        TPortList* list = nullptr;
        std::vector<std::string>* log = nullptr;
        void PortLeaving(TPXPort&) override { log->push_back("left:" + std::to_string(list->size())); }
        void Clearing() override { log->push_back("clearing"); }
        void Cleared() override { log->push_back("cleared"); }
    } observer;
    observer.list = &t.Ports();
    observer.log = &log;
    t.Ports().SetObserver(&observer);
    Add("A");
    Add("B");
    Add("C");
    t.Ports().Clear();
    // Each port is out of the list before the observer hears of it.
    EXPECT_EQ(log, (std::vector<std::string>{"clearing", "C:destroy", "left:2", "B:destroy", "left:1",
                                             "A:destroy", "left:0", "cleared"}));
    EXPECT_TRUE(t.Ports().empty());
}

TEST(PortList, EachDecoderHasItsOwnPorts) {
    std::vector<std::string> log;
    // Held by pointer so that it can be destroyed in the middle of the test.
    auto first = std::make_unique<TTerminal>();
    TTerminal second;
    auto* a = new TFakePort(*first, "A", &log);
    auto* b = new TFakePort(second, "B", &log);
    EXPECT_EQ(first->Ports().Ports(), std::vector<TPXPort*>{a});
    EXPECT_EQ(second.Ports().Ports(), std::vector<TPXPort*>{b});
    ASSERT_TRUE(first->Ports().ConnectAll());
    EXPECT_FALSE(b->connected());
    // A decoder that goes takes its ports with it and leaves the other's alone.
    first.reset();
    // A was open, so its destruction also closes it. B shares the log and has no entry, so nothing
    // touched it.
    EXPECT_EQ(log, (std::vector<std::string>{"A:connect", "A:destroy", "A:close"}));
    EXPECT_EQ(second.Ports().Ports(), std::vector<TPXPort*>{b});
}

TEST_F(PortListTest, DeletingOnePortKeepsTheOthersInOrder) {
    auto* a = Add("A");
    auto* b = Add("B");
    auto* c = Add("C");
    // Deleting a port directly also takes it off the list, so the later Clear does not destroy it
    // twice.
    delete b;
    EXPECT_EQ(t.Ports().Ports(), (std::vector<TPXPort*>{a, c}));
    // A new port starts with the range 50..999 and its filter off.
    EXPECT_EQ(a->lowerBound, 50);
    EXPECT_EQ(a->upperBound, 999);
    EXPECT_FALSE(a->filterActive);
}

} // namespace
