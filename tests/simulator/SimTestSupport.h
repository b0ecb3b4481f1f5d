#pragma once

#include "simulator/engine/Bus.h"

#include <QByteArray>
#include <QList>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace simtest {

// Sends one line (a carriage return is added) at time 0 and returns every byte the bus
// sends back, in order of arrival.
inline QByteArray exchange(sim::Bus &bus, const QByteArray &line, int baud = 9600)
{
    QByteArray reply;
    for (const sim::Output &output : bus.receive(line + '\r', 0, baud))
        reply += output.bytes;
    return reply;
}

// A step of a model's module: the line sent and the reply expected.
using ModelStep = std::tuple<const char *, QByteArray, QByteArray>;

// Runs each step on a module of its model at address 01, one module (on a bus of its own) for
// all the steps of a model, in order.
inline void expectModelSteps(const QList<ModelStep> &steps)
{
    std::map<std::string, std::unique_ptr<sim::Bus>> buses;
    for (const auto &[model, command, reply] : steps) {
        std::unique_ptr<sim::Bus> &bus = buses[model];
        if (!bus) {
            bus = std::make_unique<sim::Bus>();
            bus->addModule(model, 1);
        }
        EXPECT_EQ(exchange(*bus, command), reply) << model << " " << command.constData();
    }
}

// The line with its checksum characters appended.
QByteArray withChecksum(const QByteArray &line);

} // namespace simtest
