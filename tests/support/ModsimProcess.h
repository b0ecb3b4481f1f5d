#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// zolt-modsim run as a separate program on a pseudo terminal, for end-to-end tests over the
// real serial line. The device appears as COMn in the given port directory.
class ModsimProcess
{
public:
    ~ModsimProcess();
    // Starts the simulator; false (with the reason in error()) when it did not come up.
    bool start(const QString &portDir, int com, const QStringList &busArguments);
    void stop();
    QString devicePath() const { return m_device; }
    QString error() const { return m_error; }

private:
    QProcess m_process;
    QString m_device;
    QString m_error;
};
