#include "book_names.h"

#include <QStringList>

#include <algorithm>

namespace wendlow {

bool isSafeBookName(const Text& name) {
    if (name.isEmpty() || !isWholeText(name)) {
        return false;
    }
    const QString folder = toUnicode(name);
    if (folder == QLatin1String(".") || folder == QLatin1String("..")) {
        return false;
    }
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    for (const QChar c : folder) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || forbidden.contains(c)) {
            return false;
        }
    }
    const auto isEdge = [](QChar c) { return c.isSpace() || c == QLatin1Char('.'); };
    if (isEdge(folder.front()) || isEdge(folder.back())) {
        return false;
    }
    // Device names are reserved on Windows with any extension; the settings folder is ours.
    const QString stem = folder.section(QLatin1Char('.'), 0, 0).toUpper();
    static const QStringList reserved = {
        QStringLiteral("CON"),  QStringLiteral("PRN"),  QStringLiteral("AUX"),
        QStringLiteral("NUL"),  QStringLiteral("COM1"), QStringLiteral("COM2"),
        QStringLiteral("COM3"), QStringLiteral("COM4"), QStringLiteral("COM5"),
        QStringLiteral("COM6"), QStringLiteral("COM7"), QStringLiteral("COM8"),
        QStringLiteral("COM9"), QStringLiteral("LPT1"), QStringLiteral("LPT2"),
        QStringLiteral("LPT3"), QStringLiteral("LPT4"), QStringLiteral("LPT5"),
        QStringLiteral("LPT6"), QStringLiteral("LPT7"), QStringLiteral("LPT8"),
        QStringLiteral("LPT9")};
    if (reserved.contains(stem.trimmed())) {
        return false;
    }
    return folder.compare(QLatin1String("DATEINI"), Qt::CaseInsensitive) != 0;
}

Text unsafeBookNameMessage() {
    return gbk("这个名字不能用作日记本的名字：名字里不能有 / \\ : * ? \" < > | 这些符号，"
               "不能用空格或点开头、结尾，也不能是系统保留的名字（如 CON、NUL）。请换一个名字吧！");
}

bool fitsNameLimit(const Text& name) {
    return name.size() <= kMaxNameBytes;
}

Text nameTooLongMessage() {
    return gbk("日记本名称和可爱小主人最多只能写8个字节（4个汉字）哦！请改短一些吧！");
}

Text storedName(const QString& typed) {
    return fromUnicode(typed.normalized(QString::NormalizationForm_C));
}

Text storedName(const Text& name) {
    // Bytes that are not whole characters would not come back as they were.
    return isWholeText(name) ? storedName(toUnicode(name)) : name;
}

bool hasInvisibleCharacters(const Text& name) {
    const QList<uint> characters = toUnicode(name).toUcs4();
    return std::any_of(characters.begin(), characters.end(), [](uint c) {
        // Zero-width space, joiners and direction marks, the word joiner and invisible
        // operators, the byte order mark, the soft hyphen, embeddings and overrides, isolates
        // and the Arabic letter mark are all format characters; the combining grapheme joiner
        // and the Hangul fillers show as nothing without being one.
        return QChar::category(c) == QChar::Other_Format || c == 0x034F || c == 0x115F ||
               c == 0x1160 || c == 0x3164 || c == 0xFFA0 || c == 0x00AD || c == 0x061C ||
               (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
               (c >= 0x2060 && c <= 0x2069) || c == 0xFEFF;
    });
}

Text invisibleCharactersMessage() {
    return gbk("日记本名称或可爱小主人里有看不见的字符，请重新输入。");
}

QString bookFolderName(const Text& name) {
    return toUnicode(name);
}

} // namespace wendlow
