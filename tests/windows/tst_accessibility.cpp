// What a screen reader finds in the windows open at start: every control a pupil can act on
// has a name of its own (not its id, not its group box's title), and the windows are frames.

#include "accessible_roles.h"
#include "lunar_calendar.h"
#include "program_fixture.h"
#include "status_line.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include <functional>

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

// The buttons of `window` (tool buttons aside) without a key said in their tooltip: "id".
QStringList withoutKeys(QWidget* window) {
    QStringList found;
    const auto buttons = window->findChildren<QAbstractButton*>();
    for (QAbstractButton* button : buttons) {
        if (!button->isVisible() || qobject_cast<QToolButton*>(button)) {
            continue;
        }
        const QString keys = button->shortcut().toString(QKeySequence::NativeText);
        if (keys.isEmpty() || !button->toolTip().contains(keys)) {
            found << button->objectName();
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
    void pastEntriesListSaysWhatItHolds();
    void mainWindowSaysTheSaveResult();
};

void TestAccessibility::windowsAtStartNameEveryControl() {
    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true, .entries = {"堆雪人"}}));
    for (QWidget* window :
         {static_cast<QWidget*>(&f.main()), static_cast<QWidget*>(f.pastEntries())}) {
        QVERIFY(window);
        QCOMPARE(QAccessible::queryAccessibleInterface(window)->role(), QAccessible::Window);
        QVERIFY2(unnamed(window).isEmpty(), qPrintable(unnamed(window).join(QStringLiteral(", "))));
        QVERIFY2(withoutKeys(window).isEmpty(),
                 qPrintable(withoutKeys(window).join(QStringLiteral(", "))));
    }
    // The keys press the buttons: Alt+1 is the main window's first, "欢迎窗口".
    auto* welcome = f.main().findChild<QAbstractButton*>(QStringLiteral("按钮4"));
    QVERIFY(welcome);
    QCOMPARE(welcome->shortcut(), QKeySequence(QStringLiteral("Alt+1")));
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
    QVERIFY2(withoutKeys(window).isEmpty(),
             qPrintable(withoutKeys(window).join(QStringLiteral(", "))));
}

// A day or a search narrows the list while the focus stays in the calendar or the search box;
// the list's name, which a screen reader reads out when it changes, says what is left.
void TestAccessibility::pastEntriesListSaysWhatItHolds() {
    ProgramFixture f;
    // Every entry of the fixture is written on 2010-02-01.
    QVERIFY(f.start({.welcomeHidden = true, .entries = {"堆雪人", "打雪仗", "吃西瓜"}}));
    PastEntriesWindow* window = f.pastEntries();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(
        window->findChild<QListView*>(QStringLiteral("列表框1")));
    auto* calendar = window->findChild<LunarCalendar*>();
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("往事列表"));

    const auto day = [calendar] { calendar->clickDay(QDate(2010, 2, 1)); };
    const auto search = [window](const char* text) {
        return [window, text] { window->searchBox()->setText(QString::fromUtf8(text)); };
    };
    const std::pair<std::function<void()>, QString> steps[] = {
        {day, QStringLiteral("往事列表，2月1日的日记，3篇")},
        {search("雪"), QStringLiteral("往事列表，2月1日含“雪”的日记，2篇")},
        // The day clicked again is no longer chosen.
        {day, QStringLiteral("往事列表，含“雪”的日记，2篇")},
        // What is typed is not taken for a place of the count.
        {search("%2"), QStringLiteral("往事列表，含“%2”的日记，0篇")},
        {search(""), QStringLiteral("往事列表")},
    };
    for (const auto& [step, name] : steps) {
        step();
        QCOMPARE(list->text(QAccessible::Name), name);
    }
}

void TestAccessibility::mainWindowSaysTheSaveResult() {
    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true}));
    MainWindow& main = f.main();
    auto* status = main.findChild<StatusLine*>();
    QVERIFY(status);
    QAccessibleInterface* line = QAccessible::queryAccessibleInterface(status);
    QCOMPARE(line->role(), QAccessible::StatusBar);
    QCOMPARE(line->text(QAccessible::Name), QString());

    const std::pair<QString, QString> saves[] = {
        {QStringLiteral("堆雪人"), QStringLiteral("《堆雪人》已保存")},
        {QString(), QStringLiteral("日记已保存")},
    };
    for (const auto& [title, said] : saves) {
        main.findChild<QLineEdit*>(QStringLiteral("Text_标题"))->setText(title);
        main.findChild<QPlainTextEdit*>(QStringLiteral("Text_内容"))
            ->setPlainText(QStringLiteral("下雪了"));
        QTest::mouseClick(main.findChild<QToolButton*>(QStringLiteral("保存文件")), Qt::LeftButton);
        QCOMPARE(line->text(QAccessible::Name), said);
    }

    // A save that fails says nothing new.
    status->clear();
    main.findChild<QLineEdit*>(QStringLiteral("Text_标题"))->setText(QStringLiteral("不行"));
    main.findChild<QPlainTextEdit*>(QStringLiteral("Text_内容"))->setPlainText(QStringLiteral("x"));
    QVERIFY(QFile::remove(f.path(QStringLiteral("开心假期/Diary.edb"))));
    QVERIFY(QDir().mkdir(f.path(QStringLiteral("开心假期/Diary.edb"))));
    QTest::mouseClick(main.findChild<QToolButton*>(QStringLiteral("保存文件")), Qt::LeftButton);
    QCOMPARE(line->text(QAccessible::Name), QString());
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
