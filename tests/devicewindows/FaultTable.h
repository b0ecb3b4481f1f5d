#pragma once

#include <ostream>
#include <string>

// A row of a table of faults: the fault's name (also the test's) and the scenario that sets it
// up on the fixture and checks what the window does instead.
template <class Fixture> struct FaultTableRow
{
    const char *name;
    void (*scenario)(Fixture &);
};

template <class Fixture> void PrintTo(const FaultTableRow<Fixture> &row, std::ostream *os)
{
    *os << row.name;
}

// The test's name: the row's.
inline constexpr auto faultRowName = [](const auto &info) {
    return std::string(info.param.name);
};
