#pragma once
// Work split into parts that threads of Qt's global pool take one at a time, the calling
// thread among them. The caller never waits for a part nobody has started: it takes what is
// left itself, so a pool busy with other work (a rendering ahead, a resize) only slows this
// down and never blocks it.
#include <functional>

namespace korvel::widgets {

// Runs part(0) … part(count - 1), at most threads at once (the caller's included), and returns
// once all have run. Parts must not depend on each other.
void RunParts(int count, int threads, const std::function<void(int)>& part);

// How many threads a rendering may use: those the machine offers this process.
int RenderingThreads();

}  // namespace korvel::widgets
