#pragma once

#include <functional>

// Waits of the tests that run on the real clock, each bounded.

// Runs the event loop, sleeping in it, until test() holds or ms milliseconds have passed;
// what test() says at the end.
bool waitInEventLoop(const std::function<bool()> &test, int ms);

// The processor time this program has taken so far, in seconds (all its threads).
double processorSeconds();
