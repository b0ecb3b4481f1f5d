#pragma once

#include "simulator/engine/Bus.h"
#include "simulator/engine/Module.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace sim {

// An M500 main unit that takes a firmware download: "$00D" puts it into download mode at the
// rate it listens at; "&00S<c>" (c 1 to 4) moves its listening rate to 9600, 19200, 38400 or
// 57600 bit/s; "&00A" and "&00D" are answered "!00"; in between it takes 132-byte blocks (block
// number, 128 image bytes, sum, carriage return), echoing "!" and a carriage return for a good
// block (also for the block before the expected one, sent again) and "?" for a bad one. "&00E"
// ends an image: after the loader the unit restarts and listens at 9600 bit/s after a delay;
// after the firmware it leaves download mode. The latest image of each kind is kept.
//
// A line or block heard at a rate other than the unit's is noise to it and is dropped.
class DownloadUnit
{
public:
    // The unit must stay on the bus while this object lives; it installs the bus's byte tap.
    DownloadUnit(Bus &bus, Module &unit);
    ~DownloadUnit();
    DownloadUnit(const DownloadUnit &) = delete;
    DownloadUnit &operator=(const DownloadUnit &) = delete;

    enum class Phase { Normal, Handshake, Loader, Restarting, Firmware };
    Phase phase() const { return m_phase; }
    int listeningBaud() const;

    // The images of the latest download as received: the loader, then the firmware (bytes of
    // every block taken, in block order; each begins empty when the unit starts taking it).
    // Completed images count those that were ended by "&00E", over every download.
    QByteArray loaderImage() const { return m_images[0]; }
    QByteArray firmwareImage() const { return m_images[1]; }
    int completedImages() const { return m_completed; }
    // Called with each image (0 loader, 1 firmware) when its end arrives.
    void onImageEnd(std::function<void(int, const QByteArray &)> handler)
    {
        m_onImageEnd = std::move(handler);
    }
    // Writes each image, when its end arrives, whole over DIR/loader.img or DIR/firmware.img (a
    // file being replaced holds the image before it until the new one is complete).
    void saveImagesIn(const QString &dir);

    // What the unit heard in download mode, one entry per command or block: the command text or
    // "block n", "@", the bit rate (for example "&00S4@9600", "block 0@57600"); bytes at a rate
    // the unit did not listen at: "noise@rate".
    QStringList heard() const { return m_heard; }
    // Blocks taken in total, resends of the block before the expected one included.
    int blocksTaken() const { return m_blocksTaken; }

    // Disturbances, all off by default.
    struct Faults
    {
        QSet<int> lostEcho;               // the first echo of these block numbers never comes
        QSet<int> wrongEcho;              // their first echo is "!", a wrong byte, carriage return
        QHash<int, int> refuse;           // block number -> how many times it is refused ("?")
        int silentFromBlock = -1;         // from this block on the unit answers nothing...
        qint64 silenceMs = -1;            // ...for this long (-1: never again)
        int unansweredPolls = 0;          // so many "&00D" go unanswered
        QHash<QString, QByteArray> extra; // command -> bytes after "!00" in its reply;
                                          // "&00A/restart": only after the loader restart
        qint64 restartDelayMs = 1500;     // from "&00E" of the loader to listening again
        int echoChunk = 0;                // > 0: the echo arrives in pieces of this size...
        int echoGapMs = 0;                // ...this far apart
    };
    Faults &faults() { return m_faults; }

private:
    std::optional<qsizetype> take(const QByteArray &waiting, qint64 nowMs, int hostBaud,
                                  std::vector<Output> &replies);
    void command(const QByteArray &line, qint64 nowMs, std::vector<Output> &replies);
    void block(const QByteArray &bytes, qint64 nowMs, int hostBaud, std::vector<Output> &replies);
    bool silent(qint64 nowMs) const;
    void reply(const QByteArray &text, qint64 atMs, std::vector<Output> &replies, int chunk = 0,
               int gapMs = 0);
    void restartIfDue(qint64 nowMs);

    Bus &m_bus;
    Module &m_unit;
    std::shared_ptr<DownloadUnit *> m_self; // the unit's command handler finds this through it
    Phase m_phase = Phase::Normal;
    int m_baud = 9600;
    qint64 m_restartAtMs = 0;
    bool m_afterRestart = false;
    int m_expected = 0;
    QByteArray m_images[2];
    int m_completed = 0;
    int m_blocksTaken = 0;
    qint64 m_silentSinceMs = -1;
    QStringList m_heard;
    Faults m_faults;
    std::function<void(int, const QByteArray &)> m_onImageEnd;
};

} // namespace sim
