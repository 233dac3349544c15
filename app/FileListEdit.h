// Renaming a decoded file by editing its name in the file list: the stored
// edit, which cells can be selected, and the commit on Enter. Plain C++; the
// window forwards the grid's events here.
#pragma once

#include "CommandWindow.h"
#include "SharedState.h"

#include <string>

struct GridEdit {
    int EditRow = 0;
    int EditCol = 0;
    std::string EditText;
};

// Sg1SelectCell: only column 0 can be selected.
bool Sg1SelectCell(int col, int row);
// Sg1SetEditText: stores the edit on every change of the cell editor and when it closes.
void Sg1SetEditText(GridEdit& edit, int col, int row, const std::string& value);
// Sg1KeyPress: runs the commit when key is Enter (13) and a Read has listed files.
void Sg1KeyPress(CommandWindow& window, DecodedFileList& decoded, GridEdit& edit, char key);
