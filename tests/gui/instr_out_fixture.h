#pragma once
// Output instruments on a run page with a port that records what is sent. "Connect" opens the
// port, sets the decoder's connected flag and runs the connect notification, as the main
// window does; deliveries come through the manual receive field.
#include "codec/file_load.h"
#include "gui/panel_fixture.h"
#include "gui/trace_capture.h"
#include "instruments/registry.h"
#include "panel/anim.h"
#include "protocol/fake_port.h"

#include <QCoreApplication>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

// A project-file loader holding the output sections only, registered once for all tests.
inline TFileLoad& OutputFiles() {
    static TFileLoad* fileLoad = [] {
        auto* f = new TFileLoad;
        RegisterInstrumentSections(f->Registry());
        return f;
    }();
    return *fileLoad;
}

class OutputTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        OutputFiles();
        port = new TFakePort(terminal);
        trace.Install();
    }

    void TearDown() override {
        Disconnect();
        delete port;
        TTraceCapture::Remove();
        page.reset();
    }

    void Compile() { page->Passes().Compile(); }

    // The instruments of class T on the current sheet, in list order.
    template <class T> std::vector<T*> All() {
        std::vector<T*> found;
        for (TPXElement* e : page->CurrentSheet()->Instruments())
            if (auto* t = dynamic_cast<T*>(e))
                found.push_back(t);
        return found;
    }

    // The instrument of class T added last to the current sheet (by a load, for example).
    template <class T> T* Last() {
        const auto& list = page->CurrentSheet()->Instruments();
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (auto* t = dynamic_cast<T*>(*it))
                return t;
        return nullptr;
    }

    void Connect() {
        Compile();
        if (port) {
            ASSERT_TRUE(port->Connect());
        }
        terminal.SetConnected(true);
        page->Passes().StreamStart();
    }

    void Disconnect() {
        if (!terminal.Connected())
            return;
        if (port)
            port->Disconnect();
        terminal.SetConnected(false);
        page->Passes().StreamStop();
        page->Passes().Refresh();
    }

    // What went out since the last call.
    std::vector<std::string> Sent() {
        std::vector<std::string> s = std::move(port->sent);
        port->sent.clear();
        return s;
    }

    // The kinds of the send animations running on w (posted requests are handled first).
    static std::vector<int> Anims(QWidget* w) {
        QCoreApplication::sendPostedEvents();
        std::vector<int> kinds;
        for (TAnim* a : w->findChildren<TAnim*>())
            if (a->TickCount() < TAnim::kTicks)
                kinds.push_back(a->Kind());
        return kinds;
    }
    // Ends the running animations, so the next check sees only new ones.
    static void EndAnims(QWidget* w) {
        for (TAnim* a : w->findChildren<TAnim*>())
            while (a->TickCount() < TAnim::kTicks)
                a->Tick();
    }
    // The single animation that an operation started on w, then ends it.
    static int OneAnim(QWidget* w) {
        std::vector<int> kinds = Anims(w);
        EndAnims(w);
        return kinds.size() == 1 ? kinds.front() : -int(kinds.size());
    }

    int TraceCount(std::string_view line) const { return trace.Count(line); }

    // The section text of one instrument.
    static std::string Section(TPXElement& e) {
        TFLWriter w;
        w.WriteSet(*e.entrySet, e);
        return w.Text();
    }

    TFakePort* port = nullptr;
    TTraceCapture trace;
};
