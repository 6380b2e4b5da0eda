#include "chinese_language.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>

#include <clocale>
#include <cstring>

namespace wendlow {

std::unique_ptr<QApplication> makeChineseApplication(int& argc, char** argv) {
    // Qt reads the system's locale from the environment once, when it is first asked for it.
    const bool hadLcAll = qEnvironmentVariableIsSet("LC_ALL");
    const QByteArray lcAll = qgetenv("LC_ALL");
    qputenv("LC_ALL", "zh_CN.UTF-8");
    auto app = std::make_unique<QApplication>(argc, argv);
    (void)QLocale::system();
    if (hadLcAll) {
        qputenv("LC_ALL", lcAll);
    } else {
        qunsetenv("LC_ALL");
    }
    // QApplication set the C library's locale from the borrowed name; the user's comes back.
    std::setlocale(LC_ALL, "");
    return app;
}

ChineseLanguage::ChineseLanguage() {
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China));
    // qtbase alone holds every text of the widgets the program shows; the catalogue "qt" would
    // pull in those of modules it does not use.
    if (qtTexts_.load(QStringLiteral("qtbase_zh_CN"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        installed_ = QCoreApplication::installTranslator(&qtTexts_);
        // Installed last, asked first; it answers only for the gaps.
        QCoreApplication::installTranslator(&gaps_);
    }
}

ChineseLanguage::~ChineseLanguage() {
    if (installed_) {
        QCoreApplication::removeTranslator(&gaps_);
        QCoreApplication::removeTranslator(&qtTexts_);
    }
}

QString ChineseLanguage::Gaps::translate(const char* context, const char* sourceText,
                                         const char* /*disambiguation*/, int /*n*/) const {
    struct Gap {
        const char* context;
        const char* source;
        const char* chinese;
    };
    static constexpr Gap gaps[] = {
        // The kind of a folder and of the root in the file dialog.
        {"QAbstractFileIconProvider", "Folder", "文件夹"},
        {"QAbstractFileIconProvider", "Drive", "驱动器"},
        // The size of a small file; larger ones are in KiB, MiB...
        {"QLocale", "%n byte(s)", "%n 字节"},
    };
    for (const Gap& gap : gaps) {
        if (std::strcmp(context, gap.context) == 0 && std::strcmp(sourceText, gap.source) == 0) {
            return QString::fromUtf8(gap.chinese);
        }
    }
    return {};
}

} // namespace wendlow
