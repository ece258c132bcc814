#pragma once

#include <QDialog>

#include <functional>

// How the main window shows its modal dialogs (Options, About, the tip of the day). The program
// runs them with exec(); a test installs a runner that drives the real dialog and hands back its
// result, so no test waits on a modal loop.
class ModalDialogs
{
public:
    using Runner = std::function<int(QDialog& dialog)>;

    // Shows the dialog modally, or hands it to the installed runner; returns its result.
    static int run(QDialog& dialog);

    // Puts a runner in place (none: exec() again); returns the one it replaces.
    static Runner setRunner(Runner runner);
};

// A runner for one scope.
class ScopedModalRunner
{
public:
    explicit ScopedModalRunner(ModalDialogs::Runner runner)
        : m_previous(ModalDialogs::setRunner(std::move(runner)))
    {}
    ~ScopedModalRunner() { ModalDialogs::setRunner(std::move(m_previous)); }
    ScopedModalRunner(const ScopedModalRunner&) = delete;
    ScopedModalRunner& operator=(const ScopedModalRunner&) = delete;

private:
    ModalDialogs::Runner m_previous;
};
