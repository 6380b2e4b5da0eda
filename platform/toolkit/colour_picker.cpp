#include "colour_picker.h"

#include <QAccessible>
#include <QApplication>
#include <QColorDialog>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <functional>
#include <vector>

namespace wendlow {

namespace {

// The drop-down grid. A press outside it closes it and is handed to the picker, which passes it
// on; Qt would do that itself only on some platforms, so it is switched off here.
class ColourGrid final : public QFrame {
  public:
    ColourGrid(QWidget* parent, std::function<void(const QMouseEvent&)> dismissed)
        : QFrame(parent, Qt::Popup), dismissed_(std::move(dismissed)) {
        setAttribute(Qt::WA_NoMouseReplay);
    }

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (rect().contains(event->position().toPoint())) {
            QFrame::mousePressEvent(event);
            return;
        }
        close();
        dismissed_(*event);
    }

  private:
    std::function<void(const QMouseEvent&)> dismissed_;
};

// Whether input may reach `widget` now: no modal window other than its own is open.
bool takesInput(QWidget* widget) {
    QWidget* modal = QApplication::activeModalWidget();
    return !modal || modal == widget->window() || modal->isAncestorOf(widget);
}

// What a click gives the focus to, as the window system's own clicks do: the widget clicked or
// the nearest of its parents in the window that takes the focus by clicking.
void giveClickFocus(QWidget* clicked) {
    for (QWidget* widget = clicked; widget; widget = widget->parentWidget()) {
        const QWidget* taker = widget->focusProxy() ? widget->focusProxy() : widget;
        if (widget->isEnabled() && (taker->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus) {
            widget->setFocus(Qt::MouseFocusReason);
            return;
        }
        if (widget->isWindow()) {
            return;
        }
    }
}

} // namespace

namespace {

struct NamedColour {
    QColor colour;
    const char16_t* word;
};

const std::vector<NamedColour>& namedColours() {
    static const std::vector<NamedColour> list = {
        {QColor(0, 0, 0), u"黑色"},         {QColor(128, 128, 128), u"灰色"},
        {QColor(128, 0, 0), u"栗色"},       {QColor(128, 128, 0), u"橄榄色"},
        {QColor(0, 128, 0), u"绿色"},       {QColor(0, 128, 128), u"深青色"},
        {QColor(0, 0, 128), u"藏青色"},     {QColor(128, 0, 128), u"紫色"},
        {QColor(255, 255, 255), u"白色"},   {QColor(192, 192, 192), u"银色"},
        {QColor(255, 0, 0), u"红色"},       {QColor(255, 255, 0), u"黄色"},
        {QColor(0, 255, 0), u"亮绿色"},     {QColor(0, 255, 255), u"青色"},
        {QColor(0, 0, 255), u"蓝色"},       {QColor(255, 0, 255), u"品红色"},
        {QColor(255, 192, 203), u"粉红色"}, {QColor(255, 165, 0), u"橙色"},
        {QColor(255, 250, 205), u"浅黄色"}, {QColor(144, 238, 144), u"浅绿色"},
        {QColor(175, 238, 238), u"浅青色"}, {QColor(173, 216, 230), u"浅蓝色"},
        {QColor(230, 230, 250), u"淡紫色"}, {QColor(210, 180, 140), u"棕褐色"},
    };
    return list;
}

} // namespace

const QList<QColor>& ColourPicker::colours() {
    static const QList<QColor> list = [] {
        QList<QColor> colours;
        for (const NamedColour& named : namedColours()) {
            colours << named.colour;
        }
        return colours;
    }();
    return list;
}

QString ColourPicker::colourWord(const QColor& colour) {
    for (const NamedColour& named : namedColours()) {
        if (named.colour.rgb() == colour.rgb()) {
            return QString::fromUtf16(named.word);
        }
    }
    return colour.name(QColor::HexRgb).toUpper();
}

bool ColourPicker::isDroppedDown() const {
    return popup_ && popup_->isVisible();
}

ColourPicker::ColourPicker(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("颜色"));
}

void ColourPicker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect().adjusted(0, 0, -1, -1);
    p.fillRect(r, Qt::white);
    p.setPen(QColor(123, 158, 189));
    p.drawRect(r);
    const int arrowWidth = 14;
    p.fillRect(QRect(3, 3, r.width() - arrowWidth - 5, r.height() - 5), colour_);
    p.drawRect(QRect(3, 3, r.width() - arrowWidth - 6, r.height() - 6));
    const int ax = r.width() - arrowWidth + 3;
    const int ay = r.height() / 2 - 2;
    p.setBrush(QColor(60, 90, 120));
    p.setPen(Qt::NoPen);
    const QPoint arrow[] = {{ax, ay}, {ax + 8, ay}, {ax + 4, ay + 5}};
    p.drawPolygon(arrow, 3);
    if (hasFocus()) {
        p.setPen(QPen(QColor(80, 115, 150), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

void ColourPicker::mousePressEvent(QMouseEvent*) {
    dropDown();
}

void ColourPicker::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Down) {
        dropDown();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ColourPicker::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    // Focus passing to our own drop-down is not leaving the picker.
    if (popup_ && popup_->isVisible()) {
        return;
    }
    if (event->reason() == Qt::PopupFocusReason) {
        return;
    }
    if (event->reason() == Qt::ActiveWindowFocusReason) {
        // The window may get the focus back at once, as when the closing grid hands it back;
        // only a window that stays inactive means the picker was left.
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && !isActiveWindow()) {
                emit lostFocus();
            }
        });
        return;
    }
    emit lostFocus();
}

void ColourPicker::dropDown() {
    if (!popup_) {
        popup_ = new ColourGrid(this, [this](const QMouseEvent& press) { gridDismissed(press); });
        popup_->setObjectName(QStringLiteral("颜色列表"));
        popup_->setFrameShape(QFrame::Box);
        auto* grid = new QGridLayout(popup_);
        grid->setContentsMargins(4, 4, 4, 4);
        grid->setSpacing(2);
        const QList<QColor>& list = colours();
        for (int i = 0; i < list.size(); ++i) {
            auto* swatch = new QToolButton(popup_);
            swatch->setObjectName(QStringLiteral("色块%1").arg(i));
            swatch->setAccessibleName(colourWord(list[i]));
            swatch->setFixedSize(18, 18);
            swatch->setAutoRaise(false);
            swatch->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid "
                                                 "rgb(123,158,189); }")
                                      .arg(list[i].name()));
            const QColor c = list[i];
            connect(swatch, &QToolButton::clicked, this, [this, c] { choose(c); });
            grid->addWidget(swatch, i / 8, i % 8);
        }
        auto* more = new QPushButton(QStringLiteral("其他颜色..."), popup_);
        more->setObjectName(QStringLiteral("其他颜色"));
        connect(more, &QPushButton::clicked, this, [this] {
            popup_->hide();
            const QColor c = QColorDialog::getColor(colour_, this);
            if (c.isValid()) {
                choose(c);
            } else {
                emit lostFocus();
            }
        });
        grid->addWidget(more, static_cast<int>((colours().size() + 7) / 8), 0, 1, 8);
    }
    popup_->adjustSize();
    popup_->move(mapToGlobal(QPoint(0, height())));
    popup_->show();
}

void ColourPicker::gridDismissed(const QMouseEvent& press) {
    const QPoint globalPos = press.globalPosition().toPoint();
    QWidget* target = QApplication::widgetAt(globalPos);
    if (!target || !takesInput(target) || !target->window()->windowHandle()) {
        emit lostFocus();
        return;
    }
    // As the window system would: the window pressed becomes the active one.
    if (!target->isActiveWindow()) {
        target->activateWindow();
    }
    if (target == this) {
        return;
    }
    // Handed on as a whole click to the widget itself: the release that follows a press which
    // closed a grid reaches the program on some platforms only, and before or after the press.
    giveClickFocus(target);
    const QPointF local = target->mapFromGlobal(press.globalPosition());
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, local, local,
                                                        press.globalPosition(), press.button(),
                                                        press.buttons(), press.modifiers()));
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, local, local,
                                                        press.globalPosition(), press.button(),
                                                        press.buttons() & ~press.button(),
                                                        press.modifiers()));
    // Queued behind the click, so it sees what the click did.
    QMetaObject::invokeMethod(this, &ColourPicker::leaveAfterClick, Qt::QueuedConnection);
}

void ColourPicker::leaveAfterClick() {
    if (isVisible() && !(popup_ && popup_->isVisible())) {
        emit lostFocus();
    }
}

void ColourPicker::choose(const QColor& colour) {
    if (popup_) {
        popup_->hide();
    }
    colour_ = colour;
    update();
    QAccessibleValueChangeEvent changed(this, colourWord(colour));
    QAccessible::updateAccessibility(&changed);
    emit colourChosen(colour);
}

} // namespace wendlow
