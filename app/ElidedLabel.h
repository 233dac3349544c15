// A one-line label that grows with its caption, as the form's labels do, but
// only up to a right edge (the next control on its line): what does not fit
// there is cut in the middle with an ellipsis. Its text stays the whole
// caption, and a cut caption shows whole as its tooltip.
#pragma once

#include <QLabel>

class ElidedLabel : public QLabel {
public:
    ElidedLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {}

    // The right edge in the parent's coordinates; the label never reaches past it.
    void setRightEdge(int x);
    // Shows the caption: the label grows from its design width up to the edge.
    void setCaption(const QString& caption);
    // The caption is cut where it is drawn.
    bool isCut() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int rightEdge_ = QWIDGETSIZE_MAX;
    int designWidth_ = 0; // the width it had when the edge was set
};
