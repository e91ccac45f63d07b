/*
 * Tests the instrument that evaluates an input formula on each relevant delivery and passes the
 * result on to an output channel. Deliveries go in as text, and the fixture's port records what is
 * sent. Sent() empties that record and OneAnim() ends the animations it counts, so each check sees
 * only what happened since the one before. The last test replaces the recording port with a real
 * UDP port, where the answer is sent from inside the receiving thread.
 */
#include "gui/instr_out_fixture.h"
#include "instruments/in_out/in_out.h"
#include "protocol/udp_port.h"
#include "support/udp_peer.h"
#include "support/wait_for.h"

namespace {

class InOutTest : public OutputTest {
protected:
    // The output source and the switch are taken by value because the setters need variables to
    // refer to.
    TPXInOut* NewInOut(const std::string& in, std::string out, bool anim = false) {
        auto* e = Add<TPXInOut>(in);
        e->SetOutSource(out);
        e->SetShowAnim(anim);
        return e;
    }
};

TEST_F(InOutTest, SingleChannelForwardsNumbersAndTexts) {
    auto* e = NewInOut("#5", "#6", true);
    Connect();
    Receive("#5F12,3;");
    EXPECT_EQ(Sent(), std::vector<std::string>{"#6F12.3;"});
    EXPECT_EQ(e->binding.currentValue, 12.3);
    EXPECT_EQ(OneAnim(e), kAnimSent);
    Receive("#5SAbc;");
    EXPECT_EQ(Sent(), std::vector<std::string>{"#6SAbc;"});
    EXPECT_TRUE(Anims(e).empty()) << "texts are forwarded without animation";
    // Numbers are written anew rather than copied, so 1e20 goes out as 1E20. Channel 7 is not part
    // of the formula and sends nothing.
    for (const char* c : {"#5F-1E-7;", "#5F1e20;", "#7F3;"})
        Receive(c);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"#6F-1E-7;", "#6F1E20;"}));
}

TEST_F(InOutTest, CompoundFormulaForwardsNumbersOnly) {
    NewInOut("#5*2", "#6");
    Connect();
    Receive("#5F4;");
    EXPECT_EQ(Sent(), std::vector<std::string>{"#6F8;"});
    Receive("#5SAbc;");
    EXPECT_TRUE(Sent().empty());
    // The new formula is compiled by the reconnect. Channel 5 still holds the number 4, despite
    // the text received after it, so #7F1 gives 4 + 1 = 5. The first instrument does not use #7
    // and stays silent.
    NewInOut("#5+#7", "#8");
    Disconnect();
    Connect();
    Receive("#7F1;");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"#8F5;"})) << "either channel recomputes";
}

TEST_F(InOutTest, WithoutOutputOnlyComputes) {
    auto* e = NewInOut("#5+1", "", true);
    Connect();
    Receive("#5F2;");
    EXPECT_EQ(e->binding.currentValue, 3);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(Anims(e).empty());
}

// Being disconnected outranks a bad output: "#6+1" is no channel to send to, yet it counts as not
// sent first, and as invalid only once connected.
TEST_F(InOutTest, AnimationOutcomes) {
    auto* e = NewInOut("#5", "#6", true);
    auto* quiet = NewInOut("#5", "#9", false);
    auto* bad = NewInOut("#5", "#6+1", true);
    Compile();
    // Disconnected, as with the manual receive field: yellow, nothing sent.
    Receive("#5F1;");
    EXPECT_EQ(OneAnim(e), kAnimNotSent);
    EXPECT_TRUE(Anims(quiet).empty());
    EXPECT_EQ(OneAnim(bad), kAnimNotSent);
    Connect();
    Receive("#5F1;");
    EXPECT_EQ(OneAnim(e), kAnimSent);
    EXPECT_EQ(OneAnim(bad), kAnimInvalid);
    // Both valid instruments send, in the order in which they were added. The one without
    // animation differs only in what it shows.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"#6F1;", "#9F1;"}));
    // Hidden (in run mode) or on another sheet: no animation.
    e->hide();
    Receive("#5F2;");
    EXPECT_TRUE(Anims(e).empty());
    e->show();
    auto* elsewhere = Add<TPXInOut>("#5", page->AppendSheet());
    std::string out = "#6";
    elsewhere->SetOutSource(out);
    bool on = true;
    elsewhere->SetShowAnim(on);
    // The reconnect compiles the instrument that was just added on the other sheet.
    Disconnect();
    Connect();
    Receive("#5F3;");
    EXPECT_TRUE(Anims(elsewhere).empty());
}

TEST_F(InOutTest, ClearValuesSendsNothing) {
    auto* e = NewInOut("#5", "#6");
    Connect();
    Receive("#5F4;");
    // Drops the "#6F4;" already sent. Clearing sets the value to 0, and a "#6F0;" going out for it
    // would show up below.
    Sent();
    page->Passes().ClearValues();
    EXPECT_EQ(e->binding.currentValue, 0);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(InOutTest, CompileStateCombinesBothFormulas) {
    // An input alone is valid, since the instrument then only computes, but an output without an
    // input is not. The output must be a plain channel, so "#6+1" makes the whole instrument
    // invalid.
    struct Case {
        const char *in, *out;
        TColor pen;
    } cases[] = {
        {"", "", px_color::kSilver},           {"#5", "#6", px_color::kCompileValid},
        {"#5*2", "", px_color::kCompileValid}, {"#5", "#6+1", px_color::kCompileInvalid},
        {"", "#6", px_color::kCompileInvalid}, {"#5+", "#6", px_color::kCompileInvalid},
    };
    std::vector<TPXInOut*> all;
    for (auto c : cases)
        all.push_back(NewInOut(c.in, c.out));
    page->EnterRunMode();
    Compile();
    page->Passes().ShowCompileState();
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i]->PenColor(), cases[i].pen) << cases[i].in << " -> " << cases[i].out;
    EXPECT_EQ(all[0]->OutputElement()->PenColor(), px_color::kSilver) << "sub-elements keep their frame";
}

TEST_F(InOutTest, LabelsDefaultsAndFileSection) {
    auto* e = NewInOut("#5", "#6");
    EXPECT_EQ(e->Denom(), "E/A-Kanal");
    EXPECT_EQ(e->NameLabel()->text(), "E/A-Kanal");
    EXPECT_EQ(e->InputLabel()->text(), "#5");
    EXPECT_EQ(e->OutputLabel()->text(), "#6");
    bool off = false;
    e->SetShowDenom(off);
    // A hidden name leaves a blank in the label, not an empty text.
    EXPECT_EQ(e->NameLabel()->text(), " ");
    EXPECT_EQ(e->size(), QSize(120, 60));
    EXPECT_EQ(e->FrameWidth(), 4);
    EXPECT_FALSE(e->OutputElement()->isVisible());
    EXPECT_TRUE(e->OutputElement()->subElement);
    EXPECT_EQ(e->OutputElement()->ClassTag(), "PXInOutLineOut");
    const std::string text = Section(*e);
    EXPECT_EQ(text, "PXINOUT\ndenom \"E/A-Kanal\"\ninSource \"#5\"\noutSource \"#6\"\nshowDenom false\n"
                    "position x=0 y=0\nsize x=120 y=60\nhideInRun false\nshowAnim false\n");
    // Each setting differs from the defaults seen above, so a value that was not loaded would show
    // when the section is saved again.
    OutputFiles().LoadText("PXINOUT\ndenom \"X\"\ninSource \"#1\"\noutSource \"#2\"\nshowDenom true\n"
                           "position x=5 y=6\nsize x=150 y=70\nhideInRun true\nshowAnim true\n",
                           &loadContext);
    auto* loaded = Last<TPXInOut>();
    ASSERT_NE(loaded, e);
    EXPECT_EQ(Section(*loaded), "PXINOUT\ndenom \"X\"\ninSource \"#1\"\noutSource \"#2\"\nshowDenom true\n"
                                "position x=5 y=6\nsize x=150 y=70\nhideInRun true\nshowAnim true\n");
    EXPECT_EQ(loaded->OutputLabel()->text(), "#2");
}

// The real thing: a UDP port's receive thread delivers, and the in/out answers from inside
// that delivery on the same port.
TEST_F(InOutTest, ForwardsFromTheReceiveThreadOfAUdpPort) {
    // With port at null the fixture's Connect and Disconnect skip the port, and deleting it again
    // in TearDown does nothing.
    delete port;
    port = nullptr;
    TUdpPeer peer;
    auto* udp = new TUDPPort(terminal);
    udp->localAddress = "127.0.0.1";
    // Port 0 lets the system choose a free one, which BoundPort() then reports to the peer.
    udp->localPort = "0";
    udp->remoteAddress = "127.0.0.1";
    udp->remotePort = peer.PortText();
    NewInOut("#5", "#6", true);
    NewInOut("#7*2", "#8", true);
    // Compiles and starts the stream before the port receives anything, so the first datagram
    // already meets compiled formulas.
    Connect();
    ASSERT_TRUE(udp->Connect());
    udp->StartReceiving();
    // Four deliveries in one datagram give three answers: the text on #7 feeds a compound formula,
    // which forwards numbers only, and 4 * 2 goes out as 8.
    peer.SendTo(udp->BoundPort(), "#5F12,3;#5SAbc;#7F4;#7Sx;");
    std::vector<std::string> got;
    ASSERT_TRUE(WaitFor([&] {
        for (auto& d : peer.Receive(20))
            got.push_back(d);
        return got.size() >= 3;
    }));
    // Listens a little longer after the third answer, so that an unwanted fourth would be noticed.
    for (auto& d : peer.Receive(100))
        got.push_back(d);
    EXPECT_EQ(got, (std::vector<std::string>{"#6F12.3;", "#6SAbc;", "#8F8;"}));
    udp->Disconnect();
    delete udp;
    // Handles the animation requests posted from the receive thread while the instruments still
    // exist.
    QCoreApplication::sendPostedEvents();
}

} // namespace
