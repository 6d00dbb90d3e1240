/*
 * Checks how skin option text is parsed and looked up. Each test builds a small text in memory and
 * passes it to SkinOptions::Parse(), which gives either a SkinOptions object or an error readable
 * through ErrorMessage(). The successful cases then query sections, inherited keys and typed
 * values, and the failing ones look for a fragment of the error text. The tests share no state, so
 * they can run in any order.
 */
#include "skin/data/skinoptions.h"

#include <QTest>

using skin::SkinOptions;

class TestSkinOptions : public QObject {
    Q_OBJECT

private slots:
    void parsesSectionsWithoutRegardToCase_data();
    void parsesSectionsWithoutRegardToCase();
    void inheritsThroughParentClass();
    void cycleOrMissingParentEndsTheChain();
    void typedValues_data();
    void typedValues();
    void damagedTextIsAnError_data();
    void damagedTextIsAnError();
};

// Both rows hold the same content and must give the same result. They differ in line ends, the
// byte order mark, the comment sign (; or #) and whether the last line is ended.
void TestSkinOptions::parsesSectionsWithoutRegardToCase_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("CR LF") << QByteArray("[Form]\r\nColor=5\r\n\r\n; note\r\n[PANEL]\r\nX = a b \r\n");
    QTest::newRow("LF, BOM, no final line end") << QByteArray("\xEF\xBB\xBF[Form]\nColor=5\n# note\n[PANEL]\nX = a b ");
}

void TestSkinOptions::parsesSectionsWithoutRegardToCase()
{
    QFETCH(QByteArray, text);
    const auto options = SkinOptions::Parse(text);
    QVERIFY2(options.has_value(), qPrintable(skin::ErrorMessage(options)));
    const SkinOptions &o = options.value();
    // Section names keep the spelling and order of the text, although the lookups below ignore
    // case.
    QCOMPARE(o.SectionNames(), QStringList({"Form", "PANEL"}));
    QCOMPARE(o.Value(u"FORM", u"COLOR"), QString("5"));
    // Spaces around the key and at both ends of the value are dropped, while the one inside stays:
    // "X = a b " gives "a b".
    QCOMPARE(o.Value(u"panel", u"x"), QString("a b"));
    QVERIFY(!o.Value(u"PANEL", u"COLOR"));
    QVERIFY(!o.Value(u"NOSUCH", u"COLOR"));
}

void TestSkinOptions::inheritsThroughParentClass()
{
    // LEAF inherits from MIDDLE and MIDDLE from BASE. The parent key and the parent's name are
    // written in differing case on purpose, as both must match regardless of it.
    const auto options = SkinOptions::Parse("[BASE]\r\nA=base\r\nB=base\r\nC=base\r\n"
                                            "[MIDDLE]\r\nPARENTCLASS=base\r\nB=middle\r\n"
                                            "[LEAF]\r\nparentclass=MIDDLE\r\nC=leaf\r\n"
                                            "[LEAF]\r\nC=repeated\r\nD=added\r\n");
    QVERIFY(options.has_value());
    const SkinOptions &o = options.value();
    QCOMPARE(o.SectionCount(), 3); // the repeated [LEAF] joins the first
    QCOMPARE(o.Value(u"LEAF", u"A"), QString("base"));
    QCOMPARE(o.Value(u"LEAF", u"B"), QString("middle"));
    // When a section is repeated, the first value of a key wins: C stays "leaf", not "repeated".
    // Only keys that are new, like D, are added.
    QCOMPARE(o.Value(u"LEAF", u"C"), QString("leaf"));
    QCOMPARE(o.Value(u"LEAF", u"D"), QString("added"));
    // OwnValue() does not climb to the parents, so A, which only BASE defines, is absent here
    // though Value() finds it.
    QVERIFY(!o.OwnValue(u"LEAF", u"A"));
    // The chain starts with the section itself and gives the names as in the headers, not as in
    // the query or the PARENTCLASS line.
    QCOMPARE(o.Ancestry(u"leaf"), QStringList({"LEAF", "MIDDLE", "BASE"}));
}

void TestSkinOptions::cycleOrMissingParentEndsTheChain()
{
    const auto options = SkinOptions::Parse("[A]\r\nPARENTCLASS=B\r\nX=a\r\n"
                                            "[B]\r\nPARENTCLASS=C\r\n"
                                            "[C]\r\nPARENTCLASS=A\r\nY=c\r\n"
                                            "[SELF]\r\nPARENTCLASS=SELF\r\n"
                                            "[ORPHAN]\r\nPARENTCLASS=NOWHERE\r\nZ=o\r\n");
    QVERIFY(options.has_value());
    const SkinOptions &o = options.value();
    QCOMPARE(o.Value(u"B", u"X"), QString("a")); // B -> C -> A
    QCOMPARE(o.Value(u"A", u"Y"), QString("c"));
    // A missing key forces the search round the whole ring A, B, C. It must stop on returning to A
    // and give nothing, rather than loop for ever.
    QVERIFY(!o.Value(u"A", u"MISSING"));
    QVERIFY(!o.Value(u"SELF", u"MISSING"));
    QCOMPARE(o.Ancestry(u"A"), QStringList({"A", "B", "C"}));
    // An unknown parent is no parse error: the section keeps its own values, and only the search
    // beyond it ends.
    QCOMPARE(o.Value(u"ORPHAN", u"Z"), QString("o"));
    QVERIFY(!o.Value(u"ORPHAN", u"MISSING"));
}

void TestSkinOptions::typedValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("asInt");
    QTest::addColumn<QVariant>("asColor");
    QTest::addColumn<QVariant>("asRect");
    QTest::addColumn<QVariant>("asBool");

    // An invalid QVariant stands for "this getter gives no value".
    const QVariant none;
    // The lowest byte is red: 14480379 is 0x00DCF3FB, so red is 0xFB = 251, green 0xF3 = 243 and
    // blue 0xDC = 220.
    QTest::newRow("colour 0x00BBGGRR") << "14480379" << QVariant(14480379) << QVariant(QColor(251, 243, 220)) << none
                                       << none;
    QTest::newRow("black, false") << "0" << QVariant(0) << QVariant(QColor(0, 0, 0)) << none << QVariant(false);
    QTest::newRow("white") << "16777215" << QVariant(16777215) << QVariant(QColor(255, 255, 255)) << none << none;
    QTest::newRow("system colour is none") << "-2147483633" << QVariant(-2147483633) << none << none << none;
    // One more than white, the largest 24-bit value. It is still a valid integer but no longer a
    // colour.
    QTest::newRow("above 24 bits") << "16777216" << QVariant(16777216) << none << none << none;
    QTest::newRow("one, true") << "1" << QVariant(1) << QVariant(QColor(1, 0, 0)) << none << QVariant(true);
    QTest::newRow("yes") << "Yes" << none << none << none << QVariant(true);
    QTest::newRow("rect") << "3, 4,20,10" << none << none << QVariant(QRect(3, 4, 20, 10)) << none;
    QTest::newRow("empty rect") << "3,4,0,10" << none << none << none << none;
    QTest::newRow("negative rect") << "-3,4,5,10" << none << none << none << none;
    QTest::newRow("short rect") << "3,4,5" << none << none << none << none;
    // Each number fits an int, but the right edge does not: 2147483000 + 2000 is above 2147483647.
    QTest::newRow("overflowing rect") << "2147483000,0,2000,1" << none << none << none << none;
    QTest::newRow("text") << "MASTER.BMP" << none << none << none << none;
    QTest::newRow("empty") << "" << none << none << none << none;
}

void TestSkinOptions::typedValues()
{
    QFETCH(QString, text);
    QFETCH(QVariant, asInt);
    QFETCH(QVariant, asColor);
    QFETCH(QVariant, asRect);
    QFETCH(QVariant, asBool);

    const auto options = SkinOptions::Parse("[S]\r\nK=" + text.toLatin1() + "\r\n");
    QVERIFY(options.has_value());
    const SkinOptions &o = options.value();
    // Turns an optional result into a QVariant, invalid when empty, so that one comparison covers
    // both the value and its absence.
    auto wrap = [](const auto &value) { return value ? QVariant::fromValue(*value) : QVariant(); };
    QCOMPARE(wrap(o.IntValue(u"S", u"K")), asInt);
    QCOMPARE(wrap(o.ColorValue(u"S", u"K")), asColor);
    QCOMPARE(wrap(o.RectValue(u"S", u"K")), asRect);
    QCOMPARE(wrap(o.BoolValue(u"S", u"K")), asBool);
    // The plain string must come back unchanged in every row, including those where no typed
    // getter accepts it.
    QCOMPARE(o.StringValue(u"S", u"K"), text);
}

void TestSkinOptions::damagedTextIsAnError_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("reason");
    // Line numbers in the messages count from 1.
    QTest::newRow("key before any section") << QByteArray("A=1\r\n[S]\r\n") << "line 1: key before";
    QTest::newRow("not a key") << QByteArray("[S]\r\nA=1\r\njust words\r\n") << "line 3 is neither";
    QTest::newRow("open section") << QByteArray("[S\r\n") << "line 1: a section header";
    QTest::newRow("empty section name") << QByteArray("[ ]\r\n") << "empty section name";
    QTest::newRow("empty key") << QByteArray("[S]\r\n=1\r\n") << "empty key";
    // The length is given because a construction from the bare literal would end at the NUL,
    // leaving a harmless empty value.
    QTest::newRow("binary") << QByteArray("[S]\r\nA=\0\r\n", 9) << "NUL";
}

void TestSkinOptions::damagedTextIsAnError()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, reason);
    const auto options = SkinOptions::Parse(text);
    QVERIFY(!options.has_value());
    // Only a fragment is compared, so the rest of a message may be reworded without touching the
    // table.
    QVERIFY2(skin::ErrorMessage(options).contains(reason), qPrintable(skin::ErrorMessage(options)));
}

QTEST_GUILESS_MAIN(TestSkinOptions)
#include "test_skinoptions.moc"
