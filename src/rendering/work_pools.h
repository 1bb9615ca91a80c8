#pragma once
// The threads the window's work runs on. Renderings of what is shown run on Qt's global pool,
// which has twice the threads the bands of one rendering use: a rendering told to stop inside
// a long figure finishes that figure first, and must not keep the next from starting. Loads
// run on a pool of their own, so that no rendering delays them. The reading ahead of the next
// picture of a series runs on one thread of its own at a lower priority, so that it takes
// little from the shown picture and never holds a thread the shown picture needs.
#include <QThreadPool>
#include <chrono>

namespace korvel::widgets {

QThreadPool& ShownPicturePool();
QThreadPool& LoadPool();
QThreadPool& ReadAheadPool();

// Lowers the calling thread's priority to that of the reading ahead (nice 10 on Linux): it
// gets a tenth of a core another thread wants, yet all of an idle one. The idle scheduling
// class would starve it on a busy machine, and the step would then read the picture itself.
void RunAtReadAheadPriority();

// Whether every worker of the pools has finished within timeout. At exit, work still running
// after the window is gone has nothing left to give: the process may end without it.
bool WorkersFinishedWithin(std::chrono::milliseconds timeout);

}  // namespace korvel::widgets
