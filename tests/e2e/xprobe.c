/* xprobe: the few X requests the end-to-end tests need that the stock tools lack or
 * make awkward: the raw UTF-8 title, window-manager state and close requests (this
 * xdotool has no windowstate), and reading screen pixels without a temporary file.
 *
 *   xprobe title WID                     _NET_WM_NAME (or WM_NAME) as raw bytes
 *   xprobe state WID add|remove ATOM...  _NET_WM_STATE request, e.g. MAXIMIZED_VERT
 *   xprobe close WID                     _NET_CLOSE_WINDOW request (the close button)
 *   xprobe pixel X Y                     root pixel as RRGGBB
 *   xprobe count X Y W H RRGGBB TOL      pixels of the area within TOL of the colour
 *   xprobe bbox X Y W H RRGGBB TOL       "x y w h" of those pixels, "none" if there are none
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int usage(void) {
  fputs("usage: xprobe title|state|close|pixel|count|bbox ... (see the source)\n", stderr);
  return 2;
}

static Window parse_window(const char* text) { return (Window)strtoul(text, NULL, 0); }

static int print_title(Display* dpy, Window w) {
  Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
  const Atom names[2] = {XInternAtom(dpy, "_NET_WM_NAME", False), XA_WM_NAME};
  for (int i = 0; i < 2; ++i) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = NULL;
    if (XGetWindowProperty(dpy, w, names[i], 0, 4096, False, i == 0 ? utf8 : AnyPropertyType,
                           &type, &format, &count, &after, &data) == Success &&
        data && format == 8) {
      fwrite(data, 1, count, stdout);
      putchar('\n');
      XFree(data);
      return 0;
    }
    if (data) XFree(data);
  }
  return 1;
}

static void send_root_message(Display* dpy, Window w, const char* type, long l0, long l1,
                              long l2) {
  XEvent ev;
  memset(&ev, 0, sizeof ev);
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = XInternAtom(dpy, type, False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = l0;
  ev.xclient.data.l[1] = l1;
  ev.xclient.data.l[2] = l2;
  ev.xclient.data.l[3] = 1; /* source: an application */
  XSendEvent(dpy, DefaultRootWindow(dpy), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &ev);
  XFlush(dpy);
}

static Atom state_atom(Display* dpy, const char* name) {
  char full[128];
  snprintf(full, sizeof full, "_NET_WM_STATE_%s", name);
  return XInternAtom(dpy, full, False);
}

/* Clipped to the screen, so an area that runs off an edge reads only what is on it. */
static XImage* grab(Display* dpy, int* x, int* y, int* w, int* h) {
  int sw = DisplayWidth(dpy, DefaultScreen(dpy)), sh = DisplayHeight(dpy, DefaultScreen(dpy));
  if (*x < 0) { *w += *x; *x = 0; }
  if (*y < 0) { *h += *y; *y = 0; }
  if (*x + *w > sw) *w = sw - *x;
  if (*y + *h > sh) *h = sh - *y;
  if (*w <= 0 || *h <= 0) return NULL;
  return XGetImage(dpy, DefaultRootWindow(dpy), *x, *y, (unsigned)*w, (unsigned)*h, AllPlanes,
                   ZPixmap);
}

/* The tests run on a 24-bit TrueColor screen, where a pixel value is 0xRRGGBB. */
static unsigned long rgb_of(unsigned long pixel) { return pixel & 0xFFFFFFUL; }

static int near(unsigned long a, unsigned long b, int tol) {
  for (int shift = 0; shift < 24; shift += 8) {
    int d = (int)((a >> shift) & 0xFF) - (int)((b >> shift) & 0xFF);
    if (d < -tol || d > tol) return 0;
  }
  return 1;
}

static int scan(Display* dpy, char** argv, int want_bbox) {
  int x = atoi(argv[0]), y = atoi(argv[1]), w = atoi(argv[2]), h = atoi(argv[3]);
  unsigned long colour = strtoul(argv[4], NULL, 16);
  int tol = atoi(argv[5]);
  XImage* img = grab(dpy, &x, &y, &w, &h);
  if (!img) {
    puts(want_bbox ? "none" : "0");
    return 0;
  }
  long count = 0;
  int x0 = w, y0 = h, x1 = -1, y1 = -1;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      if (near(rgb_of(XGetPixel(img, i, j)), colour, tol)) {
        ++count;
        if (i < x0) x0 = i;
        if (j < y0) y0 = j;
        if (i > x1) x1 = i;
        if (j > y1) y1 = j;
      }
  XDestroyImage(img);
  if (!want_bbox)
    printf("%ld\n", count);
  else if (count == 0)
    puts("none");
  else
    printf("%d %d %d %d\n", x + x0, y + y0, x1 - x0 + 1, y1 - y0 + 1);
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  Display* dpy = XOpenDisplay(NULL);
  if (!dpy) {
    fputs("xprobe: cannot open the display\n", stderr);
    return 1;
  }
  const char* cmd = argv[1];
  int rc = 2;
  if (!strcmp(cmd, "title") && argc == 3) {
    rc = print_title(dpy, parse_window(argv[2]));
  } else if (!strcmp(cmd, "state") && argc >= 5 && argc <= 6) {
    long action = !strcmp(argv[3], "add") ? 1 : !strcmp(argv[3], "remove") ? 0 : 2;
    send_root_message(dpy, parse_window(argv[2]), "_NET_WM_STATE", action,
                      (long)state_atom(dpy, argv[4]),
                      argc == 6 ? (long)state_atom(dpy, argv[5]) : 0);
    rc = 0;
  } else if (!strcmp(cmd, "close") && argc == 3) {
    send_root_message(dpy, parse_window(argv[2]), "_NET_CLOSE_WINDOW", CurrentTime, 1, 0);
    rc = 0;
  } else if (!strcmp(cmd, "pixel") && argc == 4) {
    int x = atoi(argv[2]), y = atoi(argv[3]), w = 1, h = 1;
    XImage* img = grab(dpy, &x, &y, &w, &h);
    if (img) {
      printf("%06lX\n", rgb_of(XGetPixel(img, 0, 0)));
      XDestroyImage(img);
      rc = 0;
    } else {
      rc = 1;
    }
  } else if ((!strcmp(cmd, "count") || !strcmp(cmd, "bbox")) && argc == 8) {
    rc = scan(dpy, argv + 2, !strcmp(cmd, "bbox"));
  } else {
    rc = usage();
  }
  XCloseDisplay(dpy);
  return rc;
}
