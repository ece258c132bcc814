#include "app/modaldialogs.h"

#include <utility>

namespace {

CModalDialogs::Runner& installedRunner()
{
    static CModalDialogs::Runner runner;
    return runner;
}

} // namespace

int CModalDialogs::run(QDialog& dialog)
{
    // A copy: the runner may install another one while it runs.
    const Runner runner = installedRunner();
    return runner ? runner(dialog) : dialog.exec();
}

CModalDialogs::Runner CModalDialogs::setRunner(Runner runner)
{
    return std::exchange(installedRunner(), std::move(runner));
}
