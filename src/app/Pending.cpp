/*
 * Empty bodies for three FormMain handlers; run from here, they do nothing.
 */
#include "app/FormMain.h"
void FormMain::exit_Click() {}
void FormMain::Form_Unload() {}
void FormMain::Form_Resize() {}
