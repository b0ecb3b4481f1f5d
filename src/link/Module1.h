#pragma once

#include "protocol/Conversions.h"

#include <QString>

// The shared procedures of the program: the conversions of the protocol core (Conversions.h)
// and the waits that the commands use.

// Repeats the configuration read until any reply arrives, for at most 30 s.
void ReadConfigUntilReply(const QString &address, bool chk);
// The same with the cold-junction read of the shown page.
void ReadCJCUntilReply(const QString &address, bool chk);
