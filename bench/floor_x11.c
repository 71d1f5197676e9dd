/* The floor for any X program: a plain 640 x 480 X11 window with a grey background, waiting for
 * events. Build: cc -O2 -o floor_x11 floor_x11.c -lX11 */
#include <X11/Xlib.h>

int main(void) {
  Display* d = XOpenDisplay(NULL);
  if (!d) return 1;
  int s = DefaultScreen(d);
  Window w = XCreateSimpleWindow(d, RootWindow(d, s), 480, 360, 640, 480, 0, 0, 0x808080);
  XSelectInput(d, w, ExposureMask | KeyPressMask);
  XMapWindow(d, w);
  XEvent e;
  for (;;) XNextEvent(d, &e);
}
