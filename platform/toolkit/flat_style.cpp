#include "flat_style.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>

// The toolkit's pictures live in a static library, so they are registered by hand, once.
static void registerToolkitPictures() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(toolkit);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace wendlow {

namespace {

QString schemeColour(int scheme) {
    switch (scheme) {
    case 2:
        return QStringLiteral("rgb(128,128,128)");
    case 3:
        return QStringLiteral("rgb(0,0,0)");
    default:
        return QStringLiteral("rgb(123,158,189)");
    }
}

// Two small chevrons, pointing along the toolbar.
QIcon overflowArrow(bool horizontal) {
    QPixmap pixmap(horizontal ? QSize(10, 16) : QSize(16, 10));
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1.3));
    if (!horizontal) {
        p.translate(16, 0);
        p.rotate(90);
    }
    for (const qreal x : {1.5, 5.5}) {
        p.drawLine(QPointF(x, 5), QPointF(x + 3, 8));
        p.drawLine(QPointF(x + 3, 8), QPointF(x, 11));
    }
    p.end();
    return QIcon(pixmap);
}

class ProgramStyle final : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override {
        switch (icon) {
        case SP_ToolBarHorizontalExtensionButton:
            return overflowArrow(true);
        case SP_ToolBarVerticalExtensionButton:
            return overflowArrow(false);
        default:
            return QProxyStyle::standardIcon(icon, option, widget);
        }
    }
};

} // namespace

void useProgramStyle() {
    // The style the desktop or the command line chose, under its own name; the application
    // owns the new one from here on.
    QApplication::setStyle(new ProgramStyle(QApplication::style()->name()));
}

void applyFlatStyle(QApplication& app, int scheme) {
    registerToolkitPictures();
    const QString frame = schemeColour(scheme);
    // One application-wide sheet reaches every window, including those created later.
    const QString sheet =
        QStringLiteral(
            "QLineEdit, QTextEdit, QPlainTextEdit, QListWidget, QCalendarWidget QTableView {"
            " border: 1px solid %1; background: white; }"
            "QComboBox { border: 1px solid %1; background: white; padding: 0 2px; }"
            "QComboBox::drop-down { border-left: 1px solid %1; width: 14px; }"
            // Style sheets draw no shapes of their own, so the arrow is a picture. An ICO file:
            // Qt reads a picture whose suffix names one of its image plugins with that plugin
            // alone, and for any other suffix, PNG too, loads every image plugin on the machine
            // first to ask whether one claims it, a cost paid during the start.
            "QComboBox::down-arrow { image: url(:/wendlow/combo_arrow.ico); width: 9px;"
            " height: 5px; }"
            "QPushButton { border: 1px solid %1; background: rgb(240,244,248); padding: 2px; }"
            "QPushButton:hover { background: rgb(225,234,243); }"
            "QPushButton:pressed { background: rgb(200,215,230); }"
            "QGroupBox { border: 1px solid %1; margin-top: 7px; }"
            "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 2px; }")
            .arg(frame);
    if (app.styleSheet() != sheet) {
        app.setStyleSheet(sheet);
    }
}

} // namespace wendlow
