#include "byte_limit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>

using namespace wendlow;

Q_DECLARE_METATYPE(wendlow::GbkByteLimit::Longer)

class TestByteLimit : public QObject {
    Q_OBJECT

  private slots:
    void countsGbkBytes_data();
    void countsGbkBytes();
    void longerTextCutOrKept_data();
    void longerTextCutOrKept();
    void typingStopsWithAHint();
};

void TestByteLimit::countsGbkBytes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("acceptable");
    // An 8-byte limit.
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("eight letters") << QStringLiteral("holidays") << true;
    QTest::newRow("nine letters") << QStringLiteral("holidays1") << false;
    QTest::newRow("four characters") << QStringLiteral("寒假快乐") << true;
    QTest::newRow("four characters and a letter") << QStringLiteral("寒假快乐a") << false;
    // A character GBK lacks is stored in four bytes.
    QTest::newRow("two four-byte characters") << QStringLiteral("😀😀") << true;
    QTest::newRow("a four-byte character too many") << QStringLiteral("寒假😀a") << false;
}

void TestByteLimit::countsGbkBytes() {
    QFETCH(QString, text);
    QFETCH(bool, acceptable);
    for (const auto longer : {GbkByteLimit::Longer::Cut, GbkByteLimit::Longer::Kept}) {
        const GbkByteLimit limit(8, longer, nullptr);
        int pos = 0;
        QCOMPARE(limit.validate(text, pos),
                 acceptable ? QValidator::Acceptable : QValidator::Invalid);
    }
}

void TestByteLimit::longerTextCutOrKept_data() {
    QTest::addColumn<GbkByteLimit::Longer>("longer");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");
    const auto cut = GbkByteLimit::Longer::Cut;
    const auto kept = GbkByteLimit::Longer::Kept;
    QTest::newRow("cut, letters") << cut << QStringLiteral("holidays12")
                                  << QStringLiteral("holidays");
    QTest::newRow("cut, characters")
        << cut << QStringLiteral("寒假快乐呀") << QStringLiteral("寒假快乐");
    // Never half a character: the four-byte one that does not fit goes whole.
    QTest::newRow("cut, four-byte character")
        << cut << QStringLiteral("寒假快😀") << QStringLiteral("寒假快");
    QTest::newRow("cut, within the limit")
        << cut << QStringLiteral("寒假") << QStringLiteral("寒假");
    QTest::newRow("kept") << kept << QStringLiteral("寒假快乐呀") << QStringLiteral("寒假快乐呀");
}

void TestByteLimit::longerTextCutOrKept() {
    QFETCH(GbkByteLimit::Longer, longer);
    QFETCH(QString, text);
    QFETCH(QString, after);
    const GbkByteLimit limit(8, longer, nullptr);
    limit.fixup(text);
    QCOMPARE(text, after);
}

// A book's name takes four Chinese characters, a mood ten: the box tells the limit in its
// tooltip, and a refused key brings a hint under it instead of silence.
void TestByteLimit::typingStopsWithAHint() {
    QWidget window;
    auto* name = new QLineEdit(&window);
    name->setValidator(new GbkByteLimit(8, GbkByteLimit::Longer::Cut, name));
    auto* mood = new QComboBox(&window);
    mood->setEditable(true);
    mood->setValidator(new GbkByteLimit(20, GbkByteLimit::Longer::Kept, mood));
    mood->move(0, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const struct {
        QWidget* box;
        QLineEdit* edit;
        QString fits;
        QString tip;
        QString hint;
    } boxes[] = {
        {name, name, QStringLiteral("我的寒假"), QStringLiteral("最多4个汉字（8个字母）"),
         QStringLiteral("写满了：这里最多只能写4个汉字（8个字母）哦！")},
        {mood, mood->lineEdit(), QStringLiteral("又高兴又难过又兴奋又"),
         QStringLiteral("最多10个汉字（20个字母）"),
         QStringLiteral("写满了：这里最多只能写10个汉字（20个字母）哦！")},
    };
    for (const auto& b : boxes) {
        QCOMPARE(b.box->toolTip(), b.tip);
        b.edit->setFocus();
        b.edit->clear();
        for (const QChar c : b.fits) {
            QTest::sendKeyEvent(QTest::Click, b.edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        QVERIFY(!QToolTip::isVisible());
        QTest::sendKeyEvent(QTest::Click, b.edit, Qt::Key_unknown, QStringLiteral("了"),
                            Qt::NoModifier);
        QCOMPARE(b.edit->text(), b.fits);
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), b.hint);
        QToolTip::hideText();
    }
}

QTEST_MAIN(TestByteLimit)
#include "tst_byte_limit.moc"
