/*
 * Builds a simulated record memory for one model out of entries in the module's read table.
 * Installing sets the starting entries, adds a handler for the write commands and fills in
 * records. The handler checks the fields of a write and stores them under the key that reads them
 * back. Filling looks at the stored configuration to place the event records, so "@D" has to be
 * set before it.
 */
#include "simulator/engine/DataLogger.h"

#include "simulator/engine/Module.h"
#include "simulator/engine/Protocol.h"

namespace sim {

namespace {

bool oneOf(QChar c, QLatin1StringView allowed)
{
    return allowed.contains(c);
}

QString hex(int value, int width)
{
    // The padding does not cut: a value with more digits than width comes out longer, which is why
    // the magnitudes below are masked to 16 bits.
    return QString::number(value, 16).toUpper().rightJustified(width, u'0');
}

// "mm s d r iiii".
bool isConfig(const QString &f)
{
    return f.size() == 9 && isHexText(f.left(2)) && oneOf(f[2], QLatin1StringView("01")) &&
           oneOf(f[3], QLatin1StringView("012")) && oneOf(f[4], QLatin1StringView("01")) &&
           isHexText(f.mid(5, 4));
}

// "s d hhhh" twice.
bool isLimits(const QString &f)
{
    const auto limit = [&f](int at) {
        return oneOf(f[at], QLatin1StringView("+-")) && f[at + 1].isDigit() &&
               isHexText(f.mid(at + 2, 4));
    };
    // The lambda indexes without a check of its own, so the size test must come first. In
    // "+103E8-10064" the second limit starts at 6.
    return f.size() == 12 && limit(0) && limit(6);
}

Module::CommandHandler loggerWrites()
{
    return [](Module &module, const Module::Command &c,
              bool execute) -> std::optional<Module::Response> {
        if (c.lead != u'@' || c.body.isEmpty())
            return std::nullopt;
        const Module::SetAnswers answer{module, c, execute};
        const QChar what = c.body.front();
        const QString fields = c.body.mid(1);
        if (what == u'C') {
            if (!isConfig(fields))
                return answer.refused();
            return answer.store(QStringLiteral("@D"), fields.toUpper());
        }
        if (what == u'A') {
            if (fields.isEmpty() || !oneOf(fields[0], QLatin1StringView("01234567")) ||
                !isLimits(fields.mid(1)))
                return answer.refused();
            // The channel digit goes into the key and the rest into the value: the body
            // "A3+103E8-10064" is stored under "@B3".
            return answer.store(QStringLiteral("@B") + fields[0], fields.mid(1).toUpper());
        }
        if (what == u'S') {
            if (fields.size() != 1 || !oneOf(fields[0], QLatin1StringView("01")))
                return answer.refused();
            return answer.store(QStringLiteral("@T"), fields);
        }
        return std::nullopt;
    };
}

} // namespace

void installDataLogger(Module &module)
{
    if (module.model() != QLatin1String("K348M"))
        return;
    // All channels logged, standalone off, mixed storage, normal records, every 60 s.
    module.setRead(QStringLiteral("@D"), QStringLiteral("FF020003C"));
    for (int channel = 0; channel < 8; ++channel)
        module.setRead(QStringLiteral("@B%1").arg(channel), QStringLiteral("+103E8-10064"));
    module.setRead(QStringLiteral("@T"), QStringLiteral("1"));
    module.addHandler(loggerWrites());
    generateLoggerRecords(module, 8, 3);
}

void generateLoggerRecords(Module &module, int standard, int events)
{
    // Without this, records of an earlier, larger fill would stay readable beyond the new counts.
    for (const QString &command : module.readCommands()) {
        if (command.startsWith(QLatin1String("@R")))
            module.removeRead(command);
    }
    for (int k = 0; k < standard; ++k) {
        // Bit 0 is the sign and the bits above it are k % 3. For k = 5 that gives 5, and with
        // channel 5 and magnitude 1185 the record reads "5504A1".
        const int flags = ((k % 3) << 1) | (k & 1);
        module.setRead(QStringLiteral("@R") + hex(k, 4),
                       hex(k % 8, 1) + hex(flags, 1) + hex((1000 + 37 * k) & 0xFFFF, 4));
    }
    // Character 3 is the storage mode, the "2" in "FF020003C".
    const bool mixed = module.readData(QStringLiteral("@D")).mid(3, 1) == QLatin1String("2");
    const int base = mixed ? 0x3FFC : 0;
    // The bound keeps event addresses within four hexadecimal digits.
    for (int k = 0; k < events && base + k <= 0xFFFF; ++k) {
        const int flags = ((k % 3) << 1) | (k & 1);
        module.setRead(QStringLiteral("@R") + hex(base + k, 4),
                       hex(k % 8, 1) + hex(flags, 1) + hex((1000 + 37 * k) & 0xFFFF, 4) +
                           hex(0x1000 * k + 1, 8));
    }
    module.setRead(QStringLiteral("@N"), hex(standard, 4));
    module.setRead(QStringLiteral("@L"), hex(events, 4));
}

} // namespace sim
