// The up-down of the noise level: two arrow buttons stacked in a 16 x 24
// control. A click on an arrow moves Position by one within 0..255 (no wrap)
// and then raises clicked(), also when the position stayed at its limit.
#pragma once

#include <QToolButton>
#include <QWidget>

class LevelUpDown : public QWidget {
    Q_OBJECT
public:
    static constexpr int Min = 0;
    static constexpr int Max = 255;

    explicit LevelUpDown(QWidget* parent);
    int position() const { return position_; }
    // Sets the position without raising clicked().
    void setPosition(int position);
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

signals:
    void clicked();

private:
    void step(int by);
    QToolButton* up_;
    QToolButton* down_;
    int position_ = 0;
};
