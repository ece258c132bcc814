#include "widgets/modaldialogs.h"

#include <utility>

namespace {

ModalDialogs::Runner& installedRunner()
{
    static ModalDialogs::Runner runner;
    return runner;
}

} // namespace

int ModalDialogs::run(QDialog& dialog)
{
    // A copy: the runner may install another one while it runs.
    const Runner runner = installedRunner();
    return runner ? runner(dialog) : dialog.exec();
}

ModalDialogs::Runner ModalDialogs::setRunner(Runner runner)
{
    return std::exchange(installedRunner(), std::move(runner));
}
