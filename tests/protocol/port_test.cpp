#include "fake_port.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class PortListTest : public ::testing::Test {
protected:
    void TearDown() override {
        TPXPort::SetProcessEvents({});
        TPXPort::SetFreeAllHooks({}, {});
        TPXPort::SetPortDestroyedHook({});
        TPXPort::FreeAll();
    }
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
    EXPECT_TRUE(TPXPort::ConnectAll());
    EXPECT_FALSE(TPXPort::AnyLost());
    bool sent = true;
    TPXPort::SendToPorts(5, "#5F1;", sent);
    EXPECT_FALSE(sent);
    TPXPort::SendToPorts(500, "#500F1;", sent);
    EXPECT_FALSE(sent);
}

TEST_F(PortListTest, ConnectsAllOrNone) {
    auto* a = Add("A");
    auto* b = Add("B");
    auto* c = Add("C");
    b->canOpen = false;
    EXPECT_FALSE(TPXPort::ConnectAll());
    EXPECT_EQ(log, (std::vector<std::string>{"A:connect", "B:connect", "C:connect", "A:close", "C:close"}));
    for (auto* p : {a, b, c})
        EXPECT_FALSE(p->connected());
    // Each mark shows whether its own port could be opened.
    EXPECT_EQ(marks[0]->color, TPXPort::kStatusGreen);
    EXPECT_EQ(marks[1]->color, TPXPort::kStatusRed);
    EXPECT_EQ(marks[2]->color, TPXPort::kStatusGreen);
    EXPECT_TRUE(marks[1]->visible);
    EXPECT_EQ(TPXPort::FirstFailed(), b) << "names the port that stopped the connect";

    c->canOpen = false;
    EXPECT_FALSE(TPXPort::ConnectAll());
    EXPECT_EQ(TPXPort::FirstFailed(), b) << "the first in list order";
    c->canOpen = true;
    b->canOpen = true;
    log.clear();
    EXPECT_TRUE(TPXPort::ConnectAll());
    TPXPort::StartAll();
    EXPECT_EQ(log, (std::vector<std::string>{"A:connect", "B:connect", "C:connect", "A:start", "B:start",
                                             "C:start"}));
    EXPECT_EQ(marks[1]->color, TPXPort::kStatusGreen);
    EXPECT_EQ(TPXPort::FirstFailed(), nullptr);
    log.clear();
    TPXPort::DisconnectAll();
    EXPECT_EQ(log, (std::vector<std::string>{"A:close", "B:close", "C:close"}));
}

TEST_F(PortListTest, AnyLostStopsAtTheFirstLostPort) {
    Add("A");
    Add("B")->lost = true;
    Add("C");
    EXPECT_TRUE(TPXPort::AnyLost());
    EXPECT_EQ(log, (std::vector<std::string>{"A:lost?", "B:lost?"}));
}

TEST_F(PortListTest, SendsThroughThePortsWhoseFilterAdmitsTheChannel) {
    auto* a = Add("A"); // filter off
    auto* b = Add("B");
    b->filterActive = true;
    b->lowerBound = 100;
    b->upperBound = 199;
    ASSERT_TRUE(TPXPort::ConnectAll());
    const struct {
        int channel;
        bool toA, toB;
    } cases[] = {{150, true, true}, {60, true, false}, {20, true, true}, {0, true, true}, {200, true, false}};
    for (const auto& c : cases) {
        a->sent.clear();
        b->sent.clear();
        const std::string cmd = "#" + std::to_string(c.channel) + "F1;";
        bool sent = false;
        TPXPort::SendToPorts(c.channel, cmd, sent);
        EXPECT_TRUE(sent) << cmd;
        EXPECT_EQ(a->sent.size(), c.toA ? 1u : 0u) << cmd;
        EXPECT_EQ(b->sent.size(), c.toB ? 1u : 0u) << cmd;
    }

    a->filterActive = true;
    a->lowerBound = 300;
    a->upperBound = 310;
    bool sent = true;
    TPXPort::SendToPorts(60, "#60F1;", sent);
    EXPECT_FALSE(sent);
}

TEST_F(PortListTest, SelectMonitorMarksOnlyTheChosenPort) {
    auto* a = Add("A");
    auto* b = Add("B");
    auto* c = Add("C");
    const struct {
        int n;
        bool a, b, c;
    } cases[] = {{2, false, true, false},  {1, true, false, false},  {3, false, false, true},
                 {0, false, false, false}, {4, false, false, false}, {-1, false, false, false}};
    for (const auto& k : cases) {
        TPXPort::SelectMonitor(k.n);
        EXPECT_EQ(a->monitored(), k.a) << k.n;
        EXPECT_EQ(b->monitored(), k.b) << k.n;
        EXPECT_EQ(c->monitored(), k.c) << k.n;
    }
}

TEST_F(PortListTest, ConnectionTestShowsTheMarksAndLeavesAllClosed) {
    auto* a = Add("A");
    auto* b = Add("B");
    b->canOpen = false;
    std::vector<std::string> events;
    TPXPort::SetProcessEvents([&] {
        events.push_back(std::to_string(marks[0]->shows) + std::to_string(marks[1]->shows));
        EXPECT_TRUE(TPXPort::Testing());
    });

    marks[0]->visible = marks[1]->visible = true;
    TPXPort::TestConnection(true); // connected: nothing happens
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(marks[0]->visible);

    TPXPort::TestConnection(false);
    // Marks hidden first, then one GUI pass after each port's mark turned.
    EXPECT_EQ(events, (std::vector<std::string>{"00", "10", "11"}));
    EXPECT_EQ(marks[0]->color, TPXPort::kStatusGreen);
    EXPECT_EQ(marks[1]->color, TPXPort::kStatusRed);
    EXPECT_FALSE(a->connected());
    EXPECT_FALSE(b->connected());
    EXPECT_FALSE(TPXPort::Testing());

    // Outside the test, connecting runs no GUI events.
    events.clear();
    TPXPort::ConnectAll();
    EXPECT_TRUE(events.empty());
}

TEST_F(PortListTest, HideStatusAllHidesEveryMark) {
    Add("A");
    Add("B");
    TPXPort::ConnectAll();
    TPXPort::HideStatusAll();
    EXPECT_FALSE(marks[0]->visible);
    EXPECT_FALSE(marks[1]->visible);
}

TEST_F(PortListTest, FreeAllDestroysFromLastToFirstBetweenItsHooks) {
    Add("A");
    Add("B");
    Add("C");
    std::vector<std::string> gone;
    TPXPort::SetPortDestroyedHook([&](TPXPort& p) {
        gone.push_back(std::to_string(TPXPort::Ports().size()));
        (void)p;
    });
    TPXPort::SetFreeAllHooks([&] { log.push_back("before"); }, [&] { log.push_back("after"); });
    TPXPort::FreeAll();
    EXPECT_EQ(log, (std::vector<std::string>{"before", "C:destroy", "B:destroy", "A:destroy", "after"}));
    EXPECT_EQ(gone, (std::vector<std::string>{"2", "1", "0"})); // out of the list before the hook
    EXPECT_TRUE(TPXPort::Ports().empty());
}

TEST_F(PortListTest, DeletingOnePortKeepsTheOthersInOrder) {
    auto* a = Add("A");
    auto* b = Add("B");
    auto* c = Add("C");
    delete b;
    EXPECT_EQ(TPXPort::Ports(), (std::vector<TPXPort*>{a, c}));
    EXPECT_EQ(a->lowerBound, 50);
    EXPECT_EQ(a->upperBound, 999);
    EXPECT_FALSE(a->filterActive);
}

} // namespace
