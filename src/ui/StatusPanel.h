#pragma once

#include <QFrame>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QString>

// One text line of the status bar, shown as a QLabel shows plain text aligned left and
// vertically centred (with a frame, indented by half an "x"), pixel for pixel.
// That holds for what the status bar shows, one line of left-to-right text: a QLabel lays out
// right-to-left text, tabs and line breaks otherwise, and a change after the first of several
// combining marks on one letter may leave the old mark on screen.
//
// The status texts change with every pointer movement, so the panel does the least a new text
// needs: it repaints only when the text differs, only the part of its rectangle from the first
// changed character on, and never asks its parent for a new size. The texts are a function of
// the pointer's column, so the same few hundred come back again and again: each is shaped
// once and its glyphs kept.
//
// Screen readers read it as QLabel's text: a static text named by the panel's text.
class StatusPanel : public QFrame {
    Q_OBJECT

  public:
    explicit StatusPanel(QWidget* parent);

    const QString& text() const { return text_; }
    void setText(const QString& text);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    struct ShapedText {
        QList<QGlyphRun> glyphs;
        // Where each character begins, from the start of the line, in pixels.
        QList<qreal> characterLefts;
    };

    // Where QLabel would put the text: its contents rectangle, indented beside a frame.
    QRect textRect() const;
    const ShapedText& shaped(const QString& text);

    QString text_;
    // The shaped text_; a copy, since the texts kept move when more are added.
    ShapedText current_;
    // QLabel's indent beside a frame: half an "x".
    int indent_ = 0;
    QHash<QString, ShapedText> shapedTexts_;
};
