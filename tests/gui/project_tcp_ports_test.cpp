// TCP ports in the project file: their sections after the older port kinds, every setting
// through save and load, and sections with keys missing or unknown.
#include "project_fixture.h"

#include "protocol/tcp_port.h"
#include "protocol/terminal.h"
#include "protocol/udp_port.h"

namespace {

std::vector<std::string> PortSections(const QByteArray& text) {
    std::vector<std::string> out;
    for (const QByteArray& line : text.split('\n'))
        if (line.startsWith("PX") && line.endsWith("PORT"))
            out.push_back(line.toStdString());
    return out;
}

TEST_F(ProjectTest, TcpPortsSurviveSaveAndLoad) {
    auto* udp = new TUDPPort(form->Terminal());
    udp->localAddress = "127.0.0.1";
    auto* client = new TTCPClientPort(form->Terminal());
    client->host = "geraet.local";
    client->port = "2323";
    client->filterActive = true;
    client->lowerBound = 100;
    client->upperBound = 199;
    auto* server = new TTCPServerPort(form->Terminal());
    server->address = "::1";
    server->port = "16020";
    server->allowedPeers = "::1, 192.168.1.0/24";
    server->lowerBound = 60;
    server->upperBound = 70;

    const QString first = Path("tcp.pnlx");
    SaveAsFile(first);
    ASSERT_TRUE(messages.empty());
    const QByteArray text = Read(first);
    EXPECT_EQ(PortSections(text),
              (std::vector<std::string>{"PXUDPPORT", "PXTCPCLIENTPORT", "PXTCPSERVERPORT"}));
    EXPECT_TRUE(text.contains("PXTCPCLIENTPORT\nhost \"geraet.local\"\nport \"2323\"\nfilterActive true\n"
                              "filterBounds x=100 y=199\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("PXTCPSERVERPORT\nip \"::1\"\nport \"16020\"\nfilterActive false\n"
                              "filterBounds x=60 y=70\nallowedPeers \"::1, 192.168.1.0/24\"\n"))
        << text.toStdString();

    Files().New();
    OpenFile(first);
    ASSERT_TRUE(messages.empty());
    ASSERT_EQ(Ports().size(), 3u);
    client = dynamic_cast<TTCPClientPort*>(Ports()[1]);
    server = dynamic_cast<TTCPServerPort*>(Ports()[2]);
    ASSERT_NE(client, nullptr);
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(client->host, "geraet.local");
    EXPECT_EQ(client->port, "2323");
    EXPECT_TRUE(client->filterActive);
    EXPECT_EQ(client->upperBound, 199);
    EXPECT_EQ(server->address, "::1");
    EXPECT_EQ(server->port, "16020");
    EXPECT_EQ(server->allowedPeers, "::1, 192.168.1.0/24");
    EXPECT_FALSE(server->filterActive);
    EXPECT_EQ(server->lowerBound, 60);

    const QString second = Path("tcp2.pnlx");
    SaveAsFile(second);
    EXPECT_EQ(Read(second), text);
}

// Keys left out keep the defaults; unknown keys are passed over. A server without an address
// (only a hand-made file lacks it) listens on this computer only; a file that says every address
// (ip "", as files before the allowed peers were written) keeps it.
TEST_F(ProjectTest, TcpSectionsWithMissingKeysGetTheDefaults) {
    const QString path = Path("short.pnlx");
    Write(path, "PXTCPSERVERPORT\nport \"16030\"\nfuture 5\nPXTCPCLIENTPORT\n"
                "PXTCPSERVERPORT\nip \"\"\nport \"16031\"\nfilterActive false\nfilterBounds x=1 y=2\n"
                "PXSHEET\nname \"A\"\n");
    OpenFile(path);
    ASSERT_EQ(Ports().size(), 3u);
    auto* server = dynamic_cast<TTCPServerPort*>(Ports()[0]);
    auto* client = dynamic_cast<TTCPClientPort*>(Ports()[1]);
    auto* everywhere = dynamic_cast<TTCPServerPort*>(Ports()[2]);
    ASSERT_NE(server, nullptr);
    ASSERT_NE(client, nullptr);
    ASSERT_NE(everywhere, nullptr);
    EXPECT_EQ(server->address, kTcpServerDefaultAddress);
    EXPECT_EQ(everywhere->address, "");
    EXPECT_TRUE(everywhere->ListensEverywhere());
    EXPECT_EQ(everywhere->allowedPeers, "");
    EXPECT_EQ(server->port, "16030");
    EXPECT_EQ(client->host, kTcpDefaultHost);
    EXPECT_EQ(client->port, kTcpDefaultPort);
    EXPECT_FALSE(client->filterActive);
}

} // namespace
