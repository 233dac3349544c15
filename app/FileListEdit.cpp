#include "FileListEdit.h"

// Placeholder until the rename lands.
bool Sg1SelectCell(int col, int) { return col == 0; }
void Sg1SetEditText(GridEdit& edit, int col, int row, const std::string& value) {
    edit.EditRow = row;
    edit.EditCol = col;
    edit.EditText = value;
}
void Sg1KeyPress(CommandWindow&, DecodedFileList&, GridEdit&, char) {}
