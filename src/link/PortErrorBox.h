#pragma once

// The box of a serial port error that the user must act on: "Port already open !" for a port
// that another program (or another window of this one) holds, "Invalid Port Number !" for a
// port that does not exist or has gone. False, and no box, for any other error number.
bool showPortErrorBox(int error);
