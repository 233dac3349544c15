// The file list grid: the title row in the header, the cells that may be
// selected and edited, and the keys and editor texts handed to the window.

#include "FileGrid.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>

namespace {

// Refuses to move the current cell to, or select, a cell the grid refuses.
class SelectableCells : public QItemSelectionModel {
public:
    SelectableCells(FileGrid& grid) : QItemSelectionModel(grid.model(), &grid), grid_(grid) {}

    void setCurrentIndex(const QModelIndex& index, SelectionFlags command) override {
        if (index.isValid() && !grid_.selectable(index)) return;
        QItemSelectionModel::setCurrentIndex(index, command);
    }
    void select(const QItemSelection& selection, SelectionFlags command) override {
        for (const QModelIndex& index : selection.indexes())
            if (!grid_.selectable(index)) return;
        QItemSelectionModel::select(selection, command);
    }

private:
    FileGrid& grid_;
};

// The cell editor: opened only on selectable cells; its text changes and its
// close go to the grid, and its keys reach the grid before the editor acts on them.
class EditDelegate : public QStyledItemDelegate {
public:
    explicit EditDelegate(FileGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        if (!grid_.selectable(index)) return nullptr;
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            const QPersistentModelIndex at(index);
            connect(line, &QLineEdit::textEdited, line, [this, at](const QString& text) { report(at, text); });
        }
        return editor;
    }
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override {
        if (auto* line = qobject_cast<QLineEdit*>(editor)) report(index, line->text());
        QStyledItemDelegate::destroyEditor(editor, index);
    }

protected:
    bool eventFilter(QObject* editor, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            // A message box of the key's handler takes the focus, which closes
            // the editor (hidden, deleted later or at once); then the key has
            // nothing left to reach.
            const QPointer<QWidget> alive(qobject_cast<QWidget*>(editor));
            grid_.keyTyped(static_cast<const QKeyEvent&>(*event));
            if (!alive || alive->isHidden()) return true;
        }
        return QStyledItemDelegate::eventFilter(editor, event);
    }

private:
    void report(const QModelIndex& index, const QString& text) const {
        if (index.isValid() && grid_.onSetEditText) grid_.onSetEditText(index.column(), index.row() + 1, text);
    }
    FileGrid& grid_;
};

bool IsEnter(const QKeyEvent& event) { return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter; }

} // namespace

FileGrid::FileGrid(QWidget* parent, std::initializer_list<int> columnWidths, int rowHeight)
    : QTableWidget(1, static_cast<int>(columnWidths.size()), parent) {
    setSelectionModel(new SelectableCells(*this));
    setItemDelegate(new EditDelegate(*this));
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectItems);
    setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed);
    setShowGrid(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setFixedHeight(rowHeight);
    int col = 0;
    for (const int width : columnWidths) {
        setHorizontalHeaderItem(col, new QTableWidgetItem(QString()));
        setColumnWidth(col++, width);
    }
    installEventFilter(this);
}

void FileGrid::setGridRowCount(int rows) { setRowCount(rows - 1); }

void FileGrid::setCell(int col, int row, const QString& text) {
    if (row == 0) {
        horizontalHeaderItem(col)->setText(text);
        return;
    }
    if (QTableWidgetItem* existing = item(row - 1, col))
        existing->setText(text);
    else
        setItem(row - 1, col, new QTableWidgetItem(text));
    // An open editor on the cell shows the new text too, so closing it keeps that text.
    if (auto* editor = qobject_cast<QLineEdit*>(indexWidget(model()->index(row - 1, col)))) editor->setText(text);
}

QString FileGrid::cell(int col, int row) const {
    const QTableWidgetItem* found = row == 0 ? horizontalHeaderItem(col) : item(row - 1, col);
    return found ? found->text() : QString();
}

void FileGrid::setCurrentGridCell(int col, int row) { setCurrentCell(row - 1, col); }

bool FileGrid::selectable(const QModelIndex& index) const {
    return !onSelectCell || onSelectCell(index.column(), index.row() + 1);
}

bool FileGrid::keyTyped(const QKeyEvent& event) {
    const bool enter = IsEnter(event);
    const QString text = event.text();
    const int code = text.size() == 1 ? text.at(0).unicode() : 0;
    if (onKeyPress && (enter || (code > 0 && code < 256))) onKeyPress(enter ? '\r' : static_cast<char>(code));
    return enter;
}

bool FileGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched != this || event->type() != QEvent::KeyPress) return QTableWidget::eventFilter(watched, event);
    // The grid's own keys. The editor's keys pass through EditDelegate, and
    // those the editor leaves to its parents must not count twice.
    if (editing()) return false;
    if (keyTyped(static_cast<const QKeyEvent&>(*event)) && currentIndex().isValid()) {
        edit(currentIndex());
        return true;
    }
    return false;
}
