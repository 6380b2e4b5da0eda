// What a screen reader finds in the windows open at start: every control a pupil can act on
// has a name of its own (not its id, not its group box's title), and the windows are frames.

#include "accessible_roles.h"
#include "program_fixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace wendlow;
using namespace wendlow::test;

Q_DECLARE_METATYPE(wendlow::WindowKind)

namespace {

bool actionable(const QWidget* widget) {
    return widget->isVisible() && widget->isEnabled() &&
           (qobject_cast<const QAbstractButton*>(widget) ||
            qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
            qobject_cast<const QPlainTextEdit*>(widget) ||
            qobject_cast<const QAbstractItemView*>(widget));
}

// The controls of `window` a screen reader cannot name: "id (what it reads)".
QStringList unnamed(QWidget* window) {
    QStringList found;
    const auto children = window->findChildren<QWidget*>();
    for (QWidget* child : children) {
        // A combo box's own line edit speaks as the combo box; the calendar's inner view is read
        // through the calendar.
        if (!actionable(child) || qobject_cast<QComboBox*>(child->parentWidget()) ||
            child->objectName().startsWith(QLatin1String("qt_"))) {
            continue;
        }
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(child);
        const QString name = read ? read->text(QAccessible::Name) : QString();
        const auto* group = qobject_cast<QGroupBox*>(child->parentWidget());
        // A toolbar button's id is its caption, which is a name a person reads.
        const auto* button = qobject_cast<QAbstractButton*>(child);
        const bool idIsCaption = button && button->text() == child->objectName();
        if (name.trimmed().isEmpty() || (name == child->objectName() && !idIsCaption) ||
            (group && name == group->title())) {
            found << child->objectName() + QStringLiteral(" (") + name + QLatin1Char(')');
        }
    }
    return found;
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { installAccessibleInterfaces(); }
    void windowsAtStartNameEveryControl();
    void everyWindowNamesEveryControl_data();
    void everyWindowNamesEveryControl();
};

void TestAccessibility::windowsAtStartNameEveryControl() {
    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true, .entries = {"堆雪人"}}));
    for (QWidget* window :
         {static_cast<QWidget*>(&f.main()), static_cast<QWidget*>(f.pastEntries())}) {
        QVERIFY(window);
        QCOMPARE(QAccessible::queryAccessibleInterface(window)->role(), QAccessible::Window);
        QVERIFY2(unnamed(window).isEmpty(), qPrintable(unnamed(window).join(QStringLiteral(", "))));
    }
    QCOMPARE(QAccessible::queryAccessibleInterface(f.main().moodCombo())->text(QAccessible::Name),
             QStringLiteral("心情"));
}

void TestAccessibility::everyWindowNamesEveryControl_data() {
    QTest::addColumn<WindowKind>("kind");
    QTest::newRow("welcome") << WindowKind::Welcome;
    QTest::newRow("open book") << WindowKind::OpenBook;
    QTest::newRow("new book") << WindowKind::NewBook;
    QTest::newRow("book information") << WindowKind::BookInfo;
    QTest::newRow("export and import") << WindowKind::ExportImport;
    QTest::newRow("send mail") << WindowKind::SendMail;
    QTest::newRow("version check") << WindowKind::VersionCheck;
    QTest::newRow("holiday review") << WindowKind::HolidayReview;
}

void TestAccessibility::everyWindowNamesEveryControl() {
    QFETCH(WindowKind, kind);
    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true, .entries = {"堆雪人"}}));
    // The version check asks nobody: a closed port.
    f.app().network().versionUrl = QStringLiteral("http://127.0.0.1:9/version.txt");
    f.app().openWindow(kind, WindowMode::NonModal);
    QWidget* window = f.app().window(kind);
    QVERIFY(window);
    QCOMPARE(QAccessible::queryAccessibleInterface(window)->role(), QAccessible::Window);
    QVERIFY2(unnamed(window).isEmpty(), qPrintable(unnamed(window).join(QStringLiteral(", "))));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
