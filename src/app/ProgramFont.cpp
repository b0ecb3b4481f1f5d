/*
 * Lowers the application font to 8 points; smaller or pixel-sized fonts stay unchanged.
 */
#include "app/ProgramFont.h"

#include <QApplication>
#include <QFont>

void applyProgramFont()
{
    QFont font = QApplication::font();
    if (font.pointSizeF() > 8.0) {
        font.setPointSizeF(8.0);
        QApplication::setFont(font);
    }
}
