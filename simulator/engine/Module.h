#pragma once

#include "simulator/engine/Fault.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace sim {

// One simulated device on the bus: a K300 module or an M500 main unit with its cards.
//
// It keeps what a real device keeps: its stored address, type code TT, baud code CC and
// format byte FF (bit 6 = checksum on), whether its INIT terminal is set, its firmware text
// and the name it reports. It answers the configuration, firmware, name and slot listing
// commands itself, the configuration command "%" changes it (but for a main unit's address,
// which is set on the unit), and every other read is looked
// up in a table of read commands (filled with model defaults, changeable by tests).
//
// Commands are named without their address: lead character and body, for example "$2",
// "@DI", "#0", "$S1B". A read's reply is the lead ("!" or ">"), the echoed address (or
// not, see defineRead) and the read's data.
class Module
{
public:
    Module(const QString &model, int address, bool mainUnit);

    const QString &model() const { return m_model; }
    bool isMainUnit() const { return m_mainUnit; }

    // Stored configuration.
    QString address() const { return m_address; }
    void setAddress(int address);
    QString typeCode() const { return m_typeCode; }
    void setTypeCode(const QString &code) { m_typeCode = code; }
    QString baudCode() const { return m_baudCode; }
    void setBaudCode(const QString &code) { m_baudCode = code; }
    QString formatByte() const { return m_formatByte; }
    void setFormatByte(const QString &formatByte) { m_formatByte = formatByte; }
    bool checksumEnabled() const;
    void setChecksum(bool on); // sets or clears bit 6 of the format byte

    // INIT terminal: the device answers at address 00 and 9600 bit/s, without checksum
    // (a command that carries a valid checksum is accepted too, and then answered with one).
    bool inInitState() const { return m_init; }
    void setInitState(bool init) { m_init = init; }

    // Outside the INIT state a configuration command that changes the baud code or the
    // checksum bit is refused, as on the real devices. Off: such changes are taken at once.
    bool commsChangeNeedsInit() const { return m_commsChangeNeedsInit; }
    void setCommsChangeNeedsInit(bool needsInit) { m_commsChangeNeedsInit = needsInit; }

    // The bit rate at which the device hears the host.
    int listeningBaud() const;

    QString firmwareVersion() const { return m_firmware; }
    void setFirmwareVersion(const QString &version) { m_firmware = version; }
    // Name reply "!AA" + ("ZOLT" when the brand word is on) + reported name.
    bool brandWord() const { return m_brandWord; }
    void setBrandWord(bool on) { m_brandWord = on; }
    QString reportedName() const { return m_reportedName; }
    void setReportedName(const QString &name) { m_reportedName = name; }

    // Card codes of an M500 main unit, slot 0 first ("FF" empty). Setting them installs the
    // default reads of each card whose code changed, and removes every read of a slot that was
    // emptied or given another card.
    QStringList slotCodes() const { return m_slotCodes; }
    void setSlotCodes(const QStringList &codes);

    // Read table. setRead keeps the reply form of a read the table already has; a new read
    // answers "!" + address + data, or ">" + data for a command led by "#".
    void setRead(const QString &command, const QString &data);
    void defineRead(const QString &command, QChar lead, bool echoAddress, const QString &data);
    bool hasRead(const QString &command) const { return m_reads.contains(command); }
    QString readData(const QString &command) const;
    void removeRead(const QString &command) { m_reads.remove(command); }
    QStringList readCommands() const { return m_reads.keys(); }

    // Scripted replies, looked up before anything else once a line is addressed to this
    // device. command is either the exact line (without carriage return, checksum
    // characters included) or the address-free form ("$M", "@DI"). reply is the text sent
    // (the device's checksum and the carriage return are added as for any reply).
    void setReply(const QString &command, const QString &reply);
    void setSilent(const QString &command);
    void clearReplies() { m_replies.clear(); }

    void injectFault(const Fault &fault, FaultScope scope = FaultScope::Once);
    void clearFaults();

    // A command family with behaviour of its own, typically a set command that changes what
    // the matching read reports (it writes the read's data with setRead, so tests can still
    // set values directly). Handlers are asked in the order they were added, before the
    // built-in commands and the read table; one returns nothing for a command that is not its
    // own. A device first asks whether it knows a line and then carries it out: with execute
    // false a handler must change nothing.
    struct Command
    {
        QChar lead;           // '$', '#', '@', '%' or '~'
        QString body;         // what follows the address, checksum characters removed
        QString replyAddress; // the address the device answers with ("00" in its INIT state)
        QString accepted() const { return QLatin1Char('!') + replyAddress; }
        QString refused() const { return QLatin1Char('?') + replyAddress; }
    };
    struct Response
    {
        enum Kind { Reply, Silent } kind = Reply;
        QString text; // the reply without checksum and carriage return
        static Response reply(const QString &text) { return {Reply, text}; }
        static Response silent() { return {Silent, {}}; }
    };
    // The answers of a set command: "!AA", "?AA", or a value stored as what a read reports and
    // then "!AA" (stored only when the command is carried out, not when it is only judged).
    struct SetAnswers
    {
        Module &device;
        const Command &command;
        bool execute;
        Response accepted() const { return Response::reply(command.accepted()); }
        Response refused() const { return Response::reply(command.refused()); }
        Response store(const QString &read, const QString &data) const
        {
            if (execute)
                device.setRead(read, data);
            return accepted();
        }
    };
    using CommandHandler =
        std::function<std::optional<Response>(Module &, const Command &, bool execute)>;
    void addHandler(CommandHandler handler) { m_handlers.push_back(std::move(handler)); }
    // Runs after every configuration command ("%") that the device took, with the new settings
    // already stored (a model whose channels follow the type code).
    void addConfigureHook(std::function<void(Module &)> hook)
    {
        m_configureHooks.push_back(std::move(hook));
    }

    // What the device sends for one line it heard (without its carriage return): the
    // framed reply and the framed refusal that a refusal fault puts in its place.
    struct Answer
    {
        QByteArray framed;
        QByteArray refusal;
    };
    std::optional<Answer> answer(const QByteArray &line, int hostBaud);
    // The fault for the reply being sent now: the persistent one and the next one-shot one.
    Fault takeFault();

private:
    struct Read
    {
        QChar lead;
        bool echoAddress = true;
        QString data;
    };
    struct Outcome
    {
        enum Kind { NotForMe, Unknown, Silent, Reply } kind = NotForMe;
        QString text;
        bool known() const { return kind == Silent || kind == Reply; }
    };

    Outcome evaluate(const QByteArray &text, const QByteArray &received, bool execute);
    Outcome dispatch(QChar lead, const QString &body, const QString &replyAddress, bool execute);
    Outcome configure(const QString &body, const QString &replyAddress, bool execute);
    QString replyAddress() const;

    QString m_model;
    bool m_mainUnit = false;
    QString m_address;
    QString m_typeCode;
    QString m_baudCode = QStringLiteral("06");
    QString m_formatByte = QStringLiteral("00");
    bool m_init = false;
    bool m_commsChangeNeedsInit = true;
    QString m_firmware;
    bool m_brandWord = true;
    QString m_reportedName;
    QStringList m_slotCodes;
    QHash<QString, Read> m_reads;
    QHash<QString, std::optional<QString>> m_replies;
    std::vector<CommandHandler> m_handlers;
    std::vector<std::function<void(Module &)>> m_configureHooks;
    Fault m_persistentFault;
    std::deque<Fault> m_onceFaults;
};

// Fills a module's read table with the values its model answers out of the box.
void installModelDefaults(Module &module);
// The reads of a main unit's cards: the defaults of each slot whose card code differs from
// previousCodes (every slot when it is empty), and what the cards compute from their state.
void installCardDefaults(Module &mainUnit, const QStringList &previousCodes = {});
void installCardHandlers(Module &mainUnit);

// Moves the live values of every device on the bus one step on: readings and counts change,
// input lamps go on and off. zolt-modsim does this on a timer so that a polled page moves.
class Bus;
void stepLiveValues(Bus &bus, int step);

} // namespace sim
