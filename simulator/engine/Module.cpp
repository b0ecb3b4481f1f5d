/*
 * Plays one device on the bus, from a received line to the framed reply. answer checks the bit
 * rate and settles how the checksum is treated, evaluate matches the address and looks for a
 * scripted reply, and dispatch asks the handlers, the built-in commands and the read table in
 * turn, leaving "%" to configure. Where a line could be read with or without checksum characters,
 * it is first judged with execute false and carried out only once a reading is known. Stored
 * settings, reads, scripts and queued faults live in the object and persist from line to line.
 */
#include "simulator/engine/Module.h"

#include "simulator/engine/PageActionCommands.h"
#include "simulator/engine/Protocol.h"
#include "simulator/engine/SetCommands.h"

namespace sim {

namespace {

constexpr int kInitBaud = 9600;
constexpr int kChecksumBit = 0x40;

bool isLead(QChar c)
{
    return c == QLatin1Char('$') || c == QLatin1Char('%') || c == QLatin1Char('#') ||
           c == QLatin1Char('@') || c == QLatin1Char('~');
}

// Text that is not hexadecimal counts as 0, so the checksum is then off.
int formatValue(const QString &formatByte)
{
    bool ok = false;
    const int value = formatByte.toInt(&ok, 16);
    return ok ? value : 0;
}

// The checksum covers the text alone, so it must be added before the carriage return.
QByteArray frame(const QString &text, bool withChecksum)
{
    QByteArray bytes = text.toLatin1();
    if (withChecksum)
        bytes += checksum(bytes);
    bytes += '\r';
    return bytes;
}

} // namespace

Module::Module(const QString &model, int address, bool mainUnit)
    : m_model(model), m_mainUnit(mainUnit), m_address(hexByte(address)),
      m_typeCode(mainUnit ? QString() : defaultTypeCode(model)),
      m_firmware(QStringLiteral("A1.20")), m_reportedName(model)
{
    // The installers need the members set above. Handlers are asked in the order they were added,
    // so the order of these calls decides which one wins when two know the same command.
    installModelDefaults(*this);
    installSetCommands(*this);
    installPageActionCommands(*this);
}

void Module::setAddress(int address)
{
    m_address = hexByte(address);
}

bool Module::checksumEnabled() const
{
    return formatValue(m_formatByte) & kChecksumBit;
}

// Only bit 6 changes: "00" becomes "40" when switched on, and the other bits stay.
void Module::setChecksum(bool on)
{
    int value = formatValue(m_formatByte);
    value = on ? (value | kChecksumBit) : (value & ~kChecksumBit);
    m_formatByte = hexByte(value);
}

// A baud code stored during INIT is therefore not used for listening until INIT is cleared.
int Module::listeningBaud() const
{
    return m_init ? kInitBaud : baudRateForCode(m_baudCode);
}

void Module::setSlotCodes(const QStringList &codes)
{
    // Kept before the overwrite, because installCardDefaults compares the old codes with the new
    // ones held by the unit.
    const QStringList previous = m_slotCodes;
    m_slotCodes = codes;
    installCardDefaults(*this, previous);
}

void Module::setRead(const QString &command, const QString &data)
{
    auto it = m_reads.find(command);
    if (it != m_reads.end()) {
        it->data = data;
        return;
    }
    const bool dataLead = command.startsWith(QLatin1Char('#'));
    defineRead(command, dataLead ? QLatin1Char('>') : QLatin1Char('!'), !dataLead, data);
}

// Replaces an existing entry whole, reply form included, unlike setRead.
void Module::defineRead(const QString &command, QChar lead, bool echoAddress, const QString &data)
{
    m_reads.insert(command, Read{lead, echoAddress, data});
}

// An unknown command gives an empty string, just as a read with empty data does; hasRead tells
// them apart.
QString Module::readData(const QString &command) const
{
    return m_reads.value(command).data;
}

void Module::setReply(const QString &command, const QString &reply)
{
    m_replies.insert(command, reply);
}

void Module::setSilent(const QString &command)
{
    // An entry without a value means scripted silence, which differs from having no entry.
    m_replies.insert(command, std::nullopt);
}

// A new persistent fault replaces the previous one, while one-shot faults queue up and are used in
// order.
void Module::injectFault(const Fault &fault, FaultScope scope)
{
    if (scope == FaultScope::Persistent)
        m_persistentFault = fault;
    else
        m_onceFaults.push_back(fault);
}

void Module::clearFaults()
{
    m_persistentFault = Fault();
    m_onceFaults.clear();
}

// Uses up one queued fault, so it must be called once per reply. The one-shot fault is the right
// operand, so its chunking overrides the persistent one's, while delays add up.
Fault Module::takeFault()
{
    Fault fault = m_persistentFault;
    if (!m_onceFaults.empty()) {
        fault = fault | m_onceFaults.front();
        m_onceFaults.pop_front();
    }
    return fault;
}

// evaluate also matches incoming lines against this address, so in INIT the device hears 00 and
// not its stored address.
QString Module::replyAddress() const
{
    return m_init ? QStringLiteral("00") : m_address;
}

std::optional<Module::Answer> Module::answer(const QByteArray &line, int hostBaud)
{
    // A hostBaud of 0 or less skips the bit rate check.
    if (hostBaud > 0 && hostBaud != listeningBaud())
        return std::nullopt;

    // Built before the command runs, since a configuration command may change the address.
    const QString refusalText = QLatin1Char('?') + replyAddress();
    // Cut off without a check here; it is used only after hasValidChecksum has accepted the line.
    const QByteArray stripped = line.left(line.size() - 2);
    Outcome outcome;
    bool withChecksum = false;

    if (m_init) {
        // The INIT terminal makes the device take commands at address 00 as they come; one
        // that carries a valid checksum is taken as well, and answered with one.
        outcome = evaluate(line, line, false);
        // The dry run settles which reading of the line is known, so that a reading which is then
        // dropped has changed nothing.
        if (outcome.known()) {
            outcome = evaluate(line, line, true);
        } else if (hasValidChecksum(line) && evaluate(stripped, line, false).known()) {
            outcome = evaluate(stripped, line, true);
            withChecksum = true;
        }
    } else if (checksumEnabled()) {
        // Without a valid checksum the line is noise to the device.
        if (!hasValidChecksum(line))
            return std::nullopt;
        // The checksum is already verified and only one reading is possible, so no dry run is
        // needed.
        outcome = evaluate(stripped, line, true);
        withChecksum = true;
    } else {
        outcome = evaluate(line, line, false);
        if (outcome.known()) {
            outcome = evaluate(line, line, true);
        } else if (outcome.kind == Outcome::Unknown && hasValidChecksum(line) &&
                   evaluate(stripped, line, false).known()) {
            // A known command with checksum characters the device does not expect: it cannot
            // make sense of the line and keeps quiet.
            return std::nullopt;
        }
    }

    // A line for another address gets no answer, as that device may reply itself; an unknown
    // command at this address is refused.
    switch (outcome.kind) {
    case Outcome::NotForMe:
    case Outcome::Silent:
        return std::nullopt;
    case Outcome::Unknown:
        outcome.text = refusalText;
        break;
    case Outcome::Reply:
        break;
    }
    return Answer{frame(outcome.text, withChecksum), frame(refusalText, withChecksum)};
}

// text is the command as it is being judged, received the line as heard. Too short a line, an
// unknown lead or another address gives the default outcome, NotForMe.
Module::Outcome Module::evaluate(const QByteArray &text, const QByteArray &received, bool execute)
{
    const QString command = QString::fromLatin1(text);
    if (command.size() < 3 || !isLead(command.at(0)))
        return {};
    const QString address = replyAddress();
    if (command.mid(1, 2) != address)
        return {};

    const QString body = command.mid(3);
    // From most to least specific: the line as heard, the line as judged, then the address-free
    // form. "$01M" is looked up as itself and then as "$M". A match skips dispatch, so a scripted
    // command changes no settings.
    const QString keys[] = {QString::fromLatin1(received), command, command.at(0) + body};
    for (const QString &key : keys) {
        auto it = m_replies.constFind(key);
        if (it != m_replies.constEnd()) {
            if (!it->has_value())
                return {Outcome::Silent, {}};
            return {Outcome::Reply, **it};
        }
    }
    return dispatch(command.at(0), body, address, execute);
}

Module::Outcome Module::dispatch(QChar lead, const QString &body, const QString &replyAddress,
                                 bool execute)
{
    const Command command{lead, body, replyAddress};
    // The first handler to respond wins, even over built-in commands and reads. A handler must not
    // add handlers while it runs, as that could invalidate this loop.
    for (const CommandHandler &handler : m_handlers) {
        if (const std::optional<Response> response = handler(*this, command, execute)) {
            if (response->kind == Response::Silent)
                return {Outcome::Silent, {}};
            return {Outcome::Reply, response->text};
        }
    }

    const QString ok = command.accepted();
    if (lead == QLatin1Char('$')) {
        if (body == QLatin1String("2")) {
            // The configuration read reports the stored address, also in the INIT state.
            const QString type = m_mainUnit ? QString() : m_typeCode;
            // A main unit has no type code: with default settings at address 01 it answers
            // "!010600".
            return {Outcome::Reply,
                    QLatin1Char('!') + m_address + type + m_baudCode + m_formatByte};
        }
        if (body == QLatin1String("F"))
            return {Outcome::Reply, ok + m_firmware};
        if (body == QLatin1String("M")) {
            const QString brand = m_brandWord ? QStringLiteral("ZOLT") : QString();
            return {Outcome::Reply, ok + brand + m_reportedName};
        }
        // On other modules "$T" falls through to the read table.
        if (body == QLatin1String("T") && m_mainUnit)
            return {Outcome::Reply, ok + m_slotCodes.join(QString())};
    }
    if (lead == QLatin1Char('%'))
        return configure(body, replyAddress, execute);

    // At address 01, "$016" finds "$6" and answers "!01" and the data, or "!" and the data if the
    // read does not echo the address.
    auto it = m_reads.constFind(lead + body);
    if (it != m_reads.constEnd()) {
        QString reply = it->lead;
        if (it->echoAddress)
            reply += replyAddress;
        return {Outcome::Reply, reply + it->data};
    }
    return {Outcome::Unknown, {}};
}

Module::Outcome Module::configure(const QString &body, const QString &replyAddress, bool execute)
{
    // K300: NN TT CC FF; main unit: NN CC FF.
    const int expected = m_mainUnit ? 6 : 8;
    // A wrong length is unknown rather than refused, because a refusal counts as known. With two
    // checksum characters a K300 body has ten, and answer must still be able to try it without
    // them.
    if (body.size() != expected)
        return {Outcome::Unknown, {}};
    const QString newAddress = body.left(2);
    // The fields are hexadecimal numbers to the device, whatever the letter case.
    const QString type = m_mainUnit ? QString() : body.mid(2, 2).toUpper();
    // Counted from the end, so one expression serves both layouts: position 4 for a K300 module, 2
    // for a main unit.
    const QString baud = body.mid(expected - 4, 2).toUpper();
    const QString format = body.right(2).toUpper();
    const QString refused = QLatin1Char('?') + replyAddress;

    // All checks come before any change and run in the dry run too, so a refused command leaves
    // every setting as it was.
    if (!isHexText(newAddress) || !isHexText(format) || baudRateForCode(baud) == 0 ||
        (!m_mainUnit && !isValidTypeCode(m_model, type)))
        return {Outcome::Reply, refused};
    // Only bit 6 is compared: outside INIT, going from "00" to "40" can be refused, while "00" to
    // "80" passes this test.
    const bool checksumChange =
        (formatValue(format) & kChecksumBit) != (formatValue(m_formatByte) & kChecksumBit);
    if (m_commsChangeNeedsInit && !m_init && (checksumChange || baud != m_baudCode))
        return {Outcome::Reply, refused};

    if (execute) {
        // A main unit's address is set on the unit itself: its command's new-address field
        // (always 00) moves nothing, and it answers where it is.
        if (!m_mainUnit) {
            // Upper case, because evaluate compares addresses exactly.
            m_address = newAddress.toUpper();
            m_typeCode = type;
        }
        m_baudCode = baud;
        m_formatByte = format;
        for (const auto &hook : m_configureHooks)
            hook(*this);
    }
    // Gives the new address as the host wrote it. Whether a checksum follows depends on how the
    // command was received, not on the format byte just stored.
    return {Outcome::Reply, QLatin1Char('!') + (m_mainUnit ? replyAddress : newAddress)};
}

} // namespace sim
