#pragma once

namespace sim {

class Module;

// The record memory of the data logger K348M. Its state lives in the read table, so that tests
// set it with setRead as for any model:
//   "@D"      "mm s d r iiii"  channel mask, standalone, storage mode, record mode, interval
//   "@B0".."@B7"  "hs hd hhhh ls ld llll"  the alarm limits of each channel
//   "@T"      "o"              logging stopped ("0") or running ("1")
//   "@N", "@L"  "nnnn"          the counts of standard and of event records
//   "@Rhhhh"  "c f mmmm" (+ eight hexadecimal digits for an event record)
// "@AAC" + 9 characters writes "@D", "@AAAc" + 12 writes "@Bc", "@AASo" writes "@T"; a field
// of the wrong width or alphabet is refused with "?AA", and so is a record address that holds
// no record. Tests silence or shorten single records with setSilent/setReply ("@R0002"), and
// refuse a start with setReply("@S1", "?AA").
// Does nothing for any other model.
void installDataLogger(Module &module);

// Fills the memory with `standard` standard records from address 0 and `events` event records,
// from 3FFC when the "@D" read reports mixed storage and from 0 otherwise (where they take the
// place of standard records), and sets the counts. Record k has channel k % 8, places k % 3,
// the sign of k's lowest bit and the magnitude 1000 + 37 k; event record k the number
// 0x1000 * k + 1.
void generateLoggerRecords(Module &module, int standard, int events);

} // namespace sim
