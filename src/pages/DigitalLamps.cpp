// The two lamp rows of the digital I/O modules and cards. Each model shows some lamps of the
// lower row DIOL and of the upper row DIOH, captioned as the module's terminals are labelled:
// "DI  " for an input, "DO  &" for an output that the user can switch by its lamp (the digit
// after "&" is the access key). The M562's channels are inputs or outputs as the card is set
// up, so its captions come from the card's read-back, not from here.

#include "pages/PageControls.h"
#include "pages/PageSetup.h"
#include "protocol/ModelInfo.h"
#include "widgets/DIO.h"

#include <QLabel>

namespace pages {

namespace {

using protocol::LampRun;

void showRun(const std::array<DIO *, 8> &row, const LampRun &run)
{
    for (int i = run.first; i <= run.last; ++i) {
        if (run.prefix)
            row[size_t(i)]->setCaption(QString::fromLatin1(run.prefix) +
                                       QString::number(i + run.offset));
        row[size_t(i)]->show();
    }
}

} // namespace

bool setUpDigitalLamps(PageControls &p, const protocol::ModelInfo &model)
{
    const protocol::LampRows *rows = model.lamps;
    if (!rows)
        return false;
    for (const auto &run : rows->lower) {
        if (run)
            showRun(p.DIOL, *run);
    }
    for (const auto &run : rows->upper) {
        if (run)
            showRun(p.DIOH, *run);
    }
    if (rows->lowerTitle)
        p.LabDL->setText(QString::fromLatin1(rows->lowerTitle));
    else
        p.LabDL->hide();
    if (rows->upperTitle) {
        p.LabDH->setText(QString::fromLatin1(rows->upperTitle));
        p.LabDH->show();
    }
    if (rows->upperValue)
        p.LabDHv->show();
    return true;
}

} // namespace pages
