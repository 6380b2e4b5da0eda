#pragma once

#include <QColor>
#include <QFont>
#include <QSizeF>
#include <QString>

#include <memory>
#include <span>
#include <vector>

class QPaintDevice;
class QPainter;
class QTextLayout;

namespace wendlow::print {

// How a paragraph looks. Sizes and spaces are in points.
struct ParagraphStyle {
    qreal pointSize = 11;
    bool bold = false;
    QColor colour = Qt::black;
    Qt::Alignment alignment = Qt::AlignLeft;
    // Above the paragraph, except at the top of a page.
    qreal spaceBefore = 0;
    // Distance between lines, as a multiple of the font's line height.
    qreal lineSpacing = 1.0;
};

// Paragraphs laid out into lines for one paint device and flowed onto pages of one size, top to
// bottom; a paragraph that does not fit goes on over the next page. Line breaks in a text
// (U+2028) are kept. Coordinates are the device's pixels, relative to the page's text area.
class PageFlow {
  public:
    PageFlow(const QPaintDevice* device, QSizeF area, const QString& fontFamily);
    ~PageFlow();
    PageFlow(const PageFlow&) = delete;
    PageFlow& operator=(const PageFlow&) = delete;

    // Lays a paragraph out at the area's width; place() puts it on a page. The style must
    // outlive the flow.
    int layOut(const QString& text, const ParagraphStyle& style);
    // The height of these paragraphs one after the other, with the spaces between them.
    qreal height(std::span<const int> paragraphs) const;
    // Places these paragraphs one after the other. A new page is started first unless all of
    // them up to the first line of the last one fit on this page, so that a heading never
    // stands alone at the bottom of a page.
    void place(std::span<const int> paragraphs);
    void moveDown(qreal pixels);
    void newPage();

    int pageCount() const { return static_cast<int>(pages_.size()); }
    QSizeF area() const { return area_; }
    qreal pixels(qreal points) const;
    // The font of a style on this device.
    QFont font(const ParagraphStyle& style) const;
    // Paints one page's lines, the area's top left at the painter's origin.
    void paintPage(QPainter& painter, int page) const;

  private:
    struct Paragraph;
    struct PlacedLine {
        int paragraph;
        int line;
        qreal y;
    };

    qreal lineAdvance(const Paragraph& paragraph, int line) const;
    bool atPageTop() const { return y_ <= 0; }

    const QPaintDevice* device_;
    QSizeF area_;
    QString fontFamily_;
    std::vector<std::unique_ptr<Paragraph>> paragraphs_;
    std::vector<std::vector<PlacedLine>> pages_;
    qreal y_ = 0;
};

} // namespace wendlow::print
