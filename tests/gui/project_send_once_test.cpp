// One click on a sending control sends one command, however often the project was opened and
// the modes and sheets were switched before.
#include "project_fixture.h"

#include "app/connection.h"
#include "app/ribbon.h"
#include "app/ribbon_widgets.h"
#include "app/sheet_select.h"
#include "instruments/button/button.h"
#include "instruments/string_send/string_send.h"
#include "panel/run_sheet.h"
#include "panel/sheet.h"
#include "protocol/terminal.h"
#include "support/udp_peer.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <functional>

namespace {

// Every datagram that reaches peer within a short while, the program's events handled meanwhile.
std::vector<std::string> Received(const TUdpPeer& peer) {
    // The callback keeps the window's event loop turning while the peer waits, because both ends
    // run in this thread. Waiting on after the first datagram is what lets a second one be
    // noticed.
    return peer.ReceiveFor(300, [] { QApplication::processEvents(); });
}

TEST_F(ProjectTest, OneClickSendsOneCommandAfterReopeningAndSwitching) {
    TUdpPeer peer;
    ASSERT_NE(peer.Port(), 0);
    // The program's own end: a port that was free a moment ago.
    const int local = TUdpPeer::FreePort();
    ASSERT_NE(local, 0);
    // The project is put together as text because both port numbers are known only at run time:
    // port is the program's own end, clientPort the peer's.
    const QByteArray project = "PXGENERAL\n"
                               "PXUDPPORT\n"
                               "ip \"127.0.0.1\"\n"
                               "port \"" +
                               QByteArray::number(local) +
                               "\"\n"
                               "clientIp \"127.0.0.1\"\n"
                               "clientPort \"" +
                               QByteArray::number(peer.Port()) +
                               "\"\n"
                               "PXSHEET\nname \"One\"\n"
                               "PXSTRINGSEND\nsource \"#13\"\nposition x=20 y=20\nsize x=300 y=60\n"
                               "edittext \"Hello\"\n"
                               "PXBUTTON\nsource \"#11\"\nposition x=20 y=120\nsize x=120 y=60\n"
                               "PXSHEET\nname \"Two\"\n";
    const QString path = Path("send.pnlx");
    Write(path, project);
    OpenFile(path);
    // The second load is intended. Anything from the first project that stayed connected to the
    // controls would answer a click as well and send twice.
    OpenFile(path);
    ASSERT_TRUE(messages.empty()) << messages.front();
    TRunSheet* run = form->RunPage();
    ASSERT_EQ(run->SheetCount(), 2);
    // Three rounds visit five pages and both sheets, so a handler attached again on a switch would
    // add up. A round ends on sheet 0, which holds the controls to be clicked.
    for (int round = 0; round < 3; ++round) {
        for (int page : {TSheetSelect::kRun, TSheetSelect::kEdit, TSheetSelect::kConsole,
                         TSheetSelect::kTerminal, TSheetSelect::kInterface})
            form->PageBar()->SetIndex(page);
        run->SelectSheet(1);
        run->SelectSheet(0);
    }
    form->PageBar()->SetIndex(TSheetSelect::kRun);
    ASSERT_TRUE(form->Connection()->Connect());
    // The indexes follow the order of the sections in the project text: string send first, button
    // second.
    auto* text = dynamic_cast<TPXStringSend*>(run->Sheets()[0]->Instruments().at(0));
    auto* button = dynamic_cast<TPXButton*>(run->Sheets()[0]->Instruments().at(1));
    ASSERT_TRUE(text && button);

    struct TCase {
        const char* name;
        std::function<void()> click;
        std::string expected;
    };
    TRibbon* ribbon = form->Ribbon();
    // The first three expectations come from the project: channel 13 with the edit text Hello as
    // S, and channel 11 with 1 as F. Nothing here fills the ribbon's send field, so #25STest; is
    // what it already contains.
    const TCase cases[] = {
        {"string send's arrow", [&] { QTest::mouseClick(text->SendButton(), Qt::LeftButton); }, "#13SHello;"},
        {"Enter in the string send's field", [&] { QTest::keyClick(text->Edit(), Qt::Key_Return); },
         "#13SHello;"},
        {"button", [&] { QTest::mouseClick(button->Button(), Qt::LeftButton); }, "#11F1;"},
        {"run page's send arrow", [&] { QTest::mouseClick(ribbon->run.sendButton, Qt::LeftButton); },
         "#25STest;"},
        {"Enter in the run page's send field",
         [&] { QTest::keyClick(ribbon->run.editSimulateSend, Qt::Key_Return); }, "#25STest;"},
    };
    // Datagrams sent since connecting would otherwise be counted for the first click.
    Received(peer); // nothing left over
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.click();
        // Comparing the whole list catches a missing command, a wrong one and a repeated one
        // alike.
        EXPECT_EQ(Received(peer), std::vector<std::string>{c.expected});
    }
    form->Connection()->Disconnect();
}

} // namespace
