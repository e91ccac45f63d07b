/*
 * Tests the two instruments that send the content of an edit field: one sends any text, the other
 * only a number. Both go through the Send of their common base, reached by the Enter keys, the
 * send button or a direct call, and report the outcome as an animation. Typed keys pass the number
 * field's key filter, whereas setText fills the field directly, which is how the tests get
 * unsendable text into it. Sent() returns only what went out since the last call, so it is read
 * after each send.
 */
#include "gui/instr_out_fixture.h"
#include "instruments/numeric_out/numeric_out.h"
#include "instruments/string_send/string_send.h"

#include <QLabel>

namespace {

using EditSendTest = OutputTest;

// Return, Enter on the keypad and the send button all trigger the same send. A semicolon in the
// text is not escaped, and "Ä" goes out as the two UTF-8 bytes C3 84.
TEST_F(EditSendTest, StringSendSendsTheTextAsTyped) {
    auto* s = Add<TPXStringSend>("#5");
    Connect();
    QTest::keyClick(s->Edit(), Qt::Key_Return);
    EXPECT_EQ(Sent(), std::vector<std::string>{"#5S;"}) << "an empty field sends an empty text";
    EXPECT_EQ(OneAnim(s), kAnimSent);
    QTest::keyClicks(s->Edit(), "Test12");
    QTest::keyClick(s->Edit(), Qt::Key_Enter);
    EXPECT_EQ(Sent(), std::vector<std::string>{"#5STest12;"});
    s->Edit()->setText("a;b Ä");
    QTest::mouseClick(s->SendButton(), Qt::LeftButton);
    EXPECT_EQ(Sent(), std::vector<std::string>{"#5Sa;b \xC3\x84;"});
    EXPECT_EQ(s->Edit()->text(), "a;b Ä") << "sending keeps the text";
}

// Qt passes a key event that a child leaves unaccepted on to the parent widget. The filter sits on
// the instrument, the parent side of the edit field, so a count above 0 would mean that Return got
// through.
TEST_F(EditSendTest, EnterIsConsumed) {
    auto* s = Add<TPXStringSend>("#5");
    int seen = 0;
    struct TCounter : QObject {
        int* n;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::KeyPress)
                ++*n;
            // Returning false lets the event continue, so the filter counts key presses without
            // changing what happens to them.
            return false;
        }
    } counter;
    // The pointer has no initial value and must be set before the filter is installed, because the
    // filter writes through it on every key press.
    counter.n = &seen;
    s->installEventFilter(&counter);
    QTest::keyClick(s->Edit(), Qt::Key_Return);
    EXPECT_EQ(seen, 0) << "the instrument never sees the Enter key";
}

// Rejected characters are dropped one by one while the rest of the input stays. "ab c+7" leaves
// "7", and with integers only "1e3." leaves "13" and "12,3" leaves "123". The minus sign is
// accepted in both settings.
TEST_F(EditSendTest, NumericOutKeyFilter) {
    auto* n = Add<TPXNumericOut>("#5");
    struct Case {
        bool intOnly;
        const char* typed;
        const char* kept;
    } cases[] = {
        {false, "12,3", "12,3"}, {false, "1e3", "1e3"}, {false, "-1.5E-2", "-1.5E-2"}, {false, "ab c+7", "7"},
        {true, "12,3", "123"},   {true, "-5", "-5"},    {true, "1e3.", "13"},          {false, "x;y#", ""},
    };
    for (auto c : cases) {
        bool intOnly = c.intOnly;
        n->SetIntOnly(intOnly);
        n->Edit()->clear();
        QTest::keyClicks(n->Edit(), c.typed);
        EXPECT_EQ(n->Edit()->text(), c.kept) << c.typed;
    }
    n->Edit()->setText("123");
    // Backspace turns "123" into "12", Left puts the cursor before the 2 and Delete removes it,
    // leaving "1".
    QTest::keyClick(n->Edit(), Qt::Key_Backspace);
    QTest::keyClick(n->Edit(), Qt::Key_Left);
    QTest::keyClick(n->Edit(), Qt::Key_Delete);
    EXPECT_EQ(n->Edit()->text(), "1") << "editing keys still work";
}

// The number is checked but not reformatted: the comma in "12,3", the lower-case e and the leading
// zeros of "007" all go out as typed. Unfinished input such as "-" or "1e" sends nothing.
TEST_F(EditSendTest, NumericOutSendsTheNumberExactlyAsTyped) {
    auto* n = Add<TPXNumericOut>("#5");
    Connect();
    struct Case {
        const char* text;
        const char* sent; // null: not a number, red and nothing sent
    } cases[] = {
        {"12,3", "#5F12,3;"}, {"-5", "#5F-5;"}, {"1e3", "#5F1e3;"}, {"0", "#5F0;"}, {"007", "#5F007;"},
        {"-", nullptr},       {"", nullptr},    {"1,2,3", nullptr}, {"e", nullptr}, {"1e", nullptr},
    };
    for (auto c : cases) {
        n->Edit()->setText(c.text);
        QTest::keyClick(n->Edit(), Qt::Key_Return);
        if (c.sent) {
            EXPECT_EQ(Sent(), std::vector<std::string>{c.sent}) << c.text;
            EXPECT_EQ(OneAnim(n), kAnimSent) << c.text;
        } else {
            EXPECT_TRUE(Sent().empty()) << c.text;
            EXPECT_EQ(OneAnim(n), kAnimInvalid) << c.text;
        }
    }
}

// The same two instruments are tried first without and then with a connection. Until there is one
// they show yellow, even though the formula is invalid and one of the texts is no number.
TEST_F(EditSendTest, OutcomeOrderWithoutConnectionOrValidOutput) {
    auto* n = Add<TPXNumericOut>("#5+1");
    auto* s = Add<TPXStringSend>("#5+1");
    Compile();
    n->Edit()->setText("-"); // not a number either: the connection is checked first
    for (TEditSendBase* e : {static_cast<TEditSendBase*>(n), static_cast<TEditSendBase*>(s)}) {
        e->Send();
        EXPECT_EQ(OneAnim(e), kAnimNotSent);
    }
    Connect();
    // A proper number now, so that the red below can only come from the output formula "#5+1".
    n->Edit()->setText("5");
    for (TEditSendBase* e : {static_cast<TEditSendBase*>(n), static_cast<TEditSendBase*>(s)}) {
        e->Send();
        EXPECT_EQ(OneAnim(e), kAnimInvalid);
    }
    EXPECT_TRUE(Sent().empty());
}

// The value in the binding and the text in the field are separate. Neither SetValue(7) nor
// clearing the values touches the "42" in the field, while the value goes back to 0.
TEST_F(EditSendTest, ClearValuesResetsTheValueNotTheText) {
    auto* n = Add<TPXNumericOut>("#5");
    EXPECT_TRUE(n->binding.numeric);
    EXPECT_EQ(n->Edit()->text(), "0");
    n->Edit()->setText("42");
    n->SetValue(7);
    page->Passes().ClearValues();
    EXPECT_EQ(n->binding.currentValue, 0);
    EXPECT_EQ(n->Edit()->text(), "42");
}

TEST_F(EditSendTest, CaptionAndUnitRows) {
    auto* n = Add<TPXNumericOut>("#5");
    std::string name = "Soll", unit = "mA";
    n->SetName(name);
    n->SetUnit(unit);
    struct Case {
        bool name, source, unit;
        const char* caption;
        const char* unitText;
    } cases[] = {
        {false, false, false, "", ""},
        {true, false, false, "Soll", ""},
        {false, true, true, "=> #5", "mA"},
        {true, true, true, "Soll=> #5", "mA"},
    };
    for (auto c : cases) {
        n->SetShowName(c.name);
        n->SetShowSource(c.source);
        n->SetShowUnit(c.unit);
        EXPECT_EQ(n->CaptionLabel()->text(), c.caption);
        EXPECT_EQ(n->UnitLabel()->text(), c.unitText);
        // The caption takes its height from the top; otherwise the edit field starts there.
        const int top = n->FrameWidth() + (*c.caption ? n->CaptionLabel()->height() : 0);
        EXPECT_GE(n->Edit()->y(), top) << c.caption;
        // The field must end before the send button in each case, and also before the unit label
        // when a unit is shown.
        EXPECT_LE(n->Edit()->geometry().right(), n->SendButton()->x()) << c.caption;
        if (*c.unitText) {
            EXPECT_LE(n->Edit()->geometry().right(), n->UnitLabel()->x());
        }
    }
    EXPECT_EQ(n->size(), QSize(200, 40));
    TColor back;
    n->GetBackColor(back);
    EXPECT_EQ(back, 0xF0F0F0u);
}

// The sections of both in their key order (InstrumentClassTest checks the round trip and the
// copy of every entry).
TEST_F(EditSendTest, FileSectionsInTheirKeyOrder) {
    // The order of keys differs between the two sections: the text instrument writes its show
    // flags before the position, the numeric one after the size.
    auto* s = Add<TPXStringSend>("#5");
    s->Edit()->setText("Hallo");
    TColor c = 0x123456;
    s->SetEditBackColor(c);
    auto* n = Add<TPXNumericOut>("#6");
    bool on = true;
    n->SetIntOnly(on);
    std::string unit = "V";
    n->SetUnit(unit);
    n->Edit()->setText("12");
    const std::string st = Section(*s), nt = Section(*n);
    EXPECT_TRUE(st.starts_with("PXSTRINGSEND\ndenom \"\"\nsource \"#5\"\nshowName false\nshowSource false\n"
                               "position x=0 y=0\nsize x=200 y=50\nfont "))
        << st;
    // Searching for the lines as one block fixes their order as well as their values. Colours are
    // written as eight hex digits, so 0x123456 becomes $00123456.
    EXPECT_NE(st.find("bckGndColor $00FFFFFF\neditBackColor $00123456\nframeColor $00C0C0C0\nframewidth 6\n"
                      "edittext \"Hallo\"\n"),
              std::string::npos)
        << st;
    EXPECT_TRUE(
        nt.starts_with("PXNUMERICOUT\ndenom \"\"\nsource \"#6\"\nunit \"V\"\nposition x=0 y=0\n"
                       "size x=200 y=40\nshowName false\nshowSource false\nshowUnit false\nintOnly true\n"
                       "font "))
        << nt;
    // The field's text closes the section and is quoted, even though it is a number here.
    EXPECT_TRUE(nt.ends_with("edittext \"12\"\n")) << nt;
}

} // namespace
