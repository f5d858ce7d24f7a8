/*
 * Gives createWindows() the same call to make on either platform.
 */
#include "screenfollower.h"

void followScreen(TForm1 *, QWidget *, QWidget *)
{
}
