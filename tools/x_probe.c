/* Watches the X server's screen for tools/measure_performance.sh: what a
   user would see, read back with XGetImage, against input sent with XTest.

     x_probe start X Y RRGGBB PROGRAM [ARGS...]
       Starts PROGRAM (fork, exec) and prints the milliseconds from just
       before the fork to when root pixel (X, Y) first shows colour RRGGBB,
       then its pid ("ms pid"). The program keeps running.
     x_probe press N  PX PY WX WY  [PX PY WX WY ...]
       N presses, going round the targets in turn: for each, waits until
       root pixel (WX, WY) has shown white for 100 ms, moves the pointer to
       (PX, PY), waits so again, presses the left button and prints the milliseconds until
       that pixel changes; then releases it.
     x_probe click N  PX PY WX WY  [PX PY WX WY ...]
       N clicks, going round the targets in turn: for each, waits until
       root pixel (WX, WY) has kept one colour for 100 ms, moves the pointer
       to (PX, PY), waits so again, presses the left button, releases it 30 ms later and
       prints the milliseconds from the release until that pixel shows
       another colour (a repaint that the release starts), and the
       CLOCK_MONOTONIC time in milliseconds when it was seen.
     x_probe pixel X Y
       Prints root pixel (X, Y) as RRGGBB.

   Pixels are read one at a time from the root window, so each read is one
   round trip to the server and the time is that of the first reply that
   shows the change. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static unsigned long pixel_at(Display* d, Window root, int x, int y) {
    XImage* img = XGetImage(d, root, x, y, 1, 1, AllPlanes, ZPixmap);
    if (img == NULL) return 0xFFFFFFFFul;
    const unsigned long p = XGetPixel(img, 0, 0) & 0xFFFFFFul;
    XDestroyImage(img);
    return p;
}

static void pause_ms(int ms) {
    struct timespec t = {ms / 1000, (long)(ms % 1000) * 1000000L};
    nanosleep(&t, NULL);
}

/* Waits until root pixel (x, y) has been white for 100 ms. */
static int settle_white(Display* d, Window root, int x, int y) {
    double white_since = now_ms();
    const double give_up = white_since + 10000;
    for (;;) {
        const double t = now_ms();
        if (pixel_at(d, root, x, y) != 0xFFFFFF)
            white_since = t;
        else if (t - white_since >= 100)
            return 1;
        if (t > give_up) {
            fprintf(stderr, "x_probe: pixel %d, %d never showed white\n", x, y);
            return 0;
        }
        pause_ms(2);
    }
}

/* Waits until root pixel (x, y) has kept one colour for 100 ms; that colour
   into *colour. */
static int settle_any(Display* d, Window root, int x, int y, unsigned long* colour) {
    double since = now_ms();
    const double give_up = since + 10000;
    unsigned long last = pixel_at(d, root, x, y);
    for (;;) {
        const double t = now_ms();
        const unsigned long p = pixel_at(d, root, x, y);
        if (p != last) {
            last = p;
            since = t;
        } else if (t - since >= 100) {
            *colour = p;
            return 1;
        }
        if (t > give_up) {
            fprintf(stderr, "x_probe: pixel %d, %d never settled\n", x, y);
            return 0;
        }
        pause_ms(2);
    }
}

static int clicks(Display* d, Window root, int n, int targets, char** first) {
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
    for (int i = 0; i < n; ++i) {
        char** t = first + 4 * (i % targets);
        const int px = atoi(t[0]), py = atoi(t[1]), wx = atoi(t[2]), wy = atoi(t[3]);
        /* Settled before the move (the last repaint's pointer reset comes
           right after its frame), and again after it (the arrow drawn). */
        unsigned long before = 0;
        if (!settle_any(d, root, wx, wy, &before)) return 1;
        XTestFakeMotionEvent(d, -1, px, py, CurrentTime);
        XSync(d, False);
        if (!settle_any(d, root, wx, wy, &before)) return 1;
        XTestFakeButtonEvent(d, 1, True, CurrentTime);
        XSync(d, False);
        pause_ms(30);
        XTestFakeButtonEvent(d, 1, False, CurrentTime);
        XFlush(d);
        const double t0 = now_ms();
        while (pixel_at(d, root, wx, wy) == before) {
            if (now_ms() - t0 > 10000) {
                fprintf(stderr, "x_probe: the click at %d, %d changed nothing\n", px, py);
                return 1;
            }
        }
        const double seen = now_ms();
        printf("%.4f %.4f\n", seen - t0, seen);
        fflush(stdout);
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    Display* d = XOpenDisplay(NULL);
    if (d == NULL) {
        fprintf(stderr, "x_probe: cannot open the display\n");
        return 1;
    }
    Window root = DefaultRootWindow(d);
    if (strcmp(argv[1], "start") == 0 && argc >= 6) {
        const int x = atoi(argv[2]), y = atoi(argv[3]);
        const unsigned long want = strtoul(argv[4], NULL, 16);
        /* The last run's picture must be gone first. */
        for (int i = 0; i < 1000 && pixel_at(d, root, x, y) == want; ++i) pause_ms(1);
        const double t0 = now_ms();
        const pid_t pid = fork();
        if (pid == 0) {
            /* Its output goes nowhere: it outlives this probe, and must not
               hold the probe's own output open. */
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) {
                dup2(null, 1);
                dup2(null, 2);
            }
            execv(argv[5], argv + 5);
            _exit(127);
        }
        while (pixel_at(d, root, x, y) != want) {
            if (now_ms() - t0 > 10000) {
                fprintf(stderr, "x_probe: no first frame at %d, %d after 10 s\n", x, y);
                kill(pid, SIGKILL);
                return 1;
            }
        }
        printf("%.3f %d\n", now_ms() - t0, (int)pid);
        return 0;
    }
    if (strcmp(argv[1], "press") == 0 && argc >= 7 && (argc - 3) % 4 == 0) {
        int event, error, major, minor;
        if (!XTestQueryExtension(d, &event, &error, &major, &minor)) {
            fprintf(stderr, "x_probe: the X server has no XTest\n");
            return 1;
        }
        /* A button left held (by a run that gave up) would swallow the presses. */
        XTestFakeButtonEvent(d, 1, False, CurrentTime);
        XSync(d, False);
        const int n = atoi(argv[2]), targets = (argc - 3) / 4;
        for (int i = 0; i < n; ++i) {
            char** t = argv + 3 + 4 * (i % targets);
            const int px = atoi(t[0]), py = atoi(t[1]), wx = atoi(t[2]), wy = atoi(t[3]);
            /* Settled before the move (a repaint may still move the pointer
               itself), and again after it (the arrow drawn). */
            if (!settle_white(d, root, wx, wy)) return 1;
            XTestFakeMotionEvent(d, -1, px, py, CurrentTime);
            XSync(d, False);
            if (!settle_white(d, root, wx, wy)) return 1;
            XTestFakeButtonEvent(d, 1, True, CurrentTime);
            XFlush(d);
            const double t0 = now_ms();
            while (pixel_at(d, root, wx, wy) == 0xFFFFFF) {
                if (now_ms() - t0 > 10000) {
                    fprintf(stderr, "x_probe: the press at %d, %d changed nothing\n", px, py);
                    XTestFakeButtonEvent(d, 1, False, CurrentTime);
                    XSync(d, False);
                    return 1;
                }
            }
            printf("%.4f\n", now_ms() - t0);
            fflush(stdout);
            pause_ms(20);
            XTestFakeButtonEvent(d, 1, False, CurrentTime);
            XSync(d, False);
        }
        return 0;
    }
    if (strcmp(argv[1], "click") == 0 && argc >= 7 && (argc - 3) % 4 == 0) {
        int event, error, major, minor;
        if (!XTestQueryExtension(d, &event, &error, &major, &minor)) {
            fprintf(stderr, "x_probe: the X server has no XTest\n");
            return 1;
        }
        return clicks(d, root, atoi(argv[2]), (argc - 3) / 4, argv + 3);
    }
    if (strcmp(argv[1], "pixel") == 0 && argc == 4) {
        printf("%06lX\n", pixel_at(d, root, atoi(argv[2]), atoi(argv[3])));
        return 0;
    }
    fprintf(stderr, "x_probe: unknown use\n");
    return 2;
}
