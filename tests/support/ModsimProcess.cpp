/*
 * Runs the simulator program as a child process and keeps the device path it prints. start()
 * passes the caller's bus arguments first, then the port directory and COM number, and waits in
 * two bounded stages: 5 s for the process to start, then 10 s for its first line.
 */
#include "support/ModsimProcess.h"

#include <QDeadlineTimer>

#ifndef ZOLT_MODSIM_PATH
#define ZOLT_MODSIM_PATH "zolt-modsim"
#endif

ModsimProcess::~ModsimProcess()
{
    stop();
}

bool ModsimProcess::start(const QString &portDir, int com, const QStringList &busArguments)
{
    QStringList args = busArguments;
    args << QStringLiteral("--port-dir") << portDir << QStringLiteral("--com")
         << QString::number(com);
    m_process.setProgram(QStringLiteral(ZOLT_MODSIM_PATH));
    m_process.setArguments(args);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start();
    if (!m_process.waitForStarted(5000)) {
        m_error = m_process.errorString();
        return false;
    }
    // The first line on standard output is the device path, written once the link exists.
    QDeadlineTimer deadline(10000);
    // Output may arrive in pieces, so this waits for a whole line, with one deadline over all the
    // pieces. The wait also fails when the process ends early; standard error then supplies the
    // reason.
    while (!m_process.canReadLine()) {
        if (deadline.hasExpired() || !m_process.waitForReadyRead(int(deadline.remainingTime()))) {
            m_error = QString::fromLocal8Bit(m_process.readAllStandardError());
            return false;
        }
    }
    m_device = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    return !m_device.isEmpty();
}

void ModsimProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}
