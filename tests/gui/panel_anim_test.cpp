/*
 * Checks the short coloured bar that runs across an instrument after a send, and the posting of
 * animations and triggers to instruments. The first tests drive a TAnim directly on a plain host
 * widget, stepping it with Tick() or leaving it to its timer. The panel tests post to instruments
 * and then deliver the page's events by hand, so they can look at the state before and after
 * delivery.
 */
#include "gui/panel_fixture.h"

#include "panel/anim.h"
#include "panel/element.h"
#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <thread>

namespace {
// Looks at direct children only, so an animation on a nested widget is not mistaken for the host's
// own. Gives nullptr when none is running.
TAnim* FindAnim(QWidget* host) {
    return host->findChild<TAnim*>(QString(), Qt::FindDirectChildrenOnly);
}

class TriggerProbe : public TPXElement {
public:
    using TPXElement::TPXElement;
    void Trigger(int argument) override {
        args.push_back(argument);
        // The object's thread() is the one it was created on, here the GUI thread, so the
        // comparison tells whether the call was moved over from the posting thread.
        onGuiThread = QThread::currentThread() == thread();
    }
    std::vector<int> args;
    bool onGuiThread = false;
};
} // namespace

TEST(Anim, ColourByKind) {
    QWidget host;
    host.resize(200, 50);
    // Kind 7 stands for an unknown kind, which falls back to white.
    const std::pair<int, TColor> cases[] = {
        {kAnimSent, 0x008000}, {kAnimNotSent, 0x00FFFF}, {kAnimInvalid, 0x0000FF}, {7, 0xFFFFFF}};
    for (auto [kind, colour] : cases) {
        TAnim* a = TAnim::Start(&host, kind);
        EXPECT_EQ(a->Fill(), colour) << "kind " << kind;
        QImage img = a->grab().toImage();
        EXPECT_EQ(img.pixel(20, 3), ToQColor(colour).rgb()) << "kind " << kind;
        delete a;
    }
}

TEST(Anim, TravelsSixStepsAndEnds) {
    QWidget host;
    host.resize(200, 4); // a thin strip as above the manual command fields
    host.show();
    // A QPointer turns null when the widget is destroyed, so the test can see the animation delete
    // itself without touching freed memory.
    QPointer<TAnim> a = TAnim::Start(&host, kAnimSent);
    EXPECT_EQ(a->geometry(), QRect(120, 0, 40, 6));
    EXPECT_EQ(a->Step(), 13);
    for (int i = 1; i <= 5; ++i) {
        // Starting at 120 in steps of 13, five ticks reach 185 with the bar still visible. The
        // sixth reaches 198, just inside the host's width of 200, and hides it.
        a->Tick();
        EXPECT_EQ(a->x(), 120 + 13 * i);
    }
    EXPECT_TRUE(a->isVisible());
    a->Tick();
    EXPECT_EQ(a->x(), 198);
    EXPECT_FALSE(a->isVisible());
    // Deferred deletes normally wait for the event loop, so they are delivered explicitly here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(a.isNull());

    // Left to its own timer it ends after about 150 ms.
    QPointer<TAnim> b = TAnim::Start(&host, kAnimInvalid);
    EXPECT_TRUE(QTest::qWaitFor([&] { return b.isNull(); }, 2000));
}

TEST_F(PanelTest, PostedAnimationOnlyOnCurrentSheet) {
    auto* here = Add<TPXNumericDisp>("#1");
    TSheet* second = page->AppendSheet();
    auto* there = Add<TPXNumericDisp>("#1", second);
    here->PostAnimation(kAnimNotSent);
    there->PostAnimation(kAnimNotSent);
    EXPECT_EQ(FindAnim(here), nullptr) << "runs later, not inside the delivery";
    QCoreApplication::sendPostedEvents(page.get());
    ASSERT_NE(FindAnim(here), nullptr);
    EXPECT_EQ(FindAnim(here)->Fill(), px_color::kAnimNotSent);
    EXPECT_EQ(FindAnim(there), nullptr);
}

TEST_F(PanelTest, PostedTriggerRunsOnGuiThreadAndSkipsDestroyedInstrument) {
    auto* probe = Add<TriggerProbe>("");
    // The join makes sure the trigger is already queued before the events are delivered.
    std::thread([probe] { probe->PostTrigger(42); }).join();
    QCoreApplication::sendPostedEvents(page.get());
    ASSERT_EQ(probe->args.size(), 1u);
    EXPECT_EQ(probe->args[0], 42);
    EXPECT_TRUE(probe->onGuiThread);

    auto* doomed = Add<TriggerProbe>("");
    doomed->PostTrigger(1);
    doomed->PostAnimation(kAnimSent);
    // Both posts are still pending when their target goes away.
    delete doomed;
    QCoreApplication::sendPostedEvents(page.get()); // must neither crash nor touch it
    EXPECT_EQ(page->CurrentSheet()->Instruments().size(), 1u);
}
