/*
 * Replaces one standard icon, the tool bar's horizontal extension button, with a QIcon around an
 * engine that remembers the base style, the icon's id and the layout direction. Painting, pixmap
 * and size requests all go through icon(), which asks the base style once and keeps the answer.
 * Other standard icons pass straight to QProxyStyle.
 */
#include "ApplicationStyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QPointer>
#include <QStyleOption>

#include <optional>

namespace platform {

namespace {

// An icon that asks a style for one of its standard icons only when it is first needed.
class DeferredIconEngine : public QIconEngine {
  public:
    DeferredIconEngine(QStyle* style, QStyle::StandardPixmap which, Qt::LayoutDirection direction)
        : style_(style), which_(which), direction_(direction) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    // Asking this already loads the icon, since only the style's answer can tell.
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("DeferredIconEngine"); }
    QIconEngine* clone() const override {
        auto* copy = new DeferredIconEngine(style_, which_, direction_);
        // A copy of a loaded icon does not ask the style again; a copy of an unloaded one stays
        // deferred.
        copy->icon_ = icon_;
        return copy;
    }

  private:
    const QIcon& icon() {
        if (!icon_) {
            QStyleOption option;
            option.direction = direction_;
            // If the style is gone by now, an empty icon is kept for good.
            icon_ = style_ ? style_->standardIcon(which_, &option) : QIcon();
        }
        return *icon_;
    }

    QPointer<QStyle> style_;
    QStyle::StandardPixmap which_;
    Qt::LayoutDirection direction_;
    std::optional<QIcon> icon_;
};

} // namespace

ApplicationStyle::ApplicationStyle() : QProxyStyle(QApplication::style()->name()) {}

QIcon ApplicationStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                     const QWidget* widget) const {
    if (icon != SP_ToolBarHorizontalExtensionButton) {
        return QProxyStyle::standardIcon(icon, option, widget);
    }
    // Copied now, because `option` need not outlive this call.
    const Qt::LayoutDirection direction =
        option != nullptr ? option->direction : QGuiApplication::layoutDirection();
    // With `this` instead of baseStyle(), icon() would get another deferred icon, without end.
    return QIcon(new DeferredIconEngine(baseStyle(), icon, direction));
}

} // namespace platform
