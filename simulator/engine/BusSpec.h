#pragma once

#include <QString>

namespace sim {

class Bus;

// Devices described in one word each, as zolt-modsim takes them on its command line:
//
//   module:    MODEL@AA[:option...]        K343@05:checksum
//   main unit: AA:CODES[:option...]        0A:36,FF,41,64:name=M500E
//
// AA is the address in hexadecimal, CODES the card codes of slot 0, 1, ... separated by
// commas ("FF" empty; may be empty). Options: checksum, init, nobrand, unlocked (baud and
// checksum can change outside INIT), name=TEXT (reported name), fw=TEXT (firmware
// version), type=TT, baud=CC or baud=RATE (for example baud=0A or baud=115200),
// format=FF (applied before checksum), read=CMD/DATA (the data a read of the module's reports,
// read=$6/DF), refuse=CMD (the command, without its address, is refused: refuse=$5DD).
bool addModuleFromSpec(Bus &bus, const QString &spec, QString *error);
bool addMainUnitFromSpec(Bus &bus, const QString &spec, QString *error);

// The syntax above, for --help.
QString deviceSpecHelp();

} // namespace sim
