#pragma once

#include <QString>

// A test's texts are written as the device and the program's boxes have them: one byte per
// character.
inline QString q(const char *text)
{
    return QString::fromLatin1(text);
}
