/* xprobe: the few X requests the end-to-end tests need that the stock tools lack or
 * make awkward: the raw UTF-8 title, window-manager state and close requests (this
 * xdotool has no windowstate), and reading screen pixels without a temporary file.
 *
 *   xprobe title WID                     _NET_WM_NAME (or WM_NAME) as raw bytes
 *   xprobe windows PID                   managed windows of PID, bottom to top
 *   xprobe geometry WID                  "x y w h" of the client area on the screen
 *   xprobe extents WID                   "left right top bottom" of the frame
 *   xprobe wait PID SECONDS              wait until PID has a framed, mapped window whose
 *                                        geometry held still for 150 ms; print its id
 *   xprobe state WID add|remove ATOM...  _NET_WM_STATE request, e.g. MAXIMIZED_VERT
 *   xprobe close WID                     _NET_CLOSE_WINDOW request (the close button)
 *   xprobe activate WID                  _NET_ACTIVE_WINDOW request as a taskbar sends it,
 *                                        with the server's present time
 *   xprobe pixel X Y                     root pixel as RRGGBB
 *   xprobe count X Y W H RRGGBB TOL      pixels of the area within TOL of the colour
 *   xprobe bbox X Y W H RRGGBB TOL       "x y w h" of those pixels, "none" if there are none
 *   xprobe repaint X Y W H               cover the area with a window of a colour nobody
 *                                        paints, take it away, and print the milliseconds
 *                                        until whoever lies below has painted over all of it
 *   xprobe keyshows KEY MOD X Y W H RRGGBB TOL
 *                                        type KEY (a keysym name) with MOD held ("none" for
 *                                        no modifier) and print the milliseconds until a pixel
 *                                        of the area shows the colour
 * The two timed ones give up after 5 s, printing "timeout" (exit status 1).
 */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static int usage(void) {
  fputs("usage: xprobe title|state|close|pixel|count|bbox ... (see the source)\n", stderr);
  return 2;
}

static Window parse_window(const char* text) { return (Window)strtoul(text, NULL, 0); }

/* A 32-bit property as longs; the caller frees the result. */
static unsigned long* get_longs(Display* dpy, Window w, const char* name, Atom type,
                                unsigned long* count) {
  Atom actual;
  int format;
  unsigned long after;
  unsigned char* data = NULL;
  *count = 0;
  if (XGetWindowProperty(dpy, w, XInternAtom(dpy, name, False), 0, 65536, False, type,
                         &actual, &format, count, &after, &data) != Success ||
      !data || format != 32) {
    if (data) XFree(data);
    *count = 0;
    return NULL;
  }
  return (unsigned long*)data;
}

static long window_pid(Display* dpy, Window w) {
  unsigned long n;
  unsigned long* pid = get_longs(dpy, w, "_NET_WM_PID", XA_CARDINAL, &n);
  long result = n ? (long)pid[0] : -1;
  if (pid) XFree(pid);
  return result;
}

/* Managed windows of a process, bottom to top; returns how many were stored. */
static int windows_of(Display* dpy, long pid, Window* out, int max) {
  unsigned long n;
  unsigned long* list =
      get_longs(dpy, DefaultRootWindow(dpy), "_NET_CLIENT_LIST_STACKING", XA_WINDOW, &n);
  /* xfwm4 leaves the stacking list out until something is restacked. */
  if (!list) list = get_longs(dpy, DefaultRootWindow(dpy), "_NET_CLIENT_LIST", XA_WINDOW, &n);
  int found = 0;
  for (unsigned long i = 0; i < n && found < max; ++i)
    if (window_pid(dpy, (Window)list[i]) == pid) out[found++] = (Window)list[i];
  if (list) XFree(list);
  return found;
}

static int client_geometry(Display* dpy, Window w, int* x, int* y, int* width, int* height) {
  Window root, child;
  int gx, gy;
  unsigned int gw, gh, border, depth;
  if (!XGetGeometry(dpy, w, &root, &gx, &gy, &gw, &gh, &border, &depth)) return 0;
  if (!XTranslateCoordinates(dpy, w, root, 0, 0, x, y, &child)) return 0;
  *width = (int)gw;
  *height = (int)gh;
  return 1;
}

static int frame_extents(Display* dpy, Window w, long ext[4]) {
  unsigned long n;
  unsigned long* data = get_longs(dpy, w, "_NET_FRAME_EXTENTS", XA_CARDINAL, &n);
  if (n == 4)
    for (int i = 0; i < 4; ++i) ext[i] = (long)data[i];
  if (data) XFree(data);
  return n == 4;
}

static int is_viewable(Display* dpy, Window w) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(dpy, w, &attributes) && attributes.map_state == IsViewable;
}

static void sleep_ms(int ms) {
  struct timespec t = {ms / 1000, (long)(ms % 1000) * 1000000L};
  nanosleep(&t, NULL);
}

static int wait_window(Display* dpy, long pid, double seconds) {
  int previous[4] = {0, 0, -1, -1}, still_ms = 0;
  for (int waited = 0; waited < (int)(seconds * 1000); waited += 25, sleep_ms(25)) {
    Window w;
    long ext[4];
    int g[4];
    if (windows_of(dpy, pid, &w, 1) != 1 || !frame_extents(dpy, w, ext) ||
        !is_viewable(dpy, w) || !client_geometry(dpy, w, &g[0], &g[1], &g[2], &g[3])) {
      still_ms = 0;
      continue;
    }
    still_ms = memcmp(g, previous, sizeof g) ? 0 : still_ms + 25;
    memcpy(previous, g, sizeof g);
    if (still_ms >= 150) {
      printf("0x%lx\n", (unsigned long)w);
      return 0;
    }
  }
  return 1;
}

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

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static long count_near(Display* dpy, int x, int y, int w, int h, unsigned long colour, int tol) {
  XImage* img = grab(dpy, &x, &y, &w, &h);
  if (!img) return 0;
  long count = 0;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) count += near(rgb_of(XGetPixel(img, i, j)), colour, tol);
  XDestroyImage(img);
  return count;
}

/* Polls every 2 ms until the area holds at least (want_some) or no (!want_some) pixel of the
 * colour; the milliseconds since start, or -1 after 5 s. */
static double until_colour(Display* dpy, int x, int y, int w, int h, unsigned long colour, int tol, int want_some,
                           double start) {
  while (now_ms() - start < 5000) {
    if ((count_near(dpy, x, y, w, h, colour, tol) > 0) == want_some) return now_ms() - start;
    sleep_ms(2);
  }
  return -1;
}

static int print_ms(double ms) {
  if (ms < 0) {
    puts("timeout");
    return 1;
  }
  printf("%.0f\n", ms);
  return 0;
}

/* A window without background leaves what covered it on the screen until its owner paints. */
static int repaint(Display* dpy, int x, int y, int w, int h) {
  const unsigned long magenta = 0xFF00FFUL;
  XSetWindowAttributes attributes;
  attributes.override_redirect = True;
  attributes.background_pixel = magenta;
  Window cover = XCreateWindow(dpy, DefaultRootWindow(dpy), x, y, (unsigned)w, (unsigned)h, 0, CopyFromParent,
                               InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(dpy, cover);
  XSync(dpy, False);
  if (until_colour(dpy, x, y, w, h, magenta, 0, 1, now_ms()) < 0) return print_ms(-1);
  const double start = now_ms();
  XUnmapWindow(dpy, cover);
  XSync(dpy, False);
  const double ms = until_colour(dpy, x, y, w, h, magenta, 0, 0, start);
  XDestroyWindow(dpy, cover);
  return print_ms(ms);
}

static int keyshows(Display* dpy, char** argv) {
  const KeySym key = XStringToKeysym(argv[0]);
  const KeySym mod = strcmp(argv[1], "none") ? XStringToKeysym(argv[1]) : NoSymbol;
  int x = atoi(argv[2]), y = atoi(argv[3]), w = atoi(argv[4]), h = atoi(argv[5]);
  const unsigned long colour = strtoul(argv[6], NULL, 16);
  const int tol = atoi(argv[7]);
  if (key == NoSymbol) return usage();
  const KeyCode keyCode = XKeysymToKeycode(dpy, key);
  const KeyCode modCode = mod == NoSymbol ? 0 : XKeysymToKeycode(dpy, mod);
  const double start = now_ms();
  if (modCode) XTestFakeKeyEvent(dpy, modCode, True, CurrentTime);
  XTestFakeKeyEvent(dpy, keyCode, True, CurrentTime);
  XTestFakeKeyEvent(dpy, keyCode, False, CurrentTime);
  if (modCode) XTestFakeKeyEvent(dpy, modCode, False, CurrentTime);
  XSync(dpy, False);
  return print_ms(until_colour(dpy, x, y, w, h, colour, tol, 1, start));
}

/* Windows come and go while the tests look: a vanished window is an answer, not a crash. */
static int ignore_errors(Display* dpy, XErrorEvent* error) {
  (void)dpy;
  (void)error;
  return 0;
}

/* The server's present time: the stamp of a property change on a window of our own. */
static Time server_time(Display* dpy) {
  Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(dpy, w, PropertyChangeMask);
  Atom atom = XInternAtom(dpy, "_XPROBE_TIME", False);
  XChangeProperty(dpy, w, atom, XA_STRING, 8, PropModeReplace, (const unsigned char*)"", 0);
  XEvent ev;
  XWindowEvent(dpy, w, PropertyChangeMask, &ev);
  XDestroyWindow(dpy, w);
  return ev.xproperty.time;
}

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  Display* dpy = XOpenDisplay(NULL);
  if (!dpy) {
    fputs("xprobe: cannot open the display\n", stderr);
    return 1;
  }
  XSetErrorHandler(ignore_errors);
  const char* cmd = argv[1];
  int rc = 2;
  if (!strcmp(cmd, "title") && argc == 3) {
    rc = print_title(dpy, parse_window(argv[2]));
  } else if (!strcmp(cmd, "windows") && argc == 3) {
    Window found[64];
    int n = windows_of(dpy, atol(argv[2]), found, 64);
    for (int i = 0; i < n; ++i) printf("0x%lx\n", (unsigned long)found[i]);
    rc = 0;
  } else if (!strcmp(cmd, "geometry") && argc == 3) {
    int x, y, w, h;
    rc = client_geometry(dpy, parse_window(argv[2]), &x, &y, &w, &h) ? 0 : 1;
    if (rc == 0) printf("%d %d %d %d\n", x, y, w, h);
  } else if (!strcmp(cmd, "extents") && argc == 3) {
    long e[4];
    rc = frame_extents(dpy, parse_window(argv[2]), e) ? 0 : 1;
    if (rc == 0) printf("%ld %ld %ld %ld\n", e[0], e[1], e[2], e[3]);
  } else if (!strcmp(cmd, "wait") && argc == 4) {
    rc = wait_window(dpy, atol(argv[2]), atof(argv[3]));
  } else if (!strcmp(cmd, "state") && argc >= 5 && argc <= 6) {
    long action = !strcmp(argv[3], "add") ? 1 : !strcmp(argv[3], "remove") ? 0 : 2;
    send_root_message(dpy, parse_window(argv[2]), "_NET_WM_STATE", action,
                      (long)state_atom(dpy, argv[4]),
                      argc == 6 ? (long)state_atom(dpy, argv[5]) : 0);
    rc = 0;
  } else if (!strcmp(cmd, "close") && argc == 3) {
    send_root_message(dpy, parse_window(argv[2]), "_NET_CLOSE_WINDOW", CurrentTime, 1, 0);
    rc = 0;
  } else if (!strcmp(cmd, "activate") && argc == 3) {
    XEvent ev;
    memset(&ev, 0, sizeof ev);
    ev.xclient.type = ClientMessage;
    ev.xclient.window = parse_window(argv[2]);
    ev.xclient.message_type = XInternAtom(dpy, "_NET_ACTIVE_WINDOW", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = 2; /* source: a pager or taskbar */
    ev.xclient.data.l[1] = (long)server_time(dpy);
    XSendEvent(dpy, DefaultRootWindow(dpy), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XFlush(dpy);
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
  } else if (!strcmp(cmd, "repaint") && argc == 6) {
    rc = repaint(dpy, atoi(argv[2]), atoi(argv[3]), atoi(argv[4]), atoi(argv[5]));
  } else if (!strcmp(cmd, "keyshows") && argc == 10) {
    rc = keyshows(dpy, argv + 2);
  } else if ((!strcmp(cmd, "count") || !strcmp(cmd, "bbox")) && argc == 8) {
    rc = scan(dpy, argv + 2, !strcmp(cmd, "bbox"));
  } else {
    rc = usage();
  }
  XCloseDisplay(dpy);
  return rc;
}
