#pragma once

#include <QString>

// The operating system's request that the program end: SIGTERM (a service manager, `kill`) and
// SIGINT (Ctrl+C) on Unix, Ctrl+C and the console's close on Windows. A program that claims them
// is not ended at once: the request is recorded, the work under way cancels at its next safe
// point (a file left whole or not written, the database rolled back), and the program ends the
// way it would when asked by its user.
namespace tcepi::shell::termination {

// From now on the requests only are recorded. Safe to call again.
void claim();
// From now on a request does nothing: the program's work is done, and a late request must not
// change how it ended.
void ignoreFromNowOn();
// Whether a request came since claim().
bool requested();
// How the request came, for messages: "SIGTERM", "SIGINT", "Ctrl+C"; empty when none came.
QString requestName();
// A descriptor that becomes readable at each request, for an event loop to wake on; -1 where
// the platform has none.
int wakeDescriptor();
// Empties what the requests wrote to that descriptor, so that it waits for the next one.
void drainWake();
// Forgets a request (tests that simulate one).
void reset();
// Records a request as a signal would (tests).
void simulate();

} // namespace tcepi::shell::termination
