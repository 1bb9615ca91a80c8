/* xdnd_drop: drags a list of URIs onto the window at a point of the screen, as a file
 * manager does (the XDND protocol, version 5, with the type text/uri-list), and prints
 * what the target answered:
 *
 *   xdnd_drop X Y URI...
 *
 *   status accepted ACTION      the target's answer to the position (ACTION: the atom's name)
 *   status refused ACTION       it gave none or refused; the drag is then left, not dropped
 *   finished ok ACTION          after a drop the target read the data and ended the drag
 *   finished failed ACTION
 *
 * The target is the window with the XdndAware property under X Y, looked for from the root
 * down (the client window inside the window manager's frame). Exit status 0 when the drag
 * ran to its end (whatever the answer), 1 when the target never answered.
 */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static const int kXdndVersion = 5;
static const int kTimeoutMs = 5000;

static Display* dpy;
static Atom aAware, aEnter, aPosition, aStatus, aLeave, aDrop, aFinished, aSelection, aUriList, aActionCopy;

static void intern_atoms(void) {
  aAware = XInternAtom(dpy, "XdndAware", False);
  aEnter = XInternAtom(dpy, "XdndEnter", False);
  aPosition = XInternAtom(dpy, "XdndPosition", False);
  aStatus = XInternAtom(dpy, "XdndStatus", False);
  aLeave = XInternAtom(dpy, "XdndLeave", False);
  aDrop = XInternAtom(dpy, "XdndDrop", False);
  aFinished = XInternAtom(dpy, "XdndFinished", False);
  aSelection = XInternAtom(dpy, "XdndSelection", False);
  aUriList = XInternAtom(dpy, "text/uri-list", False);
  aActionCopy = XInternAtom(dpy, "XdndActionCopy", False);
}

static int is_aware(Window w) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = NULL;
  int aware = XGetWindowProperty(dpy, w, aAware, 0, 1, False, AnyPropertyType, &type, &format, &count, &after, &data) ==
                  Success &&
              data && count > 0;
  if (data) XFree(data);
  return aware;
}

/* The XdndAware window under the root point, from the top-level window down. */
static Window target_at(int x, int y) {
  Window root = DefaultRootWindow(dpy), w = root, child;
  int wx, wy;
  while (XTranslateCoordinates(dpy, root, w, x, y, &wx, &wy, &child) && child != None) {
    w = child;
    if (is_aware(w)) return w;
  }
  return None;
}

static void send_message(Window target, Atom type, long l0, long l1, long l2, long l3, long l4) {
  XEvent event;
  memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.display = dpy;
  event.xclient.window = target;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  event.xclient.data.l[0] = l0;
  event.xclient.data.l[1] = l1;
  event.xclient.data.l[2] = l2;
  event.xclient.data.l[3] = l3;
  event.xclient.data.l[4] = l4;
  XSendEvent(dpy, target, False, NoEventMask, &event);
  XFlush(dpy);
}

static long now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

/* The next event, or 0 when none came before the deadline. */
static int next_event(XEvent* event, long deadline) {
  while (!XPending(dpy)) {
    long left = deadline - now_ms();
    if (left <= 0) return 0;
    struct pollfd fd = {ConnectionNumber(dpy), POLLIN, 0};
    poll(&fd, 1, (int)left);
  }
  XNextEvent(dpy, event);
  return 1;
}

/* A server time stamp, from a property change on our own window. */
static Time server_time(Window w) {
  XEvent event;
  unsigned char nothing = 0;
  XChangeProperty(dpy, w, XA_WM_NAME, XA_STRING, 8, PropModeAppend, &nothing, 0);
  XWindowEvent(dpy, w, PropertyChangeMask, &event);
  return event.xproperty.time;
}

static void answer_selection(const XSelectionRequestEvent* request, const char* data) {
  XEvent reply;
  memset(&reply, 0, sizeof reply);
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = dpy;
  reply.xselection.requestor = request->requestor;
  reply.xselection.selection = request->selection;
  reply.xselection.target = request->target;
  reply.xselection.time = request->time;
  reply.xselection.property = None;
  if (request->target == aUriList && request->property != None) {
    XChangeProperty(dpy, request->requestor, request->property, aUriList, 8, PropModeReplace,
                    (const unsigned char*)data, (int)strlen(data));
    reply.xselection.property = request->property;
  }
  XSendEvent(dpy, request->requestor, False, NoEventMask, &reply);
  XFlush(dpy);
}

static void print_action(const char* what, long action) {
  char* name = action ? XGetAtomName(dpy, (Atom)action) : NULL;
  printf("%s %s\n", what, name ? name : "None");
  if (name) XFree(name);
  fflush(stdout);
}

int main(int argc, char** argv) {
  if (argc < 4) {
    fputs("usage: xdnd_drop X Y URI...\n", stderr);
    return 2;
  }
  dpy = XOpenDisplay(NULL);
  if (!dpy) {
    fputs("xdnd_drop: cannot open the display\n", stderr);
    return 2;
  }
  intern_atoms();
  const int x = atoi(argv[1]), y = atoi(argv[2]);

  /* The URI list: one URI a line, each ended by CR LF. */
  size_t length = 1;
  for (int i = 3; i < argc; ++i) length += strlen(argv[i]) + 2;
  char* uris = calloc(length, 1);
  for (int i = 3; i < argc; ++i) {
    strcat(uris, argv[i]);
    strcat(uris, "\r\n");
  }

  Window target = target_at(x, y);
  if (target == None) {
    fputs("xdnd_drop: no XdndAware window at that point\n", stderr);
    return 1;
  }
  Window source = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), -10, -10, 1, 1, 0, 0, 0);
  XSelectInput(dpy, source, PropertyChangeMask);
  const Time time = server_time(source);
  XSetSelectionOwner(dpy, aSelection, source, time);

  send_message(target, aEnter, (long)source, (long)kXdndVersion << 24, (long)aUriList, 0, 0);
  send_message(target, aPosition, (long)source, 0, ((long)x << 16) | (y & 0xFFFF), (long)time, (long)aActionCopy);

  XEvent event;
  const long deadline = now_ms() + kTimeoutMs;
  int accepted = -1;
  long action = 0;
  while (accepted < 0 && next_event(&event, deadline)) {
    if (event.type == ClientMessage && event.xclient.message_type == aStatus) {
      accepted = (event.xclient.data.l[1] & 1) != 0;
      action = event.xclient.data.l[4];
    } else if (event.type == SelectionRequest) {
      answer_selection(&event.xselectionrequest, uris); /* a target may read the data early */
    }
  }
  if (accepted < 0) {
    puts("status none");
    send_message(target, aLeave, (long)source, 0, 0, 0, 0);
    return 1;
  }
  print_action(accepted ? "status accepted" : "status refused", action);
  if (!accepted) {
    send_message(target, aLeave, (long)source, 0, 0, 0, 0);
    XCloseDisplay(dpy);
    return 0;
  }

  send_message(target, aDrop, (long)source, 0, (long)time, 0, 0);
  const long dropDeadline = now_ms() + kTimeoutMs;
  while (next_event(&event, dropDeadline)) {
    if (event.type == SelectionRequest) {
      answer_selection(&event.xselectionrequest, uris);
    } else if (event.type == ClientMessage && event.xclient.message_type == aFinished) {
      print_action((event.xclient.data.l[1] & 1) ? "finished ok" : "finished failed", event.xclient.data.l[2]);
      XCloseDisplay(dpy);
      return 0;
    }
  }
  puts("finished none");
  return 1;
}
