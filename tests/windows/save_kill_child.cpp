// One run of the program on a data folder: it types an entry, keeps its draft, presses
// "保存文件" and, once the entry is stored and the message about it is up, says "BOX" and waits
// for the kill that tst_save_kills sends it there.

#include "program_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include <cstdio>
#include <unistd.h>

using namespace wendlow;
using namespace wendlow::test;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: save_kill_child <data folder> <title>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qtApp(argc, argv);
    ProgramFixture f(QString::fromLocal8Bit(argv[1]));
    if (!f.start({.welcomeHidden = true})) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    f.boxes.whileShown = [](const Text& text) {
        if (text == gbk("恭喜你！写完了一篇日记！")) {
            std::puts("BOX");
            std::fflush(stdout);
            for (;;) {
                pause();
            }
        }
    };
    f.main().titleEdit()->setText(QString::fromLocal8Bit(argv[2]));
    f.main().contentEdit()->setPlainText(QStringLiteral("写完了，正在保存。"));
    // The draft is on disk before the save, as it is a second after typing.
    f.app().keepDraft();
    auto* save = f.main().findChild<QToolButton*>(QStringLiteral("保存文件"));
    if (!save) {
        return 1;
    }
    save->click();
    std::fprintf(stderr, "the message never came\n");
    return 1;
}
