#pragma once

class TForm1;
class QWidget;

// In a browser, the program's windows follow the page's screen: the main
// window takes the arrangement that suits the screen's size whenever it
// changes (a turned phone, a resized browser), and the page hears when the
// simulation starts and stops. On the desktop nothing follows: the windows
// keep their stored layout.
void followScreen(TForm1 *form, QWidget *about, QWidget *help);
