#include "StatusPanel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// Enough for every column of the widest image with either mouse button state; beyond it the
// kept texts are dropped and shaped anew.
constexpr qsizetype kMostShapedTexts = 8192;

class StatusPanelAccessible : public QAccessibleWidget {
  public:
    explicit StatusPanelAccessible(StatusPanel* panel)
        : QAccessibleWidget(panel, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return static_cast<const StatusPanel*>(widget())->text();
        }
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* makeStatusPanelAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("StatusPanel") && object->isWidgetType()) {
        return new StatusPanelAccessible(static_cast<StatusPanel*>(object));
    }
    return nullptr;
}

} // namespace

StatusPanel::StatusPanel(QWidget* parent) : QFrame(parent) {
    static const bool accessibleFactoryInstalled = [] {
        QAccessible::installFactory(makeStatusPanelAccessible);
        return true;
    }();
    (void)accessibleFactoryInstalled;
    // The panel fills its background itself, with the painter it draws the line with, instead
    // of Qt's painting it first with one of its own.
    setAttribute(Qt::WA_OpaquePaintEvent);
    indent_ = fontMetrics().horizontalAdvance(u'x') / 2;
    current_ = shaped(text_);
}

void StatusPanel::setText(const QString& text) {
    if (text == text_) {
        return;
    }
    // The status texts keep their beginning and change their numbers. The character before the
    // first changed one may be shaped differently next to a new neighbour, and glyphs reach a
    // little beyond their advance.
    qsizetype kept = 0;
    while (kept < text.size() && kept < text_.size() && text.at(kept) == text_.at(kept)) {
        ++kept;
    }
    // Beyond the longer of the two lines the panel shows only its background, before and after.
    constexpr int kGlyphOverhang = 3;
    const qreal keptWidth = kept > 1 ? current_.characterLefts.at(kept - 1) : 0;
    const qreal formerWidth = current_.characterLefts.back();
    text_ = text;
    current_ = shaped(text_);
    if (QAccessible::isActive() && accessibleName().isEmpty()) {
        QAccessibleEvent nameChanged(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&nameChanged);
    }
    const QRect rect = textRect();
    const int changedLeft = std::max(0, static_cast<int>(keptWidth) - kGlyphOverhang);
    const int changedRight =
        static_cast<int>(std::ceil(std::max(formerWidth, current_.characterLefts.back()))) +
        kGlyphOverhang;
    update(QRect(rect.left() + changedLeft, rect.top(), changedRight - changedLeft, rect.height())
               .intersected(rect));
}

QRect StatusPanel::textRect() const {
    QRect rect = contentsRect();
    if (frameWidth() > 0) {
        rect.setLeft(rect.left() + indent_);
    }
    return rect;
}

const StatusPanel::ShapedText& StatusPanel::shaped(const QString& text) {
    const auto found = shapedTexts_.constFind(text);
    if (found != shapedTexts_.constEnd()) {
        return *found;
    }
    if (shapedTexts_.size() >= kMostShapedTexts) {
        shapedTexts_.clear();
    }
    QTextLayout layout(text, font());
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e9);
    layout.endLayout();
    ShapedText result;
    result.glyphs = layout.glyphRuns();
    result.characterLefts.reserve(text.size() + 1);
    for (qsizetype character = 0; character <= text.size(); ++character) {
        result.characterLefts.append(line.cursorToX(static_cast<int>(character)));
    }
    return *shapedTexts_.insert(text, std::move(result));
}

void StatusPanel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().brush(backgroundRole()));
    // At a fractional scale the frame's lines and the contents share rows and columns of
    // device pixels, which the background of a repaint inside the contents covers as well.
    const qreal scale = devicePixelRatio();
    if (!contentsRect().contains(event->rect()) || scale != std::floor(scale)) {
        drawFrame(&painter);
    }
    if (text_.isEmpty()) {
        return;
    }
    // One line centred as the text layout centres it: the line's height is the font's ascent
    // plus descent. QLabel cuts the glyphs at the rectangle when the line does not fit into it;
    // cutting them always shows the same, since a frameless panel's rectangle is the whole
    // panel and a framed one's is lower than a line of the status font.
    const QRect rect = textRect();
    const QFontMetricsF metrics(font());
    const qreal lineTop = rect.top() + (rect.height() - (metrics.ascent() + metrics.descent())) / 2;
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setPen(palette().color(foregroundRole()));
    // Glyphs that lie wholly left of the part being painted would all be cut away.
    const qreal paintedLeft = event->rect().left() - rect.left() - metrics.maxWidth();
    for (const QGlyphRun& glyphs : current_.glyphs) {
        const QList<QPointF> positions = glyphs.positions();
        qsizetype first = 0;
        while (first < positions.size() && positions.at(first).x() < paintedLeft) {
            ++first;
        }
        if (first == 0) {
            painter.drawGlyphRun(QPointF(rect.left(), lineTop), glyphs);
        } else if (first < positions.size()) {
            QGlyphRun tail = glyphs;
            tail.setGlyphIndexes(glyphs.glyphIndexes().mid(first));
            tail.setPositions(positions.mid(first));
            painter.drawGlyphRun(QPointF(rect.left(), lineTop), tail);
        }
    }
}

void StatusPanel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        shapedTexts_.clear();
        current_ = shaped(text_);
        indent_ = fontMetrics().horizontalAdvance(u'x') / 2;
    }
    QFrame::changeEvent(event);
}
