#pragma once

#include "WindowsFixture.h"

#include "devicewindows/channels/AnalogWindow.h"
#include "simulator/engine/AnalogWindowModels.h"

#include <QComboBox>
#include <QRegularExpression>

// The analog windows' tests: a module's window opened on the simulated bus, helpers that act
// as the user does, and a check that every line any test put on the wire is a command the
// modules can take (whole fields of their width and alphabet).
class AnalogFixture : public WindowsFixture
{
protected:
    void TearDown() override
    {
        expectWellFormed();
        WindowsFixture::TearDown();
    }

    // The lines sent so far are checked, then forgotten.
    void clearLog()
    {
        expectWellFormed();
        bus.clearLog();
    }

    template <typename W>
    W *openWindow(const char *model, int address = 1, bool checksum = false, bool init = false)
    {
        return openModule<W>(q(model), address, checksum, init);
    }

    sim::AnalogModuleState &state(int address = 1)
    {
        return *sim::analogState(*bus.module(address));
    }

    // The user picks an entry of a list.
    static void choose(QComboBox *box, int index)
    {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    // The lines sent without their two checksum characters.
    QStringList sentWithoutChecksums() const
    {
        QStringList lines;
        for (const QString &line : sent())
            lines << line.chopped(2);
        return lines;
    }

    // Answers the next box with OK (or the given button).
    void answer(platform::MsgResult result = platform::MsgResult::Ok)
    {
        dialogs.answerMsgBox(result);
    }

private:
    void expectWellFormed()
    {
        // AA an address, then the command, then the checksum where the module uses one.
        static const QRegularExpression command(QStringLiteral(
            "^(\\$[0-9A-F]{2}(2|F|Y|6|B|3|8C[0-7]|5[0-9A-F]{2}|7C[0-7]R[0-9A-F]{2}|X[0-9]{4}|"
            "9[+-][0-9A-F]{4}|[01N]C[0-7])"
            "|#[0-9A-F]{2}[0-7]?"
            "|%[0-9A-F]{4}(00|ff|FF|06|07|0e|0f|1[0-4])0[3-9A][0-9A-F]{2})"
            "([0-9A-F]{2})?$"));
        for (const QString &line : bus.log())
            EXPECT_TRUE(command.match(line).hasMatch()) << "malformed: " << line.toStdString();
    }
};
