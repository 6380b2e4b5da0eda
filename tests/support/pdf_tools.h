#pragma once

// Looks into PDF files with poppler's tools, as a reader's program would.

#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <vector>

namespace wendlow::test {

// The standard output of a tool; empty when it did not run or failed.
inline QByteArray toolOutput(const QString& program, const QStringList& arguments) {
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0) {
        return {};
    }
    return tool.readAllStandardOutput();
}

// The text of every page, in reading order.
inline QStringList pdfPages(const QString& path) {
    const QString text =
        QString::fromUtf8(toolOutput(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}));
    QStringList pages = text.split(QLatin1Char('\f'));
    // pdftotext ends the last page with a form feed too.
    if (!pages.isEmpty() && pages.constLast().trimmed().isEmpty()) {
        pages.removeLast();
    }
    return pages;
}

struct PdfFont {
    QString name;
    bool embedded = false;
    bool unicode = false; // has a map back to the characters, so text can be copied out
};

// The fonts pdffonts lists.
inline std::vector<PdfFont> pdfFonts(const QString& path) {
    const QStringList lines =
        QString::fromUtf8(toolOutput(QStringLiteral("pdffonts"), {path})).split(QLatin1Char('\n'));
    std::vector<PdfFont> fonts;
    // Two header lines; then name, type (may hold blanks), encoding, emb, sub, uni, object ID.
    static const QRegularExpression row(
        QStringLiteral(R"re(^(\S+)\s+.*\s(yes|no)\s+(yes|no)\s+(yes|no)\s+\d+\s+\d+\s*$)re"));
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QRegularExpressionMatch m = row.match(lines[i]);
        if (m.hasMatch()) {
            fonts.push_back({m.captured(1), m.captured(2) == QStringLiteral("yes"),
                             m.captured(4) == QStringLiteral("yes")});
        }
    }
    return fonts;
}

// Where every word stands on its page, in points; one list per page.
struct PdfWord {
    QString text;
    QRectF box;
};
struct PdfPageWords {
    QSizeF size;
    std::vector<PdfWord> words;
};
inline std::vector<PdfPageWords> pdfWords(const QString& path) {
    const QString html = QString::fromUtf8(toolOutput(
        QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")}));
    static const QRegularExpression item(QStringLiteral(
        R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<PdfPageWords> pages;
    for (const QRegularExpressionMatch& m : item.globalMatch(html)) {
        if (!m.captured(1).isEmpty()) {
            pages.push_back({QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()), {}});
        } else if (!pages.empty()) {
            pages.back().words.push_back(
                {m.captured(7),
                 QRectF(QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()),
                        QPointF(m.captured(5).toDouble(), m.captured(6).toDouble()))});
        }
    }
    return pages;
}

// The first of `parts` that `text` does not hold after the one before it; empty when it holds
// them all in this order.
inline QString firstMissingInOrder(const QString& text, const QStringList& parts) {
    qsizetype from = 0;
    for (const QString& part : parts) {
        const qsizetype at = text.indexOf(part, from);
        if (at < 0) {
            return part;
        }
        from = at + part.size();
    }
    return {};
}

} // namespace wendlow::test
