#include "widgets/busyjob.h"

#include "widgets/waitcursor.h"

#include <QEventLoop>
#include <QThreadPool>

void BusyJob::run(const std::function<void()>& job)
{
    const WaitCursor wait;
    QEventLoop loop;
    // Posted, so that a job done before the loop starts still ends it.
    QThreadPool::globalInstance()->start([&job, &loop] {
        job();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers);
}
