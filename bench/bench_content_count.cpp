// Counting characters while typing into a content box that holds a 1 MB entry (about half a
// million Chinese characters in lines of a sentence): a keystroke with its count, against the
// same keystroke in a box without a counter, a pasted paragraph, and a count of the whole box.

#include "bench_support.h"
#include "content_counter.h"
#include "text.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>

using namespace wendlow;

namespace {

// A box of the main window's size holding the entry, the cursor at its end.
QPlainTextEdit* filledBox(QWidget* window, const QString& content) {
    auto* box = new QPlainTextEdit(window);
    box->setGeometry(8, 8, 504, 392);
    box->setPlainText(content);
    box->moveCursor(QTextCursor::End);
    return box;
}

void typeKey(QPlainTextEdit* box) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(box, &press);
    QCoreApplication::sendEvent(box, &release);
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char** argv) {
    bench::startLikeTheProgram();
    QApplication app(argc, argv);

    const QString line = QStringLiteral("今天我们去公园玩了，天气很好。\n");
    // GBK holds each of these characters in two bytes, and the file a line break in two.
    const int lines = (1 << 20) / static_cast<int>(fromUnicode(line).size() + 1);
    const QString content = line.repeated(lines);

    QWidget window;
    window.resize(1040, 430);
    QPlainTextEdit* plain = filledBox(&window, content);
    QPlainTextEdit* box = filledBox(&window, content);
    box->move(528, 8);
    auto* label = new QLabel(&window);
    label->setGeometry(528, 404, 496, 18);
    auto* counter = new ContentCounter(box, label);
    counter->setGoal(300);
    window.show();
    QCoreApplication::processEvents();
    std::printf("entry: %lld bytes stored, %lld characters; %s\n",
                static_cast<long long>(fromUnicode(content).size() + lines),
                static_cast<long long>(content.size()), qPrintable(label->text()));

    plain->setFocus();
    const double bare = bench::measure("keystroke, no counter", 300, [plain] { typeKey(plain); });
    box->setFocus();
    const double counted = bench::measure("keystroke, counted", 300, [box] { typeKey(box); });
    const QString paragraph = line.repeated(100);
    bench::measure("a pasted paragraph of 100 lines, counted", 30,
                   [box, &paragraph] { box->insertPlainText(paragraph); });
    bench::measure("count of the whole box (refresh)", 20, [counter] { counter->refresh(); });
    std::printf("%s\n", qPrintable(label->text()));
    std::printf("counting adds %.3f ms to a keystroke (%.3f ms against %.3f ms)\n", counted - bare,
                counted, bare);
    return 0;
}
