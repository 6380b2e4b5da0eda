// Where the windows stand on a small screen (1024×768, as many school computers have): all of
// each window on the screen, the past-entries window beside the main window (which moves over
// to make room) when it opens and where the pupil put it afterwards.

#include "main_window.h"
#include "past_entries_window.h"
#include "program_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryFile>
#include <QTest>
#include <QToolButton>

using namespace wendlow;
using namespace wendlow::test;

namespace {

QRect area() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

void save(ProgramFixture& f, const QString& title) {
    f.main().titleEdit()->setText(title);
    f.main().contentEdit()->setPlainText(QStringLiteral("内容"));
    auto* button = f.main().findChild<QToolButton*>(QStringLiteral("保存文件"));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class TestWindowPlaces : public QObject {
    Q_OBJECT

  private slots:
    void startWindowsStandOnTheScreen();
    void pastEntriesStaysWhereItWasPut();
};

void TestWindowPlaces::startWindowsStandOnTheScreen() {
    QCOMPARE(area().size(), QSize(1024, 768));
    ProgramFixture f;
    QVERIFY(f.start({.entries = {"A"}}));
    PastEntriesWindow* past = f.pastEntries();
    QVERIFY(past);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            QVERIFY2(area().contains(outerGeometry(window)), qPrintable(window->objectName()));
        }
    }
    // No room to the right of the centred main window, nor to its left, but room for both
    // side by side: the main window moves over, and neither covers the other.
    const QRect main = outerGeometry(&f.main());
    QVERIFY(!outerGeometry(past).intersects(main));
    QCOMPARE(past->pos(), QPoint(main.right() + 1 + 11, main.top()));
    QVERIFY(main.left() > area().left());
}

void TestWindowPlaces::pastEntriesStaysWhereItWasPut() {
    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true, .entries = {"A"}}));
    // Opened anew with room on the right: it stands there, 11 pixels from the main window.
    f.main().move(10, 40);
    f.pastEntries()->close();
    QTRY_VERIFY(!f.pastEntries());
    f.app().openWindow(WindowKind::PastEntries, WindowMode::NonModal);
    PastEntriesWindow* past = f.pastEntries();
    QVERIFY(past && past->isVisible());
    QCOMPARE(past->pos(), QPoint(f.main().frameGeometry().right() + 1 + 11, 40));

    // Moved by the pupil, it stays where it was put through saves and deletions.
    past->move(300, 120);
    save(f, QStringLiteral("B"));
    QCOMPARE(f.storedTitles(gbk("开心假期")),
             (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    QCOMPARE(past->pos(), QPoint(300, 120));
}

int main(int argc, char** argv) {
    // A screen of 1024×768 instead of the offscreen platform's default.
    QTemporaryFile screens;
    if (!screens.open() ||
        screens.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1024,)"
                      R"( "height": 768, "dpi": 96, "dpr": 1}]})") < 0) {
        return 1;
    }
    screens.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens.fileName()));
    QApplication app(argc, argv);
    TestWindowPlaces test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_places.moc"
