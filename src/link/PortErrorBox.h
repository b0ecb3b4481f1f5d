#pragma once

#include <QString>

// The box of a serial port error that the user must act on: "Port already open !" for a port
// that another program (or another window of this one) holds, "Invalid Port Number !" for
// every other error number: a port that does not exist, has gone or hung up, is not a
// terminal, refuses its settings or fails to read or write. No box for 0.
void showPortErrorBox(int error);

// The prompt of that box, for a box of its own that a port error ends (as its detail); empty
// for 0.
QString portErrorPrompt(int error);
