#pragma once
// Bounds on the converter's own process, for callers that run it on files they do not trust
// (a file manager making thumbnails): past them the process ends, and the caller sees a
// failure instead of waiting on it or losing its memory to it.
namespace korvel::render {

// Processor time (all threads together) past which the process is ended, and real time of
// twice that, for a process that waits instead of computing. No core file is written.
// False when the system refuses.
bool LimitTime(int seconds);

// Memory the process may take for its data (its heap and every writable private mapping);
// an allocation past it fails. False when the system refuses.
bool LimitMemory(int mebibytes);

}  // namespace korvel::render
