// The status label's drawing: its width clamped between its design width and
// the room up to its right edge, the caption elided in the middle to that width.

#include "ElidedLabel.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>

void ElidedLabel::setRightEdge(int x) {
    rightEdge_ = x;
    designWidth_ = width();
    setCaption(text());
}

void ElidedLabel::setCaption(const QString& caption) {
    setText(caption);
    const int room = std::max(designWidth_, rightEdge_ - this->x());
    resize(std::clamp(sizeHint().width(), designWidth_, room), height());
    setToolTip(isCut() ? caption : QString());
}

bool ElidedLabel::isCut() const { return fontMetrics().horizontalAdvance(text()) > contentsRect().width(); }

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect room = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, room.width());
    style()->drawItemText(&painter, room, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
}
