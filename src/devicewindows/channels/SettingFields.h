#pragma once

#include <QString>

#include <optional>

// The fields of the analog windows' general settings as the modules take them. A text that does
// not give a field of its exact width and alphabet gives none, and nothing is sent for it.
namespace devicewindows {

// The communication watchdog: four decimal digits, the typed ones with "0" in front ("5" gives
// "0005"). Nothing for an empty text, one of more than four characters or one that holds any
// other character.
std::optional<QString> watchdogField(const QString &typed);

// The cold-junction offset: "+" (or "-" when the text begins with it) and the offset's
// magnitude in steps of 0.009 degrees, rounded to the nearest step with halves to the even one,
// as four upper-case hexadecimal digits ("1.5" gives "+00A7", "-0.9" gives "-0064"). Nothing
// for a text that is no decimal number or a magnitude beyond four digits.
std::optional<QString> cjcOffsetField(const QString &typed);

} // namespace devicewindows
