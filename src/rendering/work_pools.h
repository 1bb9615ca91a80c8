#pragma once
// The threads the window's work runs on. Loads and renderings of what is shown run on Qt's
// global pool; the reading ahead of the next picture of a series runs on a pool of its own,
// one thread at the idle priority, so that it only ever takes time nobody else wants and never
// holds a thread the shown picture needs.
#include <QThreadPool>
#include <chrono>

namespace korvel::widgets {

QThreadPool& ShownPicturePool();
QThreadPool& ReadAheadPool();

// Whether every worker of both pools has finished within timeout. At exit, work still running
// after the window is gone has nothing left to give: the process may end without it.
bool WorkersFinishedWithin(std::chrono::milliseconds timeout);

}  // namespace korvel::widgets
