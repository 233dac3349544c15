// The noise level's up-down: two auto-repeating arrow buttons that step the
// position within 0..255 and report every click.

#include "LevelUpDown.h"

#include <algorithm>

namespace {

QToolButton* ArrowButton(QWidget* parent, Qt::ArrowType arrow, int top) {
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(0, top, 16, 12);
    return button;
}

} // namespace

LevelUpDown::LevelUpDown(QWidget* parent)
    : QWidget(parent), up_(ArrowButton(this, Qt::UpArrow, 0)), down_(ArrowButton(this, Qt::DownArrow, 12)) {
    up_->setObjectName("UpDownLevelUp");
    down_->setObjectName("UpDownLevelDown");
    connect(up_, &QToolButton::clicked, this, [this] { step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
}

void LevelUpDown::setPosition(int position) { position_ = std::clamp(position, Min, Max); }

void LevelUpDown::step(int by) {
    setPosition(position_ + by);
    emit clicked();
}
