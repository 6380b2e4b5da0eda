#include "greeting_label.h"

#include "greetings.h"

#include <QFontInfo>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace wendlow {

namespace {

const QString kEllipsis = QStringLiteral("…");

qsizetype characters(const QString& name) {
    return name.size() -
           std::count_if(name.begin(), name.end(), [](QChar c) { return c.isLowSurrogate(); });
}

// The first `count` characters of a name, a surrogate pair counting as one, then "…".
QString shortened(const QString& name, qsizetype count) {
    qsizetype end = 0;
    for (qsizetype seen = 0; seen < count && end < name.size(); ++seen) {
        end += name.at(end).isHighSurrogate() && end + 1 < name.size() ? 2 : 1;
    }
    return name.left(end) + kEllipsis;
}

} // namespace

GreetingLabel::GreetingLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    // A face one pixel smaller than the window's keeps a four-character book name whole in the
    // label's 360 pixels; longer names are still shortened.
    QFont smaller = font();
    smaller.setPixelSize(std::max(QFontInfo(smaller).pixelSize() - 1, 10));
    setFont(smaller);
}

QString GreetingLabel::fitted(const Text& word, const Greeted& greeted, int width) const {
    const QFontMetrics metrics = fontMetrics();
    const QString greeting = toUnicode(word);
    const QString before = toUnicode(gbk("！你在<《"));
    const QString after = toUnicode(gbk("》日记本中写了") + greeted.entryCount + gbk("篇日记啦！"));
    const auto join = [&](const QString& owner, const QString& book) {
        return greeting + owner + before + book + after;
    };
    const auto fits = [&](const QString& text) { return metrics.horizontalAdvance(text) <= width; };

    const QString owner = toUnicode(greeted.owner);
    const QString book = toUnicode(greeted.book);
    QString whole = join(owner, book);
    if (fits(whole)) {
        return whole;
    }
    for (qsizetype kept = characters(book) - 1; kept >= 0; --kept) {
        QString text = join(owner, shortened(book, kept));
        if (fits(text)) {
            return text;
        }
    }
    for (qsizetype kept = characters(owner) - 1; kept >= 0; --kept) {
        QString text = join(shortened(owner, kept), kEllipsis);
        if (fits(text)) {
            return text;
        }
    }
    return join(kEllipsis, kEllipsis);
}

void GreetingLabel::showGreeting(const Text& word, const Greeted& greeted) {
    const QString whole = toUnicode(pastEntriesGreetingText(word, greeted));
    const QString fit = fitted(word, greeted, contentsRect().width());
    const QString shortened = fit == whole ? QString() : fit;
    if (shortened != shown_) {
        shown_ = shortened;
        update();
    }
    setText(whole);
    const QString tip = shown_.isEmpty() ? QString() : whole;
    if (toolTip() != tip) {
        setToolTip(tip);
    }
}

void GreetingLabel::paintEvent(QPaintEvent* event) {
    if (shown_.isEmpty()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(),
                          static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment())),
                          palette(), isEnabled(), shown_, foregroundRole());
}

} // namespace wendlow
