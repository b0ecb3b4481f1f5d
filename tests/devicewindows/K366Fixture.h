#pragma once

#include "WindowsFixture.h"

#include "devicewindows/k366/FormK366.h"
#include "devicewindows/k366/FormK366Calibration.h"

#include <QScrollBar>

// Channels that differ: types 30, 31, 30, 32; outputs +12.500 on channel 1 and -05.250 on
// channel 4; the emergency inputs of channels 1 and 3 enabled.
inline void setMixedChannels(sim::Module &m)
{
    m.setRead(q("$8C1"), q("C131"));
    m.setRead(q("$8C3"), q("C132"));
    m.setRead(q("$6C0"), q("+12.500"));
    m.setRead(q("$6C3"), q("-05.250"));
    m.setRead(q("$BC0"), q("C01"));
    m.setRead(q("$BC2"), q("C21"));
}

// The K366 window on the simulated bus. The trim dialog's read-back timer ticks only when a
// test calls its handler, like the window's poll timer.
class K366Fixture : public WindowsFixture
{
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        qApp->installEventFilter(&dialogTicksHeld);
        bus.setRecordWrites(true);
    }

    void TearDown() override
    {
        qApp->removeEventFilter(&dialogTicksHeld);
        WindowsFixture::TearDown();
    }

    // A K366 at the address, its window opened; the log then starts empty.
    FormK366 *openK366(int address = 1, bool checksum = false, bool init = false)
    {
        addModule(q("K366"), address, checksum, init);
        FormK366 *w = open<FormK366>(moduleKey(q("K366"), address, checksum, init));
        bus.clearLog();
        return w;
    }

    sim::Module &k366(int address = 1) { return *bus.module(address); }

    // The trim dialog loaded on its own, as the window hands it over, for a module at 01; the
    // log then starts empty.
    FormK366Calibration *openDialog(const QString &cal, int channel, bool twenty, bool init = false,
                                    bool checksum = false)
    {
        addModule(q("K366"), init ? 0 : 1, checksum, init);
        main->DeviceStatus = moduleKey(q("K366"), init ? 0 : 1, checksum, init);
        FormK366Calibration *d = FormK366Calibration::instance();
        d->cal = cal;
        d->ChannelValue = channel;
        d->Address = q("01");
        d->DeviceStatus = main->DeviceStatus;
        d->Checksum = checksum;
        d->currentK366 = twenty;
        d->BBBB = q("9600");
        d->load();
        bus.clearLog();
        return d;
    }

    // The lines the load of a module at 01 sends, in order.
    static QStringList loadLines()
    {
        QStringList lines{q("$012"), q("$01F")};
        for (const char *read : {"8C", "6C", "BC"}) {
            for (int i = 0; i < 4; ++i)
                lines << q("$01") + q(read) + QString::number(i);
        }
        for (int i = 0; i < 4; ++i)
            lines << q("$01DC%1").arg(i) << q("$01EC%1").arg(i);
        lines << q("$01I");
        return lines;
    }

    // Which image of emergency input i is shown: "red", "blue" or "gray" ("" for none or
    // more than one).
    static QString inputImage(FormK366 *w, int i)
    {
        QStringList shown;
        if (!w->red[i]->isHidden())
            shown << q("red");
        if (!w->blue[i]->isHidden())
            shown << q("blue");
        if (!w->gray[i]->isHidden())
            shown << q("gray");
        return shown.size() == 1 ? shown.first() : QString();
    }

    // The times at which the lines were written since recording began, by their text.
    QList<qint64> writeTimes() const
    {
        QList<qint64> times;
        for (const sim::Bus::Write &write : bus.writes())
            times << write.atMs;
        return times;
    }

private:
    class DialogTicksHeld : public QObject
    {
    protected:
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            return event->type() == QEvent::Timer &&
                   watched->objectName() == QLatin1String("Timer1") && watched->parent() &&
                   qobject_cast<FormK366Calibration *>(watched->parent()->parent());
        }
    };
    DialogTicksHeld dialogTicksHeld;
};
