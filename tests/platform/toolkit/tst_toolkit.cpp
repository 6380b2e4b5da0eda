#include "accessible_names.h"
#include "accessible_roles.h"
#include "colour_picker.h"
#include "dialogs.h"
#include "fatal_report.h"
#include "fixed_window.h"
#include "flat_style.h"
#include "font_dialog.h"
#include "font_dialog_driver.h"
#include "gui_support.h"
#include "message_boxes.h"
#include "picture_button.h"
#include "status_line.h"
#include "toolbar_pictures.h"

#include <QAccessible>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QToolButton>
#include <QWindow>

using namespace wendlow;
using namespace wendlow::test;

namespace {

// A window that counts its created and closing events.
class CountingWindow final : public FixedWindow {
  public:
    explicit CountingWindow(QSize outer = QSize(300, 200), Caption caption = Caption::Normal,
                            bool stayOnTop = false)
        : FixedWindow(QStringLiteral("窗口_测试"), QStringLiteral("测试"), outer, caption,
                      stayOnTop) {
        connect(this, &FixedWindow::closing, this, [this] { ++closingSignals; });
        edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("Text_测试"));
        edit->setGeometry(10, 10, 120, 24);
    }
    void created() override { ++createdCalls; }

    int createdCalls = 0;
    int destroyedCalls = 0;
    int closingSignals = 0;
    QLineEdit* edit = nullptr;

  protected:
    void willBeDestroyed() override { ++destroyedCalls; }
};

// Presses and releases the left button over `target` through its window, as a hand does: the
// release comes once the press has been handled.
void clickThroughWindow(QWidget* target) {
    QWindow* window = target->window()->windowHandle();
    const QPoint at = window->mapFromGlobal(target->mapToGlobal(target->rect().center()));
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    QTest::mouseRelease(window, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
}

bool sameImage(const QImage& a, const QImage& b) {
    return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestToolkit : public QObject {
    Q_OBJECT

  private slots:
    void cleanup();

    void messageBoxAnswers_data();
    void messageBoxAnswers();
    void fatalErrorText_data();
    void fatalErrorText();

    void clientSizeFor_data();
    void clientSizeFor();
    void windowFlags_data();
    void windowFlags();
    void escCloses_data();
    void escCloses();
    void enterPressesTheFocusedButton();
    void loadWindowNonModal();
    void loadWindowModal();
    void loadWindowFromAModalWindow_data();
    void loadWindowFromAModalWindow();
    void destroyWindowAfterHandler();
    void opensCentred();

    void pictureButton();
    void toolbarPictures();

    void colourPickerChooses();
    void colourPickerLostFocus();
    void colourPickerPressOutside_data();
    void colourPickerPressOutside();

    void fontDialogOffersFourStylesForEveryFamily_data();
    void fontDialogOffersFourStylesForEveryFamily();
    void fontDialogStartsWithTheInitialFont();

    void accessibleNames();
    void windowsAndComboBoxesForScreenReaders();
    void colourPickerForScreenReaders();
    void colourWords();
    void pictureButtonAndStatusLineForScreenReaders();

    void flatStyle();
    void flatComboBoxesHaveArrows_data();
    void flatComboBoxesHaveArrows();
};

void TestToolkit::cleanup() {
    qApp->setStyleSheet(QString());
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (w->isVisible()) {
            w->close();
        }
    }
    QTest::qWait(0);
}

void TestToolkit::messageBoxAnswers_data() {
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QString>("press"); // a button's caption, or a key
    QTest::addColumn<int>("answer");

    const QStringList ok{QStringLiteral("确定")};
    const QStringList okCancel{QStringLiteral("确定"), QStringLiteral("取消")};
    const QStringList yesNoCancel{QStringLiteral("是"), QStringLiteral("否"),
                                  QStringLiteral("取消")};
    using B = MessageBoxes;
    QTest::newRow("OK") << int(B::Ok) << ok << QStringLiteral("确定") << int(B::AnsweredOk);
    QTest::newRow("OK, Esc") << int(B::Ok) << ok << QStringLiteral("Esc") << int(B::AnsweredOk);
    QTest::newRow("取消") << int(B::OkCancel) << okCancel << QStringLiteral("取消")
                          << int(B::AnsweredCancel);
    QTest::newRow("OK of two, Enter")
        << int(B::OkCancel) << okCancel << QStringLiteral("Enter") << int(B::AnsweredOk);
    QTest::newRow("是") << int(B::YesNoCancel) << yesNoCancel << QStringLiteral("是")
                        << int(B::AnsweredYes);
    QTest::newRow("否") << int(B::YesNoCancel) << yesNoCancel << QStringLiteral("否")
                        << int(B::AnsweredNo);
    QTest::newRow("取消 of three")
        << int(B::YesNoCancel) << yesNoCancel << QStringLiteral("取消") << int(B::AnsweredCancel);
    QTest::newRow("Esc of three") << int(B::YesNoCancel) << yesNoCancel << QStringLiteral("Esc")
                                  << int(B::AnsweredCancel);
    // Enter takes 否, which loses nothing.
    QTest::newRow("Enter of three")
        << int(B::YesNoCancel) << yesNoCancel << QStringLiteral("Enter") << int(B::AnsweredNo);
}

void TestToolkit::messageBoxAnswers() {
    QFETCH(int, buttons);
    QFETCH(QStringList, captions);
    QFETCH(QString, press);
    QFETCH(int, answer);

    QStringList seen;
    QString title;
    whenReady([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
              [&] {
                  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                  title = box->windowTitle();
                  const QList<QAbstractButton*> shown = box->buttons();
                  QAbstractButton* pressed = nullptr;
                  for (QAbstractButton* button : shown) {
                      seen << button->text();
                      pressed = button->text() == press ? button : pressed;
                  }
                  if (pressed) {
                      pressed->click();
                  } else {
                      QTest::keyClick(box, press == QLatin1String("Esc") ? Qt::Key_Escape
                                                                         : Qt::Key_Return);
                  }
              });
    QtMessageBoxes boxes;
    QCOMPARE(boxes.show(gbk("要这样吗？"), MessageBoxes::Buttons(buttons)), answer);
    QCOMPARE(title, QStringLiteral("信息："));
    seen.sort();
    captions.sort();
    QCOMPARE(seen, captions);
}

void TestToolkit::fatalErrorText_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    QTest::newRow("no code, no message") << 0 << QString() << QStringLiteral("运行时出错!\r\n\r\n");
    QTest::newRow("code and message")
        << 5 << QStringLiteral("数据或数组类型不匹配")
        << QStringLiteral(
               "运行时出错!\r\n\r\n错误代码：5\r\n\r\n错误信息：数据或数组类型不匹配\r\n");
    QTest::newRow("message only") << 0 << QStringLiteral("文件打不开")
                                  << QStringLiteral("运行时出错!\r\n\r\n错误信息：文件打不开\r\n");
    QTest::newRow("code only") << 2 << QString()
                               << QStringLiteral("运行时出错!\r\n\r\n错误代码：2\r\n\r\n");
    QTest::newRow("negative code")
        << -1 << QString() << QStringLiteral("运行时出错!\r\n\r\n错误代码：-1\r\n\r\n");
}

void TestToolkit::fatalErrorText() {
    QFETCH(int, code);
    QFETCH(QString, message);
    QFETCH(QString, text);
    QCOMPARE(wendlow::fatalErrorText(code, fromUnicode(message)), text);
}

void TestToolkit::clientSizeFor_data() {
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<bool>("narrow");
    QTest::addColumn<QSize>("client");
    // The past-entries window's list ends at 398, its calendar at 365 pixels wide.
    QTest::newRow("past entries") << QSize(372, 426) << false << QSize(366, 398);
    QTest::newRow("main") << QSize(525, 611) << false << QSize(519, 583);
    QTest::newRow("narrow caption") << QSize(372, 426) << true << QSize(366, 404);
}

void TestToolkit::clientSizeFor() {
    QFETCH(QSize, outer);
    QFETCH(bool, narrow);
    QFETCH(QSize, client);
    const auto caption = narrow ? FixedWindow::Caption::Narrow : FixedWindow::Caption::Normal;
    QCOMPARE(FixedWindow::clientSizeFor(outer, caption), client);
    CountingWindow window(outer, caption);
    QCOMPARE(window.size(), client);
    // A fixed border: the user cannot resize it.
    QCOMPARE(window.minimumSize(), client);
    QCOMPARE(window.maximumSize(), client);
}

void TestToolkit::windowFlags_data() {
    QTest::addColumn<bool>("stayOnTop");
    QTest::newRow("ordinary") << false;
    QTest::newRow("on top") << true;
}

void TestToolkit::windowFlags() {
    QFETCH(bool, stayOnTop);
    CountingWindow window(QSize(300, 200), FixedWindow::Caption::Normal, stayOnTop);
    const Qt::WindowFlags flags = window.windowFlags();
    // A window of its own in the task bar, not a tool or dialog window.
    QCOMPARE(window.windowType(), Qt::Window);
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::FramelessWindowHint));
    QCOMPARE(flags.testFlag(Qt::WindowStaysOnTopHint), stayOnTop);
}

void TestToolkit::escCloses_data() {
    QTest::addColumn<bool>("fromChild");
    QTest::newRow("window") << false;
    QTest::newRow("line edit") << true;
}

void TestToolkit::escCloses() {
    QFETCH(bool, fromChild);
    QPointer<CountingWindow> window = new CountingWindow;
    loadWindow(window, false);
    QVERIFY(window->isVisible());
    QCOMPARE(window->createdCalls, 1);

    QTest::keyClick(fromChild ? static_cast<QWidget*>(window->edit) : window.data(),
                    Qt::Key_Escape);
    QVERIFY(!window->isVisible());
    QCOMPARE(window->destroyedCalls, 1);
    QCOMPARE(window->closingSignals, 1);
    // A second close before it is gone does not run the closing event again.
    window->close();
    QCOMPARE(window->destroyedCalls, 1);
    QCOMPARE(window->closingSignals, 1);
    QTRY_VERIFY(!window);
}

// Enter presses a focused button of any kind, as Space does; in an edit box it presses nothing.
void TestToolkit::enterPressesTheFocusedButton() {
    QPointer<CountingWindow> window = new CountingWindow;
    auto* push = new QPushButton(QStringLiteral("好了"), window);
    auto* tool = new QToolButton(window);
    int pushes = 0;
    int tools = 0;
    connect(push, &QPushButton::clicked, [&] { ++pushes; });
    connect(tool, &QToolButton::clicked, [&] { ++tools; });
    loadWindow(window, false);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));

    push->setFocus();
    QTest::keyClick(push, Qt::Key_Return);
    QTest::keyClick(push, Qt::Key_Enter);
    tool->setFocusPolicy(Qt::TabFocus);
    tool->setFocus();
    QTest::keyClick(tool, Qt::Key_Return);
    window->edit->setFocus();
    QTest::keyClick(window->edit, Qt::Key_Return);
    QCOMPARE(pushes, 2);
    QCOMPARE(tools, 1);
    QVERIFY(window->isVisible());
    window->close();
    QTRY_VERIFY(!window);
}

void TestToolkit::loadWindowNonModal() {
    QPointer<CountingWindow> window = new CountingWindow;
    loadWindow(window, false);
    QVERIFY(window->isVisible());
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(window->createdCalls, 1);

    window->showMinimized();
    QVERIFY(window->isMinimized());
    loadWindow(window, false);
    QCOMPARE(window->createdCalls, 1);
    QVERIFY(!window->isMinimized());
    QVERIFY(window->isVisible());
    QCOMPARE(window->destroyedCalls, 0);

    window->close();
    QTRY_VERIFY(!window);
}

void TestToolkit::loadWindowModal() {
    CountingWindow* other = new CountingWindow;
    loadWindow(other, false);
    QPointer<CountingWindow> window = new CountingWindow;

    bool answered = false;
    QWidget* modal = nullptr;
    whenReady([&] { return window && window->isVisible(); },
              [&] {
                  answered = true;
                  modal = QApplication::activeModalWidget();
                  window->close();
              });
    loadWindow(window, true);
    // Returned only once the window had closed.
    QVERIFY(answered);
    QCOMPARE(modal, window.data());
    QVERIFY(!window || !window->isVisible());
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(other->isVisible());
    QCOMPARE(other->destroyedCalls, 0);
    other->close();
    QTRY_VERIFY(!window);
}

void TestToolkit::loadWindowFromAModalWindow_data() {
    QTest::addColumn<bool>("closeModalFirst");
    QTest::newRow("closed while the modal window is open") << false;
    QTest::newRow("outlives the modal window") << true;
}

// A window loaded non-modally while a modal window is open takes input: Esc, pressed through the
// window system as the user does, closes it.
void TestToolkit::loadWindowFromAModalWindow() {
    QFETCH(bool, closeModalFirst);
    QPointer<CountingWindow> modal = new CountingWindow;
    QPointer<CountingWindow> opened = new CountingWindow(QSize(200, 150));

    auto escape = [&opened] {
        QTest::keyClick(opened->windowHandle(), Qt::Key_Escape);
        return !opened || !opened->isVisible();
    };
    bool shown = false;
    bool closedInside = false;
    whenReady([&] { return modal && modal->isVisible(); },
              [&] {
                  loadWindow(opened, false);
                  shown = opened->isVisible();
                  if (shown && !closeModalFirst) {
                      closedInside = escape();
                  }
                  modal->close();
              });
    loadWindow(modal, true);

    QVERIFY(shown);
    QTRY_VERIFY(!modal);
    if (closeModalFirst) {
        QVERIFY(opened && opened->isVisible());
        QVERIFY(escape());
    } else {
        QVERIFY(closedInside);
    }
    QTRY_VERIFY(!opened);
}

void TestToolkit::destroyWindowAfterHandler() {
    QPointer<CountingWindow> window = new CountingWindow;
    loadWindow(window, false);
    auto* button = new QPushButton(QStringLiteral("关闭"), window);
    bool visibleInHandler = false;
    int closingInHandler = -1;
    connect(button, &QPushButton::clicked, window, [&] {
        destroyWindow(window);
        visibleInHandler = window->isVisible();
        closingInHandler = window->closingSignals;
    });
    button->show();
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(visibleInHandler);
    QCOMPARE(closingInHandler, 0);
    QVERIFY(window->isVisible());
    QTRY_VERIFY(!window || !window->isVisible());
    if (window) {
        QCOMPARE(window->destroyedCalls, 1);
        QCOMPARE(window->closingSignals, 1);
    }
    QTRY_VERIFY(!window);
}

void TestToolkit::opensCentred() {
    auto* window = new CountingWindow(QSize(372, 426));
    loadWindow(window, false);
    const QRect area = window->screen()->availableGeometry();
    const QRect outer = window->frameGeometry();
    const QPoint offset = outer.center() - area.center();
    // The frame's own size is known only once the window is on screen, so it may shift the
    // window by up to half of it.
    const int slackX = (outer.width() - window->width()) / 2 + 1;
    const int slackY = (outer.height() - window->height()) / 2 + 1;
    QVERIFY2(qAbs(offset.x()) <= slackX && qAbs(offset.y()) <= slackY,
             qPrintable(QStringLiteral("off centre by %1,%2").arg(offset.x()).arg(offset.y())));
    window->close();
}

void TestToolkit::pictureButton() {
    QWidget parent;
    parent.resize(200, 100);
    auto* button = new PictureButton(QStringLiteral("创建"), &parent);
    button->setGeometry(10, 10, 96, 32);
    const QImage* pictures[] = {&button->picture(PictureButton::State::Normal),
                                &button->picture(PictureButton::State::Hover),
                                &button->picture(PictureButton::State::Pressed)};
    for (const QImage* picture : pictures) {
        QCOMPARE(picture->size(), QSize(96, 32));
        QCOMPARE(picture->format(), QImage::Format_RGB888);
    }
    QVERIFY(*pictures[0] != *pictures[1]);
    QVERIFY(*pictures[0] != *pictures[2]);
    QVERIFY(*pictures[1] != *pictures[2]);

    parent.show();
    // A new size redraws them at that size.
    button->resize(120, 40);
    QCOMPARE(button->picture(PictureButton::State::Pressed).size(), QSize(120, 40));

    QSignalSpy clicked(button, &QAbstractButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    // What shows at rest is the normal picture.
    QVERIFY(sameImage(button->grab().toImage(), button->picture(PictureButton::State::Normal)));
}

void TestToolkit::toolbarPictures() {
    QList<QImage> images;
    for (int i = 0; i < kToolbarPictureCount; ++i) {
        const QIcon icon = toolbarPicture(static_cast<ToolbarPicture>(i));
        QVERIFY(!icon.isNull());
        QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
        const QImage image =
            icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.size(), QSize(32, 32));
        int drawn = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                drawn += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
            }
        }
        QVERIFY2(drawn > 32 * 32 / 10, qPrintable(QStringLiteral("picture %1 is empty").arg(i)));
        QVERIFY2(drawn < 32 * 32, qPrintable(QStringLiteral("picture %1 has no outline").arg(i)));
        for (int j = 0; j < images.size(); ++j) {
            QVERIFY2(images[j] != image,
                     qPrintable(QStringLiteral("pictures %1 and %2 are equal").arg(j).arg(i)));
        }
        images << image;
    }
}

void TestToolkit::colourPickerChooses() {
    QWidget window;
    window.resize(200, 100);
    auto* picker = new ColourPicker(&window);
    picker->setGeometry(10, 10, 80, 24);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QSignalSpy chosen(picker, &ColourPicker::colourChosen);
    picker->dropDown();
    auto* popup = picker->findChild<QFrame*>(QStringLiteral("颜色列表"));
    QVERIFY(popup);
    QVERIFY(popup->isVisible());
    const int red = static_cast<int>(ColourPicker::colours().indexOf(QColor(255, 0, 0)));
    QVERIFY(red >= 0);
    auto* swatch = popup->findChild<QToolButton*>(QStringLiteral("色块%1").arg(red));
    QVERIFY(swatch);
    QTest::mouseClick(swatch, Qt::LeftButton);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).value<QColor>(), QColor(255, 0, 0));
    QCOMPARE(picker->colour(), QColor(255, 0, 0));
    QVERIFY(!popup->isVisible());

    // A press on the picker drops the grid down again; every swatch has a colour of the list.
    QTest::mouseClick(picker, Qt::LeftButton);
    QVERIFY(popup->isVisible());
    const int last = static_cast<int>(ColourPicker::colours().size()) - 1;
    QTest::mouseClick(popup->findChild<QToolButton*>(QStringLiteral("色块%1").arg(last)),
                      Qt::LeftButton);
    QCOMPARE(chosen.count(), 2);
    QCOMPARE(picker->colour(), ColourPicker::colours().at(last));
    QVERIFY(!popup->isVisible());
}

void TestToolkit::colourPickerLostFocus() {
    QWidget window;
    window.resize(200, 100);
    auto* picker = new ColourPicker(&window);
    picker->setGeometry(10, 10, 80, 24);
    auto* edit = new QLineEdit(&window);
    edit->setGeometry(10, 50, 120, 24);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QSignalSpy lost(picker, &ColourPicker::lostFocus);
    picker->setFocus(Qt::OtherFocusReason);
    QVERIFY(picker->hasFocus());
    edit->setFocus(Qt::TabFocusReason);
    QVERIFY(edit->hasFocus());
    QCOMPARE(lost.count(), 1);

    // Its own drop-down taking the focus is not leaving the picker.
    picker->setFocus(Qt::OtherFocusReason);
    QVERIFY(picker->hasFocus());
    picker->dropDown();
    auto* popup = picker->findChild<QFrame*>(QStringLiteral("颜色列表"));
    QVERIFY(popup && popup->isVisible());
    QCOMPARE(lost.count(), 1);
    QTest::mouseClick(popup->findChild<QToolButton*>(QStringLiteral("色块0")), Qt::LeftButton);
    QVERIFY(!popup->isVisible());
    QCOMPARE(lost.count(), 1);

    QTRY_VERIFY(picker->hasFocus() || QApplication::focusWidget() == nullptr);
    picker->setFocus(Qt::OtherFocusReason);
    edit->setFocus(Qt::MouseFocusReason);
    QCOMPARE(lost.count(), 2);
}

void TestToolkit::colourPickerPressOutside_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("left");

    QTest::newRow("line edit") << QStringLiteral("edit") << true;
    QTest::newRow("button") << QStringLiteral("button") << true;
    QTest::newRow("label") << QStringLiteral("label") << true;
    QTest::newRow("the picker itself") << QStringLiteral("picker") << false;
}

// A press outside the open grid closes it and reaches what was pressed; the picker is then left,
// except when the press was on the picker itself.
void TestToolkit::colourPickerPressOutside() {
    QFETCH(QString, target);
    QFETCH(bool, left);

    QWidget window;
    window.resize(300, 200);
    auto* picker = new ColourPicker(&window);
    picker->setGeometry(10, 10, 80, 24);
    auto* edit = new QLineEdit(&window);
    edit->setGeometry(10, 150, 120, 24);
    auto* button = new QPushButton(QStringLiteral("按钮"), &window);
    button->setGeometry(150, 150, 80, 24);
    auto* label = new QLabel(QStringLiteral("标签"), &window);
    label->setGeometry(150, 100, 80, 24);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QSignalSpy lost(picker, &ColourPicker::lostFocus);
    QSignalSpy chosen(picker, &ColourPicker::colourChosen);
    QSignalSpy clicked(button, &QPushButton::clicked);
    picker->setFocus(Qt::OtherFocusReason);
    picker->dropDown();
    auto* grid = picker->findChild<QFrame*>(QStringLiteral("颜色列表"));
    QVERIFY(grid && grid->isVisible());
    QCoreApplication::processEvents();

    QWidget* pressed = target == QLatin1String("edit")     ? static_cast<QWidget*>(edit)
                       : target == QLatin1String("button") ? static_cast<QWidget*>(button)
                       : target == QLatin1String("label")  ? static_cast<QWidget*>(label)
                                                           : static_cast<QWidget*>(picker);
    clickThroughWindow(pressed);

    QVERIFY(!grid->isVisible());
    QCOMPARE(chosen.count(), 0);
    QCOMPARE(lost.count() > 0, left);
    // The press was not swallowed.
    QCOMPARE(edit->hasFocus(), pressed == edit);
    QCOMPARE(clicked.count(), pressed == button ? 1 : 0);
    // Nothing more follows once the window system has settled.
    const qsizetype lostThen = lost.count();
    QTest::qWait(50);
    QCOMPARE(lost.count(), lostThen);
    QCOMPARE(picker->hasFocus(), pressed == picker || pressed == label);
}

void TestToolkit::fontDialogOffersFourStylesForEveryFamily_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");

    // The Chinese face has a regular face only; the Latin one has all four.
    for (const char* family : {"WenQuanYi Micro Hei", "DejaVu Sans"}) {
        QTest::addRow("%s 常规", family) << family << QStringLiteral("常规") << false << false;
        QTest::addRow("%s 粗体", family) << family << QStringLiteral("粗体") << true << false;
        QTest::addRow("%s 斜体", family) << family << QStringLiteral("斜体") << false << true;
        QTest::addRow("%s 粗斜体", family) << family << QStringLiteral("粗斜体") << true << true;
    }
}

// Every family offers the four styles, and the one picked is the font chosen.
void TestToolkit::fontDialogOffersFourStylesForEveryFamily() {
    QFETCH(QString, family);
    QFETCH(QString, style);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QVERIFY2(QFontDatabase::families().contains(family), qPrintable(family));

    QStringList offered;
    bool picked = false;
    whenReady([] { return visibleWindow(kFontDialog) != nullptr; },
              [&] {
                  QWidget* dialog = visibleWindow(kFontDialog);
                  auto* families = dialog->findChild<QListWidget*>(QStringLiteral("字体列表"));
                  if (families && clickListLine(families, family)) {
                      offered =
                          listLines(dialog->findChild<QListWidget*>(QStringLiteral("字形列表")));
                  }
                  picked = pickInFontDialog(dialog, {.style = style, .size = QStringLiteral("15")});
                  if (dialog->isVisible()) {
                      dialog->close();
                  }
              });
    const std::optional<QFont> chosen = QtDialogs().chooseFont(nullptr, QFont());
    QVERIFY(picked);
    QCOMPARE(offered, FontDialog::styleNames());
    QVERIFY(chosen);
    QCOMPARE(chosen->family(), family);
    QCOMPARE(chosen->pointSize(), 15);
    QCOMPARE(chosen->bold(), bold);
    QCOMPARE(chosen->italic(), italic);
    QVERIFY(!chosen->strikeOut());
    QVERIFY(!chosen->underline());
}

// The dialog opens on the font given; cancelling it chooses nothing.
void TestToolkit::fontDialogStartsWithTheInitialFont() {
    QFont initial(QStringLiteral("WenQuanYi Micro Hei"), 15);
    initial.setItalic(true);
    initial.setUnderline(true);

    QString family, style, size;
    bool strikeOut = true, underline = false, picked = false;
    whenReady(
        [] { return visibleWindow(kFontDialog) != nullptr; },
        [&] {
            QWidget* dialog = visibleWindow(kFontDialog);
            family =
                dialog->findChild<QListWidget*>(QStringLiteral("字体列表"))->currentItem()->text();
            style =
                dialog->findChild<QListWidget*>(QStringLiteral("字形列表"))->currentItem()->text();
            size = dialog->findChild<QLineEdit*>(QStringLiteral("大小"))->text();
            strikeOut = dialog->findChild<QCheckBox*>(QStringLiteral("删除线"))->isChecked();
            underline = dialog->findChild<QCheckBox*>(QStringLiteral("下划线"))->isChecked();
            picked = pickInFontDialog(
                dialog, {.style = QStringLiteral("粗体"), .strikeOut = true, .accept = false});
        });
    const std::optional<QFont> chosen = QtDialogs().chooseFont(nullptr, initial);
    QVERIFY(picked);
    QCOMPARE(family, QStringLiteral("WenQuanYi Micro Hei"));
    QCOMPARE(style, QStringLiteral("斜体"));
    QCOMPARE(size, QStringLiteral("15"));
    QVERIFY(!strikeOut);
    QVERIFY(underline);
    QVERIFY(!chosen);
}

void TestToolkit::accessibleNames() {
    AccessibleNames filter;
    qApp->installEventFilter(&filter);

    // A window with named controls, one of them inside a group, and a control without a name.
    QPointer<CountingWindow> window = new CountingWindow;
    auto* group = new QGroupBox(window);
    group->setObjectName(QStringLiteral("分组框1"));
    auto* inner = new QLabel(group);
    inner->setObjectName(QStringLiteral("标签1"));
    auto* unnamed = new QLabel(window);
    loadWindow(window, false);

    QCOMPARE(window->accessibleDescription(), QStringLiteral("窗口_测试"));
    QCOMPARE(window->edit->accessibleDescription(), QStringLiteral("Text_测试"));
    QCOMPARE(group->accessibleDescription(), QStringLiteral("分组框1"));
    QCOMPARE(inner->accessibleDescription(), QStringLiteral("标签1"));
    QVERIFY(unnamed->accessibleDescription().isEmpty());

    // A control named after its window was first shown is described when the window shows again.
    auto* later = new QLabel(window);
    later->setObjectName(QStringLiteral("标签_后来"));
    window->hide();
    window->show();
    QCOMPARE(later->accessibleDescription(), QStringLiteral("标签_后来"));
    qApp->removeEventFilter(&filter);
}

void TestToolkit::flatStyle() {
    const QColor frame(123, 158, 189);
    QWidget window;
    window.resize(300, 100);
    auto* before = new QLineEdit(&window);
    before->setGeometry(10, 10, 120, 24);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    applyFlatStyle(*qApp, 1);
    const QString sheet = qApp->styleSheet();
    QVERIFY(sheet.contains(QStringLiteral("rgb(123,158,189)")));
    applyFlatStyle(*qApp, 1);
    QCOMPARE(qApp->styleSheet(), sheet);

    auto* after = new QLineEdit(&window);
    after->setGeometry(10, 50, 120, 24);
    after->show();
    // Both the edit that was there and the one made later are framed in the scheme's colour.
    for (QLineEdit* edit : {before, after}) {
        const QImage image = edit->grab().toImage();
        QCOMPARE(image.pixelColor(0, image.height() / 2), frame);
        QCOMPARE(image.pixelColor(image.width() / 2, 0), frame);
        QCOMPARE(image.pixelColor(image.width() - 1, image.height() / 2), frame);
    }
}

void TestToolkit::flatComboBoxesHaveArrows_data() {
    QTest::addColumn<bool>("editable");
    QTest::newRow("drop-down list") << false;
    QTest::newRow("editable") << true;
}

// The flat frame leaves the drop-down part of a combo box white; an arrow must show there.
void TestToolkit::flatComboBoxesHaveArrows() {
    QFETCH(bool, editable);
    applyFlatStyle(*qApp, 1);
    QWidget window;
    window.resize(200, 60);
    auto* combo = new QComboBox(&window);
    combo->setEditable(editable);
    combo->addItems({QStringLiteral("开心"), QStringLiteral("不错")});
    // The size of the mood box of the main window.
    combo->setGeometry(10, 10, 88, 20);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = editable;
    const QRect arrowArea = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                           QStyle::SC_ComboBoxArrow, combo);
    QVERIFY(!arrowArea.isEmpty());
    const QImage image = combo->grab().toImage();
    const QColor arrow(60, 90, 120);
    int arrowPixels = 0;
    int lowest = -1;
    int widest = 0;
    for (int y = arrowArea.top(); y <= arrowArea.bottom(); ++y) {
        int row = 0;
        for (int x = arrowArea.left(); x <= arrowArea.right(); ++x) {
            row += image.pixelColor(x, y) == arrow ? 1 : 0;
        }
        arrowPixels += row;
        widest = qMax(widest, row);
        lowest = row > 0 ? y : lowest;
    }
    // A triangle pointing down: wide at the top, one pixel at its tip.
    QVERIFY2(arrowPixels >= 20, qPrintable(QString::number(arrowPixels)));
    QVERIFY(widest >= 7);
    int tip = 0;
    for (int x = arrowArea.left(); x <= arrowArea.right(); ++x) {
        tip += image.pixelColor(x, lowest) == arrow ? 1 : 0;
    }
    QCOMPARE(tip, 1);
}

// A fixed window is read as a frame, or a dialog while modal; an editable combo box by its
// label, with its text as the value (Qt's own names it by its text).
void TestToolkit::windowsAndComboBoxesForScreenReaders() {
    installAccessibleInterfaces();
    QPointer<CountingWindow> window = new CountingWindow;
    auto* mood = new QComboBox(window);
    mood->setEditable(true);
    mood->addItems({QStringLiteral("开心"), QStringLiteral("难过")});
    auto* label = new QLabel(QStringLiteral("心情"), window);
    label->setBuddy(mood);
    auto* weather = new QComboBox(window);
    weather->setEditable(true);
    weather->addItem(QStringLiteral("晴朗"));
    weather->setAccessibleName(QStringLiteral("天气"));
    loadWindow(window, false);

    QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(window);
    QVERIFY(frame);
    QCOMPARE(frame->role(), QAccessible::Window);
    window->setWindowModality(Qt::ApplicationModal);
    QCOMPARE(frame->role(), QAccessible::Dialog);

    QAccessibleInterface* moodBox = QAccessible::queryAccessibleInterface(mood);
    QCOMPARE(moodBox->role(), QAccessible::ComboBox);
    QCOMPARE(moodBox->text(QAccessible::Name), QStringLiteral("心情"));
    QCOMPARE(moodBox->text(QAccessible::Value), QStringLiteral("开心"));
    mood->setCurrentIndex(1);
    QCOMPARE(moodBox->text(QAccessible::Value), QStringLiteral("难过"));
    QCOMPARE(QAccessible::queryAccessibleInterface(weather)->text(QAccessible::Name),
             QStringLiteral("天气"));
    // Their edit lines, which hold the keyboard, say the same.
    QCOMPARE(QAccessible::queryAccessibleInterface(mood->lineEdit())->text(QAccessible::Name),
             QStringLiteral("心情"));
    QCOMPARE(QAccessible::queryAccessibleInterface(weather->lineEdit())->text(QAccessible::Name),
             QStringLiteral("天气"));
    window->close();
    QTRY_VERIFY(!window);
}

void TestToolkit::colourPickerForScreenReaders() {
    installAccessibleInterfaces();
    QWidget window;
    window.resize(200, 100);
    auto* picker = new ColourPicker(&window);
    picker->setGeometry(10, 10, 80, 24);
    picker->setAccessibleName(QStringLiteral("字体颜色"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(picker);
    QVERIFY(read);
    QCOMPARE(read->role(), QAccessible::ButtonDropDown);
    QCOMPARE(read->text(QAccessible::Name), QStringLiteral("字体颜色"));
    QCOMPARE(read->text(QAccessible::Value), QStringLiteral("黑色"));
    QVERIFY(read->state().hasPopup && read->state().collapsed && !read->state().expanded);

    // Pressing it drops the grid down, as a click does; the swatches are named by their colour.
    QAccessibleActionInterface* actions = read->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(picker->isDroppedDown());
    QVERIFY(read->state().expanded);
    const int red = static_cast<int>(ColourPicker::colours().indexOf(QColor(255, 0, 0)));
    auto* swatch = picker->findChild<QToolButton*>(QStringLiteral("色块%1").arg(red));
    QVERIFY(swatch);
    QAccessibleInterface* swatchRead = QAccessible::queryAccessibleInterface(swatch);
    QCOMPARE(swatchRead->text(QAccessible::Name), QStringLiteral("红色"));
    swatchRead->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(picker->colour(), QColor(255, 0, 0));
    QCOMPARE(read->text(QAccessible::Value), QStringLiteral("红色"));
    QVERIFY(!read->state().expanded);
}

void TestToolkit::colourWords() {
    // Every colour of the grid has a word of its own.
    QSet<QString> words;
    for (const QColor& colour : ColourPicker::colours()) {
        const QString word = ColourPicker::colourWord(colour);
        QVERIFY2(word.endsWith(u'色') && !words.contains(word), qPrintable(word));
        words.insert(word);
    }
    const std::pair<QColor, QString> cases[] = {
        {QColor(255, 255, 0), QStringLiteral("黄色")},
        {QColor(255, 255, 255), QStringLiteral("白色")},
        {QColor(0, 0, 0), QStringLiteral("黑色")},
        // Colours of the colour dialog are told by their number.
        {QColor(1, 2, 3), QStringLiteral("#010203")},
        {QColor(171, 205, 239), QStringLiteral("#ABCDEF")},
        {QColor(255, 255, 1), QStringLiteral("#FFFF01")},
    };
    for (const auto& [colour, word] : cases) {
        QCOMPARE(ColourPicker::colourWord(colour), word);
    }
}

void TestToolkit::pictureButtonAndStatusLineForScreenReaders() {
    installAccessibleInterfaces();
    QWidget window;
    window.resize(300, 100);
    auto* button = new PictureButton(QStringLiteral("日记开篇"), &window);
    button->setGeometry(10, 10, 96, 32);
    auto* named = new PictureButton(QStringLiteral("开始"), &window);
    named->setGeometry(110, 10, 96, 32);
    named->setAccessibleName(QStringLiteral("开始写日记"));
    auto* status = new StatusLine(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const std::pair<PictureButton*, QString> buttons[] = {{button, QStringLiteral("日记开篇")},
                                                          {named, QStringLiteral("开始写日记")}};
    for (const auto& [picture, name] : buttons) {
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(picture);
        QCOMPARE(read->role(), QAccessible::Button);
        QCOMPARE(read->text(QAccessible::Name), name);
        QVERIFY(read->state().focusable);
        QSignalSpy clicked(picture, &QAbstractButton::clicked);
        read->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicked.count(), 1);
        // A disabled button is not pressed.
        picture->setEnabled(false);
        read->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicked.count(), 1);
        QVERIFY(read->state().disabled);
    }

    QAccessibleInterface* line = QAccessible::queryAccessibleInterface(status);
    QCOMPARE(line->role(), QAccessible::StatusBar);
    QCOMPARE(line->text(QAccessible::Name), QString());
    status->announce(QStringLiteral("《堆雪人》已保存"));
    QCOMPARE(line->text(QAccessible::Name), QStringLiteral("《堆雪人》已保存"));
    // Heard, not seen.
    QVERIFY(status->isVisible());
    QCOMPARE(status->size(), QSize(0, 0));
}

QTEST_MAIN(TestToolkit)
#include "tst_toolkit.moc"
