#pragma once

// Called inside a catch (...) of a command: tells the user on standard error what went wrong,
// in the program's own words, and answers the exit code for it. ProgramTermination was already
// shown through the interaction seam and is not repeated.
int reportCommandFailure();
