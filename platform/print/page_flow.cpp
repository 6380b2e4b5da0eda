#include "page_flow.h"

#include <QFont>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

namespace wendlow::print {

struct PageFlow::Paragraph {
    // The font is measured on the device the lines are painted on.
    Paragraph(const QString& text, const QFont& font, const QPaintDevice* device,
              const ParagraphStyle& paragraphStyle)
        : layout(text, font, device), style(&paragraphStyle) {}
    QTextLayout layout;
    const ParagraphStyle* style;
};

PageFlow::PageFlow(const QPaintDevice* device, QSizeF area, const QString& fontFamily)
    : device_(device), area_(area), fontFamily_(fontFamily), pages_(1) {}

PageFlow::~PageFlow() = default;

qreal PageFlow::pixels(qreal points) const {
    return points * device_->logicalDpiY() / 72.0;
}

QFont PageFlow::font(const ParagraphStyle& style) const {
    QFont font(QStringList{fontFamily_});
    font.setPointSizeF(style.pointSize);
    font.setBold(style.bold);
    // Outlines at the page's own resolution, not hinted for a screen.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

int PageFlow::layOut(const QString& text, const ParagraphStyle& style) {
    auto paragraph = std::make_unique<Paragraph>(text, font(style), device_, style);
    QTextLayout& layout = paragraph->layout;
    QTextOption option(style.alignment);
    // Chinese breaks between any two characters; a long run without a break point (an address)
    // is broken anywhere rather than running off the page.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(area_.width());
        line.setPosition(QPointF(0, y));
        y += line.height() * style.lineSpacing;
    }
    layout.endLayout();
    paragraphs_.push_back(std::move(paragraph));
    return static_cast<int>(paragraphs_.size()) - 1;
}

qreal PageFlow::lineAdvance(const Paragraph& paragraph, int line) const {
    return paragraph.layout.lineAt(line).height() * paragraph.style->lineSpacing;
}

qreal PageFlow::height(std::span<const int> paragraphs) const {
    qreal total = 0;
    for (const int index : paragraphs) {
        const Paragraph& paragraph = *paragraphs_[static_cast<size_t>(index)];
        if (total > 0) {
            total += pixels(paragraph.style->spaceBefore);
        }
        for (int line = 0; line < paragraph.layout.lineCount(); ++line) {
            total += lineAdvance(paragraph, line);
        }
    }
    return total;
}

void PageFlow::place(std::span<const int> paragraphs) {
    if (paragraphs.empty()) {
        return;
    }
    // What must stand on one page: every paragraph but the last, and the last one's first line.
    if (!atPageTop()) {
        qreal kept = height(paragraphs.first(paragraphs.size() - 1));
        const Paragraph& last = *paragraphs_[static_cast<size_t>(paragraphs.back())];
        if (last.layout.lineCount() > 0) {
            kept += pixels(last.style->spaceBefore) + lineAdvance(last, 0);
        }
        kept += pixels(paragraphs_[static_cast<size_t>(paragraphs.front())]->style->spaceBefore);
        if (y_ + kept > area_.height()) {
            newPage();
        }
    }
    for (const int index : paragraphs) {
        const Paragraph& paragraph = *paragraphs_[static_cast<size_t>(index)];
        if (!atPageTop()) {
            y_ += pixels(paragraph.style->spaceBefore);
        }
        for (int line = 0; line < paragraph.layout.lineCount(); ++line) {
            const qreal advance = lineAdvance(paragraph, line);
            if (!atPageTop() && y_ + paragraph.layout.lineAt(line).height() > area_.height()) {
                newPage();
            }
            pages_.back().push_back({index, line, y_});
            y_ += advance;
        }
    }
}

void PageFlow::moveDown(qreal pixels) {
    y_ += pixels;
}

void PageFlow::newPage() {
    pages_.emplace_back();
    y_ = 0;
}

void PageFlow::paintPage(QPainter& painter, int page) const {
    for (const PlacedLine& placed : pages_[static_cast<size_t>(page)]) {
        const Paragraph& paragraph = *paragraphs_[static_cast<size_t>(placed.paragraph)];
        const QTextLine line = paragraph.layout.lineAt(placed.line);
        painter.setPen(paragraph.style->colour);
        // A line draws itself at its own place in the paragraph; move it to its place on the page.
        line.draw(&painter, QPointF(0, placed.y - line.y()));
    }
}

} // namespace wendlow::print
