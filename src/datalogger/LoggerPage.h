#pragma once

#include "pages/DeviceReads.h"

#include <QString>

class FormMain;

// What the data logger's handlers share: the device of the page and the frames of each tab.
namespace datalogger {

// The reads and writes of one handler run with the page's logger: its address ("00" in the
// INIT state). The tabs' own reads carry a checksum whenever the key's second character is
// "1" (a module found in its INIT state with checksums on included); the Update buttons and
// the record transfer only when the key begins with "_1".
enum class ChecksumRule { Tabs, Buttons };
class LoggerReads : public pages::DeviceReads
{
public:
    LoggerReads(FormMain &main, ChecksumRule rule);
};

// The tabs that start and stop the live-data loop, counted from 0.
constexpr int kModuleTab = 0;
constexpr int kOperationTab = 3;

// Shows the frames of the tab (0 to 3) and hides those of the others and the record grid.
void showTabFrames(FormMain &main, int tab);

// The page shown is the data logger's.
bool isLoggerPage(const FormMain &main);
// The page shown is the data logger's, and its Operation tab stopped the live-data loop: no
// loop starts (the restart timer's included) until the module tab is chosen again, so that
// the logging state and the record transfer have the link to themselves.
bool pollingStoppedByTab(const FormMain &main);

// The logging state at character 4 of a "@AAT" reply: 0 stopped, 1 running.
std::optional<int> loggingState(const protocol::Reply &reply);

} // namespace datalogger
