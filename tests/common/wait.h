#pragma once
// Runs the Qt event loop until a condition holds or a generous deadline passes.
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <functional>

namespace testsupport {

inline bool waitFor(const std::function<bool()>& done, int ms = 5000) {
    if (done()) return true;
    QEventLoop loop;
    QTimer poll, deadline;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start(2);
    deadline.setSingleShot(true);
    deadline.start(ms);
    loop.exec();
    return done();
}

} // namespace testsupport
