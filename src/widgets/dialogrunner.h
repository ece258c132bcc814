#pragma once

#include <QDialog>

#include <functional>

// How a command shows one of its modal dialogs. The program runs it with exec(); a test drives the
// real dialog instead and hands back its result, so no test ever waits on a modal loop.
using DialogRunner = std::function<int(QDialog& dialog)>;

inline int execDialog(QDialog& dialog)
{
    return dialog.exec();
}
