#pragma once

// The boxes of the two serial port errors a technician can act on: "Invalid Port Number !"
// (8002) and "Port already open !" (8005). False, and no box, for any other error.
bool showPortErrorBox(int error);
