/*
 * stepprobe: key press -> next picture on screen, for one X11 picture viewer.
 *
 *   stepprobe [-n STEPS] [-k NEXT] [-K PREV] [-q QUIET_MS] [-T TIMEOUT_MS] [-t TOL] -- VIEWER ARGS...
 *
 * Runs on $DISPLAY (a private Xvfb with a window manager that sets _NET_ACTIVE_WINDOW).
 * The viewer is started on picture A of a pair; the probe waits until its window is active
 * and the screen has been quiet for QUIET_MS, takes a snapshot, presses NEXT (XTest), waits
 * for quiet again and takes the snapshot of picture B. That first step is the calibration
 * and is not timed. The pixels that differ between the two snapshots inside the viewer's
 * window (title bar and frame left out) are the ones that tell the pictures apart.
 * Then it presses PREV and NEXT alternately, STEPS times: t0 just before the key, and on
 * every damage event (at most one check a millisecond) it fetches only the bounding box of
 * those pixels (MIT-SHM) and counts how many show the target picture. The step is done at
 * the first check in which 99 % of them do: latency = time that reply arrived - t0.
 * After each step it waits for quiet before the next key.
 *
 * Output: one line "status=ok steps=N median_ms= min_ms= max_ms= diff_px= box=WxH" and one
 * "step i ms" line per step on stderr.
 *
 * Build: cc -O2 -o stepprobe stepprobe.c -lXtst -lXdamage -lXext -lX11
 */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

typedef struct {
    Display *d;
    Window root;
    int damage_event;
    Damage damage;
    double last_damage;
    Atom active_atom;
    int active_changed;  /* _NET_ACTIVE_WINDOW changed since the viewer was started */
} Session;

typedef struct { int x, y, w, h; } Box;

static double now_ms(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static int ignore_x_error(Display *d, XErrorEvent *e) { (void)d; (void)e; return 0; }

static int cmp_double(const void *a, const void *b) {
    double x = *(const double *)a, y = *(const double *)b;
    return (x > y) - (x < y);
}

/* Handles pending events; returns 1 if any damage arrived. */
static int drain(Session *s) {
    int damaged = 0;
    while (XPending(s->d)) {
        XEvent ev;
        XNextEvent(s->d, &ev);
        if (ev.type == s->damage_event + XDamageNotify) { damaged = 1; s->last_damage = now_ms(); }
        if (ev.type == PropertyNotify && ev.xproperty.atom == s->active_atom) s->active_changed = 1;
    }
    if (damaged) XDamageSubtract(s->d, s->damage, None, None);
    return damaged;
}

static void wait_events(Session *s, int ms) {
    struct pollfd pfd = {ConnectionNumber(s->d), POLLIN, 0};
    if (!XPending(s->d)) poll(&pfd, 1, ms);
}

/* Waits until no damage for quiet ms (at most limit ms). */
static void wait_quiet(Session *s, double quiet, double limit) {
    double start = now_ms();
    s->last_damage = start;
    while (now_ms() - s->last_damage < quiet && now_ms() - start < limit) {
        drain(s);
        wait_events(s, 10);
    }
}

static Window active_window(Session *s) {
    Atom prop = s->active_atom, type;
    int format;
    unsigned long n, after;
    unsigned char *data = NULL;
    Window w = None;
    if (XGetWindowProperty(s->d, s->root, prop, 0, 1, False, XA_WINDOW, &type, &format, &n, &after, &data) == Success &&
        data && n == 1)
        w = *(Window *)data;
    if (data) XFree(data);
    return w;
}

static int client_box(Session *s, Window w, Box *b) {
    XWindowAttributes a;
    Window child;
    if (!XGetWindowAttributes(s->d, w, &a)) return 0;
    if (!XTranslateCoordinates(s->d, w, s->root, 0, 0, &b->x, &b->y, &child)) return 0;
    b->w = a.width;
    b->h = a.height;
    return 1;
}

/* A shared-memory image of one rectangle of the root window. */
typedef struct {
    XImage *img;
    XShmSegmentInfo shm;
} Grab;

static int grab_init(Session *s, Grab *g, int w, int h) {
    int scr = DefaultScreen(s->d);
    g->img = XShmCreateImage(s->d, DefaultVisual(s->d, scr), DefaultDepth(s->d, scr), ZPixmap, NULL, &g->shm, w, h);
    if (!g->img || g->img->bits_per_pixel != 32) return 0;
    g->shm.shmid = shmget(IPC_PRIVATE, (size_t)g->img->bytes_per_line * h, IPC_CREAT | 0600);
    g->shm.shmaddr = g->img->data = shmat(g->shm.shmid, NULL, 0);
    g->shm.readOnly = False;
    XShmAttach(s->d, &g->shm);
    XSync(s->d, False);
    shmctl(g->shm.shmid, IPC_RMID, NULL);
    return 1;
}

static int grab(Session *s, Grab *g, int x, int y) { return XShmGetImage(s->d, s->root, g->img, x, y, AllPlanes); }

static unsigned pixel(const Grab *g, int x, int y) {
    return ((const unsigned *)(g->img->data + (size_t)y * g->img->bytes_per_line))[x] & 0xFFFFFF;
}

static int near(unsigned p, unsigned q, int tol) {
    for (int shift = 0; shift < 24; shift += 8) {
        int a = (p >> shift) & 255, b = (q >> shift) & 255;
        if (abs(a - b) > tol) return 0;
    }
    return 1;
}

static void press(Session *s, KeySym key) {
    KeyCode code = XKeysymToKeycode(s->d, key);
    XTestFakeKeyEvent(s->d, code, True, CurrentTime);
    XTestFakeKeyEvent(s->d, code, False, CurrentTime);
    XSync(s->d, False);
}

static pid_t child;
static void on_signal(int sig) {
    if (child > 0) kill(-child, SIGKILL);
    signal(sig, SIG_DFL);
    raise(sig);
}

static int fail(const char *status) {
    printf("status=%s\n", status);
    if (child > 0) { kill(-child, SIGTERM); usleep(300000); kill(-child, SIGKILL); waitpid(child, NULL, 0); }
    return 1;
}

int main(int argc, char **argv) {
    int steps = 10, tol = 24, opt;
    double quiet = 500, timeout = 30000;
    const char *next_name = "Right", *prev_name = "Left";
    while ((opt = getopt(argc, argv, "+n:k:K:q:T:t:")) != -1) {
        switch (opt) {
        case 'n': steps = atoi(optarg); break;
        case 'k': next_name = optarg; break;
        case 'K': prev_name = optarg; break;
        case 'q': quiet = atof(optarg); break;
        case 'T': timeout = atof(optarg); break;
        case 't': tol = atoi(optarg); break;
        default: fprintf(stderr, "see the comment at the top of stepprobe.c\n"); return 2;
        }
    }
    if (optind >= argc || steps < 1) { fprintf(stderr, "stepprobe: no viewer given\n"); return 2; }
    KeySym next = XStringToKeysym(next_name), prev = XStringToKeysym(prev_name);
    if (next == NoSymbol || prev == NoSymbol) { fprintf(stderr, "stepprobe: unknown key name\n"); return 2; }

    Session s = {0};
    s.d = XOpenDisplay(NULL);
    if (!s.d) { fprintf(stderr, "stepprobe: cannot open display\n"); return 1; }
    XSetErrorHandler(ignore_x_error);
    int ev, err, major, minor;
    if (!XDamageQueryExtension(s.d, &s.damage_event, &err) || !XTestQueryExtension(s.d, &ev, &err, &major, &minor) ||
        !XShmQueryExtension(s.d)) {
        fprintf(stderr, "stepprobe: needs the DAMAGE, XTEST and MIT-SHM extensions\n");
        return 1;
    }
    s.root = DefaultRootWindow(s.d);
    s.active_atom = XInternAtom(s.d, "_NET_ACTIVE_WINDOW", False);
    XSelectInput(s.d, s.root, PropertyChangeMask);
    s.damage = XDamageCreate(s.d, s.root, XDamageReportNonEmpty);
    const int sw = DisplayWidth(s.d, DefaultScreen(s.d)), sh = DisplayHeight(s.d, DefaultScreen(s.d));
    Grab screen_a, screen_b;
    if (!grab_init(&s, &screen_a, sw, sh) || !grab_init(&s, &screen_b, sw, sh)) return fail("noshm");
    XSync(s.d, False);
    drain(&s);
    s.active_changed = 0;

    signal(SIGINT, on_signal);
    signal(SIGTERM, on_signal);
    child = fork();
    if (child == 0) {
        setpgid(0, 0);
        close(ConnectionNumber(s.d));
        FILE *null = freopen("/dev/null", "w", stdout);
        (void)null;
        execvp(argv[optind], argv + optind);
        _exit(127);
    }
    setpgid(child, child);

    /* the viewer's window: the first window made active after the start (a new window may
       reuse the id of a closed one, so the change is what counts, not the id) */
    double start = now_ms();
    Window viewer = None;
    while (now_ms() - start < timeout) {
        Window w = s.active_changed ? active_window(&s) : None;
        if (w != None) { viewer = w; break; }
        if (waitpid(child, NULL, WNOHANG) == child) { child = 0; return fail("exited"); }
        drain(&s);
        wait_events(&s, 20);
    }
    if (viewer == None) return fail("nowindow");

    /* calibration: snapshots of A and of B */
    Box a_box, b_box;
    wait_quiet(&s, quiet, timeout);
    if (!client_box(&s, viewer, &a_box)) return fail("nobox");
    grab(&s, &screen_a, 0, 0);
    XSetInputFocus(s.d, viewer, RevertToParent, CurrentTime);
    press(&s, next);
    wait_quiet(&s, quiet, timeout);
    if (!client_box(&s, viewer, &b_box)) return fail("nobox");
    grab(&s, &screen_b, 0, 0);

    int x0 = a_box.x < b_box.x ? a_box.x : b_box.x, y0 = a_box.y < b_box.y ? a_box.y : b_box.y;
    int x1 = a_box.x + a_box.w > b_box.x + b_box.w ? a_box.x + a_box.w : b_box.x + b_box.w;
    int y1 = a_box.y + a_box.h > b_box.y + b_box.h ? a_box.y + a_box.h : b_box.y + b_box.h;
    if (x0 < 0) x0 = 0;
    if (y0 < 0) y0 = 0;
    if (x1 > sw) x1 = sw;
    if (y1 > sh) y1 = sh;
    Box diff = {sw, sh, 0, 0};
    long ndiff = 0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++)
            if (!near(pixel(&screen_a, x, y), pixel(&screen_b, x, y), tol)) {
                ndiff++;
                if (x < diff.x) diff.x = x;
                if (y < diff.y) diff.y = y;
                if (x + 1 > diff.w) diff.w = x + 1;
                if (y + 1 > diff.h) diff.h = y + 1;
            }
    if (ndiff < 100) return fail("nochange");
    diff.w -= diff.x;
    diff.h -= diff.y;
    Grab box;
    if (!grab_init(&s, &box, diff.w, diff.h)) return fail("noshm");

    double *lat = calloc(steps, sizeof(double));
    int done = 0;
    for (int i = 0; i < steps; i++) {
        const Grab *target = i % 2 == 0 ? &screen_a : &screen_b;
        XSetInputFocus(s.d, viewer, RevertToParent, CurrentTime);
        drain(&s);
        double t0 = now_ms(), last_check = 0;
        press(&s, i % 2 == 0 ? prev : next);
        int dirty = 1;
        lat[i] = -1;
        while (now_ms() - t0 < timeout) {
            dirty |= drain(&s);
            if (dirty && now_ms() - last_check >= 1) {
                dirty = 0;
                last_check = now_ms();
                grab(&s, &box, diff.x, diff.y);
                double reply = now_ms();
                long hit = 0;
                for (int y = 0; y < diff.h; y++)
                    for (int x = 0; x < diff.w; x++) {
                        const unsigned a = pixel(&screen_a, diff.x + x, diff.y + y);
                        const unsigned b = pixel(&screen_b, diff.x + x, diff.y + y);
                        if (near(a, b, tol)) continue;
                        hit += near(pixel(&box, x, y), pixel(target, diff.x + x, diff.y + y), tol);
                    }
                if (hit >= 0.99 * ndiff) { lat[i] = reply - t0; break; }
            }
            wait_events(&s, 5);
        }
        if (lat[i] < 0) break;
        fprintf(stderr, "step %d %.1f ms\n", i + 1, lat[i]);
        done++;
        wait_quiet(&s, quiet / 2, timeout);
    }
    kill(-child, SIGTERM);
    usleep(300000);
    kill(-child, SIGKILL);
    waitpid(child, NULL, 0);
    if (done < steps) { child = 0; return fail("timeout"); }
    qsort(lat, steps, sizeof(double), cmp_double);
    printf("status=ok steps=%d median_ms=%.1f min_ms=%.1f max_ms=%.1f diff_px=%ld box=%dx%d\n", steps, lat[steps / 2],
           lat[0], lat[steps - 1], ndiff, diff.w, diff.h);
    return 0;
}
