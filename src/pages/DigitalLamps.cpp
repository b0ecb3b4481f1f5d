// The two lamp rows of the digital I/O modules and cards. Each model shows some lamps of the
// lower row DIOL and of the upper row DIOH, captioned as the module's terminals are labelled:
// "DI  " for an input, "DO  &" for an output that the user can switch by its lamp (the digit
// after "&" is the access key). The M562's channels are inputs or outputs as the card is set
// up, so its captions come from the card's read-back, not from here.

#include "pages/PageControls.h"
#include "pages/PageSetup.h"
#include "widgets/DIO.h"

#include <QLabel>

#include <array>
#include <optional>
#include <string_view>

namespace pages {

namespace {

// Lamps first..last of a row, captioned prefix + (element number + offset); a null prefix
// shows the lamps with the captions they have.
struct LampRun
{
    int first;
    int last;
    const char *prefix;
    int offset;
};

struct DigitalPage
{
    std::string_view model;
    std::array<std::optional<LampRun>, 2> lower;
    std::array<std::optional<LampRun>, 2> upper;
    const char *lowerTitle; // LabDL's caption; nullptr hides LabDL
    const char *upperTitle; // LabDH's caption (LabDH shown); nullptr leaves LabDH hidden
    bool upperValue;        // LabDHv, the upper row's value, shown
};

constexpr const char *kDI = "DI  ";
constexpr const char *kDO = "DO  &";

constexpr const char *kInput = "Digital Input";
constexpr const char *kOutput = "Digital Output";
constexpr const char *kRelay = "Relay Output";

// clang-format off
const std::array<DigitalPage, 11> kDigitalPages{{
    {"M562", {LampRun{0, 7, nullptr, 0}}, {LampRun{0, 7, nullptr, 0}}, nullptr, nullptr, true},
    {"M564", {LampRun{0, 7, kDI, 0}}, {LampRun{0, 7, kDI, 8}}, kInput, kInput, true},
    {"M567", {LampRun{0, 7, kDI, 0}}, {}, kInput, nullptr, false},
    {"M571", {LampRun{0, 7, "DO  ", 0}}, {LampRun{0, 7, kDI, 0}}, kOutput, kInput, true},
    {"M573", {LampRun{0, 7, kDO, 0}}, {LampRun{0, 1, kDO, 8}, LampRun{2, 7, "DO 1&", -2}},
     kOutput, kOutput, true},
    {"M582", {LampRun{0, 5, kDO, 0}}, {}, kRelay, nullptr, false},
    {"M585", {LampRun{0, 7, kDO, 0}}, {}, kRelay, nullptr, false},
    {"K372", {LampRun{0, 6, kDI, 0}}, {LampRun{0, 7, kDO, 0}}, kInput, kOutput, true},
    {"K376", {LampRun{0, 7, kDI, 0}}, {}, kInput, nullptr, false},
    {"K378", {LampRun{0, 7, kDI, 0}}, {LampRun{0, 7, kDI, 8}}, kInput, kInput, true},
    {"K387", {LampRun{4, 7, kDO, -4}}, {}, kRelay, nullptr, false},
}};
// clang-format on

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

bool setUpDigitalLamps(PageControls &p, const QString &model)
{
    for (const DigitalPage &page : kDigitalPages) {
        if (model != QLatin1String(page.model.data(), qsizetype(page.model.size())))
            continue;
        for (const auto &run : page.lower) {
            if (run)
                showRun(p.DIOL, *run);
        }
        for (const auto &run : page.upper) {
            if (run)
                showRun(p.DIOH, *run);
        }
        if (page.lowerTitle)
            p.LabDL->setText(QString::fromLatin1(page.lowerTitle));
        else
            p.LabDL->hide();
        if (page.upperTitle) {
            p.LabDH->setText(QString::fromLatin1(page.upperTitle));
            p.LabDH->show();
        }
        if (page.upperValue)
            p.LabDHv->show();
        return true;
    }
    return false;
}

} // namespace pages
