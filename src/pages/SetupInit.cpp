// The choice lists of a page, prepared before the device's configuration is read back: the
// read-back selects entries by their list index, so each list must hold exactly its model's
// entries in table order. Lists that a model does not use keep what an earlier page left.

#include "app/FormMain.h"
#include "protocol/CodeTables.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace {

void applyPlan(QComboBox *list, const protocol::ListPlan &plan)
{
    if (plan.action == protocol::ListAction::Leave)
        return;
    // Filling a list is no choice of the user's: its change handlers must not run.
    const QSignalBlocker quiet(list);
    list->clear();
    if (plan.action == protocol::ListAction::Fill)
        list->addItems(plan.entries);
    list->setCurrentIndex(-1); // nothing is chosen until the read-back picks an entry
}

} // namespace

void FormMain::SETUPINIT(const QString &Mname)
{
    const protocol::SetupInitPlan plan = protocol::setupInitPlan(Mname);
    applyPlan(CmbRange, plan.cmbRange);
    applyPlan(CmbSRange, plan.cmbSRange);
    applyPlan(CmbSFormat, plan.cmbSFormat);
    applyPlan(CmbSTimeSlewRate, plan.cmbSTimeSlewRate);
    applyPlan(CmbDataFormat, plan.cmbDataFormat);
    applyPlan(HAlarmType, plan.hAlarmType);
    applyPlan(LAlarmType, plan.lAlarmType);
}
