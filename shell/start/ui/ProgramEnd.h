#pragma once
// The program's end when the session ends it: SIGTERM (a logout, a
// shutdown), SIGINT and SIGHUP.  Nobody is there to answer a box, so the end
// asks nothing and waits for nobody:
// - every box or dialog that is open is declined (Cancel, No, Abort, or OK
//   where it has nothing else), and every box asked from then on is answered
//   so without being shown: its text goes to standard error;
// - every window's running job is asked to stop as its Stop button does
//   (each window's own Stop), and the end waits, in the message loop, for
//   the jobs to end, so each leaves its files whole;
// - then the program ends as its own Exit does: every window unloads and
//   saves its settings and place, and the message loop ends with code 0.
// A second signal while jobs still run presses their Stop again (the
// Encoder Decoder's second Stop ends its LAMEs at once).
//
// The signal handler only writes a byte to a socket that the message loop
// watches; the work is done there.  A signal that comes while the program is
// still starting (before the message loop runs) waits for it.

class QObject;

// Installs the handler of the three signals; the socket watch belongs to
// `owner`.
void InstallEndSignals(QObject* owner);

// The message loop runs from now on: an end asked for before starts now.
void MessageLoopRuns();

// Runs the message loop (MessageLoopRuns, then the application's loop) to
// the program's end and returns its exit code.  Then, with every window
// gone, it shows the report of the settings the end could not save
// (ShowHeldSettingsReport): a box of its own, or standard error when a
// signal ended the program.
int RunMessageLoop();

// Ends the program as a signal does (the signal's work, on the message loop).
void EndAsTheSessionEnds();
