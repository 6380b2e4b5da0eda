/*
 * Paints each toolbar picture with antialiasing in a 32 by 32 coordinate space on a transparent
 * pixmap, and wraps the pixmap in an icon. Small helpers draw the dog-eared page, the ruled lines
 * and the two letter shapes that some pictures share. Each case of draw sets its own pen and brush
 * before drawing, so no case depends on state left by another.
 */
#include "toolbar_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace wendlow {

namespace {

const QColor kInk(40, 70, 110);
const QColor kPaper(255, 255, 250);

void page(QPainter& p) {
    QPainterPath path;
    // The top-right corner is cut from (20,3) to (26,9), and the two lines drawn after the outline
    // make the fold.
    path.moveTo(7, 3);
    path.lineTo(20, 3);
    path.lineTo(26, 9);
    path.lineTo(26, 29);
    path.lineTo(7, 29);
    path.closeSubpath();
    p.setBrush(kPaper);
    p.setPen(QPen(kInk, 1.5));
    p.drawPath(path);
    p.drawLine(20, 3, 20, 9);
    p.drawLine(20, 9, 26, 9);
}

void lines(QPainter& p, int from, int to) {
    p.setPen(QPen(QColor(120, 150, 190), 1.2));
    // Lines every 4 pixels, with the last one included: lines(p, 13, 25) draws at y = 13, 17, 21
    // and 25.
    for (int y = from; y <= to; y += 4) {
        p.drawLine(10, y, 23, y);
    }
}

// The letters are drawn as shapes, not text: a font engine of its own for two small pictures
// would cost the start a bold face read from disk, and the pictures look the same everywhere.
void letterA(QPainter& p) {
    QPainterPath a;
    // With odd-even filling, the second closed triangle becomes the hole inside the A.
    a.setFillRule(Qt::OddEvenFill);
    a.moveTo(13.5, 3);
    a.lineTo(18.5, 3);
    a.lineTo(26, 25);
    a.lineTo(21, 25);
    a.lineTo(19.3, 19.5);
    a.lineTo(12.7, 19.5);
    a.lineTo(11, 25);
    a.lineTo(6, 25);
    a.closeSubpath();
    a.moveTo(13.8, 15.5);
    a.lineTo(18.2, 15.5);
    a.lineTo(16, 8.5);
    a.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawPath(a);
    // The serifs at its feet.
    p.drawRect(QRectF(3.5, 24, 10, 2.5));
    p.drawRect(QRectF(18.5, 24, 10, 2.5));
}

// "12" on the calendar leaf.
void twelve(QPainter& p) {
    // Round caps and joins soften the ends and corners of the thin strokes of the digits.
    p.setPen(QPen(kInk, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath one;
    one.moveTo(10, 17);
    one.lineTo(12.8, 15);
    one.lineTo(12.8, 26);
    p.drawPath(one);
    QPainterPath two;
    two.moveTo(16.3, 17.3);
    // Two cubic curves make the bowl of the 2 and its sweep down to the baseline at y = 26.
    two.cubicTo(16.6, 14.4, 21.8, 14.2, 22, 17.2);
    two.cubicTo(22.2, 19.4, 18.6, 21.6, 16.3, 26);
    two.lineTo(22.4, 26);
    p.drawPath(two);
}

void draw(QPainter& p, ToolbarPicture picture) {
    switch (picture) {
    case ToolbarPicture::Save: { // a floppy disk
        p.setBrush(QColor(70, 110, 170));
        p.setPen(QPen(kInk, 1.5));
        p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
        p.setBrush(kPaper);
        // The white label area at the top, and below it a grey panel at y = 18.
        p.drawRect(QRectF(9, 5, 14, 9));
        p.setBrush(QColor(200, 210, 225));
        p.drawRect(QRectF(9, 18, 14, 9));
        p.fillRect(QRectF(18, 6, 3, 6), kInk);
        break;
    }
    case ToolbarPicture::NewPage: // a page with a star
        page(p);
        lines(p, 13, 25);
        p.setBrush(QColor(255, 200, 40));
        p.setPen(QPen(QColor(200, 130, 0), 1));
        // The yellow disc, centre (24,25) and radius 5, overlaps the page's lower right edge.
        p.drawEllipse(QPointF(24, 25), 5, 5);
        break;
    case ToolbarPicture::ImportExport: { // arrows in and out of a page
        page(p);
        p.setPen(QPen(QColor(30, 140, 60), 2.5, Qt::SolidLine, Qt::RoundCap));
        // The green arrow at the top points right into the page; the red one at the bottom points
        // right out past its edge.
        p.drawLine(2, 12, 14, 12);
        p.drawLine(10, 8, 14, 12);
        p.drawLine(10, 16, 14, 12);
        p.setPen(QPen(QColor(200, 60, 40), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(16, 22, 30, 22);
        p.drawLine(26, 18, 30, 22);
        p.drawLine(26, 26, 30, 22);
        break;
    }
    case ToolbarPicture::Colours: { // a palette
        p.setBrush(QColor(245, 225, 190));
        p.setPen(QPen(QColor(140, 100, 50), 1.5));
        p.drawEllipse(QRectF(3, 5, 26, 22));
        // Four colour dots, each paired with its position in at[]. The white disc drawn after them
        // is a hole in the palette.
        const QColor dots[] = {Qt::red, QColor(255, 190, 0), QColor(40, 170, 60), Qt::blue};
        const QPointF at[] = {{10, 11}, {17, 9}, {23, 13}, {21, 20}};
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 4; ++i) {
            p.setBrush(dots[i]);
            p.drawEllipse(at[i], 3, 3);
        }
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(11, 20), 3, 3);
        break;
    }
    case ToolbarPicture::Font: { // a large bold letter A
        letterA(p);
        // A red bar under the letter, below the serifs, which end at y = 26.5.
        p.fillRect(QRectF(6, 28, 20, 2), Qt::red);
        break;
    }
    case ToolbarPicture::Print: { // a printer
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(kPaper);
        p.drawRect(QRectF(9, 3, 14, 10));
        p.setBrush(QColor(170, 180, 195));
        p.drawRoundedRect(QRectF(3, 12, 26, 12), 2, 2);
        p.setBrush(kPaper);
        p.drawRect(QRectF(9, 20, 14, 9));
        break;
    }
    case ToolbarPicture::DateStamp: { // a calendar leaf
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(kPaper);
        p.drawRect(QRectF(4, 6, 24, 22));
        // Inset by 0.75, half the pen width, so the red band fills the top of the leaf without
        // covering its border.
        p.fillRect(QRectF(4.75, 6.75, 22.5, 6), QColor(210, 50, 40));
        // Two rings from y = 3 to 9 cross the top edge of the leaf at y = 6.
        p.drawLine(10, 3, 10, 9);
        p.drawLine(22, 3, 22, 9);
        twelve(p);
        break;
    }
    case ToolbarPicture::Mail: { // an envelope
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(QColor(255, 250, 225));
        p.drawRect(QRectF(3, 8, 26, 17));
        // The flap lines meet at (16,18), below the envelope's middle.
        p.drawLine(QPointF(3, 8), QPointF(16, 18));
        p.drawLine(QPointF(29, 8), QPointF(16, 18));
        break;
    }
    case ToolbarPicture::Properties: { // a notebook with a pencil
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(QColor(250, 220, 120));
        p.drawRect(QRectF(5, 4, 18, 24));
        lines(p, 10, 22);
        p.setPen(QPen(QColor(200, 80, 40), 3.5, Qt::SolidLine, Qt::RoundCap));
        // The pencil is a single thick line with round caps, drawn across the notebook's right
        // edge.
        p.drawLine(QPointF(28, 10), QPointF(17, 27));
        break;
    }
    }
}

} // namespace

QIcon toolbarPicture(ToolbarPicture picture) {
    QPixmap pixmap(32, 32);
    // Transparent fill is needed because a new QPixmap's contents are undefined.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, picture);
    // Painting is ended before the pixmap is handed to the icon.
    p.end();
    return QIcon(pixmap);
}

} // namespace wendlow
