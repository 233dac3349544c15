// The file list grid: a table whose horizontal header is the fixed title row,
// so grid row 0 is the header and grid rows 1..n are table rows 0..n-1. It
// asks before a cell is selected or edited, reports every change of its cell
// editor's text and the editor's close, and every typed key, from the grid
// and from its editor; Enter opens and closes the editor.
#pragma once

#include <QString>
#include <QTableWidget>

#include <functional>

class FileGrid : public QTableWidget {
    Q_OBJECT
public:
    FileGrid(QWidget* parent, std::initializer_list<int> columnWidths, int rowHeight);

    void setGridRowCount(int rows);
    int gridRowCount() const { return rowCount() + 1; }
    void setCell(int col, int row, const QString& text);
    QString cell(int col, int row) const;
    void setCurrentGridCell(int col, int row);
    bool editing() const { return state() == EditingState; }

    std::function<bool(int col, int row)> onSelectCell;
    std::function<void(int col, int row, const QString& text)> onSetEditText;
    std::function<void(char key)> onKeyPress;

    bool selectable(const QModelIndex& index) const;
    // A typed key, from the grid or its editor; true when it was Enter.
    bool keyTyped(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
