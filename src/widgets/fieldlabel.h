#pragma once

class QLabel;
class QWidget;

// Ties a caption to the field it names: its mnemonic moves the focus to the field, and a screen
// reader says the caption for the field, for an editable combo box's own line edit too.
void attachLabel(QLabel& label, QWidget& field);
