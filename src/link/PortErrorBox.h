#pragma once

#include <QString>

#include <functional>

// The box of a serial port error that the user must act on: "Port already open !" for a port
// that another program (or another window of this one) holds, "Invalid Port Number !" for
// every other error number: a port that does not exist, has gone or hung up, is not a
// terminal, refuses its settings or fails to read or write. No box for 0.
//
// windowGone, when given, tells whether the window whose exchange met the error has closed:
// asked once the input made before the box has come in (a close request among it), it leaves
// no box for a window that has gone. The next press that meets the fault reports it.
void showPortErrorBox(int error, const std::function<bool()> &windowGone = {});

// The prompt of that box, for a box of its own that a port error ends (as its detail); empty
// for 0.
QString portErrorPrompt(int error);
