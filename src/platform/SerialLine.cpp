/*
 * Converts line settings to and from text, and turns a COM number into a line not yet opened.
 * Lookups go through lineProvider: an installed provider answers, or else the built-in one, which
 * wraps the device PortDirectory names.
 */
#include "platform/SerialLine.h"

#include "platform/PortDirectory.h"
#ifdef Q_OS_UNIX
#include "platform/TermiosLine.h"
#else
#include "platform/QtSerialLine.h"
#endif

#include <QStringList>

namespace platform {

bool LineSettings::parse(const QString &text, LineSettings *out)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return false;
    bool ok = false;
    LineSettings s;
    s.baudRate = parts[0].trimmed().toInt(&ok);
    if (!ok || s.baudRate <= 0)
        return false;
    const QString parity = parts[1].trimmed().toUpper();
    // The size test is needed because contains looks for a substring: "NE" or an empty field would
    // pass it.
    if (parity.size() != 1 || !QStringLiteral("NEOMS").contains(parity))
        return false;
    s.parity = parity.at(0).toLatin1();
    s.dataBits = parts[2].trimmed().toInt(&ok);
    if (!ok || s.dataBits < 5 || s.dataBits > 8)
        return false;
    s.stopBits = parts[3].trimmed().toInt(&ok);
    if (!ok || (s.stopBits != 1 && s.stopBits != 2))
        return false;
    // Written only after all four fields pass, so a failed parse leaves the caller's settings
    // untouched.
    if (out)
        *out = s;
    return true;
}

// Text parsed from " 9600, n,8,1" comes back as "9600,N,8,1".
QString LineSettings::toText() const
{
    return QStringLiteral("%1,%2,%3,%4")
        .arg(baudRate)
        .arg(QLatin1Char(parity))
        .arg(dataBits)
        .arg(stopBits);
}

namespace {

class DeviceLineProvider : public LineProvider
{
public:
    std::unique_ptr<SerialLine> lineFor(int portNumber, int *errorCode) override
    {
        const std::optional<QString> device = PortDirectory::deviceFor(portNumber);
        if (!device) {
            if (errorCode)
                *errorCode = kCommInvalidPort;
            return nullptr;
        }
        // 0 says only that the number has a device; opening it can still fail.
        if (errorCode)
            *errorCode = 0;
#ifdef Q_OS_UNIX
        return std::make_unique<TermiosLine>(*device);
#else
        return std::make_unique<QtSerialLine>(*device);
#endif
    }
};

LineProvider *g_provider = nullptr;

} // namespace

LineProvider &lineProvider()
{
    static DeviceLineProvider devices;
    return g_provider ? *g_provider : devices;
}

void setLineProvider(LineProvider *provider)
{
    // The pointer is kept as given, so the provider must outlive its installation.
    g_provider = provider;
}

} // namespace platform
