/*
 * Builds the dialog unit scale from the look's font metrics.
 */
#include "win/dialog/units.h"

#include "win/controls/look.h"

namespace pm::win {

DialogUnits SystemDialogUnits() { return DialogUnits{look::AvgCharWidth(), look::FontHeight()}; }

}  // namespace pm::win
