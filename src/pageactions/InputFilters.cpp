// The key rules of the page boxes whose key handlers do nothing but filter, the select-all on
// focus of every page box, and the change flags of the data logger's alarm limits.

#include "app/FormMain.h"
#include "pageactions/BoxFilter.h"
#include "pageactions/Wiring.h"
#include "protocol/ModelInfo.h"
#include "protocol/NodeKey.h"

#include <QLineEdit>

namespace pageactions {

namespace {

constexpr double kUnsigned32 = 4294967295.0;

BoxRule digitsUpTo(double ceiling)
{
    return BoxRule{.characters = kDigits, .ceiling = ceiling};
}

// A signed decimal limit: a sign only first, one point.
BoxRule signedDecimal()
{
    return BoxRule{
        .characters = kDigits + QStringLiteral("+-."), .signFirstOnly = true, .onePoint = true};
}

// The counter card's limits are whole counts up to 2^32 - 1; every other card's are signed
// values of at most 65535.
BoxRule alarmLimitRule(const FormMain &main)
{
    const protocol::ModelInfo *model =
        protocol::modelInfo(protocol::NodeKey(main.PageKey()).model());
    if (model && model->family == protocol::ModelFamily::CounterCard)
        return digitsUpTo(kUnsigned32);
    BoxRule rule = signedDecimal();
    rule.ceiling = 65535;
    rule.magnitude = true;
    return rule;
}

void put(QLineEdit *box, BoxRule rule)
{
    installBoxFilter(box, [rule] { return rule; });
}

} // namespace

void wireInputFilters(FormMain &main)
{
    for (QLineEdit *box : {main.HAlarmLimit, main.LAlarmLimit})
        installBoxFilter(box, [&main] { return alarmLimitRule(main); });
    for (QLineEdit *box : {main.HAlarmOutChannel, main.LAlarmOutChannel})
        put(box, digitsUpTo(15));
    // The slot boxes take one digit of 0 to 4 at a time, with no test of the whole value.
    for (QLineEdit *box : {main.HAlarmOutSlot, main.LAlarmOutSlot})
        put(box, BoxRule{.characters = QStringLiteral("01234")});
    put(main.TextCInitial, digitsUpTo(kUnsigned32));
    put(main.TextFilterScale, BoxRule{.characters = kDigits, .ceiling = 65000, .magnitude = true});
    for (QLineEdit *box : {main.TextHighValue, main.TextLowValue})
        put(box, BoxRule{.characters = kDigits + QStringLiteral(".+-"),
                         .enter = true,
                         .keepsSelection = true});
    for (QLineEdit *box : {main.TextHV, main.TextLV})
        put(box, BoxRule{.characters = kDigits + QStringLiteral("."),
                         .enter = true,
                         .keepsSelection = true});
    for (QLineEdit *box : {main.TextHW, main.TextLW})
        put(box, BoxRule{.characters = kDigits, .enter = true, .keepsSelection = true});
    for (QLineEdit *box :
         {main.TextMLowLimit, main.TextMHighLimit, main.TextSLowLimit, main.TextSHighLimit}) {
        BoxRule rule = signedDecimal();
        rule.maxLength = 9;
        put(box, rule);
    }
    // The interval tests its value after its characters: a refusal beeps once.
    put(main.TextSamplinginterval,
        BoxRule{.characters = kDigits, .keepsSelection = true, .ceiling = 65535, .valueBeeps = 1});

    // Boxes without a key rule still select their text on focus.
    for (QLineEdit *box : {main.TextAddress, main.TextCMax, main.TextCPV, main.TextCIV,
                           main.TextTimeOut, main.TextPretix})
        selectAllOnFocus(box);
    for (size_t i = 0; i < main.TextHAlarm.size(); ++i) {
        for (QLineEdit *box : {main.TextHAlarm[i], main.TextLAlarm[i]}) {
            selectAllOnFocus(box);
            // Text the logger's tab read writes marks the channel as well as typing does (the
            // read clears the mark of a channel whose boxes then show the module's limits).
            QObject::connect(box, &QLineEdit::textChanged, &main,
                             [&main, i] { main.AlarmChanged[i] = true; });
        }
    }
}

} // namespace pageactions
