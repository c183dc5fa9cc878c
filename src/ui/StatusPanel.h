#pragma once

#include <QFrame>
#include <QString>

// One text line of the status bar, shown as a QLabel shows plain text aligned left and
// vertically centred (with a frame, indented by half an "x"), pixel for pixel.
//
// The status texts change with every pointer movement, so the panel does the least a new text
// needs: it repaints only its own rectangle, only when the text differs, and neither lays the
// text out in a text document nor asks its parent for a new size.
class StatusPanel : public QFrame {
  public:
    explicit StatusPanel(QWidget* parent);

    const QString& text() const { return text_; }
    void setText(const QString& text);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // Where QLabel would put the text: its contents rectangle, indented beside a frame.
    QRect textRect() const;

    QString text_;
};
