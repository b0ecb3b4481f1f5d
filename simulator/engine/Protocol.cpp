/*
 * Computes the checksum and translates between the codes in the command text and the values behind
 * them: baud rates, type codes by model, card models and hexadecimal bytes. Two constant tables
 * are searched from the front, and the first match wins. Nothing here changes shared state, so the
 * functions can be called in any order. The digit and hexadecimal tests reject an empty text, so a
 * caller can pass them a field cut from a command that was too short.
 */
#include "simulator/engine/Protocol.h"

#include <array>

namespace sim {

QByteArray checksum(const QByteArray &text)
{
    unsigned sum = 0;
    // The cast matters where char is signed: a character above 0x7F would otherwise lower the sum.
    for (char c : text)
        sum += static_cast<unsigned char>(c);
    // "#01" sums to 0x23 + 0x30 + 0x31 = 0x84 and gives "84"; a remainder of 5 is padded to "05".
    return QByteArray::number(sum % 256, 16).toUpper().rightJustified(2, '0');
}

bool hasValidChecksum(const QByteArray &text)
{
    // At least one character must stand before the two checksum digits.
    if (text.size() < 3)
        return false;
    // The comparison is exact, so a checksum in lower-case letters does not match.
    return text.right(2) == checksum(text.left(text.size() - 2));
}

namespace {

struct BaudEntry
{
    const char *code;
    int rate;
};

// Searched in both directions, so codes and rates must each stay unique. The array size has to
// match the entries: a spare element would hold a null code.
constexpr std::array<BaudEntry, 8> kBaudCodes{{{"03", 1200},
                                               {"04", 2400},
                                               {"05", 4800},
                                               {"06", 9600},
                                               {"07", 19200},
                                               {"08", 38400},
                                               {"09", 57600},
                                               {"0A", 115200}}};

// Models that share a list of type codes. The first code is also the default, so the order matters
// and the list must not be empty.
struct TypeFamily
{
    QStringList models;
    QStringList codes;
};

const QList<TypeFamily> &typeFamilies()
{
    // Built at the first call and then kept, so pointers into it stay valid and it is ready even
    // for a caller that runs during static initialization.
    static const QList<TypeFamily> families = {
        {{"K302", "K302D", "K348", "K348M"},
         {"00", "01", "02", "03", "04", "05", "06", "0E", "0F", "10", "11", "12", "13", "14"}},
        {{"K306", "K325D", "K343"}, {"08", "09", "0A", "0B", "0C", "0D"}},
        {{"K309"}, {"20", "21", "22", "23", "24", "25", "26", "27", "28", "29", "2A", "2B"}},
        {{"K337"}, {"00", "01", "02", "03", "06"}},
        {{"K361"}, {"30", "31", "32"}},
        {{"K372", "K376", "K378", "K387", "K374", "K383", "K389"}, {"40"}},
        {{"K394", "K394D", "K394N"}, {"50", "51"}},
        // The analog modules with a window of their own: the RTD and universal inputs take
        // no type, the K343+ "not used", the K348+ the range of all its channels (or "not
        // used", which leaves each channel's own).
        {{"K331", "K357"}, {"00"}},
        {{"K343P"}, {"FF"}},
        {{"K348P"}, {"0E", "FF", "06", "07", "0F", "10", "11", "12", "13", "14"}},
    };
    return families;
}

// The result points into the static table and is not the caller's to free; nullptr means that the
// model is not tabled.
const TypeFamily *familyOf(const QString &model)
{
    for (const TypeFamily &family : typeFamilies()) {
        if (family.models.contains(model))
            return &family;
    }
    return nullptr;
}

} // namespace

int baudRateForCode(const QString &code)
{
    for (const BaudEntry &entry : kBaudCodes) {
        if (code == QLatin1String(entry.code))
            return entry.rate;
    }
    return 0;
}

QString baudCodeForRate(int rate)
{
    for (const BaudEntry &entry : kBaudCodes) {
        if (entry.rate == rate)
            return QString::fromLatin1(entry.code);
    }
    return {};
}

bool isValidTypeCode(const QString &model, const QString &typeCode)
{
    if (const TypeFamily *family = familyOf(model))
        return family->codes.contains(typeCode);
    return typeCode.size() == 2;
}

QString defaultTypeCode(const QString &model)
{
    if (const TypeFamily *family = familyOf(model))
        return family->codes.first();
    return QStringLiteral("00");
}

QString cardModelForCode(const QString &slotCode)
{
    // The general rule would give "M56H" for this code, so it is spelled out.
    if (slotCode == QLatin1String("6H"))
        return QStringLiteral("M536H");
    return QStringLiteral("M5") + slotCode;
}

QString hexByte(int value)
{
    // Only the low eight bits are kept: 0x1F4 gives "F4" and -1 gives "FF".
    return QString::number(value & 0xFF, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

// Compares with '0' to '9' because QChar::isDigit would also accept the digits of other scripts.
bool isDigitText(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Lower-case letters pass too, so a caller that needs one form in its stored data converts the
// text itself.
bool isHexText(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
              (c >= QLatin1Char('A') && c <= QLatin1Char('F')) ||
              (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    }
    return true;
}

} // namespace sim
