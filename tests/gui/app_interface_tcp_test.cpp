// The interface page with TCP ports: ribbon buttons, boxes, settings pages, the device count of
// a listening server, and why a client could not connect.
#include "interface_fixture.h"

#include "app/app_texts.h"
#include "app/connection.h"
#include "app/interface_settings.h"
#include "app/interface_sheet.h"
#include "app/port_box.h"
#include "app/ribbon.h"
#include "app/ribbon_widgets.h"
#include "app/sheet_select.h"
#include "app/tcp_port_box.h"
#include "app/tcp_settings.h"
#include "protocol/tcp_peers.h"
#include "protocol/tcp_port.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

namespace {

class InterfaceTcpTest : public InterfacePageTest {
protected:
    void Retype(QWidget* w, QLineEdit* line, const QString& text) {
        w->setFocus();
        line->selectAll();
        QTest::keyClicks(w, text);
        QTest::keyClick(w, Qt::Key_Return);
    }
    QString Line(int box, int line = 0) const { return page->Boxes()[size_t(box)]->Line(line)->text(); }
};

TEST_F(InterfaceTcpTest, PortsAreAddedEditedAndRemovedOnThePage) {
    Click(form->Ribbon()->interface.tcpClient);
    Click(form->Ribbon()->interface.tcpServer);
    ASSERT_EQ(Ports().size(), 2u);
    auto* client = dynamic_cast<TTCPClientPort*>(Ports()[0]);
    auto* server = dynamic_cast<TTCPServerPort*>(Ports()[1]);
    ASSERT_NE(client, nullptr);
    ASSERT_NE(server, nullptr);
    ASSERT_EQ(page->Boxes().size(), 2u);
    EXPECT_NE(qobject_cast<TPBTCPClient*>(page->Boxes()[0]), nullptr);
    EXPECT_NE(qobject_cast<TPBTCPServer*>(page->Boxes()[1]), nullptr);
    EXPECT_EQ(Line(0), "127.0.0.1 /15007 |");
    EXPECT_EQ(Line(1), "127.0.0.1 /15007 |") << "a new server listens on this computer only";

    // The client's page: the fields show the port, edits reach it, the filter too.
    Click(page->Boxes()[0]);
    TTCPClientSettings* c = page->PageTCPClientPort();
    EXPECT_EQ(page->Notebook()->currentWidget(), c);
    EXPECT_EQ(c->host->text(), "127.0.0.1");
    Retype(c->host, c->host, " ::1 ");
    Retype(c->port, c->port, "16010");
    EXPECT_EQ(client->host, "::1");
    EXPECT_EQ(client->port, "16010");
    EXPECT_EQ(Line(0), "::1 /16010 |");
    QTest::mouseClick(c->filter->active, Qt::LeftButton, {}, QPoint(6, c->filter->active->height() / 2));
    EXPECT_TRUE(client->filterActive);
    EXPECT_EQ(Line(0, 1), "50 - 999");
    EXPECT_TRUE(c->note->text().contains("3")) << c->note->text().toStdString();

    // The server's page.
    Click(page->Boxes()[1]);
    TTCPServerSettings* s = page->PageTCPServerPort();
    EXPECT_EQ(page->Notebook()->currentWidget(), s);
    EXPECT_EQ(s->address->currentText(), "127.0.0.1");
    EXPECT_FALSE(s->everywhere->isVisible());
    EXPECT_NE(s->address->findText("127.0.0.1"), -1) << "the machine's addresses are offered";
    // Every address is said in words, in the box and on the page, however it is written.
    for (const QString& everywhere : {QString(""), QString("0.0.0.0")}) {
        s->address->lineEdit()->clear();
        Retype(s->address, s->address->lineEdit(), everywhere);
        EXPECT_EQ(server->address, everywhere.toStdString());
        EXPECT_EQ(Line(1), Tx("ulangstrings.stcpeverywhere") + " /15007 |");
        EXPECT_TRUE(s->everywhere->isVisible()) << everywhere.toStdString();
    }
    Retype(s->address, s->address->lineEdit(), "127.0.0.1");
    Retype(s->port, s->port, "0");
    Retype(s->peers, s->peers, " 127.0.0.1, 10.0.0.0/8 ");
    EXPECT_EQ(server->address, "127.0.0.1");
    EXPECT_EQ(server->port, "0");
    EXPECT_EQ(server->allowedPeers, "127.0.0.1, 10.0.0.0/8");
    EXPECT_FALSE(s->everywhere->isVisible());
    EXPECT_FALSE(server->filterActive);
    EXPECT_TRUE(s->note->text().contains(QString::number(kTcpMaxClients)));

    // Removing the selected client leaves the server alone.
    Click(page->Boxes()[0]);
    Click(form->Ribbon()->interface.remove);
    ASSERT_EQ(Ports().size(), 1u);
    EXPECT_EQ(Ports()[0], server);

    // Listening, the box counts the devices as they come and go; nothing is added meanwhile.
    ASSERT_TRUE(form->Connection()->Connect());
    Click(form->Ribbon()->interface.tcpClient);
    EXPECT_EQ(Ports().size(), 1u);
    const QString one = "127.0.0.1 /0 | " + Tx("ulangstrings.stcpclients").arg(1).arg(kTcpMaxClients) + " |";
    {
        TSocket device = ConnectLoopback(server->BoundPort());
        EXPECT_TRUE(QTest::qWaitFor([&] { return Line(0) == one; })) << Line(0).toStdString();
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return Line(0) == "127.0.0.1 /0 |"; })) << Line(0).toStdString();
    // A peer not in the list is turned away, and the box counts it.
    {
        TSocket stranger(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in from = Loopback4(0);
        from.sin_addr.s_addr = htonl(0x7F000002);
        const sockaddr_in to = Loopback4(server->BoundPort());
        ASSERT_EQ(bind(stranger.Fd(), reinterpret_cast<const sockaddr*>(&from), sizeof from), 0);
        ASSERT_EQ(::connect(stranger.Fd(), reinterpret_cast<const sockaddr*>(&to), sizeof to), 0);
        EXPECT_TRUE(stranger.Ended());
    }
    const QString refused = "127.0.0.1 /0 | " + Tx("ulangstrings.stcprefused").arg(1) + " |";
    EXPECT_TRUE(QTest::qWaitFor([&] { return Line(0) == refused; })) << Line(0).toStdString();
    form->Connection()->Disconnect();
}

// A list of allowed devices that does not read stops the connect, and the box says why.
TEST_F(InterfaceTcpTest, ServerWithAnUnreadablePeerListSaysWhyInItsBox) {
    TTCPServerPort* port = page->AddTCPServerPort();
    ASSERT_NE(port, nullptr);
    port->port = "0";
    port->allowedPeers = "127.0.0.1 geraet.local";
    EXPECT_FALSE(form->Connection()->Connect());
    EXPECT_EQ(page->Boxes()[0]->FaultText(), Tx("uportfault.speers").arg("geraet.local"));
}

TEST_F(InterfaceTcpTest, ClientThatCannotConnectSaysWhyInItsBox) {
    int closedPort = 0;
    {
        TTcpListener gone;
        closedPort = gone.Port();
    }
    TTCPClientPort* port = page->AddTCPClientPort();
    ASSERT_NE(port, nullptr);
    port->port = std::to_string(closedPort);
    EXPECT_FALSE(form->Connection()->Connect());
    TPortBox* box = page->Boxes()[0];
    EXPECT_TRUE(box->StatusShape()->isVisible());
    EXPECT_EQ(box->FaultText(), Tx("uportfault.srefused").arg("127.0.0.1 /" + QString::number(closedPort)));
}

} // namespace
